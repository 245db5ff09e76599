/*
 * Builds a reaction table in the shared arrays xnr and ynr and passes it on to the common
 * cross-section step. INONRUTNRATHETA checks beam, element and detected product, and NRATHETA then
 * fills ynr with centre-of-mass values, rewrites them in place for the laboratory frame and calls
 * make_nonrutcs_entry. The result is read back from nonrutcs on the regular grid and written out.
 * The shared index iong must name the geometry beforehand.
 */
#include "engine/driver/nratheta.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/driver/table_files.hpp"
#include "engine/input/sigma_files.hpp"
#include "engine/output/names.hpp"
#include "engine/physics/special_functions.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// The angular distribution as a Legendre expansion, linear in 0.4 t across its energy bands.
float angular_factor(float t, float x, float s) {
    const float a = 1.0f + 0.067f * s * P1(x) - 0.015f * P2(x) + 0.017f * s * P3(x);
    const float b = 1.0f + 0.114f * s * P1(x) + 0.005f * P2(x) + 0.025f * s * P3(x);
    // The band edges are the single-precision quotients of the edges in 0.4 t.
    const float t1 = 0.3f / 0.4f;
    const float t2 = 0.585f / 0.4f;
    const float t3 = 0.905f / 0.4f;
    float fl = 1.0f, fu = 1.0f, hl = 0.0f, hu = 0.3f;
    // The factor is 1 below t = 0.75, runs linearly to a at 1.4625 and back to 1 at 2.2625; from
    // there on it is b. For t = 1 it is 1 + (0.4 - 0.3) / 0.285 * (a - 1), about 1 + 0.35 (a - 1).
    if (t >= t3) {
        fl = b, fu = b, hl = 0.905f, hu = 1.2f;
    } else if (t >= t2) {
        fl = a, fu = 1.0f, hl = 0.585f, hu = 0.905f;
    } else if (t >= t1) {
        fl = 1.0f, fu = a, hl = 0.3f, hu = 0.585f;
    }
    return fl + (0.4f * t - hl) * (fu - fl) / (hu - hl);
}

}  // namespace

void NRATHETA(std::int32_t kind, std::int32_t e) {
    const std::int32_t g = iong;
    const std::int32_t n = std::clamp(ncross_max, 1000, 2000);
    nnr(e, g) = n;
    const float emax =
        2.0f * (chpar(6, g) + exp_par(10, g)) + std::max(emaxnrp(g), exp_par(6, g)) + exp_par(1, g);
    const float x = coth(g);
    // The two products leave back to back in the centre-of-mass frame, so detecting the other one
    // reverses the cosine: only the odd terms P1 and P3 carry s.
    const float s = kind == 1 ? 1.0f : -1.0f;
    for (std::int32_t j = 1; j <= n; ++j) {
        // Energies start at emax / n, not at 0, and end at emax: n = 1000 and emax = 2000 give 2,
        // 4 and so on up to 2000.
        xnr(j, e, g) = static_cast<float>(j) / static_cast<float>(n) * emax;
        const float t = xnr(j, e, g) / 1000.0f;
        const float w = angular_factor(t, x, s);
        const float gg = 0.2921f * std::exp(-2.411f * t) + 0.00793f;
        const float h = std::pow(t, 3.53f);
        ynr(j, e, g) = 15770.0f * gg * h * w / ((gg + h) * 4.0f * std::numbers::pi_v<float>);
    }
    nonrutcs(e, 0, g) = 0.0f;

    // Centre-of-mass to laboratory frame. Beyond the product's kinematic limit there is no
    // laboratory cross section: 0 there.
    const float m1 = mnra(g, 1), m2 = mnra(g, 2), m3 = mnra(g, 3), m4 = mnra(g, 4);
    const float q = qnra(g) / 1000.0f;
    for (std::int32_t j = 1; j <= n; ++j) {
        const float en = xnr(j, e, g) / 1000.0f;
        const float u = std::sqrt(en) * anra(g);
        const float root = u * u + bnra(g) + cnra(g) * en;
        const float e3 = root >= 0.0f ? (u + std::sqrt(root)) * (u + std::sqrt(root)) : 0.0f;
        const float a = m1 * m3 * en / ((m1 + m2) * (m3 + m4) * (q + en));
        const float c = m2 * m4 / ((m1 + m2) * (m3 + m4)) * (1.0f + q * m1 / (m2 * (q + en)));
        const float jac = a * c * (c / a - sithsq(g));
        // When a is 0, c / a is not finite; these tests then give 0 instead of letting a NaN into
        // the table.
        ynr(j, e, g) = jac > 0.0f && std::isfinite(jac) && q + en != 0.0f
                           ? ynr(j, e, g) * (e3 / (q + en)) / std::sqrt(jac)
                           : 0.0f;
    }
    make_nonrutcs_entry()(e, g);
}

void INONRUTNRATHETA() {
    const std::int32_t g = iong;
    const std::int32_t e = nraelem(g);
    if (e < 1 || e > nels) return;
    if (filenrut(e, g, 1)[0] != ' ') return;
    if (m1(g, 1) >= 3.1f || z1(g, 1) != 2) return;
    f_nonruth(e, g) = true;
    if (m(e) <= 1.9f || z(e) != 1) return;
    if (!nores_el(e, g) && !simsflag(g)) {
        f_resonance(e, g) = true;
        f_res_rough(g) = true;
        if (!noautolayer(g)) autolayer(g) = true;
    }
    flag_cs(e, g, 1) = true;
    flag_cs(e, g, 2) = false;
    std::int32_t kind = 0;
    if (zjnra(g, 3) == 2 && mnra(g, 3) > 3.9f) {
        kind = 1;
    } else if (zjnra(g, 3) == 1 && mnra(g, 3) < 1.1f) {
        kind = 2;
    } else {
        return;
    }
    NRATHETA(kind, e);

    const std::string name = " xn" + I3_2_A2(is) + I3_2_A2(g) + ".dat";
    // The name begins with a blank, so the first-character test above still passes on a later call
    // and the table is built again.
    filenrut(e, g, 1) = name;
    std::string text;
    for (std::int32_t i = 0; i <= icross; ++i) {
        text +=
            fmt("(I6,1X,E12.5,1X,E12.5)", i, static_cast<float>(i) * scross(g), nonrutcs(e, i, g));
        text += '\n';
    }
    write_table_file(name, text);
}

}  // namespace qvr
