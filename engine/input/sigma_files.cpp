#include "engine/input/sigma_files.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/sigma_ascii.hpp"
#include "engine/input/sigma_common.hpp"
#include "engine/input/sigma_convert.hpp"
#include "engine/input/sigma_r33.hpp"
#include "engine/output/names.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

MakeNonrutcsEntry shipped_make_nonrutcs() {
    return [](std::int32_t iel, std::int32_t g) { MAKE_NONRUTCS(iel, g); };
}

MakeNonrutcsEntry& entry() {
    static MakeNonrutcsEntry e = shipped_make_nonrutcs();
    return e;
}

constexpr int max_separation_passes = 1000;

struct Point {
    float x;
    float y;
    std::int32_t fit;
};

// One separation pass over the energies as they change during the pass. Returns whether it
// found equal neighbours; a point whose nudge is lost in single precision is dropped.
bool separation_pass(std::vector<Point>& p) {
    bool found = false;
    std::size_t i = 1;  // 0-based: the point after its left neighbour
    while (i < p.size()) {
        const std::size_t n = p.size();
        if (p[i].x != p[i - 1].x) {
            ++i;
            continue;
        }
        found = true;
        if (i + 1 < n && p[i + 1].x == p[i].x) {
            p[i - 1].x = p[i - 1].x * 0.999999f;
        } else if (i + 1 < n) {
            const float before = p[i].x;
            p[i].x = p[i].x + std::min(1e-6f * p[i].x, (p[i + 1].x - p[i].x) / 10.0f);
            if (p[i].x == before) {
                // Too close to its right neighbour to move: it would stay equal for ever.
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        } else {
            p[i].x = p[i].x * 1.000001f;
        }
        ++i;
    }
    return found;
}

bool strictly_increasing(const std::vector<Point>& p) {
    for (std::size_t i = 1; i < p.size(); ++i)
        if (!(p[i].x > p[i - 1].x)) return false;
    return true;
}

}  // namespace

MakeNonrutcsEntry& make_nonrutcs_entry() {
    return entry();
}

void restore_make_nonrutcs_entry() {
    entry() = shipped_make_nonrutcs();
}

std::string converted_table_name(std::int32_t sample, std::int32_t geometry, std::int32_t iel) {
    return "x" + I3_2_A2(sample) + I3_2_A2(geometry) + I3_2_A2(iel) + ".dat";
}

void sort_sigma_table(std::int32_t iel, bool switches) {
    const std::int32_t g = iong;
    const std::int32_t n = nnr(iel, g);
    for (std::int32_t i = 1; i <= n; ++i) {
        indexx(i) = i;
        aux_xnr(i) = xnr(i, iel, g);
        aux_ynr(i) = ynr(i, iel, g);
    }
    if (n >= 1) SHELL(n, &aux_xnr(1), &indexx(1));

    const std::string file = sigma_detail::sigma_file_name(iel);
    std::vector<Point> p;
    p.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t k = indexx(i);
        // An infinite energy stays equal to its neighbour through every separation pass, and a
        // value that is not a number has no place in the integral: the table is refused.
        if (!std::isfinite(aux_xnr(k)) || !std::isfinite(aux_ynr(k))) {
            stop(" Cross section file " + file + " holds a point that is not a finite number");
        }
        // Point 0 stands at energy 0: a file point there or below would break the order. A
        // SIMS response is read from point 1 on and never meets point 0: its point at
        // concentration 0 belongs to the response.
        if (!(aux_xnr(k) > 0.0f) && !(simsflag(g) && aux_xnr(k) == 0.0f)) continue;
        p.push_back({aux_xnr(k), aux_ynr(k), switches ? change_sigma_function(g, k) : 0});
    }

    // A lowered point may fall below its left neighbour when the two were within the nudge of
    // each other: sort again and go on until the energies strictly increase.
    for (int round = 0; round < 100; ++round) {
        // Each pass moves or drops every equal pair it meets; the bound only guards the log.
        for (int pass = 0; pass < max_separation_passes && separation_pass(p); ++pass)
            say(" Sorted file " + fixed_width(file, 40));
        if (strictly_increasing(p)) break;
        std::stable_sort(p.begin(), p.end(),
                         [](const Point& a, const Point& b) { return a.x < b.x; });
    }
    // Whatever a hundred rounds left out of order cannot reach the simulation.
    std::vector<Point> kept;
    kept.reserve(p.size());
    for (const Point& q : p)
        if (kept.empty() || q.x > kept.back().x) kept.push_back(q);

    const auto m = static_cast<std::int32_t>(kept.size());
    // A table left without a point would give its element no counts at all: the element
    // would vanish from the spectrum without a word.
    if (m == 0) stop(" Cross section file " + file + " holds no point above energy 0");
    for (std::int32_t i = 1; i <= m; ++i) {
        xnr(i, iel, g) = kept[static_cast<std::size_t>(i - 1)].x;
        ynr(i, iel, g) = kept[static_cast<std::size_t>(i - 1)].y;
        if (switches) change_sigma_function(g, i) = kept[static_cast<std::size_t>(i - 1)].fit;
    }
    if (switches) {
        for (std::int32_t i = m + 1; i <= n; ++i) change_sigma_function(g, i) = 0;
    }
    nnr(iel, g) = m;
}

void READ_SIGMA_DATA(std::int32_t iel) {
    const std::int32_t g = iong;
    xnr(0, iel, g) = 0.0f;
    ynr(0, iel, g) = rbsflag(g) || erdaflag(g) ? 1.0f : 0.0f;

    std::int32_t columns = 0;
    if (CHECK_R33(iel)) {
        read_sigma_r33(iel, SigmaReading::set_up);
    } else {
        bool cut = false;
        columns = read_sigma_ascii_columns(iel, &cut, SigmaReading::set_up);
        if (cut) say_sigma_cut(iel);
    }
    sort_sigma_table(iel, columns == 3);

    if (!flag_cs(iel, g, 1)) TOTAL2DIFF_NONRUTCS(iel);
    if (!flag_cs(iel, g, 2)) CM2LAB_NONRUTCS(iel);
    if (!flag_cs(iel, g, 3) && (rbsflag(g) || erdaflag(g))) MB2RR(iel);

    if (!(flag_cs(iel, g, 1) && flag_cs(iel, g, 2) && flag_cs(iel, g, 3))) {
        const std::string name = converted_table_name(is, g, iel);
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        for (std::int32_t i = 1; i <= nnr(iel, g); ++i) {
            out << fmt("(E12.5,1X,E12.5)", xnr(i, iel, g), ynr(i, iel, g)) << '\n';
        }
        out.close();
        if (!out) say(" Could not write the converted cross section file " + name);
    }

    if (!nores_el(iel, g) && !simsflag(g)) {
        f_resonance(iel, g) = true;
        f_res_rough(g) = true;
        if (!noautolayer(g)) autolayer(g) = true;
    }

    // A SIMS geometry has no cross-section grid (no energy step): its table is the response,
    // which the SIMS calculation reads point by point.
    if (!simsflag(g)) make_nonrutcs_entry()(iel, g);
}

}  // namespace qvr
