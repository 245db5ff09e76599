/*
 * Checks how peak files of format codes 26 (AXIL) and 28 (GUPIX, two layouts) become areas and
 * uncertainties per element and line position. Helpers build the text by column, PixeFiles::read
 * writes it as the data file of geometry 1 and runs READDATA, and the tests then look at PIXEDATA,
 * the console or the stop text. AXIL peaks of one position add up with their backgrounds, while in
 * the Windows GUPIX layout a later line replaces an earlier one. An unreadable number ends the
 * reading quietly, but an infinite, NaN or huge one stops the run.
 */
#include "engine/input/pixe_peaks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/readdata.hpp"
#include "engine/input/tests/readdata_fixture.hpp"

namespace qvr {
namespace {

using testing::columns;
using Pixe = testing::ReadDataTest;

// Pads on the left to width w. The size test keeps the unsigned subtraction from wrapping; a
// longer text is returned uncut and would run into the columns after its field.
std::string rjust(const std::string& v, std::size_t w) {
    return std::string(w > v.size() ? w - v.size() : 0, ' ') + v;
}

// AXIL lines by their columns.
std::string axil_head() {
    return columns({{1, "  AXIL spectrum analysis"}}) +
           columns({{7, "Z  El   Line   Energy         Area        Error"}}) + "\n";
}
// The number is 99 for every symbol, yet the tests expect pixz 26 for Fe and 14 for Si, so the
// atomic number has to come from the symbol.
std::string axil_element(const std::string& symbol) {
    return columns({{3, "99"}, {11, symbol}});
}
// The code starts in column 11, the area ends in column 49 and the fit error in column 59. Codes
// are given with four characters, so that column 14 is set on purpose.
std::string axil_peak(const std::string& code, const std::string& area, const std::string& fit) {
    return columns({{11, code}, {38, rjust(area, 12)}, {53, rjust(fit, 7)}});
}
// Belongs directly after its peak line: the two are read as a pair, and a peak that is skipped
// takes the following line with it, whatever that line holds.
std::string axil_background(const std::string& counts) {
    return columns({{11, "bkg"}, {38, rjust(counts, 12)}});
}

std::string gupix_windows(const std::vector<std::string>& data_lines) {
    std::string s = "  Windows GUPIX  results\n  El Ln   Area\n  - ---  -  ------   ------\n";
    for (const auto& l : data_lines) s += l;
    return s + "----------\n";
}
// Symbol and line code share one field, as in "feka". The area ends in column 18, and the two
// percentage errors end in columns 60 and 67.
std::string gupix_line(const std::string& symbol_code, const std::string& area,
                       const std::string& e1, const std::string& e2) {
    return columns(
        {{5, symbol_code}, {11, rjust(area, 8)}, {53, rjust(e1, 8)}, {61, rjust(e2, 7)}});
}

class PixeFiles : public Pixe {
  public:
    void SetUp() override {
        // The base set-up has to run first, since it sets maxchannels to 32768 and would overwrite
        // the value given here.
        Pixe::SetUp();
        maxchannels = 1024;
    }
    // Fe and Si are the sample's elements; the file is read as geometry 1 of format `code`.
    void read(std::int32_t code, const std::string& text) {
        // Makes the arrays anew and puts Si and O back as elements, so Fe and Si must be set after
        // this call and before READDATA. MASS counts from 0, hence index 25 for Z = 26.
        one(std::to_string(code), text);
        z(1) = 26;
        m(1) = MASS[25];
        z(2) = 14;
        m(2) = MASS[13];
        // Drops what the channel-count pass may have printed, so that console checks see the
        // messages of READDATA alone.
        clear_console();
        READDATA();
    }
    // The second index is the element's place in the sample, in the order in which read sets z.
    static const PixeData& fe() { return PIXEDATA(1, 1); }
    static const PixeData& si() { return PIXEDATA(1, 2); }
};

TEST_F(PixeFiles, AxilLinesAddUpPerPosition) {
    read(26, axil_head() + axil_element("Fe") + axil_peak("KA1 ", "1000.0", "10.0") +
                 axil_background("100.0") + axil_peak("KA2 ", "500.0", "5.0") +
                 axil_background("50") + axil_peak("L3M5", "30", "1") + axil_background("3") +
                 axil_peak("L3M4", "20", "2") + axil_background("4") + axil_peak("M5N7", "8", "0") +
                 axil_background("0") + axil_peak("L2N4", "70", "n/a") + axil_background("7"));
    EXPECT_EQ(fe().pixz, 26);
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 1500.0);
    EXPECT_DOUBLE_EQ(fe().pixaux[1], 150.0);
    EXPECT_DOUBLE_EQ(fe().pixfiterr[1], 15.0);
    // The variance is area plus background plus the squared sum of the fit errors: 1500 + 150 + 15
    // * 15 = 1875, whose root is 43.301. Squaring the fit errors one by one would give 1775 and a
    // root of 42.13.
    EXPECT_NEAR(fe().pixsigma[1], 43.301, 1e-3);
    EXPECT_DOUBLE_EQ(fe().pixarea[9], 50.0);
    // Two L3 lines share position 9: area 30 + 20, background 3 + 4, fit error 1 + 2 = 3, squared
    // 9.
    EXPECT_DOUBLE_EQ(fe().pixsigma[9], std::sqrt(50.0 + 7.0 + 9.0));
    EXPECT_DOUBLE_EQ(fe().pixarea[21], 8.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[21], std::sqrt(8.0));
    EXPECT_DOUBLE_EQ(fe().pixarea[14], 0.0);  // read, then cleared
    EXPECT_EQ(si().pixz, 0);
    EXPECT_EQ(console_text(), "");
}

TEST_F(PixeFiles, AxilAreasThatDoNotSurvive) {
    struct Case {
        std::string name;
        std::string peaks;
        double area, sigma;
    };
    // The area and sigma of each case are those of position 1. Where lines are skipped, their
    // areas (999, 888, 777, 500) differ from the 100 that counts, so a wrongly taken line shows in
    // the sum. In the floor case the root of 1 + 0 + 0 is 1, and sigma is raised to 2.
    const std::vector<Case> cases = {
        {"K beta lines only",
         axil_peak("KB1 ", "300", "4") + axil_background("20") + axil_peak("KB3 ", "30", "1") +
             axil_background("2") + axil_peak("KB2 ", "10", "1") + axil_background("1"),
         0.0, 0.0},
        {"negative area", axil_peak("KA1 ", "-20", "4") + axil_background("5"), 0.0, 0.0},
        {"the floor of 2", axil_peak("KA1 ", "1", "0") + axil_background("0"), 1.0, 2.0},
        {"escape peak and its next line skipped",
         columns({{11, "KA1 "}, {15, "-esc"}, {38, rjust("999", 12)}, {53, rjust("9", 7)}}) +
             axil_peak("KA1 ", "888", "8") + axil_peak("KA1 ", "100", "0") + axil_background("0"),
         100.0, 10.0},
        {"other code and its next line skipped",
         axil_peak("XYZ ", "5", "1") + axil_peak("KA1 ", "777", "7") +
             axil_peak("KA1 ", "100", "0") + axil_background("0") + columns({{12, "  "}}),
         100.0, 10.0},
        {"one-digit codes need the blank in column 14",
         axil_peak("KA1a", "500", "1") + axil_background("0") + axil_peak("KA1 ", "100", "0") +
             axil_background("0"),
         100.0, 10.0},
        {"a value that does not read ends the file",
         axil_peak("KA1 ", "100", "0") + axil_background("0") + axil_peak("KA2 ", "abc", "1") +
             axil_background("0") + axil_peak("KA2 ", "400", "0") + axil_background("0"),
         100.0, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        read(26, axil_head() + axil_element("Fe") + c.peaks);
        EXPECT_EQ(fe().pixz, 26);
        EXPECT_DOUBLE_EQ(fe().pixarea[1], c.area);
        EXPECT_DOUBLE_EQ(fe().pixsigma[1], c.sigma);
        // Position 1 is checked above; the others must be 0, which also catches a K beta area left
        // in a place of its own.
        for (std::size_t p = 0; p < 24; ++p) {
            if (p != 1) {
                EXPECT_EQ(fe().pixarea[p], 0.0) << p;
            }
        }
    }
}

TEST_F(PixeFiles, AxilElementsOutsideTheStructure) {
    // Cu is a known element missing from the sample and gets a message, while the unknown symbol
    // Xx is passed over silently. Neither may leak its peaks into Fe or end the reading, as Si
    // comes after both.
    read(26, axil_head() + axil_element("Cu") + axil_peak("KA1 ", "2500", "20") +
                 axil_background("90") + axil_element("Xx") + axil_peak("KA1 ", "50", "1") +
                 axil_background("1") + axil_element("Si") + axil_peak("KA1 ", "400", "3") +
                 axil_background("40"));
    EXPECT_EQ(console_text(), " Element Cu from AXIL file not in STR file\n");
    EXPECT_EQ(fe(), PixeData{});
    EXPECT_EQ(si().pixz, 14);
    EXPECT_DOUBLE_EQ(si().pixarea[1], 400.0);
    // 400 + 40 + 3 * 3 = 449.
    EXPECT_DOUBLE_EQ(si().pixsigma[1], std::sqrt(449.0));
}

TEST_F(PixeFiles, GupixWindowsLayout) {
    // Symbols and codes come in mixed case on purpose. The sika line with area 5 stands after the
    // closing dashes, so Si must keep its 900.
    read(28,
         gupix_windows({gupix_line("feka", "2000", "3", "4"), gupix_line("SIK ", "900", "10", ""),
                        gupix_line("fel3", "60", "", ""), gupix_line("fem ", "10", "1", "1"),
                        gupix_line("feLA", "80", "5", "x"), gupix_line("fekb", "300", "2", "2"),
                        gupix_line("cuka", "1", "1", "1"), gupix_line("xxka", "1", "1", "1")}) +
             gupix_line("sika", "5", "1", "1"));
    EXPECT_EQ(fe().pixz, 26);
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 2000.0);
    // For GUPIX, pixaux holds the absolute uncertainty rather than a background. The percentages
    // combine as a root of squares: 3 and 4 give 5 percent, and 5 percent of 2000 is 100.
    EXPECT_DOUBLE_EQ(fe().pixaux[1], 100.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[1], 100.0);
    // The later line of a position replaces the earlier; a field that does not read is 0.
    EXPECT_DOUBLE_EQ(fe().pixarea[9], 80.0);
    // The "x" counts as 0, which leaves 5 percent of 80.
    EXPECT_DOUBLE_EQ(fe().pixsigma[9], 4.0);
    EXPECT_DOUBLE_EQ(fe().pixarea[21], 10.0);
    // 1 and 1 percent of 10 give about 0.14, so the floor of 2 applies here too.
    EXPECT_DOUBLE_EQ(fe().pixsigma[21], 2.0);
    EXPECT_DOUBLE_EQ(si().pixarea[1], 900.0);  // second percentage blank: the first alone
    EXPECT_DOUBLE_EQ(si().pixaux[1], 90.0);
    EXPECT_EQ(console_text(), " Element Cu from GUPIX file not in STR file\n");

    // "(A " ends the list as well; an empty file leaves everything 0 without a message.
    read(28, "  Windows GUPIX\n- ---  -  ------\n" + gupix_line("feka", "2000", "3", "4") +
                 "(A end of list\n" + gupix_line("sika", "900", "10", ""));
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 2000.0);
    EXPECT_EQ(si(), PixeData{});
    read(28, "");
    EXPECT_EQ(fe(), PixeData{});
    EXPECT_EQ(console_text(), "");
}

TEST_F(PixeFiles, GupixOlderLayout) {
    // The fields are separated by blanks; the sixth is the area and the eighth its percentage
    // error, so 5 percent of 2000 gives 100. The "abc" area ends the reading without a message,
    // which is why the Fe M line after it has no effect.
    read(28,
         "results\nElement Z Line\n26 Fe K 6.4 640 2000 12 5\n14 Si KA 1 1 900 9 10\n"
         "14 Si Ka 1 1 55 9 10\n26 Fe l3 1 1 30 1 10\n29 Cu K 1 1 100 4 2\n"
         "14 Si M 1 1 abc 1 1\n26 Fe M 1 1 44 1 1\n");
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 2000.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[1], 100.0);
    EXPECT_DOUBLE_EQ(fe().pixarea[9], 30.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[9], 3.0);
    EXPECT_DOUBLE_EQ(fe().pixarea[21], 0.0);   // after the line that ended the reading
    EXPECT_DOUBLE_EQ(si().pixarea[1], 900.0);  // "Ka" is no code
    EXPECT_DOUBLE_EQ(si().pixsigma[1], 90.0);
    EXPECT_EQ(console_text(), " Element Cu from GUPIX file not in STR file\n");
}

// An area, background or uncertainty that reads as a number but is no count a fit can use
// stops the reading with the read error of its line, in every layout.
TEST_F(PixeFiles, NumbersNoFitCanUseStopAtTheirLine) {
    const std::string axil_bad = axil_peak("KA1 ", "inf", "1");
    const std::string background_bad = axil_background("nan");
    const std::string gupix_bad = gupix_line("feka", "1e38", "3", "4");
    // Cuts the newline, because the stop text quotes the line without it.
    const auto line = [](const std::string& l) { return l.substr(0, l.size() - 1); };
    struct Case {
        std::int32_t code;
        std::string text;
        std::string stop;
    };
    const Case cases[] = {
        {26, axil_head() + axil_element("Fe") + axil_bad + axil_background("0"),
         " Read error in file d1.dat, line 5: " + line(axil_bad)},
        {26, axil_head() + axil_element("Fe") + axil_peak("KA1 ", "10", "1") + background_bad,
         " Read error in file d1.dat, line 6: " + line(background_bad)},
        {28, gupix_windows({gupix_bad}), " Read error in file d1.dat, line 4: " + line(gupix_bad)},
        {28, "results\nElement Z Line\n26 Fe K 6.4 640 -inf 12 5\n",
         " Read error in file d1.dat, line 3: 26 Fe K 6.4 640 -inf 12 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stop leaves READDATA as a StopRun exception, which stop_text catches; a run that
        // goes on to its end is reported as a failure.
        EXPECT_EQ(stop_text([&] { read(c.code, c.text); }), c.stop);
    }
}

// The sample files of the three layouts.
TEST_F(PixeFiles, SampleFiles) {
    const auto text = [](const char* name) {
        std::ifstream in(std::filesystem::path(QVR_TEST_DATA_DIR) / "formats" / name,
                         std::ios::binary);
        // A sample file that cannot be opened gives an empty text, and the area checks then fail
        // because the peaks stay 0.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    read(26, text("axil_fe_si.txt"));
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 1500.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[1], std::sqrt(1875.0));
    EXPECT_DOUBLE_EQ(fe().pixarea[2], 0.0);
    EXPECT_DOUBLE_EQ(si().pixarea[1], 400.0);
    EXPECT_DOUBLE_EQ(si().pixsigma[1], std::sqrt(449.0));
    EXPECT_EQ(console_text(), " Element Cu from AXIL file not in STR file\n");

    read(28, text("gupix_windows.txt"));
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 2000.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[1], 100.0);
    EXPECT_DOUBLE_EQ(si().pixarea[1], 900.0);
    EXPECT_DOUBLE_EQ(si().pixsigma[1], 90.0);
    EXPECT_EQ(console_text(), " Element Cu from GUPIX file not in STR file\n");

    read(28, text("gupix_older.txt"));
    EXPECT_DOUBLE_EQ(fe().pixarea[1], 2000.0);
    EXPECT_DOUBLE_EQ(fe().pixsigma[1], 100.0);
    EXPECT_DOUBLE_EQ(fe().pixarea[21], 0.0);
    EXPECT_DOUBLE_EQ(si().pixarea[1], 900.0);
    EXPECT_EQ(console_text(), " Element Cu from GUPIX file not in STR file\n");
}

}  // namespace
}  // namespace qvr
