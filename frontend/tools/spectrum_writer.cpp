// Spectrum file layouts (see the header).

#include "frontend/tools/spectrum_writer.hpp"

#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

// The order is tied to the cases of DialogSpectrumLines: entry 5, the two-column caption, belongs
// to the case that writes an index and a value on each line.
const std::array<const char*, 9> DialogFormatCaptions = {
    "512ch x 1col",
    "Raw Halvard data",
    "Norm. Halvard data",
    "13ln head, 512ch x 1col",
    "1024ch x 8col",
    "512ch: 512ln x 2col: col2 read",
    "1024ch x 1col",
    "1024ch x 4col",
    "13ln head, 1024ch x 1col",
};

namespace {

const char* const kColumnHead =
    "Number       1      2      3      4      5      6      7      8      9     10";
const std::string kRule(68, '-');

// A value source that knows how far it reaches. Value c of a layout (from 0) is the array's
// channel c + 1: the plots hold their spectra on the engine's numbering, the first count in
// channel 1, and the engine reads the file's first value as channel 1.
struct Values {
    const vb::Array<float>* array = nullptr;  // null: all zeros
    // The array must be known to be dimensioned before its bounds are asked, so the order of these
    // tests matters.
    bool has(int c) const {
        if (!array) return true;
        return array->dimensioned() && c + 1 >= array->LBound() && c + 1 <= array->UBound();
    }
    // No range check here: covers() must have passed for the layout's channel count before this is
    // called.
    std::string text(int c) const { return ChannelText(array ? (*array)(c + 1) : 0.0f); }
    // Array bounds have no gaps, so testing the two ends is enough. With 512 channels value 511
    // sits at index 512: an array of 0 To 512 passes and one of 0 To 511 fails.
    bool covers(int channels) const { return channels <= 0 || (has(0) && has(channels - 1)); }
};

// A printed number: a blank (or its sign), the digits and a blank.
std::string printed(int n) {
    return vb::Str(n) + " ";
}

// Items after zone steps, the first at the start of the line.
std::string zoned(const std::vector<std::string>& items) {
    std::vector<vb::PrintItem> print;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) print.emplace_back(vb::Zone);
        print.emplace_back(items[i]);
    }
    return vb::PrintText(print);
}

// Appends a value to a line of joined items; a negative value after a character that is not
// a blank gets one blank first.
void join(std::string& line, const std::string& value) {
    // A value that is not negative brings its own blank, while a minus sign takes that place: " 3"
    // and "-2" would run together as " 3-2" and become " 3 -2" here. After a label such as "510 |
    // " nothing is added.
    if (!line.empty() && line.back() != ' ' && !value.empty() && value.front() == '-') line += ' ';
    line += value;
}

void oneColumn(std::vector<std::string>& out, const Values& v, int count) {
    for (int c = 0; c < count; ++c) out.push_back(v.text(c));
}

void zonedRows(std::vector<std::string>& out, const Values& v, int rows, int perRow) {
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> items;
        // Values run along the row first: with 8 to a row, row 1 starts at value 8 and row 127
        // ends at value 1023.
        for (int k = 0; k < perRow; ++k) items.push_back(v.text(perRow * r + k));
        out.push_back(zoned(items));
    }
}

void joinedRows(std::vector<std::string>& out, const Values& v, int rows, int perRow) {
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int k = 0; k < perRow; ++k) join(line, v.text(perRow * r + k));
        out.push_back(line);
    }
}

void headerLines(std::vector<std::string>& out, const std::string& head, int count) {
    for (int k = 1; k <= count; ++k) out.push_back(zoned({head, printed(k)}));
}

}  // namespace

std::string ChannelText(float v) {
    return vb::Str(v);
}

std::string UnwritableCodeMessage(int code) {
    return "Format code " + std::to_string(code) + " cannot be written";
}

// The result 0 doubles as the sign of an unknown code, which DialogSpectrumLines turns into
// BadCode. Every other result must match what the layout's case reads, since only that many values
// are checked.
int DialogLayoutChannels(int code, DialogWriter who) {
    switch (code) {
        case 0: case 1: case 2: case 3: case 5:
            return 512;
        case 4: case 7:
            return 1024;
        case 6: case 8:
            return who == DialogWriter::NullSpectrum ? 2048 : 1024;
        default:
            return 0;
    }
}

SpectrumLayout DialogSpectrumLines(int code, DialogWriter who, const vb::Array<float>& values) {
    SpectrumLayout layout;
    const int channels = DialogLayoutChannels(code, who);
    // This has to come before the range check, because covers() accepts a count of 0 and would let
    // an unknown code through.
    if (channels == 0) {
        layout.status = LayoutStatus::BadCode;
        return layout;
    }
    // For the null spectrum the caller's array is never looked at: the null pointer makes each
    // value 0 and lets the range check pass.
    const Values v{who == DialogWriter::NullSpectrum ? nullptr : &values};
    // Checked before the first line is added, so a refused layout leaves with no lines at all.
    if (!v.covers(channels)) {
        layout.status = LayoutStatus::ShortSource;
        return layout;
    }
    std::vector<std::string>& out = layout.lines;
    switch (code) {
        case 0:
        case 6:
            oneColumn(out, v, channels);
            break;
        case 1:
        case 2: {
            out.push_back(who == DialogWriter::NullSpectrum ? "File Created by Talvo"
                                                            : "File Created by Talvo V6.7 - Feb 2000");
            out.push_back("Scalar A1 is collecting charge");
            // OpenStandAloneSpectrum looks up the charge of codes 1 and 2 by the words "LCharge"
            // and "uC", so both must stay in the line.
            out.push_back("LCharge 1.000000 uC TrueCharge 1.000000 uC");
            out.push_back("Re-Norm Value  = 1.0000");
            out.push_back("Chopper Counts 0.0000000");
            out.push_back("MCB A1");
            out.push_back("Ltime 000.00  secs, RTime 000.00  secs, Percentage 100.0");
            out.push_back("Re-Norm Value = 1.00");
            out.push_back("Channel");
            out.push_back(kColumnHead);
            out.push_back(kRule);
            // 51 rows of ten take values 0 to 509, labelled "000 |" to "500 |"; the two left over,
            // 510 and 511, get the line after the loop.
            for (int r = 0; r <= 50; ++r) {
                std::vector<std::string> items{vb::Format(10.0 * r, "000") + " |"};
                for (int k = 0; k < 10; ++k) items.push_back(v.text(10 * r + k));
                out.push_back(zoned(items));
            }
            out.push_back(zoned({"512 |", v.text(510), v.text(511)}));
            break;
        }
        case 3:
            // Thirteen head lines, as for code 8: the engine reads channel 1 from line 14.
            headerLines(out, " header line ", 13);
            oneColumn(out, v, 512);
            break;
        case 4:
            // Rows times columns must equal the channel count of the code: 128 x 8 here and 256 x
            // 4 for code 7 both make 1024.
            zonedRows(out, v, 128, 8);
            break;
        case 5:
            // The printed number counts from 0 while the value comes from one channel higher in
            // the array, so the line numbered 0 holds channel 1.
            for (int i = 0; i < 512; ++i) out.push_back(zoned({printed(i), v.text(i)}));
            break;
        case 7:
            zonedRows(out, v, 256, 4);
            break;
        case 8:
            // Thirteen head lines: what the engine and the viewer skip before channel 0 of
            // this code (a fourteenth would be read as the first channel).
            headerLines(out, "header line ", 13);
            oneColumn(out, v, channels);
            break;
        // Unknown codes have already returned as BadCode. A code given a channel count but no case
        // would end here as Ok with no lines, so the two switches must change together.
        default:
            break;
    }
    return layout;
}

// Kept apart from the dialog family's counts, which differ for codes 0, 6 and 8; codes 9 and 10
// exist only here. As there, 0 means that no layout exists.
int PolyLayoutChannels(int code) {
    switch (code) {
        case 0:
            return 2044;
        case 1: case 2: case 3: case 5:
            return 512;
        case 4: case 7:
            return 1024;
        case 6: case 8:
            return 2048;
        case 9: case 10:
            return 256;
        default:
            return 0;
    }
}

SpectrumLayout PolySpectrumLines(int code, const vb::Array<float>& curve,
                                 const std::array<float, 5>& coef, const std::string& charge) {
    SpectrumLayout layout;
    const int channels = PolyLayoutChannels(code);
    if (channels == 0) {
        layout.status = LayoutStatus::BadCode;
        return layout;
    }
    const Values v{&curve};
    // This family has no zero source, so any code can fail here: a curve of channels 1 to 512
    // serves code 1 but not code 4, whose last value is channel 1024.
    if (!v.covers(channels)) {
        layout.status = LayoutStatus::ShortSource;
        return layout;
    }
    std::vector<std::string>& out = layout.lines;
    auto coefficientLines = [&] {
        // The blanks add up from three sources: the number's own on both sides, the separator and
        // the value's sign place. A first coefficient of -1.5 gives "coef 0  -1.5".
        for (int k = 0; k < 5; ++k)
            out.push_back("coef" + printed(k) + " " + ChannelText(coef[static_cast<std::size_t>(k)]));
    };
    switch (code) {
        case 0:
        case 6:
            oneColumn(out, v, channels);
            break;
        case 1:
        case 2: {
            out.push_back("File Created by TALVO v2.0 - Feb 1999");
            std::string values;
            // All five coefficients share one line, a0 first, with join() keeping a negative one
            // apart from its neighbour.
            for (float a : coef) join(values, ChannelText(a));
            out.push_back(values);
            out.push_back("LCharge " + charge + " uC");
            out.push_back("Ltime 10.00   secs, RTime 10.00  secs, Percentage 100.0");
            out.push_back(kColumnHead);
            out.push_back(kRule);
            for (int r = 0; r <= 50; ++r) {
                // The label is not padded to three digits as in the dialog family, so its width
                // grows with the number. It ends in a blank, so a negative first value needs no
                // extra one.
                std::string line = printed(10 * r) + " | ";
                for (int k = 0; k < 10; ++k) join(line, v.text(10 * r + k));
                out.push_back(line);
            }
            // The rows above stop at value 509; these last two complete the 512.
            std::string last = "510 | ";
            join(last, v.text(510));
            join(last, v.text(511));
            out.push_back(last);
            break;
        }
        case 3:
        case 8:
            // Five coefficient lines and the head lines make the code's whole head of 13
            // lines.
            coefficientLines();
            headerLines(out, "header line ", 8);
            oneColumn(out, v, channels);
            break;
        case 4:
            joinedRows(out, v, 128, 8);
            break;
        case 5:
        case 9:
            // Codes 5 and 9 share the numbered lines below; code 9 puts its 13 head lines first
            // and, through the channel count, stops at 256 instead of 512.
            if (code == 9) {
                coefficientLines();
                headerLines(out, "header line ", 8);
            }
            for (int i = 0; i < channels; ++i) {
                // The index text ends in a blank, so a negative value follows directly: " 7 -2".
                std::string line = printed(i);
                join(line, v.text(i));
                out.push_back(line);
            }
            break;
        case 7:
            joinedRows(out, v, 256, 4);
            break;
        case 10:
            joinedRows(out, v, 64, 4);
            break;
        // Reached by no code today, since PolyLayoutChannels returns 0 for those without a case; a
        // new code needs an entry in both switches.
        default:
            break;
    }
    return layout;
}

}  // namespace Mod
