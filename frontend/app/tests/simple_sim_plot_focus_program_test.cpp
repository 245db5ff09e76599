// The simple simulator's engine-state check, as a user meets it: Run QVR > Simulate Sample,
// Simulate; when the engine has written the sample's report, the data-and-fit plot is drawn
// anew and brought to the front, then the structure plot is brought to the front and drawn
// anew, and the simulator takes the focus back, so that the user's next key reaches it.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class SimpleSimPlotFocus : public ProgramTest {
  protected:
    SimpleSimPlotFocus() { user.keepWarnings = true; }
    fs::file_time_type written(const std::string& name) const {
        std::error_code ec;
        const auto t = fs::last_write_time(fs::path(data) / name, ec);
        return ec ? fs::file_time_type::min() : t;
    }
    // The captions of the child windows in the order they became the active one.
    std::vector<std::string> activated;
    void recordActivations() {
        QMdiArea* area = forms::the<Talvo_MDI>().area();
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* w) {
            if (w && w->widget()) activated.push_back(w->widget()->windowTitle().toStdString());
        });
    }
};

TEST_F(SimpleSimPlotFocus, ANewReportBringsEachPlotForwardAndTheFocusBack) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuSimulate");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince();
    SimpleSim& w = forms::the<SimpleSim>();

    const auto since = fs::file_time_type::clock::now();
    driver.click(w.Command3(0));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    ASSERT_TRUE(forms::isLoaded<plotstructure>());
    // What the plots' own opening did is over; from here on only the state check moves the
    // focus.
    recordActivations();
    activated.clear();
    ASSERT_TRUE(runUntil([&] {
        return written("aus01.res") > since && Simulation::simpleSim().QVRstate == 3;
    })) << Simulation::simpleSim().QVRstate;
    vb::DoEvents();

    const std::string fit = forms::the<plotfit>().Caption();
    const std::string structure = forms::the<plotstructure>().Caption();
    const std::string simulator = w.Caption();
    // The data-and-fit plot, then the structure plot (whose refresh may bring its regions
    // table forward too), the simulator last.
    const auto at = [&](const std::string& t, std::size_t from) {
        return std::find(activated.begin() + static_cast<std::ptrdiff_t>(from), activated.end(), t) -
               activated.begin();
    };
    const std::size_t f = static_cast<std::size_t>(at(fit, 0));
    ASSERT_LT(f, activated.size()) << ::testing::PrintToString(activated);
    const std::size_t g = static_cast<std::size_t>(at(structure, f));
    EXPECT_LT(g, activated.size()) << ::testing::PrintToString(activated);
    ASSERT_FALSE(activated.empty());
    EXPECT_EQ(activated.back(), simulator) << ::testing::PrintToString(activated);
    EXPECT_EQ(forms::the<Talvo_MDI>().ActiveForm(), &static_cast<forms::Form&>(w));
    EXPECT_FALSE(forms::testkit::saveScreenshot(forms::the<Talvo_MDI>(),
                                                "simple-sim-plot-focus.png")
                     .empty());

    driver.click(w.Command4(0));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000));
}

}  // namespace
