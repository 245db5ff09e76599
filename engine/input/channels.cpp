#include "engine/input/channels.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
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

constexpr std::size_t record_length = 132;  // characters of a geometry-file record
constexpr std::int32_t most_pairs_code12 = 32768;

// The words of a record, split at blanks and tabs. The pass runs inside other readers' scans,
// so it keeps to its own words and leaves the shared input line alone.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) w.push_back(line.substr(start, i - start));
    }
    return w;
}

bool read_integer_word(std::string_view word, std::int32_t& value) {
    TextFile text = TextFile::from_string("word", std::string(word));
    ListReader reader(text);
    std::int32_t v = 0;
    if (reader.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// Opens a data file read-only; a missing or unreadable one reads as an empty file.
TextFile open_data_file(const FText<132>& name) {
    TextFile f;
    const std::string path = platform::resolve_case_blind(trim(name.str()));
    if (platform::file_exists(path)) f.open(path);
    return f;
}

// Pair reads (format 12 and the point lists) or single reads (format 35) that succeed, from
// the file's start to its end or the first failure; at most `limit` when it is positive.
std::int32_t count_reads(TextFile& f, int per_read, std::int32_t limit) {
    if (!f.is_open()) return 0;
    ListReader in(f);
    std::int32_t n = 0;
    float a = 0.0f;
    float b = 0.0f;
    while (limit <= 0 || n < limit) {
        const ReadStatus st = per_read == 2 ? in.try_read(a, b) : in.try_read(a);
        if (st != ReadStatus::Ok) break;
        ++n;
    }
    return n;
}

// Format 1: the lines after the first line that starts with "-", rounded to a multiple of
// 512 channels at ten counts per line.
std::int32_t count_tesk_raw(TextFile& f) {
    if (!f.is_open()) return 0;
    std::string_view line;
    bool found = false;
    while (f.next_line(line)) {
        if (!line.empty() && line[0] == '-') {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    std::int32_t lines = 0;
    while (f.next_line(line)) ++lines;
    return 512 * static_cast<std::int32_t>(std::lround(10.0 * lines / 512.0));
}

// Format 4: live and real time from the data file's first two numbers.
void read_format4_times(std::int32_t g) {
    TextFile f = open_data_file(namedata(g));
    if (!f.is_open()) return;
    ListReader in(f);
    float live = 0.0f;
    float real = 0.0f;
    if (in.try_read(live, real) != ReadStatus::Ok) return;
    const char* dead =
        "dead time larger than 75%, algorithms for pileup not valid, will not calculate";
    if (live > real) {
        if (live / real < 0.25f) write_list(console(), dead);
        live = 0.0f;
        real = 0.0f;
    } else if (live > 0.0f && live / real < 0.25f) {
        write_list(console(), dead);
        live = 0.0f;
        real = 0.0f;
    }
    livetime(g) = live;
    realtime(g) = real;
}

bool point_list(std::int32_t g) {
    return nrpflag(g) || simsflag(g);
}

// Reads the format line of geometry g into fmtcode and nchcompr_original. A code or count that
// can't be read leaves the head's defaults: code 4 and automatic compression.
void read_format_line(TextFile& geo, std::int32_t g) {
    std::string line;
    bool have = geo.read_line(line);
    if (have) {
        if (line.size() > record_length) line.resize(record_length);
        const auto w = words_of(line);
        if (!w.empty() && is_readgeo_word(w[0])) {
            have = geo.read_line(line);
            if (have && line.size() > record_length) line.resize(record_length);
        }
    }
    const auto w = have ? words_of(line) : std::vector<std::string_view>{};
    std::int32_t code = 4;
    std::int32_t asked = 0;
    if (!w.empty() && read_integer_word(w[0], code)) {
        if (w.size() >= 2) {
            if (!read_integer_word(w[1], asked)) asked = 0;
            nchcompr_original(g) = asked;
        }
    } else {
        code = 4;
        nchcompr_original(g) = 0;
    }
    fmtcode(g) = code;
}

// Working channel count and compression factor from the file's count N and the count asked
// for, C (0 or below: chosen from maxchannels).
void compress(std::int32_t g) {
    const std::int32_t n = nch_original(g);
    std::int32_t c = nchcompr_original(g);
    const std::string name = fixed_width(geoname(is, g).str(), 20);
    if (c <= 0) {
        if (n > maxchannels) {
            nchcompr(g) = maxchannels;
            xcmprfct(g) = point_list(g) ? 1.0f : static_cast<float>(n / maxchannels);
        } else {
            nchcompr(g) = n;
            xcmprfct(g) = 1.0f;
        }
        return;
    }
    if (c > n) {
        write_fmt(console(), "(' Too many channels in geometry ',A20,' were corrected to ',I5)",
                  name, n);
        c = n;
    }
    if (c < 1) {
        // A file without channels: there is no power of two to round to.
        nchcompr_original(g) = c;
        nchcompr(g) = 0;
        xcmprfct(g) = 1.0f;
        return;
    }
    // The +0.1 lifts every count from about 0.93 times a power of two up to that power.
    const float e = static_cast<float>(
        static_cast<std::int32_t>(std::log(static_cast<float>(c)) / 0.6931472f + 0.1f));
    const auto p = static_cast<std::int32_t>(std::lround(std::pow(2.0f, e)));
    if (p != c) {
        write_fmt(console(),
                  "('Channels in geometry ',A20,' were corrected to smaller power of 2:',I5)", name,
                  p);
        c = p;
    }
    nchcompr_original(g) = c;
    if (c >= n) {
        nchcompr(g) = n;
        xcmprfct(g) = 1.0f;
    } else {
        nchcompr(g) = c;
        xcmprfct(g) = point_list(g) ? 1.0f : static_cast<float>(n / c);
    }
}

}  // namespace

bool is_readgeo_word(std::string_view word) {
    return same_text_nocase(word, "readgeo");
}

void GET_NCH_ORIGINAL() {
    nchcompr_max = 0;
    nch_original_max = 0;
    nnrp_e0 = 0;
    nnrp_geom = 0;
    for (iong = 1; iong <= ngeom(is); ++iong) {
        GET_NCH_ORIGINAL_IONG();
        if (nchcompr(iong) > nchcompr_max) nchcompr_max = nchcompr(iong);
        if (nch_original(iong) > nch_original_max) nch_original_max = nch_original(iong);
    }
}

void GET_NCH_ORIGINAL_IONG() {
    const std::int32_t g = iong;
    namedata(g) = allnames(is, g).str();
    realtime(g) = 0.0f;
    livetime(g) = 0.0f;

    TextFile geo;
    const std::string path = platform::resolve_case_blind(trim(geoname(is, g).str()));
    if (!platform::file_exists(path) || !geo.open(path)) {
        say(fmt("(' Problem with geometry file ',A20,' number ',I2,' of sample ',I2)",
                fixed_width(geoname(is, g).str(), 20), g, is));
        return;
    }
    read_format_line(geo, g);
    geo.close();

    switch (fmtcode(g)) {
        case 0:
        case 2:
        case 3:
        case 5:
        case 14:
        case 18:
        case 24:
        case 36:
            nch_original(g) = 512;
            break;
        case 6:
        case 7:
        case 8:
        case 15:
        case 16:
        case 19:
        case 21:
        case 27:
        case 29:
            nch_original(g) = 1024;
            break;
        case 9:
        case 10:
        case 13:
        case 30:
            nch_original(g) = 256;
            break;
        case 11:
        case 22:
        case 23:
        case 25:
            nch_original(g) = 2048;
            break;
        case 20:
            nch_original(g) = 128;
            break;
        case 31:
            nch_original(g) = 32768;
            break;
        case 1: {
            TextFile f = open_data_file(namedata(g));
            nch_original(g) = count_tesk_raw(f);
            break;
        }
        case 4:
            nch_original(g) = 1024;
            read_format4_times(g);
            break;
        case 12: {
            // Sized by the pairs it holds, as its reader reads them.
            TextFile f = open_data_file(namedata(g));
            nch_original(g) = count_reads(f, 2, most_pairs_code12);
            break;
        }
        case 17:
            say(list_out("Format 17 - PNL binary - not implemented"));
            break;
        case 26:
        case 28:
            nchcompr(g) = 0;
            nch_original(g) = 0;
            xcmprfct(g) = 1.0f;
            return;
        case 32:
        case 33:
        case 34: {
            ++nnrp_geom;
            pointer_nrp_iong(g) = nnrp_geom;
            if (fmtcode(g) == 32) {
                nrpflag(g) = true;
            } else {
                simsflag(g) = true;
            }
            TextFile f = open_data_file(namedata(g));
            nch_original(g) = count_reads(f, 2, 0);
            if (nch_original(g) > nnrp_e0) nnrp_e0 = nch_original(g);
            break;
        }
        case 35: {
            TextFile f = open_data_file(namedata(g));
            nch_original(g) = count_reads(f, 1, 0);
            break;
        }
        default:
            break;
    }
    compress(g);
}

void GET_E0_NRP() {
    for (iong = 1; iong <= ngeom(is); ++iong) {
        const std::int32_t g = iong;
        if (!nrpflag(g)) continue;
        const std::int32_t n = nch_original(g);
        const std::string data_name(trim(namedata(g).str()));
        if (n < 1) {
            stop(" NRP data file " + data_name + " of geometry " +
                 std::string(trim(geoname(is, g).str())) + " holds no data");
        }
        if (n > e0_nrp.ubound(2)) {
            stop(" NRP data file " + data_name + " holds more than the " +
                 std::to_string(e0_nrp.ubound(2)) + " points its tables were made for");
        }
        TextFile f = open_data_file(namedata(g));
        if (!f.is_open()) f = TextFile::from_string(data_name, "");
        ListReader in(f);
        float emax = -std::numeric_limits<float>::max();
        for (std::int32_t j = 1; j <= n; ++j) {
            in.read(e0_nrp(g, j));
            if (e0_nrp(g, j) > emax) emax = e0_nrp(g, j);
        }
        emaxnrp(g) = emax;
    }
}

}  // namespace qvr
