/*
 * Checks profile files against the structure files of their samples and reports a fault as a
 * warning. chkPRF reads the structure into a small shape and then tests the profile's declared
 * lines against it; both readers hand back a fault text, empty on success. CheckProfileFiles picks
 * the samples, either the one given, the whole batch or those marked 1 in qvr.ord, and stops at
 * the first that fails. It may switch Techen.FromQVRprf to the common profile on the way, and that
 * setting stays changed after the return.
 */
#include "frontend/profile/prf_checks.hpp"

#include <exception>
#include <vector>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"

namespace Mod {

namespace {

const char* const kOrdTitle = "Check profile files";

// Adds the extension without removing another: "a.txt" becomes "a.txt.prf", while "a.PRF" stays.
// ext must be given in lower case, as it is compared with lowered text.
void appendExtension(std::string& name, const std::string& ext) {
    if (name.size() < 4 || LowerText(name.substr(name.size() - 4)) != ext) name += ext;
}

// A file of the run-time file table, closed on every way out.
class InputFile {
  public:
    // If Open throws, the object does not come into being and its destructor does not run.
    explicit InputFile(const std::string& name) : n_(vb::FreeFile()) {
        vb::Open(ProfileFilePath(name), vb::OpenMode::Input, n_);
    }
    ~InputFile() { vb::Close(n_); }
    // A copy would close the same file number a second time.
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int number() const { return n_; }

  private:
    int n_;
};

std::string firstItem(const std::string& line) {
    std::string rest = line;
    std::string separator;
    return NextItem(rest, separator, false);
}

struct StructureShape {
    int N = 0;  // logical elements, the inclusion's included
    bool inclusion = false;
    bool roughness = false;  // per-layer values in the profile
};

// The structure file read as far as the check needs it; an empty text, or the fault.
std::string readStructure(const std::string& strName, StructureShape& shape) {
    InputFile file(strName);
    const int f = file.number();
    // Read for its place in the file: the lines are taken strictly in order, and leaving one out
    // would shift everything after it.
    vb::InputText(f);  // the thickness limits
    const std::string count = vb::InputText(f);
    const double N = vb::Val(count);
    if (vb::IsNumeric(count) && N <= 0)
        return "Number of elements in structure file " + strName + " is illegal.  Value is " +
               count;
    const int others = vb::CInt(N - 1);
    shape.N = others + 1;
    // Three lines for each element but the last: a count of 4 gives 3 others and 9 lines to pass
    // over.
    for (int i = 0; i < 3 * others; ++i) vb::LineInput(f);
    const std::string last = LowerText(firstItem(vb::LineInput(f)));
    shape.inclusion = last == "sphere" || last == "cylinder";
    // The rest of the last element is longer for an inclusion; both counts lead to the line where
    // roughness may begin.
    for (int i = 0; i < (shape.inclusion ? 4 : 2); ++i) vb::LineInput(f);
    // A file that ends here has no roughness, which is no fault.
    if (!vb::Eof(f)) {
        // The engine's rule: a line whose first five characters, lower-cased, are "rough"
        // (the structure writer adds the distribution: "ROUGH  Gauss").
        const std::string line = vb::LineInput(f);
        if (LowerText(line.substr(0, 5)) == "rough") {
            const int model = vb::CInt(vb::Val(firstItem(vb::LineInput(f))));
            shape.roughness = model == 1 || model == 4 || model == 6;
        }
    }
    return {};
}

// The profile's columns a run needs after the logical elements.
int requiredColumns(bool roughness) {
    if (!roughness) return 1;
    const std::string& speed = Techen.CMDspeed;
    const bool six = vb::IsNumeric(speed) && vb::Val(speed) == 6;
    // Speed 6 alone decides nothing: Flagoldb -1 makes it a simulation, 2 or 3 a run with values
    // from the profile.
    const bool simulation = speed == "0" || (six && Techen.Flagoldb == -1);
    const bool fromProfile =
        speed == "p" || speed == "x" || (six && (Techen.Flagoldb == 2 || Techen.Flagoldb == 3));
    if (simulation) return 2;
    return fromProfile ? 3 : 1;
}

std::string notNumeric(const std::string& item, const std::string& prfName, int line) {
    return "Illegal (not numeric) roughness or inclusion value '" + item + "' in profile file " +
           prfName + " (found on line " + std::to_string(line) + ")";
}

// The number of items required per line follows from the shape. With N of 3 and an inclusion but
// no roughness it is 3 + 1 + 1 = 5: thickness, three amounts and the variation flag. With
// roughness in a simulation and no inclusion it is 3 + 2 = 5, the last being the roughness.
std::string readProfile(const std::string& prfName, const std::string& strName,
                        const StructureShape& shape) {
    InputFile file(prfName);
    const int f = file.number();
    // An empty file gives an empty declaration, and the loop then reports 0 lines found.
    const std::string D = vb::Eof(f) ? std::string() : Trim(vb::LineInput(f));
    const double declared = vb::Val(D);
    // With an inclusion its variation flag follows its volume fraction.
    const int required = shape.N + requiredColumns(shape.roughness) + (shape.inclusion ? 1 : 0);
    // Ends at the declared line, at a fault or at the end of the file. With 3 declared and 2
    // present, the third pass reports "Only 2 lines".
    for (int n = 1;; ++n) {
        if (vb::Eof(f)) {
            return "Only " + vb::Str(n - 1) + " lines found in profile file " + prfName +
                   " but it declared " + D;
        }
        const std::string line = vb::LineInput(f);
        std::string separator;
        if (NumItems(line, separator) < required) {
            return "Number of elements in profile file " + prfName +
                   " does not match structure file " + strName + " at line number " + vb::Str(n);
        }
        // Without roughness or inclusion the number of items is enough and their values are not
        // looked at.
        if (shape.roughness || shape.inclusion) {
            std::string rest = line;
            float t = 0;
            // Item 1 is the thickness and items 2 to N + 1 are the elements. An inclusion is the
            // last of these, so with N of 3 the fourth item is its volume fraction and may not
            // exceed 1.
            for (int i = 1; i <= shape.N + 1; ++i) {
                std::string sep;
                const std::string item = NextItem(rest, sep, false);
                if (!IsNumberItem(item) || vb::Val(item) < 0) return notNumeric(item, prfName, n);
                if (i == 1) t = static_cast<float>(vb::Val(item));
                if (shape.inclusion && i == shape.N + 1 && vb::Val(item) > 1) {
                    return "Illegal inclusion volume fraction value '" + item +
                           "' in profile file " + prfName + " (should be between 0 & 1)";
                }
            }
            std::string sep;
            // Must be taken off the line, or the flag would be read as the roughness.
            if (shape.inclusion) NextItem(rest, sep, false);  // its variation flag
            if (shape.roughness) {
                const std::string item = NextItem(rest, sep, false);
                if (!IsNumberItem(item)) return notNumeric(item, prfName, n);
                const float r = static_cast<float>(vb::Val(item));
                if (r < 0) {
                    return "Illegal roughness value '" + item + "' in profile file " + prfName +
                           " (should be >0)";
                }
                // Only a warning, and the check goes on. At a thickness of 100 a roughness of 60
                // warns, since 120 exceeds it, while 50 gives exactly 100 and does not.
                if (static_cast<float>(2 * r) > t) {
                    ShowWarning("Large roughness value '" + item + "' in profile file " + prfName +
                                    " will turn on gamma straggling (film thickness is " +
                                    vb::ShortText(t) + ")",
                                "Check Profile File utility (chkPRF)");
                }
            }
        }
        // Lines after the declared number are not read.
        if (n == declared) return {};
    }
}

// The profile and structure files of a sample.
void sampleFiles(std::int16_t sample, bool common, std::string& prf, std::string& str) {
    std::int16_t length = 3, s = sample;
    prf = common ? std::string("qvr.prf") : SamplePRFname(length, s);
    const std::size_t k = static_cast<std::size_t>(sample);
    // A sample without an entry yields the bare name ".str", which chkPRF then looks for.
    str = (k < Samples.size() ? Samples[k].StructFile : std::string()) + ".str";
}

bool checkSample(std::int16_t sample, bool common) {
    std::string prf, str;
    sampleFiles(sample, common, prf, str);
    return chkPRF(prf, str, sample);
}

}  // namespace

// Both names are completed in the caller's strings.
bool chkPRF(std::string& prfName, std::string& strName, std::int16_t sample) {
    appendExtension(prfName, ".prf");
    appendExtension(strName, ".str");
    std::string fault;
    try {
        // Tested before any file is opened, so that a missing file gets its own message instead of
        // the general one in the handler below.
        if (!FileExists(prfName, 0)) {
            fault = FilePath + "/" + prfName + " apparently doesn't exist!";
        } else if (!FileExists(strName, 0)) {
            fault = FilePath + "/" + strName + " apparently doesn't exist!";
        } else {
            StructureShape shape;
            fault = readStructure(strName, shape);
            if (fault.empty()) fault = readProfile(prfName, strName, shape);
        }
    } catch (const std::exception&) {
        // Exceptions from reading the profile arrive here too, not just those from the structure.
        fault = "Unexpected Error (probably syntax error in structure file " + strName + ")";
    }
    if (fault.empty()) return true;
    ShowWarning(fault, "Check profile files (chkPRF): error in sample " + vb::Str(sample) +
                           " in batch " + BatchName);
    return false;
}

// quiet silences the message boxes about qvr.ord; the warnings of chkPRF still appear.
bool CheckProfileFiles(std::int16_t sample, bool quiet) {
    const bool common = Techen.FromQVRprf != 0;
    if (sample > 0) return checkSample(sample, common);
    // Without qvr.ord the engine runs every sample of the batch, so each is checked.
    if (Techen.RunBatch || !FileExists("qvr.ord", -1)) {
        for (std::int16_t s = 1; s <= NumSamples; ++s)
            if (!checkSample(s, common)) return false;
        return true;
    }
    std::vector<std::string> lines;
    const std::string ord = platform::joinPath(FilePath, "qvr.ord");
    // A qvr.ord that cannot be read fails the check without a message.
    if (!ReadProfileLines("qvr.ord", lines)) return false;
    const std::string tail = " lines in " + ord +
                             ".  This is not enough since the batch file has " +
                             vb::Str(NumSamples) + " samples.";
    if (lines.empty()) {
        if (!quiet) vb::MsgBox("0" + tail, vb::vbExclamation, kOrdTitle);
        return false;
    }
    for (std::int16_t s = 1; s <= NumSamples; ++s) {
        const std::size_t k = static_cast<std::size_t>(s) - 1;
        // Line s belongs to sample s. With 3 lines and 5 samples the check stops at sample 4 and
        // reports 3 lines, after the selected ones among the first three were checked. Lines
        // beyond the last sample are ignored.
        if (k >= lines.size()) {
            if (!quiet) vb::MsgBox(vb::Str(s - 1) + tail, vb::vbExclamation, kOrdTitle);
            return false;
        }
        const std::string flag = Trim(lines[k]);
        if (flag != "1" && flag != "0") {
            if (!quiet) {
                vb::MsgBox("Illegal character " + flag + " at line " + vb::Str(s) + " of qvr.ord.",
                           vb::vbExclamation, kOrdTitle);
            }
            return false;
        }
        // A sample left out of the run is not checked, but it still needs its line.
        if (flag == "0") continue;
        // A sample without a profile of its own starts from qvr.prf: the run settings switch
        // to the common profile, which every selected sample then starts from, so the
        // selection is checked again against it from its first sample.
        if (!common) {
            std::string own, str;
            sampleFiles(s, false, own, str);
            if (!FileExists(own, -1)) {
                // Set before the call, which reads it into its own common; the branch is closed
                // there, so the recursion goes one level deep.
                Techen.FromQVRprf = -1;
                return CheckProfileFiles(0, quiet);
            }
        }
        if (!checkSample(s, common)) return false;
    }
    return true;
}

}  // namespace Mod
