// The SIMS profile of a spectrum: the response table it builds, the layer depths and depth step
// it hands to the response, the read-off at the measured depths in plain and logarithmic mode,
// the per-layer tables of the latent moves and the measured-profile file of the final
// calculation. A stand-in response lays each layer's concentration times the yield factor on a
// 1 nm grid without smearing, and its inverse divides by the yield factor, so that every
// expected value follows from the layers by hand.

#include "engine/simulation/sims_spectrum.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/runtime/stop.hpp"
#include "engine/simulation/sims_response.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

constexpr float density = 5.0f;  // 1e22 at/cm3: 1000 x 1e15 at/cm2 are 200 nm

class SimsProfile : public SpectrumFixture {
  protected:
    struct CalcCall {
        std::vector<float> thick;
        std::vector<float> conc;
        std::vector<float> x;
        std::vector<float> y;
        std::int32_t ilast;
        float step;
        float norm;
        float w0;
        float w1;
    };
    std::vector<CalcCall> calc_calls;
    std::int32_t plinket_calls = 0;
    std::vector<float> plinket_values;

    void SetUp() override {
        make_spectrum(2, 2, 401, 1.0f, 1000.0f);
        nels = 2;
        alloc(e0_nrp, 1, NCH);
        alloc(simselem, 1);
        alloc(simslog, 1);
        alloc(sims_log_underflow_flag, NCH, 1);
        alloc(flag_function_data, 1);
        alloc(vals_sigma_function, 1, 3, 3);
        alloc(filep, 1, 2);
        alloc(namedata, 1);
        alloc(parname, 1);
        alloc(verbosity, 1);
        alloc(b_ijk, 1, 2, nlay_max, NCH);
        alloc(k_ij, 1, 2, nlay_max, 4);
        for (std::int32_t ch = 1; ch <= NCH; ++ch) e0_nrp(1, ch) = static_cast<float>(ch - 1);
        simselem(1) = 1;
        namefull(1) = "Si";
        exp_par(1, 1) = 1.0f;
        exp_par(2, 1) = 0.0f;
        exp_par(4, 1) = 2.0f;
        exp_par(10, 1) = 10.0f;
        exp_par(11, 1) = 0.0f;
        // Layer 1: Si 0.5, 1000 x 1e15 at/cm2 (200 nm); layer 2 of the other element.
        driver_state::nlays = 2;
        thick(1) = 1000.0f;
        thick(2) = 1000.0f;
        amnt(1, 1) = 0.5f;
        amnt(2, 1) = 0.5f;
        amnt(1, 2) = 0.0f;
        amnt(2, 2) = 1.0f;
        pbp_profile = 0;
        verbosity(1) = 0;
        SimsEntryPoints& e = sims_entry_points();
        e.DENS = [](std::int32_t) { return density; };
        e.SIMS_CALC = [this](const float* t, const float* c, const float* x, const float* y) {
            fake_calc(t, c, x, y);
        };
        e.SIMS_PLINKET = [this](const float* v, const float*, const float*) {
            ++plinket_calls;
            plinket_values.assign(v, v + sims_npts);
            if (yield_sims.allocated()) yield_sims.deallocate();
            yield_sims.allocate(1, sims_npts);
            for (std::int32_t i = 1; i <= sims_npts; ++i) yield_sims(1, i) = v[i - 1] / sims_norm;
        };
    }

    void TearDown() override {
        restore_sims_entry_points();
        release_sims_tables();
        pbp_profile = 0;
        SpectrumFixture::TearDown();
    }

    // Bins of 1 nm centred at 0.5, 1.5, ... down to the deepest layer plus 20 nm; each holds
    // yield factor x the concentration of the layer it lies in, x the last sensitivity.
    void fake_calc(const float* t, const float* c, const float* x, const float* y) {
        CalcCall call;
        call.ilast = sims_ilast;
        call.thick.assign(t, t + sims_ilast);
        call.conc.assign(c, c + sims_ilast);
        call.x.assign(x, x + sims_nresp);
        call.y.assign(y, y + sims_nresp);
        call.step = sims_step;
        call.norm = sims_norm;
        call.w0 = sims_fwhm0;
        call.w1 = sims_dfwhm;
        calc_calls.push_back(call);
        double bottom = 0.0;
        for (std::int32_t l = 0; l < sims_ilast; ++l) bottom += t[l];
        sims_npts = static_cast<std::int32_t>(bottom) + 20;
        if (yield_sims.allocated()) yield_sims.deallocate();
        yield_sims.allocate(2, sims_npts);
        for (std::int32_t i = 1; i <= sims_npts; ++i) {
            const double z = i - 0.5;
            double top = 0.0;
            float conc = 0.0f;
            for (std::int32_t l = 0; l < sims_ilast; ++l) {
                if (z >= top && z < top + t[l]) conc = c[l];
                top += t[l];
            }
            yield_sims(1, i) = static_cast<float>(z);
            yield_sims(2, i) = sims_norm * conc * y[sims_nresp - 1];
        }
    }

    std::vector<float> profile() const {
        std::vector<float> v(static_cast<std::size_t>(NCH) + 1, 0.0f);
        for (std::int32_t ch = 1; ch <= NCH; ++ch) v[ch] = totspc(ch, 1);
        return v;
    }
};

TEST_F(SimsProfile, LayerDepthsStepAndResponseHandedOver) {
    struct Case {
        const char* what;
        std::int32_t points;  // of the table; 0 none; -1 the function form
        std::vector<float> x;
        std::vector<float> y;
    };
    const std::vector<Case> cases = {
        {"no table: one point", 0, {0.5f}, {1.0f}},
        {"a table", 3, {0.0f, 0.5f, 1.0f}, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calc_calls.clear();
        nnr(1, 1) = c.points;
        for (std::int32_t i = 1; i <= c.points; ++i) {
            xnr(i, 1, 1) = c.x[static_cast<std::size_t>(i - 1)];
            ynr(i, 1, 1) = c.y[static_cast<std::size_t>(i - 1)];
        }
        SIMS();
        ASSERT_EQ(calc_calls.size(), 1u);
        const CalcCall& call = calc_calls[0];
        EXPECT_EQ(call.ilast, 1);
        EXPECT_EQ(call.thick, (std::vector<float>{200.0f}));
        EXPECT_EQ(call.conc, (std::vector<float>{0.5f}));
        EXPECT_EQ(call.x, c.x);
        EXPECT_EQ(call.y, c.y);
        // A quarter of the 10 nm surface resolution beats 1.1 x 200 nm / 10000.
        EXPECT_EQ(call.step, 2.5f);
        EXPECT_EQ(call.norm, 2.0f);
        EXPECT_EQ(call.w0, 10.0f);
        EXPECT_EQ(call.w1, 0.0f);
    }

    // The function form: 101 points of the quadratic, negative sensitivities raised to 0; a
    // narrow resolution leaves the step to the depth.
    calc_calls.clear();
    flag_function_data(1) = true;
    vals_sigma_function(1, 1, 1) = -0.5f;
    vals_sigma_function(1, 2, 1) = 2.0f;
    vals_sigma_function(1, 3, 1) = 1.0f;
    exp_par(10, 1) = 0.01f;
    SIMS();
    ASSERT_EQ(calc_calls.size(), 1u);
    const CalcCall& call = calc_calls[0];
    ASSERT_EQ(call.x.size(), 101u);
    for (std::size_t i = 0; i < 101; ++i) {
        const double x = static_cast<double>(i) / 100.0;
        EXPECT_NEAR(call.x[i], x, 1e-7);
        EXPECT_NEAR(call.y[i], std::max(0.0, -0.5 + 2.0 * x + x * x), 1e-6);
    }
    EXPECT_NEAR(call.step, 1.1 * 200.0 / 10000.0, 1e-7);
}

TEST_F(SimsProfile, ALayerWithoutDensityHasNoDepth) {
    amnt(1, 2) = 0.2f;
    sims_entry_points().DENS = [](std::int32_t l) { return l == 1 ? 0.0f : density; };
    SIMS();
    ASSERT_EQ(calc_calls.size(), 1u);
    EXPECT_EQ(calc_calls[0].thick, (std::vector<float>{0.0f, 200.0f}));
    EXPECT_NEAR(calc_calls[0].step, 2.5f, 1e-6);
    for (std::int32_t ch = 1; ch <= NCH; ++ch) ASSERT_TRUE(std::isfinite(totspc(ch, 1)));
}

TEST_F(SimsProfile, ReadOffAtTheMeasuredDepths) {
    struct Case {
        float gain;
        float offset;
    };
    for (const Case c : {Case{1.0f, 0.0f}, Case{0.5f, 10.0f}}) {
        SCOPED_TRACE(c.gain);
        exp_par(1, 1) = c.gain;
        exp_par(2, 1) = c.offset;
        SIMS();
        for (std::int32_t ch = 1; ch <= NCH; ++ch) {
            const double z = (ch - 1) * c.gain + c.offset;
            // Grid centres 0.5 .. 219.5 nm: 1.0 inside the film, interpolated across its
            // bottom at 200 nm, 0 beyond the grid and above its first centre.
            double expected = 0.0;
            if (z >= 0.5 && z <= 199.5) {
                expected = 1.0;
            } else if (z > 199.5 && z < 200.5) {
                expected = 1.0 - (z - 199.5);
            }
            ASSERT_NEAR(totspc(ch, 1), expected, 1e-6) << "z " << z;
        }
    }
}

TEST_F(SimsProfile, PointsOutOfOrderStillFindTheirInterval) {
    // Depths 150, 10, 199.75, 250, 0.5: every one takes its own interval.
    const float z[] = {150.0f, 10.0f, 199.75f, 250.0f, 0.5f};
    for (std::int32_t ch = 1; ch <= 5; ++ch) e0_nrp(1, ch) = z[ch - 1];
    nchcompr(1) = 5;
    SIMS();
    const float expected[] = {1.0f, 1.0f, 0.75f, 0.0f, 1.0f};
    for (std::int32_t ch = 1; ch <= 5; ++ch) EXPECT_NEAR(totspc(ch, 1), expected[ch - 1], 1e-6);
}

TEST_F(SimsProfile, LogarithmicMode) {
    simslog(1) = true;
    // Point 51 (50 nm) and point 301 (300 nm): with and without a datum.
    struct Case {
        std::int32_t ch;
        float datum;
        bool flag_before;
        float value;
        bool flag_after;
    };
    const std::vector<Case> cases = {
        {51, 1.0f, true, std::log(1.0f), false},  // a value and a datum: usable
        {51, 0.0f, true, std::log(1.0f), true},   // a datum of 0 keeps its flag
        {51, 0.0f, false, std::log(1.0f), false},
        {301, 1.0f, false, 0.0f, true},  // no simulated value: no logarithm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        data(c.ch, 1) = c.datum;
        sims_log_underflow_flag(c.ch, 1) = c.flag_before;
        SIMS();
        EXPECT_EQ(totspc(c.ch, 1), c.value);
        EXPECT_EQ(sims_log_underflow_flag(c.ch, 1), c.flag_after);
    }
    // A signal other than 1: its natural logarithm.
    exp_par(4, 1) = 6.0f;
    SIMS();
    EXPECT_NEAR(totspc(101, 1), std::log(3.0), 1e-6);
}

TEST_F(SimsProfile, NoProfiledElementOrNoLayerWithIt) {
    flag_latent = true;
    struct Case {
        const char* what;
        std::int32_t element;
        float fraction;
    };
    for (const Case& c : {Case{"no element", 0, 0.5f}, Case{"element in no layer", 1, 0.0f}}) {
        SCOPED_TRACE(c.what);
        calc_calls.clear();
        simselem(1) = c.element;
        amnt(1, 1) = c.fraction;
        totspc = 5.0f;
        b_ijk = 5.0f;
        SIMS();
        EXPECT_TRUE(calc_calls.empty());
        for (std::int32_t ch = 1; ch <= NCH; ++ch) ASSERT_EQ(totspc(ch, 1), 0.0f);
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t l = 1; l <= 2; ++l) {
                for (std::int32_t ch = 1; ch <= NCH; ++ch) ASSERT_EQ(b_ijk(1, e, l, ch), 0.0f);
            }
        }
    }
}

TEST_F(SimsProfile, LatentTablesAddUpToTheProfile) {
    flag_latent = true;
    amnt(1, 2) = 0.2f;
    amnt(2, 2) = 0.8f;
    b_ijk = 9.0f;
    SIMS();
    // One response per layer holding the element, then the whole profile.
    ASSERT_EQ(calc_calls.size(), 3u);
    EXPECT_EQ(calc_calls[0].conc, (std::vector<float>{0.5f}));
    EXPECT_EQ(calc_calls[1].conc, (std::vector<float>{0.0f, 0.2f}));
    EXPECT_EQ(calc_calls[2].conc, (std::vector<float>{0.5f, 0.2f}));
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        const double z = ch - 1;
        if (z < 0.5) {
            // Above the first grid centre the profile reads 0, each layer's table its first
            // value.
            EXPECT_EQ(totspc(ch, 1), 0.0f);
            EXPECT_EQ(b_ijk(1, 1, 1, ch), 1.0f);
            continue;
        }
        EXPECT_NEAR(b_ijk(1, 1, 1, ch) + b_ijk(1, 1, 2, ch), totspc(ch, 1), 1e-6) << "z " << z;
    }
    // Layer 1 gives signal from the surface to its bottom, layer 2 (400 nm deep) from there.
    EXPECT_EQ(k_ij(1, 1, 1, 1), 1);
    EXPECT_EQ(k_ij(1, 1, 1, 2), 201);
    EXPECT_EQ(k_ij(1, 1, 2, 1), 201);
    EXPECT_EQ(k_ij(1, 1, 2, 2), NCH);
    // The other element's tables are cleared, their ranges empty.
    EXPECT_EQ(b_ijk(1, 2, 1, 100), 0.0f);
    EXPECT_EQ(k_ij(1, 2, 1, 1), NCH);
    EXPECT_EQ(k_ij(1, 2, 1, 2), 1);
}

TEST_F(SimsProfile, ResponseTableTooLongStops) {
    alloc(xnr, FBounds{0, 1200}, 2, 1);
    alloc(ynr, FBounds{0, 1200}, 2, 1);
    geoname(1, 1) = "depth.geo";
    nnr(1, 1) = 1001;
    try {
        SIMS();
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(),
                  " SIMS response of element Si in geometry file depth.geo has more than 1000 "
                  "points");
    }
    nnr(1, 1) = 1000;
    EXPECT_NO_THROW(SIMS());
}

class SimsMeasuredFile : public SimsProfile {
  protected:
    const std::string name = "sp010101.dat";
    // The file goes to the working folder: each process works in a folder of its own, as
    // the tests run side by side and must not meet in one file.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qvr_sims_" + std::to_string(::getpid()));
    std::filesystem::path previous;

    void SetUp() override {
        SimsProfile::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        filep(1, 1) = name;
        std::remove(name.c_str());
        for (std::int32_t ch = 1; ch <= NCH; ++ch) data(ch, 1) = 1.0f;
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        SimsProfile::TearDown();
    }

    std::vector<std::string> lines() const {
        std::ifstream in(name);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

TEST_F(SimsMeasuredFile, WrittenOnlyInTheFinalCalculationWhenAsked) {
    struct Case {
        bool final_calc;
        std::int32_t pbp;
        std::int32_t verb;
        bool written;
    };
    const std::vector<Case> cases = {
        {false, 1, 1, false},
        {true, 0, 0, false},
        {true, 1, 0, true},
        {true, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.final_calc << c.pbp << c.verb);
        std::remove(name.c_str());
        plinket_calls = 0;
        flagfinal = c.final_calc;
        pbp_profile = c.pbp;
        verbosity(1) = c.verb;
        SIMS();
        EXPECT_EQ(std::ifstream(name).good(), c.written);
        EXPECT_EQ(plinket_calls, c.written ? 1 : 0);
        for (std::int32_t ch = 1; ch <= NCH; ++ch) ASSERT_EQ(data(ch, 1), 1.0f);
    }
}

TEST_F(SimsMeasuredFile, DepthAndConcentrationOfEveryPoint) {
    flagfinal = true;
    pbp_profile = 1;
    SIMS();
    const std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 7u + static_cast<std::size_t>(NCH));
    EXPECT_NE(l[0].find("Filename: " + name), std::string::npos);
    EXPECT_EQ(l[1].rfind("batch ", 0), 0u);
    EXPECT_EQ(l[2].rfind("str ", 0), 0u);
    EXPECT_EQ(l[3].rfind("file ", 0), 0u);
    EXPECT_EQ(l[4].rfind("geo ", 0), 0u);
    EXPECT_EQ(l[5], "element Si   ");
    EXPECT_EQ(l[6], " depth(nm) concentration");
    // Datum 1 through a yield factor of 2: concentration 0.5 everywhere.
    // Two E13.6 fields, each followed by a blank that the file writer drops at the line end.
    EXPECT_EQ(l[7], " 0.000000E+00  0.500000E+00");
    EXPECT_EQ(l[7 + 150], " 0.150000E+03  0.500000E+00");
    EXPECT_EQ(plinket_values.size(), static_cast<std::size_t>(NCH));
}

TEST_F(SimsMeasuredFile, LogarithmicDataAreInvertedAsValuesAndPutBack) {
    flagfinal = true;
    pbp_profile = 1;
    simslog(1) = true;
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        data(ch, 1) = std::log(2.0f + 0.01f * static_cast<float>(ch));
        sims_log_underflow_flag(ch, 1) = false;
    }
    // A datum of 0 keeps its flag set: it is handed over as it stands.
    data(7, 1) = 0.0f;
    sims_log_underflow_flag(7, 1) = true;
    const std::vector<float> before = [&] {
        std::vector<float> v(static_cast<std::size_t>(NCH) + 1);
        for (std::int32_t ch = 1; ch <= NCH; ++ch) v[ch] = data(ch, 1);
        return v;
    }();
    SIMS();
    // Inside the film (50 nm) the simulated value clears the flag: the datum goes as a value;
    // beyond the grid (300 nm) and above its first centre (0 nm) the flag is set and the
    // logarithm goes as it is.
    ASSERT_EQ(plinket_values.size(), static_cast<std::size_t>(NCH));
    EXPECT_NEAR(plinket_values[50], 2.51, 1e-5);
    EXPECT_NEAR(plinket_values[300], std::log(5.01), 1e-6);
    EXPECT_NEAR(plinket_values[0], std::log(2.01), 1e-6);
    EXPECT_EQ(plinket_values[6], 0.0f);
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        EXPECT_NEAR(data(ch, 1), before[ch], 1e-6) << ch;
    }
}

// The whole profile through the engine's SIMS response: a film of 200 nm holding the element
// at 0.5 on a substrate without it, a Gaussian depth resolution of 10 nm FWHM and a yield
// factor of 2. Expected values: the plateau 2 x 0.5 x 1, the film's bottom smeared into
// 0.5 erfc((z - 200) / (sqrt(2) sigma)) and the surface into half the plateau.
class SimsThroughTheResponse : public SimsProfile {
  protected:
    void SetUp() override {
        SimsProfile::SetUp();
        SimsEntryPoints& e = sims_entry_points();
        const SimsEntryPoints shipped = shipped_sims_entry_points();
        e.SIMS_CALC = shipped.SIMS_CALC;
        e.SIMS_PLINKET = shipped.SIMS_PLINKET;
    }
};

TEST_F(SimsThroughTheResponse, FilmPlateauEdgesAndBeyond) {
    SIMS();
    const double sigma = 10.0 / 2.35482;
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        const double z = ch - 1;
        if (z >= 50.0 && z <= 150.0) {
            EXPECT_NEAR(totspc(ch, 1), 1.0, 1e-3) << "z " << z;
        } else if (z >= 180.0 && z <= 220.0) {
            // Bins of a quarter of the resolution width, read off linearly between their
            // centres: where the edge bends most (5 nm either side of it) that costs 0.01.
            EXPECT_NEAR(totspc(ch, 1), 0.5 * std::erfc((z - 200.0) / (std::sqrt(2.0) * sigma)),
                        0.012)
                << "z " << z;
        }
    }
    EXPECT_NEAR(totspc(1, 1), 0.5, 0.01);
    EXPECT_EQ(totspc(301, 1), 0.0f);

    simslog(1) = true;
    data(301, 1) = 1.0f;
    sims_log_underflow_flag(301, 1) = false;
    SIMS();
    EXPECT_EQ(totspc(301, 1), 0.0f);
    EXPECT_TRUE(sims_log_underflow_flag(301, 1));
    EXPECT_NEAR(totspc(101, 1), 0.0, 1e-3);
}

TEST_F(SimsThroughTheResponse, LayerResponsesAddUpWithALinearResponse) {
    nnr(1, 1) = 2;
    xnr(1, 1, 1) = 0.0f;
    xnr(2, 1, 1) = 1.0f;
    ynr(1, 1, 1) = 1.0f;
    ynr(2, 1, 1) = 1.0f;
    amnt(1, 2) = 0.2f;
    amnt(2, 2) = 0.8f;
    flag_latent = true;
    SIMS();
    const double plateau = 1.0;
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        const double sum = double(b_ijk(1, 1, 1, ch)) + b_ijk(1, 1, 2, ch);
        ASSERT_NEAR(sum, totspc(ch, 1), 1e-4 * plateau) << "z " << ch - 1;
    }
    EXPECT_NEAR(totspc(301, 1), 2.0 * 0.2, 1e-3);
}

TEST_F(SimsThroughTheResponse, MeasuredProfileOfTheFinalCalculation) {
    const std::string name = "sr010101.dat";
    std::remove(name.c_str());
    filep(1, 1) = name;
    nnr(1, 1) = 2;
    xnr(1, 1, 1) = 0.0f;
    xnr(2, 1, 1) = 1.0f;
    ynr(1, 1, 1) = 1.0f;
    ynr(2, 1, 1) = 1.0f;
    for (std::int32_t ch = 1; ch <= NCH; ++ch) data(ch, 1) = 1.0f;
    flagfinal = true;
    pbp_profile = 1;
    SIMS();
    std::ifstream in(name);
    std::vector<std::string> l;
    for (std::string line; std::getline(in, line);) l.push_back(line);
    ASSERT_EQ(l.size(), 7u + static_cast<std::size_t>(NCH));
    EXPECT_EQ(l[6], " depth(nm) concentration");
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        std::istringstream row(l[static_cast<std::size_t>(6 + ch)]);
        double z = -1.0;
        double conc = -1.0;
        row >> z >> conc;
        ASSERT_NEAR(z, ch - 1, 1e-4);
        ASSERT_NEAR(conc, 0.5, 1e-5) << "z " << z;
    }
    std::remove(name.c_str());

    // Fitted in logarithms: the data come back unchanged.
    simslog(1) = true;
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        data(ch, 1) = std::log(1.0f + 0.002f * static_cast<float>(ch));
    }
    SIMS();
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        EXPECT_NEAR(data(ch, 1), std::log(1.0 + 0.002 * ch), 1e-6);
    }
    std::remove(name.c_str());
}

}  // namespace
}  // namespace qvr::spectest
