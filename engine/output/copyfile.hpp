#pragma once
// Plain line-by-line copy of a text file, used for the result batch and its scratch copy.

#include <string_view>

namespace qvr {

// Longest line the copy keeps (the readers' input line); shorter lines are padded with blanks
// to `copy_min_width` characters, as the copy has always written them.
inline constexpr int copy_max_width = 1000;
inline constexpr int copy_min_width = 132;

// Copies the text file `source` to `target` (created or replaced), one line at a time: each
// line is taken up to its 1000th character and written padded with blanks to at least 132.
// Stops the run when the source can't be read or the target can't be written.
void COPYFILE(std::string_view source, std::string_view target);

}  // namespace qvr
