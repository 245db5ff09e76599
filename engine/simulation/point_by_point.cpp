#include "engine/runtime/real_index.hpp"
#include "engine/simulation/point_by_point.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/chinterp.hpp"
#include "engine/simulation/postpro.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

float pbp_depth_nm = 0.0f;
std::int32_t pbp_stop_channel = 0;

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// A quotient that an empty depth step, an empty density or a zero cross section would make
// infinite is written as 0: the profile and correction tables never hold Inf or NaN.
float ratio(float num, float den) {
    return den != 0.0f ? num / den : 0.0f;
}

bool element_seen(std::int32_t iel, std::int32_t g) {
    for (std::int32_t iso = 1; iso <= nisotop(iel); ++iso)
        if (fsigfact(iel, iso, g)) return true;
    return false;
}

// Index of the cross-section grid of energy x, limited to the grid.
std::int32_t grid_index(float x) {
    return static_cast<std::int32_t>(held_index(x / scross(iong) + 0.5f, 0, icross, "nonrutcs", 2));
}

float layer_density(std::int32_t layer) {
    const auto l = static_cast<std::size_t>(layer);
    return l < rmed.size() ? rmed[l] : 0.0f;
}

// The values a correction-file line holds: each rounded to five digits as the E12.5 field
// prints it, so the rewritten table carries exactly the numbers of the lines of the walk.
std::pair<float, float> as_printed(float energy, float value) {
    const std::string line = fmt("(5(1X,E12.5))", energy, value);
    char* end = nullptr;
    const float e = std::strtof(line.c_str(), &end);
    const float v = std::strtof(end, nullptr);
    return {e, v};
}

// The table of the correction file: the pairs of the walk in increasing energy, without the
// first `skip_first` and the last `skip_last` pairs walked.
std::string correction_table(const std::vector<std::pair<float, float>>& walked) {
    const auto m = static_cast<std::int32_t>(walked.size());
    const std::int32_t first = std::max(pbp_skip_low, 0);
    const std::int32_t last = std::max(pbp_skip_high, 0);
    const std::int32_t keep_to = std::min(m, static_cast<std::int32_t>(aux1_512.ubound(1)));
    for (std::int32_t j = 1; j <= keep_to; ++j) {
        aux1_512(j) = walked[static_cast<std::size_t>(j - 1)].first;
        aux2_512(j) = walked[static_cast<std::size_t>(j - 1)].second;
    }
    std::string text;
    auto put = [&](std::int32_t j) {
        const auto& p = walked[static_cast<std::size_t>(j - 1)];
        text += list_out(p.first, p.second);
        text += '\n';
    };
    const bool falling = m >= 2 && walked[0].first > walked[1].first;
    if (falling) {
        for (std::int32_t j = m - last; j >= first + 1; --j) put(j);
    } else {
        for (std::int32_t j = first + 1; j <= m - last; ++j) put(j);
    }
    return text;
}

}  // namespace

std::int32_t correction_element() {
    if (pbp_element == 0) return 0;
    std::int32_t found = 0;
    for (std::int32_t iel = 1; iel <= nels; ++iel)
        if (z(iel) == pbp_element) found = iel;
    return found;
}

std::string correction_file_name() {
    const std::string stem(trimmed(pbp_file.str()));
    if (stem.find('/') != std::string::npos || stem.find('\\') != std::string::npos ||
        stem.find("..") != std::string::npos) {
        say(" Correction file stem " + stem +
            " of non_ruth.cor is not a plain name, no correction file written");
        return {};
    }
    return result_file_name(ResultFile::PointByPoint, namebatch.str(), stem, is, iong, 0, 0);
}

void POINT_BY_POINT(std::int32_t iel) {
    const std::int32_t g = iong;
    const bool corrected = iel == correction_element() && iel != 0;
    const bool seen = element_seen(iel, g);
    if (!seen && !corrected) return;

    // 1. The correction file of the named element.
    std::string corr_name;
    if (corrected) corr_name = correction_file_name();
    const bool corr_open = !corr_name.empty();
    std::vector<std::pair<float, float>> walked;
    auto finish_correction = [&] {
        if (corr_open) replace_file(corr_name, correction_table(walked));
    };
    if (!seen) {
        finish_correction();
        return;
    }

    const float W = exp_par(10, g);
    const float G = exp_par(1, g);
    const float E0 = exp_par(6, g);
    const float N = yieldnorm[static_cast<std::size_t>(iel)];
    const std::int32_t n = nchcompr(g);
    const bool reaction = nraflag(g);
    const std::int32_t Z = layzero(g, iel);
    auto E = [](std::int32_t ch) { return CHANNEL2E(ch); };

    // 2. Direction of the detected energies with depth. Without a contributing internal layer
    // below the surface entry nothing can be placed: the surface test below fails.
    if (Z < 3) return;
    const std::int32_t s = eout(g, std::min(Z, 5), iel) > eout(g, 2, iel) ? 1 : -1;

    // 3. The surface channel and its depth and beam energy.
    const float Es = eout(g, 2, iel);
    std::int32_t cs = static_cast<std::int32_t>(E2CHANNEL(Es)) + (s == 1 ? 1 : 0);
    // A surface energy on a channel edge would give the surface channel the surface energy
    // itself, which no internal layer encloses from inside; the channel below lies inside.
    if (s == -1 && E(cs) == Es) cs -= 1;
    float Ec = E(cs);
    float EINs = 0.0f;
    float Ds = 0.0f;
    std::int32_t flag = 0;
    CHINTERP(iel, Ec, EINs, Ds, flag);
    if (flag != 0) return;
    const float surface_span = Ec - Es;

    // 4. Range of the walk.
    const auto wide = [&](float widths) { return static_cast<std::int32_t>(widths * W / G); };
    const std::int32_t c1 = std::clamp(cs - wide(3.0f) * s, 1, std::max(n, 1));
    const std::int32_t cl = s == -1 ? 3 : n - 2;
    const std::int32_t c0 = c1 - s;
    float Dp = ratio((E(c0) - Es) * Ds, surface_span);
    std::int32_t pointer = 1;
    float B = thick(1);
    pbp_depth_nm = ratio(Dp, layer_density(1));
    pbp_stop_channel = 0;

    // 5. The profile file and its header.
    const std::string name(trimmed(filep(g, iel).str()));
    ResultText profile(name);
    std::ostream& out = profile.out();
    WRITE_TIME_NOW(out, 12, name);
    WRITE_BATCH(out);
    WRITE_STR(out);
    WRITE_FILE(out, g);
    WRITE_GEO(out, g);
    WRITE_ELS(out, iel);
    write_list(out, "depth(at/cm2) element>0 element depth(nm)");

    // Concentration above the surface and below the deepest internal layer, where depth and
    // beam energy come from a straight line: Eb2 is the beam energy of the next channel.
    auto extrapolated = [&](std::int32_t c, float Eb, float Eb2, float D) {
        if (reaction)
            return ratio(ratio(aux1_512(c), N * nonrutcs(iel, grid_index(Eb), g)), D - Dp);
        const float Em = (Eb + Eb2) / 2.0f;
        float R1 = 1.0f;
        float R2 = 1.0f;
        if (f_nonruth(iel, g)) {
            R1 = nonrutcs(iel, grid_index(Eb), g);
        } else if (f_screen(g) != "n") {
            R2 = screenin(iel, grid_index(Em), g);
        }
        return ratio(Em * Em, R1 * N * R2 * (D - Dp)) * aux1_512(c);
    };

    // 6. The walk.
    const std::int32_t steps = (cl - c0) / s;
    for (std::int32_t step = 0; step < steps; ++step) {
        const std::int32_t c = c1 + step * s;
        float Ech = E(c);
        float D = 0.0f;
        float Eb = 0.0f;
        float conc = 0.0f;
        const bool above = (s == -1 && c > cs) || (s == 1 && c < cs);
        if (above) {
            const float t = ratio(Ech - Es, surface_span);
            D = Ds * t;
            Eb = (EINs - E0) * t + E0;
            pbp_depth_nm = ratio(D, layer_density(1));
            const float Eb2 = (EINs - E0) * ratio(E(c + s) - Es, surface_span) + E0;
            conc = extrapolated(c, Eb, Eb2, D);
        } else {
            CHINTERP(iel, Ech, Eb, D, flag);
            if (flag == 0) {
                if (D > B && pointer < driver_state::nlays) {
                    ++pointer;
                    B += thick(pointer);
                }
                pbp_depth_nm += ratio(D - Dp, layer_density(pointer));
                if (reaction) {
                    conc = ratio(ratio(aux1_512(c), N * nonrutcs(iel, grid_index(Eb), g)), D - Dp);
                } else {
                    const float E1 = Eb - G / 2.0f;
                    const float E2 = Eb + G / 2.0f;
                    float R1 = 1.0f;
                    float R2 = 1.0f;
                    CROSSSECTION_SCREENING(iel, E1, E2, R1, R2);
                    conc = ratio(E1 * E1 * aux1_512(c), R1 * R2 * N * (D - Dp));
                    Eb = E1;
                }
            } else {
                if (pbp_stop_channel == 0)
                    pbp_stop_channel = std::clamp(c + wide(2.0f) * s, 1, std::max(n, 1));
                if ((s == 1 && c > pbp_stop_channel) || (s == -1 && c < pbp_stop_channel)) break;
                const float eZ = eout(g, Z, iel);
                const float eZ1 = eout(g, Z - 1, iel);
                const float dE = EIN(g, Z) - EIN(g, Z - 1);
                const float q = ratio(Ech - eZ, eZ - eZ1);
                Eb = EIN(g, Z) + dE * q;
                D = scint(Z) + std::abs(ntot(g, Z - 1) * q);
                pbp_depth_nm += ratio(D - Dp, layer_density(reallayer(Z - 1)));
                // Truncated toward zero, the grid index is 0 or above from -1 on.
                if (Eb / scross(g) + 0.5f > -1.0f) {
                    const float Eb2 = EIN(g, Z) + dE * ratio(E(c + s) - eZ, eZ - eZ1);
                    conc = extrapolated(c, Eb, Eb2, D);
                }
            }
        }
        write_fmt(out, "(4(E13.6,1X))", D, 100.0f * conc, 100.0f * std::max(conc, 0.0f),
                  pbp_depth_nm);
        if (corr_open && aux1_512(c) > 0.0f && partial(iel, c, g) > 0.0f) {
            walked.push_back(as_printed(
                Eb, aux1_512(c) / partial(iel, c, g) * nonrutcs(iel, grid_index(Eb), g)));
        }
        Dp = D;
    }

    // 7. and 8.
    profile.commit();
    finish_correction();
}

}  // namespace qvr
