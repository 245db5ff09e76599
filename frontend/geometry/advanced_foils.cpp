/*
 * Works out small values for the foil, double-scattering and screening settings of a geometry.
 * Most functions turn arguments into a result without keeping state; DSSpectrumPosition also reads
 * the shared Samples table, and DSFilePresent lists a directory. The double-scattering functions
 * form a chain: a position found from the geometry name can go into DSFastFileName, and the name
 * built there can be looked up with DSFilePresent.
 */
#include "frontend/geometry/advanced_foils.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

double DefaultFoilThickness(bool deadLayer, double thickness) {
    // A thickness already set is kept; zero and negative values count as none.
    if (thickness > 0) return thickness;
    return deadLayer ? 123.0 : 10000.0;
}

namespace {
// A number as a user types it, digit by digit: digits with at most one point, then an
// exponent in progress ("0.0", "100", ".07", "1e-").
bool numberBeingTyped(const std::string& t) {
    std::size_t i = 0, digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    // Without a digit only an empty text or a lone "." passes; "-5" stops at its sign and is
    // refused.
    if (digits == 0 && i != t.size()) return false;
    // An exponent needs a digit before it, but may itself still be empty, so "1e" and "1e-" pass.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E') && digits > 0) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    }
    return i == t.size();
}
}  // namespace

ERDBoxEntry ReadERDBox(const std::string& text) {
    ERDBoxEntry e;
    e.value = std::fabs(vb::Val(text));
    e.text = Trim(vb::StrDouble(e.value));
    const std::string t = Trim(text);
    // A number still being typed keeps every key typed ("0.0" on its way to "0.05" is not
    // cut back to "0", a box cleared stays clear for the next digit); a sign or other text is
    // shown as the value it means.
    if (numberBeingTyped(t)) {
        e.text = t;
        return e;
    }
    // "-5." keeps its point.
    if (!t.empty() && t.back() == '.' && e.text.find('.') == std::string::npos &&
        e.text.find('E') == std::string::npos)
        e.text += ".";
    return e;
}

std::string DSFastFileName(const std::string& batchName, std::int16_t sample,
                           std::int16_t position) {
    // A name without a point gives npos, which makes substr take the whole name; a stem shorter
    // than three characters is used as it is.
    const std::string stem = batchName.substr(0, batchName.find('.'));
    return stem.substr(0, 3) + "ds" + SampleCode(sample) + SampleCode(position) + ".dat";
}

std::int16_t DSSpectrumPosition(std::int16_t sample, const std::string& geoName,
                                std::int16_t fallback) {
    // Sample numbers start at 1, so entry 0 of Samples is not accepted.
    if (sample < 1 || sample >= static_cast<int>(Samples.size())) return fallback;
    std::string want = LowerText(Trim(geoName));
    if (want.size() > 4 && want.compare(want.size() - 4, 4, ".geo") == 0)
        want.resize(want.size() - 4);
    const SampleRec& s = Samples[static_cast<std::size_t>(sample)];
    // NumSpectra may differ from the length of the list; the smaller of the two keeps the index
    // inside it.
    const int n = std::min<int>(s.NumSpectra, static_cast<int>(s.Spectra.size()));
    for (int i = 0; i < n; ++i) {
        std::string geo = LowerText(Trim(s.Spectra[static_cast<std::size_t>(i)].GeoFile));
        // Both sides lose their ending, so "Thin.geo" and "thin" match. A name that is just ".geo"
        // is left whole.
        if (geo.size() > 4 && geo.compare(geo.size() - 4, 4, ".geo") == 0) geo.resize(geo.size() - 4);
        if (geo == want) return static_cast<std::int16_t>(i + 1);
    }
    return fallback;
}

bool DSFilePresent(const std::string& dataDir, const std::string& name) {
    const std::string want = LowerText(Trim(name));
    if (want.empty() || want.find_first_of("/\\") != std::string::npos) return false;
    std::error_code ec;
    const std::filesystem::path dir = dataDir.empty() ? std::filesystem::path(".") : std::filesystem::path(dataDir);
    // The directory is listed because a direct lookup would depend on the case rules of the file
    // system. With ec passed in, a directory that cannot be opened gives false instead of an
    // exception.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerText(it->path().filename().string()) == want && !it->is_directory(ec)) return true;
    }
    return false;
}

std::string ScreeningToolTip(int p) {
    switch (p) {
        case 0:
            return "Andersen et al., Phys. Rev. A 21 (1980) 1891: angle-dependent correction of "
                   "the Rutherford cross-section";
        case 1:
            return "L'Ecuyer et al., Nucl. Instr. Meth. 149 (1978) 271: angle-independent "
                   "correction of the Rutherford cross-section";
        case 2:
            return "No screening - gives pure Rutherford cross-sections (Coulomb potential)";
        case 3:
        case 4:
        case 5:
        case 6:
            return "Cross-section from the classical scattering integral over the screened "
                   "interatomic potential of this model (Ziegler, Biersack and Littmark 1985)";
        default:
            return "";
    }
}

}  // namespace Mod
