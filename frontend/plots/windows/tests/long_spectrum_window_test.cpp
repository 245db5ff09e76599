// A measured spectrum of 8192 lines of channel and count, shown in the spectra plot under the
// two codes a user may pick for it: code 12 reads every pair to the end of the file, as the
// engine does; code 11 reads the first 2048, as the engine does too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"

namespace {

using namespace Mod;

float countOf(int line) {
    return static_cast<float>((line % 97) * 3 + line / 100 + 1);
}

class LongSpectrum : public viewertest::ViewerWindowTest {
  protected:
    // The demo's run for its structure, the long file and a geometry of the code.
    Plotspectra& show(int code) {
        copyExampleRun("rbs-au-si");
        std::ofstream out(dir / "long.dat");
        for (int j = 1; j <= 8192; ++j) out << j << "\t" << countOf(j) << "\n";
        out.close();
        std::ofstream(dir / "long.geo")
            << code << "\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n";
        return showBatch({"long.dat 10 long ausi"}, "long.spc");
    }
    static void expectCounts(int channels) {
        const SpecViewRec& r = SpecView.at(0);
        ASSERT_EQ(r.NumChan, channels);
        // Line c is channel c, as the engine numbers it.
        ASSERT_GE(r.Data.UBound(), channels);
        int bad = 0;
        for (int c = 1; c <= channels; ++c) bad += r.Data(c) != countOf(c);
        EXPECT_EQ(bad, 0);
    }
};

TEST_F(LongSpectrum, Code12ShowsEveryLineOfTheFile) {
    Plotspectra& w = show(12);
    expectCounts(8192);
    EXPECT_FLOAT_EQ(Xmin, 0);
    EXPECT_FLOAT_EQ(Xmax, 8192) << "the plot opens on the whole spectrum";
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 500);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspectra-code12-8192-lines.png").empty());
}

TEST_F(LongSpectrum, Code11ShowsTheFirst2048Lines) {
    Plotspectra& w = show(11);
    expectCounts(2048);
    EXPECT_FLOAT_EQ(Xmax, 2048);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspectra-code11-8192-lines.png").empty());
}

}  // namespace
