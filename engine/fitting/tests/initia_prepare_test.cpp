// The fit initialisation of a sample: smoothing and its peaks file, the noise floor of each
// spectrum, and the start of an annealing with its schedule, on small hand-made spectra and
// toy objectives through the fitting seam.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/smooth.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/output/report_run.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sample with `geometries` backscattering spectra of up to 4097 channels, run in a
// scratch folder with its sample log open.
class InitiaRun : public ::testing::Test {
  protected:
    static constexpr std::int32_t geometries = 3;
    qvr::testing::SampleArrays arrays{geometries, 2, 2, false};
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    std::ostringstream out;
    std::ostream* old_console = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        inlays = 4;
        icross = 10;
        innstop = 10;
        nchcompr_max = 4097;
        nch_original_max = 4097;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        fmultspec.deallocate();
        fmultspec.allocate(1, geometries);
        fmultspec = 0;
        old_dir = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() /
              ("qvr-initia-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        old_console = set_console(&out);
        samplelog::open((dir / "sample.log").string());
        restore_fit_seam();
        restore_entry_points();
        entry_points().INITIAL_GUESS_PROFILE = [this] { calls.push_back("guess"); };
        entry_points().INIT_NTESKSIM = [this] { calls.push_back("init"); };
        fit_seam().MAKE_LLD = [](float&) {};
        for (std::int32_t g = 1; g <= geometries; ++g) {
            rbsflag(g) = true;
            nchcompr(g) = 16;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = 16;
            f_lld_off(g) = true;
        }
        ngeom(1) = 1;
        fit_method = 0;  // no annealing: only the spectra are prepared
        local_search = false;
        simann_prf = false;
        pure_simulation = false;
        smooth_data = 0;
        verbosity(1) = 0;
        driver_state::nlays = 3;
    }
    void TearDown() override {
        samplelog::close();
        set_console(old_console);
        restore_fit_seam();
        restore_entry_points();
        fmultspec.deallocate();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    // A spectrum with a high plateau, a falling edge at channel 2000 and a counting-noise
    // scatter (a fixed pseudo-random sequence) that the smoothing takes out.
    static void fill_spectrum(std::int32_t g, std::int32_t n) {
        nchcompr(g) = n;
        xfin(g, 1) = n;
        exp_par(1, g) = 2.0F;    // keV per channel
        exp_par(10, g) = 15.0F;  // detector FWHM, keV
        std::uint32_t state = 12345U;
        for (std::int32_t k = 1; k <= n; ++k) {
            state = state * 1664525U + 1013904223U;
            const float u = static_cast<float>(state >> 8) / 16777216.0F * 2.0F - 1.0F;
            const float edge = 1.0F / (1.0F + std::exp((static_cast<float>(k) - 2000.0F) / 8.0F));
            const float mean = 20.0F + 3000.0F * edge;
            data(k, g) = std::round(mean + std::sqrt(mean) * u);
        }
    }
};

TEST_F(InitiaRun, SmoothingOfOneSpectrum) {
    struct Case {
        const char* name;
        std::int32_t channels;
        std::int32_t ismooth;
        const char* message;  // on the console and the sample log; "" none
        bool data_replaced;
        bool peaks_file;
    };
    const std::string too_long =
        list_out("Not smoothing the data iong=", 1, " has more than 4096 channels");
    for (const Case& c :
         {Case{"4097 channels", 4097, 0, too_long.c_str(), false, true},
          Case{"4096 channels, smoothed", 4096, 1, "Smoothing the data", true, true},
          Case{"4096 channels, only the peaks file", 4096, 0, "", false, true}}) {
        SCOPED_TRACE(c.name);
        out.str("");
        std::filesystem::remove("peak01.pe");
        samplelog::open((dir / "sample.log").string());
        fill_spectrum(1, c.channels);
        std::vector<float> before(static_cast<std::size_t>(c.channels));
        for (std::int32_t k = 1; k <= c.channels; ++k)
            before[static_cast<std::size_t>(k - 1)] = data(k, 1);
        sdata = -1.0F;
        smooth_module = SmoothModule{};
        smooth_data = c.ismooth;

        INITIA();
        samplelog::close();

        const std::string expected = *c.message ? std::string(c.message) + "\n" : "";
        EXPECT_EQ(out.str(), expected);
        EXPECT_EQ(read_file(dir / "sample.log"), expected);
        std::int32_t changed = 0;
        for (std::int32_t k = 1; k <= c.channels; ++k) {
            const float was = before[static_cast<std::size_t>(k - 1)];
            if (data(k, 1) != was) ++changed;
            if (c.data_replaced) {
                ASSERT_EQ(data(k, 1), sdata(k - 1)) << k;
            }
        }
        if (c.data_replaced) {
            EXPECT_GT(changed, c.channels / 2);
        } else {
            EXPECT_EQ(changed, 0);
        }
        // The smoothing ran exactly when the spectrum is short enough to be smoothed.
        EXPECT_EQ(sdata(0) != -1.0F, c.channels <= 4096);
        ASSERT_EQ(std::filesystem::exists("peak01.pe"), c.peaks_file);
        const std::string peaks = read_file("peak01.pe");
        if (c.channels <= 4096) {
            // The file holds the whole table the smoothing writes for these counts.
            fill_spectrum(1, c.channels);
            for (std::int32_t j = 0; j < c.channels; ++j) daxx(j) = data(j + 1, 1);
            smooth_module = SmoothModule{};
            std::ostringstream table;
            SMOOTH(1, table);
            EXPECT_NE(table.str().find("Edge"), std::string::npos) << "[" << table.str() << "]";
            EXPECT_EQ(peaks, "Spectrum   1\n\n" + table.str());
        } else {
            EXPECT_EQ(peaks, "");
        }
    }
}

TEST_F(InitiaRun, PeaksFileOnlyWhenTheSmoothingRuns) {
    struct Case {
        const char* name;
        bool pure;
        std::int32_t ismooth;
        std::int32_t verbose;
        bool file;
    };
    for (const Case& c :
         {Case{"pure simulation", true, 0, 0, false},
          Case{"pure simulation, smoothed", true, 1, 0, true},
          Case{"pure simulation, verbose", true, 0, 1, true}, Case{"fit", false, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("peak01.pe");
        fill_spectrum(1, 64);
        pure_simulation = c.pure;
        smooth_data = c.ismooth;
        verbosity(1) = c.verbose;
        INITIA();
        EXPECT_EQ(std::filesystem::exists("peak01.pe"), c.file);
    }
}

TEST_F(InitiaRun, NoiseFloorAndFittedPoints) {
    // Spectrum 1: backscattering, two windows of 10 channels without counts (every Poisson
    // redraw of 0 is 0); spectrum 2: PIXE lines with errors 3 and 4; spectrum 3: SIMS.
    ngeom(1) = 3;
    for (std::int32_t g = 1; g <= 3; ++g) rbsflag(g) = false;
    rbsflag(1) = true;
    nchcompr(1) = 40;
    nrois(1) = 2;
    xini(1, 1) = 1;
    xfin(1, 1) = 10;
    xini(1, 2) = 21;
    xfin(1, 2) = 30;
    data = 0.0F;
    pixeflag(2) = true;
    PIXEDATA(2, 1).pixarea[1] = 100.0;
    PIXEDATA(2, 1).pixsigma[1] = 3.0;
    PIXEDATA(2, 2).pixarea[9] = 50.0;
    PIXEDATA(2, 2).pixsigma[9] = 4.0;
    PIXEDATA(2, 2).pixarea[1] = 0.5;  // below one count: not a measured line
    PIXEDATA(2, 2).pixsigma[1] = 100.0;
    simsflag(3) = true;
    pure_simulation = true;
    INITIA();
    EXPECT_EQ(nchan_fit, 22);
    EXPECT_EQ(chimin(1), 0.0F);
    // c = 25 over n = 2: 0.1 · 25^0.8 · sqrt(12.5) / 90.
    EXPECT_NEAR(chimin(2), 0.1 * std::pow(25.0, 0.8) * std::sqrt(12.5) / 90.0, 1e-6);
    EXPECT_NEAR(chimin(2), 0.0515898, 1e-6);
    EXPECT_EQ(chimin(3), 0.0F);
}

TEST_F(InitiaRun, NoiseFloorOfCountsFollowsTheirPoissonSpread) {
    // A flat spectrum of m counts per channel: the mean squared Poisson deviation is m, so
    // c ≈ m·n and chimin ≈ 0.1·(m n)^0.8·sqrt(m)/90.
    const std::int32_t n = 4000;
    const float m = 400.0F;
    nchcompr(1) = n;
    xfin(1, 1) = n;
    data = m;
    pure_simulation = true;
    INITIA();
    const double expected = 0.1 * std::pow(static_cast<double>(m) * n, 0.8) * std::sqrt(m) / 90.0;
    EXPECT_NEAR(chimin(1) / expected, 1.0, 0.05);
    EXPECT_EQ(nchan_fit, n);
}

TEST_F(InitiaRun, AnnealingStartAndSchedule) {
    // Two spectra, the second with depth-resolution tables, double scattering and a
    // multiple-scattering relation; the objective is the toy x2_0 + 500 after any move.
    ngeom(1) = 2;
    fill_spectrum(1, 64);
    fill_spectrum(2, 64);
    pure_simulation = true;
    fit_method = 1;
    md_flag(2) = true;
    ds_flag(2) = true;
    flagfwhm(1) = 2;
    flag_msbrel(2) = true;
    xacc0 = 0.9F;
    ak = 0.28F;
    bk = 0.52F;
    al = 75.0F;
    bl = 200.0F;
    maxtrans = 100000;
    factnlay = 2.0F;
    for (std::int32_t m = 1; m <= 2; ++m) {
        minconc(m) = 0.0F;
        maxconc(m) = 1.0F;
        mindepth(m) = 0.0F;
        maxdepth(m) = 1e32F;
    }
    for (std::int32_t ch = 1; ch <= 64; ++ch) counts(ch) = 7.0F;
    long moved = 0;
    entry_points().INITIAL_GUESS_PROFILE = [&] {
        calls.push_back("guess");
        moved = 0;
    };
    fit_seam().TRANSIT = [&] { ++moved; };
    fit_seam().R = [] { return 0.5F; };
    fit_seam().NTESKSIM = [&](float& x2) {
        std::string marks;
        for (std::int32_t g = 1; g <= 2; ++g) marks += recalc_iong(g) ? '1' : '0';
        calls.push_back("x2 " + marks + (flagfinal ? " final" : ""));
        x2 = moved > 0 ? 600.0F : 100.0F;
    };
    fit_seam().STRAGGLING = [&] { calls.push_back("straggling " + std::to_string(iong)); };
    fit_seam().MSBREL = [&](std::int32_t j) { calls.push_back("msbrel " + std::to_string(j)); };
    entry_points().MOLLAYERM = [&] { calls.push_back("mollayerm"); };
    entry_points().DOUBLE_SCATT = [&] { calls.push_back("ds " + std::to_string(iong)); };
    entry_points().LAYERM = [&] { calls.push_back("layerm"); };
    entry_points().EDOUT = [&] {
        calls.push_back(std::string("edout") + (edoutflag ? " spread" : " plain"));
    };
    entry_points().MW_DEPTH = [&] { calls.push_back("mw_depth " + std::to_string(iong)); };
    entry_points().WRITE = [&](float&) { calls.push_back("write"); };
    edoutflag = true;

    INITIA();

    // The start: guess, corrections per spectrum, the full calculation with its
    // multiple-scattering refit, one result set; then AVERAGE_50's own start.
    const std::vector<std::string> head{
        "guess",     "guess",  "init",        "straggling 1", "mollayerm", "ds 2",
        "mollayerm", "layerm", "edout plain", "mw_depth 2",   "x2 11",     "x2 01 final",
        "msbrel 2",  "x2 01",  "write",       "guess",        "x2 11"};
    ASSERT_GE(calls.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + head.size()), head);
    EXPECT_EQ(calls[calls.size() - 2], "guess");
    EXPECT_EQ(calls.back(), "x2 11");
    EXPECT_TRUE(edoutflag);
    for (std::int32_t ch = 1; ch <= 64; ++ch) ASSERT_EQ(back(ch, 2), back_ds(ch, 2) + 7.0F);

    // Mean uphill step 500: T0 = -500 / ln 0.9. Two free molecules lose 0.25 each (no depth
    // limit is stored as 1e32): w = 1.5, moves = trunc(trunc(3·75·2.25) + 200) / 2^0.4.
    EXPECT_NEAR(anneal_t0, -500.0 / std::log(0.9), 0.01);
    const auto moves = static_cast<std::int32_t>(
        static_cast<double>(static_cast<std::int32_t>(3.0 * 75.0 * 1.5 * 1.5) + 200) /
        std::pow(2.0, 0.4));
    EXPECT_EQ(anneal_moves, moves);
    EXPECT_NEAR(anneal_cool, moves * 0.28 / 100000.0 + 0.52, 1e-5);
    EXPECT_EQ(x2_0, 100.0F);
    EXPECT_EQ(x2_scale, 100.0F - 2.0F * 3.0F);
    EXPECT_EQ(var_move, 1.0F);
    EXPECT_NE(out.str().find(fmt("(A,I6)", " LMarkov = ", moves)), std::string::npos);
}

TEST_F(InitiaRun, AnnealingOnlyForAnAnnealingRun) {
    struct Case {
        const char* name;
        std::int32_t method;
        bool from_profile;
    };
    for (const Case& c :
         {Case{"no global method", 0, false}, Case{"local search from the profile", 1, true}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        fill_spectrum(1, 64);
        pure_simulation = true;
        fit_method = c.method;
        local_search = c.from_profile;
        fit_seam().NTESKSIM = [&](float&) { calls.push_back("x2"); };
        INITIA();
        EXPECT_EQ(calls, std::vector<std::string>{"guess"});
    }
}

TEST_F(InitiaRun, NothingOfTheSampleBeforeReachesTheStart) {
    // What a fitted sample leaves behind: spectrum parameters being moved, a density fit,
    // filled slot scalars and local-search steps. The next sample's starting-temperature
    // trials must save and restore only what they would for that sample alone: no spectrum
    // parameter is put back (no LIMIT3), and the slots and steps start from zero.
    fit_spec_now = true;
    fit_dens = true;
    nlayr = 7;
    nlayx = 7;
    ndpbackr_1 = ndpbackr_2 = 0.5F;
    ndpbackx_1 = ndpbackx_2 = 0.5F;
    vals_formular.fill(0.5F);
    vals_formulax.fill(0.5F);
    ls_nonrut = true;
    v_formula.fill(0.5F);

    fill_spectrum(1, 64);
    flag4par_iong(1, 1) = true;
    pure_simulation = true;
    fit_method = 1;
    xacc0 = 0.9F;
    al = 75.0F;
    bl = 200.0F;
    ak = 0.28F;
    bk = 0.52F;
    maxtrans = 100000;
    long moved = 0;
    long restored_parameters = 0;
    entry_points().INITIAL_GUESS_PROFILE = [&] { moved = 0; };
    entry_points().WRITE = [](float&) {};
    fit_seam().TRANSIT = [&] { ++moved; };
    fit_seam().R = [] { return 0.5F; };
    fit_seam().NTESKSIM = [&](float& x2) { x2 = moved > 0 ? 600.0F : 100.0F; };
    fit_seam().LIMIT3 = [&](float, std::int32_t, std::int32_t) { ++restored_parameters; };

    INITIA();

    EXPECT_EQ(restored_parameters, 0);
    EXPECT_FALSE(fit_spec_now);
    EXPECT_FALSE(fit_dens);
    EXPECT_EQ(nlayr, driver_state::nlays);  // the trials' own saves
    EXPECT_EQ(nlayx, 0);
    for (float v : {ndpbackr_1, ndpbackr_2, ndpbackx_1, ndpbackx_2}) EXPECT_EQ(v, 0.0F);
    for (std::int32_t k = 1; k <= 11; ++k) {
        EXPECT_EQ(vals_formular(k), 0.0F);
        EXPECT_EQ(vals_formulax(k), 0.0F);
        EXPECT_EQ(v_formula(k), 0.0F);
    }
    EXPECT_FALSE(ls_nonrut);
}

}  // namespace
