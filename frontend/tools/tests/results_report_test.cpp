// The report as the results viewer reads it: line ends of every kind, the report's name, the
// engine's own report, the forward scan, and the viewer's layout, font and clipboard rules.

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/tools/results_report.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/tests/results_fixture.hpp"

namespace {

using Mod::ReportRead;
using Strings = std::vector<std::string>;

// Follows a sample's report from disk to the results viewer: the name is built from Mod::BatchName
// and Mod::CurSample, the file is found and split into entries, and a scan picks lines out of
// them. The ReportReading tests put files in the fixture's data folder and set those globals by
// hand. The ResultsViewerRules tests need no fixture, since the functions they call work from
// their arguments; LayoutFor also writes to the rectangle it is given.
class ReportReading : public results_test::ResultsTest {};

TEST_F(ReportReading, LinesEndAtCarriageReturnLineFeedOrBoth) {
    struct Case {
        std::string bytes;
        Strings entries;
    };
    // Two carriage returns in a row give an empty entry, while CR LF counts as one line end. A
    // final line end adds no entry, and a last line without one still counts.
    const Case cases[] = {
        {"a\rb\r\rc", {"a", "b", "", "c"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        write("abc12.res", c.bytes);
        // The old entry must vanish even for the empty file, so reading replaces the list and does
        // not append.
        Strings lines = {"old"};
        EXPECT_EQ(Mod::ReadReportFile("abc12.res", lines), ReportRead::Read);
        EXPECT_EQ(lines, c.entries) << testing::PrintToString(c.bytes);
    }
    // Unlike an empty file, a missing one leaves the caller's list as it was.
    Strings kept = {"previous sample"};
    EXPECT_EQ(Mod::ReadReportFile("abc13.res", kept), ReportRead::Missing);
    EXPECT_EQ(kept, Strings{"previous sample"});
}

TEST_F(ReportReading, ReportNamesFollowTheBatchAndSampleCode) {
    struct Case {
        std::string batch;
        int sample;
        std::string name;
    };
    // Three characters of the batch name are followed by a two-character sample code. Sample 1 is
    // padded to 01, and 105 becomes a5, with a standing for ten tens.
    const Case cases[] = {{"abcdef", 12, "abc12.res"}, {"abcdef", 105, "abca5.res"},
                          {"ab", 1, "ab01.res"}, {"ausi", 1, "aus01.res"}};
    for (const Case& c : cases) {
        Mod::BatchName = c.batch;
        Mod::CurSample = static_cast<std::int16_t>(c.sample);
        EXPECT_EQ(Mod::ReportFileName(), c.name);
    }
}

TEST_F(ReportReading, TheEnginesReportGivesOneEntryPerLine) {
    report("aus01.res", "aus01.res");
    const std::string text = read("aus01.res");
    Strings lines;
    ASSERT_EQ(Mod::ReadReportFile("aus01.res", lines), ReportRead::Read);
    // The engine ends every line with LF alone.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    // Searching backwards from position 0 can match only there, so this tests how the sixth entry
    // starts.
    EXPECT_EQ(lines[5].rfind("File: ausi.dat: ", 0), 0u);
    ASSERT_EQ(text.back(), '\n');
    // The final LF is cut off first; otherwise the last LF found would be that one and the
    // expected line would be empty.
    const std::string body = text.substr(0, text.size() - 1);
    EXPECT_EQ(lines.back(), body.substr(body.rfind('\n') + 1));
}

TEST_F(ReportReading, TheReportIsFoundWhateverItsLetterCase) {
    write("ABC12.RES", "x\n");
    Mod::CurSample = 12;
    EXPECT_EQ(platform::nameOf(Mod::FindReport(Mod::ReportFileName())), "ABC12.RES");
    Mod::CurSample = 13;
    EXPECT_EQ(Mod::FindReport(Mod::ReportFileName()), "");
}

TEST_F(ReportReading, TheScanGoesForwardOnlyAndStopsForGood) {
    Mod::ReportScan scan({"File: a.dat: x", "E = 1 ch + 2 keV, CHARGE = 3 puC", "file: b.dat: y",
                          "nothing"});
    std::string line;
    // Letter case is ignored: the second line matches although it has CHARGE and uC.
    ASSERT_TRUE(scan.next("charge =", "uc", line));
    EXPECT_EQ(scan.linesRead(), 2) << "the 1-based number of the line found";
    ASSERT_TRUE(scan.next("File:", ":", line));
    EXPECT_EQ(line, "file: b.dat: y");
    EXPECT_EQ(scan.linesRead(), 3);
    EXPECT_FALSE(scan.next("File:", ":", line)) << "never rewound to the first spectrum line";
    EXPECT_FALSE(scan.next("", "", line)) << "after the end nothing is found";
}

TEST(ResultsViewerRules, FontNamesAndSizesStepAsTheLabelsSay) {
    using namespace Mod::TextResults;
    // The first three names form a ring, and both sans serif names enter it at Courier. Any other
    // name comes back unchanged, even courier in small letters.
    const std::pair<std::string, std::string> names[] = {
        {"Courier", "Arial"},          {"Arial", "Arial Narrow"}, {"Arial Narrow", "Courier"},
        {"MS Sans Serif", "Courier"}, {"Microsoft Sans Serif", "Courier"},
        {"courier", "courier"},       {"Times New Roman", "Times New Roman"}};
    for (const auto& [from, to] : names) EXPECT_EQ(NextFontName(from), to) << from;
    // Each row holds the size, the next larger and the next smaller. The fraction is dropped
    // before the step: 8.25 counts as 8 and gives 9 or 7. Shrinking stops at 6, but a size already
    // below that, such as 5, is kept.
    const float sizes[][3] = {{8.25f, 9, 7}, {6, 7, 6}, {6.75f, 7, 6}, {5, 6, 5}, {12, 13, 11}};
    for (const auto& s : sizes) {
        EXPECT_EQ(LargerFontSize(s[0]), s[1]) << s[0];
        EXPECT_EQ(SmallerFontSize(s[0]), s[2]) << s[0];
    }
    EXPECT_EQ(FontToolTip("Arial", 8.25f), "Current font is Arial, size 8.25");
}

TEST(ResultsViewerRules, LayoutNeedsBothSizesAndStoresEachOnItsOwn) {
    using Mod::TextResults::LayoutFor;
    struct Case {
        float width, height;
        bool apply;
        int storedWidth, storedHeight;
    };
    // Both limits are exclusive: width 1000 and height 1950 fail, 1001 and 1951 pass.
    const Case cases[] = {
        {7000, 8000, true, 7000, 8000},
        {1000, 8000, false, 5, 8000},  // too narrow: only the height is kept
        {7000, 1950, false, 7000, 6},  // no higher than the border: only the width
        {1001, 1951, true, 1001, 1951},
    };
    for (const Case& c : cases) {
        Mod::WindowRectRec rect;
        // 5 and 6 are marks that survive when a size is not stored.
        rect.Width = 5;
        rect.Height = 6;
        const auto l = LayoutFor(c.width, c.height, 1950, 1700, rect);
        EXPECT_EQ(l.apply, c.apply) << c.width << "x" << c.height;
        EXPECT_EQ(rect.Width, c.storedWidth);
        EXPECT_EQ(rect.Height, c.storedHeight);
        if (!l.apply) continue;
        EXPECT_EQ(l.listWidth, c.width - 220);
        EXPECT_EQ(l.listHeight, c.height - 1950);
        EXPECT_EQ(l.framesTop, c.height - 2060);
        EXPECT_EQ(l.hintTop, c.height - 980);
    }
}

TEST(ResultsViewerRules, ClipboardTexts) {
    using namespace Mod::TextResults;
    EXPECT_EQ(WholeReportText({"a", "", "b c"}), "\na\n\nb c");
    EXPECT_EQ(WholeReportText({}), "");
    // Leading blanks vanish, a run of blanks becomes one tab, and the last cell also ends in a
    // tab.
    EXPECT_EQ(LineCells("  Element  1: Au  "), "Element\t1:\tAu\t");
    EXPECT_EQ(SelectedLinesTable({"E = 2 ch"}), "E\t=\t2\tch\t");
    // With several lines each row ends in LF; the single line above gets none.
    EXPECT_EQ(SelectedLinesTable({"a b", "c"}), "a\tb\t\nc\t\n");
    EXPECT_EQ(SelectedLinesTable({}), "");
}

}  // namespace
