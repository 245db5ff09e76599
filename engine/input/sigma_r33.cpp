/*
 * Recognises R33 files and loads their points for one element and the current geometry. The check
 * scans the whole file for keywords; the reader then opens it again, takes factors and units from
 * the header, and reads points either by the count of "nvalues:" or, after "data:", until the data
 * end. Both split header lines through the shared input line, so parts and nparts change with
 * every line parsed. The reader does not repeat the header checks and relies on the check having
 * accepted the file.
 */
#include "engine/input/sigma_r33.hpp"

#include <algorithm>
#include <array>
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

// The keywords the acceptance check knows, in table order.
constexpr std::array<std::string_view, 12> r33_keyword = {
    "comment:", "source:",       "name:",  "reaction:", "masses:",  "zeds:",
    "qvalue:",  "distribution:", "theta:", "energy:",   "nvalues:", "data:",
};
// These are 0-based positions in r33_keyword, as are the entries of `required`; a keyword inserted
// in the table shifts both.
enum : int {
    kw_theta = 8,
    kw_energy = 9,
    kw_nvalues = 10,
    kw_data = 11,
};
// Keywords 1, 2, 4, 5, 6, 7 and 8 of the table (0-based here).
constexpr std::array<int, 7> required = {0, 1, 3, 4, 5, 6, 7};

// The first word up to and including its first colon.
std::string_view keyword_of(std::string_view word) {
    // "theta:165" gives "theta:", so a value written against its keyword does not hide it. A word
    // without a colon comes back whole and matches no table entry, as they all end in one.
    const std::size_t colon = word.find(':');
    return colon == std::string_view::npos ? word : word.substr(0, colon + 1);
}

// An s shorter than the prefix is compared whole and so fails, without reading past its end.
bool begins_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, std::min(s.size(), prefix.size())) == prefix;
}

void say_console(const std::string& line) {
    console() << line << '\n';
}

// Seven lines: the cut of a table that holds more than the engine keeps.
void write_banner(const std::string& file, std::int32_t entries, std::int32_t kept) {
    const std::string bar(77, '=');
    for (int k = 0; k < 3; ++k) say_console(bar);
    say_console(" File " + file + " has " + fmt("(I5)", entries) +
                " cross section entries, only first " + fmt("(I5)", kept) + " actually read");
    for (int k = 0; k < 3; ++k) say_console(bar);
}

// The console line of a file whose data cannot be read, then a stop that says which line of
// the file is to blame and why.
[[noreturn]] void stop_not_read_well(const std::string& file, const std::string& why) {
    say_console(" Could not read well R33 file " + fixed_width(file, 20) + " in geo " +
                fixed_width(geometry_file_name(), 20));
    stop(why);
}

// A keyword line ("enddata:", "comment: ..."): it closes the data wherever it stands.
bool keyword_line(std::string_view line) {
    // Only the first word counts: "enddata:" closes the data, while "1.5 0 2.0 note:" does not.
    // The line is examined directly, which leaves the shared parsed words alone.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    const std::size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string_view::npos ? end : end - start).find(':') !=
           std::string_view::npos;
}

constexpr PointShape r33_point{3, 0};  // energy, a number not used, value

}  // namespace

// Returning false lets READ_SIGMA_DATA try the file as text columns, whereas a stop ends the run.
// The order of the tests matters: conflicts first, then the required keywords, then the two pairs
// of which one member must be present.
bool CHECK_R33(std::int32_t iel) {
    const std::string file = sigma_file_name(iel);
    TextFile f;
    if (!open_sigma_file(file, f)) stop_missing(file);

    std::array<bool, 12> seen{};
    bool any = false;
    std::string_view line;
    // The scan does not end at the data, so a known keyword that opens a line below them also
    // counts, and a repeat there stops the run.
    while (f.next_line(line)) {
        parse_lower(line, file);
        if (nparts < 1) continue;
        const std::string_view key = keyword_of(parts(1).trimmed());
        for (int k = 0; k < 12; ++k) {
            if (key != r33_keyword[k]) continue;
            if (seen[k]) {
                say_console(" keyword " + std::string(r33_keyword[k]) + " found twice in file " +
                            file + " so it cant be R33");
                stop(" ");
            }
            seen[k] = true;
            // The first known keyword, even an optional one such as "name:", brings this message
            // once and turns on the reports of missing keywords below.
            if (!any) say_console(" File seems to be R33:" + file);
            any = true;
            break;
        }
    }
    f.close();

    auto exclusive = [&](int a, int b) {
        if (!(seen[a] && seen[b])) return false;
        say_console(" mutually exclusive keywords \"" + std::string(r33_keyword[a]) + "\" and \"" +
                    std::string(r33_keyword[b]) + "\" found in file " + file +
                    " so it cant be R33");
        return true;
    };
    // Both pairs are evaluated before the stop so that each conflict is reported; joining the
    // calls with || would lose the second message.
    const bool pair1 = exclusive(kw_theta, kw_energy);
    const bool pair2 = exclusive(kw_nvalues, kw_data);
    if (pair1 || pair2) stop(" ");

    bool missing = false;
    bool some_required = false;
    for (const int k : required) {
        if (seen[k]) {
            some_required = true;
            continue;
        }
        missing = true;
        if (any) {
            say_console(" keyword \"" + std::string(r33_keyword[k]) + "\" not found in file " +
                        file + " so it cant be R33");
        }
    }
    if (missing) {
        // One required keyword is enough to treat the file as a broken R33 header. With none of
        // them it is taken for another format and handed back to the caller.
        if (some_required) stop(" ");
        return false;
    }

    auto neither = [&](int a, int b) {
        if (seen[a] || seen[b]) return false;
        say_console(" neither of keywords \"" + std::string(r33_keyword[a]) + "\" \"" +
                    std::string(r33_keyword[b]) + "\" found in file " + file +
                    " so it cant be R33");
        return true;
    };
    if (neither(kw_theta, kw_energy)) return false;
    if (neither(kw_nvalues, kw_data)) return false;

    // A header with "energy:" in place of "theta:" passes every test above and is turned down only
    // here.
    if (seen[kw_theta]) return true;
    say_console(" QVR requires keyword theta: which is not found in file " + file);
    return false;
}

// The sizing reading accepts a zero count, and ends open data at an unreadable line without
// looking for points after it.
void READ_SIGMA_R33(std::int32_t iel) {
    read_sigma_r33(iel, SigmaReading::sizing);
}

void read_sigma_r33(std::int32_t iel, SigmaReading reading) {
    const std::int32_t g = iong;
    const std::int32_t nnr_max = ncross_max;
    // From here on nnr equals the number of points stored, because it is raised only after both
    // values of a point are in place.
    nnr(iel, g) = 0;
    const std::string file = sigma_file_name(iel);
    TextFile f;
    if (!open_sigma_file(file, f)) {
        say_console(" R33 file " + fixed_width(file, 20) + " in " +
                    fixed_width(geometry_file_name(), 20) + " is missing");
        stop(" ");
    }

    // Each file's own factors; a file that gives none keeps its numbers as they are.
    float energy_multiplier = 1.0f;
    float energy_offset = 0.0f;
    float value_factor = 1.0f;
    bool counted = false;
    std::int32_t count = 0;
    int data_line = 0;  // the line of "nvalues:" or "data:", and what it holds
    std::string data_text;

    std::string_view line;
    // Header lines count only up to "nvalues:" or "data:"; factors or units given further down are
    // not applied. The fixed columns used here begin right after a keyword that starts in column
    // 1: "zeds:" has five characters, so its numbers are read from column 6.
    for (;;) {
        if (!f.next_line(line)) {
            stop_not_read_well(file, " Cross section file " + file + " ends at line " +
                                         std::to_string(f.line_number()) +
                                         " before the Nvalues: or Data: line that opens its data");
        }
        parse_lower(line, file);
        if (nparts < 1) continue;
        const std::string_view w1 = parts(1).trimmed();
        const int no = f.line_number();
        if (begins_with(w1, "zeds:")) {
            std::int32_t zeds[4];  // the charges of the reaction are not compared
            // Although the values are dropped, a line without four readable integers stops the run
            // at this point.
            read_ints_from(line, 6, zeds, 4, file, no);
        } else if (begins_with(w1, "sigfactors:")) {
            read_reals_from(line, 12, &value_factor, 1, file, no);
        } else if (begins_with(w1, "enfactors:")) {
            float v[3];
            read_reals_from(line, 11, v, 3, file, no);
            // v[0] scales the energies and v[2] shifts them; v[1] takes no part, but the line must
            // hold it for the third number to be reached.
            energy_multiplier = v[0];
            energy_offset = v[2];
        } else if (begins_with(w1, "units:")) {
            const std::string_view unit = nparts >= 2 ? parts(2).trimmed() : std::string_view();
            if (begins_with(unit, "mb")) {
                // The flags are only cleared here, never set, so the caller must have made them
                // true. A cleared flag 3 makes READ_SIGMA_DATA call MB2RR for backscattering and
                // recoil geometries, and a cleared flag 1 makes it divide by 4 pi. Other units
                // leave both flags as they are.
                flag_cs(iel, g, 3) = false;
            } else if (begins_with(unit, "tot")) {
                flag_cs(iel, g, 1) = false;
            }
        } else if (begins_with(w1, "nvalues:")) {
            read_ints_from(line, 9, &count, 1, file, no);
            counted = true;
            data_line = no;
            // The text is copied because `line` is only a view and the messages about the count
            // need it later.
            data_text = std::string(line);
            break;
        } else if (begins_with(w1, "data:")) {
            data_line = no;
            break;
        }
    }

    // List reading takes over from the line after the keyword line.
    ListReader in(f);
    float energy = 0.0f;
    float skipped = 0.0f;
    float value = 0.0f;
    const std::string what = " Cross section file " + file;
    const std::string opened = "line " + std::to_string(data_line);
    if (counted) {
        // A negative count holds no point.
        const std::int32_t n = std::clamp(count, 0, nnr_max);
        if (n == 0 && reading == SigmaReading::set_up) {
            stop(table_line_ref(what, data_line, data_text) + " - a count of " +
                 std::to_string(count) + " points, so the table holds no point");
        }
        if (count > nnr_max) write_banner(file, count, nnr_max);
        for (std::int32_t i = 1; i <= n; ++i) {
            const ReadStatus st = in.try_read(energy, skipped, value);
            if (st != ReadStatus::Ok) {
                // Point i failed, so i - 1 are stored: a failure at i = 13 with a count of 50
                // reports 12 of the 50 points.
                const std::string got = std::to_string(i - 1) + " of the " + std::to_string(count) +
                                        " points that " + opened + " counts";
                if (st == ReadStatus::End) {
                    stop_not_read_well(file, what + " ends at line " +
                                                 std::to_string(in.error_line_number() - 1) +
                                                 " after " + got);
                }
                const std::string at =
                    table_line_ref(what, in.error_line_number(), in.error_line()) + " - ";
                // With a count, a keyword line before the last point is an error; in the uncounted
                // branch the same line ends the data normally.
                if (keyword_line(in.error_line())) {
                    stop_not_read_well(file, at + "the data end here after " + got);
                }
                stop_not_read_well(file, at + point_fault(in.error_line(), r33_point));
            }
            xnr(i, iel, g) = energy;
            ynr(i, iel, g) = value;
            nnr(iel, g) = i;
        }
    } else {
        ReadStatus st = ReadStatus::Ok;
        for (;;) {
            const std::int32_t n = nnr(iel, g);
            // Testing for a full table before reading keeps index n + 1 within nnr_max. st is
            // still Ok on this exit, so the checks on how the data ended do not apply.
            if (n == nnr_max) {
                write_banner(file, nnr_max + 1, nnr_max);
                break;
            }
            st = in.try_read(energy, skipped, value);
            if (st != ReadStatus::Ok) break;
            xnr(n + 1, iel, g) = energy;
            ynr(n + 1, iel, g) = value;
            nnr(iel, g) = n + 1;
        }
        // A closing keyword or the end of the file ends the data; a line of another kind ends
        // them only when no point follows it before the next keyword line.
        const bool unreadable = st == ReadStatus::Error && !keyword_line(in.error_line());
        const std::string at =
            st == ReadStatus::Error
                ? table_line_ref(what, in.error_line_number(), in.error_line()) + " - "
                : std::string();
        if (unreadable && reading == SigmaReading::set_up) {
            // This search runs only for the set-up. Without it, one damaged line in the middle
            // would silently cut off all the points behind it.
            const int next = next_point_line(f, in.error_line_number(), r33_point, keyword_line);
            if (next > 0) {
                stop(at + point_fault(in.error_line(), r33_point) +
                     ", and more points follow from line " + std::to_string(next) + " on");
            }
        }
        // An empty table always stops, in the sizing passes too; the three messages tell apart the
        // end of the file, an unreadable line and a keyword line.
        if (nnr(iel, g) == 0) {
            if (st == ReadStatus::End) {
                stop_not_read_well(file, what + " ends at line " +
                                             std::to_string(in.error_line_number() - 1) +
                                             ": the data that " + opened + " opens hold no point");
            }
            if (unreadable) {
                stop_not_read_well(file, at + point_fault(in.error_line(), r33_point) +
                                             "; the table holds no point");
            }
            stop_not_read_well(
                file, at + "the data that " + opened + " opens end here before their first point");
        }
    }

    for (std::int32_t i = 1; i <= nnr(iel, g); ++i) {
        // The offset is added after scaling: a multiplier of 1000 and an offset of 5 turn 1.5 into
        // 1505. Applying the factors here, before READ_SIGMA_DATA sorts, means the order of the
        // points is judged on the final energies.
        xnr(i, iel, g) = xnr(i, iel, g) * energy_multiplier + energy_offset;
        ynr(i, iel, g) = ynr(i, iel, g) * value_factor;
    }
}

}  // namespace qvr
