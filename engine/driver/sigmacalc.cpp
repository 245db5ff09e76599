/*
 * Looks for a cross-section table on disk, checks that it covers the geometry's beam energy and
 * angle, and stores it in shared arrays by element, geometry and kind. CHECK_SIGMACALC clears the
 * in-use flag and hands the opened file to take_table, which reads the tagged sections in file
 * order. A kind 2 table is kept as read; a kind 1 table is also interpolated to the geometry's
 * angle and entered as the element's ratio curve over energy. A table that fails a check leaves
 * the flag false.
 */
#include "engine/driver/sigmacalc.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/sigma_files.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/splines.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr std::int32_t max_angles = 50;

std::string table_path(const std::string& name) {
    const std::string_view dir = rtrim(enginedir.str());
    if (dir.empty() || enginedir[0] == ' ') return name;
    return std::string(dir) + "/sigmacalc/" + name;
}

std::string geometry_name() {
    return std::string(trim(geoname(is, iong).str()));
}

void not_used(const std::string& file, const std::string& why) {
    say(" SigmaCalc file " + file + " from geo file " + geometry_name() + " " + why);
    say(" It will not be used");
}

// The text after `tag` on the first line from the current position that holds it, up to the
// closing tag or the end of the 132-character record; nothing at the end of the file.
std::optional<std::string> find_tag(TextFile& file, const std::string& tag) {
    const std::string close = "</" + tag.substr(1);
    std::string_view line;
    // The line holding the tag is consumed and the search never goes back, so tags must come in
    // the order they are asked for, each on its own line.
    while (file.next_line(line)) {
        const std::string_view record = line.substr(0, 132);
        const auto at = record.find(tag);
        if (at == std::string_view::npos) continue;
        std::string_view rest = record.substr(at + tag.size());
        if (const auto end = rest.find(close); end != std::string_view::npos)
            rest = rest.substr(0, end);
        return std::string(rest);
    }
    return std::nullopt;
}

// Reads values from a piece of a record as a free-format read would.
template <class... T>
bool read_from(const std::string& text, T&... values) {
    TextFile piece = TextFile::from_string("record", text);
    ListReader in(piece);
    return in.try_read(values...) == ReadStatus::Ok;
}

// Problem is reported by the caller; NotUsed is silent there, and take_table itself speaks up only
// about the angles. Array entries filled before either exit keep their contents, so sigmacalc(iel,
// g, kind) is what marks an accepted table.
enum class Outcome { Used, NotUsed, Problem };

Outcome take_table(std::int32_t iel, std::int32_t kind, TextFile& file, const std::string& name) {
    const std::int32_t g = iong;
    const float e = exp_par(6, g);

    const auto range = find_tag(file, "<EnergyRange>");
    if (!range) return Outcome::Problem;
    float lowest = 0.0f;
    float highest = 0.0f;
    if (read_from(*range, lowest, highest) && (e < lowest || e > highest)) return Outcome::NotUsed;

    const auto angles = find_tag(file, "<AnglesNumber>");
    std::int32_t n = 0;
    if (!angles || !read_from(*angles, n) || n < 0) return Outcome::Problem;
    sigmacalc_nangles(iel, g, kind) = n;
    if (n > max_angles) {
        say(" SigmaCalc file " + fixed_width(name, 25) + " from geo file " +
            fixed_width(geoname(is, g).str(), 20) + " has more than 50 angles");
        say(" It will not be used");
        return Outcome::NotUsed;
    }

    const auto energies = find_tag(file, "<EnergiesNumber>");
    std::int32_t m = 0;
    if (!energies || !read_from(*energies, m)) return Outcome::Problem;
    sigmacalc_nenergies(iel, g, kind) = m;

    if (!find_tag(file, "<Data>")) return Outcome::Problem;
    ListReader in(file);
    // Each row holds one leading value and n more. In the heading row the leading value is dropped
    // and the rest are the angles; in the rows after it the leading value is the energy.
    std::vector<float> values(static_cast<std::size_t>(n) + 1);
    if (in.try_read_n(values.data(), values.size()) != ReadStatus::Ok) return Outcome::Problem;
    for (std::int32_t j = 1; j <= n; ++j) xa_sc(j, iel, g, kind) = values[j];

    // Rows past the table's capacity are not read: whether the rows kept reach the beam
    // energy decides below.
    const std::int32_t capacity = std::min(icross, ncross_max);
    // The first row above this bound is still kept and ends the reading. With e = 2000 and
    // exp_par(10, g) = 20 the bound is 2060: of rows at 2050, 2070 and 2090, the last is not read.
    const float bound = e + 3.0f * exp_par(10, g);
    std::int32_t rows = 0;
    while (rows < m && rows < capacity) {
        if (in.try_read_n(values.data(), values.size()) != ReadStatus::Ok) return Outcome::Problem;
        ++rows;
        xe_sc(rows, iel, g, kind) = values[0];
        for (std::int32_t j = 1; j <= n; ++j) y_sc(j, rows, iel, g, kind) = values[j];
        if (values[0] > bound) break;
    }
    sigmacalc_nenergies(iel, g, kind) = rows;

    // Only the first and last rows are compared, so the energies must rise through the file; the
    // same holds for the angles below.
    if (rows < 1 || e > xe_sc(rows, iel, g, kind) || e < xe_sc(1, iel, g, kind))
        return Outcome::NotUsed;
    const float a = std::abs(exp_par(7, g)) * 180.0f / std::numbers::pi_v<float>;
    if (n < 1 || a > xa_sc(n, iel, g, kind) || a < xa_sc(1, iel, g, kind)) return Outcome::NotUsed;

    if (kind == 2) {
        sigmacalc(iel, g, 2) = true;
        return Outcome::Used;
    }

    // Finds the interval that holds the angle. Angles 150, 160, 170 with a = 165 give j = 2 and
    // later u = 5; a = 160 lies in two intervals and takes the first, with j = 1 and u = 10. A
    // table with a single angle has no interval and ends here unused.
    std::int32_t j = 0;
    for (std::int32_t k = 1; k < n; ++k) {
        if (xa_sc(k, iel, g, 1) <= a && a <= xa_sc(k + 1, iel, g, 1)) {
            j = k;
            break;
        }
    }
    if (j == 0) {
        not_used(name, "doesnt have required angle");
        return Outcome::NotUsed;
    }

    sigmacalc(iel, g, 1) = true;
    nnr(iel, g) = rows;
    xnr(0, iel, g) = 0.0f;
    ynr(0, iel, g) = 1.0f;
    std::vector<float> x(static_cast<std::size_t>(n));
    std::vector<float> y(static_cast<std::size_t>(n));
    std::vector<float> b(static_cast<std::size_t>(n));
    std::vector<float> c(static_cast<std::size_t>(n));
    std::vector<float> d(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k <= n; ++k) x[k - 1] = xa_sc(k, iel, g, 1);
    const float u = a - x[j - 1];
    for (std::int32_t i = 1; i <= rows; ++i) {
        for (std::int32_t k = 1; k <= n; ++k) y[k - 1] = y_sc(k, i, iel, g, 1);
        // The cubic is evaluated only if the spline routine sets mark to 0; otherwise the ratio
        // comes from interpolation between the two angles around a.
        std::int32_t mark = -1;
        if (n >= 2) ISPL2D(n - 1, x, y, 1, b, c, d, mark);
        xnr(i, iel, g) = xe_sc(i, iel, g, 1);
        ynr(i, iel, g) = mark == 0 ? y[j - 1] + u * (b[j - 1] + u * (c[j - 1] + u * d[j - 1]))
                                   : INTERP2PTS(x[j - 1], y[j - 1], x[j], y[j], a);
    }

    f_nonruth(iel, g) = true;
    // An element marked in nores_el keeps its ratio curve but raises no resonance flags. The flags
    // of the geometry are never lowered here, so one resonant element is enough to set them.
    if (!nores_el(iel, g)) {
        f_resonance(iel, g) = true;
        f_res_rough(g) = true;
        if (!noautolayer(g)) autolayer(g) = true;
    }
    for (std::int32_t k = 1; k <= 3; ++k) flag_cs(iel, g, k) = true;
    make_nonrutcs_entry()(iel, g);
    return Outcome::Used;
}

}  // namespace

std::string sigmacalc_file_name(std::int32_t iel, std::int32_t kind, char letter) {
    const std::string particle(trim(ionfull(iong, kind == 2 ? 2 : 1).str()));
    return "SigmaCalc_" + particle + std::string(trim(namefull(iel).str())) + letter + ".dat";
}

void CHECK_SIGMACALC(std::int32_t iel, std::int32_t kind, char letter) {
    const std::int32_t g = iong;
    sigmacalc(iel, g, kind) = false;
    const std::string name = sigmacalc_file_name(iel, kind, letter);
    sigmacalcfile(iel, g, kind) = name;
    const std::string path = table_path(std::string(sigmacalcfile(iel, g, kind).trimmed()));
    // A missing table is no problem and passes without a message; the flag is already false.
    if (!platform::file_exists(path)) return;
    TextFile file;
    if (!file.open(path) || take_table(iel, kind, file, name) == Outcome::Problem) {
        sigmacalc(iel, g, kind) = false;
        not_used(name, "has some problem");
    }
}

}  // namespace qvr
