// The nuclear-reaction spectrum against closed forms: a film of the reacting element with
// constant stopping, a product energy linear in the beam energy and a flat cross section, so
// that every channel inside the signal holds the thin-slab yield divided by the stopping factor
// of the reaction. Expected numbers are computed here in double precision.

#include "engine/simulation/spctrm_nra.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/readgeo.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"
#include "engine/state/random_state.hpp"

namespace qvr::spectest {
namespace {

constexpr double charge = 10.0;  // uC msr
constexpr double elementary = 1.6021765e-19;
constexpr double unit = 1.0e-21 / elementary;  // counts per (uC msr)(mb/sr)(1e15 at/cm2)
constexpr double sigma = 50.0;                 // mb/sr
constexpr double nt = 1000.0;                  // 1e15 at/cm2
constexpr double s_in = 100.0;                 // eV per 1e15 at/cm2
constexpr double s_out = 100.0;

class NraSpectrum : public SpectrumFixture {
  protected:
    void SetUp() override {
        make_spectrum(2, 2, 1200, 1.0f, 2000.0f);
        exp_par(2, 1) = 2000.0f;
        exp_par(4, 1) = static_cast<float>(charge);
        alloc(inverseenergy, 1);
        alloc(ndpback, 2);
        rbsflag(1) = false;
        nraflag(1) = true;
        nraelem(1) = 1;
        // Q(E) = 0.5 E + 2000 keV.
        anra(1) = 0.0f;
        bnra(1) = 2.0f;
        cnra(1) = 0.5f;
        layer(1, static_cast<float>(nt), 1);
        driver_state::nlays = 1;
        set_stopping(1, s_in, s_out);
        set_stopping(2, s_in, s_out);
        angles(0.0, 0.0);
        resolution(0.0f);
        // The reaction's cross-section table: 50 mb/sr from 1 keV to the top of the grid.
        alloc(indexnr, FBounds{0, NCROSS}, 2, 1);
        alloc(yintnr, FBounds{0, NCROSS}, 2, 1);
        alloc(ds_flag, 1);
        alloc(sigmandp, 1);
        sigmandp(1) = static_cast<float>(sigma);
        nnr(1, 1) = 2;
        xnr(1, 1, 1) = 1.0f;
        xnr(2, 1, 1) = 4000.0f;
        ynr(1, 1, 1) = static_cast<float>(sigma);
        ynr(2, 1, 1) = static_cast<float>(sigma);
        MAKE_NONRUTCS(1, 1);
        ndp_iong = 0;
        flagfinal = true;
    }

    void TearDown() override {
        ndp_iong = 0;
        SpectrumFixture::TearDown();
    }

    void set_stopping(std::int32_t e, double in, double out) {
        for (std::int32_t k = 0; k <= innstop; ++k) {
            nnstop(e, k, 1, 1) = static_cast<float>(in);
            nnstop(e, k, 1, 2) = static_cast<float>(out);
        }
    }

    void simulate() {
        LAYERM();
        SPCTRM_NRA();
    }

    double sum_total() const {
        double s = 0.0;
        for (std::int32_t n = 1; n <= NCH; ++n) s += totspc(n, 1);
        return s;
    }
    double sum_partial() const {
        double s = 0.0;
        for (std::int32_t n = 1; n <= NCH; ++n) s += partial(1, n, 1);
        return s;
    }
};

// The stopping factor of the reaction (keV per 1e15 at/cm2): the product energy falls by
// dQ/dE x S1 / cos(alpha) on the way in and by S2 / |cos(beta)| on the way out.
double stopping_factor(double alpha_deg, double beta_deg) {
    return (0.5 * s_in / std::cos(alpha_deg * deg) + s_out / std::fabs(std::cos(beta_deg * deg))) *
           1e-3;
}

TEST_F(NraSpectrum, PlateauAndAreaFollowTheThinSlabYield) {
    struct Case {
        double alpha;
        double efficiency;  // 0: none
        double height;      // expected channel content inside the signal
        double area;
    };
    const std::vector<Case> cases = {
        {0.0, 0.0, 20.805, 3120.75},
        {60.0, 0.0, 31.21, 6241.5},
        {0.0, 0.5, 20.805 / 2.0, 3120.75 / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " efficiency " << c.efficiency);
        angles(c.alpha, 0.0);
        effi_flag(1) = c.efficiency > 0.0;
        effi = static_cast<float>(c.efficiency);
        effi_emin(1) = 0.0f;
        effi_step(1) = 1.0f;
        simulate();

        const double cinc_d = 1.0 / std::cos(c.alpha * deg);
        const double eff = c.efficiency > 0.0 ? c.efficiency : 1.0;
        const double height =
            unit * charge * cinc_d * sigma * 1.0 / stopping_factor(c.alpha, 0) * eff;
        const double area = unit * charge * sigma * nt * cinc_d * eff;
        ASSERT_NEAR(height, c.height, 1e-3 * c.height);
        ASSERT_NEAR(area, c.area, 1e-4 * c.area);

        // Signal from the product energy at the bottom to the one at the surface.
        const double top = 0.5 * 2000.0 + 2000.0;
        const double e_bottom = 2000.0 - s_in * 1e-3 * nt * cinc_d;
        const double bottom = 0.5 * e_bottom + 2000.0 - s_out * 1e-3 * nt;
        // Single-precision product energies near 3000 keV carry a few 1e-4 keV each, which a
        // channel of 1 keV sees as a few 1e-4 of its content; the area sums them away.
        const double per_channel = 5e-4 * height;
        std::int32_t inside = 0;
        for (std::int32_t n = 1; n <= NCH; ++n) {
            const double lo = 2000.0 + (n - 1);
            const double hi = 2000.0 + n;
            if (lo >= bottom + 1.0 && hi <= top - 1.0) {
                ++inside;
                EXPECT_NEAR(totspc(n, 1), height, per_channel) << "channel " << n;
                EXPECT_NEAR(partial(1, n, 1), height, per_channel) << "channel " << n;
            } else if (hi <= bottom - 1.0 || lo >= top + 1.0) {
                EXPECT_EQ(totspc(n, 1), 0.0f) << "channel " << n;
            }
        }
        EXPECT_GT(inside, 140);
        EXPECT_NEAR(sum_total(), area, 1e-4 * area);
        EXPECT_NEAR(sum_partial(), area, 1e-4 * area);
        EXPECT_FALSE(inverseenergy(1));
    }
}

TEST_F(NraSpectrum, NeutronDepthBackgroundOnlyOnItsOwnSpectrum) {
    ndpflag(1) = true;
    ndpback(1) = 100.0f;
    ndpback(2) = -0.001f;
    back = 2.0f;
    struct Case {
        std::int32_t carrier;
        double gain500;
    };
    for (const Case c : {Case{1, 100.0 * std::pow(10.0, -0.5)}, Case{2, 0.0}}) {
        SCOPED_TRACE(c.carrier);
        ndp_iong = c.carrier;
        simulate();
        // Thermal neutrons: the products of every depth leave with Q(0) and lose S2 x depth,
        // below the first channel of this calibration; channel 500 holds the backgrounds alone.
        EXPECT_NEAR(totspc(500, 1), 2.0 + c.gain500, 1e-4 * (2.0 + c.gain500));
        EXPECT_EQ(partial(1, 500, 1), 0.0f);
        for (std::int32_t n = 1; n <= NCH; ++n) {
            const double expected =
                2.0 + (c.carrier == 1 ? 100.0 * std::pow(10.0, -0.001 * n) : 0.0);
            ASSERT_NEAR(totspc(n, 1), expected, 1e-4 * expected) << "channel " << n;
        }
    }
}

TEST_F(NraSpectrum, ProductEnergyTurningWithDepthIsFlagged) {
    // Q(E) = 5000 - 2 E: in the first layer (S1 = S2 = 100) the beam's loss raises the product
    // energy faster than the way out lowers it; in the second (S1 = 10, S2 = 100: 5 % of the
    // reacting element, the rest of a partner of S1 = 100 / 19, S2 = 100) the way out wins.
    bnra(1) = 5.0f;
    cnra(1) = -2.0f;
    layer(1, 500.0f, 1);
    thick(2) = 1000.0f;
    amnt(1, 2) = 0.05f;
    amnt(2, 2) = 0.95f;
    driver_state::nlays = 2;
    set_stopping(1, 100.0, 100.0);
    set_stopping(2, 100.0 / 19.0, 100.0);
    exp_par(2, 1) = 0.0f;
    exp_par(1, 1) = 4.0f;
    simulate();
    EXPECT_TRUE(inverseenergy(1));

    // Monotonic in depth: cleared again.
    set_stopping(2, 100.0, 100.0);
    ASSERT_GT(nsub, 60);
    simulate();
    EXPECT_FALSE(inverseenergy(1));

    // A grid too short to turn clears the flag of an earlier calculation.
    inverseenergy(1) = true;
    bnra(1) = 2.0f;
    cnra(1) = 0.5f;
    exp_par(1, 1) = 1.0f;
    exp_par(2, 1) = 2000.0f;
    layer(1, 5.0f, 1);
    driver_state::nlays = 1;
    simulate();
    EXPECT_FALSE(inverseenergy(1));
}

TEST_F(NraSpectrum, NoiseOnlyOutsideAPureSimulation) {
    poisson_noise = true;
    pure_simulation = true;
    simulate();
    const std::vector<float> smooth = total();
    EXPECT_NEAR(smooth[900], 20.805, 5e-4 * 20.805);
    EXPECT_NE(smooth[900], std::round(smooth[900]));

    pure_simulation = false;
    seed1 = 12345;
    seed2 = 67890;
    simulate();
    const std::vector<float> first = total();
    seed1 = 12345;
    seed2 = 67890;
    simulate();
    const std::vector<float> second = total();
    EXPECT_EQ(first, second);
    double area = 0.0;
    for (std::int32_t n = 1; n <= NCH; ++n) {
        EXPECT_EQ(first[n], std::round(first[n])) << "channel " << n;
        area += first[n];
    }
    EXPECT_NE(first, smooth);
    // 3120.75 expected counts: the drawn total lies within five standard deviations.
    EXPECT_NEAR(area, 3120.75, 5.0 * std::sqrt(3120.75));
}

TEST_F(NraSpectrum, LatentTablesHoldTheSpectrumOfTheLayer) {
    alloc(b_ijk, 1, 2, nlay_max, NCH);
    alloc(k_ij, 1, 2, nlay_max, 4);
    b_ijk = 7.0f;
    flag_latent = true;
    simulate();
    double sum = 0.0;
    for (std::int32_t n = 1; n <= NCH; ++n) sum += b_ijk(1, 1, 1, n);
    EXPECT_NEAR(sum, 3120.75, 1e-4 * 3120.75);
    // Signal 2850 .. 3000 keV: channels 851 .. 1000.
    EXPECT_NEAR(k_ij(1, 1, 1, 1), 851, 1);
    EXPECT_NEAR(k_ij(1, 1, 1, 2), 1000, 1);
    // The other element's tables are not this spectrum's business.
    EXPECT_EQ(b_ijk(1, 2, 1, 900), 7.0f);
}

// EXPANDNR on a grid set by hand: calibration 1 keV per channel from 0, factor 1, and a cross
// section equal to the mean beam energy of the piece, so each channel shows the beam energy
// the piece was given.
class NraChannels : public NraSpectrum {
  protected:
    void SetUp() override {
        NraSpectrum::SetUp();
        exp_par(1, 1) = 1.0f;
        exp_par(2, 1) = 0.0f;
        slab_entry_points().INTEGRATE_CROSSSECTION = [](std::int32_t, float e1, float e2) {
            return (e1 + e2) / 2.0f;
        };
        for (std::int32_t n = 1; n <= NCH; ++n) counts(n) = 0.0f;
        for (std::int32_t j = 1; j <= 10; ++j) reallayer(j) = 1;
    }

    // Internal layers 2 .. nsub - 1 with the given detected energies of their tops (and the
    // bottom of the last), beam energies and weights.
    void grid(const std::vector<float>& e, const std::vector<float>& beam,
              const std::vector<float>& w) {
        nsub = static_cast<std::int32_t>(e.size()) + 1;
        for (std::size_t i = 0; i < e.size(); ++i) {
            const auto j = static_cast<std::int32_t>(i) + 2;
            evals(j) = e[i];
            EIN(1, j) = beam[i];
            scater(j) = i < w.size() ? w[i] : 0.0f;
        }
    }
};

TEST_F(NraChannels, PiecesShareTheLayerByPosition) {
    // One internal layer from position 12.75 down to 10.25 with beam energies 100 .. 50 keV.
    grid({12.75f, 10.25f, 9.0f}, {100.0f, 50.0f, 40.0f}, {1.0f, 0.0f});
    EXPANDNR(1.0f, 1, 1);
    const double span = 2.5;
    auto beam = [](double x) { return 50.0 + (100.0 - 50.0) * (x - 10.25) / 2.5; };
    EXPECT_NEAR(counts(11), 0.75 / span * (beam(10.25) + beam(11.0)) / 2.0, 1e-5);
    EXPECT_NEAR(counts(12), 1.0 / span * (beam(11.0) + beam(12.0)) / 2.0, 1e-5);
    EXPECT_NEAR(counts(13), 0.75 / span * (beam(12.0) + beam(12.75)) / 2.0, 1e-5);
    EXPECT_EQ(counts(10), 0.0f);
    EXPECT_EQ(counts(14), 0.0f);
}

TEST_F(NraChannels, LayersOffTheSpectrumOrOnOnePositionGiveNothing) {
    struct Case {
        const char* what;
        std::vector<float> e;
    };
    const std::vector<Case> cases = {
        {"top and bottom on one position", {20.5f, 20.5f, 10.0f}},
        {"reaching below channel 1", {5.0f, 0.5f, 0.2f}},
        {"reaching past the last channel", {1200.5f, 1199.0f, 1198.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::int32_t n = 1; n <= NCH; ++n) counts(n) = 0.0f;
        grid(c.e, {100.0f, 90.0f, 80.0f}, {1.0f, 0.0f});
        EXPANDNR(1.0f, 1, 1);
        for (std::int32_t n = 1; n <= NCH; ++n) ASSERT_EQ(counts(n), 0.0f) << "channel " << n;
    }
}

TEST_F(NraChannels, OneLayerInsideAChannelFillsIt) {
    grid({30.6f, 30.2f, 20.0f}, {100.0f, 90.0f, 80.0f}, {2.0f, 0.0f});
    EXPANDNR(1.5f, 1, 1);
    EXPECT_NEAR(counts(31), 1.5 * 2.0 * 95.0, 1e-4);
    double others = 0.0;
    for (std::int32_t n = 1; n <= NCH; ++n) others += n == 31 ? 0.0 : counts(n);
    EXPECT_EQ(others, 0.0);
}

TEST_F(NraChannels, ExtrapolationStopsAtZeroEnergy) {
    struct Case {
        std::vector<float> e;
        std::vector<float> beam;
        float evals_past;
        float beam_past;
    };
    const std::vector<Case> cases = {
        {{10.0f, 3.0f}, {5.0f, 1.0f}, 0.0f, 0.0f},
        {{10.0f, 8.0f}, {5.0f, 4.0f}, 6.0f, 3.0f},
    };
    for (const Case& c : cases) {
        grid(c.e, c.beam, {0.0f, 0.0f});
        // grid() makes nsub = 3: internal layer 2 and the closing entry 3.
        EXPANDNR(1.0f, 1, 1);
        EXPECT_EQ(evals(4), c.evals_past);
        EXPECT_EQ(EIN(1, 4), c.beam_past);
        EXPECT_EQ(evals(1), c.e[0] - 1.0f);
    }
}

}  // namespace
}  // namespace qvr::spectest
