#pragma once
// The batch comment file beside the batch: the preamble, the title and one comment per
// sample, each block followed by a line of 27 "#".

#include <cstdint>
#include <string>

namespace Mod {

inline const char* const kCommentSeparator = "###########################";

// Writes FilePath/BatchName.txt; a non-zero flag writes it only when it exists already. The
// flag is 0 on return; a failure leaves an old file as it was and gives false (a file left
// alone for the flag counts as done).
bool WriteBatchComments(std::int16_t& onlyIfPresent);

}  // namespace Mod
