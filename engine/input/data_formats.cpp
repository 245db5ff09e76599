#include "engine/input/data_formats.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr std::int32_t most_pairs_code12 = 32768;
constexpr std::size_t tesk_header_width = 150;  // characters of a raw TESK header line
constexpr int label_first = 8;                  // TESK data lines: the numbers' first column
constexpr int label_last = 157;                 // and their last

struct LayoutInfo {
    const char* label;
    std::int32_t channels;  // fixed channel count; 0 for the layouts that count or read none
};

// Labels and fixed channel counts by code.
constexpr std::array<LayoutInfo, 37> layouts = {{
    {": 512 ch single col.", 512},
    {": raw TESK.", 0},
    {": normalised TESK.", 512},
    {": 13 line header, 512 ch single col.", 512},
    {": 128 lines 8 cols each (1024 ch).", 1024},
    {": 512 ch 2 cols: 2nd is used.", 512},
    {": 1024 ch, single col.", 1024},
    {": 256 lines 4 cols each (1024 ch).", 1024},
    {": 13 line header, 1024 ch single col.", 1024},
    {": 13 line header, 256 ch 2 cols: 2nd is used.", 256},
    {": 64 ch 4 cols (256 ch).", 256},
    {": 2048 ch 2 cols: 2nd is used.", 2048},
    {": limited and unknown ch, 2 cols: 2nd is used.", 0},
    {": 13 line header, 256 ch 2 cols: 2nd is used.", 256},
    {": Ortec binary 512 ch.", 512},
    {": Ortec binary 1024 ch.", 1024},
    {": PNL 5 line header, 1024 ch 2 cols: 2nd is used.", 1024},
    {": PNL binary, 1024 ch.", 0},
    {": 512 line header, 512 ch 2 cols: 2nd is used.", 512},
    {": 1024 ch 2 cols: 2nd is used.", 1024},
    {": header, 128 ch 3 cols: 3rd is used.", 128},
    {": Garching 1022 channels.", 1024},
    {": Ortec binary 2048 ch.", 2048},
    {": Ortec binary 2048 ch.", 2048},
    {": header, 512 ch 3 cols: 3rd is read", 512},
    {": 2048 ch single col.", 2048},
    {": PIXE AXIL output format.", 0},
    {": 1024 raw TESK output (Halvard format).", 1024},
    {": PIXE GUPIX output format.", 0},
    {": 1024 channels in 64 lines.", 1024},
    {": 256 channels: single column.", 256},
    {": 32768 channels: single column.", 32768},
    {": NRP: two columns, 1st is beam energy, 2nd is measured yield.", 0},
    {": Real depth profiling LOG: two columns, 1st is depth, 2nd is measured quantity.", 0},
    {": Real depth profiling LIN: two columns, 1st is depth, 2nd is measured quantity.", 0},
    {"", 0},  // 35: built with its channel count
    {": 512 channels in 10 columns.", 512},
}};

}  // namespace

bool usable_count(double value) {
    return std::isfinite(value) && std::fabs(value) <= count_limit;
}

namespace {

std::string read_error_text(const std::string& file, const std::string& where,
                            std::string_view text) {
    return " Read error in file " + file + ", " + where + ": " + std::string(text);
}

// One number from a piece of a line, read free-form; false when there is none or it is no
// number.
template <class T>
bool number_in(std::string_view piece, T& value) {
    TextFile text = TextFile::from_string("piece", std::string(piece));
    ListReader in(text);
    T v{};
    if (in.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// An integer field of fixed columns: blanks are ignored, an empty field is 0; anything but
// digits after an optional sign is no integer.
bool integer_field(std::string_view field, std::int32_t& value) {
    std::string s;
    for (char c : field)
        if (c != ' ') s += c;
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > std::numeric_limits<std::int32_t>::max()) return false;
    }
    value = static_cast<std::int32_t>(neg ? -v : v);
    return true;
}

// Reading one data file into dataorig(·, g).
class Layout {
  public:
    Layout(TextFile& file, DataFileWarning& warning, std::int32_t g)
        : file_(file), in_(file), warning_(warning), g_(g) {
        room_ = dataorig.allocated() ? static_cast<std::int32_t>(dataorig.ubound(1)) : 0;
    }

    // The layout's channel count: nch_original, and the last channel it may fill.
    void set_channels(std::int32_t n) {
        limit_ = std::min(n, room_);
        nch_original(g_) = limit_;
        if (n > room_) too_long_ = true;  // warned when the reading gets there
    }

    // Skips k lines; false (warned) when the file ends first.
    bool skip(int k) {
        std::string_view line;
        for (int i = 0; i < k; ++i) {
            if (!file_.next_line(line)) return fail();
        }
        return true;
    }

    // `count` free-form reads of k numbers each; with `last_only` only the last number of a
    // read is kept, one channel per read, else all k fill consecutive channels.
    bool reads(std::int32_t count, int k, bool last_only) {
        std::vector<float> v(static_cast<std::size_t>(k));
        for (std::int32_t j = 0; j < count; ++j) {
            std::fill(v.begin(), v.end(), 0.0f);
            if (in_.try_read_n(v.data(), v.size()) != ReadStatus::Ok) return fail();
            if (!keep(v, last_only)) return false;
        }
        return true;
    }

    // `count` free-form reads of k numbers that are read and not kept.
    bool skip_reads(std::int32_t count, int k) {
        std::vector<float> v(static_cast<std::size_t>(k));
        for (std::int32_t j = 0; j < count; ++j) {
            if (in_.try_read_n(v.data(), v.size()) != ReadStatus::Ok) return fail();
        }
        return true;
    }

    // `count` data lines with label columns, k numbers each, all on their line.
    bool label_reads(std::int32_t count, int k) {
        std::vector<float> v(static_cast<std::size_t>(k));
        std::string_view line;
        for (std::int32_t j = 0; j < count; ++j) {
            if (!file_.next_line(line)) return fail();
            if (!label_line(line, v)) return fail();
            if (!keep(v, false)) return false;
        }
        return true;
    }

    bool label_line(std::string_view line, std::vector<float>& v) {
        TextFile piece =
            TextFile::from_string(file_.name(), substring(line, label_first, label_last));
        ListReader in(piece);
        std::fill(v.begin(), v.end(), 0.0f);
        return in.try_read_n(v.data(), v.size()) == ReadStatus::Ok;
    }

    // Stores one channel; false (warned) when the layout or the array has no room for it.
    bool put(float value) {
        // A count that is not a finite number, or too large for the figure of merit, would
        // pass into every sum of the fit.
        if (!usable_count(value)) {
            stop(read_error_text(file_.name(), "line " + std::to_string(file_.line_number()),
                                 file_.current_line()));
        }
        if (ch_ >= limit_) {
            warning_.write();
            return false;
        }
        ++ch_;
        dataorig(ch_, g_) = value;
        if (ch_ == limit_ && too_long_) warning_.write();
        return true;
    }

    bool fail() {
        warning_.write();
        return false;
    }

    // Channel 1 and 2 of the file as live and real time.
    void times_from_channels() const {
        livetime(g_) = channel(1);
        realtime(g_) = channel(2);
    }

    float channel(std::int32_t ch) const { return ch <= room_ ? dataorig(ch, g_) : 0.0f; }

    TextFile& file() { return file_; }
    ListReader& in() { return in_; }
    std::int32_t room() const { return room_; }
    std::int32_t stored() const { return ch_; }

  private:
    bool keep(const std::vector<float>& v, bool last_only) {
        if (last_only) return put(v.back());
        for (float x : v)
            if (!put(x)) return false;
        return true;
    }

    TextFile& file_;
    ListReader in_;
    DataFileWarning& warning_;
    std::int32_t g_;
    std::int32_t room_ = 0;
    std::int32_t limit_ = 0;
    std::int32_t ch_ = 0;
    bool too_long_ = false;
};

// Code 1: header lines up to the first "-" line with the "Ltime" and "RTime" values, then
// ten counts a data line, the channel count rounded to a multiple of 512.
void tesk_raw(Layout& l, std::int32_t g, const std::string& path) {
    TextFile& f = l.file();
    std::string_view line;
    bool dash = false;
    while (f.next_line(line)) {
        const std::string_view head = line.substr(0, std::min(line.size(), tesk_header_width));
        for (const auto& [key, time] :
             {std::pair{std::string_view("Ltime"), &livetime}, {"RTime", &realtime}}) {
            const std::size_t at = head.find(key);
            if (at == std::string_view::npos) continue;
            float v = 0.0f;
            if (!number_in(head.substr(at + key.size()), v)) {
                stop(read_error_text(path, "line " + std::to_string(f.line_number()), line));
            }
            (*time)(g) = v;
        }
        if (!head.empty() && head[0] == '-') {
            dash = true;
            break;
        }
    }
    if (!dash) {
        l.set_channels(0);
        l.fail();
        return;
    }
    std::vector<std::string_view> lines;
    while (f.next_line(line)) lines.push_back(line);
    const auto nlines = static_cast<std::int32_t>(lines.size());
    const std::int32_t n = 512 * static_cast<std::int32_t>(std::lround(10.0 * nlines / 512.0));
    l.set_channels(n);
    std::vector<float> v;
    for (std::int32_t j = 1; j <= nlines; ++j) {
        const std::int32_t k = j < nlines ? 10 : n - 10 * (nlines - 1);
        if (k <= 0) {
            // The line count rounded down: these counts have no channel.
            l.fail();
            return;
        }
        v.assign(static_cast<std::size_t>(k), 0.0f);
        if (!l.label_line(lines[static_cast<std::size_t>(j - 1)], v)) {
            l.fail();
            return;
        }
        for (float x : v)
            if (!l.put(x)) return;
    }
}

// Code 2: two lines, lines up to the next "-" line, then 52 data lines with label columns.
bool tesk_normalised(Layout& l) {
    if (!l.skip(2)) return false;
    std::string_view line;
    for (;;) {
        if (!l.file().next_line(line)) return l.fail();
        if (!line.empty() && line[0] == '-') break;
    }
    return l.label_reads(51, 10) && l.label_reads(1, 2);
}

// Code 27: the "Ltime" line, lines up to the next "-" line, then 103 data lines.
bool tesk_1024(Layout& l, std::int32_t g) {
    std::string_view line;
    for (;;) {
        if (!l.file().next_line(line)) return l.fail();
        if (line.substr(0, std::min<std::size_t>(line.size(), 5)) == "Ltime") break;
    }
    float live = 0.0f;
    if (!number_in(line.substr(5), live)) return l.fail();
    livetime(g) = live;
    for (;;) {
        if (!l.file().next_line(line)) return l.fail();
        if (!line.empty() && line[0] == '-') break;
    }
    return l.label_reads(102, 10) && l.label_reads(1, 4);
}

// Codes 20 and 24: line 1 counts the header lines, itself included.
bool header_count(Layout& l, bool missing) {
    if (missing) return l.fail();
    std::int32_t h = 0;
    l.in().read(h);
    return h <= 1 || l.skip(h - 1);
}

// Code 16: the live time in columns 38 to 43 of line 1, four more header lines, then pairs.
bool pnl(Layout& l, std::int32_t g) {
    std::string_view line;
    if (!l.file().next_line(line)) return l.fail();
    std::int32_t live = 0;
    if (!integer_field(substring(line, 38, 43), live)) return l.fail();
    livetime(g) = static_cast<float>(live);
    return l.skip(4) && l.reads(1024, 2, true);
}

// Codes 14, 15, 22, 23: a 32-byte header of 4-byte records, then one 32-bit little-endian
// integer per channel.
void ortec_binary(Layout& l, std::int32_t g, std::int32_t n, const std::string& path,
                  bool missing) {
    if (missing) {
        l.fail();
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const std::size_t records = bytes.size() / 4;
    if (records < static_cast<std::size_t>(8 + n)) {
        stop(read_error_text(path, "record " + std::to_string(records + 1), ""));
    }
    const auto record = [&bytes](std::size_t r) {
        const std::size_t b = 4 * (r - 1);
        const std::uint32_t u = static_cast<std::uint32_t>(bytes[b]) |
                                (static_cast<std::uint32_t>(bytes[b + 1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[b + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[b + 3]) << 24);
        return static_cast<std::int32_t>(u);
    };
    livetime(g) = static_cast<float>(record(4)) * 0.02f;  // 20 ms units
    for (std::int32_t j = 1; j <= n; ++j) {
        if (!l.put(static_cast<float>(record(8 + static_cast<std::size_t>(j))))) return;
    }
}

// Codes 32 to 34: pairs of a first column (beam energy or depth) and the measured value.
void point_list(Layout& l, std::int32_t g, std::int32_t code) {
    if (code == 32) {
        nrpflag(g) = true;
    } else {
        simsflag(g) = true;
        simslog(g) = code == 33;
    }
    const std::int32_t e0_room = e0_nrp.allocated() && g <= e0_nrp.ubound(1)
                                     ? static_cast<std::int32_t>(e0_nrp.ubound(2))
                                     : 0;
    const std::int32_t room = std::min(l.room(), e0_room);
    float emax = -std::numeric_limits<float>::max();
    std::int32_t k = 0;
    for (;;) {
        float first = 0.0f;
        float second = 0.0f;
        if (l.in().try_read(first, second) != ReadStatus::Ok) break;
        // The measured value enters the figure of merit; the first column is a beam energy
        // (of the range the geometry's own beam energy may take) or a depth.
        const bool first_ok =
            std::isfinite(first) && (code != 32 || (first > 0.0f && first <= 1.0e7f));
        if (!first_ok || !usable_count(second)) l.in().refuse();
        if (k >= room) {
            l.fail();  // the list grew after its points were counted
            break;
        }
        ++k;
        e0_nrp(g, k) = first;
        dataorig(k, g) = second;
        emax = std::max(emax, first);
    }
    nch_original(g) = k;
    emaxnrp(g) = emax;
    if (k == 0) l.fail();
}

// Code 12: pairs to the end of the file or the first that does not read, at most 32768.
void open_pairs(Layout& l, std::int32_t g) {
    std::int32_t k = 0;
    const std::int32_t room = l.room();
    while (k < most_pairs_code12) {
        float first = 0.0f;
        float second = 0.0f;
        if (l.in().try_read(first, second) != ReadStatus::Ok) break;
        if (k >= room) {
            l.fail();
            break;
        }
        ++k;
        dataorig(k, g) = second;
    }
    nch_original(g) = k;
}

// Code 35: the numbers are counted, then read again from the start.
void counted_list(Layout& l, std::int32_t g) {
    std::int32_t n = 0;
    float v = 0.0f;
    while (l.in().try_read(v) == ReadStatus::Ok) ++n;
    l.file().rewind();
    ListReader again(l.file());
    l.set_channels(n);
    for (std::int32_t j = 1; j <= n; ++j) {
        v = 0.0f;
        if (again.try_read(v) != ReadStatus::Ok) {
            l.fail();
            return;
        }
        if (!l.put(v)) return;
    }
    (void)g;
}

}  // namespace

std::string data_format_label(std::int32_t code, std::int32_t channels) {
    if (code < 0 || code > 36) return "";
    if (code == 35) return fmt("(': Single column universal format, ',I5,' channels.')", channels);
    return layouts[static_cast<std::size_t>(code)].label;
}

void DataFileWarning::write() {
    if (written_) return;
    written_ = true;
    say(" WARNING: Problem with data file " + fixed_width(namedata(g_).str(), 30) + " CHECK IT");
}

void read_data_layout(std::int32_t code, TextFile& file, const std::string& path,
                      DataFileWarning& warning) {
    const std::int32_t g = iong;
    const bool missing = !file.is_open();
    Layout l(file, warning, g);
    if (code < 0 || code > 36) {
        l.fail();
        return;
    }
    if (code == 17) {
        write_list(console(), "Format 17 - PNL binary - not implemented");
        return;
    }
    const std::int32_t fixed = layouts[static_cast<std::size_t>(code)].channels;
    if (fixed > 0) l.set_channels(fixed);
    switch (code) {
        case 0:
            if (l.reads(512, 1, false)) l.times_from_channels();
            break;
        case 1:
            tesk_raw(l, g, path);
            break;
        case 2:
            if (tesk_normalised(l)) l.times_from_channels();
            break;
        case 3:
            (void)(l.skip(13) && l.reads(512, 1, false));
            break;
        case 4:
            if (l.reads(128, 8, false)) l.times_from_channels();
            break;
        case 5:
            l.reads(512, 2, true);
            break;
        case 6:
            l.reads(1024, 1, false);
            break;
        case 7:
            l.reads(256, 4, false);
            break;
        case 8:
            (void)(l.skip(13) && l.reads(1024, 1, false));
            break;
        case 9:
        case 13:
            (void)(l.skip(13) && l.reads(256, 2, true));
            break;
        case 10:
            l.reads(64, 4, false);
            break;
        case 11:
            l.reads(2048, 2, true);
            break;
        case 12:
            open_pairs(l, g);
            break;
        case 14:
        case 15:
        case 22:
        case 23:
            ortec_binary(l, g, fixed, path, missing);
            break;
        case 16:
            pnl(l, g);
            break;
        case 18:
            (void)(l.skip_reads(512, 1) && l.reads(512, 2, true));
            break;
        case 19:
            l.reads(1024, 2, true);
            break;
        case 20:
            (void)(header_count(l, missing) && l.reads(128, 3, true));
            break;
        case 21:
            (void)(l.skip(10) && l.reads(102, 10, false) && l.reads(1, 2, false));
            break;
        case 24:
            (void)(header_count(l, missing) && l.reads(512, 3, true));
            break;
        case 25:
            l.reads(512, 4, false);
            break;
        case 27:
            tesk_1024(l, g);
            break;
        case 29:
            l.reads(64, 16, false);
            break;
        case 30:
            l.reads(256, 1, false);
            break;
        case 31:
            l.reads(32768, 1, false);
            break;
        case 32:
        case 33:
        case 34:
            point_list(l, g, code);
            break;
        case 35:
            counted_list(l, g);
            break;
        case 36:
            (void)(l.skip(3) && l.reads(51, 10, false) && l.reads(1, 2, false));
            break;
        default:
            break;  // 26 and 28 are read as peak files
    }
}

}  // namespace qvr
