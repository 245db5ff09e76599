/*
 * Writes the current sample's lines of the new result batch, one per geometry: data name, charge,
 * geometry name and, on the first line only, the structure name. WRITE_SPX builds the names of the
 * best-fit files and carries over further words from the old batch, which it reads in step with
 * the geometries. WRITE_SPC uses the sample's own names and may add a link marker.
 */
#include "engine/output/write_spx.hpp"

#include <algorithm>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/output/names.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// exp_par(4, g) is a product that still contains omega and live_real, so both are divided out and
// neither may be zero: 50 with 2.5 and 0.8 gives 25. The format's leading blank separates the
// number from the name before it.
std::string charge(std::int32_t g) {
    return fmt("(1X,E13.6)", exp_par(4, g) / (omega(g) * live_real(g)));
}

// A file name without its extension (its last four characters).
std::string without_extension(const FText<132>& name) {
    // Cuts by length without looking for a dot: "si.geo" gives "si", and a name of four characters
    // or fewer gives an empty string.
    const std::string_view t = trim(name.str());
    return std::string(t.substr(0, t.size() >= 4 ? t.size() - 4 : 0));
}

// For a linked spectrum 3 the result is <3> with both other links set, (3) with only the
// multiplier, and [3] otherwise. Without a charge link, a calibration link to 2 gives {2}; a
// multiplier link alone gives no marker.
std::string link_marker(std::int32_t g) {
    const std::int32_t k = fchargespec(is, g);
    const std::int32_t mult = fmultspec(is, g);
    const std::int32_t calib = fcalibspec(is, g);
    const std::string n = std::to_string(k);
    if (k != 0) {
        if (mult != 0 && calib != 0) return "<" + n + ">";
        if (mult != 0) return "(" + n + ")";
        return "[" + n + "]";
    }
    if (calib != 0) return "{" + std::to_string(calib) + "}";
    return {};
}

// Ends a line as a list-directed write of one blank does.
void end_line(std::ostream& out) {
    out << list_out(" ") << '\n';
}

}  // namespace

void WRITE_SPX(TextFile& old_lines, std::ostream& out) {
    if (driver_state::flagfitsc) {
        std::string_view line;
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            // Stops early when the old batch runs out, so fewer lines than geometries can be
            // written here.
            if (!old_lines.next_line(line)) break;
            out << rtrim(line.substr(0, std::min<std::size_t>(line.size(), 1000))) << '\n';
        }
        return;
    }
    const std::string pre = batch_prefix(namebatch.str());
    const std::string ss = I3_2_A2(is);
    const std::string structure = pre + "s" + ss;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        std::string_view line;
        // A sample line the old result batch lacks keeps its data file and gains no words.
        const bool have = old_lines.next_line(line);
        set_a78(have ? line : std::string_view(), fortspc_name);
        PARSE();
        std::string text = nparts >= 1 ? std::string(parts(1).trimmed())
                                       : std::string(trim(allnames(is, g).str()));
        text += charge(g);
        text += " " + pre + "g" + ss + I3_2_A2(g);
        if (g == 1) text += " " + structure;
        // Skips the old words that were just replaced: data name, charge and geometry on every
        // line, and also the structure on the first. Of "a.dat 10 g01 s01 x" only x is carried
        // over.
        for (std::int32_t w = g == 1 ? 5 : 4; w <= nparts; ++w) {
            text += " ";
            text += parts(w).trimmed();
        }
        out << text;
        end_line(out);
    }
}

void WRITE_SPX() {
    WRITE_SPX(fortspc_unit, spx_unit);
}

void WRITE_SPC(std::ostream& out) {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        std::string text(trim(allnames(is, g).str()));
        text += charge(g);
        text += " " + without_extension(geoname(is, g));
        if (g == 1) text += " " + without_extension(parname(is));
        if (fspec(is)) {
            const std::string marker = link_marker(g);
            // Apart from the name before it, so that a reader sees the marker as its own word.
            if (!marker.empty()) text += " " + marker;
        }
        out << text;
        end_line(out);
    }
}

void WRITE_SPC() {
    WRITE_SPC(spx_unit);
}

}  // namespace qvr
