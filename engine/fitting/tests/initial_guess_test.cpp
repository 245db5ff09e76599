// The starting profile, the chain's data and variances, and the stopping-table comparison on
// small hand-made samples.
#include "engine/fitting/initial_guess.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

// Runs INITIAL_GUESS_PROFILE, INIT_NTESKSIM and DIFF_STOP on small samples and compares the
// results with values worked out by hand. Input and results pass almost wholly through global
// arrays and switches, so a test first allocates and fills them, then makes the call, then reads
// the globals back. The fixture owns that cycle: it sizes the arrays, resets the switches and
// undoes both after the test, because globals outlive a test. ChainData adds the arrays that hold
// spectra. The stopping comparison needs no fixture, since it works on two plain vectors and
// innstop.
class InitialGuess : public ::testing::Test {
  protected:
    // Holds one entry per alloc call, so an array allocated again in a loop is released more than
    // once at the end. That relies on deallocate accepting an array that is already released.
    std::vector<std::function<void()>> releases;

    template <class A, class... D>
    void alloc(A& a, D... dims) {
        // Table tests call the set-up helpers once per case, so an array left from the previous
        // case is dropped before it gets its new size.
        if (a.allocated()) a.deallocate();
        a.allocate(dims...);
        // The closure keeps a reference to the array and runs only in TearDown, so alloc must be
        // given an object that outlives the test body. A local array would dangle.
        releases.push_back([&a] { a.deallocate(); });
    }

    void profile_arrays(std::int32_t molecules) {
        // nmols and nels come first because the allocations below take their sizes from them.
        nmols = molecules;
        nels = 2;
        // Layers count from 1, but thick and thick_int also have an entry 0: thick_int(0) is the
        // surface, at depth 0.
        alloc(thick, FBounds{0, nlay_max});
        alloc(thick_int, FBounds{0, nlay_max});
        alloc(flagdx, nlay_max);
        alloc(molamnt, nmols, nlay_max);
        alloc(mindepth, nmols);
        alloc(maxdepth, nmols);
        alloc(minconc, nmols);
        alloc(maxconc, nmols);
        alloc(flag_conc_limitsindepth, nmols);
        alloc(orddept, nmols);
        alloc(ordconc, nmols);
        alloc(felsd, nmols);
        // Several live arrays are paired with the initial values they are reset from: molcomp with
        // molcompi, molsubcomp with molsubcompi, molatrho with moldensi.
        alloc(molcomp, nmols, nsub_max, nels);
        alloc(molcompi, nmols, nsub_max, nels);
        alloc(molsubcomp, nmols, nsub_max);
        alloc(molsubcompi, nmols, nsub_max);
        alloc(molatrho, nmols, nsub_max);
        alloc(moldensi, nmols, nsub_max);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            // Limits this wide restrict nothing: any depth and any fraction from 0 to 1 is open to
            // each molecule.
            mindepth(m) = 0.0f;
            maxdepth(m) = 1e32f;
            minconc(m) = 0.0f;
            maxconc(m) = 1.0f;
            flag_conc_limitsindepth(m) = false;
        }
        // orddept, ordconc and felsd are allocated but not filled, and a count of zero marks them
        // as empty.
        norddept = 0;
        nordconc = 0;
        nfelsd = 0;
        maxdepth_max = 1e32f;
        thick_min = 0.0f;
        thick_max = 1e32f;
        f_substrate = false;
        flagformula = false;
        flagchain = false;
        fit_stopping = false;
        simann_prf = false;
        local_search = false;
        xdmin_ref = 0.0f;
    }

    void TearDown() override {
        for (auto& r : releases) r();
        releases.clear();
        // The READPRF stub captures a local counter by reference, so it must not stay installed
        // once its test has returned.
        restore_entry_points();
        simann_prf = false;
        local_search = false;
        mcmc_errdata = 1;
        mcmc_fake = 0;
    }
};

// The uniform thickness is 20000 / 12 = 1666.67, and the first two layers get a fifth of it,
// 333.33. The thickness taken from them is not handed to other layers, so in the plain case the
// depths end at 2 x 333.33 + 10 x 1666.67 = 17333.3, not at maxthick.
TEST_F(InitialGuess, UniformStartingProfile) {
    struct Case {
        std::string name;
        float last_min;
        bool kind_d;
        float last;
    };
    for (const Case& c : {Case{"plain", 0.0f, false, 20000.0f / 12},
                          Case{"thick last layer", 2000.0f, false, 2000.0f},
                          Case{"kind D", 0.0f, true, 20000.0f / 12}}) {
        profile_arrays(2);
        nlini = 12;
        maxthick = 20000.0f;
        // A minimum of 2000 exceeds the uniform 1666.67 and lifts layer 12 alone; a minimum of 0
        // leaves it as it is.
        xdmin_ref = c.last_min;
        // profile_arrays has just set nfelsd to 0, so this writes entry 1 and leaves a count of 1.
        // Naming molecule 2 there gives it the whole amount in each layer, where the two would
        // otherwise share it as 0.5 each.
        if (c.kind_d) felsd(++nfelsd) = 2;
        INITIAL_GUESS_PROFILE();
        ASSERT_EQ(driver_state::nlays, 12) << c.name;
        for (std::int32_t l = 1; l <= 12; ++l) {
            const float want = l <= 2 ? 20000.0f / 12 / 5 : (l == 12 ? c.last : 20000.0f / 12);
            EXPECT_NEAR(thick(l), want, 1e-2f) << c.name << " layer " << l;
            EXPECT_FLOAT_EQ(molamnt(1, l), c.kind_d ? 0.0f : 0.5f) << c.name;
            EXPECT_FLOAT_EQ(molamnt(2, l), c.kind_d ? 1.0f : 0.5f) << c.name;
        }
        EXPECT_NEAR(thick(1), 333.333f, 1e-3f) << c.name;
        EXPECT_NEAR(thick(3), 1666.67f, 1e-2f) << c.name;
        float depth = 0.0f;
        EXPECT_EQ(thick_int(0), 0.0f);
        for (std::int32_t l = 1; l <= 12; ++l) {
            depth += thick(l);
            EXPECT_FLOAT_EQ(thick_int(l), depth) << c.name << " layer " << l;
        }
    }
}

TEST_F(InitialGuess, InitialValuesComeBackAndTheProfileFileIsRead) {
    profile_arrays(2);
    // Live and initial values differ on purpose, so the checks can tell a reset (0.25 and 3) from
    // values left alone (0.75 and 9).
    molcompi(1, 1, 1) = 0.25f;
    molcomp(1, 1, 1) = 0.75f;
    moldensi(2, 1) = 3.0f;
    molatrho(2, 1) = 9.0f;
    simann_prf = true;
    int reads = 0;
    // Stands in for reading the profile file. It sets thicknesses and amounts but not thick_int,
    // so the depth of 40 = 10 + 30 checked below must be summed after the read.
    entry_points().READPRF = [&] {
        ++reads;
        driver_state::nlays = 2;
        thick(1) = 10.0f;
        thick(2) = 30.0f;
        molamnt(1, 1) = 1.0f;
        molamnt(2, 2) = 1.0f;
    };
    INITIAL_GUESS_PROFILE();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(molcomp(1, 1, 1), 0.25f);
    EXPECT_EQ(molatrho(2, 1), 3.0f);
    EXPECT_EQ(driver_state::nlays, 2);
    EXPECT_EQ(thick_int(2), 40.0f);

    // A live array whose initial array does not exist is released.
    molsubcompi.deallocate();
    // With simann_prf off the next call builds the uniform profile again, which is why nlini and
    // maxthick are needed now.
    simann_prf = false;
    nlini = 3;
    maxthick = 300.0f;
    INITIAL_GUESS_PROFILE();
    EXPECT_FALSE(molsubcomp.allocated());
}

TEST_F(InitialGuess, StoppingCurveStartsFromItsInitialCoefficients) {
    profile_arrays(2);
    alloc(mcoeff, 2, 2, 2, 8);
    alloc(xmcoeffx, 8);
    mcoeff.fill(0.0f);
    // The values 1.5 to 8.5 all differ, so a coefficient copied to the wrong place would show.
    for (std::int32_t c = 1; c <= 8; ++c) xmcoeffx(c) = static_cast<float>(c) + 0.5f;
    fit_stopping = true;
    // The selectors 2, 1, 2 address the curve mcoeff(2, 1, 2, c). The curve with first index 1
    // must keep its zeros.
    fit_stop_geom = 2;
    fit_stop_kind = 1;
    istopfit_3 = 2;
    nlini = 2;
    maxthick = 100.0f;
    INITIAL_GUESS_PROFILE();
    for (std::int32_t c = 1; c <= 8; ++c) {
        EXPECT_EQ(mcoeff(2, 1, 2, c), xmcoeffx(c));
        EXPECT_EQ(mcoeff(1, 1, 2, c), 0.0f);
    }
    fit_stopping = false;
}

class ChainData : public InitialGuess {
  protected:
    // Makes g spectra of nch channels each for sample 1. All kind flags start false, so a test
    // turns on just the SIMS or PIXE handling it needs.
    void spectra(std::int32_t g, std::int32_t nch) {
        is = 1;
        alloc(ngeom, 1);
        ngeom(1) = g;
        nels = 1;
        alloc(nchcompr, g);
        for (std::int32_t i = 1; i <= g; ++i) nchcompr(i) = nch;
        alloc(data, nch, g);
        alloc(totspc, nch, g);
        alloc(mcmcdata, nch, g);
        alloc(mcmcvar, nch, g);
        for (auto* f : {&simsflag, &simslog, &pixeflag, &flagerrorpixeiong}) {
            alloc(*f, g);
            f->fill(false);
        }
        alloc(errorpixeiong, g);
        alloc(exp_par, nexp_par, g);
        alloc(PIXEDATA, g, nels);
        alloc(PIXEFIT, g, nels);
    }
};

// mcmc_errdata picks the source of the variance: 1 the counts, 2 no error model, 0 the misfit. For
// the particle case with x = 9 and t = 5 these give 9, 4 and (9 - 5)^2 = 16. With 2 counts and no
// misfit, all three settle at the lower bound of 4.
TEST_F(ChainData, VarianceTable) {
    struct Case {
        std::string name;
        bool log_sims;
        float x, t;
        float from_data, no_error, from_misfit;
    };
    const float ln10sq = std::log(10.0f) * std::log(10.0f);
    const std::vector<Case> cases = {
        {"particle", false, 9, 5, 9, 4, 16},
        {"particle, few counts", false, 2, 2, 4, 4, 4},
        {"log SIMS", true, 100, 90, ln10sq, 0.480453f, 100},
        {"log SIMS, few counts", true, 3, 3, 0.480453f, 0.480453f, 0.75f},
    };
    for (const auto& c : cases) {
        for (const std::int32_t kind : {1, 2, 0}) {
            // Fresh arrays for each setting keep a variance from the previous one from passing the
            // check.
            spectra(1, 1);
            simsflag(1) = c.log_sims;
            simslog(1) = c.log_sims;
            data(1, 1) = c.x;
            totspc(1, 1) = c.t;
            mcmc_errdata = kind;
            INIT_NTESKSIM();
            const float want = kind == 1 ? c.from_data : (kind == 2 ? c.no_error : c.from_misfit);
            EXPECT_NEAR(mcmcvar(1, 1), want, 1e-4f) << c.name << " kind " << kind;
            // The choice of variance must not alter the data themselves.
            EXPECT_EQ(mcmcdata(1, 1), c.x) << c.name;
        }
    }
    EXPECT_NEAR(ln10sq, 5.30190f, 1e-4f);
}

// The sigma already present is only ever raised. At 3000 keV a yield of 100 gives 10, so a sigma
// of 1 becomes 10 while one of 50 stays. With mcmc_errdata 0 a misfit of 100 - 40 = 60 wins over
// 10. A yield of 0.5 is below one count and its sigma is left alone.
TEST_F(ChainData, PixeLineErrors) {
    struct Case {
        std::string name;
        float e0;
        bool own;
        std::int32_t kind;
        double measured, fitted, sigma, want;
    };
    const std::vector<Case> cases = {
        {"below 500 keV", 300, false, 1, 100, 100, 1, 42},
        {"above 500 keV", 3000, false, 1, 100, 100, 1, 10},
        {"own error", 3000, true, 1, 100, 100, 1, 25},
        {"larger present error stays", 3000, false, 1, 100, 100, 50, 50},
        {"no error model", 300, false, 2, 100, 100, 1, 42},
        {"misfit larger", 3000, false, 0, 100, 40, 1, 60},
        {"below one count untouched", 3000, false, 1, 0.5, 0, 1, 1},
    };
    for (const auto& c : cases) {
        spectra(1, 1);
        pixeflag(1) = true;
        exp_par(6, 1) = c.e0;
        flagerrorpixeiong(1) = c.own;
        // Set in every case but used only where flagerrorpixeiong is on: 0.25 x 100 gives the 25
        // of the "own error" case.
        errorpixeiong(1) = 0.25f;
        mcmc_errdata = c.kind;
        for (const int p : {1, 9, 21}) {
            PIXEDATA(1, 1).pixarea[p] = c.measured;
            PIXEFIT(1, 1).pixarea[p] = c.fitted;
            PIXEDATA(1, 1).pixsigma[p] = c.sigma;
        }
        INIT_NTESKSIM();
        for (const int p : {1, 9, 21}) {
            EXPECT_NEAR(PIXEDATA(1, 1).pixsigma[p], c.want, 1e-3) << c.name << " group " << p;
        }
    }
}

TEST_F(ChainData, FakeDataAndPenaltyReference) {
    spectra(2, 50);
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ch = 1; ch <= 50; ++ch) {
            // Small whole numbers keep the float sums below exact, so the later test for a whole
            // number needs no tolerance.
            data(ch, g) = static_cast<float>((ch * 7 + g) % 23);
            totspc(ch, g) = static_cast<float>((ch * 3 + g) % 17);
        }
    }
    driver_state::nlays = 4;
    factnlay = 2.5f;
    mcmc_fake = 0;
    INIT_NTESKSIM();
    // 2 spectra of 50 channels give 100 points, less factnlay for each of the 4 layers: 100 - 10 =
    // 90.
    EXPECT_FLOAT_EQ(x2_scale, 100.0f - 2.5f * 4.0f);
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ch = 1; ch <= 50; ++ch) EXPECT_EQ(mcmcdata(ch, g), data(ch, g));
    }
    mcmc_fake = 1;
    INIT_NTESKSIM();
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ch = 1; ch <= 50; ++ch) {
            // Solves for the drawn count: fake data are that draw plus the difference between
            // simulation and measurement. A draw has to be whole and not negative, although
            // mcmcdata itself may be negative.
            const float p = mcmcdata(ch, g) - totspc(ch, g) + data(ch, g);
            EXPECT_EQ(p, std::floor(p)) << ch;
            EXPECT_GE(p, 0.0f) << ch;
        }
    }
}

TEST(DiffStop, Table) {
    struct Case {
        std::string name;
        std::int32_t n;
        float mean, max;
    };
    // Points 21 .. n - 19 hold a = 2, b = 1 (ratio 2); point 21 of the 60-point table holds
    // a = 1, b = 4 (ratio 4); every other point is far off and must not count.
    for (const Case& c : {Case{"39 points", 39, 0.0f, -1.0f}, Case{"40 points", 40, 2.0f, 2.0f},
                          Case{"60 points", 60, (20 * 2.0f + 4.0f) / 21.0f, 4.0f}}) {
        innstop = c.n;
        std::vector<float> a(static_cast<std::size_t>(c.n), 1000.0f);
        std::vector<float> b(static_cast<std::size_t>(c.n), 1.0f);
        for (std::int32_t i = 21; i <= c.n - 19; ++i) {
            a[static_cast<std::size_t>(i - 1)] = 2.0f;
            b[static_cast<std::size_t>(i - 1)] = 1.0f;
        }
        if (c.n == 60) {
            // Vector index 20 is point 21, the first that counts. Here b is the larger value, so
            // the ratio must be taken as larger over smaller to give 4.
            a[20] = 1.0f;
            b[20] = 4.0f;
        }
        // Start values that no case expects show that both results are written even when the range
        // is empty.
        float mean = 123.0f;
        float max = 123.0f;
        DIFF_STOP(a, b, mean, max);
        EXPECT_FLOAT_EQ(mean, c.mean) << c.name;
        EXPECT_FLOAT_EQ(max, c.max) << c.name;
    }
    // Empty points: two agree, one against a filled one is an unbounded difference.
    innstop = 40;
    std::vector<float> a(40, 0.0f);
    std::vector<float> b(40, 0.0f);
    float mean = 0.0f;
    float max = 0.0f;
    DIFF_STOP(a, b, mean, max);
    EXPECT_EQ(mean, 1.0f);
    b[20] = 1.0f;
    DIFF_STOP(a, b, mean, max);
    EXPECT_TRUE(std::isinf(max));
}

}  // namespace
