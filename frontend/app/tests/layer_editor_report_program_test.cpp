// The layer editor's save reaches the engine: Display qvr.ord > Layer editor on the multilayer
// example our engine ran, an amount typed into the details window, Save; our engine, run on
// the folder, reports the layer as entered, and the layers not touched as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class LayerEditorReport : public ProgramTest {
  protected:
    LayerEditorReport() { user.keepWarnings = true; }
    std::string file(const std::string& name) const {
        return platform::readText(platform::resolveCase((fs::path(data) / name).string()))
            .value_or("");
    }
};

// Layer 1 holds Au 0.8 and Ag 0.2 of 200e15 atoms/cm2: Au typed as 3 makes it 3/3.2 = 93.75 %
// Au and 0.2/3.2 = 6.25 % Ag; layer 2 keeps the engine's 33.3333, 53.3333 and 13.3334 % of Ti,
// O and N.
TEST_F(LayerEditorReport, TheEngineReportsTheAmountTyped) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    const std::size_t from = user.shown.size();

    forms::the<Talvo_MDI>().pressButton("ord");
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    driver.click(forms::the<QVRordEditor>().Command4);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Edit_layer>());
    Edit_layer& e = forms::the<Edit_layer>();
    Layer_Details& d = forms::the<Layer_Details>();
    d.Text3(0).setText("3");
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 3.2f);
    driver.click(e.Command3);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    forms::Unload<Edit_layer>();
    if (forms::isLoaded<QVRordEditor>()) forms::Unload<QVRordEditor>();
    MainWindows::EndTalvo();

    ASSERT_EQ(runEngineWithExampleArgs(), 0)
        << platform::readText((root / "engine-output.txt").string()).value_or("");
    const std::string report = file("mla01.res");
    EXPECT_NE(report.find("   1      200.000 "), std::string::npos) << report;
    EXPECT_NE(report.find("  93.7500    6.2500    0.0000 "), std::string::npos) << report;
    EXPECT_NE(report.find("   2     1500.000 "), std::string::npos) << report;
    EXPECT_NE(report.find("   33.3333   53.3333   13.3334 "), std::string::npos) << report;
}

}  // namespace
