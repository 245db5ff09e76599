#pragma once
// Storing a File Math buffer as a spectrum file, as both arithmetic windows do it: a bare
// name in the data directory, the overwrite question, the busy pointer while it is written.

#include <string>
#include <string_view>

namespace forms {
class Form;
}

// Writes text as the file `name` of the data directory; true when it was written. An empty
// name or one with a folder part ("/", "\", "..") draws "Please give a filename to save
// result", an existing file the question "Over write <name>?" (anything but OK writes
// nothing), a failed write its reason. The window's pointer is restored on every way out.
bool SaveFileMathBuffer(forms::Form& window, const std::string& name, std::string_view text);
