// The final calculation of a sample, with the simulation and its corrections replaced by
// recording fakes.
#include "engine/driver/parspec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/postpro.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"

using namespace qvr;
using Calls = std::vector<std::string>;

namespace {

// Each test runs the real PARSPEC on global state filled in by make_sample. The routines it calls
// are fakes that append to calls_ in call order, so a test can check the sequence as well as the
// results left in the globals.
class Parspec : public ::testing::Test {
  protected:
    void SetUp() override { make_sample(3, 1024); }
    // The switches below are global to the process and would otherwise carry over to the next
    // test. The entry tables must be restored too: the fakes capture this and would refer to a
    // destroyed fixture.
    void TearDown() override {
        restore_entry_points();
        restore_parspec_seam();
        restore_fit_seam();
        release_vars_2();
        release_vars_1();
        runtype = 0;
        pure_simulation = poisson_noise = false;
        pbp_profile = 0;
        flagfinal = false;
        flagnewb = verbose2b = verbose3 = false;
        ipart = 1;
    }

    // Arrays of one sample of `geometries` RBS spectra of `channels` channels, gain 2 keV and
    // offset 500 keV, two elements of one isotope each.
    void make_sample(std::int32_t geometries, std::int32_t channels) {
        release_vars_2();
        release_vars_1();
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = geometries;
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 0;
        nels = 2;
        nmols = 1;
        nelstot_final = 2;
        nthick_active = 1;
        ALLOC_VARS_1();
        inlays = 20;
        icross = 10;
        innstop = 10;
        nchcompr_max = channels;
        nch_original_max = channels;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        for (std::int32_t j = 1; j <= nels; ++j) nisotop(j) = 1;
        for (std::int32_t g = 1; g <= geometries; ++g) {
            rbsflag(g) = true;
            nchcompr(g) = channels;
            exp_par(1, g) = 2.0f;
            exp_par(2, g) = 500.0f;
            exp_par(6, g) = 2000.0f;
            kmax(g) = 0.5657f;
            nrois(g) = 2;
            xini(g, 1) = 100;
            xfin(g, 1) = 200;
            xini(g, 2) = 300;
            xfin(g, 2) = 400;
            ifwhmx2(g) = 7;
            // 1.5, 3.0, 4.5 and so on: a different figure per spectrum, so a mix-up between
            // spectra shows when saved figures are put back.
            chig(g) = 1.5f * static_cast<float>(g);
        }
        install_fakes();
    }

    void install_fakes() {
        EntryPoints& e = entry_points();
        // Makes a fake that only records its name. The pointer is copied, not the text, so name
        // must outlive the fake; the string literals used here do.
        auto rec = [this](const char* name) { return [this, name] { calls_.push_back(name); }; };
        e.STRAGGLING = [this] { calls_.push_back("STRAGGLING(" + std::to_string(iong) + ")"); };
        e.MOLLAYERM = rec("MOLLAYERM");
        e.DOUBLE_SCATT = [this] {
            calls_.push_back("DOUBLE_SCATT");
            for (std::int32_t c = 1; c <= nchcompr_max; ++c) counts(c) = 3.0f;
        };
        e.LAYERM = rec("LAYERM");
        e.EDOUT = [this] { calls_.push_back(edoutflag ? "EDOUT(on)" : "EDOUT(off)"); };
        e.MW_DEPTH = rec("MW_DEPTH");
        // The digits are recalc_iong of spectra 1, 2, 3 and so on: NTESKSIM(011) means that
        // spectra 2 and 3 were marked for calculation and spectrum 1 was not.
        e.NTESKSIM = [this](float& x2) {
            std::string marks;
            for (std::int32_t g = 1; g <= ngeom(is); ++g) marks += recalc_iong(g) ? '1' : '0';
            calls_.push_back("NTESKSIM(" + marks + ")");
            seen_regions_.clear();
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                seen_regions_.push_back({xini(g, 1), xfin(g, 1), xini(g, 2), xfin(g, 2)});
                // Overwrites the figures set by make_sample, so after PARSPEC a 99 means the
                // simulated figure was kept and 1.5 x g that the saved one came back.
                chig(g) = 99.0f;
            }
            seen_flags_ = {flagfinal, flagnewb, verbose2b, verbose3};
            if (on_ntesksim) on_ntesksim();
            x2 = 5.0f;
            // Leaves iong one past the last spectrum, as a finished loop over the spectra would;
            // code that runs after NTESKSIM has to set iong itself before using it.
            iong = ngeom(is) + 1;
        };
        ParspecSeam& s = parspec_seam();
        // ipart is recorded because PARSPEC must have set it to 1 by now, whatever it was before.
        s.XFINMAX = [this](std::int32_t& g) {
            calls_.push_back("XFINMAX(" + std::to_string(g) + ",ipart=" + std::to_string(ipart) +
                             ")");
        };
        s.XPILEUP = [this] {
            calls_.push_back("XPILEUP(" + std::to_string(iong) + ")");
            if (on_xpileup) on_xpileup();
        };
        s.INITIALISERECURS = rec("INITIALISERECURS");
        s.CALC_NPTS_GAMMA = rec("CALC_NPTS_GAMMA");
        // The mark set here is what turns the next simulation for spectrum 2 into NTESKSIM(011)
        // rather than NTESKSIM(010).
        s.CHECK_RECALC_IONG = [this](std::int32_t& g) {
            calls_.push_back("CHECK_RECALC_IONG(" + std::to_string(g) + ")");
            // Spectrum 3 is summed into spectrum 2.
            if (g == 2) recalc_iong(3) = true;
        };
        s.POSTPRO = [this] { calls_.push_back("POSTPRO(" + std::to_string(iong) + ")"); };
        fit_seam().MSBREL = [this](std::int32_t g) {
            calls_.push_back("MSBREL(" + std::to_string(g) + ")");
        };
    }

    // The recorded calls that begin with prefix, in order and with repeats. rfind with start
    // position 0 can match only at the front, so it serves as a starts-with test.
    Calls only(const std::string& prefix) const {
        Calls c;
        for (const auto& n : calls_) {
            if (n.rfind(prefix, 0) == 0) c.push_back(n);
        }
        return c;
    }

    Calls calls_;
    // One entry per spectrum, spectrum g at index g - 1: first and last channel of region 1, then
    // of region 2. A second NTESKSIM replaces them.
    std::vector<std::vector<std::int32_t>> seen_regions_;
    std::vector<bool> seen_flags_;
    std::function<void()> on_ntesksim, on_xpileup;
};

// For backscattering emin is 502 - 206.8 = 295.2 keV, and eminedou lies another 0.002 x 0.5657 x
// 2000 = 2.2628 keV lower. With offset 100 the result would be 102 - 206.8 = -104.8, which becomes
// 0. For a nuclear reaction both are 0, though mindk is still worked out.
TEST_F(Parspec, LowestEnergiesFromTheWholeChannelRange) {
    struct Case {
        const char* what;
        bool nra;
        float offset;
        float emin, eminedou;  // expected, keV
    };
    // First channel 1 at offset + gain; one gain and a tenth of 1024 channels of 2 keV below.
    const double below = 2.0 + 2.0 * 1024 / 10.0;
    const double shift = -0.002 * 0.5657 * 2000.0;
    const Case cases[] = {
        {"backscattering", false, 500.0f, static_cast<float>(502.0 - below),
         static_cast<float>(502.0 - below + shift)},
        {"first channel too close to zero", false, 100.0f, 0.0f, 0.0f},
        {"nuclear reaction", true, 500.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_sample(1, 1024);
        nraflag(1) = c.nra;
        rbsflag(1) = !c.nra;
        exp_par(2, 1) = c.offset;
        // Only contributing isotopes count: the larger shift of element 2 is switched off.
        fsigfact(1, 1, 1) = true;
        deltak(1, 1, 1) = -0.002f;
        fsigfact(2, 1, 1) = false;
        deltak(2, 1, 1) = -0.3f;
        PARSPEC();
        EXPECT_FLOAT_EQ(mindk(1), -0.002f);
        EXPECT_NEAR(emin(1), c.emin, 1e-3);
        EXPECT_NEAR(eminedou(1), c.eminedou, 1e-3);
    }
    EXPECT_NEAR(502.0 - below, 295.2, 1e-9);
    EXPECT_NEAR(502.0 - below + shift, 292.9372, 1e-9);
}

// The only contributing isotope has a positive shift, 0.01, so mindk stops at 0 and eminedou
// equals emin.
TEST_F(Parspec, SmallestShiftIsNeverAboveZero) {
    make_sample(1, 64);
    fsigfact(1, 1, 1) = true;
    deltak(1, 1, 1) = 0.01f;
    PARSPEC();
    EXPECT_EQ(mindk(1), 0.0f);
    EXPECT_NEAR(eminedou(1), emin(1), 0.0);
}

// In a fit (runtype 1) both regions of each spectrum span channels 1 to 1024 while NTESKSIM runs.
// The old limits, ifwhmx2 and chig are back afterwards, so the fake's 99 must not survive.
TEST_F(Parspec, FitKeepsItsRegionsKernelAndFiguresWhileTheWholeRangeIsSimulated) {
    runtype = 1;
    PARSPEC();
    ASSERT_EQ(seen_regions_.size(), 3u);
    for (const auto& r : seen_regions_) EXPECT_EQ(r, (std::vector<std::int32_t>{1, 1024, 1, 1024}));
    for (std::int32_t g = 1; g <= 3; ++g) {
        EXPECT_EQ(xini(g, 1), 100);
        EXPECT_EQ(xfin(g, 1), 200);
        EXPECT_EQ(xini(g, 2), 300);
        EXPECT_EQ(xfin(g, 2), 400);
        EXPECT_EQ(ifwhmx2(g), 7);
        EXPECT_EQ(chig(g), 1.5f * static_cast<float>(g));
    }
    EXPECT_EQ(iong, 4);
}

// Here runtype 0 makes the difference: the regions come back as in a fit, but chig keeps the 99 of
// the simulation.
TEST_F(Parspec, SimulateOnlyReportsTheFiguresOfTheWholeRange) {
    runtype = 0;
    PARSPEC();
    for (std::int32_t g = 1; g <= 3; ++g) {
        EXPECT_EQ(chig(g), 99.0f);
        EXPECT_EQ(xini(g, 1), 100);
        EXPECT_EQ(xfin(g, 2), 400);
    }
}

// Spectrum 2 still carries its mark in NTESKSIM(111), but its regions are not widened, its
// energies are not recomputed and XFINMAX skips it.
TEST_F(Parspec, PixeSpectrumIsSimulatedButOtherwiseUntouched) {
    runtype = 1;
    rbsflag(2) = false;
    pixeflag(2) = true;
    emin(2) = 7.0f;
    eminedou(2) = 8.0f;
    mindk(2) = 0.5f;
    fsigfact(1, 1, 2) = true;
    deltak(1, 1, 2) = -0.1f;
    on_ntesksim = [this] { chig(2) = 42.0f; };
    PARSPEC();
    EXPECT_EQ(only("NTESKSIM"), (Calls{"NTESKSIM(111)"}));
    EXPECT_EQ(seen_regions_[1], (std::vector<std::int32_t>{100, 200, 300, 400}));
    EXPECT_EQ(emin(2), 7.0f);
    EXPECT_EQ(eminedou(2), 8.0f);
    EXPECT_EQ(mindk(2), 0.5f);
    EXPECT_EQ(chig(2), 42.0f);  // not saved, so not put back either
    EXPECT_EQ(only("XFINMAX"), (Calls{"XFINMAX(1,ipart=1)", "XFINMAX(3,ipart=1)"}));
}

// Each spectrum triggers another branch: flagfwhm 2 leads to STRAGGLING for spectrum 1, ds_flag to
// MOLLAYERM and DOUBLE_SCATT for 2, and md_flag to MOLLAYERM, LAYERM, EDOUT and MW_DEPTH for 3.
// The shared steps and a single simulation follow after the last spectrum.
TEST_F(Parspec, SpreadsAndDoubleScatteringAreRenewedPerSpectrum) {
    make_sample(3, 16);
    flagfwhm(1) = 2;
    ds_flag(2) = true;
    md_flag(3) = true;
    for (std::int32_t c = 1; c <= 16; ++c) back_ds(c, 2) = static_cast<float>(c);
    ipart = 2;
    PARSPEC();
    EXPECT_EQ(calls_,
              (Calls{"XFINMAX(1,ipart=1)", "STRAGGLING(1)", "XFINMAX(2,ipart=1)", "MOLLAYERM",
                     "DOUBLE_SCATT", "XFINMAX(3,ipart=1)", "MOLLAYERM", "LAYERM", "EDOUT(off)",
                     "MW_DEPTH", "INITIALISERECURS", "CALC_NPTS_GAMMA", "NTESKSIM(111)"}));
    for (std::int32_t c = 1; c <= 16; ++c) EXPECT_EQ(back(c, 2), static_cast<float>(c) + 3.0f);
    EXPECT_TRUE(edoutflag);
}

// Level 2 turns on flagnewb and verbose2b, level 3 adds verbose3, and all three are off again
// afterwards. flagfinal is on at every level tested and stays on.
TEST_F(Parspec, VerbositySwitchesExtraOutputOnlyDuringTheCalculation) {
    struct Case {
        std::int32_t verbosity;
        bool newb, v2b, v3;  // during the calculation
    };
    const Case cases[] = {{0, false, false, false},
                          {1, false, false, false},
                          {2, true, true, false},
                          {3, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verbosity);
        make_sample(1, 16);
        verbosity(1) = c.verbosity;
        flagnewb = verbose2b = verbose3 = false;
        PARSPEC();
        EXPECT_EQ(seen_flags_, (std::vector<bool>{true, c.newb, c.v2b, c.v3}));
        EXPECT_FALSE(verbose2b);
        EXPECT_FALSE(verbose3);
        EXPECT_FALSE(flagnewb);
        EXPECT_TRUE(flagfinal);
    }
}

// Either verbosity or pbp_profile above 0 asks for post-processing, and with both set each
// eligible spectrum is still handled once. Spectra 4 to 6 are passed over in each case.
TEST_F(Parspec, PostProcessingOfEligibleSpectraOnlyWhenAskedFor) {
    make_sample(6, 16);
    // 1 RBS, 2 ERDA, 3 NRA, 4 inverse NRA, 5 RBS in transmission, 6 PIXE.
    rbsflag(2) = false;
    erdaflag(2) = true;
    rbsflag(3) = false;
    nraflag(3) = true;
    rbsflag(4) = false;
    nraflag(4) = true;
    inverseenergy(4) = true;
    trans_geo(5) = true;
    rbsflag(6) = false;
    pixeflag(6) = true;
    struct Case {
        std::int32_t verbosity, pbp;
        Calls expected;
    };
    const Calls all{"POSTPRO(1)", "POSTPRO(2)", "POSTPRO(3)"};
    const Case cases[] = {{0, 0, {}}, {1, 0, all}, {0, 1, all}, {2, 1, all}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.verbosity) + "/" + std::to_string(c.pbp));
        // The array flags set above serve all cases, so the sample is not made again and the
        // recorded calls are cleared by hand.
        calls_.clear();
        verbosity(1) = c.verbosity;
        pbp_profile = c.pbp;
        PARSPEC();
        EXPECT_EQ(only("POSTPRO"), c.expected);
        EXPECT_EQ(iong, 7);
    }
}

// The simulated spectrum, 10 x g per channel, is in data while XPILEUP runs, so the pile-up is
// that of the simulation. The resulting 0.5 x g is added to totspc, giving 10.5 and 21, and data
// gets its own values back.
TEST_F(Parspec, PureSimulationAddsPileUpOfTheSimulationAndKeepsTheData) {
    make_sample(2, 16);
    pure_simulation = true;
    on_ntesksim = [] {
        for (std::int32_t g = 1; g <= 2; ++g)
            for (std::int32_t c = 1; c <= 16; ++c) totspc(c, g) = 10.0f * static_cast<float>(g);
    };
    for (std::int32_t g = 1; g <= 2; ++g)
        for (std::int32_t c = 1; c <= 16; ++c) data(c, g) = static_cast<float>(c);
    std::vector<float> data_seen;
    on_xpileup = [&] {
        data_seen.push_back(data(5, iong));
        for (std::int32_t c = 1; c <= 16; ++c) pup(c) = 0.5f * static_cast<float>(iong);
    };
    PARSPEC();
    EXPECT_EQ(only("XPILEUP"), (Calls{"XPILEUP(1)", "XPILEUP(2)"}));
    EXPECT_EQ(data_seen, (std::vector<float>{10.0f, 20.0f}));
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t c = 1; c <= 16; ++c) {
            EXPECT_EQ(totspc(c, g), 10.5f * static_cast<float>(g));
            EXPECT_EQ(data(c, g), static_cast<float>(c));
        }
    }
}

// poisson_noise is on in both cases; only pure_simulation decides whether it acts.
TEST_F(Parspec, PoissonNoiseOnlyInPureSimulation) {
    struct Case {
        bool pure;
        bool noisy;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.pure);
        make_sample(1, 1024);
        pure_simulation = c.pure;
        poisson_noise = true;
        seed1 = 12345;
        seed2 = 67890;
        on_ntesksim = [] {
            for (std::int32_t ch = 1; ch <= 1024; ++ch) totspc(ch, 1) = 100.0f;
        };
        on_xpileup = [] {
            for (std::int32_t ch = 1; ch <= 1024; ++ch) pup(ch) = 0.0f;
        };
        PARSPEC();
        double sum = 0.0, sq = 0.0;
        bool whole = true;
        for (std::int32_t ch = 1; ch <= 1024; ++ch) {
            const double v = totspc(ch, 1);
            whole = whole && v == std::floor(v) && v >= 0.0;
            sum += v;
            sq += v * v;
        }
        const double mean = sum / 1024.0;
        const double variance = sq / 1024.0 - mean * mean;
        EXPECT_TRUE(whole);
        // The mean of 1024 counts scatters by 10 / 32, about 0.31, so 1.0 is a little over three
        // standard deviations.
        EXPECT_NEAR(mean, 100.0, 1.0);
        if (c.noisy) {
            // A Poisson count of mean 100 has variance 100.
            EXPECT_NEAR(variance, 100.0, 15.0);
        } else {
            EXPECT_EQ(variance, 0.0);
        }
    }
}

// In a simulate-only run the marked spectrum 2 gets a check, a simulation, the MSBREL fit and a
// second simulation, all after the common one. In a fit the mark has no effect.
TEST_F(Parspec, MultipleScatteringRefitOfEachMarkedSpectrumInSimulateOnlyRuns) {
    struct Case {
        std::int32_t runtype;
        Calls expected;
    };
    const Case cases[] = {
        {0,
         {"NTESKSIM(111)", "CHECK_RECALC_IONG(2)", "NTESKSIM(011)", "MSBREL(2)", "NTESKSIM(011)"}},
        {1, {"NTESKSIM(111)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtype);
        make_sample(3, 16);
        calls_.clear();
        runtype = c.runtype;
        flag_msbrel(2) = true;
        std::vector<bool> final_at_msbrel;
        // Set after make_sample, which has just put back the standard fake. This one also notes
        // flagfinal, which must still be on during the refit.
        fit_seam().MSBREL = [&](std::int32_t g) {
            calls_.push_back("MSBREL(" + std::to_string(g) + ")");
            final_at_msbrel.push_back(flagfinal);
        };
        PARSPEC();
        Calls seen;
        for (const auto& n : calls_) {
            if (n.rfind("NTESKSIM", 0) == 0 || n.rfind("CHECK", 0) == 0 ||
                n.rfind("MSBREL", 0) == 0)
                seen.push_back(n);
        }
        EXPECT_EQ(seen, c.expected);
        for (bool f : final_at_msbrel) EXPECT_TRUE(f);
    }
}

TEST_F(Parspec, PostProcessingReturnsAtOnceForSpectraItDoesNotProcess) {
    make_sample(6, 16);
    // 1 RBS, 2 ERDA, 3 NRA, 4 inverse NRA, 5 RBS in transmission, 6 PIXE.
    rbsflag(2) = false;
    erdaflag(2) = true;
    rbsflag(3) = false;
    nraflag(3) = true;
    rbsflag(4) = false;
    nraflag(4) = true;
    inverseenergy(4) = true;
    trans_geo(5) = true;
    rbsflag(6) = false;
    pixeflag(6) = true;
    // Spectra 1 to 3 are post-processed (engine/simulation/tests cover them); the others
    // must return before reading any of the post-processing state, none of which is made here.
    for (std::int32_t g = 4; g <= 6; ++g) {
        SCOPED_TRACE(g);
        iong = g;
        std::string text = "(returned)";
        try {
            POSTPRO();
        } catch (const StopRun& s) {
            text = s.text();
        }
        EXPECT_EQ(text, "(returned)");
    }
}

}  // namespace
