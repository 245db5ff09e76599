/*
 * Reduces an element's correction fields to one kind number, turns a typed channel into a 16-bit
 * value and supplies the fixed texts shown with them. The functions share no changing state and
 * none calls another. The kind number depends on the order of its tests, because the kinds
 * overlap.
 */
#include "frontend/geometry/yield_corrections.hpp"

#include <cmath>
#include <iterator>

#include "frontend/main/mod_text.hpp"

namespace Mod {

std::int16_t YieldKindOf(const AdvGeomElement& e) {
    // A nonzero Brel field gives 3 even when MSCorr and ThinFilm are set as well; the pair is then
    // tested before the single fields, or 2 could not be reached.
    if (e.MSBrelTrickValue != 0 || e.MSBrelTrick != 0) return 3;
    if (e.MSCorr != 0 && e.ThinFilm != 0) return 2;
    if (e.ThinFilm != 0) return 1;
    if (e.MSCorr != 0) return 0;
    return -1;
}

std::optional<std::int16_t> CutoffChannel(const std::string& text) {
    std::string t = text;
    const double v = ValExp(t);
    // NaN must go here: both range comparisons below are false for it, so it would reach the cast.
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and gives none.
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::string MSCorrectionTip(bool brel) {
    const std::string tip = "ad hoc cubic polynomial to modify cross-section for this element - see "
                            "QVR9 Manual section 11.7";
    return brel ? "Brel Trick: " + tip + ".6" : tip;
}

const char* YieldBoxTip(int option, int box) {
    static const char* const tips[3][3] = {
        {"The correction is applied below this channel number", "constant coefficient",
         "X^1 coefficient"},
        {"The correction is applied below this channel number",
         "value of multiplier correction at channel zero",
         "value of multiplier correction at cutoff channel:  fixed during fit if=1"},
        {"Fit parameter c (see QVR9 Manual section 11.8) probably < 0.001",
         "Xmin: low energy edge of the thin film", "Xmax: high energy edge of the thin film"},
    };
    // Both indices must be 0 to 2. The table is static, so the pointer stays valid after the
    // return.
    return tips[option][box];
}

std::string BrelTrickHelp() {
    const char* const lines[] = {
        "QVR v9.6g and above can find its own polynomial correction (to account for channelling).",
        " ",
        "The user can introduce this by hand in the GEO file,  and Talvo will read and write it "
        "correctly, but at present Talvo has no facilities for entering it.",
        "",
        "You need the element (first line), and the cut-off channel# (CoC) with 3 RoIs (next line, 7 "
        "numbers). The second line can have the CoC and the value at the COC as well as the 3 RoIs "
        "(8 numbers).",
        " ",
        "NOTES:",
        "There must be 3 RoIs,  but they don't have to be different!",
        "The RoIs must be included in the GEO RoIs,  or funny things will happen.",
        "For this to work the collected charge needs to be reasonably correct.",
        " ",
        "You don't have to specify the value at the CoC, but if you don't it will not be 1 and will "
        "be a fit parameter.",
        " ",
    };
    std::string out = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i) out += std::string("\r") + lines[i];
    return out;
}

}  // namespace Mod
