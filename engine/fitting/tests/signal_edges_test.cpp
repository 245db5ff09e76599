// Surface edges of element signals, the neutron-depth background guess and its addition, and
// the surface yield, on small hand-made states.
#include "engine/fitting/signal_edges.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/readgeo.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

// A sample of one or two spectra with 1024 working channels.
class SignalEdges : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{2, 1, 1, false};
    std::ostringstream out;
    std::ostream* old_console = nullptr;

    // Both spectra get one fitted range over all 1024 channels; tests narrow it where the range
    // matters. The console goes to a string so that messages can be compared, and ndp_guess is
    // cleared because it carries state from one guess to the next.
    void SetUp() override {
        inlays = 4;
        icross = 100;
        innstop = 100;
        nchcompr_max = 1024;
        nch_original_max = 1024;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        old_console = set_console(&out);
        for (std::int32_t g = 1; g <= 2; ++g) {
            nchcompr(g) = 1024;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = 1024;
        }
        ndp_guess = NdpGuess{};
    }
    // The console must stop pointing at out before the fixture and its stream are destroyed.
    void TearDown() override { set_console(old_console); }
};

// For the linear case the edge is 0.5 * 2000 = 1000, which gives (1000 - 10) / 2 + 1 = 496. The
// quadratic term 0.001 moves the root to 410.7, so the channel is 411. A negative discriminant
// falls back to the linear result, and the channel is kept between 1 and the end of the fitted
// range, 900.
TEST_F(SignalEdges, HighestChannelOfTheSignal) {
    struct Case {
        const char* name;
        float k;
        float quad;
        bool foil;
        std::int32_t expected;
    };
    // Gain 2, offset 10, E0 2000: the edge energy K·E0 sits in channel (E - 10)/2 + 1.
    for (const Case& c :
         {Case{"linear", 0.5F, 0.0F, false, 496}, Case{"quadratic", 0.5F, 0.001F, false, 411},
          Case{"negative discriminant", 0.5F, -0.01F, false, 496},
          Case{"above the window", 0.95F, 0.0F, false, 900},
          Case{"below the offset", 0.004F, 0.0F, false, 1},
          Case{"detector foil", 0.5F, 0.0F, true, 446}}) {
        SCOPED_TRACE(c.name);
        const std::int32_t g = 1;
        exp_par(1, g) = 2.0F;
        exp_par(2, g) = 10.0F;
        exp_par(5, g) = c.quad;
        exp_par(6, g) = 2000.0F;
        xfin(g, 1) = 900;
        // The factor is split into two parts because the edge uses their sum; recoi alone would
        // give a lower channel.
        recoi(1, g) = c.k - 0.125F;
        maxdk(1, g) = 0.125F;
        fsigfact(1, 1, g) = true;
        ffoil(g) = c.foil;
        afoil(g) = 10.0F;
        bfoil(g) = 0.0F;
        ithick_active = 1;
        // The foil takes 100 from the edge energy at any table entry: (900 - 10) / 2 + 1 = 446.
        for (std::int32_t m = 0; m <= nfoilstep_max; ++m) deltfoil(m, g, 1) = 100.0F;
        std::int32_t gg = g;
        XFINMAX(gg);
        EXPECT_EQ(xfinel(1, g), c.expected);
    }
}

// The value 77 is a marker that must survive the call in spectra or elements for which no edge is
// computed.
TEST_F(SignalEdges, HighestChannelLeftAloneWhereItDoesNotApply) {
    struct Case {
        const char* name;
        bool nra;
        bool pixe;
        bool flagged;
    };
    for (const Case& c : {Case{"NRA", true, false, true}, Case{"PIXE", false, true, true},
                          Case{"element not flagged", false, false, false}}) {
        SCOPED_TRACE(c.name);
        exp_par(1, 1) = 2.0F;
        exp_par(2, 1) = 10.0F;
        exp_par(6, 1) = 2000.0F;
        recoi(1, 1) = 0.5F;
        nraflag(1) = c.nra;
        pixeflag(1) = c.pixe;
        fsigfact(1, 1, 1) = c.flagged;
        xfinel(1, 1) = 77;
        std::int32_t g = 1;
        XFINMAX(g);
        EXPECT_EQ(xfinel(1, 1), 77);
    }
}

TEST_F(SignalEdges, HighestChannelOfAFoilEdgeOutsideItsTable) {
    // Edge energies beyond the foil's loss table take its last entry.
    exp_par(1, 1) = 2.0F;
    exp_par(2, 1) = 10.0F;
    exp_par(6, 1) = 2000.0F;
    recoi(1, 1) = 0.5F;
    fsigfact(1, 1, 1) = true;
    ffoil(1) = true;
    afoil(1) = 0.1F;  // the table ends at 200 keV
    bfoil(1) = 0.0F;
    ithick_active = 1;
    // Only the last entry holds a loss. The result 446 therefore proves that this entry was used,
    // since a loss of 0 would give 496.
    deltfoil = 0.0F;
    deltfoil(nfoilstep_max, 1, 1) = 100.0F;
    std::int32_t g = 1;
    XFINMAX(g);
    EXPECT_EQ(xfinel(1, 1), 446);
}

// The background is ndpback(1) * 10^(ndpback(2) * channel), so channel 100 gets 100 * 10^-1 = 10.
// Both ends of the range are included, and the channels next to them stay at 0.
TEST_F(SignalEdges, BackgroundAddedOverTheFittedRange) {
    ndpback(1) = 100.0F;
    ndpback(2) = -0.01F;
    iong = 1;
    xini(1, 1) = 50;
    xfin(1, 1) = 150;
    totspc = 0.0F;
    NDPEXP();
    EXPECT_NEAR(totspc(100, 1), 10.0F, 1e-4F);
    EXPECT_NEAR(totspc(50, 1), 100.0 * std::pow(10.0, -0.5), 1e-3);
    EXPECT_EQ(totspc(49, 1), 0.0F);
    EXPECT_EQ(totspc(151, 1), 0.0F);

    totspc = 0.0F;
    // A range whose start lies above its end counts as empty, so nothing may be added.
    xini(1, 1) = 150;
    xfin(1, 1) = 50;
    NDPEXP();
    for (std::int32_t k = 1; k <= 1024; ++k) ASSERT_EQ(totspc(k, 1), 0.0F) << k;
}

// The least-squares line through the falling envelope of y, in double precision.
struct Line {
    double slope;
    double intercept;
};
// Walks up from kmax, stops at the first channel without counts and uses only points lower than
// all before them. At least two such points are needed; with one, the slope would be 0 / 0.
Line envelope_fit(const std::vector<double>& y, std::int32_t kmax) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    int n = 0;
    double lowest = 1e300;
    for (std::size_t k = static_cast<std::size_t>(kmax); k < y.size(); ++k) {
        if (y[k] <= 0) break;
        if (y[k] < lowest) {
            lowest = y[k];
            const double x = static_cast<double>(k);
            // The fit is made in log10 of the counts, where an exponential background is a
            // straight line.
            const double l = std::log10(y[k]);
            sx += x;
            sy += l;
            sxy += x * l;
            sxx += x * x;
            ++n;
        }
    }
    const double xm = sx / n, ym = sy / n;
    const double s = (sxy / n - xm * ym) / (sxx / n - xm * xm);
    return {s, ym - s * xm};
}

// Halving channel 200 puts one point well below an otherwise exact exponential. The curve needs
// log10(2) / 0.002, about 150 channels, to fall as far, so channels 201 to 350 are not part of the
// envelope.
TEST_F(SignalEdges, BackgroundGuessThroughTheEnvelope) {
    ndp_iong = 2;
    std::vector<double> y(1025, 0.0);  // y[k] for channel k
    for (std::int32_t k = 1; k <= 1024; ++k) {
        y[static_cast<std::size_t>(k)] = 1000.0 * std::pow(10.0, -0.002 * k);
        if (k == 200) y[200] /= 2.0;
        data(k, 2) = static_cast<float>(y[static_cast<std::size_t>(k)]);
    }
    ndpback(1) = 0.0F;
    ndpback(2) = 0.0F;
    GUESS_NDPEXP();
    EXPECT_EQ(ndp_guess.kmax, 1);
    EXPECT_EQ(ndp_guess.k2, 200);
    const Line f = envelope_fit(y, 1);
    auto F = [&](double k) { return std::pow(10.0, f.intercept + f.slope * k); };
    auto guess = [](double k) { return ndpback(1) * std::pow(10.0, ndpback(2) * k); };
    // The guess passes through two points: the fitted line at kmax, and at k2 a mean of three
    // parts measured count to one part fitted line.
    EXPECT_NEAR(guess(1) / F(1), 1.0, 1e-3);
    EXPECT_NEAR(guess(200) / ((3.0 * y[200] + F(200)) / 4.0), 1.0, 1e-3);
    EXPECT_EQ(out.str(), "");
}

// One nonzero value is enough for the pair to count as given by the user, and then neither value
// may be changed.
TEST_F(SignalEdges, BackgroundGuessLeavesAGivenPair) {
    ndp_iong = 1;
    for (std::int32_t k = 1; k <= 1024; ++k) data(k, 1) = 1000.0F - static_cast<float>(k);
    struct Case {
        float a, b;
    };
    for (const Case& c : {Case{5.0F, 0.0F}, Case{0.0F, -0.001F}, Case{3.0F, -0.002F}}) {
        ndpback(1) = c.a;
        ndpback(2) = c.b;
        GUESS_NDPEXP();
        EXPECT_EQ(ndpback(1), c.a);
        EXPECT_EQ(ndpback(2), c.b);
    }
}

TEST_F(SignalEdges, BackgroundGuessMaximumOnlyFromTheFirstQuarter) {
    ndp_iong = 1;
    struct Case {
        const char* name;
        std::int32_t zeros;  // leading channels without counts
        std::int32_t kmax;
    };
    // A peak past the first quarter (channel 300) never supplies the maximum; zeros up to
    // channel 100 push the search on to the first eighth, the quarter, then the half.
    for (const Case& c : {Case{"first sixteenth", 64, 65}, Case{"first eighth", 128, 129},
                          Case{"first 200 channels", 200, 201}}) {
        SCOPED_TRACE(c.name);
        for (std::int32_t k = 1; k <= 1024; ++k)
            data(k, 1) = k <= c.zeros ? 0.0F : 1000.0F * std::pow(10.0F, -0.002F * k);
        // This is the highest count in the spectrum, so a search that reached channel 300 would
        // return it. Because the other counts fall steadily, the right maximum is the first
        // channel after the zeros.
        data(300, 1) = 5000.0F;
        ndpback(1) = 0.0F;
        ndpback(2) = 0.0F;
        GUESS_NDPEXP();
        EXPECT_EQ(ndp_guess.kmax, c.kmax);
    }
}

// All three inputs leave fewer than two envelope points. Rising counts do so because nothing after
// the starting channel is lower than it.
TEST_F(SignalEdges, BackgroundGuessUndefined) {
    ndp_iong = 1;
    struct Case {
        const char* name;
        float (*count)(std::int32_t k);
    };
    for (const Case& c :
         {Case{"no counts", [](std::int32_t) { return 0.0F; }},
          Case{"one-point envelope", [](std::int32_t k) { return k == 1 ? 10.0F : 0.0F; }},
          Case{"rising counts", [](std::int32_t k) { return static_cast<float>(k); }}}) {
        SCOPED_TRACE(c.name);
        for (std::int32_t k = 1; k <= 1024; ++k) data(k, 1) = c.count(k);
        ndp_guess = NdpGuess{};
        out.str("");
        // Two calls must give one message in total. Clearing ndp_guess before each case allows the
        // message to appear again.
        for (int call = 0; call < 2; ++call) {
            ndpback(1) = 0.0F;
            ndpback(2) = 0.0F;
            GUESS_NDPEXP();
            EXPECT_EQ(ndpback(1), 0.0F);
            EXPECT_EQ(ndpback(2), 0.0F);
        }
        EXPECT_EQ(out.str(), "NDP background could not be guessed from the data; none is used\n");
    }
}

TEST_F(SignalEdges, SurfaceYieldAgainstTheClosedForm) {
    const std::int32_t g = 1;
    nisotop(1) = 1;
    ABUN(1, 1) = 1.0F;
    sigfact(1, 1, g) = 4e6F;
    cinc(g) = 1.0F;
    scross(g) = 20.0F;
    xnnstop(g) = 20.0F;
    nonrutcs = 1.0F;
    exp_par(6, g) = 2000.0F;
    recoi(1, g) = 0.5F;
    cp(2, 1) = 1.0F;
    // Constant tables make the result independent of the energy at which they are read: 50 on the
    // way in and 60 on the way out. The sum is then 25 + 66 = 91.
    for (std::int32_t m = 0; m <= innstop; ++m) {
        nnstop(1, m, g, 1) = 50.0F;
        nnstop(1, m, g, 2) = 60.0F;
    }
    factg1(g) = 1.0F;
    factg2(g) = 1.1F;
    std::int32_t gg = g;
    std::int32_t iel = 1;
    // S = 4e6 / 2000^2 = 1; 1 / (1 * 0.5 * 50 + 1.1 * 60).
    EXPECT_NEAR(SURFACE_YIELD(gg, iel), 1.0 / 91.0, 1e-6);

    // No stopping at all: no yield rather than a division by zero.
    nnstop = 0.0F;
    EXPECT_EQ(SURFACE_YIELD(gg, iel), 0.0F);
}

}  // namespace
