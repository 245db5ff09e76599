// The spectrum file layouts, checked against the columns and lines the layouts fix: the
// dialog family (print zones of 14 columns) and the polynomial family (joined values).

#include "frontend/tools/spectrum_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Mod;

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Values of channels 1 to last + 1 (the plots' numbering, channel 0 unused): the layouts
// write channel 1 first; head fills the first channels.
vb::Array<float> values(int last, const std::vector<float>& head = {}) {
    // The upper bound last + 1 gives last + 1 usable channels: values(512) holds 513 of them and
    // values(1023) exactly 1024, a difference the length checks below depend on.
    vb::Array<float> a(0, last + 1);
    for (std::size_t i = 0; i < head.size(); ++i) a(static_cast<int>(i) + 1) = head[i];
    return a;
}

const vb::Array<float> kNone;

TEST(DialogLayout, NullSpectrumLinesByCode) {
    struct Case {
        int code;
        std::size_t lines;
        std::size_t firstValue;  // the index of the first value line
    };
    for (const Case& c : {Case{0, 512, 0}, Case{6, 2048, 0}, Case{8, 13 + 2048, 13},
                          Case{3, 13 + 512, 13}}) {
        SCOPED_TRACE(c.code);
        const SpectrumLayout l = DialogSpectrumLines(c.code, DialogWriter::NullSpectrum, kNone);
        ASSERT_EQ(l.status, LayoutStatus::Ok);
        ASSERT_EQ(l.lines.size(), c.lines);
        for (std::size_t i = c.firstValue; i < l.lines.size(); ++i) ASSERT_EQ(l.lines[i], " 0") << i;
    }
    const auto three = DialogSpectrumLines(3, DialogWriter::NullSpectrum, kNone).lines;
    // Both heads bring the line number to column 15, where the second zone starts: here 13
    // characters and one blank, for code 8 only 12 characters and two blanks, because its text has
    // no leading blank.
    EXPECT_EQ(three[0], " header line " + blanks(1) + " 1 ");
    EXPECT_EQ(three[9], " header line " + blanks(1) + " 10 ");
    EXPECT_EQ(three[12], " header line " + blanks(1) + " 13 ");
    const auto eight = DialogSpectrumLines(8, DialogWriter::NullSpectrum, kNone).lines;
    EXPECT_EQ(eight[0], "header line " + blanks(2) + " 1 ");
    const auto five = DialogSpectrumLines(5, DialogWriter::NullSpectrum, kNone).lines;
    ASSERT_EQ(five.size(), 512u);
    // Channel and value take a zone each: " 0 " is 3 characters and 11 blanks, " 511 " is 5 and 9,
    // so both values start in column 15.
    EXPECT_EQ(five[0], " 0 " + blanks(11) + " 0");
    EXPECT_EQ(five[511], " 511 " + blanks(9) + " 0");
    const auto four = DialogSpectrumLines(4, DialogWriter::NullSpectrum, kNone).lines;
    ASSERT_EQ(four.size(), 128u);
    std::string row = " 0";
    for (int k = 1; k < 8; ++k) row += blanks(12) + " 0";
    EXPECT_EQ(four[127], row);
    EXPECT_EQ(DialogSpectrumLines(7, DialogWriter::NullSpectrum, kNone).lines.size(), 256u);
}

TEST(DialogLayout, HalvardFilesHaveElevenHeadLinesAndFiftyTwoRows) {
    const auto l = DialogSpectrumLines(1, DialogWriter::NullSpectrum, kNone).lines;
    // 11 head lines, 51 full rows for channels 0 to 509 and one row for the last two channels: 11
    // + 51 + 1 = 63. Row n, counted from 0, is at index 11 + n, which puts "500 |" at 61.
    ASSERT_EQ(l.size(), 63u);
    EXPECT_EQ(l[0], "File Created by Talvo");
    EXPECT_EQ(l[2], "LCharge 1.000000 uC TrueCharge 1.000000 uC");
    EXPECT_EQ(l[6], "Ltime 000.00  secs, RTime 000.00  secs, Percentage 100.0");
    EXPECT_EQ(l[9], "Number       1      2      3      4      5      6      7      8      9     10");
    EXPECT_EQ(l[10], std::string(68, '-'));
    // A row: "000 |" in columns 1 to 5, ten values from column 15 in steps of 14.
    std::string row = "000 |" + blanks(9) + " 0";
    for (int k = 1; k < 10; ++k) row += blanks(12) + " 0";
    EXPECT_EQ(l[11], row);
    EXPECT_EQ(l[11].substr(140), " 0") << "the tenth value starts in column 141";
    EXPECT_EQ(l[12].substr(0, 5), "010 |");
    EXPECT_EQ(l[61].substr(0, 5), "500 |");
    // The short last row holds channels 510 and 511 but carries the label 512, while the
    // polynomial layout labels the same row 510; the two expectations are not interchangeable.
    EXPECT_EQ(l[62], "512 |" + blanks(9) + " 0" + blanks(12) + " 0");

    const auto fit = DialogSpectrumLines(2, DialogWriter::FitFile, values(512)).lines;
    ASSERT_EQ(fit.size(), 63u);
    EXPECT_EQ(fit[0], "File Created by Talvo V6.7 - Feb 2000");
    EXPECT_EQ(fit[1], "Scalar A1 is collecting charge");
}

TEST(DialogLayout, FitValuesFollowTheZonesAndTheirSource) {
    // 1.5, -2 and 0.5 start at columns 1, 15 and 29; .5 has no zero before the point.
    const auto four = DialogSpectrumLines(4, DialogWriter::FitFile, values(1024, {1.5f, -2, 0.5f}));
    ASSERT_EQ(four.status, LayoutStatus::Ok);
    // " 1.5" and 10 blanks fill the first zone, "-2" and 12 blanks the second; with " .5" that
    // makes 14 + 14 + 3 = 31 characters. A positive number keeps a blank where the minus sign
    // would stand.
    EXPECT_EQ(four.lines[0].substr(0, 31), " 1.5" + blanks(10) + "-2" + blanks(12) + " .5");

    // Code 0 writes channels 0 to 511 one a line; the 513th channel (the spare) is not used.
    vb::Array<float> fit = values(512);
    // Channel c lies at index c + 1. Steps of 0.25 are exact in binary, so no rounding enters the
    // texts: channel 38 gives 9.5 - 10 = -.5, channel 40 gives 0 and channel 511 gives 127.75 - 10
    // = 117.75.
    for (int c = 0; c <= 512; ++c) fit(c + 1) = 0.25f * static_cast<float>(c) - 10;
    const auto zero = DialogSpectrumLines(0, DialogWriter::FitFile, fit);
    ASSERT_EQ(zero.lines.size(), 512u);
    EXPECT_EQ(zero.lines[0], "-10");
    EXPECT_EQ(zero.lines[38], "-.5");
    EXPECT_EQ(zero.lines[40], " 0");
    EXPECT_EQ(zero.lines[511], " 117.75");

    // A 512-channel fit cannot fill 1024 channels: nothing is written.
    for (int code : {4, 6, 7, 8}) {
        SCOPED_TRACE(code);
        const auto l = DialogSpectrumLines(code, DialogWriter::FitFile, values(512));
        EXPECT_EQ(l.status, LayoutStatus::ShortSource);
        EXPECT_TRUE(l.lines.empty());
    }
    // The source holds exactly the 1024 channels written. Codes 6 and 8 have 1024 value lines for
    // a fit file, against 2048 for the null spectrum.
    EXPECT_EQ(DialogSpectrumLines(6, DialogWriter::FitFile, values(1023)).lines.size(), 1024u);
    EXPECT_EQ(DialogSpectrumLines(8, DialogWriter::FitFile, values(1024)).lines.size(), 13u + 1024u);
    EXPECT_EQ(DialogSpectrumLines(0, DialogWriter::FitFile, kNone).status, LayoutStatus::ShortSource);
    // Code 9 lies beyond the dialog family, though the polynomial family writes it.
    EXPECT_EQ(DialogSpectrumLines(9, DialogWriter::NullSpectrum, kNone).status, LayoutStatus::BadCode);
}

TEST(PolyLayout, CoefficientHeadsAndChannelCounts) {
    vb::Array<float> curve = values(2048);
    // Each value equals its channel number, so the first and last line of a layout show which
    // channels it covers.
    for (int c = 0; c <= 2048; ++c) curve(c + 1) = static_cast<float>(c);
    const std::array<float, 5> coef{1.5f, -2, 0.5f, 0, 1e-7f};

    struct Case {
        int code;
        std::size_t lines;
        std::string first, last;
    };
    for (const Case& c : {
             // Code 0 stops at channel 2043, code 6 goes on to 2047. Codes 3, 8 and 9 start with
             // five coefficient lines and eight header lines. Codes 5 and 9 write channel and
             // value as a pair; code 4 joins eight values a line, codes 7 and 10 four, so the 64
             // lines of code 10 cover 256 channels.
             Case{0, 2044, " 0", " 2043"},
             Case{6, 2048, " 0", " 2047"},
             Case{3, 5 + 8 + 512, "coef 0   1.5", " 511"},
             Case{8, 5 + 8 + 2048, "coef 0   1.5", " 2047"},
             Case{9, 5 + 8 + 256, "coef 0   1.5", " 255  255"},
             Case{5, 512, " 0  0", " 511  511"},
             Case{4, 128, " 0 1 2 3 4 5 6 7", " 1016 1017 1018 1019 1020 1021 1022 1023"},
             Case{7, 256, " 0 1 2 3", " 1020 1021 1022 1023"},
             Case{10, 64, " 0 1 2 3", " 252 253 254 255"},
         }) {
        SCOPED_TRACE(c.code);
        const SpectrumLayout l = PolySpectrumLines(c.code, curve, coef, "10");
        ASSERT_EQ(l.status, LayoutStatus::Ok);
        ASSERT_EQ(l.lines.size(), c.lines);
        EXPECT_EQ(l.lines.front(), c.first);
        EXPECT_EQ(l.lines.back(), c.last);
    }
    const auto three = PolySpectrumLines(3, curve, coef, "10").lines;
    EXPECT_EQ(three[1], "coef 1  -2");
    EXPECT_EQ(three[2], "coef 2   .5");
    EXPECT_EQ(three[4], "coef 4   1E-07");
    EXPECT_EQ(three[5], "header line " + blanks(2) + " 1 ");
    EXPECT_EQ(three[12], "header line " + blanks(2) + " 8 ");
    EXPECT_EQ(three[13], " 0");
    const auto nine = PolySpectrumLines(9, curve, coef, "10").lines;
    EXPECT_EQ(nine[12], "header line " + blanks(2) + " 8 ");
    EXPECT_EQ(nine[13], " 0  0");
}

TEST(PolyLayout, HalvardHeadHoldsCoefficientsAndTheCharge) {
    vb::Array<float> curve = values(2048);
    for (int c = 0; c <= 2048; ++c) curve(c + 1) = static_cast<float>(c % 10);
    const std::array<float, 5> coef{1.5f, -2, 0.5f, 0, -0.25f};
    for (int code : {1, 2}) {
        SCOPED_TRACE(code);
        const auto l = PolySpectrumLines(code, curve, coef, "12.5").lines;
        // Six head lines, 51 rows of ten values and a last row of two: 6 + 51 + 1 = 58.
        ASSERT_EQ(l.size(), 58u);
        EXPECT_EQ(l[0], "File Created by TALVO v2.0 - Feb 1999");
        EXPECT_EQ(l[1], " 1.5 -2 .5 0 -.25");
        EXPECT_EQ(l[2], "LCharge 12.5 uC");
        EXPECT_EQ(l[3], "Ltime 10.00   secs, RTime 10.00  secs, Percentage 100.0");
        EXPECT_EQ(l[5], std::string(68, '-'));
        EXPECT_EQ(l[6], " 0  |  0 1 2 3 4 5 6 7 8 9");
        EXPECT_EQ(l[56], " 500  |  0 1 2 3 4 5 6 7 8 9");
        // Channels 510 and 511 hold 0 and 1 (the channel modulo 10). This label has no leading
        // blank and a single one before the bar, unlike the full rows' " 500  |".
        EXPECT_EQ(l[57], "510 |  0 1");
    }
}

TEST(PolyLayout, NegativeValuesStandApartAndOtherCodesAreRefused) {
    vb::Array<float> curve = values(2048, {1.5f, -2, -0.5f, 3});
    const std::array<float, 5> coef{};
    for (int code : {4, 7, 10}) {
        SCOPED_TRACE(code);
        // One blank stands before each value, whatever its sign; without it 1.5 and -2 would run
        // together as "1.5-2".
        EXPECT_EQ(PolySpectrumLines(code, curve, coef, "").lines[0].substr(0, 13), " 1.5 -2 -.5 3");
    }
    EXPECT_EQ(PolySpectrumLines(1, curve, coef, "").lines[6].substr(0, 19), " 0  |  1.5 -2 -.5 3");
    for (int code : {-1, 11, 12, 36}) {
        SCOPED_TRACE(code);
        const auto l = PolySpectrumLines(code, curve, coef, "");
        EXPECT_EQ(l.status, LayoutStatus::BadCode);
        EXPECT_TRUE(l.lines.empty());
    }
    EXPECT_EQ(UnwritableCodeMessage(12), "Format code 12 cannot be written");
    // These 1024 channels are enough for code 6 of a dialog fit file, but the polynomial code 6
    // writes 2048.
    EXPECT_EQ(PolySpectrumLines(6, values(1023), coef, "").status, LayoutStatus::ShortSource);
}

TEST(DialogLayout, CaptionsNameTheNineCodes) {
    EXPECT_STREQ(DialogFormatCaptions[0], "512ch x 1col");
    EXPECT_STREQ(DialogFormatCaptions[2], "Norm. Halvard data");
    EXPECT_STREQ(DialogFormatCaptions[3], "13ln head, 512ch x 1col");
    EXPECT_STREQ(DialogFormatCaptions[8], "13ln head, 1024ch x 1col");
}

}  // namespace
