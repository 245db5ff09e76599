// The data-and-fit plot's RoI commands without windows: the row moves of "SSU" and their
// undoing by "RoI refresh" on six RoIs with distinct edges, the refresh's failure text, and
// the RoI table as clipboard text in both views.

#include "frontend/plots/fit_roi_tools.hpp"

#include <set>
#include <stdexcept>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/roi_fit.hpp"
#include "frontend/plots/tests/fit_fixture.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace {

using festate_test::StateTest;

// The RoI window as its controls behave: a tick box's click stores FitRoIOn and recomputes
// the row through the table the window shows.
class TableRows : public Mod::FitRoIRows {
  public:
    // Changes the text only. FitRoIChannels is left alone and no row is recomputed, so a caller
    // has to see to both.
    void setBound(int box, std::int16_t channel) override { t.BoundText[box] = std::to_string(channel); }
    // A ticked row is first clicked off, so clicking it on again is a real change. Whichever
    // branch is taken, the row is recomputed at least once, even when it was unticked and stays
    // so.
    void retick(int row, bool on) override {
        if (t.Tick[row] != 0) click(row, 0);
        else if (!on) recompute(2 * row);
        if (on) click(row, 1);
    }
    void recompute(int box) override {
        // Throws before the table is touched, standing in for a row whose computation fails.
        if (box == failAt) throw std::runtime_error("failing row");
        Mod::RoIfitText4Change(t, box, true);
    }
    void show() override { ++shows; }
    void titled(const std::string& c) override { caption = c; }

    // Keeps the table's tick (0 or 1) and the global flag (0 or -1) in step, then recomputes
    // through the row's first box, 2 * row.
    void click(int row, std::int16_t v) {
        t.Tick[row] = v;
        Mod::FitRoIOn(row) = v ? -1 : 0;
        recompute(2 * row);
    }
    Mod::RoIfitTable t;
    // No box has the number -1, so nothing fails until a test sets this.
    int failAt = -1;
    int shows = 0;
    std::string caption;
};

class FitRoITools : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        fitfixture::standardSample(view);
        // The global now points at a member of this fixture; TearDown has to clear it before the
        // fixture is destroyed.
        Mod::setDataFitPlot(&plot);
        plot.Combo1 = 0;
        // The sample number appears at the end of the captions checked below.
        Mod::CurSample = 3;
        fresh();
    }
    // Six RoIs with distinct edges: RoI r spans 10r + 1 to 10r + 5.
    void fresh() {
        // A new TableRows also resets failAt, the caption and every tick, so a case takes nothing
        // over from the one before.
        rows = TableRows{};
        Mod::FitRoISSU = false;
        for (int r = 0; r < 6; ++r) {
            // Channels count from 1 and boxes from 0: RoI 2 stores 21 and 25 in channels 5 and 6
            // and shows them in boxes 4 and 5.
            Mod::FitRoIChannels(2 * r + 1) = static_cast<std::int16_t>(10 * r + 1);
            Mod::FitRoIChannels(2 * r + 2) = static_cast<std::int16_t>(10 * r + 5);
            rows.setBound(2 * r, Mod::FitRoIChannels(2 * r + 1));
            rows.setBound(2 * r + 1, Mod::FitRoIChannels(2 * r + 2));
            Mod::FitRoIOn(r) = 0;
        }
    }
    void TearDown() override {
        Mod::setDataFitPlot(nullptr);
        StateTest::TearDown();
    }
    // Only adds ticks and does not remove others, so it needs the unticked rows that fresh()
    // leaves.
    void tickOnly(const std::set<int>& on) {
        for (int r = 0; r < 6; ++r)
            if (on.count(r)) rows.click(r, 1);
    }
    // Reads the global flags, not the table's ticks; the tests compare the two separately.
    std::set<int> ticks() const {
        std::set<int> out;
        for (int r = 0; r < 6; ++r)
            if (Mod::FitRoIOn(r) != 0) out.insert(r);
        return out;
    }
    std::pair<int, int> edges(int r) const { return {Mod::FitRoIChannels(2 * r + 1), Mod::FitRoIChannels(2 * r + 2)}; }
    // The edges fresh() gave RoI r. As they are distinct, comparing edges(k) with own(from) tells
    // which RoI row k now holds.
    static std::pair<int, int> own(int r) { return {10 * r + 1, 10 * r + 5}; }

    Mod::RecordingDataFitPlot plot;
    TableRows rows;
};

TEST_F(FitRoITools, SSUMovesTheFirstThreeTickedRoIsAndRefreshPutsThemBack) {
    struct Case {
        std::set<int> ticked;
        std::vector<int> order;        // RoifssuOrder after SSU
        std::vector<int> rowsFrom;     // the RoI whose edges rows 0 to 2 hold (-1 unticked)
    };
    // The order lists the ticked RoIs upwards and is filled up with -1. With 1 and 4 ticked, rows
    // 0 and 1 take 11 to 15 and 41 to 45 and row 2 is unticked. With five ticked, all five are
    // listed but only the first three fill rows.
    const std::vector<Case> cases = {
        {{1, 4}, {1, 4, -1, -1, -1, -1}, {1, 4, -1}},
        {{}, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1}},
        {{0, 1, 2, 3, 5}, {0, 1, 2, 3, 5, -1}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        fresh();
        tickOnly(c.ticked);
        Mod::FitRoISSUTable(rows);
        EXPECT_TRUE(Mod::FitRoISSU);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Mod::RoifssuOrder(k), c.order[static_cast<std::size_t>(k)]) << k;
        for (int k = 0; k < 3; ++k) {
            const int from = c.rowsFrom[static_cast<std::size_t>(k)];
            // A row without a source must be unticked in both places and its twelve cells emptied,
            // or old results would stay on view.
            if (from < 0) {
                EXPECT_EQ(Mod::FitRoIOn(k), 0) << k;
                EXPECT_EQ(rows.t.Tick[k], 0) << k;
                for (int col = 0; col < 12; ++col) EXPECT_EQ(rows.t.Cells[12 * k + col].Caption, "") << k;
            } else {
                EXPECT_EQ(edges(k), own(from)) << k;
                EXPECT_EQ(rows.t.BoundText[2 * k], std::to_string(own(from).first));
                EXPECT_NE(Mod::FitRoIOn(k), 0) << k;
            }
        }
        // RoIs 3 to 5 keep their edges and ticks.
        for (int r = 3; r < 6; ++r) {
            EXPECT_EQ(edges(r), own(r)) << r;
            EXPECT_EQ(Mod::FitRoIOn(r) != 0, c.ticked.count(r) == 1) << r;
        }
        EXPECT_EQ(rows.caption, "Regions of Interest (Fit:  Separated Spectra with Uncertainties):  Sample 3");

        // The refresh must undo the overwritten rows: in the first case rows 0 and 1 return to 1
        // to 5 and 11 to 15, and the tick SSU gave row 0 goes away.
        EXPECT_TRUE(Mod::FitRoIRefresh(rows));
        EXPECT_FALSE(Mod::FitRoISSU);
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(edges(r), own(r)) << r;
            EXPECT_EQ(rows.t.BoundText[2 * r + 1], std::to_string(own(r).second)) << r;
        }
        EXPECT_EQ(ticks(), c.ticked);
        for (int r = 0; r < 6; ++r) EXPECT_EQ(rows.t.Tick[r] != 0, c.ticked.count(r) == 1) << r;
        EXPECT_EQ(rows.caption, "Regions of Interest (Fit): Sample 3");
    }
}

TEST_F(FitRoITools, LeavingSSUThroughTheRoIMenuRestoresNothing) {
    tickOnly({1, 4});
    Mod::FitRoISSUTable(rows);
    // With the flag already cleared the refresh still succeeds, but it takes the edges as they
    // stand and does not put the RoIs back.
    Mod::FitRoISSU = false;  // Tools > "&ROIs"
    EXPECT_TRUE(Mod::FitRoIRefresh(rows));
    EXPECT_EQ(edges(0), own(1));
    EXPECT_EQ(edges(1), own(4));
    // Rows 0 and 1 were ticked by SSU, and RoI 4 kept its own tick in its own row.
    EXPECT_EQ(ticks(), (std::set<int>{0, 1, 4}));
}

TEST_F(FitRoITools, RefreshFailureNamesTheRowAndItsOrder) {
    tickOnly({1, 4});
    Mod::FitRoISSUTable(rows);
    struct Case {
        int failAt;
        const char* text;
    };
    // The row is the box number halved: box 2 belongs to row 1, whose order entry is 4. Box 11 is
    // the second bound of row 5, so the refresh has to reach second bounds too; that entry is -1
    // because only two RoIs were ticked.
    for (const Case& c : {Case{2, "Unknown error, RoifssuOrder(1)=4"}, Case{0, "Unknown error, RoifssuOrder(0)=1"},
                          Case{11, "Unknown error, RoifssuOrder(5)=-1"}}) {
        rows.failAt = c.failAt;
        // Set again for each case, so that each starts in the SSU view whatever the failed refresh
        // before it left behind.
        Mod::FitRoISSU = true;
        dialogs.answerBox(vb::vbOK, c.text);
        EXPECT_FALSE(Mod::FitRoIRefresh(rows));
        EXPECT_EQ(dialogs.boxes.back().title, "PlotFit.Command12 warning");
    }
    // Past the sixth row there is no order entry to show.
    EXPECT_EQ(Mod::FitRoIRefreshError(6), "Unknown error, RoifssuOrder(6)=-1");
    EXPECT_TRUE(dialogs.done());
}

TEST_F(FitRoITools, ClipboardTextOfBothViews) {
    // Both callbacks take an int by reference, as CopyFitRoITable expects. The title ignores it,
    // while the values read it as the switch that suppresses the line feed.
    auto title = [this](int&) { return Mod::RoIfitTitle(rows.t); };
    auto values = [this](int& noLineFeed) { return Mod::RoIfitValues(rows.t, noLineFeed != 0); };
    vb::MemoryClipboard clip;
    vb::Clipboard* prev = vb::setClipboard(&clip);
    // Each field ends in a tab, so the number of tabs is the number of fields.
    auto fields = [](const std::string& line) {
        int tabs = 0;
        for (char ch : line) tabs += ch == '\t';
        return tabs;
    };
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
            out.push_back(text.substr(start, lf - start));
        EXPECT_EQ(start, text.size()) << "every line ends in a line feed";
        return out;
    };

    tickOnly({0, 4});
    Mod::CopyFitRoITable(title, 0, values);
    std::vector<std::string> l = lines(clip.getText());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].substr(0, 15), "ROI\tFirst\tLast\t");
    // Three fields for number and edges plus the row's twelve cells make 15.
    EXPECT_EQ(fields(l[0]), 15);
    // Only ticked rows give a line, and the number shown counts from 0.
    EXPECT_EQ(l[1].substr(0, 7), " 0\t1\t5\t");
    EXPECT_EQ(l[2].substr(0, 9), " 4\t41\t45\t");
    EXPECT_EQ(fields(l[1]), 15);

    // RoI 4 is still ticked in its own row, yet the copy in this view has no line for it there;
    // its edges appear through row 1.
    Mod::FitRoISSUTable(rows);
    Mod::CopyFitRoITable(title, 0, values);
    l = lines(clip.getText());
    ASSERT_EQ(l.size(), 3u);  // rows 0 and 1: RoIs 0 and 4
    EXPECT_EQ(fields(l[0]), 3 + 12 + 1 + 12);
    // The heads "ROI", "First" and "Last" with their tabs take 4 + 6 + 5 = 15 characters, so the
    // first cell's head starts at 15.
    EXPECT_EQ(l[0].substr(15, 8), "SS - Si\t");
    // The number is that of the table row, 1, while the edges are those of RoI 4.
    EXPECT_EQ(l[2].substr(0, 9), " 1\t41\t45\t");
    EXPECT_EQ(fields(l[1]), 3 + 12 + 1 + 12);
    vb::setClipboard(prev);
}

}  // namespace
