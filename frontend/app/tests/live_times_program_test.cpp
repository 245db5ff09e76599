// The live and real times the front end shows for a spectrum are those the engine takes from
// its data file: for a two-column layout the counts of channels 1 and 2 (the second column
// of lines 1 and 2), not the first column; a real time below the live time is none, and
// times the engine finds unusable are 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotspectra.hpp"

namespace {

namespace fs = std::filesystem;

class LiveTimes : public talvo_program::ProgramTest {
  protected:
    LiveTimes() { user.keepWarnings = true; }
    // nias.dat rewritten in the layout of code 19 (1024 lines "first column, count"), its
    // channels 1 and 2 given, and the geometry's format line set to 19.
    void layout19(float ch1, float ch2) {
        std::ifstream in(fs::path(exampleRuns()) / "ni-au-on-si" / "nias.dat");
        std::string out;
        int c = 0;
        for (double v; in >> v;) {
            ++c;
            const double count = c == 1 ? ch1 : c == 2 ? ch2 : v;
            out += std::to_string(5000 + c) + " " + std::to_string(static_cast<long long>(count)) + "\n";
        }
        in.close();
        ASSERT_EQ(c, 1024);
        std::ofstream(fs::path(data) / "nias.dat") << out;
        std::ifstream g(fs::path(exampleRuns()) / "ni-au-on-si" / "nias.geo");
        std::string geo, line;
        std::getline(g, line);
        geo = "19\n";
        while (std::getline(g, line)) geo += line + "\n";
        g.close();
        std::ofstream(fs::path(data) / "nias.geo") << geo;
    }
};

TEST_F(LiveTimes, TheSampleDisplayAndTheSpectraPlotTakeTheEnginesTimes) {
    struct Case {
        float ch1, ch2;
        float live, real;
    };
    // The engine: live := channel 1; real := channel 2 when not below it; no live time, a
    // live time above the real time, or less than a quarter of it: both 0.
    const Case cases[] = {
        {1000, 1000, 1000, 1000},
        {800, 1000, 800, 1000},
        {1000, 900, 1000, 0},
        {100, 1000, 0, 0},
        {0, 1000, 0, 0},
    };
    copyExampleRun("ni-au-on-si");
    bool started = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ch1) + " " + std::to_string(c.ch2));
        layout19(c.ch1, c.ch2);
        if (!started) start();
        started = true;
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        ASSERT_GE(Mod::Samples.size(), 2u);
        const Mod::SpectrumRec& s = Mod::Samples[1].Spectra[0];
        ASSERT_EQ(s.Format, 19);
        EXPECT_EQ(s.LiveTime, c.live);
        EXPECT_EQ(s.RealTime, c.real);
        forms::the<Talvo_MDI>().pressButton("spec");
        vb::DoEvents();
        ASSERT_FALSE(Mod::SpecView.empty());
        EXPECT_EQ(Mod::SpecView[0].LiveTime, c.live);
        EXPECT_EQ(Mod::SpecView[0].RealTime, c.real);
        forms::Unload<Plotspectra>();
        vb::DoEvents();
    }
}

}  // namespace
