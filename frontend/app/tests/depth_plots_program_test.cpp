// The depth-profile plots when another batch or sample is shown: each open plot draws the
// profile of the sample now shown, or none when the engine has written none for it, never
// the curves of the batch shown before.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/best_structure.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_canvas::Recording;

class DepthPlots : public talvo_program::ProgramTest {
  protected:
    DepthPlots() { user.keepWarnings = true; }
    void press(const std::string& key) {
        ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton(key)) << key;
        vb::DoEvents();
    }
    // rbs-au-sio2 as the engine ran it in the data folder (both profile tables), and beside
    // it in a folder of its own ni-au-on-si as before its first run (no profile table).
    void twoBatches() {
        copyExampleRun("rbs-au-sio2");
        fs::create_directories(fs::path(data) / "other");
        for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("niap", 0) == 0 || name.rfind("mcmc", 0) == 0) continue;
            fs::copy(e.path(), fs::path(data) / "other" / name);
        }
    }
};

struct Side {
    const char* key;
    const char* window;
};

class DepthPlotsAfterBatchChange : public DepthPlots, public ::testing::WithParamInterface<Side> {};

// The plot of rbs-au-sio2's profile, then Open Batch of a batch the engine has not run: the
// window says the new sample and draws no curve of the old batch.
TEST_P(DepthPlotsAfterBatchChange, DrawNoCurveOfTheBatchShownBefore) {
    const Side& s = GetParam();
    twoBatches();
    start();
    openBatch("ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    user.boxAnswers.assign(4, vb::vbOK);
    press(s.key);
    auto* w = dynamic_cast<BestStructureWindow*>(forms::Forms::find(s.window));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    const bool logical = w->side() == Mod::StructRoISide::Logical;
    const vb::Array<Mod::CurveStyle>& styles = logical ? Mod::StructStyles : Mod::StructREStyles;
    ASSERT_EQ(w->State.NumCurves, logical ? 2 : 3) << "Au and SiO2; Au, Si and O";

    Recording r(w->Picture1);
    openBatch("other/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_TRUE(forms::isLoaded<plotstructure>() || forms::isLoaded<plotstruct_RealElts>());
    if (forms::Forms::find(s.window) == nullptr) return;  // closed: shows nothing old
    EXPECT_NE(w->Caption().find("Sample 1"), std::string::npos) << w->Caption();
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(r.of(forms::Primitive::Line, static_cast<forms::Color>(styles(c).Colour)).empty())
            << "curve " << c << " of the old batch drawn";
    // The frame drawn anew, with no legend row of the old batch.
    EXPECT_TRUE(r.hasText("10^15 atoms/cm^2"));
    for (const char* title : {"Au", "SiO2", "Si", "O"}) EXPECT_FALSE(r.hasText(title)) << title;
    EXPECT_EQ(Mod::structPlotSet(w->side()).LastPoint, -1);
    EXPECT_EQ(w->State.NumCurves, 0);
    EXPECT_FALSE(forms::testkit::saveScreenshot(*w, std::string("batch-change-empty-") + s.window + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, DepthPlotsAfterBatchChange,
                         ::testing::Values(Side{"Struc-Mol", "plotstructure"}, Side{"Struc-Elt", "plotstruct_RealElts"}),
                         [](const auto& info) { return std::string(info.param.window); });

}  // namespace
