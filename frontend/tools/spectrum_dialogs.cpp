// OK of the null-spectrum and fit-file dialogs (see the header).

#include "frontend/tools/spectrum_dialogs.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

// The whole string counts towards the 12 characters, and the extension runs from the first point.
// "spectrum.spc" has 12 characters and 3 after the point, so it passes; "a.b.spc" has 5 after its
// first point and fails. Without a point at most 4 characters pass.
bool ShortFileName(const std::string& name) {
    if (name.find(' ') != std::string::npos || name.size() > 12) return false;
    const std::size_t point = name.find('.');
    if (point == std::string::npos) return name.size() <= 4;
    return name.size() - point - 1 <= 4;
}

// A relative name is taken in the current directory at the time of the call.
std::string DialogFilePath(const std::string& name) {
    const std::string normal = platform::normalizeSeparators(name);
    const std::string path = !normal.empty() && normal.front() == '/'
                                 ? normal
                                 : platform::joinPath(platform::currentDirectory(), normal);
    return platform::resolveCase(path);
}

bool MayReplace(const std::string& name) {
    // The question appears only when the file exists; any answer but OK counts as no.
    return !platform::fileExists(DialogFilePath(name)) ||
           vb::MsgBox("Over write " + name + "?", vb::vbOKCancel + vb::vbExclamation, "Please Check") == vb::vbOK;
}

SaveOutcome SaveSpectrumFile(const std::string& name, bool ask,
                             const std::function<SpectrumLayout()>& layout) {
    if (name.empty()) return SaveOutcome::Nothing;
    const std::string path = DialogFilePath(name);
    if (ask && !MayReplace(name)) return SaveOutcome::Declined;
    // Without the GeometrySyntax hook the value is -1, so the short-name rule applies.
    const std::int16_t syntax = GeometrySyntax ? GeometrySyntax() : -1;
    if (syntax < 2 && !ShortFileName(name)) {
        vb::MsgBox("Non DOS names not allowed in this version. Please use another name",
                   vb::vbOKOnly, "Error");
        return SaveOutcome::NameRefused;
    }
    // The layout is built only after the name has passed and any question is answered. Its status
    // is tested before ReplaceFile runs, so a failed layout leaves the file on disk alone.
    const SpectrumLayout lines = layout();
    if (lines.status != LayoutStatus::Ok || !ReplaceFile(path, lines.lines).empty()) {
        vb::MsgBox("File write error", vb::vbExclamation);
        return SaveOutcome::WriteError;
    }
    return SaveOutcome::Written;
}

void AddNullSpectrumToSample(const std::string& name) {
    qvrcontrol().listAdd(ListId::List1, name);
    // Samples and Spectra are used from index 1, hence the sizes of index + 1. A current sample
    // below 1 is taken as sample 1.
    const std::size_t sample = CurSample < 1 ? 1 : static_cast<std::size_t>(CurSample);
    if (Samples.size() <= sample) Samples.resize(sample + 1);
    // The reference is taken after the resize, which may move the records.
    SampleRec& s = Samples[sample];
    // With 2 spectra the new one gets index 3, and Spectra grows to at least 4 entries. A negative
    // count is treated as 0.
    const std::size_t count = static_cast<std::size_t>(s.NumSpectra < 0 ? 0 : s.NumSpectra) + 1;
    if (s.Spectra.size() <= count) s.Spectra.resize(count + 1);
    s.NumSpectra = static_cast<std::int16_t>(count);
    s.Spectra[count].DataFile = name;
}

std::vector<std::string> FitFileEntries() {
    std::vector<std::string> out;
    if (!FitSpectra.dimensioned()) return out;
    // Bounded by both the count and the array's upper bound, so entry i here is the same spectrum
    // as FitFileValues(i).
    for (int i = 0; i < NumFitSpectra && i <= FitSpectra.UBound(); ++i)
        out.push_back(FitSpectra(i).FileName + " Fit");
    return out;
}

const vb::Array<float>& FitFileValues(int k) {
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const vb::Array<float> none;
    if (k < 0 || k >= NumFitSpectra || !FitSpectra.dimensioned() || k > FitSpectra.UBound())
        return none;
    return FitSpectra(k).Fit;
}

}  // namespace Mod
