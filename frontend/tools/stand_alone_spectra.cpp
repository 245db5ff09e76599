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

// The live and real times as the engine takes them for its run (and for codes 1 and 2 the
// charge the file states); false when the file cannot be read.
bool readTimes(const std::string& path, SpecViewRec& r) {
    const std::optional<SpectrumFile::Times> t = SpectrumFile::EngineTimes(path, r.Format);
    if (!t) return false;
    if (r.Format == 1 || r.Format == 2)
        r.Charge = static_cast<float>(HeaderNumber(path, "LCharge", "uC", false).value_or(10));
    r.LiveTime = t->Live;
    r.RealTime = t->Real;
    return true;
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
