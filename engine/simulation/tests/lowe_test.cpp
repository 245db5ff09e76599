#include "engine/simulation/lowe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/spreading.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/tests/lowe_fixture.hpp"

namespace qvr::slabtest {
namespace {

constexpr double kFwhm2ToVariance = 5.5451775;

double normal_pdf(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * 3.14159265358979);
}
double normal_cdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// Stopping 100 eV/1e15 at/cm2, 2000 keV, one layer of 1000e15 at/cm2 in 100 internal layers,
// Bohr straggling of 4He in carbon.
class LoweTest : public LoweFixture {
  protected:
    void SetUp() override {
        make_lowe_sample(1, 1);
        helium_on_carbon();
        flat_stopping(100.0f);
        layer(1, 1000.0f, 1);
        recoi(1, 1) = 0.5f;
        exp_par(6, 1) = 2000.0f;
        eminedou(1) = 10.0f;
        fwhmconv(1, 1) = 2;
    }

    void run() {
        LAYERM();
        EDOUT();
    }
};

TEST_F(LoweTest, WhereTheCutDoesNotActTheEnergiesAreThoseOfTheStandardMode) {
    edoutflag = true;
    run();
    const std::int32_t n = nsub;
    std::vector<float> ein_std, eout_std;
    for (std::int32_t j = 2; j <= n + 1; ++j) {
        ein_std.push_back(EIN(1, j));
        eout_std.push_back(eout(1, j, 1));
    }
    flag_lowe(1) = true;
    run();
    ASSERT_EQ(nsub, n);
    for (std::int32_t j = 2; j <= n + 1; ++j) {
        EXPECT_EQ(EIN(1, j), ein_std[static_cast<std::size_t>(j - 2)]) << j;
    }
    for (std::int32_t j = 2; j <= n; ++j) {
        EXPECT_EQ(eout(1, j, 1), eout_std[static_cast<std::size_t>(j - 2)]) << j;
    }
    // The closing entry adds no thickness, so its particle would leave with the energy of the
    // one above; the mode lowers it by min(d / 100000, 0.01), d = min(E0, that energy).
    const double above = eout_std[static_cast<std::size_t>(n - 2)];
    EXPECT_NEAR(eout(1, n + 1, 1), above - std::min(std::min(2000.0, above) / 100000.0, 0.01),
                1e-4);
    EXPECT_EQ(layzero(1, 1), n);
}

TEST_F(LoweTest, StartSpreadOfTheBeam) {
    struct Row {
        std::string name;
        bool foil;
        float bes_v;
        float md;
        double start;
    };
    const Row rows[] = {
        {"default FWHM", false, 0.0f, 0.0f, 0.01 * 0.01 / kFwhm2ToVariance},
        {"negative md_bes", false, 0.0f, -2.0f, 0.01 * 0.01 / kFwhm2ToVariance},
        {"md_bes", false, 0.0f, 3.0f, 9.0 / kFwhm2ToVariance},
        {"beam foil", true, 4.0f, 3.0f, 4.0},
        {"beam foil without variance", true, 0.0f, 3.0f, 9.0 / kFwhm2ToVariance},
        {"variance without foil", false, 4.0f, 0.0f, 0.01 * 0.01 / kFwhm2ToVariance},
    };
    flag_lowe(1) = true;
    for (const Row& r : rows) {
        fbeamfoil(1) = r.foil;
        bes(1) = r.bes_v;
        md_bes(1) = r.md;
        for (const bool spread : {false, true}) {
            edoutflag = spread;
            run();
            // The surface particle's term is the beam's scaled by K^2 and crosses nothing.
            EXPECT_NEAR(lowe_strag(1, 2), 0.25 * r.start, 1e-6 * r.start) << r.name << spread;
        }
    }
}

// Carbon layer, K = 0.25, exit at 10 degrees, Bohr model, detector FWHM 15 keV, stopping
// 50 eV/1e15 at/cm2: the table the mode writes against the closed form
// K^2 (b + B x) + B x / cos(beta) + (15 / 2.35482)^2 with B = 0.26 * 4 * 6 * 0.001.
TEST_F(LoweTest, BohrChuTableOfTheMode) {
    flat_stopping(50.0f);
    recoi(1, 1) = 0.25f;
    const double beta = 10.0 * kPi / 180.0;
    exit_angle(10.0);
    exp_par(10, 1) = 15.0f;
    flag_lowe(1) = true;
    edoutflag = true;
    const double b = 0.01 * 0.01 / kFwhm2ToVariance;
    const double bohr = 0.26 * 4.0 * 6.0 * 0.001;
    const double w2 = (15.0 / kSigmaToFwhm) * (15.0 / kSigmaToFwhm);
    auto closed = [&](double x) {
        return 0.0625 * (b + bohr * x) + bohr * x / std::cos(beta) + w2;
    };
    run();
    const std::int32_t n = layzero(1, 1);
    ASSERT_EQ(n, 102);
    EXPECT_EQ(idepth(1, 1), n - 1);
    for (std::int32_t m = 1; m <= n; ++m) {
        EXPECT_EQ(depth(1, 1, 1, m), EIN(1, m + 1)) << m;
        EXPECT_NEAR(depth(1, 1, 2, m), kSigmaToFwhm * std::sqrt(depth(1, 1, 3, m)),
                    1e-5 * depth(1, 1, 2, m))
            << m;
    }
    for (std::int32_t m = 2; m <= n - 1; ++m) {
        const double v = closed(10.0 * (m - 1));
        EXPECT_NEAR(depth(1, 1, 3, m), v, 1e-5 * v) << m;
    }
    // The deepest point: the particle created under the last internal layer (the closing one
    // adds no thickness) carries the beam's spread scaled by K^2 as well.
    EXPECT_NEAR(depth(1, 1, 3, n), closed(10.0 * (n - 2)), 1e-5 * closed(10.0 * (n - 2)));
    const double first = (3.0 * closed(0.0) + closed(10.0)) / 4.0;
    EXPECT_NEAR(depth(1, 1, 3, 1), first, 1e-5 * first);
}

// 100 keV beam losing 1 keV per internal layer with a constant spread of FWHM 10 keV (a model
// without spread updates): the beam's distribution is cut at zero near the end of its range.
class LoweNearZeroTest : public LoweTest {
  protected:
    double sigma2 = 100.0 / kFwhm2ToVariance;

    void SetUp() override {
        LoweTest::SetUp();
        exp_par(6, 1) = 100.0f;
        recoi(1, 1) = 1.0f;
        eminedou(1) = 0.5f;
        fwhmconv(1, 1) = 1;
        md_bes(1) = 10.0f;
        edoutflag = true;
    }

    // Every spread term at the constant variance; the entry sets internal layer 2 itself.
    void constant_spread() {
        for (std::int32_t j = 3; j <= inlays + 1; ++j) {
            lowe_strag(1, j) = static_cast<float>(sigma2);
        }
    }
};

TEST_F(LoweNearZeroTest, MeanEnergiesOfTheCutBeam) {
    factg2(1) = 0.0f;  // the detected particles keep K E, so the beam's whole range is kept
    run();
    const std::int32_t n = nsub;
    std::vector<float> nominal(static_cast<std::size_t>(n + 2));
    for (std::int32_t j = 2; j <= n; ++j) nominal[static_cast<std::size_t>(j)] = EIN(1, j);
    flag_lowe(1) = true;
    constant_spread();
    run();
    ASSERT_GE(nsub, 90);
    const double sigma = std::sqrt(sigma2);
    std::int32_t cut = 0;
    for (std::int32_t j = 2; j <= nsub - 1; ++j) {
        const double e = nominal[static_cast<std::size_t>(j + 1)];
        if (e - 4.798526 * sigma < 0.0) {
            ++cut;
            const double mean = e + sigma * normal_pdf(e / sigma) / normal_cdf(e / sigma);
            EXPECT_NEAR(ein_lowe(j + 1), mean, 0.01 * sigma) << j;
            EXPECT_GT(ein_lowe(j + 1), e) << j;
        } else {
            EXPECT_EQ(ein_lowe(j + 1), nominal[static_cast<std::size_t>(j + 1)]) << j;
        }
    }
    EXPECT_GT(cut, 10);
    for (std::int32_t j = 2; j <= nsub; ++j) EXPECT_EQ(EIN(1, j), ein_lowe(j)) << j;
}

TEST_F(LoweNearZeroTest, WayOutEndsByKeptFractionOrMeanEnergy) {
    // The particle from internal layer j leaves with the nominal energy 100 - 2 (j - 2) keV.
    struct Row {
        std::string name;
        float eminedou_v;
        std::int32_t layzero_expected;
    };
    const double sigma = std::sqrt(sigma2);
    std::int32_t by_fraction = 0;
    for (std::int32_t j = 3; j < 200; ++j) {
        if (normal_cdf((100.0 - 2.0 * (j - 2)) / sigma) < 0.1) {
            by_fraction = j - 1;
            break;
        }
    }
    const Row rows[] = {
        {"kept fraction below 0.1", 0.5f, by_fraction},
        {"mean at the lowest energy", 30.0f, 36},
    };
    flag_lowe(1) = true;
    for (const Row& r : rows) {
        eminedou(1) = r.eminedou_v;
        LAYERM();
        constant_spread();
        EDOUT();
        EXPECT_EQ(layzero(1, 1), r.layzero_expected) << r.name;
        EXPECT_EQ(eout(1, r.layzero_expected + 1, 1), 0.0f) << r.name;
        EXPECT_GT(eout(1, r.layzero_expected, 1), -20.0f) << r.name;
    }
}

// Internal layers of zero thickness below a layer: the particles from them would leave with
// the same energy; each deeper one is lowered by min(d / 100000, 0.01), d = min(E0, eout).
TEST_F(LoweTest, ConsecutiveEnergiesAlwaysDiffer) {
    struct Row {
        float k;
    };
    const Row rows[] = {{0.3f}, {0.9f}};
    driver_state::nlays = 2;
    layer(1, 500.0f, 1);
    layer(2, 0.0f, 1);
    flag_lowe(1) = true;
    for (const Row& r : rows) {
        recoi(1, 1) = r.k;
        run();
        std::int32_t lowered = 0;
        for (std::int32_t j = 3; j <= nsub + 1; ++j) {
            EXPECT_LT(eout(1, j, 1), eout(1, j - 1, 1)) << j;
            if (ntot(1, j - 1) == 0.0f && j - 1 > 2) {
                ++lowered;
                const double above = eout(1, j - 1, 1);
                const double d = std::min(2000.0, above);
                EXPECT_NEAR(eout(1, j, 1), above - std::min(d / 100000.0, 0.01), 1e-4) << j;
            }
        }
        EXPECT_GE(lowered, 2) << r.k;
    }
}

// The inward update of the Bohr-Chu spread across one internal layer, with stopping
// 50 + 0.05 E eV/1e15 at/cm2: s + t^2 v with the Tschalar factor t = S(exit) / S(entry) inside
// a structure layer, and t = 1 across a boundary, without the correction or when the entry
// stopping vanishes.
TEST_F(LoweTest, TschalarFactorOfTheInwardStep) {
    for (std::int32_t k = 0; k <= innstop; ++k) {
        for (std::int32_t p = 1; p <= 2; ++p) nnstop(1, k, 1, p) = 50.0f + 0.05f * k;
    }
    struct Row {
        std::string name;
        bool tsch;
        std::int32_t next_layer;
        bool zero_entry;
        double t;
    };
    const Row rows[] = {
        {"same layer", true, 1, false, 95.0 / 100.0},
        {"correction off", false, 1, false, 1.0},
        {"structure boundary", true, 2, false, 1.0},
        {"no stopping at entry", true, 1, true, 1.0},
    };
    driver_state::nlays = 2;
    layer(2, 100.0f, 1);
    edoutflag = true;
    for (const Row& r : rows) {
        tschalar(1) = r.tsch;
        nnstop(1, 1000, 1, 1) = r.zero_entry ? 0.0f : 100.0f;
        begin_slab_stopping();
        ipart = 1;
        const std::int32_t j = 5;
        reallayer(j) = 1;
        reallayer(j + 1) = r.next_layer;
        ntot(1, j) = 20.0f;
        for (std::int32_t c = 1; c <= 92; ++c) cp(j, c) = c == 1 ? 1.0f : 0.0f;
        EIN(1, j + 1) = 900.0f;
        lowe_state.mean = 1000.0f;
        lowe_strag(1, j) = 3.0f;
        const float kept = LOWE_INWARD(j, 1);
        EXPECT_EQ(kept, 1.0f) << r.name;
        EXPECT_EQ(lowe_state.mean, 900.0f) << r.name;
        const double s = 0.26 * 4.0 * 6.0 * 0.001 * 20.0;
        EXPECT_NEAR(lowe_strag(1, j + 1), s + r.t * r.t * 3.0, 1e-5) << r.name;
    }
}

// Tabulated spreads (model 3): inward the beam variance is read from the table at the entry
// mean; outward the particle's term grows linearly in the Zeq^2-weighted thickness crossed,
// from its value at the depth of creation to the table's value at the surface.
TEST_F(LoweTest, TabulatedSpreadsAreInterpolated) {
    fwhmconv(1, 1) = 3;
    recoi(1, 1) = 1.0f;
    // The element's table: energies 2000 .. 0, beam variance 1 + (2000 - E) / 100, the
    // particle's variance 5 + (2000 - E) / 10.
    const std::int32_t pts = 21;
    idepth(1, 1) = pts;
    for (std::int32_t k = 1; k <= pts; ++k) {
        const float e = 2000.0f - 100.0f * (k - 1);
        depth(1, 1, 1, k) = e;
        de_depth(1, 1, 2, k) = 1.0f + (2000.0f - e) / 100.0f;
        depth(1, 1, 3, k) = 5.0f + (2000.0f - e) / 10.0f;
    }
    flag_lowe(1) = true;
    edoutflag = true;
    LAYERM();
    EDOUT();
    // Inward: lowe_strag(j + 1) is the beam table at the entry energy of j. The way out then
    // rewrote every term; the deepest particle's way out starts from K^2 = 1 times it.
    ASSERT_EQ(nsub, 102);
    for (std::int32_t j = 3; j <= nsub + 1; ++j) {
        // After its way out the particle from j holds the surface value of the particle table
        // at its own beam energy, whatever it started from; the particle from under the last
        // internal layer too.
        const double e = EIN(1, j);
        EXPECT_NEAR(lowe_strag(1, j), 5.0 + (2000.0 - e) / 10.0, 1e-3) << j;
    }
    // Zeq^2 of carbon times the thickness, summed.
    const double zeq2 = 36.0;
    EXPECT_NEAR(tz(5), zeq2 * 10.0, 1e-3);
    EXPECT_NEAR(tz_tot(101), zeq2 * 1000.0, 0.1);
}

// The beam's spread table on the way in (tabulated models): the table that reaches down to
// the lowest next-to-last energy, the earlier element on equal energies; none leaves the
// spread terms alone. Both elements are left out of the way out, so the inward terms stay.
TEST_F(LoweTest, BeamSpreadTableOfTheInwardPass) {
    make_lowe_sample(2, 1);
    helium_on_carbon();
    flat_stopping(100.0f);
    layer(1, 1000.0f, 1);
    exp_par(6, 1) = 2000.0f;
    eminedou(1) = 10.0f;
    struct Table {
        float next_to_last;
        float top_value, mid_value;  // spread at 2000 keV and at the next-to-last energy
    };
    const Table tables[] = {{1500.0f, 1.0f, 6.0f}, {1200.0f, 2.0f, 30.0f}};
    auto install = [&](std::int32_t e, const Table& t) {
        idepth(1, e) = 3;
        depth(1, e, 1, 1) = 2000.0f;
        depth(1, e, 1, 2) = t.next_to_last;
        depth(1, e, 1, 3) = 0.0f;
        de_depth(1, e, 2, 1) = t.top_value;
        de_depth(1, e, 2, 2) = t.mid_value;
        de_depth(1, e, 2, 3) = t.mid_value;
    };
    struct Row {
        std::string name;
        std::int32_t model2;   // fwhmconv of element 2
        std::int32_t points1;  // idepth of element 1
        float next2;           // next-to-last energy of element 2's table
        std::int32_t chosen;   // 0: none
    };
    const Row rows[] = {
        {"lower table wins", 3, 3, 1200.0f, 2},
        {"equal energies keep the earlier", 3, 3, 1500.0f, 1},
        {"Bohr-Chu element has no beam table", 2, 3, 1200.0f, 1},
        {"element without points", 3, 0, 1200.0f, 2},
        {"no table at all", 2, 0, 1200.0f, 0},
    };
    flag_lowe(1) = true;
    edoutflag = true;
    for (const Row& r : rows) {
        install(1, tables[0]);
        Table second = tables[1];
        second.next_to_last = r.next2;
        install(2, second);
        idepth(1, 1) = r.points1;
        fwhmconv(1, 1) = 3;
        fwhmconv(1, 2) = r.model2;
        flag_calc_el(1, 1) = flag_calc_el(2, 1) = false;
        LAYERM();
        for (std::int32_t j = 3; j <= inlays + 1; ++j) lowe_strag(1, j) = 7.0f;
        EDOUT();
        ASSERT_EQ(nsub, 102) << r.name;
        for (std::int32_t j = 2; j <= nsub - 1; ++j) {
            double want = 7.0;
            if (r.chosen > 0) {
                const Table& t = r.chosen == 1 ? tables[0] : second;
                // Linear in the beam's entry energy of internal layer j (no cut at 2 MeV).
                const double e = EIN(1, j);
                want = t.top_value +
                       (2000.0 - e) * (t.mid_value - t.top_value) / (2000.0 - t.next_to_last);
            }
            EXPECT_NEAR(lowe_strag(1, j + 1), want, 1e-4 * want) << r.name << " " << j;
            EXPECT_EQ(lowe_strag(2, j + 1), lowe_strag(1, j + 1)) << r.name << " " << j;
        }
    }
}

// With the resonance average on, the Bohr-Chu mode hands RESONANCE the beam's own spread at
// the surface of each element's way out: variance b + B x_in and its square root, before the
// detected particle's terms are made from it.
TEST_F(LoweTest, BeamSpreadTableForTheResonanceAverage) {
    f_resonance(1, 1) = true;
    flag_lowe(1) = true;
    edoutflag = true;
    nonrutcs = 1.0f;
    const double b = 0.01 * 0.01 / kFwhm2ToVariance;
    const double bohr = 0.26 * 4.0 * 6.0 * 0.001;
    run();
    const std::int32_t n = layzero(1, 1);
    ASSERT_EQ(n, 102);
    for (std::int32_t k = 1; k <= n; ++k) {
        const double v = b + bohr * 10.0 * std::min(k - 1, 100);
        EXPECT_NEAR(de_depth(1, 1, 2, k), v, 1e-5 * v) << k;
        EXPECT_NEAR(de_depth(1, 1, 1, k), std::sqrt(v), 1e-5 * std::sqrt(v)) << k;
    }
    // A spread of well under a keV at 2 MeV leaves the Rutherford average at its nominal value.
    for (std::int32_t j = 2; j <= n; ++j) EXPECT_NEAR(res_nonrutcs(1, j, 1), 1.0f, 1e-4f) << j;
}

// A point of a resonance spectrum in the mode: the beam's kept fraction at each internal layer
// weights its yield.
TEST_F(LoweNearZeroTest, KeptFractionOfAResonancePoint) {
    rbsflag(1) = false;
    nrpflag(1) = true;
    nraelem(1) = 1;
    flag_nrpyield = true;
    slab_entry_points().INTEGRATE_CROSSSECTION = [](std::int32_t, float, float) { return 1.0f; };
    slab_entry_points().NRP_NPB = [](std::int32_t, float, float, float) { return 0.0f; };
    flag_lowe(1) = true;
    LAYERM();
    constant_spread();
    flux_nrp = -1.0f;
    EDOUT();
    ASSERT_GE(nsub, 90);
    const double sigma = std::sqrt(sigma2);
    for (std::int32_t j = 2; j <= nsub - 1; ++j) {
        const double e = 100.0 - (j - 1);  // nominal exit energy of internal layer j
        const double kept = e - 4.798526 * sigma < 0.0 ? normal_cdf(e / sigma) : 1.0;
        EXPECT_NEAR(flux_nrp(j - 1), kept, 2e-3) << j;
    }
    flag_nrpyield = false;
}

// A particle leaving from 2 keV with a spread that grows quickly (gold, straggling factor 10):
// the cut distribution's mean would rise while the nominal energy falls below zero; on the way
// out it is lowered to 0.999 of its previous value instead.
TEST_F(LoweTest, MeanEnergyNeverRisesOnTheWayOut) {
    z(1) = 79;
    f_strag(1) = 10.0f;
    edoutflag = true;
    LAYERM();
    begin_slab_stopping();
    LOWE_OUTWARD_START(1, 1);
    ipart = 2;
    emin(1) = 0.0f;
    const std::int32_t j = 12;
    eout(1, j - 1, 1) = 100.0f;
    eout(1, j, 1) = 2.0f;
    lowe_strag(1, j) = 1.0f;
    float start = 0.0f, kept = 0.0f;
    LOWE_DEPT(1, j, 2.0f, start, kept);
    ASSERT_GT(start, 2.0f);
    const bool finished = LOWE_WAY_OUT(1, j, 1.0f);
    EXPECT_FALSE(finished);
    EXPECT_NEAR(eout(1, j, 1), 2.0f - 10.0f, 1e-3f);  // 1 keV per crossing
    // At most the start value, lowered by 0.999 at least at the first crossing.
    EXPECT_LE(lowe_state.mean_out, 0.999f * start);
    EXPECT_GT(lowe_state.mean_out, 0.0f);
    float unguarded = 0.0f;
    LOWE_DEPT(1, j, eout(1, j, 1), unguarded, kept);
    EXPECT_GT(unguarded, 2.0f * start);
}

}  // namespace
}  // namespace qvr::slabtest
