#include "engine/input/thickdist.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/readprf.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

std::string file_name(std::int32_t j) {
    return std::string(trim(file_roughdist(j).str()));
}

std::string profile_name() {
    return std::string(trim(prf_name.str()));
}

// The file cannot be used: its layout, a record or a count is wrong.
[[noreturn]] void file_not_valid(std::int32_t j) {
    say("Roughness distribution file " + file_name(j) + " in prf file " + profile_name() +
        " is not valid");
    stop("");
}

// The file reads, but its weights cannot make a distribution.
[[noreturn]] void weights_not_valid(std::int32_t j) {
    say("Roughness distribution " + file_name(j) + " in prf " + profile_name() + " is not valid");
    stop("");
}

// A point of the file: a finite thickness (a deviation from the layer's, or the layer's own)
// and a weight or density of weight, which no distribution has below 0.
bool point_holds(float x, float p) {
    return std::isfinite(x) && std::isfinite(p) && p >= 0.0f;
}

// One number from one word of a line.
template <class T>
bool word_value(std::string_view word, T& value) {
    TextFile one = TextFile::from_string("", std::string(word));
    ListReader r(one);
    return r.try_read(value) == ReadStatus::Ok;
}

// Points of a segment of width w with step h: one per step and both ends, at least nmin and
// never fewer than the two ends (a single point would have no spacing). Counted in double so
// that a step that is tiny, zero or not finite gives a large count instead of an overflow.
double segment_points(float w, float h, std::int32_t nmin) {
    const float q = w / h;
    double steps = 0.0;
    if (std::isfinite(q)) {
        steps = std::trunc(static_cast<double>(q));
    } else if (q > 0.0f) {
        steps = 1e18;
    }
    steps = std::min(steps, 1e18);
    return std::max({steps + 1.0, static_cast<double>(nmin), 2.0});
}

double table_points(std::int32_t j, float h) {
    double total = ndelta_roughdist(j);
    for (std::int32_t s = 1; s <= nsegment_roughdist(j); ++s) {
        total += segment_points(x2_segment_roughdist(j, s) - x1_segment_roughdist(j, s), h,
                                nsegmentmin_roughdist(j));
    }
    return total;
}

void clear_table(std::int32_t j) {
    for (FIndex k = thick_lay_roughdist.lbound(2); k <= thick_lay_roughdist.ubound(2); ++k) {
        thick_lay_roughdist(j, k) = 0.0f;
        p_thick_lay_roughdist(j, k) = 0.0f;
    }
}

void mark_distributed(std::int32_t j) {
    roughness_flag_roughdist(j) = true;
    roughness_recursive(j) = true;
}

// The mode line: "mode" M ["units" U], with exactly 8 words also "xdiv" D "nmin" N.
void read_mode_line(std::int32_t j) {
    STANDARD_A132();
    PARSE();
    if (nparts < 1 || !(parts(1) == "mode")) file_not_valid(j);
    mode_roughdist(j) = nparts >= 2 ? std::string(1, parts(2)[0]) : std::string();
    const bool nm = nparts >= 4 && parts(3) == "units" && parts(4) == "nm";
    units_roughdist(j) = nm ? "nm" : "1e15at/cm2";
    xdmindivide_roughdist(j) = 1.0f;
    nsegmentmin_roughdist(j) = 2;
    if (nparts != 8) return;
    if (parts(5) == "xdiv") {
        float d = 0.0f;
        if (!word_value(parts(6).trimmed(), d) || !std::isfinite(d)) file_not_valid(j);
        xdmindivide_roughdist(j) = std::clamp(d, 0.01f, 100.0f);
    }
    if (parts(7) == "nmin") {
        std::int32_t n = 0;
        if (!word_value(parts(8).trimmed(), n)) file_not_valid(j);
        nsegmentmin_roughdist(j) = std::clamp<std::int32_t>(n, 1, 100);
    }
}

// A ready table of pairs up to the first record that is not a pair; weights scaled to sum 1.
void read_table(std::int32_t j, ListReader& in) {
    const FIndex capacity = thick_lay_roughdist.ubound(2);
    std::int32_t n = 0;
    float sum = 0.0f;
    for (;;) {
        float x = 0.0f;
        float p = 0.0f;
        if (in.try_read(x, p) != ReadStatus::Ok) break;
        if (!point_holds(x, p)) file_not_valid(j);
        if (++n > capacity) file_not_valid(j);
        thick_lay_roughdist(j, n) = x;
        p_thick_lay_roughdist(j, n) = p;
        sum += p;
    }
    npts_gamma(j) = n;
    if (n == 0) file_not_valid(j);
    // Weights that add up to nothing cannot be scaled to a distribution.
    if (sum == 0.0f || !std::isfinite(sum)) file_not_valid(j);
    mark_distributed(j);
    for (std::int32_t k = 1; k <= n; ++k) p_thick_lay_roughdist(j, k) /= sum;
}

}  // namespace

void READ_ROUGHDIST(std::int32_t j) {
    npts_gamma(j) = 0;
    clear_table(j);
    nsegment_roughdist(j) = 0;
    ndelta_roughdist(j) = 0;
    roughness_flag_roughdist(j) = false;

    // Opened for reading only: a name that does not exist is an error, never a new file.
    const std::string name = file_name(j);
    const std::string path = platform::resolve_case_blind(name);
    TextFile file;
    if (name.empty() || !platform::file_exists(path) || !file.open(path)) file_not_valid(j);
    if (!read_a78(file)) file_not_valid(j);
    read_mode_line(j);

    ListReader in(file);
    while (read_a78(file)) {
        STANDARD_A132();
        PARSE();
        if (nparts == 0) continue;
        if (parts(1) == "segment") {
            mark_distributed(j);
            const std::int32_t s = ++nsegment_roughdist(j);
            if (s > nseg_max || s > x1_segment_roughdist.ubound(2)) file_not_valid(j);
            if (in.try_read(x1_segment_roughdist(j, s), p1_segment_roughdist(j, s)) !=
                    ReadStatus::Ok ||
                in.try_read(x2_segment_roughdist(j, s), p2_segment_roughdist(j, s)) !=
                    ReadStatus::Ok ||
                !point_holds(x1_segment_roughdist(j, s), p1_segment_roughdist(j, s)) ||
                !point_holds(x2_segment_roughdist(j, s), p2_segment_roughdist(j, s))) {
                file_not_valid(j);
            }
        } else if (parts(1) == "delta") {
            mark_distributed(j);
            const std::int32_t d = ++ndelta_roughdist(j);
            if (d > ndelta_max || d > x_delta_roughdist.ubound(2)) file_not_valid(j);
            if (in.try_read(x_delta_roughdist(j, d), p_delta_roughdist(j, d)) != ReadStatus::Ok ||
                !point_holds(x_delta_roughdist(j, d), p_delta_roughdist(j, d))) {
                file_not_valid(j);
            }
        } else if (parts(1) == "distribution") {
            if (nsegment_roughdist(j) > 0 || ndelta_roughdist(j) > 0) file_not_valid(j);
            read_table(j, in);
            return;
        }
    }
    if (nsegment_roughdist(j) == 0 && ndelta_roughdist(j) == 0) file_not_valid(j);
    NORMALISE_SEGMENTS_ROUGHDIST(j);
}

void NORMALISE_SEGMENTS_ROUGHDIST(std::int32_t j) {
    const std::int32_t nseg = nsegment_roughdist(j);
    const std::int32_t ndel = ndelta_roughdist(j);

    if (units_roughdist(j) == "nm") {
        float amounts = 0.0f;
        for (std::int32_t m = 1; m <= nmols; ++m) amounts += molamnt(m, j);
        // A layer without any amount has no density to turn nanometres into atoms.
        if (amounts == 0.0f) file_not_valid(j);
        const float f = DENS(j) / amounts;
        for (std::int32_t s = 1; s <= nseg; ++s) {
            x1_segment_roughdist(j, s) *= f;
            x2_segment_roughdist(j, s) *= f;
        }
        for (std::int32_t d = 1; d <= ndel; ++d) x_delta_roughdist(j, d) *= f;
    }

    float pd = 0.0f;
    for (std::int32_t d = 1; d <= ndel; ++d) pd += p_delta_roughdist(j, d);
    float width = 0.0f;
    float area = 0.0f;
    for (std::int32_t s = 1; s <= nseg; ++s) {
        const float w = x2_segment_roughdist(j, s) - x1_segment_roughdist(j, s);
        width += w;
        area += 0.5f * w * (p1_segment_roughdist(j, s) + p2_segment_roughdist(j, s));
    }
    if (pd > 1.0f || (area > 0.0f && pd == 1.0f) || (area == 0.0f && pd < 1.0f)) {
        weights_not_valid(j);
    }
    if (area != 0.0f) {
        const float scale = (1.0f - pd) / area;
        for (std::int32_t s = 1; s <= nseg; ++s) {
            p1_segment_roughdist(j, s) *= scale;
            p2_segment_roughdist(j, s) *= scale;
        }
    }

    // Step: the finest depth step of the sample's spectra, divided as the file asks.
    float xdmin_least = std::numeric_limits<float>::max();
    for (std::int32_t ig = 1; ig <= ngeom(is); ++ig) xdmin_least = std::min(xdmin_least, xdmin(ig));
    float h = xdmin_least / xdmindivide_roughdist(j);
    const std::int32_t nmin = nsegmentmin_roughdist(j);
    const std::int32_t nrec = ngamma_max;
    const float q = width / h;
    const double steps = std::isfinite(q) ? std::trunc(static_cast<double>(q)) : 1e18;
    if (static_cast<double>(nseg - 1) * nmin + ndel + steps > nrec) {
        h = width / static_cast<float>(nrec - ndel - (nseg - 1) * nmin);
    }
    // The coarser step may still leave one point too many per segment: then the step is taken
    // from the room the table has after the delta points and the least points of every segment.
    const double capacity = static_cast<double>(thick_lay_roughdist.size(2));
    if (table_points(j, h) > capacity) {
        const std::int32_t room =
            static_cast<std::int32_t>(capacity) - ndel - nseg * std::max<std::int32_t>(nmin, 2);
        h = room > 0 ? width / static_cast<float>(room) : 0.0f;
        if (!(h > 0.0f) || !std::isfinite(h) || table_points(j, h) > capacity) file_not_valid(j);
    }

    std::int32_t n = 0;
    for (std::int32_t d = 1; d <= ndel; ++d) {
        ++n;
        thick_lay_roughdist(j, n) = x_delta_roughdist(j, d);
        p_thick_lay_roughdist(j, n) = p_delta_roughdist(j, d);
    }
    for (std::int32_t s = 1; s <= nseg; ++s) {
        const float x1 = x1_segment_roughdist(j, s);
        const float x2 = x2_segment_roughdist(j, s);
        const float p1 = p1_segment_roughdist(j, s);
        const float p2 = p2_segment_roughdist(j, s);
        const float w = x2 - x1;
        const auto points = static_cast<std::int32_t>(segment_points(w, h, nmin));
        const float spacing = w / static_cast<float>(points - 1);
        for (std::int32_t i = 1; i <= points; ++i) {
            const float x = x1 + static_cast<float>(i - 1) * spacing;
            float p = INTERP2PTS(x1, p1, x2, p2, x) * spacing;
            if (points > 1 && (i == 1 || i == points)) {
                // An end point takes of the step beside it the share that keeps the step's
                // mean thickness, (2 p_end + p_next) / 6 of it: half the step at the end's
                // density, as on a level segment, would put the weight of a sloped one at the
                // wrong depth and change the layer's amount of material.
                const float next = INTERP2PTS(x1, p1, x2, p2, i == 1 ? x + spacing : x - spacing);
                p = (2.0f * INTERP2PTS(x1, p1, x2, p2, x) + next) * spacing / 6.0f;
            } else if (i == 1 || i == points) {
                p *= 0.5f;
            }
            ++n;
            thick_lay_roughdist(j, n) = x;
            p_thick_lay_roughdist(j, n) = p;
        }
    }

    // Points closer than 5e-6 of their sum become one. Merged points are marked rather than
    // set to thickness 0, so that a genuine point at 0 (a fraction without the layer) stays.
    std::vector<float> xs(static_cast<std::size_t>(n));
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k <= n; ++k) {
        xs[k - 1] = thick_lay_roughdist(j, k);
        order[k - 1] = k;
    }
    SHELL(n, xs.data(), order.data());
    std::vector<bool> merged(static_cast<std::size_t>(n) + 1, false);
    bool any_merged = false;
    for (std::int32_t a = 0; a < n;) {
        const std::int32_t ka = order[a];
        std::int32_t b = a + 1;
        for (; b < n; ++b) {
            const std::int32_t kb = order[b];
            const float xa = thick_lay_roughdist(j, ka);
            const float xb = thick_lay_roughdist(j, kb);
            if (!(5e-6f * (xa + xb) >= std::fabs(xa - xb))) break;
            p_thick_lay_roughdist(j, ka) += p_thick_lay_roughdist(j, kb);
            merged[kb] = true;
            any_merged = true;
        }
        a = b;
    }
    if (any_merged) {
        std::int32_t kept = 0;
        for (std::int32_t k = 1; k <= n; ++k) {
            if (merged[k]) continue;
            ++kept;
            thick_lay_roughdist(j, kept) = thick_lay_roughdist(j, k);
            p_thick_lay_roughdist(j, kept) = p_thick_lay_roughdist(j, k);
        }
        for (std::int32_t k = kept + 1; k <= n; ++k) {
            thick_lay_roughdist(j, k) = 0.0f;
            p_thick_lay_roughdist(j, k) = 0.0f;
        }
        n = kept;
    }
    npts_gamma(j) = n;

    if (mode_roughdist(j) == "n") {
        float mean = 0.0f;
        for (std::int32_t k = 1; k <= n; ++k) {
            mean += thick_lay_roughdist(j, k) * p_thick_lay_roughdist(j, k);
        }
        for (std::int32_t k = 1; k <= n; ++k) thick_lay_roughdist(j, k) -= mean;
    }
}

}  // namespace qvr
