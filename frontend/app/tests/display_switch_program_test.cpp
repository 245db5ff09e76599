// The main window's display switch ("Display SPC" / "Display SPX") on batches our engine
// ran: each click shows the other batch file of the batch, back and forth, with the sample
// shown from it and no box.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

struct Batch {
    const char* folder;
    const char* spc;
    const char* name;
};

class DisplaySwitch : public talvo_program::ProgramTest, public ::testing::WithParamInterface<Batch> {};

TEST_P(DisplaySwitch, GoesBackAndForthWithoutABox) {
    copyExampleRun(GetParam().folder);
    start();
    openBatch(GetParam().spc);
    ASSERT_EQ(Mod::BatchName, GetParam().name);
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_EQ(w.Command7.Caption(), "Display SPC");
    const std::string geometry = Mod::Samples[1].Spectra[0].GeoFile;
    std::map<std::string, std::string> shownGeometry;
    const std::size_t from = user.shown.size();
    for (int click = 1; click <= 4; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        driver.click(w.Command7);
        vb::DoEvents();
        const std::string kind = click % 2 ? "SPX" : "SPC";
        EXPECT_EQ(w.Command7.Caption(), "Display " + kind);
        // The caption names the batch file shown.
        EXPECT_NE(w.Caption().find(std::string(GetParam().name) + "." + kind), std::string::npos) << w.Caption();
        // The sample is shown from the file shown: the input batch's geometry, or the one the
        // result batch names (the engine's best-fit geometry after a fit), the same each time.
        EXPECT_EQ(Mod::CurSample, 1);
        ASSERT_GE(Mod::Samples.size(), 2u);
        ASSERT_FALSE(Mod::Samples[1].Spectra.empty());
        if (kind == "SPC") {
            EXPECT_EQ(Mod::Samples[1].Spectra[0].GeoFile, geometry);
        }
        if (!shownGeometry.count(kind)) shownGeometry[kind] = Mod::Samples[1].Spectra[0].GeoFile;
        EXPECT_EQ(Mod::Samples[1].Spectra[0].GeoFile, shownGeometry[kind]);
        ASSERT_GT(w.List2.ListCount(), 0);
        EXPECT_EQ(w.List2.List(0), shownGeometry[kind]);
    }
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

INSTANTIATE_TEST_SUITE_P(Examples, DisplaySwitch,
                         ::testing::Values(Batch{"rbs-au-si", "ausi.spc", "ausi"},
                                           Batch{"ni-au-on-si", "nias.spc", "nias"}),
                         [](const auto& info) {
                             std::string n = info.param.folder;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
