// Clipboard tables of the selected samples: the peaks and edges of the engine's files as a
// raw and a sorted matrix, and the RoI tables framed around the RoI windows' texts.

#include "frontend/main/clipboard_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace {

using Mod::ListId;

// Runs the table code against a clipboard in memory and against window hooks that a test can
// replace. Sample 2 is current at the start, so tests can tell whether the walk over the samples
// comes back to it.
class ClipboardTables : public show_sample_test::ShowSampleTest {
  protected:
    void SetUp() override {
        ShowSampleTest::SetUp();
        vb::setClipboard(&clip);
        // Starts with "old" so that a clipboard emptied by the code can be told from one it never
        // touched.
        clip.setText("old");
        Mod::BatchName = "b3x";
        Mod::Samples.assign(4, Mod::SampleRec{});
        Mod::NumSamples = 3;
        Mod::CurSample = 2;
        view.list(ListId::Combo1).items = {"1", "2", "3"};
        view.list(ListId::Combo1).index = 1;
        selected = {true, true, true};
        auto& w = Mod::clipboardTableWindows();
        // The hooks are global. Starting from blank ones keeps a test from running on those
        // another test has set.
        w = Mod::ClipboardTableWindows{};
        // The index counts from 0 while samples count from 1: selected[0] stands for sample 1.
        w.ordSelected = [this](int i) { return selected[static_cast<std::size_t>(i)]; };
        w.fitRefresh = [this] { ++refreshes; };
    }
    void TearDown() override {
        // The hooks refer to this fixture and the clipboard is one of its members, so both are
        // detached before the fixture goes away.
        Mod::clipboardTableWindows() = Mod::ClipboardTableWindows{};
        vb::setClipboard(nullptr);
        ShowSampleTest::TearDown();
    }
    // A peaks file as the engine writes it: one spectrum, its peaks (mean, FWHM).
    void peaks(const std::string& code, const std::vector<std::pair<double, double>>& list) {
        // Writes the file of one sample; the code is its two-digit number. The file name begins
        // with the first three characters of the batch name, which is why "b3x" finds b3xpeak01.pe
        // and "ausi" below finds auspeak01.pe.
        std::string text = "Spectrum   1\n\n";
        int k = 0;
        char line[80];
        for (const auto& [mean, fwhm] : list) {
            std::snprintf(line, sizeof line, "Peak %3d mean= %8.2f FWHM= %6.2f\n", ++k, mean, fwhm);
            text += line;
        }
        write("b3xpeak" + code + ".pe", text + "  \n");
    }

    vb::MemoryClipboard clip;
    std::vector<bool> selected;
    int refreshes = 0;
};

// The heading for two peaks and no edges. Means come first and widths after them, each numbered 1
// and 2, so a row reads mean, mean, FWHM, FWHM.
const std::string kHeadTwoPeaks =
    "Sample#\tDet1\t\t\t\t\n"
    "\tPeaks\t\t\t\tEdges\n"
    "\tMean\t\tFWHM\t\tMeanFWHM\n"
    "\t1\t2\t1\t2\t\n";

// The raw matrix keeps the order of the files; the sorted one puts peaks under those of the first
// sample, 100 and 250. In sample 2, 99 and 252 lie within 5 of them and change places along with
// their widths. In sample 3, 106 is 6 away from 100, so its mean and its width are left blank.
TEST_F(ClipboardTables, PeaksRawAndSortedUnderTheFirstSample) {
    peaks("01", {{100, 5}, {250, 6}});
    peaks("02", {{252, 7}, {99, 8}});
    peaks("03", {{106, 9}, {250, 10}});
    Mod::PutOnClipboardPeaks();
    EXPECT_EQ(clip.getText(), kHeadTwoPeaks +
                                  "\n\tRaw Matrix\n"
                                  "1\t100\t250\t5\t6\t\n"
                                  "2\t252\t99\t7\t8\t\n"
                                  "3\t106\t250\t9\t10\t\n"
                                  "\n\tSorted Matrix\n"
                                  "1\t100\t250\t5\t6\t\n"
                                  "2\t99\t252\t8\t7\t\n"
                                  "3\t\t250\t\t10\t\n");
    // Each sample shown and the fit plot refreshed, then the remembered one again.
    EXPECT_EQ(view.shownSamples, (std::vector<std::int16_t>{1, 2, 3, 2}));
    EXPECT_EQ(refreshes, 4);
    EXPECT_EQ(Mod::CurSample, 2);
}

// A peak is not used up by a match: 102 is 2 away from both 100 and 104, so it fills both columns.
TEST_F(ClipboardTables, APeakBetweenTwoReferencePeaksFillsBoth) {
    selected = {true, true, false};
    peaks("01", {{100, 1}, {104, 2}});
    peaks("02", {{102, 3}});
    Mod::PutOnClipboardPeaks();
    const std::string text = clip.getText();
    // The first match wins, even in the reference row itself: 100 lies within 5 of 104.
    EXPECT_NE(text.find("\tSorted Matrix\n1\t100\t100\t1\t1\t\n2\t102\t102\t3\t3\t\n"),
              std::string::npos)
        << text;
}

// Uses a peaks file that also has edges. The columns for edge means and widths follow those of the
// peaks, which makes eight values in the row of sample 1.
TEST_F(ClipboardTables, PeaksAndEdgesOfTheEnginesFile) {
    Mod::BatchName = "ausi";
    selected = {true, false, false};
    std::filesystem::copy_file(std::string(TALVO_TEST_DATA_DIR) + "/peaks/auspeak01.pe",
                               std::filesystem::path(data) / "auspeak01.pe");
    Mod::PutOnClipboardPeaks();
    const std::string text = clip.getText();
    EXPECT_EQ(text.substr(0, text.find("\n\tRaw")),
              "Sample#\tDet1\t\t\t\t\t\t\t\t\n"
              "\tPeaks\t\t\t\tEdges\t\t\t\t\n"
              "\tMean\t\tFWHM\t\tMean\t\tFWHM\t\t\n"
              "\t1\t2\t1\t2\t1\t2\t1\t2\t\n");
    EXPECT_NE(text.find("\tRaw Matrix\n1\t474.95\t922.38\t1.61\t7.66\t75.6\t564.66\t1.12\t6.9\t\n"),
              std::string::npos)
        << text;
    for (char ch : text) EXPECT_NE(ch, '\r');
}

// Without a selected sample there is no reference row and no peak count, so the heading has no
// columns and both matrices have a title but no rows.
TEST_F(ClipboardTables, NoSelectedSampleGivesTheFrameOnly) {
    selected = {false, false, false};
    Mod::PutOnClipboardPeaks();
    EXPECT_EQ(clip.getText(), "Sample#\t\n\t\n\t\n\t\n\n\tRaw Matrix\n\n\tSorted Matrix\n");
}

// Sample 1 was read before the file of sample 2 turned out to be missing. The rows collected so
// far are dropped, and the clipboard is emptied rather than left with "old". The walk stops on
// sample 2, which is also the starting sample, so it is not shown again.
TEST_F(ClipboardTables, StoppingAtAMissingFileLeavesTheClipboardEmpty) {
    peaks("01", {{100, 5}});
    dialogs.answerBox(vb::vbCancel, "b3xpeak02.pe does not exist (Cancel to abort routine)");
    Mod::PutOnClipboardPeaks();
    EXPECT_EQ(clip.getText(), "");
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(view.shownSamples, (std::vector<std::int16_t>{1, 2}));
}

// "mean=x" cannot be turned into a number. The failure is caught inside PutOnClipboardPeaks, which
// shows a box and leaves an empty clipboard.
TEST_F(ClipboardTables, AValueThatIsNoNumber) {
    selected = {true, false, false};
    write("b3xpeak01.pe", "Spectrum   1\nPeak   1 mean=x FWHM= 2.00\n");
    dialogs.answerBox(vb::vbOK, "Unknown error");
    Mod::PutOnClipboardPeaks();
    EXPECT_EQ(dialogs.boxes.back().title, "PutOnClipboardPeaks warning");
    EXPECT_EQ(clip.getText(), "");
}

// Two means match when they differ by less than the tolerance: 104.9 matches 100 but 105 does not.
// A tolerance of 0 stands for 5, and when a variable is passed the 5 is written back to it.
TEST_F(ClipboardTables, PeaksMatchTolerance) {
    EXPECT_TRUE(Mod::PeaksMatch(100, 104.9f, 0));
    EXPECT_FALSE(Mod::PeaksMatch(100, 105, 0));
    EXPECT_FALSE(Mod::PeaksMatch(100, 102, 1));
    EXPECT_TRUE(Mod::PeaksMatch(100, 100.5f, 1));
    float a = 1, b = 2, t = 0;
    Mod::PeaksMatch(a, b, t);
    EXPECT_EQ(t, 5);
}

// The windows supply the texts and the table adds the frame: "Sample" before the title and the
// sample number before the values. The padding passed to the window is one tab, so a second line
// such as "v3" lands under the values and not under the sample number.
TEST_F(ClipboardTables, ProfileRoITableFramesTheWindowsTexts) {
    selected = {true, false, true};
    auto& w = Mod::clipboardTableWindows();
    std::vector<int> valueSamples;
    bool realAsked = false;
    w.showProfileRoI = [&](bool real) { realAsked = real; };
    w.profileRoITitle = [](bool, int, int) { return std::string("h1\th2"); };
    w.profileRoIValues = [&](bool, int sample, const std::string& padding) {
        valueSamples.push_back(sample);
        return "v1\tv2\n" + padding + "v3\n";
    };
    std::int16_t real = 1;
    Mod::PutOnClipboardRoIfit(real);
    EXPECT_TRUE(realAsked);
    EXPECT_EQ(clip.getText(), "Sample\th1\th2\n1\tv1\tv2\n\tv3\n3\tv1\tv2\n\tv3\n");
    EXPECT_EQ(valueSamples, (std::vector<int>{1, 3}));
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(view.listIndex(ListId::Combo1), 1);

    // A window that fails: the box and an empty clipboard.
    w.profileRoIValues = [](bool, int, const std::string&) -> std::string {
        throw std::runtime_error("no RoI");
    };
    dialogs.answerBox(vb::vbOK, "Unknown error");
    Mod::PutOnClipboardRoIfit(real);
    EXPECT_EQ(dialogs.boxes.back().title, "PutOnClipboardRoIfit warning");
    EXPECT_EQ(clip.getText(), "");
}

// Each selected sample takes four presses: sep, roi, ssu, roi. The return to the starting sample
// takes the first three, without the closing roi, so two samples give 2 * 4 + 3 = 11. The title
// gets the scroll position 3 and becomes "H3".
TEST_F(ClipboardTables, FitRoITablePressesTheFitPlotsButtons) {
    selected = {false, true, true};
    auto& w = Mod::clipboardTableWindows();
    std::vector<std::string> pressed;
    w.fitSepSpectra = [&] { pressed.push_back("sep"); };
    w.fitRoIRefresh = [&] { pressed.push_back("roi"); };
    w.fitSSU = [&] { pressed.push_back("ssu"); };
    w.fitSSUMode = [] { return true; };
    w.roiFitScroll = [] { return 3; };
    w.roiFitTitle = [](int& offset) { return "H" + std::to_string(offset); };
    w.roiFitValues = [](int& noLineFeed) {
        // A wrong noLineFeed value would show up in the table as "wrong". The current sample is
        // added to the text to prove that the values were fetched while that sample was the
        // current one.
        return std::string(noLineFeed == -1 ? "v1\tv2" : "wrong") + std::to_string(Mod::CurSample);
    };
    Mod::CopyRoIfitTable();
    EXPECT_EQ(clip.getText(), "Sample\tH3\n 2\tv1\tv22\n 3\tv1\tv23\n");
    EXPECT_EQ(pressed, (std::vector<std::string>{"sep", "roi", "ssu", "roi", "sep", "roi", "ssu",
                                                 "roi", "sep", "roi", "ssu"}));
    EXPECT_EQ(Mod::CurSample, 2);
}

}  // namespace

namespace {

// The walk over the selected samples always ends on the sample it started from, and the SSU
// mode pressed for every sample is the one of the click (its own "RoI refresh" ends it).
TEST_F(ClipboardTables, FitRoITableEndsOnTheStartingSample) {
    struct Case {
        std::vector<bool> selected;
        int failingSample;  // 0: none
        const char* clipboard;
    };
    const std::vector<Case> cases = {
        {{false, true, true}, 0, "Sample\tH\n 2\tv2\n 3\tv3\n"},
        {{false, true, true}, 3, ""},
        {{false, false, false}, 0, "Sample\tH\n"},
    };
    for (const Case& c : cases) {
        // The starting sample is 1, which none of the cases selects, so being on it at the end
        // means the code went back to it.
        Mod::CurSample = 1;
        view.list(ListId::Combo1).index = 0;
        clip.setText("old");
        selected = c.selected;
        bool ssuMode = true;
        int ssuPresses = 0;
        auto& w = Mod::clipboardTableWindows();
        // A refresh turns the mode off, as the real button does. Code that asked for the mode
        // again at the next sample would find it off and leave out the SSU press.
        w.fitRoIRefresh = [&] { ssuMode = false; };
        w.fitSSU = [&] {
            ssuMode = true;
            ++ssuPresses;
        };
        w.fitSSUMode = [&] { return ssuMode; };
        w.roiFitTitle = [](int&) { return std::string("H"); };
        w.roiFitValues = [&](int&) -> std::string {
            if (Mod::CurSample == c.failingSample) throw std::runtime_error("no RoI window");
            return "v" + std::to_string(Mod::CurSample);
        };
        if (c.failingSample) {
            // Unlike PutOnClipboardRoIfit, this function passes the exception on to its caller.
            // Even so, the starting sample must be back and the clipboard empty.
            EXPECT_THROW(Mod::CopyRoIfitTable(), std::runtime_error);
        } else {
            Mod::CopyRoIfitTable();
            const int visited = static_cast<int>(std::count(c.selected.begin(), c.selected.end(), true));
            // One press for each selected sample and one for the return: two samples give 3, and
            // no sample still gives 1.
            EXPECT_EQ(ssuPresses, visited + 1);
        }
        EXPECT_EQ(clip.getText(), c.clipboard);
        EXPECT_EQ(Mod::CurSample, 1);
        EXPECT_EQ(view.list(ListId::Combo1).index, 0);
    }
}

}  // namespace
