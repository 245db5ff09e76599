/*
 * Copies the result files of the chosen samples from one batch name to another, in two ways.
 * CopyProfiles copies the .prf files alone, asks the user along the way and reports through a
 * message text. CopyToBatch takes the profiles with the structure, geometry and batch files, asks
 * nothing and lists the sources it did not find at the end. Both read a list of flags in which
 * slot k stands for sample k + 1, and build the per-sample names from at most three leading
 * letters of the batch name and a sample code. CopyToBatch also depends on the shared Samples and
 * BatchName, which must describe the batch being copied from.
 */
#include "frontend/tools/result_copy.hpp"

#include <algorithm>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod::ResultCopy {

namespace {

constexpr const char* kWarningTitle = "CopyBSprf warning";

std::string profileName(int sample) {
    std::int16_t length = 3, s = static_cast<std::int16_t>(sample);
    return SamplePRFname(length, s);
}

std::string code(int sample) {
    return SampleCode(static_cast<std::int16_t>(sample));
}

// The file-name part of a path without its extension.
std::string bareName(std::string path) {
    std::string extension;
    return SplitExt(SplitPath(path, false), extension);
}

// A copy without questions; a missing source is skipped and its name kept in `missing`.
void quietCopy(const std::string& target, const std::string& source,
               std::vector<std::string>& missing) {
    if (source.empty()) return;
    if (!FileExists(source, -1)) {
        // The same source can be requested once per chosen sample, as the batch files are, so a
        // name is listed only the first time.
        if (std::find(missing.begin(), missing.end(), source) == missing.end())
            missing.push_back(source);
        return;
    }
    bool ask = false;
    std::int16_t result = 0;
    CopyFiles(target, source, ask, result);
}

// Spectrum stays 0 for the STR file, which is copied once per sample; GEO files pass their
// spectrum number, from 1.
std::string currentName(const char* kind, int sample, int spectrum = 0) {
    std::string k = kind;
    return SPXname(k, static_cast<std::int16_t>(sample), static_cast<std::int16_t>(spectrum));
}

}  // namespace

std::string BatchInfo(const std::vector<bool>& chosen) {
    int n = 0, first = 0;
    for (std::size_t k = 0; k < chosen.size(); ++k)
        if (chosen[k]) {
            ++n;
            if (first == 0) first = static_cast<int>(k) + 1;
        }
    // With nothing chosen the name is that of the sample after the last: three unticked samples
    // give the profile of sample 4 and a count of 0. For false, true, true it is sample 2 with a
    // count of 2.
    if (first == 0) first = static_cast<int>(chosen.size()) + 1;
    return "Current results are in " + profileName(first) + ",  with " + std::to_string(n) +
           " samples selected in QVR.ORD";
}

// ask is read and written: once the user turns the warnings off, it stays false for the remaining
// samples and for the caller. message is overwritten for each sample, so at the end it tells of
// the last one.
void CopyProfiles(bool accepted, const std::string& oldBatch, const std::string& newBatch,
                  const std::vector<bool>& chosen, bool& ask, std::string& message) {
    if (!accepted) {
        vb::MsgBox("Please accept the filename of the batch file to be copied to (press Return "
                   "in the textbox)");
        return;
    }
    if (oldBatch.empty()) {
        message = "Please enter a batch file name to copy from!";
        return;
    }
    if (newBatch.empty()) {
        message = "Please enter a batch file name to copy to!";
        return;
    }
    const std::string newBase = bareName(newBatch);
    // For a new batch "abcd.spc" the base is "abcd", the profiles start with "abc", and the batch
    // file keeps the whole name "abcd.spc".
    const std::string N = newBase.substr(0, 3);
    const std::string O = oldBatch.substr(0, 3);
    const std::string B = newBase + ".spc";
    int count = 0;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (!chosen[k]) continue;
        const int a = static_cast<int>(k) + 1;
        // Counted ahead of the copy and taken back in the branches where nothing was written: if
        // the third sample fails after two copies, the message says 2 files.
        ++count;
        const std::string T = N + code(a) + ".prf";
        const std::string S = O + code(a) + ".prf";
        // Tested for each chosen sample, so after a Yes that creates the file the question does
        // not return, while after a No it comes again for the next sample. Cancel leaves the
        // profiles already copied in place.
        if (!FileExists(B, 0)) {
            const int answer = vb::MsgBox(
                "Batch file " + B + " doesn't exist. Shall I create it (by copying)?",
                vb::vbQuestion + vb::vbYesNoCancel, kWarningTitle);
            if (answer == vb::vbCancel) return;
            if (answer == vb::vbYes) {
                bool warn = true;
                std::int16_t result = 0;
                CopyFiles(B, bareName(oldBatch) + ".spc", warn, result);
            }
        }
        std::int16_t result = 0;
        CopyFiles(T, S, ask, result);
        const std::string copied = ": " + std::to_string(count) + " files copied";
        // A result other than 1, 3, 5 or 7, including the 0 set above, ends the whole run in the
        // default branch.
        switch (result) {
            case 1: message = T + " written" + copied; break;
            case 3:
                --count;
                message = T + " not written due to some error: " + std::to_string(count) +
                          " files copied";
                break;
            case 5:
                --count;
                message = T + " not written due to error in entry data: " + std::to_string(count) +
                          " files copied";
                break;
            case 7: {
                --count;
                message = T + " not written due to user instruction: " + std::to_string(count) +
                          " files copied";
                const int answer = vb::MsgBox(
                    "Do you want to continue to copy files? (Press No to exit this routine,  "
                    "Cancel to turn off warnings.)",
                    vb::vbYesNoCancel, kWarningTitle);
                // No stops here and keeps what was copied, Cancel goes on without warnings, and
                // Yes goes on with them.
                if (answer == vb::vbNo) return;
                if (answer == vb::vbCancel) ask = false;
                break;
            }
            default: vb::MsgBox("Code error", vb::vbCritical, "CopyBSprf error"); return;
        }
    }
}

Outcome CopyToBatch(const std::string& target, const std::vector<bool>& chosen) {
    std::string N = target.substr(0, 3);
    const std::size_t dot = N.find('.');
    // A short name can have its point within the first three characters: "ab.spc" gives "ab." and
    // then "ab". A name starting with the point leaves nothing and is refused as NoName.
    if (dot != std::string::npos) N.resize(dot);
    if (N.empty()) return Outcome::NoName;
    if (chosen.empty()) {
        vb::MsgBox("No files selected in QVR.ORD. No action");
        return Outcome::NoSamples;
    }
    // Windows names are blind to case: a prefix that differs only so would copy files onto
    // themselves.
    const std::string lowN = LowerText(N);
    // Every sample is compared, ticked or not, and before the first copy, so a refusal leaves no
    // files behind. The test is for a common beginning: the prefix "Ab" is refused when a current
    // profile is named "abc...".
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (LowerText(profileName(static_cast<int>(k) + 1)).rfind(lowN, 0) == 0) {
            vb::MsgBox("Copy-from = copy-to! Please correct");
            return Outcome::Refused;
        }
    }
    // The batch file and the result batch go by the batches' whole names: the engine names
    // them after the batch, while the prefix names only the per-sample files (a batch of four
    // letters or more has no batch file of its prefix).
    const std::string newBatch = bareName(target);
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (!chosen[k]) continue;
        const int a = static_cast<int>(k) + 1;
        const std::string ss = code(a);
        quietCopy(N + ss + ".PRF", profileName(a), missing);
        quietCopy(N + "s" + ss + ".STR", currentName("STR", a), missing);
        // Samples is indexed by the sample number itself, from 1. A sample beyond its end counts
        // as having no spectra, so its GEO files are passed over.
        const int spectra = a < static_cast<int>(Samples.size()) ? Samples[static_cast<std::size_t>(a)].NumSpectra : 0;
        for (int f = 1; f <= spectra; ++f)
            quietCopy(N + "g" + ss + code(f) + ".GEO", currentName("GEO", a, f), missing);
        // An existing .SPC of the new batch is left alone, and the .SPX with it. Once the first
        // chosen sample has brought the .SPC over, the later ones skip this step.
        if (!BatchName.empty() && !newBatch.empty() && !FileExists(newBatch + ".SPC", -1)) {
            quietCopy(newBatch + ".SPC", BatchName + ".SPC", missing);
            quietCopy(newBatch + ".SPX", BatchName + ".SPX", missing);
        }
    }
    // Nothing is asked, but a file that could not be copied is named, so that a copy that
    // lacks it is not taken for whole.
    if (!missing.empty()) {
        // Missing sources do not change the outcome: the caller still gets Copied, and only this
        // box names them.
        std::string names;
        for (const std::string& m : missing) names += "\n" + m;
        vb::MsgBox("These files were not found and are not copied:" + names, vb::vbExclamation,
                   "Copy bs.PRF to batch:");
    }
    return Outcome::Copied;
}

}  // namespace Mod::ResultCopy
