#include "engine/input/sigma_ascii.hpp"

#include <string>
#include <string_view>

#include "engine/input/sigma_common.hpp"
#include "engine/input/table_lines.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

using namespace sigma_detail;

// A header line the reader needs: its absence here is the end of the file where the format
// has no room for one.
std::string_view header_line(TextFile& f, const std::string& file) {
    std::string_view line;
    if (!f.next_line(line)) stop_read_error(file, f.line_number() + 1, "");
    return line;
}

// One data point: Ok, or End (the end of the file) or Error (a line of no numbers).
ReadStatus read_point(ListReader& in, std::int32_t columns, float& energy, float& value,
                      std::int32_t& fit) {
    if (columns == 2) return in.try_read(energy, value);
    return in.try_read(energy, value, fit);
}

std::string words(std::int32_t n) {
    return std::to_string(n) + (n == 1 ? " word" : " words");
}

// Where the points of the set-up's reading ended without the end of the file. A line that
// does not read is the table's end only when no later line reads as a point; otherwise the
// points after it would be lost without a word. A table left without a point says which line
// ended it.
void check_table_end(ListReader& in, ReadStatus status, TextFile& f, const std::string& file,
                     PointShape shape, bool empty) {
    const std::string what = " Cross section file " + file;
    if (status == ReadStatus::End) {
        if (empty) {
            stop(what + " ends at line " + std::to_string(in.error_line_number() - 1) +
                 " before its first point");
        }
        return;
    }
    const int line_no = in.error_line_number();
    const std::string line = in.error_line();
    const std::string at = table_line_ref(what, line_no, line) + " - " + point_fault(line, shape);
    if (const int next = next_point_line(f, line_no, shape); next > 0) {
        stop(at + ", and more points follow from line " + std::to_string(next) + " on");
    }
    if (empty) stop(at + "; the table holds no point");
}

}  // namespace

std::int32_t read_sigma_ascii_columns(std::int32_t iel, bool* cut_at_icross, SigmaReading reading) {
    if (cut_at_icross != nullptr) *cut_at_icross = false;
    const std::int32_t g = iong;
    const std::int32_t nnr_max = ncross_max;
    nnr(iel, g) = 0;
    float scale = 1.0f;
    const std::string file = sigma_file_name(iel);
    TextFile f;
    if (!open_sigma_file(file, f)) stop_missing(file);

    // Scale line.
    bool has_scale = false;
    {
        const std::string_view line = header_line(f, file);
        parse_lower(line, file);
        if (nparts >= 1 && parts(1).trimmed().substr(0, 5) == "scale") {
            has_scale = true;
            const std::string word(nparts >= 2 ? parts(2).trimmed() : std::string_view());
            float v = 0.0f;
            TextFile one = TextFile::from_string(file, word);
            ListReader r(one);
            if (word.empty() || r.try_read(v) != ReadStatus::Ok) {
                stop_read_error(file, f.line_number(), line);
            }
            scale = v;
        } else {
            f.rewind();
        }
    }

    // Units line: its letters count on any line of one to four words, but only a line whose
    // first word begins with t, c or m is passed over as a header.
    bool has_units = false;
    {
        const std::string_view line = header_line(f, file);
        parse_lower(line, file);
        if (nparts >= 1 && nparts <= 4) {
            for (std::int32_t k = 1; k <= nparts; ++k) {
                const char c = parts(k)[0];
                if (c == 't') flag_cs(iel, g, 1) = false;
                if (c == 'c') flag_cs(iel, g, 2) = false;
                if (c == 'm') flag_cs(iel, g, 3) = false;
            }
            const char c = parts(1)[0];
            has_units = c == 't' || c == 'c' || c == 'm';
        }
    }

    // Column probe.
    const bool set_up = reading == SigmaReading::set_up;
    const std::string what = " Cross section file " + file;
    std::string_view probe;
    if (!f.next_line(probe)) {
        if (set_up) {
            stop(what + " ends at line " + std::to_string(f.line_number()) +
                 ": the number of columns is read from the line after it, so the table holds "
                 "no point");
        }
        return 0;
    }
    parse_lower(probe, file);
    const std::int32_t columns = nparts;
    if (set_up && columns != 2 && columns != 3) {
        const std::string at = table_line_ref(what, f.line_number(), probe);
        if (columns == 0) {
            stop(at + " - the number of columns is read from it, so the table holds no point");
        }
        stop(at + " - the number of columns is read from this line, and its " + words(columns) +
             " are neither 2 nor 3 columns, so the table holds no point");
    }
    const PointShape shape{2, columns == 3 ? 1 : 0};

    f.rewind();
    std::string_view skip;
    if (has_scale) f.next_line(skip);
    if (has_units) f.next_line(skip);

    if (columns == 2 || columns == 3) {
        ListReader in(f);
        float energy = 0.0f;
        float value = 0.0f;
        std::int32_t fit = 0;
        for (;;) {
            const std::int32_t i = nnr(iel, g) + 1;
            if (nnr(iel, g) == nnr_max) {
                say(list_out("Maximum n points in non-Ruth file is ", nnr_max));
                console() << " File " << file << " has " << fmt("(I5)", nnr_max + 1)
                          << " cross section entries, only " << fmt("(I5)", nnr_max)
                          << " actually read\n";
                break;
            }
            if (i > icross) {
                // The work tables hold no more. Whether that cut stands is the caller's to say:
                // the sizing reads a file before the tables are made large enough for it.
                if (cut_at_icross != nullptr &&
                    read_point(in, columns, energy, value, fit) == ReadStatus::Ok) {
                    *cut_at_icross = true;
                }
                break;
            }
            if (const ReadStatus st = read_point(in, columns, energy, value, fit);
                st != ReadStatus::Ok) {
                if (set_up) check_table_end(in, st, f, file, shape, nnr(iel, g) == 0);
                break;
            }
            xnr(i, iel, g) = energy;
            ynr(i, iel, g) = value;
            if (columns == 3) {
                change_sigma_function(g, i) = fit;
                flag_fit_sigma_data(g) = true;
            }
            nnr(iel, g) = i;
            if (i > 1 && xnr(i - 1, iel, g) >= xnr(i, iel, g)) {
                say(fmt("(A,I3,A,F10.2,A,A40)", " Check point #", i, " energy ", xnr(i, iel, g),
                        " keV in file ", fixed_width(file, 40)));
            }
        }
    }

    if (scale != 1.0f) {
        for (std::int32_t i = 1; i <= nnr(iel, g); ++i) ynr(i, iel, g) = ynr(i, iel, g) * scale;
    }
    return nnr(iel, g) > 0 ? columns : 0;
}

void READ_SIGMA_ASCII(std::int32_t iel) {
    read_sigma_ascii_columns(iel, nullptr);
}

void say_sigma_cut(std::int32_t iel) {
    const std::string file = sigma_file_name(iel);
    say(" File " + file + " has more than " + fmt("(I5)", icross) +
        " cross section entries, only " + fmt("(I5)", icross) + " actually read");
}

}  // namespace qvr
