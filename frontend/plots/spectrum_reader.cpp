#include "frontend/plots/spectrum_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {
GeometryCalibration heldCalibration;
}

std::function<void(const GeometryCalibration&)> SetGeometryCalibration;
std::function<GeometryCalibration()> GetGeometryCalibration;

void ResetGeometryCalibration() {
    heldCalibration = GeometryCalibration{};
    SetGeometryCalibration = [](const GeometryCalibration& c) { heldCalibration = c; };
    GetGeometryCalibration = [] { return heldCalibration; };
}

}  // namespace Mod

namespace SpectrumFile {

namespace {

constexpr const char* kTitle = "PlotSpectra.Read01";
constexpr const char* kSuffix = " (Press 'Cancel' to avoid this message)";
// The plot's channel counts are 16-bit: a longer spectrum keeps all its channels in the
// array, and its count stops here.
constexpr int kMostCount = 32767;
constexpr int kMostPairs = 32768;  // code 12 reads at most this many pairs

// The file's lines: LF, CRLF and CR end a line; a last line without an end is a line.
class Lines {
  public:
    explicit Lines(std::string_view text) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n' && text[i] != '\r') continue;
            lines_.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        if (start < text.size()) lines_.emplace_back(text.substr(start));
    }
    bool next(std::string_view& line) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    std::size_t left() const { return lines_.size() - next_; }
    void rewind() { next_ = 0; }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

enum class Got { Ok, End, Error };

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isSeparator(char c) {
    return isBlank(c) || c == ',' || c == '/';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A number as the engine's free-form read takes it: an optional sign, digits with an
// optional point, and an exponent after E, D or Q (either case) or after a bare sign
// (1.5d3, .5, 5., 1e-3, 1.5+3).
bool parseReal(std::string_view t, float& v) {
    std::string norm;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') norm += '-';
        ++i;
    }
    const std::size_t m0 = i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    norm.append(t.substr(m0, i - m0));
    if (i < t.size()) {
        const char c = upper(t[i]);
        if (c == 'E' || c == 'D' || c == 'Q') {
            ++i;
            norm += 'e';
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) norm += t[i++];
        } else if (c == '+' || c == '-') {
            norm += 'e';
            norm += t[i++];
        } else {
            return false;
        }
        const std::size_t e0 = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        if (i == e0 || i != t.size()) return false;
        norm.append(t.substr(e0, i - e0));
    }
    float r = 0;
    const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), r);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small a value reads as (nearly) zero; too large a one has no single value.
        const double d = std::strtod(norm.c_str(), nullptr);
        if (!(std::fabs(d) < std::numeric_limits<float>::max())) return false;
        r = static_cast<float>(d);
    } else if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) {
        return false;
    }
    v = r;
    return true;
}

// The engine's free-form read of k numbers: it starts on the next line, takes numbers
// separated by blanks, tabs, commas or line ends over as many lines as it needs, and drops
// the rest of its last line. A comma without a value before it is a null value, a slash ends
// the read (both leave 0), r*v stands for r copies of v and r* for r null values.
class FreeForm {
  public:
    explicit FreeForm(Lines& lines) : lines_(lines) {}

    Got read(float* v, int k) {
        std::fill(v, v + k, 0.0f);
        if (!lines_.next(line_)) return Got::End;
        pos_ = 0;
        afterValue_ = slash_ = false;
        repeatLeft_ = 0;
        for (int i = 0; i < k; ++i) {
            switch (next()) {
                case Tok::Value:
                    if (!parseReal(tok_, v[i])) return Got::Error;
                    break;
                case Tok::Null:
                    break;
                case Tok::Slash:
                    return Got::Ok;
                case Tok::End:
                    return Got::End;
                case Tok::Error:
                    return Got::Error;
            }
        }
        return Got::Ok;
    }

    // A read of one integer (digits after an optional sign).
    Got readInteger(long& n) {
        if (!lines_.next(line_)) return Got::End;
        pos_ = 0;
        afterValue_ = slash_ = false;
        repeatLeft_ = 0;
        if (next() != Tok::Value) return Got::Error;
        std::string_view t = tok_;
        std::size_t i = t.empty() || (t[0] != '+' && t[0] != '-') ? 0 : 1;
        if (i >= t.size()) return Got::Error;
        long r = 0;
        for (; i < t.size(); ++i) {
            if (!isDigit(t[i]) || r > 214748364L) return Got::Error;
            r = r * 10 + (t[i] - '0');
        }
        n = t[0] == '-' ? -r : r;
        return Got::Ok;
    }

  private:
    enum class Tok { Value, Null, Slash, End, Error };

    Tok next() {
        if (repeatLeft_ > 0) {
            --repeatLeft_;
            if (repeatNull_) return Tok::Null;
            tok_ = repeatTok_;
            return Tok::Value;
        }
        if (slash_) return Tok::Slash;
        for (;;) {
            while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
            if (pos_ >= line_.size()) {
                // The line end counts as a blank.
                if (!lines_.next(line_)) return Tok::End;
                pos_ = 0;
                continue;
            }
            const char c = line_[pos_];
            if (c == ',') {
                ++pos_;
                if (afterValue_) {
                    afterValue_ = false;
                    continue;
                }
                return Tok::Null;
            }
            if (c == '/') {
                slash_ = true;
                return Tok::Slash;
            }
            break;
        }
        std::size_t i = pos_;
        while (i < line_.size() && isDigit(line_[i])) ++i;
        if (i > pos_ && i < line_.size() && line_[i] == '*') {
            long r = 0;
            for (std::size_t k = pos_; k < i; ++k) {
                r = r * 10 + (line_[k] - '0');
                if (r > std::numeric_limits<std::int32_t>::max()) return Tok::Error;
            }
            if (r == 0) return Tok::Error;
            pos_ = i + 1;
            if (pos_ >= line_.size() || isSeparator(line_[pos_])) {
                repeatNull_ = true;
                repeatLeft_ = r - 1;
                afterValue_ = true;
                return Tok::Null;
            }
            const Tok t = value();
            if (t != Tok::Value) return t;
            repeatNull_ = false;
            repeatTok_ = tok_;
            repeatLeft_ = r - 1;
            return t;
        }
        return value();
    }

    Tok value() {
        // A quoted text is no number.
        if (line_[pos_] == '\'' || line_[pos_] == '"') return Tok::Error;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !isSeparator(line_[pos_])) ++pos_;
        tok_ = std::string(line_.substr(start, pos_ - start));
        afterValue_ = true;
        return Tok::Value;
    }

    Lines& lines_;
    std::string_view line_;
    std::size_t pos_ = 0;
    bool afterValue_ = false;
    bool slash_ = false;
    long repeatLeft_ = 0;
    bool repeatNull_ = false;
    std::string repeatTok_;
    std::string tok_;
};

// One number from a piece of a line, read free-form.
bool numberIn(std::string_view piece, float& v) {
    Lines one(piece);
    FreeForm in(one);
    return in.read(&v, 1) == Got::Ok;
}

// What a layout read: the code's channel count, the channels read from the first, and
// whether the file ended or broke before the layout did.
struct Reading {
    int channels = 0;
    std::vector<float> counts;
    bool problem = false;
    // The live and real times the layout itself gives (0: none), before the engine's rule
    // for times the layout leaves unset.
    float live = 0, real = 0;
};

// Reading one file by the layouts of the engine's data-format codes.
class Layout {
  public:
    Layout(std::string_view text, Reading& r) : lines_(text), in_(lines_), r_(r) {}

    Reading& reading() { return r_; }

    void channels(int n) { r_.channels = n; }

    // k lines passed over.
    bool skip(int k) {
        std::string_view line;
        for (int i = 0; i < k; ++i)
            if (!lines_.next(line)) return fail();
        return true;
    }
    // `count` free-form reads of k numbers: all k fill channels, or with `lastOnly` only the
    // last number of each read does.
    bool reads(int count, int k, bool lastOnly) {
        std::vector<float> v(static_cast<std::size_t>(k));
        for (int j = 0; j < count; ++j) {
            if (in_.read(v.data(), k) != Got::Ok) return fail();
            if (!keep(v, lastOnly)) return false;
        }
        return true;
    }
    // `count` free-form reads of k numbers that are not kept.
    bool dropReads(int count, int k) {
        std::vector<float> v(static_cast<std::size_t>(k));
        for (int j = 0; j < count; ++j)
            if (in_.read(v.data(), k) != Got::Ok) return fail();
        return true;
    }
    // `count` data lines whose first seven characters are a label; k numbers from columns
    // 8 to 157 of each.
    bool labelReads(int count, int k) {
        std::vector<float> v(static_cast<std::size_t>(k));
        std::string_view line;
        for (int j = 0; j < count; ++j) {
            if (!lines_.next(line) || !labelLine(line, v)) return fail();
            if (!keep(v, false)) return false;
        }
        return true;
    }
    static bool labelLine(std::string_view line, std::vector<float>& v) {
        Lines piece(line.size() > 7 ? line.substr(7, 150) : std::string_view());
        FreeForm in(piece);
        return in.read(v.data(), static_cast<int>(v.size())) == Got::Ok;
    }
    bool put(float v) {
        if (static_cast<int>(r_.counts.size()) >= r_.channels) return fail();
        r_.counts.push_back(v);
        return true;
    }
    bool fail() {
        r_.problem = true;
        return false;
    }

    Lines& lines() { return lines_; }
    FreeForm& in() { return in_; }

  private:
    bool keep(const std::vector<float>& v, bool lastOnly) {
        if (lastOnly) return put(v.back());
        for (float x : v)
            if (!put(x)) return false;
        return true;
    }

    Lines lines_;
    FreeForm in_;
    Reading& r_;
};

// Code 1: head lines up to the first that starts with "-" (an "Ltime" or "RTime" in them is
// followed by its number); every line after it is a data line of ten counts, the channel
// count 512 x the nearest whole number of 10 x lines / 512, the last line holding the rest.
void rawListing(Layout& l) {
    std::string_view line;
    bool dash = false;
    while (!dash && l.lines().next(line)) {
        const std::string_view head = line.substr(0, std::min<std::size_t>(line.size(), 150));
        for (std::string_view key : {std::string_view("Ltime"), std::string_view("RTime")}) {
            const std::size_t at = head.find(key);
            float t = 0;
            if (at != std::string_view::npos && !numberIn(head.substr(at + key.size()), t)) {
                l.fail();
                return;
            }
            if (at != std::string_view::npos) (key == "Ltime" ? l.reading().live : l.reading().real) = t;
        }
        dash = !head.empty() && head[0] == '-';
    }
    if (!dash) {
        l.channels(0);
        l.fail();
        return;
    }
    std::vector<std::string_view> data;
    while (l.lines().next(line)) data.push_back(line);
    const int nlines = static_cast<int>(data.size());
    const int n = 512 * static_cast<int>(std::lround(10.0 * nlines / 512.0));
    l.channels(n);
    std::vector<float> v;
    for (int j = 1; j <= nlines; ++j) {
        const int k = j < nlines ? 10 : n - 10 * (nlines - 1);
        if (k <= 0) {
            l.fail();  // the line count rounded down: these counts have no channel
            return;
        }
        v.assign(static_cast<std::size_t>(k), 0.0f);
        if (!Layout::labelLine(data[static_cast<std::size_t>(j - 1)], v)) {
            l.fail();
            return;
        }
        for (float x : v)
            if (!l.put(x)) return;
    }
}

// Code 2: two lines, the lines up to the next that starts with "-", then 52 data lines.
void normalisedListing(Layout& l) {
    if (!l.skip(2)) return;
    std::string_view line;
    for (;;) {
        if (!l.lines().next(line)) {
            l.fail();
            return;
        }
        if (!line.empty() && line[0] == '-') break;
    }
    (void)(l.labelReads(51, 10) && l.labelReads(1, 2));
}

// Code 27: the line that starts with "Ltime", the lines up to the next that starts with
// "-", then 103 data lines.
void rawListing1024(Layout& l) {
    std::string_view line;
    do {
        if (!l.lines().next(line)) {
            l.fail();
            return;
        }
    } while (line.substr(0, std::min<std::size_t>(line.size(), 5)) != "Ltime");
    float live = 0;
    if (!numberIn(line.substr(5), live)) {
        l.fail();
        return;
    }
    l.reading().live = live;
    do {
        if (!l.lines().next(line)) {
            l.fail();
            return;
        }
    } while (line.empty() || line[0] != '-');
    (void)(l.labelReads(102, 10) && l.labelReads(1, 4));
}

// Codes 20 and 24: line 1 counts the head lines, itself included.
bool headCount(Layout& l) {
    long h = 0;
    if (l.in().readInteger(h) != Got::Ok) return l.fail();
    return h <= 1 || l.skip(static_cast<int>(h - 1));
}

// Code 16: the live time, a whole number in columns 38 to 43 of line 1 (blanks ignored),
// four more head lines, then pairs.
void pnl(Layout& l) {
    std::string_view line;
    if (!l.lines().next(line)) {
        l.fail();
        return;
    }
    std::string field;
    if (line.size() > 37)
        for (char c : line.substr(37, 6))
            if (c != ' ') field += c;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (!isDigit(field[i]) && !(i == 0 && (field[i] == '+' || field[i] == '-'))) {
            l.fail();
            return;
        }
    }
    l.reading().live = static_cast<float>(vb::Val(field));
    (void)(l.skip(4) && l.reads(1024, 2, true));
}

// Codes 14, 15, 22 and 23: eight 4-byte head records, then channel j in record 8 + j, a
// 32-bit little-endian signed integer.
void binary(Layout& l, const std::string& bytes, int n) {
    if (bytes.size() / 4 < static_cast<std::size_t>(8 + n)) {
        l.fail();
        return;
    }
    auto record = [&bytes](std::size_t r) {
        std::uint32_t u = 0;
        for (int k = 3; k >= 0; --k) u = (u << 8) | static_cast<unsigned char>(bytes[4 * (r - 1) + k]);
        return static_cast<std::int32_t>(u);
    };
    // Record 4: the live time in 20 ms units.
    l.reading().live = static_cast<float>(record(4)) * 0.02f;
    for (int j = 1; j <= n; ++j) l.put(static_cast<float>(record(8 + static_cast<std::size_t>(j))));
}

// Codes 12 and 32 to 34: pairs to the end of the file or the first that does not read (code
// 12 at most 32768); the second number of each is the channel's count.
// A point list (needOne) must hold a point; the first column of a resonance scan (energies)
// is a beam energy.
void pairsToEnd(Layout& l, Reading& r, int most, bool needOne, bool energies) {
    float v[2];
    r.channels = most;
    int k = 0;
    while (k < most) {
        if (l.in().read(v, 2) != Got::Ok) break;
        if (!std::isfinite(v[0]) || (energies && !(v[0] > 0 && v[0] <= 1.0e7f))) {
            l.fail();
            break;
        }
        l.put(v[1]);
        ++k;
    }
    r.channels = k;
    if (needOne && k == 0) l.fail();
}

// Code 35: the numbers are counted to the end or the first that does not read, then read
// again from the start.
void countedList(Layout& l, Reading& r) {
    int n = 0;
    float v = 0;
    while (l.in().read(&v, 1) == Got::Ok) ++n;
    l.lines().rewind();
    r.channels = n;
    l.reads(n, 1, false);
}

// The engine's channel count of a fixed layout.
int fixedChannels(int code) {
    switch (code) {
        case 0:
        case 2:
        case 3:
        case 5:
        case 14:
        case 18:
        case 24:
        case 36:
            return 512;
        case 4:
        case 6:
        case 7:
        case 8:
        case 15:
        case 16:
        case 19:
        case 21:
        case 27:
        case 29:
            return 1024;
        case 9:
        case 10:
        case 13:
        case 30:
            return 256;
        case 11:
        case 22:
        case 23:
        case 25:
            return 2048;
        case 20:
            return 128;
        case 31:
            return 32768;
        default:
            return 0;
    }
}

void readByCode(int code, const std::string& raw, Reading& r) {
    Layout l(raw, r);
    r.channels = fixedChannels(code);
    switch (code) {
        case 0:
            l.reads(512, 1, false);
            break;
        case 1:
            rawListing(l);
            break;
        case 2:
            normalisedListing(l);
            break;
        case 3:
            (void)(l.skip(13) && l.reads(512, 1, false));
            break;
        case 4:
            l.reads(128, 8, false);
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
            pairsToEnd(l, r, kMostPairs, false, false);
            break;
        case 14:
        case 15:
        case 22:
        case 23:
            binary(l, raw, r.channels);
            break;
        case 16:
            pnl(l);
            break;
        case 18:
            (void)(l.dropReads(512, 1) && l.reads(512, 2, true));
            break;
        case 19:
            l.reads(1024, 2, true);
            break;
        case 20:
            (void)(headCount(l) && l.reads(128, 3, true));
            break;
        case 21:
            (void)(l.skip(10) && l.reads(102, 10, false) && l.reads(1, 2, false));
            break;
        case 24:
            (void)(headCount(l) && l.reads(512, 3, true));
            break;
        case 25:
            l.reads(512, 4, false);
            break;
        case 27:
            rawListing1024(l);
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
            pairsToEnd(l, r, std::numeric_limits<int>::max(), true, code == 32);
            break;
        case 35:
            countedList(l, r);
            break;
        case 36:
            (void)(l.skip(3) && l.reads(51, 10, false) && l.reads(1, 2, false));
            break;
        default:
            break;
    }
}

// The times of codes 0, 2 and 4: channels 1 and 2.
void timesFromChannels(int code, Reading& r) {
    if (code != 0 && code != 2 && code != 4) return;
    r.live = r.counts.size() > 0 ? r.counts[0] : 0.0f;
    r.real = r.counts.size() > 1 ? r.counts[1] : 0.0f;
}

void report(const std::string& message) {
    if (Mod::StartingUp) {
        Mod::LogWarning(message + ",  " + kTitle);
        return;
    }
    std::int32_t buttons = 0;
    std::string suffix = kSuffix;
    Mod::ShowWarning(message, kTitle, buttons, suffix);
}

}  // namespace

std::optional<Times> EngineTimes(const std::string& FileName, int FileType, bool checked) {
    std::optional<std::string> raw = platform::readText(
        platform::resolveCase(platform::normalizeSeparators(FileName)));
    if (!raw) return std::nullopt;
    Times t;
    // The peak-area files and codes the engine reads nothing from give no times.
    if (FileType < 0 || FileType > 36 || FileType == 17 || FileType == 26 || FileType == 28)
        return t;
    Reading r;
    readByCode(FileType, *raw, r);
    timesFromChannels(FileType, r);
    t.Live = r.live;
    t.Real = r.real;
    if (!checked) return t;
    // A time the layout leaves unset comes from channels 1 and 2 (the real time only when
    // channel 2 is not below channel 1); times the engine cannot use are 0.
    const float ch1 = r.counts.size() > 0 ? r.counts[0] : 0.0f;
    const float ch2 = r.counts.size() > 1 ? r.counts[1] : 0.0f;
    if (t.Live == 0) t.Live = ch1;
    if (t.Real == 0 && ch2 >= ch1) t.Real = ch2;
    const bool unusable = t.Live == 0 || (t.Live > t.Real && t.Real > 0) ||
                          (t.Live > 0 && t.Real > 0 && t.Live / t.Real < 0.25f);
    if (unusable) t.Live = t.Real = 0;
    return t;
}

void Read01(const std::string& FileName, std::int16_t FileType, vb::Array<float>& data, float& dmax,
            std::int16_t& ddim, std::int16_t& errflag) {
    if (ddim == 0) return;
    dmax = 1.0f;
    errflag = 0;
    // Codes without channels: the peak-area files of PIXE, and codes the engine reads
    // nothing from.
    if (FileType == 26 || FileType == 28) return;
    if (FileType < 0 || FileType > 36 || FileType == 17) {
        std::int32_t buttons = 0;
        std::string suffix = kSuffix;
        Mod::ShowWarning("Unknown or un-implemented filetype", kTitle, buttons, suffix);
        return;
    }
    std::optional<std::string> raw = platform::readText(platform::normalizeSeparators(FileName));
    if (!raw) {
        errflag = -1;
        report("Problem with reading file " + FileName + ":  i=" + vb::Str(0));
        return;
    }
    Reading r;
    readByCode(FileType, *raw, r);

    // The code's channels numbered as the engine numbers them, the file's first count in
    // channel 1 (the engine's calibration and its fitted files count from there); channel 0
    // and those the file did not fill hold 0. The File Math buffers follow the count.
    const int n = std::max(r.channels, 0);
    const auto count = static_cast<std::int16_t>(std::min(n, kMostCount));
    data.ReDim(0, n);
    for (std::size_t c = 0; c < r.counts.size() && static_cast<int>(c) < n; ++c) {
        data(static_cast<int>(c) + 1) = r.counts[c];
        if ((FileType == 1 || FileType == 2 || FileType == 31) && r.counts[c] > dmax)
            dmax = r.counts[c];
    }
    ddim = count;
    Mod::FileMathData.Counts.ReDimPreserve(count);
    Mod::FitFileMathCurve.ReDimPreserve(count);
    Mod::FileMathChannels = count;
    if (!r.problem) return;
    errflag = -1;
    if (FileType == 1 || FileType == 2) {
        report("Error reading file " + FileName);
    } else {
        report("Problem with reading file " + FileName +
               ":  i=" + vb::Str(static_cast<int>(r.counts.size())));
    }
}

}  // namespace SpectrumFile
