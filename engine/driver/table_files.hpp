#pragma once
// The cross-section table files the set-up writes for the user to inspect. Their names begin
// with a blank, so that the element's file slot still reads "no file"; on disk the file takes
// the name without that blank, which shells and file dialogs handle without quoting.

#include <string>
#include <string_view>

namespace qvr {

// Replaces the file `name` (leading blanks dropped) by `text`; a file that cannot be written
// stops the run with " Cannot write file <name>".
void write_table_file(const std::string& name, std::string_view text);

}  // namespace qvr
