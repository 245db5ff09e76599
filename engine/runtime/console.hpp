#pragma once
// The console stream and the sample log. Every engine message that "goes to the sample log and
// the console" is written through `say`.

#include <ostream>
#include <string>
#include <string_view>

namespace qvr {

// The console (standard output unless a test redirects it).
std::ostream& console();
// Redirects the console; nullptr restores standard output. Returns the previous stream.
std::ostream* set_console(std::ostream* stream);
// Standard output that is not a terminal (a file or a pipe the front end shows as it grows)
// gets each console line at once, as a terminal does; lines and their order are unchanged.
// The program calls it first, before anything is written to standard output.
void flush_console_lines();

namespace samplelog {
// Opens (replacing) the sample log at `path`; `append` keeps what it holds.
// Returns false when the file cannot be opened.
bool open(const std::string& path, bool append = false);
void close();
bool is_open();
const std::string& path();
// Writes one line to the sample log only (nothing when none is open).
void write(std::string_view line);
void flush();
}  // namespace samplelog

// Writes one line to the sample log (when open) and to the console.
void say(std::string_view line);

}  // namespace qvr
