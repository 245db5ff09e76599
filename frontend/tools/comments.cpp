/*
 * Stores a batch or sample comment in memory, updates the main window's label and then writes the
 * comment file. The text goes into memory first because the file writer is not handed it.
 */
#include "frontend/tools/comments.hpp"

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/batch_comments.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod::Comments {

namespace {

bool writeFile() {
    std::int16_t always = 0;
    if (WriteBatchComments(always)) return true;
    vb::MsgBox("Can't write " + BatchName + ".txt", vb::vbExclamation);
    return false;
}

}  // namespace

std::string BatchKey() {
    // The line feed keeps directory and name apart, so "a" with "bc" differs from "ab" with "c".
    return FilePath + "\n" + BatchName;
}

std::string BatchCaption() {
    return "About Batch " + BatchName + " (Text file " + BatchName + ".txt)";
}

std::string SampleCaption(const std::string& sampleEntry) {
    return "About Sample " + sampleEntry + " (Text file " + BatchName + ".txt)";
}

bool SaveBatchComment(const std::string& text) {
    BatchTitle = text;
    qvrcontrol().setLabelCaption(LabelId::Label13, "Batch: " + text);
    return writeFile();
}

bool SaveSampleComment(std::int16_t sample, const std::string& text) {
    // Samples count from 1; an invalid number returns false without the message box.
    if (sample < 1 || sample >= static_cast<int>(Samples.size())) return false;
    Samples[static_cast<std::size_t>(sample)].Comment = text;
    if (sample == CurSample) qvrcontrol().setLabelCaption(LabelId::Label12, "Sample: " + text);
    return writeFile();
}

}  // namespace Mod::Comments
