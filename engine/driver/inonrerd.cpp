/*
 * Tabulates how far the recoil cross section of hydrogen or deuterium rises above the Rutherford
 * one, using fitted polynomials in beam energy and recoil angle, plus a Gaussian peak for
 * deuterium. INONRERD fills xnr and ynr for the recoil element and then hands that element and
 * geometry to the callable from make_nonrutcs_entry. INONRERD_WRITEX thins whatever table those
 * arrays hold into a text file. Both leave an element alone when its slot 1 names a file.
 */
#include "engine/driver/inonrerd.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/driver/table_files.hpp"
#include "engine/input/sigma_files.hpp"
#include "engine/output/names.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// Recoil angles of 60 degrees or more keep the Rutherford recoil cross section.
constexpr float max_angle = 1.0471976f;
constexpr float sqrt_two_pi = 2.5066283f;

void resonance_flags(std::int32_t e, std::int32_t g) {
    f_nonruth(e, g) = true;
    // Elements listed in nores_el and SIMS geometries still count as non-Rutherford, but they get
    // no resonance treatment and no automatic layers.
    if (nores_el(e, g) || simsflag(g)) return;
    f_resonance(e, g) = true;
    f_res_rough(g) = true;
    if (!noautolayer(g)) autolayer(g) = true;
}

}  // namespace

void INONRERD() {
    const std::int32_t g = iong;
    const std::int32_t e = erdaelem(g);
    if (e < 1 || e > nels) return;
    if (filenrut(e, g, 1)[0] != ' ' || sigmacalc(e, g, 1)) return;
    if (!erda_1h(g) && !erda_2h(g)) return;

    const std::int32_t n = std::clamp(ncross_max, 1000, 2000);
    nnr(e, g) = n;
    const float emax = 2.0f * (chpar(6, g) + exp_par(10, g)) + exp_par(6, g) + exp_par(1, g);
    const float phi = exp_par(7, g);
    const bool wide = std::abs(phi) >= max_angle;
    // The grid starts one step above zero and ends at emax: with n = 1000 and emax = 3000 the
    // points are 3, 6, ..., 3000.
    for (std::int32_t i = 1; i <= n; ++i)
        xnr(i, e, g) = static_cast<float>(i) / static_cast<float>(n) * emax;

    if (erda_1h(g)) {
        resonance_flags(e, g);
        const float x = std::numbers::pi_v<float> / 2.0f - std::abs(phi);
        const float x3 = x * x * x;
        const float x6 = x3 * x3;
        const float x9 = x6 * x3;
        const float c1 = 0.04694758f * x3 - 0.009753001f * x9 + 0.02344481f * x6 - 0.006856547f;
        const float c2 = 0.1738669f * x3 + 0.01617323f * x9 - 0.06453791f * x6 - 0.02135376f;
        const float c3 = 0.1447783f * x3 + 0.03116013f * x9 - 0.223653f * x6 - 0.03691933f;
        for (std::int32_t i = 1; i <= n; ++i) {
            const float t = xnr(i, e, g) / 1000.0f;
            // The constant term makes the ratio 1 at zero energy; the next line cuts a fit below 1
            // back to 1.
            const float r = ((c1 * t + c2) * t + c3) * t + 1.0f;
            ynr(i, e, g) = wide || r < 1.0f ? 1.0f : r;
        }
        for (std::int32_t k = 1; k <= 3; ++k) flag_cs(e, g, k) = true;
        make_nonrutcs_entry()(e, g);
    }
    if (erda_2h(g)) {
        resonance_flags(e, g);
        const float a = std::abs(phi) * 180.0f / std::numbers::pi_v<float>;
        const float area = ((11.90719f - 0.001877516f * a) * a - 951.1077f) * a + 19112.33f;
        const float peak = (0.8534065f - 0.02161108f * a) * a + 2124.069f;
        for (std::int32_t i = 1; i <= n; ++i) {
            const float en = xnr(i, e, g);
            const float r =
                (7.781018e-5f * a - 0.002767805f + (4.48049e-6f - 9.709609e-8f * a) * en) * en +
                1.0f;
            // The floor tests the smooth part r alone, so where r is below 1 the peak is dropped
            // too. The peak has standard deviation 38.24354, and 2925.137 is twice its square. At
            // 0 degrees it sits at 2124, where r is about 15.3 and the peak adds about 199.
            ynr(i, e, g) = r < 1.0f || wide
                               ? 1.0f
                               : r + area * std::exp(-(en - peak) * (en - peak) / 2925.137f) /
                                         (sqrt_two_pi * 38.24354f);
        }
        for (std::int32_t k = 1; k <= 3; ++k) flag_cs(e, g, k) = true;
        make_nonrutcs_entry()(e, g);
    }
}

void INONRERD_WRITEX(std::int32_t iel, std::int32_t slot) {
    const std::int32_t g = iong;
    if (filenrut(iel, g, 1)[0] != ' ') return;
    std::string name;
    std::int32_t target = 1;
    if (sigmacalc(iel, g, slot)) {
        name = " xs" + I3_2_A2(is) + I3_2_A2(g) + I3_2_A2(iel) + I3_2_A2(slot) + ".dat";
        target = slot;
    } else if (erda_1h(g)) {
        name = " xh" + I3_2_A2(is) + I3_2_A2(g) + ".dat";
    } else if (erda_2h(g)) {
        name = " xd" + I3_2_A2(is) + I3_2_A2(g) + ".dat";
    } else {
        return;  // no built-in or evaluated table to show
    }
    filenrut(iel, g, target) = name;

    const std::int32_t m = nnr(iel, g);
    // Keeps the file near 500 lines: 2000 points give step 4 and 500 lines, while 999 points give
    // step 1 and are all written.
    const std::int32_t step = m >= 500 ? m / 500 : 1;
    std::string text;
    for (std::int32_t k = 1; k <= m; k += step) {
        text += fmt("(E12.5,1X,E12.5)", xnr(k, iel, g), ynr(k, iel, g));
        text += '\n';
    }
    write_table_file(name, text);
}

}  // namespace qvr
