#pragma once
// The data-and-fit window as a user reaches it: the program started on a copy of an example
// our engine ran, its batch opened through Batch > OpenBatch, and the window shown by the
// toolbar key "Fit". The program's drawing stays in place; the tests count the drawings it
// makes. For a sample of several spectra the gold-on-silicon example's batch gets more
// spectra of the same measurement, each with the fitted file the engine wrote for the first.
//
// The tests that still set the shared records themselves use plotfittest::start and end.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotfit_drawing.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/events.hpp"

namespace plotfittest {

namespace fs = std::filesystem;

// One spectrum of the engine's fitted-spectrum file: its channel, data and fit columns.
struct FittedColumns {
    std::vector<float> channel, data, fit;
};

// The numbers of a fitted-spectrum file after its six head lines, read without the window's
// reader.
inline FittedColumns ReadFitted(const std::string& path) {
    FittedColumns c;
    std::ifstream in(path);
    std::string line;
    for (int i = 0; i < 6 && std::getline(in, line); ++i) {
    }
    while (std::getline(in, line)) {
        std::istringstream items(line);
        float ch = 0, d = 0, f = 0;
        if (items >> ch >> d >> f) {
            c.channel.push_back(ch);
            c.data.push_back(d);
            c.fit.push_back(f);
        }
    }
    return c;
}

// The mouse moved, no button held, to a point of a picture given in the picture's units.
inline void MoveOver(forms::PictureBox& pic, float x, float y) {
    constexpr int kMove = 5, kNoButton = 0;  // Qt's mouse-move event, no button
    const int border = pic.BorderStyle() ? 2 : 0;
    forms::testkit::Driver::mouse(pic.widget(), kMove, static_cast<int>(std::lround(pic.toPxX(x))) + border,
                                  static_cast<int>(std::lround(pic.toPxY(y))) + border, kNoButton, kNoButton,
                                  0);
    vb::DoEvents();
}

class PlotfitProgram : public window_test::WindowTest {
  protected:
    void TearDown() override {
        // The window installs the program's drawing again when it next loads.
        plotfit::Drawing = nullptr;
        WindowTest::TearDown();
    }
    // The gold-on-silicon example with its one sample holding `charges.size()` spectra of
    // the same measurement at these charges (uC), each with a copy of the fitted file the
    // engine wrote for the first; the program started and the batch opened.
    void startOnSpectra(const std::vector<std::string>& charges) {
        copyExampleRun("rbs-au-si");
        std::string batch = "ausi.dat " + charges[0] + " ausi170 ausi\n";
        for (std::size_t k = 1; k < charges.size(); ++k) {
            batch += "ausi.dat " + charges[k] + " ausi170\n";
            const std::string n = (k + 1 < 10 ? "0" : "") + std::to_string(k + 1);
            copyInto((fs::path(data) / "ausf0101.dat").string(), "ausf01" + n + ".dat");
            copyInto((fs::path(data) / "ausx0101.dat").string(), "ausx01" + n + ".dat");
        }
        write("ausi.spc", batch);
        start();
        chooseBatch("ausi.spc");
    }
    // The key "Fit" pressed; every drawing of the window from here on is counted.
    plotfit& openFit() {
        plotfit::Drawing = [this](plotfit& w) {
            ++drawings;
            plotfitdraw::GraphUpdate(w);
        };
        press("Fit");
        EXPECT_TRUE(forms::isLoaded<plotfit>());
        return forms::the<plotfit>();
    }
    FittedColumns engineFit(const std::string& name) const { return ReadFitted((fs::path(data) / name).string()); }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    int drawings = 0;
};

// The PIXE report services as the test found them, given back at its end.
inline Mod::PIXEReaderServices& foundReaderServices() {
    static Mod::PIXEReaderServices found;
    return found;
}

// The start and end of the tests over hand-made records: batch "run5" in the test's data
// directory, both windows placed afresh, PIXE reports present, and the plot's drawing
// replaced by a counter of the drawings.
inline void start(const std::string& data, int& drawings) {
    forms::testkit::ensureApplication();
    Mod::FilePath = data;
    Mod::BatchName = "run5";
    Mod::WindowRect(Mod::Win::plotfit) = Mod::WindowRectRec{};
    Mod::WindowRect(Mod::Win::ROIfit) = Mod::WindowRectRec{};
    // The report of sample 3 is there, so PIXE results are read.
    foundReaderServices() = Mod::pixeReaderServices();
    Mod::pixeReaderServices().ResultFileExists = [](std::int16_t) { return true; };
    plotfit::Drawing = [&drawings](plotfit&) { ++drawings; };
}

inline void end() {
    forms::Forms::reset();
    plotfit::Drawing = nullptr;
    Mod::pixeReaderServices() = foundReaderServices();
    Mod::WindowRect(Mod::Win::plotfit) = Mod::WindowRectRec{};
    Mod::WindowRect(Mod::Win::ROIfit) = Mod::WindowRectRec{};
}

}  // namespace plotfittest
