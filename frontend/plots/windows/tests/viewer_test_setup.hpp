#pragma once
// The start of every spectra-plot and chart window test: the program started through its own
// start-up on a data folder of the test's own, `dir` naming that folder. A test copies the example
// run our engine made (or writes its own spectra beside it), opens the batch through
// Batch > OpenBatch and shows the spectra plot with the toolbar key "spec", as a user does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"

namespace viewertest {

// What the user cannot see or read in the window as it stands on the screen, one fault a
// line (empty when nothing).
inline std::string screenFaults(forms::Form& w) {
    std::string faults;
    for (const std::string& f : forms::testkit::screenLayoutFaults(w)) faults += f + "\n";
    return faults;
}

class ViewerWindowTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dir = data;
        start();
    }

    // The example's batch opened and its spectra shown by the toolbar key.
    Plotspectra& showExample(const std::string& example, const std::string& spc) {
        copyExampleRun(example);
        chooseBatch(spc);
        press("spec");
        return forms::the<Plotspectra>();
    }

    // A batch of the test's own: the lines given (data file, charge, geometry and, on a
    // sample's first line, its structure) written as `spc`, opened and shown.
    Plotspectra& showBatch(const std::vector<std::string>& lines, const std::string& spc = "own.spc") {
        std::ofstream out(dir / spc);
        for (const std::string& l : lines) out << l << "\n";
        out.close();
        chooseBatch(spc);
        press("spec");
        return forms::the<Plotspectra>();
    }

    // A format-0 spectrum of `channels` channels holding `value` each, and the one-detector
    // geometry "flat" (2 MeV helium, 2 keV a channel, 170 degrees) it is measured with.
    void writeFlatSpectrum(const std::string& name, float value, int channels = 512) const {
        std::ofstream(dir / "flat.geo") << "0\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n";
        std::ofstream out(dir / name);
        for (int i = 0; i < channels; ++i) out << value << "\n";
    }

    std::filesystem::path dir;
};

}  // namespace viewertest
