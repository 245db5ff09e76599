// The pulse-pair timing functions on a working axis of 1 keV per channel from 0 (E(c) = c keV,
// half a channel h = 0.5 keV), 256 channels and a pulse time of 1 us. Expected values come from
// the pulse-sum laws evaluated here in double precision: the parabolic law in closed form and
// the fitted law from its published coefficient table.
#include "engine/simulation/pulse_timing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/tests/pileup_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

constexpr double kTw = 1e-6;
constexpr double kH = 0.5;

// The fitted pulse-sum law: coefficients a_q, b_q, c_q, d_q of f_q(x), q = 1..4.
constexpr double kLaw[4][4] = {{0.35513693, 0.17153287, -0.57870758, 0.8923533},
                               {0.15274353, 0.10105515, -0.082833089, 0.90200865},
                               {0.14870599, 0.093670778, -0.18135656, 0.16535719},
                               {-0.51740748, 0.21323866, 0.072162211, 1.2089304}};

double law_f(double x, int q) {
    const double* c = kLaw[q - 1];
    return c[0] * std::pow(x, c[1]) * std::pow(1.0 - x, c[2]) * std::exp(c[3] * x);
}

// Separation at which pulses of energies ea then eb peak at the energy `edge`.
double law_t(double ea, double eb, double edge) {
    const double x = edge / (ea + eb);
    const double y = eb / edge;
    return kTw / (law_f(x, 1) * std::pow(y, law_f(x, 2)) * std::pow(1.0 - y, law_f(x, 3)) *
                  std::exp(law_f(x, 4) * y));
}

// Peak of two parabolic pulses dt apart.
double parabolic_peak(double ei, double ej, double dt, double T) {
    return ei + ej - dt * dt * ei * ej / ((ei + ej) * T * T);
}

void expect_rel(double got, double want, double rel) {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << "want " << want;
}

class Timing : public qvr::testing::PileupFixture {
  protected:
    void SetUp() override {
        PileupFixture::SetUp();
        spectrum(1, 256);
        pilupfct(1) = static_cast<float>(kTw);
        crrc_molodtsov(1) = 1;
        for (std::int32_t k = 1; k <= 512; ++k) aux3_1024(k) = CHANNEL2E(k);
    }
};

TEST_F(Timing, ParabolicIntervalsFollowThePulseSumLaw) {
    const float T = 1.9e-6F;
    struct Case {
        std::int32_t i, j, k;
        std::int32_t status;
        double t1, t2;  // -1: check against the law instead
    };
    const double s = 300.0 / 20000.0;
    for (const Case& c :
         {Case{100, 200, 290, 0, -1, -1}, Case{100, 200, 300, 0, 0.0, T * std::sqrt(kH * s)},
          Case{200, 100, 300, 0, 0.0, T * std::sqrt(kH * s)}, Case{100, 200, 301, -1, 0.0, 0.0}}) {
        SCOPED_TRACE(::testing::Message() << c.i << " " << c.j << " " << c.k);
        float t1 = -7.0F, t2 = -7.0F;
        std::int32_t status = 5;
        TIJK_PARABOLIC(c.i, c.j, c.k, T, t1, t2, status);
        EXPECT_EQ(status, c.status);
        if (c.t1 < 0) {
            const double D = 10.0;
            expect_rel(t1, T * std::sqrt((D - kH) * s), 1e-6);
            expect_rel(t2, T * std::sqrt((D + kH) * s), 1e-6);
            expect_rel(parabolic_peak(100, 200, t1, T), 290.0 + kH, 1e-5);
            expect_rel(parabolic_peak(100, 200, t2, T), 290.0 - kH, 1e-5);
        } else if (c.status == 0) {
            EXPECT_EQ(t1, c.t1);
            expect_rel(t2, c.t2, 1e-6);
        }
    }
    aux3_1024(7) = -1.0F;
    for (const auto& [i, j, k] :
         {std::array{7, 100, 100}, std::array{100, 7, 100}, std::array{100, 100, 7}}) {
        float t1 = -7.0F, t2 = -7.0F;
        std::int32_t status = 5;
        TIJK_PARABOLIC(i, j, k, T, t1, t2, status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(t1, 0.0F);
        EXPECT_EQ(t2, 0.0F);
    }
}

// Neighbouring bins share their edge, so the intervals of k = c .. 2c cover the separations
// from 0 without gap or overlap.
TEST_F(Timing, ParabolicIntervalsTile) {
    const float T = 1.9e-6F;
    for (std::int32_t c : {3, 50, 128}) {
        float above_t2 = 0.0F;  // t2 of bin k + 1
        for (std::int32_t k = 2 * c; k >= c; --k) {
            float t1 = 0.0F, t2 = 0.0F;
            std::int32_t status = 0;
            TIJK_PARABOLIC(c, c, k, T, t1, t2, status);
            ASSERT_EQ(status, 0);
            if (k == 2 * c) {
                EXPECT_EQ(t1, 0.0F);
            } else {
                EXPECT_NEAR(t1, above_t2, 1e-6 * t1) << c << " " << k;
            }
            EXPECT_LT(t1, t2);
            above_t2 = t2;
        }
    }
}

TEST_F(Timing, LawCoefficientsFromTheLoadedTable) {
    struct Case {
        float x;
        std::int32_t q;
        double published;
    };
    for (const Case& c :
         {Case{0.5F, 1, 0.735766}, Case{0.5F, 2, 0.2367806}, Case{0.5F, 3, 0.1716451},
          Case{0.5F, 4, -0.7770239}, Case{0.25F, 1, 0.4133441}, Case{0.75F, 1, 1.4724464}}) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.q);
        expect_rel(F_MOLODTSOV(c.x, c.q), c.published, 2e-6);
        expect_rel(F_MOLODTSOV(c.x, c.q), law_f(c.x, c.q), 2e-6);
    }
    // The table the built-in defaults hold is the eight-digit one, as single precision.
    for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(pileup_a(q), static_cast<float>(kLaw[q - 1][0])) << q;
        EXPECT_EQ(pileup_b(q), static_cast<float>(kLaw[q - 1][1])) << q;
        EXPECT_EQ(pileup_c(q), static_cast<float>(kLaw[q - 1][2])) << q;
        EXPECT_EQ(pileup_d(q), static_cast<float>(kLaw[q - 1][3])) << q;
    }
}

TEST_F(Timing, FittedLawIntervals) {
    const float tmax = 10.158296e-6F;
    struct Case {
        const char* name;
        std::int32_t a, b, k;
        float T;
        std::int32_t status;
        double t1, t2;  // NaN: the law at the upper / lower bin edge
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {
             Case{"bin top at the sum", 100, 100, 200, tmax, 0, 0.0, nan},
             Case{"bin top above the sum", 60, 150, 215, tmax, 0, 0.0, 0.0},
             Case{"inside", 60, 150, 180, tmax, 0, nan, nan},
             Case{"separation beyond T", 100, 100, 110, 2e-6F, 0, 2e-6, 2e-6},
             Case{"second pulse above the bin bottom", 100, 100, 100, tmax, 0, nan, tmax},
             Case{"bin below the second pulse", 100, 100, 90, tmax, 0, tmax, tmax},
         }) {
        SCOPED_TRACE(c.name);
        float t1 = -7.0F, t2 = -7.0F;
        std::int32_t status = 5;
        TIJK_MOLODTSOV(c.a, c.b, c.k, c.T, t1, t2, status);
        EXPECT_EQ(status, c.status);
        const double up = law_t(c.a, c.b, c.k + kH);
        const double down = law_t(c.a, c.b, c.k - kH);
        if (std::isnan(c.t1)) {
            ASSERT_LT(up, c.T);
            expect_rel(t1, up, 1e-5);
        } else {
            EXPECT_FLOAT_EQ(t1, static_cast<float>(c.t1));
        }
        if (std::isnan(c.t2)) {
            ASSERT_LT(down, c.T);
            expect_rel(t2, down, 1e-5);
        } else {
            EXPECT_FLOAT_EQ(t2, static_cast<float>(c.t2));
        }
    }
    aux3_1024(7) = -1.0F;
    float t1 = -7.0F, t2 = -7.0F;
    std::int32_t status = 5;
    TIJK_MOLODTSOV(100, 7, 100, tmax, t1, t2, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(t1, 0.0F);
    EXPECT_EQ(t2, 0.0F);
}

// For a fixed pair the upper separation falls as the bin rises towards the sum, and each bin
// starts where the one above it ends.
TEST_F(Timing, FittedLawIntervalsTile) {
    const float tmax = 10.158296e-6F;
    for (const auto& [a, b] :
         {std::array{100, 100}, std::array{60, 150}, std::array{150, 60}, std::array{5, 250}}) {
        SCOPED_TRACE(::testing::Message() << a << " " << b);
        float prev_t1 = std::numeric_limits<float>::infinity();
        for (std::int32_t k = std::max(a, b); k <= a + b; ++k) {
            float t1 = 0.0F, t2 = 0.0F;
            std::int32_t status = 0;
            TIJK_MOLODTSOV(a, b, k, tmax, t1, t2, status);
            ASSERT_EQ(status, 0);
            EXPECT_LE(t1, prev_t1) << k;
            EXPECT_LE(t1, t2) << k;
            if (k > std::max(a, b)) {
                float p1 = 0.0F, p2 = 0.0F;
                TIJK_MOLODTSOV(a, b, k - 1, tmax, p1, p2, status);
                EXPECT_EQ(t2, p1) << k;
            }
            prev_t1 = t1;
        }
        EXPECT_EQ(prev_t1, 0.0F);
    }
}

TEST_F(Timing, CountedWidths) {
    struct Case {
        const char* name;
        float tpur;
        std::int32_t status;
        bool flag;
        float expected;
    };
    for (const Case& c : {Case{"failed interval", 0.0F, -1, false, 0.0F},
                          Case{"failed interval, rejector", 2.0F, -1, true, 0.0F},
                          Case{"rejector below t1", 0.5F, 0, true, 0.0F},
                          Case{"rejector inside", 2.0F, 0, true, 1.0F},
                          Case{"rejector above t2", 5.0F, 0, true, 2.0F},
                          Case{"rejector not applied", 0.5F, 0, false, 2.0F},
                          Case{"no rejector", 0.0F, 0, true, 2.0F}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DTIJK_T1T2(1.0F, 3.0F, c.tpur, 100, c.status, c.flag), c.expected);
    }
}

// The baseline restorer drops a pair whose first pulse has decayed below the threshold.
TEST_F(Timing, BaselineRestorer) {
    pilupfct(1) = 1.0F;  // times in pulse times
    blr_on(1) = true;
    struct Case {
        float t1, threshold;
        bool kept;
    };
    // At t1 = 2 the CR-RC pulse of channel 100 keeps 0.7330164 of its 100 keV.
    for (const Case& c :
         {Case{2.0F, 74.0F, false}, Case{2.0F, 72.0F, true}, Case{0.5F, 257.0F, false},
          Case{0.5F, 255.0F, true}, Case{20.0F, 1e-3F, false}}) {
        SCOPED_TRACE(::testing::Message() << c.t1 << " " << c.threshold);
        blr(1) = c.threshold;
        EXPECT_EQ(DTIJK_T1T2(c.t1, c.t1 + 2.0F, 0.0F, 100, 0, false), c.kept ? 2.0F : 0.0F);
        // A rejector in effect takes precedence.
        EXPECT_EQ(DTIJK_T1T2(c.t1, c.t1 + 2.0F, 100.0F, 100, 0, true), 2.0F);
    }
    blr_on(1) = false;
    blr(1) = 1e6F;
    EXPECT_EQ(DTIJK_T1T2(20.0F, 22.0F, 0.0F, 100, 0, false), 2.0F);
}

TEST_F(Timing, ParabolicWidths) {
    const float T = 1.9e-6F;
    const double s = 300.0 / 20000.0;
    const double t1 = T * std::sqrt(9.5 * s), t2 = T * std::sqrt(10.5 * s);
    expect_rel(DTIJK(T, 0.0F, 100, 200, 290, false), t2 - t1, 1e-5);
    expect_rel(DTIJK(T, 0.73e-6F, 100, 200, 290, true), 0.73e-6 - t1, 1e-4);
    expect_rel(DTIJK(T, 0.8e-6F, 100, 200, 290, true), t2 - t1, 1e-5);
    EXPECT_EQ(DTIJK(T, 0.5e-6F, 100, 200, 290, true), 0.0F);
    expect_rel(DTIJK(T, 0.5e-6F, 100, 200, 290, false), t2 - t1, 1e-5);
    EXPECT_EQ(DTIJK(T, 0.0F, 100, 200, 301, false), 0.0F);
}

TEST_F(Timing, PulseTailAmplitude) {
    pilupfct(1) = 1.0F;
    const float above = std::nextafter(7.5F, 8.0F);
    struct Case {
        std::int32_t filter;
        float u;
        double fraction;
    };
    for (const Case& c :
         {Case{1, 2.0F, 0.7330164}, Case{1, 9.0F, 0.0029519}, Case{1, 7.5F, 0.0114983},
          Case{1, above, 0.011286}, Case{1, 20.0F, 0.0}, Case{1, 18.5F, 0.0},
          Case{2, 2.0F, 0.5509355}, Case{2, 4.0F, 0.0431626}, Case{2, 9.0F, 0.0}}) {
        SCOPED_TRACE(::testing::Message() << c.filter << " " << c.u);
        crrc_molodtsov(1) = c.filter;
        for (const float offset : {0.0F, 20.0F}) {
            exp_par(2, 1) = offset;
            const double amplitude = c.fraction * (100.0 - offset);
            EXPECT_NEAR(PULSE_AMPLITUDE_AT_T(100, c.u), amplitude, 2e-6 * 100.0 + 1e-4 * amplitude);
        }
        exp_par(2, 1) = 0.0F;
        // Within one pulse time the working channel count stands for the full pulse.
        EXPECT_EQ(PULSE_AMPLITUDE_AT_T(100, 1.0F), 256.0F);
        EXPECT_EQ(PULSE_AMPLITUDE_AT_T(100, 0.25F), 256.0F);
    }
}

// Every piece of both tails follows the shaping's ideal pulse (height 1 at u = 1 for CR-RC,
// u = 1 for CR-2RC): a wrong coefficient anywhere shows as a departure.
TEST_F(Timing, PulseTailFollowsTheShapingCurves) {
    pilupfct(1) = 1.0F;
    struct Piece {
        std::int32_t filter;
        double from, to;
    };
    for (const Piece& p :
         {Piece{1, 1.0, 7.5}, Piece{1, 7.5, 10.3}, Piece{1, 10.3, 12.7}, Piece{1, 12.7, 15.0},
          Piece{1, 15.0, 18.0}, Piece{2, 1.0, 4.82}, Piece{2, 4.82, 7.0}, Piece{2, 7.0, 8.8}}) {
        crrc_molodtsov(1) = p.filter;
        for (int m = 1; m <= 40; ++m) {
            const double u = p.from + (p.to - p.from) * m / 40.0;
            const double ideal =
                p.filter == 1 ? u * std::exp(1.0 - u) : u * u * std::exp(2.0 - 2.0 * u);
            const double got = PULSE_AMPLITUDE_AT_T(100, static_cast<float>(u)) / 100.0;
            ASSERT_NEAR(got, ideal, 0.03) << p.filter << " u=" << u;
        }
    }
}

TEST_F(Timing, UnknownFilterStops) {
    pilupfct(1) = 1.0F;
    crrc_molodtsov(1) = 3;
    try {
        PULSE_AMPLITUDE_AT_T(100, 2.0F);
        FAIL() << "no stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(e.text(),
                  " Pile-up filter code   3 of geometry file first.geo is neither 1 nor 2");
    }
}

}  // namespace
