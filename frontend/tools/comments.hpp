#pragma once
// The batch and sample comments as their windows edit them: the comment in the batch model,
// the comment file beside the batch written at once, and the main window's label.

#include <cstdint>
#include <string>

namespace Mod::Comments {

// The open batch as a comment window remembers it: its data directory and name.
std::string BatchKey();
// The captions the main window gives the windows before it shows them.
std::string BatchCaption();
std::string SampleCaption(const std::string& sampleEntry);

// The new batch comment (Label13 "Batch: " + it) or the comment of sample (Label12 "Sample: "
// + it, while that sample is shown), then the comment file written. The comment in memory
// keeps the new text either way; false (after the box "Can't write <batch>.txt") when the
// file could not be written.
bool SaveBatchComment(const std::string& text);
bool SaveSampleComment(std::int16_t sample, const std::string& text);

}  // namespace Mod::Comments
