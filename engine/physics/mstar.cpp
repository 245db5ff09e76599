/*
 * Scales a helium stopping table to the stopping of heavier ions. MSTAR1 settles the mode letter,
 * takes the helium value from MSSEAL and multiplies it by the ratio MSKORV computes from fitted
 * formulas. MSSEAL gets its table through MSRDB1, which reads the data base when none is loaded,
 * and keeps the spline built by MSSPL1 until another target is asked for. The data base, the
 * prepared target and the last compound live in function-local statics that mstar_reset clears
 * together. Failures come back as codes in err, and the stopping is set only when that is 0.
 */
#include "engine/physics/mstar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/driver/fundamental.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

namespace {

// One target's block of the data base; values[i] belongs to grid[i] of the Database, so both have
// the same length once a read has succeeded.
struct Target {
    std::int32_t id = 0;
    std::string name;
    std::vector<double> values;
};

// The data base as read, kept for the run.
struct Database {
    bool loaded = false;
    bool empty = false;
    // Helium energies shared by all targets: positive, strictly rising and at least four after a
    // successful read.
    std::vector<double> grid;
    std::vector<Target> targets;
};

Database& db() {
    static Database d;
    return d;
}

// The target last prepared by MSSEAL, with its spline.
struct Prepared {
    bool valid = false;
    std::int32_t id = 0;
    FText<80> name;
    std::int32_t n = 0;
    std::array<double, mstar_points_max> x{}, y{}, b{}, c{}, d{};
};

Prepared& prepared() {
    static Prepared p;
    return p;
}

// The last compound looked up.
struct LastCompound {
    std::int32_t id = -1;
    double zeff = 0.0;
};

LastCompound& last_compound() {
    static LastCompound l;
    return l;
}

// IDs that the automatic letters a and b send to the gas modes g and h; an ID not listed counts as
// condensed.
constexpr std::array<std::int32_t, 17> kGasTargets = {1,   2,   7,   8,   10,  18,  36,  54, 101,
                                                      104, 134, 155, 197, 238, 263, 264, 277};

struct Compound {
    std::int32_t id;
    double zeff;
};

constexpr Compound kCompounds[] = {
    {99, 5.942618},  {101, 5.61291},   {103, 5.905021},  {104, 7.372747},  {106, 10.646255},
    {111, 8.7328},   {119, 9.247112},  {120, 10.628862}, {126, 7.313059},  {130, 14.646751},
    {134, 7.454168}, {138, 7.13162},   {139, 7.463094},  {141, 54.023098}, {155, 5.281445},
    {160, 7.347248}, {169, 10.322468}, {179, 6.35993},   {185, 7.39449},   {189, 6.822535},
    {191, 6.461884}, {197, 4.74347},   {200, 6.776222},  {201, 7.129601},  {202, 7.095221},
    {203, 6.964475}, {204, 7.01065},   {209, 5.916677},  {213, 5.256975},  {215, 35.808854},
    {216, 5.575},    {219, 6.100061},  {221, 5.281445},  {222, 6.456261},  {223, 6.236538},
    {225, 5.281445}, {226, 5.61291},   {227, 8.279451},  {232, 11.99796},  {238, 5.085725},
    {245, 10.80461}, {252, 46.558334}, {255, 5.664495},  {263, 6.339387},  {264, 6.108394},
    {266, 5.56245},  {276, 7.216742},  {277, 7.216742},  {906, 6.0},
};

// Mode h rows: Z1, D, w, v.
struct HRow {
    std::int32_t z1;
    double d, w, v;
};

// Z1 from 12 to 15 has no row, so mode h gives error 4 there and the automatic mode falls back to
// g.
constexpr HRow kModeH[] = {
    {3, -0.71211, 1.91956, 0.59251}, {4, -0.28291, 2.92675, 0.3503},
    {5, -0.13151, 2.97854, 0.32192}, {6, -0.01952, 2.80761, 0.27061},
    {7, 0.01528, 3.99705, 0.21054},  {8, 0.1075, 3.75755, 0.16969},
    {9, 0.08955, 3.59459, 0.12192},  {10, 0.08692, 3.39734, 0.09358},
    {11, 0.21303, 4.29082, 0.06353}, {16, 0.34491, 3.01333, 0.05698},
    {17, 0.37948, 2.81286, 0.05163}, {18, 0.38887, 2.84076, 0.048},
};

bool is_gas(std::int32_t id) {
    return std::find(kGasTargets.begin(), kGasTargets.end(), id) != kGasTargets.end();
}

// Reads msdbs1.d by the data base's line rules; 0 or an error code.
std::int32_t read_database() {
    // Filled apart from the shared data base, so an error return halfway leaves no partial table
    // behind.
    Database fresh;
    TextFile f;
    if (!f.open(platform::resolve_case_blind(reference_path("msdbs1.d")))) return 11;
    std::string_view raw;
    bool data_seen = false;
    while (f.next_line(raw)) {
        std::string line(raw.substr(0, std::min<std::size_t>(raw.size(), 120)));
        std::replace(line.begin(), line.end(), '\t', ' ');
        const std::string_view t = trim(line);
        if (t.empty() || t.front() == '#') continue;
        // The two counts decide the kind of line: two apostrophes make a target heading, no
        // apostrophe with exactly one period makes a number. So 7 'N' is a heading, 2.5 is a
        // value, and 25 without a period is refused with code 15.
        const auto apostrophes = std::count(line.begin(), line.end(), '\'');
        const auto periods = std::count(line.begin(), line.end(), '.');
        TextFile one = TextFile::from_string("msdbs1.d", line);
        ListReader r(one);
        if (apostrophes == 2) {
            std::int32_t id = 0;
            std::string name;
            if (r.try_read(id, name) != ReadStatus::Ok) return 12;
            if (id <= 0 || name.size() > 80) return 15;
            // The first heading closes the grid, which needs four points or more; a later one
            // closes the target before it, which must have a value for every grid point.
            if (fresh.targets.empty()) {
                if (fresh.grid.size() < 4) return 15;
            } else if (fresh.targets.back().values.size() != fresh.grid.size()) {
                return 15;
            }
            if (static_cast<std::int32_t>(fresh.targets.size()) == mstar_targets_max) return 13;
            fresh.targets.push_back(Target{id, name, {}});
        } else if (apostrophes == 0 && periods == 1) {
            double v = 0.0;
            if (r.try_read(v) != ReadStatus::Ok) return 12;
            data_seen = true;
            // The negated comparison refuses NaN together with zero and negative values.
            if (!(v > 0.0)) return 15;
            if (fresh.targets.empty()) {
                // The strict rise keeps the interval widths that MSSPL1 divides by above zero.
                if (!fresh.grid.empty() && !(v > fresh.grid.back())) return 15;
                if (static_cast<std::int32_t>(fresh.grid.size()) == mstar_points_max) return 14;
                fresh.grid.push_back(v);
            } else {
                auto& vals = fresh.targets.back().values;
                if (vals.size() == fresh.grid.size()) return 15;
                vals.push_back(v);
            }
        } else {
            return 15;
        }
    }
    if (!data_seen) {
        db().empty = true;
        return 15;
    }
    if (fresh.grid.size() < 4) return 15;
    // No heading follows the last target, so its length is checked here. A grid without targets
    // passes, and a lookup then ends in code 18.
    if (!fresh.targets.empty() && fresh.targets.back().values.size() != fresh.grid.size()) {
        return 15;
    }
    fresh.loaded = true;
    db() = std::move(fresh);
    return 0;
}

}  // namespace

// The prepared target has to go with the data base: MSSEAL would otherwise go on answering from
// the old spline for the same ID without reading the file.
void mstar_reset() {
    db() = Database{};
    prepared() = Prepared{};
    last_compound() = LastCompound{};
}

bool mstar_database_empty() {
    return db().empty;
}

void MSEMSG(std::int32_t code, FText<80>& text) {
    switch (code) {
        case 0:
            text = "NO ERROR";
            break;
        case 1:
            text = "MSTAR1 : ILLEGAL CG PARAMETER";
            break;
        case 2:
            text = "MSTAR1 : UNSUPPORTED PROJECTILE Z1 VALUE";
            break;
        case 3:
            text = "MSTAR1 : H AND He TARGETS ARE NOT SUPPORTED";
            break;
        case 4:
            text = "MSTAR1 : SPECIAL MODE D OR H NOT SUPPORTED";
            break;
        case 5:
            text = "MSTAR1 : INTERNAL ERROR";
            break;
        case 10:
            text = "MSRDB1 : NO FREE UNIT FOR DATABASE";
            break;
        case 11:
            text = "MSRDB1 : DATABASE FILE OPEN ERROR";
            break;
        case 12:
            text = "MSRDB1 : DATABASE FILE READ ERROR";
            break;
        case 13:
            text = "MSRDB1 : TOO MANY TARGETS IN DATABASE";
            break;
        case 14:
            text = "MSRDB1 : TOO MANY DATA POINTS IN DATABASE";
            break;
        case 15:
            text = "MSRDB1 : DATABASE FILE HAS BEEN CORRUPTED";
            break;
        case 16:
            text = "MSRDB1 : DATABASE FILE CLOSE ERROR";
            break;
        case 17:
            text = "MSRDB1 : INTERNAL ERROR";
            break;
        case 18:
            text = "MSRDB1 : TARGET ID NOT IN DATABASE";
            break;
        case 19:
            text = "MSRDB1 : N TOO SMALL";
            break;
        case 30:
            text = "MSSEAL : ENERGY OUTSIDE SUPPORTED RANGE";
            break;
        case 40:
            text = "MSID2Z : TARGET ID NOT IN ID TABLE";
            break;
        default:
            text = "UNKNOWN ERROR";
            break;
    }
}

// The polynomial is evaluated at |x| and the sign put back at the end. At x = 0, t is 1, the
// coefficients add up to about 1 and the result is about 0.
double MSERF1(double x) {
    if (std::fabs(x) > 5.0) return x > 0.0 ? 1.0 : -1.0;
    const double t = 1.0 / (1.0 + 0.3275911 * std::fabs(x));
    const double poly =
        t * (0.254829592 +
             t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    const double y = 1.0 - poly * std::exp(-x * x);
    return x < 0.0 ? -y : y;
}

// IDs up to 98 serve as their own Z. A compound is searched in the table and remembered, so
// repeated calls for it skip the search; a failed search leaves the remembered one in place.
void MSID2Z(std::int32_t id, double& zeff, std::int32_t& err) {
    err = 0;
    if (id <= 98) {
        zeff = id;
        return;
    }
    LastCompound& last = last_compound();
    if (last.id == id) {
        zeff = last.zeff;
        return;
    }
    for (const Compound& c : kCompounds) {
        if (c.id == id) {
            last.id = id;
            last.zeff = c.zeff;
            zeff = c.zeff;
            return;
        }
    }
    zeff = 0.0;
    err = 40;
}

// The x values must rise strictly. Example: the points (0,0), (1,1), (2,0) give diag 4 and rhs -6
// in the middle, so c(1) = -1.5, b(0) = 1.5, d(0) = -0.5 and s(0.5) = 0.75 - 0.0625 = 0.6875. With
// two points both c are 0 and a straight line results.
void MSSPL1(std::int32_t n, const double* x, const double* y, double* b, double* c, double* d) {
    if (n < 2) {
        for (std::int32_t i = 0; i < n; ++i) b[i] = c[i] = d[i] = 0.0;
        return;
    }
    // Second derivatives m(i)/2 = c(i), with c(0) = c(n-1) = 0, by the tridiagonal sweep.
    std::vector<double> h(n - 1), diag(n, 1.0), rhs(n, 0.0), upper(n, 0.0);
    for (std::int32_t i = 0; i < n - 1; ++i) h[i] = x[i + 1] - x[i];
    // Row 0 keeps diagonal 1, upper 0 and right side 0 from the initial fill, which states c(0) =
    // 0; eliminating against it leaves row 1 unchanged.
    for (std::int32_t i = 1; i < n - 1; ++i) {
        const double lower = h[i - 1];
        diag[i] = 2.0 * (h[i - 1] + h[i]);
        upper[i] = h[i];
        rhs[i] = 3.0 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
        // Eliminate the lower diagonal against row i-1.
        const double w = lower / diag[i - 1];
        diag[i] -= w * upper[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    c[n - 1] = 0.0;
    for (std::int32_t i = n - 2; i >= 1; --i) c[i] = (rhs[i] - upper[i] * c[i + 1]) / diag[i];
    c[0] = 0.0;
    for (std::int32_t i = 0; i < n - 1; ++i) {
        b[i] = (y[i + 1] - y[i]) / h[i] - h[i] * (c[i + 1] + 2.0 * c[i]) / 3.0;
        d[i] = (c[i + 1] - c[i]) / (3.0 * h[i]);
    }
    // The slope at the last knot is that of the last interval at its right end. MSSPL2 doesn't
    // need it for two or more points, as its lower index stops at n - 2.
    b[n - 1] = b[n - 2] + h[n - 2] * (2.0 * c[n - 2] + 3.0 * d[n - 2] * h[n - 2]);
    d[n - 1] = 0.0;
}

double MSSPL2(std::int32_t n, const double* x, const double* y, const double* b, const double* c,
              const double* d, double u) {
    if (n < 1) return 0.0;
    std::int32_t lo = 0;
    std::int32_t hi = n - 1;
    while (hi - lo > 1) {
        const std::int32_t mid = (lo + hi) / 2;
        if (u < x[mid]) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    const double t = u - x[lo];
    return y[lo] + t * (b[lo] + t * (c[lo] + t * d[lo]));
}

void MSRDB1(std::int32_t id, std::int32_t capacity, double* energies, double* values,
            std::int32_t& count, FText<80>& name, std::int32_t& err) {
    err = 0;
    count = 0;
    if (!db().loaded) {
        db().empty = false;
        err = read_database();
        if (err != 0) return;
    }
    const Database& d = db();
    for (const Target& t : d.targets) {
        if (t.id != id) continue;
        const auto n = static_cast<std::int32_t>(d.grid.size());
        if (capacity < n) {
            err = 19;
            return;
        }
        std::copy(d.grid.begin(), d.grid.end(), energies);
        std::copy(t.values.begin(), t.values.end(), values);
        count = n;
        name = t.name;
        return;
    }
    err = 18;
}

void MSSEAL(std::int32_t id, double e4, double& s_he, FText<80>& name, std::int32_t& err) {
    err = 0;
    Prepared& p = prepared();
    if (!p.valid || p.id != id) {
        // MSRDB1 writes straight into these arrays, so the old target stops being valid before the
        // call and a failure can't leave it half replaced.
        p.valid = false;
        std::int32_t n = 0;
        MSRDB1(id, mstar_points_max, p.x.data(), p.y.data(), n, p.name, err);
        if (err != 0) return;
        p.n = n;
        p.id = id;
        MSSPL1(n, p.x.data(), p.y.data(), p.b.data(), p.c.data(), p.d.data());
        p.valid = true;
    }
    name = p.name;
    // MSSPL2 would continue its end intervals beyond the grid, so the range is enforced here; both
    // end energies are allowed.
    if (e4 < p.x[0] || e4 > p.x[p.n - 1]) {
        err = 30;
        return;
    }
    s_he = MSSPL2(p.n, p.x.data(), p.y.data(), p.b.data(), p.c.data(), p.d.data(), e4);
}

// Needs e above 0 for the logarithm and Z1 above 1, since mode g divides by ln Z1 for the lightest
// targets.
void MSKORV(char phase, std::int32_t id, std::int32_t z1, double e, double& ratio,
            std::int32_t& err) {
    err = 0;
    ratio = 0.0;
    double zt = 0.0;
    MSID2Z(id, zt, err);
    if (err != 0) return;
    const double z = z1;
    const double s = std::sqrt(z);
    const double lz = std::log(z);
    const double x = std::log10(e);
    const long n = std::lround(zt);
    const double ln2 = std::log(2.0);

    if (phase == 'c' || phase == 'd') {
        const double u = 152.3281067 - 509.175005 * s + 764.0597161 * z - 666.456225 * z * s +
                         369.6135044 * z * z - 134.506826 * z * z * s + 32.02328376 * z * z * z -
                         4.8024784 * std::pow(z, 3.5) + 0.411498619 * std::pow(z, 4.0) -
                         0.015353889 * std::pow(z, 4.5);
        const double t =
            (((0.0077231543 * z + 0.601973528) * s - 1.73972608 - 0.10683182 * z) * z +
             2.594689067 * s - 1.60299361) /
            (((-0.24591206 - 0.00042121782 * z) * s + 0.027726119 * z + 0.871321669) * z + 1.0 -
             1.44605189 * s);
        const double o = 1.0 / ((0.0016853943 * s - 0.0023161329 * lz) * z * z + 0.15607719);
        const double ii = 17.18567 - 0.65734 * z;
        // The shift by ln 2 to the power 1/ii puts the middle of the step at x = t: there l^ii is
        // ln 2, the exponential is one half, and the second factor of the ratio lies halfway
        // between u and 1.01.
        const double l = (x - t + std::pow(ln2, 1.0 / ii) * o) / o;
        // Far below the step l is negative. Clamping it to 0 avoids a negative base under a
        // fractional power, and the second factor stays at u.
        ratio = (0.9958533581 - 0.0010098198 * std::exp(-x)) *
                (u + (1.0 - std::exp(-std::pow(std::max(0.0, l), ii))) * (1.01 - u));
        if (phase == 'c') return;
        double g = 1.0;
        // The correction covers ranges of the rounded target Z with gaps between them: 10, 19, 36,
        // 62, values under 5 and values over 92 end in error 4.
        if (n >= 5 && n <= 9) {
            const double q = (x + 2.0388341) / 0.48193661;
            g = 1.0012171149 - 0.04021975 / (1.0 + q * q);
        } else if (n >= 11 && n <= 18) {
            const double f = (x + 1.5906109) / 0.41741941;
            g = 1.003491232 - 0.11423452 / (1.0 + f * f);
        } else if (n >= 20 && n <= 35) {
            g = 1.0;
        } else if (n >= 37 && n <= 61) {
            const double q = (x + 1.4359953) / 0.37177939;
            g = 0.9969071391 + 0.11488954 / (1.0 + q * q);
        } else if (n >= 63 && n <= 92) {
            const double y = x + 0.65644678;
            const double dd = -0.0010104478 * y / 0.047771503341001983;
            const double var = 0.03378006446613412;
            g = 1.0 - (0.012710058094593439 / std::sqrt(var)) * std::exp(-y * y / (2.0 * var)) *
                          (1.0 + MSERF1(dd));
        } else {
            err = 4;
            return;
        }
        ratio *= g;
        return;
    }

    double dpar = 0.0;
    double w = 0.0;
    double v = 0.0;
    if (phase == 'g') {
        if (n < 3) {
            v = ((16.771605 - 2.1732999 * s + 0.11514042 * z) * z + 149.94474 - 67.608335 * s) * z +
                82.333704 - 173.53839 * s;
            dpar = 0.74789173 - 1.6701292 / lz;
            w = 3.2370042 - 0.049755185 * z;
        } else {
            v = (0.3682134 * z - 5.0998443) * z + 38.150347 - 151.25405 / z + 301.77474 / (z * z) -
                0.013542411 * z * z * z - 225.08009 / (z * z * z) + 0.00019888596 * z * z * z * z;
            dpar = 0.032653672 * z - 0.1983923 - 12.281832 * std::exp(-z);
            w = std::exp((-0.5460869 * lz + 2.3894315) * lz - 1.3058678);
        }
    } else if (phase == 'h') {
        const HRow* row = nullptr;
        if (n > 2) {
            for (const HRow& r : kModeH) {
                if (r.z1 == z1) row = &r;
            }
        }
        if (row == nullptr) {
            err = 4;
            return;
        }
        dpar = row->d;
        w = row->w;
        v = row->v;
    } else {
        err = 4;
        return;
    }
    // Same step shape as in modes c and d: at x = dpar the ratio is halfway between v and 1.01.
    // The exponent stays positive up to Z1 = 18, where it is about 3.86.
    const double a = 9.1963 - 0.29643 * z;
    const double l = (x - dpar + std::pow(ln2, 1.0 / a) * w) / w;
    ratio = v + (1.0 - std::exp(-std::pow(std::max(0.0, l), a))) * (1.01 - v);
}

void MSTAR1(std::int32_t id, char& phase, std::int32_t z1, double e, FText<80>& name, double& s,
            std::int32_t& err) {
    err = 0;
    if (phase == 'A' || phase == 'B' || phase == 'C' || phase == 'D' || phase == 'G' ||
        phase == 'H') {
        phase = static_cast<char>(phase - 'A' + 'a');
    }
    // Taken before the letter is replaced, because only b may fall back later; an explicit d or h
    // reports error 4 to the caller.
    const bool automatic = phase == 'b';
    if (phase == 'a') phase = is_gas(id) ? 'g' : 'c';
    if (phase == 'b') phase = is_gas(id) ? 'h' : 'd';
    const bool legal = phase == 'c' || phase == 'g' || phase == 'd' || phase == 'h';
    if (z1 < 2 || z1 > 18) {
        err = 2;
        return;
    }
    // Helium passes with any letter, as its stopping is the table value itself and no ratio is
    // needed.
    if (!legal && z1 != 2) {
        err = 1;
        return;
    }
    double s_he = 0.0;
    // Helium has four nucleons, so at the ion's velocity it carries 4e: 2.5 MeV per nucleon looks
    // up 10 MeV.
    MSSEAL(id, 4.0 * e, s_he, name, err);
    if (err != 0) return;
    if (z1 == 2) {
        s = s_he;
        return;
    }
    double ratio = 0.0;
    MSKORV(phase, id, z1, e, ratio, err);
    if (err == 4 && automatic) {
        phase = phase == 'd' ? 'c' : 'g';
        MSKORV(phase, id, z1, e, ratio, err);
        if (err != 0) {
            // The target's Z was found in the first call, and c and g have no unsupported case, so
            // a failure here counts as internal.
            err = 5;
            return;
        }
    } else if (err != 0) {
        return;
    }
    // Helium's own Z squared is 4, hence the 0.25: Z1 = 3 gives 2.25 times the ratio times the
    // helium stopping.
    s = 0.25 * ratio * z1 * z1 * s_he;
}

}  // namespace qvr
