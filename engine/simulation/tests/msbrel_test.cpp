// The refit of the multiple-scattering polynomial against least-squares fits done here in
// double precision on the same ratios.

#include "engine/simulation/msbrel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

using Poly = std::array<double, 4>;

// Horner form with p[0] as the constant term; p[k] corresponds to mspoly(1, k + 1, 1).
double value(const Poly& p, double x) {
    return ((p[3] * x + p[2]) * x + p[1]) * x + p[0];
}

// Sets up one gold on silicon spectrum whose refit result is known in advance. A test chooses the
// windows and the polynomial in place, calls measured() to make simulated and measured counts with
// a given ratio, runs MSBREL and compares the new polynomial. The order matters, because
// measured() reads the polynomial that is set at that moment.
class Msbrel : public SpectrumFixture {
  protected:
    std::ostringstream out;
    std::ostream* saved = nullptr;
    static constexpr std::int32_t C = 100;  // cutoff channel

    void SetUp() override {
        make_spectrum(2, 1, 200, 2.0f, 2000.0f);
        namefull(1) = "Au";
        namefull(2) = "Si";
        iel_msbrel(1) = 1;
        mscutoff(1, 1) = C;
        xini(1, 1) = 10;
        xfin(1, 1) = 190;
        set_windows({{{20, 60}, {70, 100}, {110, 150}}});  // the cutoff channel is fitted too
        // Has the value 1.1 - 0.1 + 0.02 = 1.02 at the cutoff channel.
        set_poly({1.1, -0.001, 2e-6, 0.0});
        // A global that MSBREL reads and writes; it is cleared before and after each test so that
        // no cubic term leaks into the next one.
        ms_cubic = 0.0f;
        rbsflag(1) = true;
        saved = set_console(&out);
    }
    void TearDown() override {
        // The console points at a member of this fixture, so it must be put back before the
        // fixture is destroyed.
        set_console(saved);
        ms_cubic = 0.0f;
        SpectrumFixture::TearDown();
    }

    // Each window is a first and a last channel, both included.
    void set_windows(const std::array<std::array<std::int32_t, 2>, 3>& w) {
        for (std::int32_t i = 1; i <= 3; ++i) {
            roi_msbrel(i, 1, 1) = w[i - 1][0];
            roi_msbrel(i, 2, 1) = w[i - 1][1];
        }
    }
    void set_poly(const Poly& p) {
        for (std::int32_t k = 1; k <= 4; ++k) mspoly(1, k, 1) = static_cast<float>(p[k - 1]);
    }
    Poly poly() const {
        return {mspoly(1, 1, 1), mspoly(1, 2, 1), mspoly(1, 3, 1), mspoly(1, 4, 1)};
    }

    // The element's simulated signal without the polynomial, as SPCTRM would have kept it
    // with the current polynomial applied below the cutoff; data = ratio x that signal plus
    // the background and the other element's partial spectrum.
    double s0(std::int32_t ch) const { return 50.0 + 0.3 * ch; }
    // The old polynomial is multiplied into the simulated signal, so MSBREL finds the wanted ratio
    // only if it divides that polynomial out again. For channel 50 with the default polynomial,
    // the bare signal 65 becomes 65 * 1.055 = 68.575, while the data stay at ratio * 65 plus the
    // additions.
    void measured(const std::function<double(std::int32_t)>& ratio, bool backscattering = true) {
        const Poly old = poly();
        for (std::int32_t ch = 1; ch <= NCH; ++ch) {
            // Applied from xini up to, but not including, the cutoff. At the cutoff and above, the
            // simulated signal is the bare one, although those channels are fitted too.
            const double applied = (ch >= xini(1, 1) && ch < C) ? value(old, ch) : 1.0;
            const double own = applied * s0(ch);
            back(ch, 1) = 4.0f;
            // Without backscattering the partials get absurd values of a million, so that any use
            // of them would ruin the fit and fail the test.
            partial(2, ch, 1) = backscattering ? 7.0f : 1.0e6f;
            partial(1, ch, 1) = backscattering ? static_cast<float>(own) : -1.0e6f;
            // For backscattering the total contains background and the other element; otherwise it
            // is the element's signal alone, and only the background is added to the data.
            totspc(ch, 1) = static_cast<float>(backscattering ? own + 4.0 + 7.0 : own);
            data(ch, 1) =
                static_cast<float>(ratio(ch) * s0(ch) + 4.0 + (backscattering ? 7.0 : 0.0));
        }
    }

    std::vector<std::int32_t> window_channels() const {
        std::vector<std::int32_t> v;
        for (std::int32_t w = 1; w <= 3; ++w) {
            for (std::int32_t ch = roi_msbrel(w, 1, 1); ch <= roi_msbrel(w, 2, 1); ++ch) {
                v.push_back(ch);
            }
        }
        return v;
    }
};

// Least-squares quadratic in x of the ratios, in double precision.
Poly free_quadratic(const std::vector<std::int32_t>& xs, const std::function<double(int)>& y) {
    // Power sums up to the fourth order, kept in double because channel numbers near 150 give
    // fourth powers around 5e8.
    double n = 0, sx = 0, sx2 = 0, sx3 = 0, sx4 = 0, sy = 0, sxy = 0, sx2y = 0;
    for (int x : xs) {
        const double v = y(x);
        n += 1;
        sx += x;
        sx2 += double(x) * x;
        sx3 += std::pow(x, 3);
        sx4 += std::pow(x, 4);
        sy += v;
        sxy += x * v;
        sx2y += double(x) * x * v;
    }
    // Normal equations solved by Cramer's rule.
    const double a[3][3] = {{n, sx, sx2}, {sx, sx2, sx3}, {sx2, sx3, sx4}};
    const double b[3] = {sy, sxy, sx2y};
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(a);
    // The cubic coefficient stays 0; callers derive the expected cubic from the other
    // coefficients.
    Poly p{0, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        double m[3][3];
        for (int i = 0; i < 3; ++i) {
            // Cramer's rule: column k is replaced by the right-hand side. The determinant d is
            // nonzero as long as the windows hold at least three different channels.
            for (int j = 0; j < 3; ++j) m[i][j] = j == k ? b[i] : a[i][j];
        }
        p[k] = det(m) / d;
    }
    return p;
}

TEST_F(Msbrel, CutoffKeptHoldsTheValueAtTheCutoffAndFitsTheRest) {
    flag_msbrel_val_cutoff(1) = true;
    auto ratio = [](std::int32_t ch) { return 1.0 + 0.0015 * ch - 4e-6 * ch * ch; };
    measured(ratio);
    // Read before the call, since MSBREL overwrites the polynomial. It is 1.02, while the ratio at
    // the cutoff is 1.11, so the constraint really pulls the fit away from the free solution.
    const double y0 = value(poly(), C);
    MSBREL(1);
    EXPECT_NE(out.str().find("Recalculate MS polynomial for given Pcutoff"), std::string::npos);
    const Poly p = poly();
    EXPECT_NEAR(value(p, C) / y0, 1.0, 1e-6);

    // Constrained least squares in u = ch - c, then the cubic term of the sign rule.
    double s2 = 0, s3 = 0, s4 = 0, t1 = 0, t2 = 0;
    for (std::int32_t ch : window_channels()) {
        // With the origin moved to the cutoff, the fixed value is the constant term and only a and
        // b remain, a 2 by 2 system. Channel 100 itself has u = 0 and adds nothing.
        const double u = ch - C;
        const double z = ratio(ch) - y0;
        s2 += u * u;
        s3 += u * u * u;
        s4 += u * u * u * u;
        t1 += u * z;
        t2 += u * u * z;
    }
    const double det = s2 * s4 - s3 * s3;
    const double a = (t1 * s4 - t2 * s3) / det;
    const double b = (s2 * t2 - s3 * t1) / det;
    // The cubic is a tenth of the product of the other two coefficients, with the sign opposite to
    // the quadratic one.
    const double d = b >= 0 ? -std::fabs(a * b) / 10 : std::fabs(a * b) / 10;
    EXPECT_NEAR(ms_cubic, d, std::fabs(d) * 1e-3);
    for (std::int32_t ch : {20, 60, 100, 150, 190}) {
        const double u = ch - C;
        // Values are compared instead of coefficients, because the stored polynomial is in ch and
        // this one in ch - C.
        EXPECT_NEAR(value(p, ch), y0 + a * u + b * u * u + d * u * u * u, 1e-4) << ch;
    }
}

TEST_F(Msbrel, FreeFitOfAnExactLineGivesTheLine) {
    flag_msbrel_val_cutoff(1) = false;
    measured([](std::int32_t ch) { return 1.0 + 0.002 * ch; });
    MSBREL(1);
    EXPECT_NE(out.str().find("Recalculate MS polynomial without given Pcutoff"), std::string::npos);
    EXPECT_NEAR(mspoly(1, 1, 1), 1.0, 1e-4);
    EXPECT_NEAR(mspoly(1, 2, 1), 0.002, 1e-4 * 0.002);
    // Single-precision sums leave a small remainder, so the higher terms are held to a bound and
    // not to zero.
    EXPECT_LT(std::fabs(mspoly(1, 3, 1)), 1e-6);
    EXPECT_LT(std::fabs(mspoly(1, 4, 1)), 1e-9);
}

TEST_F(Msbrel, FreeFitTakesTheRunsCubicWhenThePolynomialHasOne) {
    flag_msbrel_val_cutoff(1) = false;
    struct Case {
        double old_cubic;
        float run_cubic;
        bool computes;  // the cubic comes from this fit's sign rule
    };
    // A zero cubic in the old polynomial makes the fit compute its own and overwrite ms_cubic,
    // here the 5e-8. A nonzero one makes it take ms_cubic as it is, even when that is 0, and not
    // the old coefficient 1e-9.
    const Case cases[] = {{0.0, 5e-8f, true}, {1e-9, 0.0f, false}, {1e-9, 3e-8f, false}};
    auto ratio = [](std::int32_t ch) { return 1.2 - 0.003 * ch + 2e-5 * ch * ch; };
    for (const Case& c : cases) {
        set_poly({1.1, -0.001, 2e-6, c.old_cubic});
        measured(ratio);
        ms_cubic = c.run_cubic;
        MSBREL(1);
        const Poly q = free_quadratic(window_channels(), ratio);
        // The cubic is set after the fit and does not feed back into it, so the quadratic term is
        // the free one in each case.
        EXPECT_NEAR(mspoly(1, 3, 1), q[2], 1e-3 * std::fabs(q[2])) << c.old_cubic;
        if (c.computes) {
            // With q[1] = -0.003 and q[2] = 2e-5 this is -6e-9.
            const double d = q[2] >= 0 ? -std::fabs(q[1] * q[2]) / 10 : std::fabs(q[1] * q[2]) / 10;
            EXPECT_NEAR(mspoly(1, 4, 1), d, 1e-3 * std::fabs(d));
            EXPECT_FLOAT_EQ(ms_cubic, mspoly(1, 4, 1));
        } else {
            EXPECT_FLOAT_EQ(mspoly(1, 4, 1), c.run_cubic) << c.old_cubic;
            EXPECT_FLOAT_EQ(ms_cubic, c.run_cubic);
        }
    }
}

TEST_F(Msbrel, ChannelWithoutSimulatedCountsEntersWithRatioZero) {
    flag_msbrel_val_cutoff(1) = false;
    auto ratio = [](std::int32_t ch) { return 1.0 + 0.001 * ch; };
    measured(ratio);
    // Channel 40 lies in the first window. It is cleared after measured(), which would otherwise
    // fill it again.
    partial(1, 40, 1) = 0.0f;
    MSBREL(1);
    // The expected fit keeps the channel with ratio 0; leaving it out would give the undisturbed
    // line and miss the comparison.
    const Poly q =
        free_quadratic(window_channels(), [&](int ch) { return ch == 40 ? 0.0 : ratio(ch); });
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mspoly(1, k + 1, 1), q[k], 1e-3 * std::fabs(q[k]) + 1e-7);
}

TEST_F(Msbrel, OtherTechniquesUseTheTotalAndIgnoreThePartials) {
    flag_msbrel_val_cutoff(1) = false;
    rbsflag(1) = false;
    erdaflag(1) = true;
    measured([](std::int32_t ch) { return 0.9 + 0.001 * ch; }, false);
    MSBREL(1);
    EXPECT_NEAR(mspoly(1, 1, 1), 0.9, 1e-4);
    EXPECT_NEAR(mspoly(1, 2, 1), 0.001, 1e-6);  // single-precision sums
}

// Two spectra summed into one: the second spectrum's simulation is part of the first one's
// measured counts and comes off before the ratio.
class MsbrelSummed : public Msbrel {
  protected:
    void SetUp() override {
        // Has to be 2 before the base SetUp makes the spectrum; the link between the two spectra
        // is entered after it.
        G = 2;
        Msbrel::SetUp();
        ngeom(1) = 2;
        fmultspec(1, 2) = 1;
    }
};

TEST_F(MsbrelSummed, TheLinkedSpectrumComesOffTheMeasuredCounts) {
    flag_msbrel_val_cutoff(1) = false;
    measured([](std::int32_t ch) { return 0.8 + 0.002 * ch; });
    for (std::int32_t ch = 1; ch <= NCH; ++ch) {
        totspc(ch, 2) = 100.0f + static_cast<float>(ch);
        // The second simulation is added to the data only. At channel 100 it adds 200 to a signal
        // of 80, so a ratio formed without taking it off would be 3.5 and not 1.0.
        data(ch, 1) += totspc(ch, 2);
    }
    MSBREL(1);
    EXPECT_NEAR(mspoly(1, 1, 1), 0.8, 1e-3);
    EXPECT_NEAR(mspoly(1, 2, 1), 0.002, 1e-5);
}

TEST_F(Msbrel, NoIsotopeOfTheElementStops) {
    fsigfact(1, 1, 1) = false;
    measured([](std::int32_t) { return 1.0; });
    try {
        MSBREL(1);
        // Reached only if MSBREL returns normally, which would mean that the missing isotope went
        // unnoticed.
        FAIL() << "no stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(e.text(),
                  "MS Brel wrong: no isotope of element Au is switched on for geometry au-si.geo");
    }
}

TEST_F(Msbrel, WindowsWithoutUsableChannelsKeepThePolynomial) {
    const std::array<std::array<std::array<std::int32_t, 2>, 3>, 2> cases = {{
        {{{60, 20}, {90, 70}, {150, 110}}},   // every window ends before it starts
        {{{300, 320}, {330, 340}, {0, -1}}},  // beyond the spectrum's 200 channels
    }};
    // Both fitting branches need the same protection, since each would otherwise solve for
    // coefficients from empty sums.
    for (bool kept : {true, false}) {
        for (const auto& w : cases) {
            set_windows(w);
            flag_msbrel_val_cutoff(1) = kept;
            set_poly({1.1, -0.001, 2e-6, 0.0});
            measured([](std::int32_t) { return 1.0; });
            // Empties the captured text, so the message found below belongs to this call and not
            // to an earlier round.
            out.str("");
            MSBREL(1);
            const Poly p = poly();
            EXPECT_FLOAT_EQ(p[0], 1.1f);
            EXPECT_FLOAT_EQ(p[1], -0.001f);
            EXPECT_NE(out.str().find(" MS polynomial not refitted for geometry au-si.geo: too few "
                                     "channels in its windows"),
                      std::string::npos)
                << kept;
        }
    }
}

}  // namespace
}  // namespace qvr::spectest
