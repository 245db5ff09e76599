#include "frontend/plots/spectrum_reader.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "frontend/main/mod_text.hpp"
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
constexpr std::size_t npos = std::string::npos;

// A value, line or position the layout needs is not there.
struct ReadFailure {};
// The separator rows of codes 1 and 2 cannot be read.
struct RowFailure {};

// The file's text with every line ended by LF, consumed from the front.
class Text {
  public:
    explicit Text(std::string s) : s_(std::move(s)) {}

    bool empty() const { return p_ >= s_.size(); }
    std::string_view rest() const { return std::string_view(s_).substr(std::min(p_, s_.size())); }

    // Blanks off both ends of what is left.
    void trim() {
        while (p_ < s_.size() && s_[p_] == ' ') ++p_;
        while (s_.size() > p_ && s_.back() == ' ') s_.pop_back();
    }
    void skipLine() {
        std::size_t e = s_.find('\n', p_);
        if (e == npos) throw ReadFailure{};
        p_ = e + 1;
    }
    // The number before the line end; the line is consumed. Without a line end the rest is
    // the last value where the layout allows it, else the read fails.
    double valueToLineEnd(bool last) {
        std::size_t e = s_.find('\n', p_);
        if (e == npos) {
            if (!last) throw ReadFailure{};
            double v = vb::Val(rest());
            p_ = s_.size();
            return v;
        }
        double v = vb::Val(std::string_view(s_).substr(p_, e - p_));
        p_ = e + 1;
        return v;
    }
    // Drops the line's first item and its separator: the item ends at the line's first blank,
    // or at its first tab when it has no blank.
    void dropFirstItem() {
        trim();
        std::size_t e = lineEnd();
        std::string_view line = std::string_view(s_).substr(p_, e - p_);
        std::size_t q = line.find(' ');
        if (q == npos) q = line.find('\t');
        if (q != npos) p_ += q + 1;
    }
    // The value of the second column to the line end.
    double secondColumn(bool last) {
        dropFirstItem();
        return valueToLineEnd(last);
    }
    // The second item of the line, then the rest of the line is dropped.
    double secondItemOfLine() {
        if (empty()) throw ReadFailure{};
        dropFirstItem();
        trim();
        std::size_t e = lineEnd();
        std::string_view line = std::string_view(s_).substr(p_, e - p_);
        std::size_t q = line.find(' ');
        if (q == npos) q = line.find('\t');
        double v = vb::Val(line.substr(0, q));
        p_ = e == s_.size() ? e : e + 1;
        return v;
    }
    // A value separated by blanks, tabs or line ends; the last value of the file may end it.
    double blankValue(bool last) {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n')) ++p_;
        if (p_ >= s_.size()) throw ReadFailure{};
        std::size_t q = s_.find_first_of(" \t\n", p_);
        if (q == npos && !last) throw ReadFailure{};
        if (q == npos) q = s_.size();
        double v = vb::Val(std::string_view(s_).substr(p_, q - p_));
        p_ = q;
        return v;
    }
    // The next line without its end; the line is consumed.
    std::string line() {
        std::size_t e = s_.find('\n', p_);
        if (e == npos && p_ >= s_.size()) throw ReadFailure{};
        std::size_t stop = e == npos ? s_.size() : e;
        std::string l = s_.substr(p_, stop - p_);
        p_ = e == npos ? s_.size() : e + 1;
        return l;
    }

  private:
    std::size_t lineEnd() const {
        std::size_t e = s_.find('\n', p_);
        return e == npos ? s_.size() : e;
    }
    std::string s_;
    std::size_t p_ = 0;
};

std::string withLineFeeds(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            out += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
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

// data and both File Math buffers to channels 0..n keeping their values, and the count.
void sizeBuffers(vb::Array<float>& data, int n) {
    data.ReDimPreserve(n);
    Mod::FileMathData.Counts.ReDimPreserve(n);
    Mod::FitFileMathCurve.ReDimPreserve(n);
    Mod::FileMathChannels = static_cast<std::int16_t>(n);
}

std::int16_t checkedCount(long n, int& counter) {
    if (n > 32767) {
        counter = 32767;
        throw ReadFailure{};
    }
    return static_cast<std::int16_t>(n);
}

// Codes 0 and 35: every item of the file, in order.
void readItems(Text& t, vb::Array<float>& data, std::int16_t& ddim, int& i) {
    std::string all(t.rest());
    if (!all.empty() && all.back() == '\n') all.pop_back();  // only a trailing line end
    Text lines(all);
    lines.trim();
    std::vector<std::string> items;
    std::string separator;
    while (!lines.empty()) {
        std::string l = lines.line();
        while (!Mod::Trim(l).empty()) {
            separator.clear();
            std::string item = Mod::NextItem(l, separator);
            if (!item.empty()) items.push_back(item);
        }
        checkedCount(static_cast<long>(items.size()), i);
    }
    ddim = checkedCount(static_cast<long>(items.size()), i);
    sizeBuffers(data, ddim);
    for (i = 0; i < ddim; ++i) data(i) = static_cast<float>(vb::Val(items[i]));
}

// Codes 1 and 2: rows of ten values after "|", after the first "--------".
void readRows(const std::string& text, vb::Array<float>& data, float& dmax, std::int16_t& ddim) {
    std::size_t sep = text.find("--------");
    std::string_view s = std::string_view(text).substr(sep == npos ? 0 : sep + 8);
    if (s.size() < 90) throw RowFailure{};
    ddim = 2050;
    sizeBuffers(data, 2050);
    int stored = 0;
    std::size_t p = 0;
    bool more = true;
    for (int row = 0; row < 205 && more; ++row) {
        std::size_t bar = s.find('|', p);
        if (bar != npos) p = bar + 1;
        for (int k = 0; k < 10; ++k) {
            while (p < s.size() && s[p] == ' ') ++p;
            std::size_t q = s.find_first_of(" \n", p);
            std::string_view value = s.substr(p, q == npos ? npos : q - p);
            // The last value of the file is kept whatever follows it.
            if (q == npos && Mod::Trim(std::string(value)).empty()) {
                more = false;
                break;
            }
            float v = static_cast<float>(vb::Val(value));
            data(stored++) = v;
            if (v > dmax) dmax = v;
            if (q == npos) {
                more = false;
                break;
            }
            p = q + 1;
        }
    }
    ddim = static_cast<std::int16_t>(stored);
    sizeBuffers(data, stored);
}

// Codes 11 and 12: pairs of items separated by runs of blanks, tabs and line ends; the
// second of each pair is the count.
void readPairs(const std::string& text, vb::Array<float>& data, std::int16_t& ddim, int& i) {
    auto printable = [](char c) { return c >= 33 && c <= 126; };
    std::size_t p = 0;
    auto skip = [&] {
        while (p < text.size() && !printable(text[p])) ++p;
    };
    auto take = [&] {
        std::size_t start = p;
        while (p < text.size() && printable(text[p])) ++p;
        std::string_view item = std::string_view(text).substr(start, p - start);
        skip();
        return item;
    };
    skip();
    for (i = 0; p < text.size(); ++i) {
        checkedCount(i, i);
        data.ReDimPreserve(i);
        take();
        data(i) = static_cast<float>(vb::Val(take()));
    }
    ddim = static_cast<std::int16_t>(i - 1);
}

// Codes 14, 15 and 22: a 64-byte head whose bytes 62 and 63 hold the channel count, then one
// little-endian word per channel of which the low three bytes are the count.
void readBinary(const std::string& bytes, int cap, vb::Array<float>& data, int& i) {
    if (bytes.size() < 64) throw ReadFailure{};
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    int count = std::min(cap, byte(61) + 256 * byte(62));
    int words = static_cast<int>((bytes.size() - 64) / 4);
    int n = std::min(count, words);
    for (i = 0; i < n; ++i) {
        std::size_t at = 64 + 4 * static_cast<std::size_t>(i);
        data(i) = static_cast<float>(byte(at) + 256 * byte(at + 1) + 65536 * byte(at + 2));
    }
    if (words < count) throw ReadFailure{};
}

// Code 31: "n offset gain", then n / 16 lines of a label and 16 counts.
void readCalibrated(Text& t, vb::Array<float>& data, float& dmax, std::int16_t& ddim, int& i) {
    std::string head = t.line();
    std::string separator;
    std::string nText = Mod::NextItem(head, separator);
    separator.clear();
    float offset = static_cast<float>(vb::Val(Mod::NextItem(head, separator)));
    separator.clear();
    float gain = static_cast<float>(vb::Val(Mod::NextItem(head, separator)));
    std::int16_t n = vb::CInt(vb::Val(nText));
    if (n < 0) throw ReadFailure{};
    Mod::SetGeometryCalibration(Mod::GeometryCalibration{offset, gain});
    data.ReDim(0, n);
    ddim = n;
    sizeBuffers(data, n);
    i = 0;
    for (int row = 0; row < n / 16; ++row) {
        std::string l = t.line();
        separator.clear();
        Mod::NextItem(l, separator);
        for (int k = 0; k < 16; ++k, ++i) {
            if (Mod::Trim(l).empty()) throw ReadFailure{};
            separator.clear();
            float v = static_cast<float>(vb::Val(Mod::NextItem(l, separator)));
            data(i) = v;
            if (v > dmax) dmax = v;
        }
    }
}

// count lines of one value each after `heads` head lines: the whole line's value or its
// second column; the last line may end the file without a line end.
void valuesByLine(Text& t, bool trimmed, int heads, int count, bool second, vb::Array<float>& data,
                  int& i) {
    if (trimmed) t.trim();
    for (int h = 0; h < heads; ++h) t.skipLine();
    for (i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        data(i) = static_cast<float>(second ? t.secondColumn(last) : t.valueToLineEnd(last));
    }
}

void readByCode(std::int16_t code, const std::string& raw, vb::Array<float>& data, float& dmax,
                std::int16_t& ddim, int& i) {
    Text t(withLineFeeds(raw));
    auto store = [&](int c, double v) { data(c) = static_cast<float>(v); };
    switch (code) {
        case 0:
        case 35:
            readItems(t, data, ddim, i);
            return;
        case 1:
        case 2:
            readRows(withLineFeeds(raw), data, dmax, ddim);
            return;
        case 3:
            valuesByLine(t, true, 14, 512, false, data, i);
            return;
        case 4: {
            // Numbers delimited by blanks, commas or line ends; one that does not read is passed
            // over and its channel keeps what it held.
            std::string s(t.rest());
            std::size_t p = 0;
            for (int c = 0; c < 1024 && c <= data.UBound(); ++c) {
                p = s.find_first_not_of(" ,\t\n", p);
                if (p == npos) return;
                std::size_t q = s.find_first_of(" ,\t\n", p);
                std::string item = s.substr(p, q == npos ? npos : q - p);
                p = q;
                if (vb::IsNumeric(item)) store(c, vb::Val(item));
                if (q == npos) return;
            }
            return;
        }
        case 5:
            valuesByLine(t, false, 0, 512, true, data, i);
            return;
        case 6:
            data.ReDim(0, 1024);
            ddim = 1024;
            valuesByLine(t, true, 0, 1024, false, data, i);
            return;
        case 7:
        case 10: {
            const int lines = code == 7 ? 256 : 64;
            for (int l = 0; l < lines; ++l) {
                for (int k = 0; k < 3; ++k) {
                    i = 4 * l + k;
                    store(i, t.blankValue(false));
                }
                i = 4 * l + 3;
                store(i, t.valueToLineEnd(l == lines - 1));
            }
            return;
        }
        case 8:
            valuesByLine(t, true, 13, 1024, false, data, i);
            return;
        case 9:
        case 13:
            valuesByLine(t, true, 13, 256, true, data, i);
            return;
        case 11:
        case 12:
        // Lines of a beam energy and its count (a resonance scan): one point a line, the
        // energy passed over, as the plot draws points by their index.
        case 32:
            readPairs(withLineFeeds(raw), data, ddim, i);
            return;
        case 14:
            readBinary(raw, 512, data, i);
            return;
        case 15:
            readBinary(raw, 1024, data, i);
            return;
        case 22:
            readBinary(raw, 2048, data, i);
            return;
        case 16:
            t.trim();
            for (int h = 0; h < 5; ++h) t.skipLine();
            for (i = 0; i < 1024; ++i) store(i, t.secondItemOfLine());
            return;
        case 18:
            valuesByLine(t, true, 512, 512, true, data, i);
            return;
        case 19:
            valuesByLine(t, false, 0, 1024, true, data, i);
            return;
        case 20: {
            t.trim();
            Text first(std::string(t.rest()));
            int n = checkedCount(static_cast<long>(vb::Int(first.valueToLineEnd(true))), i);
            for (int h = 0; h < n; ++h) t.skipLine();
            // 128 lines fill 512 channels, four times the nominal count: the array grows.
            ddim = 512;
            sizeBuffers(data, 512);
            for (int l = 0; l < 128; ++l) {
                i = l;
                float v = static_cast<float>(t.secondColumn(l == 127)) / 4;
                for (int k = 0; k < 4; ++k) store(4 * l + k, v);
            }
            return;
        }
        case 21:
            t.trim();
            for (int h = 0; h < 11; ++h) t.skipLine();
            for (i = 0; i < 1020; ++i) store(i, t.blankValue(i == 1019));
            return;
        case 25: {
            ddim = 2048;
            sizeBuffers(data, 2048);
            for (i = 0; i < 2048 && !t.empty(); ++i) store(i, vb::Val(t.line()));
            for (int c = i; c < 2048; ++c) store(c, 0);
            return;
        }
        case 26:
        case 28:
            return;
        case 30: {
            // The file may hold more channels than the nominal 2048: the array grows to 2560.
            t.trim();
            ddim = 2560;
            sizeBuffers(data, 2560);
            for (i = 0; i <= 2560 && !t.empty(); ++i) store(i, t.valueToLineEnd(true));
            for (int c = i; c <= 2560; ++c) store(c, 0);
            return;
        }
        case 31:
            readCalibrated(t, data, dmax, ddim, i);
            return;
        default: {
            std::int32_t buttons = 0;
            std::string suffix = kSuffix;
            Mod::ShowWarning("Unknown or un-implemented filetype", kTitle, buttons, suffix);
            return;
        }
    }
}

}  // namespace

void Read01(const std::string& FileName, std::int16_t FileType, vb::Array<float>& data, float& dmax,
            std::int16_t& ddim, std::int16_t& errflag) {
    if (ddim == 0) return;
    dmax = 1.0f;
    errflag = 0;
    int i = 0;  // the running line, record or value counter, for the message
    try {
        std::optional<std::string> raw =
            platform::readText(platform::normalizeSeparators(FileName));
        if (!raw) throw ReadFailure{};
        readByCode(FileType, *raw, data, dmax, ddim, i);
    } catch (const RowFailure&) {
        errflag = -1;
        report("Error reading file " + FileName);
    } catch (const ReadFailure&) {
        errflag = -1;
        report("Problem with reading file " + FileName + ":  i=" + vb::Str(i));
    } catch (const vb::RuntimeError&) {
        errflag = -1;
        report("Problem with reading file " + FileName + ":  i=" + vb::Str(i));
    }
}

}  // namespace SpectrumFile
