// A new user's measured spectrum of 8192 lines of channel and count: the geometry editor's
// format list offers code 12 for it, saved it makes our engine read every line, and the
// spectra plot shows the same channels the engine read.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/windows/plotspectra.hpp"

namespace {

class FormatCodeProgram : public talvo_program::ProgramTest {
  protected:
    static float countOf(int line) {
        return 1000.0f + std::round(500.0f * std::sin(line / 300.0f));
    }
    // The measured counts of an engine-written fitted-spectrum file (columns channel, data,
    // fit), channel by channel from channel 1.
    static std::vector<float> measuredCounts(const std::string& fittedFile) {
        std::istringstream fitted(fittedFile);
        std::vector<float> measured;
        for (std::string line; std::getline(fitted, line);) {
            std::istringstream in(line);
            int ch = 0;
            float d = 0, f = 0;
            if (in >> ch >> d >> f && ch == static_cast<int>(measured.size()) + 1)
                measured.push_back(d);
        }
        return measured;
    }
    std::string file(const std::string& name) const {
        std::ifstream in(std::filesystem::path(data) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(FormatCodeProgram, ALongTwoColumnSpectrumChosenAsCode12IsReadWhole) {
    copyExampleRun("rbs-au-si");
    {
        std::ofstream out(std::filesystem::path(data) / "ausi.dat");
        for (int j = 1; j <= 8192; ++j) out << j << " " << countOf(j) << "\n";
    }
    Talvo_MDI& frame = start();
    openBatch("ausi.spc");
    ASSERT_TRUE(frame.pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    Geometry1Form& g = forms::the<Geometry1Form>();
    ASSERT_EQ(g.Combo1.ListIndex(), 8);
    driver.select(g.Combo1, 12);
    EXPECT_EQ(g.Combo1.Text(), "12: up to 32768ch: 2col to the end of the file: col2 read");
    EXPECT_FALSE(forms::testkit::saveScreenshot(g, "geometry1-format-12.png").empty());
    ASSERT_TRUE(g.mnuSaveFile_Click());
    int code = -1;
    std::istringstream(file("ausi170.geo")) >> code;
    EXPECT_EQ(code, 12) << "the format line";

    // Our engine reads every line of the file.
    ASSERT_EQ(runEngineWithExampleArgs(), 0);
    const std::string report = file("aus01.res");
    EXPECT_NE(report.find("File: ausi.dat: limited and unknown ch, 2 cols: 2nd is used."),
              std::string::npos)
        << report.substr(0, 600);
    EXPECT_NE(report.find("Compressed to  8192 channels"), std::string::npos)
        << report.substr(0, 600);
    // Its fitted-spectrum file lists the measured counts channel by channel.
    const std::vector<float> measured = measuredCounts(file("ausf0101.dat"));
    ASSERT_EQ(measured.size(), 8192u);
    int bad = 0;
    for (int j = 1; j <= 8192; ++j) bad += measured[static_cast<std::size_t>(j - 1)] != countOf(j);
    EXPECT_EQ(bad, 0);

    // The spectra plot: the same 8192 channels.
    ASSERT_TRUE(frame.pressButton("spec"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    const Mod::SpecViewRec& r = Mod::SpecView.at(0);
    ASSERT_EQ(r.NumChan, 8192);
    bad = 0;
    // Channel c at c, as the engine numbers it.
    for (int c = 1; c <= 8192; ++c) bad += r.Data(c) != measured[static_cast<std::size_t>(c) - 1];
    EXPECT_EQ(bad, 0);
    EXPECT_FALSE(
        forms::testkit::saveScreenshot(forms::the<Plotspectra>(), "plotspectra-format-12.png")
            .empty());
}

// A geometry of code 36 (three head lines, then 512 channels ten to a line) opens in the
// geometry editor with no box and that item shown, saves with no edit as 36, and our engine
// reads the same 512 channels from the file before and after the save.
TEST_F(FormatCodeProgram, ATenColumnSpectrumOfCode36OpensShowsAndSavesAsTheEngineReadsIt) {
    namespace fs = std::filesystem;
    copyExampleRun("rbs-au-si");
    {
        std::ofstream out(fs::path(data) / "ausi.dat");
        out << "head one\nhead two\nhead three\n";
        for (int j = 1; j <= 512; ++j) out << countOf(j) << (j % 10 == 0 || j == 512 ? "\n" : " ");
    }
    const fs::path geo = fs::path(data) / "ausi170.geo";
    std::string text = file("ausi170.geo");
    text = "36" + text.substr(text.find('\n'));
    std::ofstream(geo, std::ios::binary) << text;
    auto engineRun = [&](std::string& report, std::vector<float>& measured) {
        fs::remove(fs::path(data) / "aus01.res");
        fs::remove(fs::path(data) / "ausf0101.dat");
        ASSERT_EQ(runEngineWithExampleArgs(), 0);
        report = file("aus01.res");
        report = report.substr(report.find('\n') + 1);  // without the time of the run
        measured = measuredCounts(file("ausf0101.dat"));
    };
    std::string before;
    std::vector<float> measuredBefore;
    engineRun(before, measuredBefore);
    EXPECT_NE(before.find("File: ausi.dat: 512 channels in 10 columns."), std::string::npos)
        << before.substr(0, 600);
    ASSERT_EQ(measuredBefore.size(), 512u);
    int bad = 0;
    for (int j = 1; j <= 512; ++j)
        bad += measuredBefore[static_cast<std::size_t>(j - 1)] != countOf(j);
    EXPECT_EQ(bad, 0);

    Talvo_MDI& frame = start();
    openBatch("ausi.spc");
    ASSERT_TRUE(frame.pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    EXPECT_EQ(g.Combo1.ListIndex(), 36);
    EXPECT_EQ(g.Combo1.Text(), "36: 3ln head, 512ch x 10col");
    EXPECT_FALSE(forms::testkit::saveScreenshot(g, "geometry1-format-36.png").empty());
    ASSERT_TRUE(g.mnuSaveFile_Click());
    vb::DoEvents();
    // No box of the geometry reader or of its syntax check; only the sample view's note that
    // a spectrum of this code carries no live time, which the batch's opening gives.
    for (const auto& shown : user.shown) {
        if (shown.kind == "box") {
            EXPECT_EQ(shown.text,
                      "Default livetime =100;  file format# =36 (press Cancel to "
                      "avoid this message)")
                << shown.title;
        }
    }
    int code = -1;
    std::istringstream(file("ausi170.geo")) >> code;
    EXPECT_EQ(code, 36) << "the format line";

    std::string after;
    std::vector<float> measuredAfter;
    engineRun(after, measuredAfter);
    EXPECT_TRUE(before == after) << after.substr(0, 600);
    EXPECT_TRUE(measuredBefore == measuredAfter);
}

}  // namespace
