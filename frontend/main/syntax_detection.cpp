/*
 * Works out which input syntax the current sample uses and tells the user through Label14, its
 * tool tip and a message box. A click picks a result file, cuts the first field from its first
 * line and has SyntaxOfResultField turn that into a generation. The outcome goes into the shared
 * SyntaxVersion, the engine's version is noted beside it, and UpdateVersionLabel then rebuilds the
 * label and the tip. The box comes last because it is built from that fresh tip.
 * UpdateVersionLabel can also run alone, as it reads shared state and no result file.
 */
#include "frontend/main/syntax_detection.hpp"

#include <sys/utsname.h>

#include <exception>

#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

std::string SyntaxEngineVersion;
std::int16_t SyntaxEngineMajor = 0;
std::string OSVersionText;

namespace {

std::string kernelRelease() {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.release) : std::string("0");
}

// The current sample's record, when there is one.
const SampleRec* currentSample() {
    // Samples count from 1, so slot 0 is never handed out. The pointer refers into the vector and
    // lasts only until Samples is resized or reassigned.
    if (CurSample < 1 || CurSample >= static_cast<int>(Samples.size())) return nullptr;
    return &Samples[CurSample];
}

// An empty path means that no result file was found; explanation is the sentence the message box
// puts before the version text.
struct ResultFile {
    std::string path;
    std::string explanation;
};

// The sample's report, else the batch's first, else the directory's first result file.
ResultFile findResultFile() {
    const std::string folder = FilePath.empty() ? "." : FilePath;
    std::int16_t length = 3;
    std::int16_t sample = CurSample;
    const std::string own = SampleFileName(length, sample, "") + ".res";
    const std::string ownPath = platform::resolveCase(platform::joinPath(FilePath, own));
    // A report counts as the sample's own only with a current sample and a named batch; otherwise
    // the search falls through to the wider patterns.
    if (CurSample > 0 && !BatchName.empty() && platform::fileExists(ownPath))
        return {ownPath, "This sample has a result file with first line :- "};
    if (!BatchName.empty()) {
        auto batch = platform::listFolder(folder, BatchName + "*.res");
        if (!batch.empty())
            return {platform::joinPath(folder, batch.front()),
                    "Can't find result file for this sample,  but this batch has a result file "
                    "with first line :- "};
    }
    auto any = platform::listFolder(folder, "*.res");
    if (!any.empty())
        return {platform::joinPath(folder, any.front()),
                "Can't find result file for this sample or batch,  but this directory has a result "
                "file with first line :- "};
    return {};
}

}  // namespace

std::int16_t SyntaxOfResultField(const std::string& field, std::string& v) {
    std::size_t at = field.find("Vessa");
    if (at != std::string::npos) {
        // Skips the word and the one character behind it, so "QVR v9.6i" leaves "v9.6i" and v
        // becomes "QVRv9.6i". With neither word present, the first three characters are dropped
        // instead.
        at += 5 + 1;
    } else if ((at = field.find("QVR")) != std::string::npos) {
        at += 3 + 1;
    } else {
        at = 3;
    }
    v = "QVR" + (at < field.size() ? field.substr(at) : std::string());
    int d = 0;
    std::string s;
    // Position 4 of v is the digit after "QVRv". The length tests keep substr within the text: an
    // empty field gives just "QVR", which leaves d at 0 and s empty.
    if (v.size() >= 4) {
        d = v.size() >= 5 ? static_cast<int>(vb::Int(vb::Val(v.substr(4, 1)))) : 0;
        s = v.substr(4, 4);
    }
    int g = d;
    // Versions after 8.0 count as generation 9: "8.1i" gives 9, while "8.0c" stays 8. The
    // comparison is by text, on the first three characters.
    if (g == 8 && s.substr(0, 3) > "8.0") g = 9;
    // A field without a usable digit falls back to 9, the same default the click uses when there
    // is no result file.
    if (g == 0) g = 9;
    return static_cast<std::int16_t>(g);
}

namespace QVRcontrol {

void Label14_Click() {
    SyntaxVersion = 0;
    const ResultFile found = findResultFile();
    std::string v;
    std::int16_t g = 9;
    if (!found.path.empty()) {
        auto lines = platform::readLines(found.path);
        std::string field = lines && !lines->empty() ? lines->front() : std::string();
        const std::size_t comma = field.find(',');
        if (comma != std::string::npos) field.resize(comma);
        g = SyntaxOfResultField(field, v);
    }
    // Must precede UpdateVersionLabel, which mentions the engine in the tip only when
    // SyntaxEngineVersion is not empty.
    SyntaxEngineVersion = QVRlongver;
    SyntaxEngineMajor = QVRverSyn;
    SyntaxVersion = g;
    // A record stores its syntax less 7, so generation 9 matches a stored 2. A sample that
    // disagrees with the result file sets SyntaxVersion to -1; a negative stored value means not
    // set and is no conflict.
    if (const SampleRec* rec = currentSample(); rec && rec->Syntax >= 0 && rec->Syntax != g - 7)
        SyntaxVersion = -1;
    UpdateVersionLabel();
    if (StartingUp) return;
    const std::string tip = qvrcontrol().toolTip(LabelId::Label14);
    std::string text = tip;
    const std::size_t paren = tip.find('(');
    // Breaks the tip before its first bracket and drops the character in front, normally a space.
    // The test for 0 keeps paren - 1 from wrapping round to a huge length, which would take the
    // whole tip.
    if (paren != std::string::npos)
        text = tip.substr(0, paren > 0 ? paren - 1 : 0) + "\n" + tip.substr(paren);
    text += "\n\n";
    const SampleRec* rec = currentSample();
    if (!found.path.empty())
        text += found.explanation + "\n" + v;
    else if (rec && rec->Syntax >= 0)
        // The label above has named this sample's syntax: the box says the same, not a default
        // that does not apply to the sample.
        text += "Can't find result file in this directory: this sample's geometry files have "
                "syntax=" + std::to_string(rec->Syntax + 7) +
                ".  You can change this in the geometry editor,  and a results file will be "
                "created as soon as you run QVR.";
    else
        text += "Can't find result file in this directory, defaulting to QVRv9.  You can change "
                "this in the geometry editor,  and a results file will be created as soon as you "
                "run QVR.";
    vb::MsgBox(text);
}

// Rebuilds everything from shared state on each call, so repeated calls add nothing to the tip. A
// standard exception ends in a message box and does not reach the caller.
void UpdateVersionLabel() {
    try {
        // The version the frame's caption gives, from the one place it is kept.
        std::string tip = "Running Doridi" + TalvoVersion();
        if (!SyntaxEngineVersion.empty()) tip += ",  and apparently running " + QVRlongver;
        if (CurSample > 0) {
            if (const SampleRec* rec = currentSample()) {
                if (rec->Syntax == -1)
                    tip += ". The syntax of this sample is not set";
                else
                    tip += ". This sample has syntax=" + std::to_string(rec->Syntax + 7);
            }
        }
        // No path check depends on the kind here: every system is "other".
        OSgeneration = 7;
        OSVersionText = " OSversion=" + kernelRelease() + " (Unknown OS)" +
                        ". (Unknown OSplatform=Linux)";
        auto& view = qvrcontrol();
        view.setLabelCaption(LabelId::Label14, QVRverSyn == 0 ? "QVR unknown" : "QVR " + QVRver);
        view.setToolTip(LabelId::Label14, OSVersionText + tip);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbExclamation, "QVRcontrol.Label14.MouseMove");
    }
}

}  // namespace QVRcontrol

}  // namespace Mod
