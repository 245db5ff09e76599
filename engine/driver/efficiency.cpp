#include "engine/driver/efficiency.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/input/table_lines.hpp"
#include "engine/physics/interp.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

std::string geometry_name(std::int32_t g) {
    if (!geoname.allocated() || is < geoname.lbound(1) || is > geoname.ubound(1) ||
        g < geoname.lbound(2) || g > geoname.ubound(2)) {
        return fixed_width("", 20);
    }
    return fixed_width(geoname(is, g).str(), 20);
}

struct Point {
    float e = 0.0f;
    float y = 0.0f;
};

// An energy and an efficiency, both finite, the efficiency not negative: every simulated
// count is multiplied by it.
bool usable(const Point& p) {
    return std::isfinite(p.e) && std::isfinite(p.y) && p.y >= 0.0f;
}

}  // namespace

void EFFICIENCY() {
    const std::int32_t g = iong;
    if (nrpflag(g)) {
        if (effi(1, g) == 0.0f) effi(1, g) = 1.0f;
        return;
    }

    const std::int32_t c = nchcompr(g);
    const float fc = static_cast<float>(c);
    float low;
    float high;
    if (runtype == 0) {
        low = exp_par(2, g);
        high = exp_par(2, g) + exp_par(1, g) * (fc + 1.0f) + exp_par(5, g) * fc * fc;
    } else {
        // The widest range the calibration limits of the fit allow.
        low = xparx(g, 2, 1) - xparx(g, 1, 2);
        high = xparx(g, 2, 2) + xparx(g, 1, 2) * (fc + 1.0f) + xparx(g, 5, 2) * fc * fc;
    }
    effi_step(g) = (high - low) / (2.0f * fc - 1.0f);
    effi_emin(g) = low - effi_step(g);
    effi_npts(g) = 2 * c + 1;

    // A missing or unreadable file would leave the efficiency at 0 and so an empty spectrum.
    const std::string name(rtrim(effi_file(g).str()));
    const std::string what = " Efficiency file " + name;
    TextFile file;
    if (!file.open(platform::resolve_case_blind(name))) {
        stop(what + " of geometry " + geometry_name(g) + " cannot be read");
    }
    ListReader reader(file);
    // A record that does not read ends the points only when no later line reads as one: else
    // the curve would stop at a typo and every energy above it would take the last efficiency
    // read. A file left without a point says which line ended it.
    const auto check_end = [&](ReadStatus st, bool first) {
        if (st == ReadStatus::End) {
            if (first) {
                stop(what + " of geometry " + geometry_name(g) +
                     " holds no point: it has no line of numbers");
            }
            return;
        }
        const PointShape shape{2, 0};
        const int line_no = reader.error_line_number();
        const std::string line = reader.error_line();
        const std::string at =
            table_line_ref(what, line_no, line) + " - " + point_fault(line, shape);
        if (const int next = next_point_line(file, line_no, shape); next > 0) {
            stop(at + ", and more points follow from line " + std::to_string(next) + " on");
        }
        if (first) stop(at + "; the file holds no point");
    };
    Point a;
    if (const ReadStatus st = reader.try_read(a.e, a.y); st != ReadStatus::Ok) check_end(st, true);
    if (!usable(a)) reader.refuse();
    Point b = a;
    bool ended = false;
    const auto last = static_cast<std::int32_t>(std::min<FIndex>(effi_npts(g), effi.ubound(1)));
    for (std::int32_t i = 0; i <= last; ++i) {
        const float e = effi_emin(g) + static_cast<float>(i) * effi_step(g);
        if (ended) {
            effi(i, g) = b.y;
            continue;
        }
        if (e < a.e) {
            effi(i, g) = a.y;
            continue;
        }
        while (b.e < e) {
            Point next;
            if (const ReadStatus st = reader.try_read(next.e, next.y); st != ReadStatus::Ok) {
                check_end(st, false);
                ended = true;
                break;
            }
            if (!usable(next)) reader.refuse();
            a = b;
            b = next;
        }
        effi(i, g) = ended ? b.y : INTERP2PTS(a.e, a.y, b.e, b.y, e);
    }
    // The points beyond the grid are not used, but a typo among them is one all the same: a
    // wider grid (a fit's calibration limits) would reach it.
    if (!ended) {
        Point rest;
        ReadStatus st = ReadStatus::Ok;
        while ((st = reader.try_read(rest.e, rest.y)) == ReadStatus::Ok) {
        }
        check_end(st, false);
    }
    file.close();
}

}  // namespace qvr
