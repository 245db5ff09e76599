// The backscattering and recoil spectrum against closed forms: a thin gold film on a thick
// silicon substrate and a hydrogen film seen by elastic recoils, with constant stopping, no
// screening and a detector of zero width. Every expected number is computed here from the
// inputs, in double precision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/simulation/spctrm.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

constexpr double beta = 10.0 * deg;
constexpr double s_au = 130.0;  // eV per 1e15 at/cm2, both particles
constexpr double s_si = 60.0;
constexpr double nt_au = 10.0;
constexpr double nt_si = 10000.0;
constexpr double e0 = 2000.0;
constexpr double gain = 2.0;
constexpr double charge = 10.0;  // uC msr

struct Isotope {
    double mass;
    double abundance;
};

class AuOnSi : public SpectrumFixture {
  protected:
    void SetUp() override {
        au_on_si(nt_au, nt_si, 1024, gain, e0);
        flagfinal = true;
    }

    // Silicon as isotopes: each has its own kinematic and Rutherford factor; the slab engine
    // follows the element's mean kinematic factor.
    void silicon_isotopes(const std::vector<Isotope>& isotopes) {
        nisotop(2) = static_cast<std::int32_t>(isotopes.size());
        for (std::size_t i = 0; i < isotopes.size(); ++i) {
            const auto k = static_cast<std::int32_t>(i + 1);
            ABUN(2, k) = static_cast<float>(isotopes[i].abundance);
            fsigfact(2, k, 1) = true;
            deltak(2, k, 1) =
                static_cast<float>(kinematic(m_he, isotopes[i].mass, theta)) - recoi(2, 1);
            sigfact(2, k, 1) =
                static_cast<float>(rutherford_factor(2, 14, m_he, isotopes[i].mass, theta));
        }
    }

    // Beam energy left after the gold film, and the loss of the detected particle in it.
    static double e1() { return e0 - s_au * 1e-3 * nt_au; }
    static double au_exit_loss() { return s_au * 1e-3 * nt_au / std::cos(beta); }
    // Stopping factor of a silicon isotope of kinematic factor k, keV per 1e15 at/cm2.
    static double si_factor(double k) { return (k * s_si + s_si / std::cos(beta)) * 1e-3; }

    // Mean beam energy over the silicon depths that a scatterer of factor k sends to the
    // detected energies lo .. hi.
    static double mean_beam(double k, double lo, double hi) {
        auto beam = [k](double ed) {
            const double x = (k * e1() - au_exit_loss() - ed) / si_factor(k);
            return e1() - s_si * 1e-3 * x;
        };
        return (beam(lo) + beam(hi)) / 2.0;
    }
};

TEST_F(AuOnSi, EveryChannelOfTheSubstrateFollowsOneOverTheSquaredBeamEnergy) {
    run();
    const double k = kinematic(m_he, m_si, theta);
    const double top = k * e1() - au_exit_loss();
    ASSERT_NEAR(top, 1129.41, 0.01);
    const double sf = rutherford_factor(2, 14, m_he, m_si, theta);
    const double expected = charge * sf * gain / si_factor(k);
    const double bottom = top - si_factor(k) * nt_si;
    std::int32_t checked = 0;
    for (std::int32_t n = 1; n <= NCH; ++n) {
        const double lo = gain * (n - 1);
        const double hi = gain * n;
        if (lo < bottom || hi > top) continue;
        const double em = mean_beam(k, lo, hi);
        EXPECT_NEAR(partial(2, n, 1) * em * em / expected, 1.0, 1e-3) << "channel " << n;
        ++checked;
    }
    EXPECT_GT(checked, 400);
}

TEST_F(AuOnSi, GoldPeakAreaAndChannels) {
    run();
    const double k = kinematic(m_he, m_au, theta);
    const double sf = rutherford_factor(2, 79, m_he, m_au, theta);
    const double mean = e0 - s_au * 1e-3 * nt_au / 2.0;
    const double area = charge * sf * nt_au / (mean * mean);
    ASSERT_NEAR(area, 5124.8, 0.1);
    double sum = 0.0;
    for (std::int32_t n = 1; n <= NCH; ++n) sum += partial(1, n, 1);
    EXPECT_NEAR(sum / area, 1.0, 2e-4);

    const double hi = k * e0;
    const double lo = hi - (k * s_au * 1e-3 * nt_au + au_exit_loss());
    ASSERT_NEAR(hi - lo, 2.519, 1e-3);
    const auto first = static_cast<std::int32_t>(lo / gain) + 1;
    const auto last = static_cast<std::int32_t>(hi / gain) + 1;
    for (std::int32_t n = 1; n <= NCH; ++n) {
        if (n >= first && n <= last) {
            EXPECT_GT(partial(1, n, 1), 0.0f) << n;
        } else {
            EXPECT_EQ(partial(1, n, 1), 0.0f) << n;
        }
    }
}

TEST_F(AuOnSi, SubstrateSignalStartsInTheChannelOfItsEdge) {
    run();
    const double top = kinematic(m_he, m_si, theta) * e1() - au_exit_loss();
    const auto edge = static_cast<std::int32_t>(top / gain) + 1;
    EXPECT_GT(partial(2, edge, 1), 0.0f);
    for (std::int32_t n = edge + 1; n <= NCH; ++n) EXPECT_EQ(partial(2, n, 1), 0.0f) << n;
    // Both elements together make the total: no background, no smearing.
    for (std::int32_t n = 1; n <= NCH; ++n) {
        EXPECT_FLOAT_EQ(totspc(n, 1), partial(1, n, 1) + partial(2, n, 1)) << n;
    }
}

TEST_F(AuOnSi, SiliconIsotopesGiveThreeStepsOfTheirOwnHeights) {
    const std::vector<Isotope> isotopes = {
        {27.9769265, 0.92223}, {28.9764947, 0.04685}, {29.9737702, 0.03092}};
    silicon_isotopes(isotopes);
    run();
    struct Signal {
        double k, top, bottom, height;
    };
    std::vector<Signal> signals;
    for (const Isotope& iso : isotopes) {
        const double k = kinematic(m_he, iso.mass, theta);
        const double top = k * e1() - au_exit_loss();
        const double sf = rutherford_factor(2, 14, m_he, iso.mass, theta);
        signals.push_back({k, top, top - si_factor(k) * nt_si,
                           charge * iso.abundance * sf * gain / si_factor(k)});
    }
    const double edges[] = {1126.88, 1149.65, 1171.25};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(signals[i].top, edges[i], 0.01);

    std::int32_t checked = 0;
    for (std::int32_t n = 1; n <= NCH; ++n) {
        const double lo = gain * (n - 1);
        const double hi = gain * n;
        double expected = 0.0;
        bool edge_inside = false;
        for (const Signal& s : signals) {
            if ((s.top > lo && s.top < hi) || (s.bottom > lo && s.bottom < hi)) edge_inside = true;
            if (lo >= s.bottom && hi <= s.top) {
                const double em = mean_beam(s.k, lo, hi);
                expected += s.height / (em * em);
            }
        }
        if (edge_inside) {
            EXPECT_GT(partial(2, n, 1), 0.0f) << n;
            continue;
        }
        if (expected == 0.0) {
            EXPECT_EQ(partial(2, n, 1), 0.0f) << n;
        } else {
            EXPECT_NEAR(partial(2, n, 1) / expected, 1.0, 1e-3) << "channel " << n;
            ++checked;
        }
    }
    EXPECT_GT(checked, 400);
}

// Recoils of a hydrogen film: 4He at 2000 keV, recoil angle 30 degrees, incidence 75 degrees.
class HydrogenRecoils : public SpectrumFixture {};

TEST_F(HydrogenRecoils, SignalAtTheRecoilEnergyWithTheRecoilCrossSection) {
    constexpr double m_h = 1.00794;  // natural hydrogen: isotopes off
    constexpr double phi = 30.0 * deg;
    constexpr double nt = 10.0;
    make_spectrum(1, 1, 1024, static_cast<float>(gain), static_cast<float>(e0));
    angles(75.0, 75.0);
    z1(1, 1) = 2;
    m1(1, 1) = static_cast<float>(m_he);
    z(1) = 1;
    m(1) = static_cast<float>(m_h);
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 1;
    layer(1, static_cast<float>(nt), 1);
    stopping_of(1, 10.0f);
    const double kr = 4.0 * m_he * m_h * std::pow(std::cos(phi), 2) / std::pow(m_he + m_h, 2);
    ASSERT_NEAR(kr * e0, 964.18, 0.01);
    recoi(1, 1) = static_cast<float>(kr);
    deltak = 0.0f;
    const double sf = recoil_lab(2, 1, m_he, m_h, 1.0, phi) * yield_unit;
    sigfact(1, 1, 1) = static_cast<float>(sf);
    resolution(0.0f);
    run();

    const double area = charge * (1.0 / std::cos(75.0 * deg)) * sf * nt / (e0 * e0);
    ASSERT_NEAR(area, 475.6, 0.1);
    double sum = 0.0;
    std::int32_t highest = 0;
    for (std::int32_t n = 1; n <= NCH; ++n) {
        sum += totspc(n, 1);
        if (totspc(n, 1) > 0.0f) highest = n;
    }
    EXPECT_NEAR(sum / area, 1.0, 1e-3);
    EXPECT_EQ(highest, static_cast<std::int32_t>(kr * e0 / gain) + 1);
}

}  // namespace
}  // namespace qvr::spectest
