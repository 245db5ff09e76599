#include "engine/simulation/ds_erda_foil.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/runtime/console.hpp"
#include "engine/simulation/tests/ds_fixture.hpp"

namespace qvr {
namespace {

using dstest::kE2;
using dstest::kMassAu;
using dstest::kMassH;
using dstest::kMassHe;
using dstest::kPi;
using dstest::rad;

constexpr double kCharge = 1.602176634e-19;  // C
constexpr double kMassC = 12.0;
constexpr double kMassO = 15.9994;

// Elements: 1 Au and 2 H of the sample, 3 C, 4 O and 5 H of the foil (the foil's H its own
// entry, so that the sample can have no stopping while the foil has some).
class DsErdaFoilTest : public dstest::DsFixture {
  protected:
    static constexpr std::int32_t kChannels = 1100;
    std::ostringstream out;
    std::ostream* old_console = nullptr;
    std::int32_t old_icross = 0;
    double theta = 30.0;

    void SetUp() override {
        make_ds(5, 1);
        element(1, 79, kMassAu);
        element(2, 1, kMassH);
        element(3, 6, kMassC);
        element(4, 8, kMassO);
        element(5, 1, kMassH);
        layer(1, 10.0f, 1);
        amnt(1, 1) = 0.5f;
        amnt(2, 1) = 0.5f;
        for (auto* a : {&sith, &coth, &sithsq, &scross}) alloc(*a, G);
        alloc(nchcompr, G);
        alloc(counts, kChannels);
        alloc(thfoil, G, 1);
        alloc(nelsfoil, G, 1);
        alloc(cpfoil, 92, G, 1);
        alloc(foil2nelstot, 92, G, 1);
        alloc(sigmacalc, nels, G, 2);
        old_icross = icross;
        icross = 400;
        alloc(nonrutcs_ds, nels, FBounds{0, icross}, G);
        nonrutcs_ds = 1.0f;
        sigmacalc = false;
        scross(1) = 10.0f;
        counts = 0.0f;
        nchcompr(1) = kChannels;
        exp_par(1, 1) = 2.0f;  // gain
        exp_par(2, 1) = 0.0f;  // offset
        exp_par(4, 1) = 3.5f;  // charge and solid angle
        exp_par(5, 1) = 0.0f;
        exp_par(6, 1) = 2000.0f;
        exp_par(10, 1) = 15.0f;
        set_angle(30.0);
        cinc(1) = 1.0f;
        factg1(1) = 0.001f;
        factg2(1) = 0.001f;
        xdmin(1) = 10.0f;
        eminedou(1) = 10.0f;
        erdaelem(1) = 2;
        foil({{3, 0.4}, {5, 0.4}, {4, 0.2}}, 1000.0f);
        stopping(0.5f);
        events("rbs", "erd");
        old_console = set_console(&out);
    }

    void TearDown() override {
        set_console(old_console);
        icross = old_icross;
        DsFixture::TearDown();
    }

    void set_angle(double deg) {
        theta = deg;
        sith(1) = static_cast<float>(std::sin(rad(deg)));
        coth(1) = static_cast<float>(std::cos(rad(deg)));
        sithsq(1) = sith(1) * sith(1);
    }

    void foil(std::initializer_list<std::pair<std::int32_t, double>> parts, float t) {
        nelsfoil(1, 1) = static_cast<std::int32_t>(parts.size());
        std::int32_t k = 1;
        for (const auto& [el, f] : parts) {
            foil2nelstot(k, 1, 1) = el;
            cpfoil(k, 1, 1) = static_cast<float>(f);
            ++k;
        }
        thfoil(1, 1) = t;
    }

    // No stopping in the sample (elements 1, 2); s for both particles in the foil.
    void stopping(float s) {
        nnstop = 0.0f;
        for (std::int32_t el = 3; el <= 5; ++el) {
            for (std::int32_t ie = 0; ie <= innstop; ++ie) {
                nnstop(el, ie, 1, 1) = s;
                nnstop(el, ie, 1, 2) = s;
            }
        }
    }

    void beam(std::int32_t zb, double mb) {
        z1(1, 1) = z1(1, 2) = zb;
        m1(1, 1) = m1(1, 2) = static_cast<float>(mb);
    }

    // ---- expectations in double precision ----
    double kinematic(double m_beam, double m_target) const {
        const double r = m_beam / m_target, s = std::sin(rad(theta)), c = std::cos(rad(theta));
        const double k = (r * c + std::sqrt(1.0 - r * r * s * s)) / (1.0 + r);
        return k * k;
    }
    // Laboratory Rutherford cross section (mb/sr).
    double rutherford(double zb, double mb, double zt, double mt, double e) const {
        const double r = mb / mt, s = std::sin(rad(theta)), c = std::cos(rad(theta));
        const double x = std::sqrt(1.0 - r * r * s * s);
        const double a = zb * zt * kE2 / (4.0 * e);
        return a * a * 4.0 / std::pow(s, 4) * (c + x) * (c + x) / x * 1e27;
    }
    // Particles the sample scatters into the detector from Nt of target (zt, mt).
    double histogram_total(double zb, double mb, double zt, double mt, double nt) const {
        return 1e-21 / kCharge * exp_par(4, 1) * cinc(1) *
               rutherford(zb, mb, zt, mt, exp_par(6, 1)) * nt;
    }
    // Recoils of (zr, mr), fraction fr of a foil of thickness t, per scattered particle of
    // energy es, over the ten cones of 8 degrees.
    double recoils_per_particle(double zb, double mb, double zr, double mr, double fr, double t,
                                double es) const {
        double sum = 0.0;
        for (int k = 1; k <= 10; ++k) {
            const double phi = rad((k - 0.5) * 8.0);
            const double a = zb * zr * kE2 / (2.0 * es);
            const double sigma = a * a * std::pow(1.0 + mb / mr, 2) / std::pow(std::cos(phi), 3);
            sum += sigma * 2.0 * kPi * (std::cos(phi - rad(4.0)) - std::cos(phi + rad(4.0)));
        }
        return fr * t * 1e15 * sum;
    }

    double total(std::int32_t from = 1, std::int32_t to = kChannels) const {
        double s = 0.0;
        for (std::int32_t ch = from; ch <= to; ++ch) s += counts(ch);
        return s;
    }
    std::int32_t channel_of(double e) const {
        return static_cast<std::int32_t>(std::floor((e - exp_par(2, 1)) / exp_par(1, 1)));
    }
};

TEST_F(DsErdaFoilTest, HeliumRecoilsAndTransmittedBeam) {
    const double nh = histogram_total(2, kMassHe, 79, kMassAu, 5.0);
    const double es = kinematic(kMassHe, kMassAu) * 2000.0;
    const double after = es - 0.5 * 1000.0 / 1000.0;  // flat stopping across the foil
    DS_ERDA_FOIL();
    const std::int32_t ct = channel_of(after);
    // The beam that gets through: all of it, once, at its energy after the foil.
    EXPECT_NEAR(total(ct - 1, ct + 1), nh, nh * 1e-4);
    EXPECT_NEAR(counts(ct), nh, nh * 1e-4);
    const double rec = nh * recoils_per_particle(2, kMassHe, 1, kMassH, 0.4, 1000.0, es);
    EXPECT_NEAR(total(1, ct - 2), rec, rec * 0.01);
    EXPECT_EQ(total(ct + 2, kChannels), 0.0);
    // The recoils lie below the energy a forward recoil can have.
    const double kr = 4.0 * kMassH * kMassHe / std::pow(kMassH + kMassHe, 2);
    EXPECT_EQ(total(channel_of(kr * es) + 1, ct - 2), 0.0);
    EXPECT_GT(rec, 0.0);

    EXPECT_EQ(out.str(), "Calculating production of recoils in stopping foil... ready\n");
    EXPECT_EQ(ipart, 2);
    // The sample's one slab (2) is a path of three entries for every element that scatters
    // the beam; H, which cannot, has none beyond the surface.
    for (const std::int32_t c : {1, 3, 4}) EXPECT_EQ(layzero_ds(c), 3) << c;
    for (const std::int32_t c : {2, 5}) EXPECT_EQ(layzero_ds(c), 2) << c;
}

TEST_F(DsErdaFoilTest, CarbonBeamGivesRecoilsOnly) {
    beam(6, kMassC);
    const double nh = histogram_total(6, kMassC, 79, kMassAu, 5.0);
    const double es = kinematic(kMassC, kMassAu) * 2000.0;
    DS_ERDA_FOIL();
    const double rec = nh * recoils_per_particle(6, kMassC, 1, kMassH, 0.4, 1000.0, es);
    EXPECT_NEAR(total(), rec, rec * 0.01);
    const std::int32_t ct = channel_of(es - 0.5);
    EXPECT_EQ(total(ct - 3, ct + 3), 0.0);
}

TEST_F(DsErdaFoilTest, FoilSlabs) {
    // Sample of Au alone, recoils of the foil's C: the one histogram bin the scattered beam
    // fills lies above the lowest energy, so the last bin's walk crosses the whole foil.
    amnt(1, 1) = 1.0f;
    amnt(2, 1) = 0.0f;
    element(2, 6, kMassC);
    element(5, 6, kMassC);
    erdaelem(1) = 2;
    exp_par(10, 1) = 1000.0f;
    stopping(0.001f);
    struct Case {
        float t;
        std::int32_t slabs;
    };
    for (const Case cs : {Case{40.0f, 1}, Case{100.0f, 3}, Case{24950.0f, 500}, Case{25000.0f, 500},
                          Case{1e9f, 500}}) {
        SCOPED_TRACE(cs.t);
        foil({{3, 1.0}}, cs.t);
        counts = 0.0f;
        DS_ERDA_FOIL();
        EXPECT_EQ(nslab1, cs.slabs + 1);
    }
}

TEST_F(DsErdaFoilTest, NarrowRangeIsOneBinAtItsLowEnd) {
    // Au and C scatter the beam to energies closer than one bin width: one bin, at the C
    // energy (the lower), holding all of the Au yield.
    amnt(1, 1) = 1.0f;
    amnt(2, 1) = 0.0f;
    element(2, 6, kMassC);
    element(5, 6, kMassC);
    erdaelem(1) = 2;
    exp_par(10, 1) = 1000.0f;
    foil({{3, 1.0}}, 1000.0f);
    const double nh = histogram_total(2, kMassHe, 79, kMassAu, 10.0);
    const double es = kinematic(kMassHe, kMassC) * 2000.0;
    ASSERT_LT(kinematic(kMassHe, kMassAu) * 2000.0 - es, 0.5 * 1000.0 + 2.0);
    DS_ERDA_FOIL();
    const std::int32_t ct = channel_of(es - 0.5);
    EXPECT_NEAR(total(ct - 1, ct + 1), nh, nh * 1e-4);
    const double rec = nh * recoils_per_particle(2, kMassHe, 6, kMassC, 1.0, 1000.0, es);
    EXPECT_NEAR(total(1, ct - 2), rec, rec * 0.01);
    EXPECT_EQ(total(ct + 2, kChannels), 0.0);
}

TEST_F(DsErdaFoilTest, OutsideTheSpectrumOrTooSlowIsDropped) {
    const double nh = histogram_total(2, kMassHe, 79, kMassAu, 5.0);
    const double es = kinematic(kMassHe, kMassAu) * 2000.0;
    {
        // A spectrum of 700 channels: the transmitted beam (channel ~920) is dropped, the
        // recoils stay, nothing is written past the last channel.
        SCOPED_TRACE("short spectrum");
        nchcompr(1) = 700;
        DS_ERDA_FOIL();
        const double rec = nh * recoils_per_particle(2, kMassHe, 1, kMassH, 0.4, 1000.0, es);
        EXPECT_NEAR(total(1, 700), rec, rec * 0.01);
        EXPECT_EQ(total(701, kChannels), 0.0);
    }
    {
        // Lowest energy above every recoil: only the transmitted beam is left.
        SCOPED_TRACE("high lowest energy");
        nchcompr(1) = kChannels;
        counts = 0.0f;
        exp_par(2, 1) = 1300.0f;
        DS_ERDA_FOIL();
        const std::int32_t ct = channel_of(es - 0.5);
        EXPECT_NEAR(total(), nh, nh * 1e-4);
        EXPECT_NEAR(total(ct - 1, ct + 1), nh, nh * 1e-4);
    }
    {
        // Every channel below the spectrum: nothing at all.
        SCOPED_TRACE("all below channel 1");
        counts = 0.0f;
        exp_par(2, 1) = 1990.0f;
        DS_ERDA_FOIL();
        EXPECT_EQ(total(), 0.0);
    }
}

TEST_F(DsErdaFoilTest, NoRecoilElementLeavesTheTransmittedBeam) {
    erdaelem(1) = 0;
    const double nh = histogram_total(2, kMassHe, 79, kMassAu, 5.0);
    const double es = kinematic(kMassHe, kMassAu) * 2000.0;
    DS_ERDA_FOIL();
    const std::int32_t ct = channel_of(es - 0.5);
    EXPECT_NEAR(total(), nh, nh * 1e-4);
    EXPECT_NEAR(total(ct - 1, ct + 1), nh, nh * 1e-4);
}

}  // namespace
}  // namespace qvr
