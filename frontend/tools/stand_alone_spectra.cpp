// Opening and closing the viewer's stand-alone spectra (see the header).

#include "frontend/tools/stand_alone_spectra.hpp"

#include <cmath>

#include "frontend/main/batch_model.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

// The first item of the file's first line as a number; false when the file cannot be read.
bool firstItem(const std::string& path, float& value) {
    const auto lines = platform::readLines(platform::resolveCase(path));
    if (!lines) return false;
    std::string line = lines->empty() ? std::string() : lines->front();
    std::string separator;
    value = static_cast<float>(vb::Val(NextItem(line, separator)));
    return true;
}

// The live and real times (and for codes 1 and 2 the charge) the file states; false when the
// file cannot be read.
bool readTimes(const std::string& path, SpecViewRec& r) {
    switch (r.Format) {
        case 0: case 4: case 6: case 7: case 10: case 25: case 29: {
            float t = 0;
            if (!firstItem(path, t)) return false;
            r.LiveTime = r.RealTime = t;
            return true;
        }
        case 1:
        case 2:
            if (!platform::fileExists(platform::resolveCase(path))) return false;
            r.Charge = static_cast<float>(HeaderNumber(path, "LCharge", "uC", false).value_or(10));
            r.LiveTime = static_cast<float>(HeaderNumber(path, "Ltime", "secs", false).value_or(100));
            r.RealTime = static_cast<float>(HeaderNumber(path, "RTime", "secs", false).value_or(100));
            return true;
        default:
            vb::MsgBox("livetime not read!  File format# = " + std::to_string(r.Format) +
                       ";  DLG_Open_Spec.Command1_Click error");
            r.LiveTime = r.RealTime = 100;
            return true;
    }
}

}  // namespace

int StoredDataFormat() {
    const std::string stored =
        EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "datafileformat");
    const double v = vb::Val(stored);
    if (!std::isfinite(v) || std::fabs(v) > 32767) return 0;
    return vb::CInt(v);
}

std::string UnrecognisedFormatItem(int code) {
    return "Unrecognised item" + std::to_string(code);
}

bool ChargeBoxShown(int code) {
    return code != 1 && code != 2;
}

bool OpenStandAloneSpectrum(const std::string& file, int code, const std::string& chargeText) {
    if (file.empty()) return false;
    if (ChargeBoxShown(code) && !vb::IsNumeric(chargeText)) {
        vb::MsgBox("The charge must be a number", vb::vbExclamation, "Charge");
        return false;
    }
    SpecViewRec r;
    r.DataFile = r.Label = file;
    r.Format = static_cast<std::int16_t>(code);
    r.Charge = static_cast<float>(vb::Val(chargeText));
    const std::string path = platform::joinPath(FilePath, file);
    if (!readTimes(path, r)) return false;
    // The channel count of the code, as the viewer sets it for the batch's spectra: the
    // reader reads nothing for a count of 0.
    r.NumChan = r.FormatChans = static_cast<std::int16_t>(NumChannels(r.Format));
    r.Data.ReDim(0, r.NumChan);
    std::int16_t err = 0;
    float scratch = 0;
    SpectrumFile::Read01(path, r.Format, r.Data, scratch, r.NumChan, err);
    if (err != 0) return false;
    r.MaxCount = scratch;
    const std::size_t n = static_cast<std::size_t>(LastOpened + 1);
    if (SpecViewAux.size() <= n) SpecViewAux.resize(n + 1);
    SpecViewAux[n] = std::move(r);
    LastOpened = static_cast<std::int16_t>(n);
    return true;
}

std::vector<std::string> StandAloneEntries() {
    if (LastOpened < 0) return {"No Stand Alone Spectra Open"};
    std::vector<std::string> out;
    for (int i = 0; i <= LastOpened && i < static_cast<int>(SpecViewAux.size()); ++i)
        out.push_back(SpecViewAux[static_cast<std::size_t>(i)].Label);
    return out;
}

bool CloseStandAloneSpectrum(int s) {
    if (s < 0 || s > LastOpened || s >= static_cast<int>(SpecViewAux.size())) return false;
    for (int i = s; i < LastOpened && i + 1 < static_cast<int>(SpecViewAux.size()); ++i)
        SpecViewAux[static_cast<std::size_t>(i)] = std::move(SpecViewAux[static_cast<std::size_t>(i + 1)]);
    SpecViewAux[static_cast<std::size_t>(LastOpened)] = SpecViewRec{};
    --LastOpened;
    return true;
}

}  // namespace Mod
