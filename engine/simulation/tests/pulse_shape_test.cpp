// The pulse-shape pile-up model against closed forms of a single line: N counts in channel
// c = 100 of a working axis of 1 keV per channel from 0 (256 channels, d = 2, d0 = 0), live
// time 100 s, Tw = 1 us. The separation intervals of neighbouring bins tile, so the sums over
// the result channels telescope to the interval of the whole range: for parabolic pulse tops
// T1 sqrt(2 (E +- h) / E), for the fitted law of shaped pulses T_max (losses) and the law's
// separation at the bin edge E + h (gains). Expected values are computed here in double
// precision.
#include "engine/simulation/pulse_shape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/simulation/calibration.hpp"
#include "engine/simulation/pileup.hpp"
#include "engine/simulation/pulse_timing.hpp"
#include "engine/simulation/tests/pileup_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

constexpr double kN = 1e5;
constexpr double kLive = 100.0;
constexpr double kTw = 1e-6;
constexpr double kT1 = 1.9e-6;
constexpr double kE = 100.0;
constexpr double kH = 0.5;
constexpr std::int32_t kC = 100;

constexpr double kLaw[4][4] = {{0.35513693, 0.17153287, -0.57870758, 0.8923533},
                               {0.15274353, 0.10105515, -0.082833089, 0.90200865},
                               {0.14870599, 0.093670778, -0.18135656, 0.16535719},
                               {-0.51740748, 0.21323866, 0.072162211, 1.2089304}};

double law_f(double x, int q) {
    const double* c = kLaw[q - 1];
    return c[0] * std::pow(x, c[1]) * std::pow(1.0 - x, c[2]) * std::exp(c[3] * x);
}

// Separation at which two pulses of energy E peak at the energy `edge`.
double law_t(double edge) {
    const double x = edge / (2.0 * kE);
    const double y = kE / edge;
    return kTw / (law_f(x, 1) * std::pow(y, law_f(x, 2)) * std::pow(1.0 - y, law_f(x, 3)) *
                  std::exp(law_f(x, 4) * y));
}

double tmax_of(int filter) {
    const double x = std::log(1000.0);
    return (filter == 1 ? (-0.029363 * x + 1.418607) * x + 1.760023
                        : (-0.021834 * x + 0.829562) * x + 1.55465) *
           kTw;
}

void expect_rel(double got, double want, double rel) {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << "want " << want;
}

double sum(const FArray<float, 1>& a, std::int32_t from, std::int32_t to) {
    double s = 0.0;
    for (std::int32_t i = from; i <= to; ++i) s += a(i);
    return s;
}

std::vector<float> copy(const FArray<float, 1>& a, std::int32_t n) {
    std::vector<float> v(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) v[i] = a(i);
    return v;
}

class Model : public qvr::testing::PileupFixture {
  protected:
    void SetUp() override {
        PileupFixture::SetUp();
        line(3, kN);
    }

    // The single line on the 256-channel working axis, method m.
    void line(std::int32_t method, double counts) {
        single_line(1, 256, kC, static_cast<float>(counts), method);
        crrc_molodtsov(1) = 1;
        pur_1stlost(1) = true;
        for (std::int32_t k = 1; k <= 512; ++k) aux3_1024(k) = CHANNEL2E(k);
    }

    // The window the driver hands over for the current settings.
    PileupWindow window() const {
        PileupWindow w;
        w.n = nchcompr(iong);
        w.d = 2;
        w.d0 = 0;
        w.t1 = TpTw(iong) * pilupfct(iong);
        if (pile_type(iong) == 4) {
            const float x = std::log(r_molodtsov(iong));
            w.t_max = crrc_molodtsov(iong) == 1
                          ? ((-0.029363F * x + 1.418607F) * x + 1.760023F) * pilupfct(iong)
                          : ((-0.021834F * x + 0.829562F) * x + 1.55465F) * pilupfct(iong);
            w.t_eff = w.t_max;
        } else {
            w.t_eff = static_cast<float>(std::sqrt(2.0)) * w.t1;
            w.t_max = 2.0F * w.t1;
        }
        return w;
    }

    std::int32_t count(const std::string& what) const {
        const std::string text = console_text();
        std::int32_t c = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++c;
        return c;
    }
};

TEST_F(Model, ParabolicPulsesAgainstTheClosedForm) {
    PULSE_SHAPE_PILEUP(window());
    const double r = kN / kLive;
    const double decay = std::exp(-r * 2.0 * kT1);
    const double losses = -2.0 * kN * r * kT1 * std::sqrt(2.0 * (kE + kH) / kE) * decay;
    const double gains = kN * r * kT1 * std::sqrt(2.0 * (kE - kH) / kE) * decay;
    expect_rel(sum(puplosses, 1, 256), losses, 1e-4);
    expect_rel(sum(pupgains, 1, 256), gains, 1e-4);
    expect_rel(losses, -536.70, 1e-5);
    expect_rel(gains, 267.01, 1e-5);
    EXPECT_EQ(sum(puplosses, 1, 256), puplosses(kC));
    EXPECT_EQ(sum(pupgains, 1, kC), 0.0);
    EXPECT_EQ(sum(pupgains, 2 * kC + 1, 256), 0.0);
    for (std::int32_t k = kC + 1; k <= 2 * kC; ++k) EXPECT_GT(pupgains(k), 0.0F) << k;
    // The fast method's losses from the pair probability at T_eff differ by 0.3 %.
    const double x = std::sqrt(2.0) * kT1 * r;
    const double fast = -2.0 * std::exp(-x) * (1.0 - std::exp(-x)) * kN;
    EXPECT_NEAR(sum(puplosses, 1, 256) / fast, 1.0, 0.004);
    // A pure simulation adds the triple term, to the net pile-up only.
    double triple = 0.0;
    for (std::int32_t i = 1; i <= 256; ++i) {
        triple += aux3_512(i);
        EXPECT_NEAR(pup(i), pupgains(i) + puplosses(i) + aux3_512(i), 1e-5 * std::fabs(pup(i)))
            << i;
    }
    EXPECT_LT(triple, 0.0);
    EXPECT_NE(console_text().find("...calculating triple pileup"), std::string::npos);
}

TEST_F(Model, ShapedPulsesAgainstTheClosedForm) {
    struct Case {
        const char* name;
        std::int32_t filter;
        bool first_lost;
    };
    for (const Case& c :
         {Case{"CR-RC, first pulse lost", 1, true}, Case{"CR-2RC, first pulse lost", 2, true},
          Case{"CR-RC, first pulse kept", 1, false}, Case{"CR-2RC, first pulse kept", 2, false}}) {
        SCOPED_TRACE(c.name);
        line(4, kN);
        crrc_molodtsov(1) = c.filter;
        pur_1stlost(1) = c.first_lost;
        clear_console();
        PULSE_SHAPE_PILEUP(window());
        const double r = kN / kLive;
        const double tmax = tmax_of(c.filter);
        const double decay = std::exp(-r * tmax);
        // Both loss loops cover [0, T_max]; with the first pulse kept, the first loop counts
        // only the bins whose interval starts within one pulse time, i.e. the separations up
        // to the lower edge of the lowest such bin. (For the CR-2RC filter the extra condition
        // on the energy ratio always holds for a single line, whose sums stay below twice
        // the line.)
        double first = tmax;
        if (!c.first_lost) {
            std::int32_t lowest = 2 * kC;
            while (law_t(lowest - 1 + kH) <= kTw) --lowest;
            first = std::min(law_t(lowest - kH), tmax);
        }
        expect_rel(sum(puplosses, 1, 256), -kN * r * (tmax + first) * decay, 1e-4);
        // The gains span the separations up to the bin edge E + h, within T_max (which for
        // the CR-2RC filter is the shorter).
        const double tprime = std::min(law_t(kE + kH), tmax);
        expect_rel(sum(pupgains, 1, 256), kN * r * tprime * decay, 1e-4);
        if (c.filter == 1 && c.first_lost) {
            expect_rel(tmax / kTw, 10.158296, 1e-7);
            expect_rel(tprime / kTw, 7.315536, 1e-6);
            expect_rel(sum(puplosses, 1, 256), -2011.13, 1e-5);
            expect_rel(sum(pupgains, 1, 256), 724.16, 1e-5);
        }
        EXPECT_EQ(sum(pupgains, 1, kC), 0.0);
        EXPECT_EQ(sum(pupgains, 2 * kC + 1, 256), 0.0);
        // Never a triple term for shaped pulses.
        for (std::int32_t i = 1; i <= 256; ++i) ASSERT_EQ(pup(i), pupgains(i) + puplosses(i));
        EXPECT_NE(console_text().find("...do not calculate triple pileup"), std::string::npos);
        EXPECT_EQ(console_text().find("...calculating"), std::string::npos);
    }
}

// A rejector of resolving time Tpur leaves the losses as they are and keeps only the gains of
// separations below Tpur: those of the bins k whose interval starts below it.
TEST_F(Model, RejectorKeepsShortSeparationsOnly) {
    PULSE_SHAPE_PILEUP(window());
    const std::vector<float> losses = copy(puplosses, 256);
    line(3, kN);
    pur(1) = 1e-6F;
    pile_pur(1) = true;
    PULSE_SHAPE_PILEUP(window());
    for (std::int32_t i = 1; i <= 256; ++i) ASSERT_EQ(puplosses(i), losses[i]) << i;
    const double r = kN / kLive;
    const double tpur = 1e-6;
    expect_rel(sum(pupgains, 1, 256), kN * r * tpur * std::exp(-r * 2.0 * kT1), 1e-4);
    const double s = 2.0 / kE;
    for (std::int32_t k = 1; k <= 256; ++k) {
        const double d = 2.0 * kE - k;
        const bool reached =
            k > kC && k <= 2 * kC && kT1 * std::sqrt(std::max(0.0, (d - kH) * s)) < tpur;
        EXPECT_EQ(pupgains(k) > 0.0F, reached) << k;
    }
}

TEST_F(Model, ChannelsBelowTheFirstWorkingChannelTakeNoPart) {
    for (std::int32_t method : {3, 4}) {
        SCOPED_TRACE(method);
        line(method, kN);
        PULSE_SHAPE_PILEUP(window());
        const std::vector<float> alone = copy(pup, 256);
        line(method, kN);
        data(1, 1) = 5e4F;
        PULSE_SHAPE_PILEUP(window());
        for (std::int32_t i = 1; i <= 256; ++i) ASSERT_EQ(pup(i), alone[i]) << i;
        EXPECT_EQ(pup(1), 0.0F);
    }
}

TEST_F(Model, MessagesOfARun) {
    struct Case {
        const char* name;
        std::int32_t method;
        std::int32_t spectrum;
        const char* start;
    };
    for (const Case& c :
         {Case{"WG", 3, 1, " calculate pile-up with Wielopolski&Gardner nim133(1976)303 "},
          Case{"MG", 4, 2, " calculate pile-up with Molodtsov&Gurbich nimb267(2009)3484 "}}) {
        SCOPED_TRACE(c.name);
        iong = c.spectrum;
        single_line(iong, 256, kC, static_cast<float>(kN), c.method);
        crrc_molodtsov(iong) = 1;
        for (std::int32_t k = 1; k <= 512; ++k) aux3_1024(k) = CHANNEL2E(k);
        clear_console();
        ASSERT_TRUE(samplelog::open((dir_ / "sample.log").string()));
        PULSE_SHAPE_PILEUP(window());
        samplelog::close();
        const std::string text = console_text();
        // The sample log gets the same lines, the texts without a line end included.
        EXPECT_EQ(read("sample.log"), text);
        const std::string head = std::string(c.start) + std::string(18, ' ') + " prob pile-up=";
        EXPECT_EQ(text.substr(0, head.size()), head) << text;
        EXPECT_NE(text.find("\nlost... gained... pile-up rate="), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 13), "ready geo  " + std::to_string(c.spectrum) + "\n");
        EXPECT_EQ(count("prob pile-up="), 1);
        EXPECT_NE(text.find("count rate="), std::string::npos);
    }
}

// Outside a pure simulation the calculation repeats from the counts left after pile-up until
// the count rate settles. A line of 1000 counts loses 0.01 % of them: the second pass finds
// the same rate, ends there and keeps the first pass's result.
TEST_F(Model, SettledRateEndsTheIterations) {
    for (std::int32_t method : {3, 4}) {
        SCOPED_TRACE(method);
        line(method, 1e3);
        PULSE_SHAPE_PILEUP(window());
        const std::vector<float> gains = copy(pupgains, 256);
        const std::vector<float> losses = copy(puplosses, 256);
        line(method, 1e3);
        pure_simulation = false;
        clear_console();
        PULSE_SHAPE_PILEUP(window());
        EXPECT_EQ(count("prob pile-up="), 2);
        EXPECT_EQ(count("lost... "), 1);
        for (std::int32_t i = 1; i <= 256; ++i) {
            ASSERT_EQ(pupgains(i), gains[i]) << i;
            ASSERT_EQ(puplosses(i), losses[i]) << i;
        }
        // A rate far from settling runs the full five passes at most.
        line(method, 2e7);
        pure_simulation = false;
        clear_console();
        PULSE_SHAPE_PILEUP(window());
        EXPECT_GT(count("prob pile-up="), 2);
        EXPECT_LE(count("prob pile-up="), 5);
    }
}

// The triple term of parabolic pulses needs a pile-up rate of at least 1 % of the count rate,
// or a pure simulation. A line of 1.8e5 counts piles up at about 0.5 %.
TEST_F(Model, TripleTermDecision) {
    struct Case {
        const char* name;
        double counts;
        bool pure;
        bool triple;
    };
    for (const Case& c :
         {Case{"0.5 %", 1.8e5, false, false}, Case{"0.5 %, pure", 1.8e5, true, true},
          Case{"4 %", 1.5e6, false, true}}) {
        SCOPED_TRACE(c.name);
        line(3, c.counts);
        pure_simulation = c.pure;
        clear_console();
        PULSE_SHAPE_PILEUP(window());
        const double r = c.counts / kLive;
        const double share = r * kT1 * std::sqrt(2.0 * (kE - kH) / kE) * std::exp(-r * 2.0 * kT1);
        EXPECT_EQ(share >= 0.01 || c.pure, c.triple) << share;
        EXPECT_NE(console_text().find(c.triple ? "...calculating triple pileup"
                                               : "...do not calculate triple pileup"),
                  std::string::npos);
        double extra = 0.0;
        for (std::int32_t i = 1; i <= 256; ++i) extra += pup(i) - pupgains(i) - puplosses(i);
        EXPECT_EQ(extra != 0.0, c.triple);
    }
}

// The model keeps the law's values per bin edge and sweeps the gains pair by pair; its sums
// must be those of the timing functions taken term by term in the order the model is defined
// by. A quadratic calibration with an offset gives every pulse-height sum its own energies.
TEST_F(Model, SumsAreThoseOfThePlainTimingFunctions) {
    struct Case {
        const char* name;
        std::int32_t method, filter;
        bool first_lost, baseline;
        float tpur;
    };
    for (const Case& c : {Case{"parabolic", 3, 1, false, false, 0.0F},
                          Case{"parabolic, rejector, restorer", 3, 1, false, true, 0.8e-6F},
                          Case{"CR-RC, first lost", 4, 1, true, false, 0.0F},
                          Case{"CR-2RC, restorer, rejector", 4, 2, false, true, 2e-6F}}) {
        SCOPED_TRACE(c.name);
        const std::int32_t n = 64;
        single_line(1, n, 50, 5e3F, c.method);
        for (std::int32_t i = 10; i <= 40; ++i) data(i, 1) = 100.0F + 50.0F * i;
        data(1, 1) = 1e3F;
        exp_par(1, 1) = 3.1F;
        exp_par(2, 1) = 7.0F;
        exp_par(5, 1) = 1e-3F;
        crrc_molodtsov(1) = c.filter;
        pur_1stlost(1) = c.first_lost;
        blr_on(1) = c.baseline;
        blr(1) = c.baseline ? 30.0F : 0.0F;
        pur(1) = c.tpur;
        pile_pur(1) = c.tpur > 0.0F;
        for (std::int32_t k = 1; k <= 2 * n; ++k) aux3_1024(k) = CHANNEL2E(k);
        PileupWindow w = window();
        w.d0 = static_cast<std::int32_t>(std::trunc(0.5F - E2CHANNEL(0.0F)));
        ASSERT_EQ(w.d0, 2);
        PULSE_SHAPE_PILEUP(w);

        const std::int32_t d = w.d;
        double total = 0.0;
        for (std::int32_t i = d; i <= n; ++i) total += data(i, 1);
        std::vector<double> p(n + 1, 0.0);
        for (std::int32_t i = d; i <= n; ++i) p[i] = data(i, 1) / total;
        const double r = total / kLive;
        const double f = r * r * std::exp(-r * w.t_max) * kLive;
        const float tw = pilupfct(1);
        const auto mg = [&](std::int32_t a, std::int32_t b, std::int32_t k, bool flag,
                            bool first_loop) {
            float t1 = 0.0F, t2 = 0.0F;
            std::int32_t status = 0;
            TIJK_MOLODTSOV(a, b, k, w.t_max, t1, t2, status);
            if (!(t1 <= w.t_max)) return 0.0;
            if (first_loop && !c.first_lost && t1 / tw > 1.0F) {
                const double u = t1 / tw;
                if (c.filter == 1) return 0.0;
                const double bound = (2 * u * (u - std::sqrt(u * u - 1)) - 1) * std::exp(2 * u);
                if (aux3_1024(k) / aux3_1024(b) < bound) return 0.0;
            }
            return static_cast<double>(DTIJK_T1T2(t1, t2, c.tpur, a, status, flag));
        };
        std::vector<double> losses(n + 1, 0.0), gains(n + 1, 0.0);
        for (std::int32_t i = d; i <= n; ++i) {
            for (std::int32_t j = d; j <= n; ++j) {
                if (p[i] == 0.0 || p[j] == 0.0) continue;
                double wsum = 0.0;
                if (c.method == 3) {
                    for (std::int32_t k = std::max(i, j); k <= i + j; ++k) {
                        wsum += DTIJK(w.t1, c.tpur, i, j, k, false) +
                                DTIJK(w.t1, c.tpur, j, i, k, false);
                    }
                } else {
                    for (std::int32_t k = j; k <= i + j; ++k) wsum += mg(i, j, k, false, true);
                    for (std::int32_t k = i; k <= i + j; ++k) wsum += mg(j, i, k, false, false);
                }
                losses[i] -= wsum * f * p[i] * p[j];
            }
        }
        for (std::int32_t k = d; k <= n; ++k) {
            for (std::int32_t i = d; i <= (c.method == 3 ? k - 1 : n); ++i) {
                const std::int32_t j0 = c.method == 3 ? k - i : 1;
                for (std::int32_t j = std::max(d, j0 - w.d0 - 1); j <= k - 1; ++j) {
                    if (p[i] == 0.0 || p[j] == 0.0) continue;
                    const double width = c.method == 3 ? DTIJK(w.t1, c.tpur, i, j, k, true)
                                                       : mg(i, j, k, true, false);
                    gains[k] += width * f * p[i] * p[j];
                }
            }
        }
        double scale = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) scale = std::max(scale, std::fabs(losses[i]));
        ASSERT_GT(scale, 0.0);
        for (std::int32_t i = 1; i <= n; ++i) {
            ASSERT_NEAR(puplosses(i), losses[i], 2e-5 * scale) << i;
            ASSERT_NEAR(pupgains(i), gains[i], 2e-5 * scale) << i;
        }
        EXPECT_EQ(puplosses(1), 0.0F);
        EXPECT_EQ(pupgains(1), 0.0F);
    }
}

// The pulse-shape model through the driver: a 1024-channel spectrum is summed by four onto
// 256 working channels, and the result spread back keeps its gain and loss totals.
TEST_F(Model, DriverExpandsTheWorkingAxis) {
    single_line(1, 1024, 401, 0.0F, 3);
    for (std::int32_t i = 1; i <= 1024; ++i) {
        const double u = (i - 400.5) / 30.0;
        data(i, 1) = static_cast<float>(2e3 * std::exp(-0.5 * u * u));
    }
    pure_simulation = false;
    double working_gains = 0.0, working_losses = 0.0;
    std::int32_t working = 0;
    pulse_shape_model() = [&](const PileupWindow& w) {
        PULSE_SHAPE_PILEUP(w);
        working = w.n;
        working_gains = sum(pupgains, 1, w.n);
        working_losses = sum(puplosses, 1, w.n);
    };
    XPILEUP();
    EXPECT_EQ(pilecmpr, 4);
    EXPECT_EQ(working, 256);
    EXPECT_LT(working_losses, 0.0);
    EXPECT_GT(working_gains, 0.0);
    expect_rel(sum(pupgains, 1, 1024), working_gains, 1e-6);
    expect_rel(sum(puplosses, 1, 1024), working_losses, 1e-6);
    double net = 0.0;
    for (std::int32_t i = 1; i <= 1024; ++i) net += back(i, 1);
    expect_rel(net, sum(pup, 1, 1024), 1e-6);
    EXPECT_TRUE(exists("abcu0101.dat"));
}

// The triple losses stop at the energies of this spectrum even when an earlier, longer
// spectrum of the sample left more of them in the energy table.
TEST_F(Model, TripleLossesStayOnThisSpectrum) {
    const auto second = [&] {
        // 4 keV per channel from 400 keV: zero energy lies 100 channels below channel 0, so
        // the triple loss bound i + j + d0 reaches past the 256 energies of this spectrum.
        iong = 2;
        single_line(2, 128, 10, 1e5F, 3);
        data(14, 2) = 1e5F;
        data(127, 2) = 1e5F;
        exp_par(1, 2) = 4.0F;
        exp_par(2, 2) = 400.0F;
        XPILEUP();
        std::filesystem::remove(dir_ / "abcu0102.dat");
        return copy(pup, 128);
    };
    iong = 1;
    single_line(1, 512, 200, 1e5F, 3);
    XPILEUP();
    ASSERT_EQ(pilecmpr, 2);
    const std::vector<float> after_first = second();
    for (std::int32_t k = 1; k <= 2048; ++k) aux3_1024(k) = 0.0F;
    nchcompr_max = 128;
    const std::vector<float> alone = second();
    for (std::int32_t i = 1; i <= 128; ++i) ASSERT_EQ(after_first[i], alone[i]) << i;
}

}  // namespace
