// Event angles, Rutherford angular factors and their cell integrals, kinematic factors of the
// grid cells, screening and the evaluated-table cross sections of double scattering.

#include "engine/simulation/ds_cross_sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/simulation/ds_kinematics.hpp"
#include "engine/simulation/tests/ds_fixture.hpp"

namespace qvr::dstest {
namespace {

// Laboratory Rutherford cross section (mb/sr) through the centre-of-mass frame: the
// centre-of-mass cross section at chi = theta + asin(r sin theta), times the solid-angle
// Jacobian (1 + r^2 + 2 r cos chi)^(3/2) / |1 + r cos chi|.
double rutherford_lab(double z1, double z2, double m1, double m2, double e_lab, double theta) {
    // The recipe holds as long as r sin theta stays below 1. The callers here pass a projectile
    // lighter than its target (He or H on Si, He on Au), so asin has a real value and one lab
    // angle gives one centre-of-mass angle.
    const double r = m1 / m2;
    const double chi = theta + std::asin(r * std::sin(theta));
    // Energy available in the centre-of-mass frame. For He on Si r is about 0.1425, so 2000 keV in
    // the laboratory leaves about 2000 / 1.1425 = 1750 keV.
    const double ecm = e_lab * m2 / (m1 + m2);
    const double a = z1 * z2 * kE2 / (4.0 * ecm);
    const double scm = a * a / std::pow(std::sin(chi / 2.0), 4);
    const double jac =
        std::pow(1.0 + r * r + 2.0 * r * std::cos(chi), 1.5) / std::fabs(1.0 + r * std::cos(chi));
    // The squared length comes out in cm^2, and 1 cm^2 is 1e27 mb.
    return scm * jac * 1e27;
}

// Recoil cross section (mb/sr) at recoil angle phi.
double recoil_lab(double z1, double z2, double m1, double m2, double e_lab, double phi) {
    // The denominator has 2 E here, against 4 Ecm in the scattering formula. The result grows
    // without limit as phi nears 90 degrees because cos phi stands in it cubed, so callers must
    // keep phi below that.
    const double a = z1 * z2 * kE2 / (2.0 * e_lab);
    return a * a * std::pow(1.0 + m1 / m2, 2) / std::pow(std::cos(phi), 3) * 1e27;
}

// What the angular factor turns into with the yield constant (e^2/4)^2 and the energy.
double to_mb(float factor, double e_lab) {
    // The factor already contains the squared charges and the mass terms. At 180 degrees He on Si
    // it is (2 * 14)^2 (1 - r^2)^2, so only (e^2/4)^2 / E^2 and the change to mb are left to
    // apply.
    const double c0 = (kE2 / 4.0) * (kE2 / 4.0);
    return static_cast<double>(factor) * c0 / (e_lab * e_lab) * 1e27;
}

// Three targets for a helium beam: Si and Au are heavier than the projectile and scatter it to any
// angle, while H is lighter and serves the recoil and the impossible-angle cases. Element numbers
// 1, 2 and 3 in the tests refer to this order.
class DsCross : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(3, 2);
        element(1, 14, kMassSi);
        element(2, 79, kMassAu);
        element(3, 1, kMassH);
        // The arguments are theta, alpha and beta in degrees. With alpha 0 the beam enters along
        // the sample normal, which the event-angle test relies on.
        angles(170, 0, 10);
    }
    // Rounds the angle to single precision before taking sine and cosine, so TRIG_FACTOR gets a
    // pair that belongs to one float angle. k is the event number, 1 or 2.
    float trig(double deg, std::int32_t iel, std::int32_t k) {
        const float t = static_cast<float>(rad(deg));
        return TRIG_FACTOR(std::sin(t), std::cos(t), iel, k);
    }
};

TEST_F(DsCross, RutherfordFactorsAgainstTheLaboratoryCrossSection) {
    struct Case {
        const char* name;
        const char* code;
        std::int32_t iel;
        double deg;
        double expected;
    };
    const std::vector<Case> cases = {
        {"Si 170", "rbs", 1, 170, rutherford_lab(2, 14, kMassHe, kMassSi, 2000, rad(170))},
        {"Au 170", "rbs", 2, 170, rutherford_lab(2, 79, kMassHe, kMassAu, 2000, rad(170))},
        {"Si 45", "rbs", 1, 45, rutherford_lab(2, 14, kMassHe, kMassSi, 2000, rad(45))},
        {"Au 100", "rbs", 2, 100, rutherford_lab(2, 79, kMassHe, kMassAu, 2000, rad(100))},
        {"recoil H 30", "erd", 3, 30, recoil_lab(2, 1, kMassHe, kMassH, 2000, rad(30))},
        {"recoil H 70", "erd", 3, 70, recoil_lab(2, 1, kMassHe, kMassH, 2000, rad(70))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        technique(1) = c.code;
        // Cleared first, so that the check after the call proves that TRIG_FACTOR itself raised
        // the flag and did not merely leave it as an earlier case had it.
        fsigfact_ds(c.iel, 1, 1) = false;
        EXPECT_NEAR(to_mb(trig(c.deg, c.iel, 1), 2000), c.expected, 1e-5 * c.expected);
        EXPECT_TRUE(fsigfact_ds(c.iel, 1, 1));
    }
    // The frame-transformed formula gives the tabulated values.
    EXPECT_NEAR(rutherford_lab(2, 14, kMassHe, kMassSi, 2000, rad(170)), 247.689, 1e-3);
    EXPECT_NEAR(rutherford_lab(2, 79, kMassHe, kMassAu, 2000, rad(170)), 8205.54, 1e-2);
    EXPECT_NEAR(recoil_lab(2, 1, kMassHe, kMassH, 2000, rad(30)), 197.256, 1e-3);
}

TEST_F(DsCross, SecondEventUsesTheOutwardParticle) {
    // A proton beam scattered first, then the detected particle of index 2 is helium.
    z1(1, 1) = 1;
    m1(1, 1) = static_cast<float>(kMassH);
    // For event 2 ipart picks the column of z1 and m1. With 2 the projectile is helium, with 1 the
    // proton set above. The charge alone changes the result by a factor of (2/1)^2 = 4, so a
    // mixed-up column cannot pass the tolerance.
    ipart = 2;
    const double expected = rutherford_lab(2, 14, kMassHe, kMassSi, 2000, rad(150));
    EXPECT_NEAR(to_mb(trig(150, 1, 2), 2000), expected, 1e-5 * expected);
    ipart = 1;
    const double proton = rutherford_lab(1, 14, kMassH, kMassSi, 2000, rad(150));
    EXPECT_NEAR(to_mb(trig(150, 1, 2), 2000), proton, 1e-5 * proton);
}

TEST_F(DsCross, ForwardBackwardAndImpossibleAngles) {
    technique(1) = "rbs";
    technique(2) = "rbs";
    struct Case {
        const char* name;
        std::int32_t iel;
        float s, c;
        double expected;
        bool flag;
    };
    const double r = kMassHe / static_cast<double>(static_cast<float>(kMassSi));
    // The masses pass through float first, since the arrays hold them in single precision and the
    // expected value should carry the same rounding.
    const double rr = static_cast<double>(static_cast<float>(kMassHe)) /
                      static_cast<double>(static_cast<float>(kMassSi));
    (void)r;
    // At 180 degrees 4 * 196 is (2 * 14)^2. c = 0.99995 is an angle of about 0.01 rad, treated as
    // forward and given zero. Helium on hydrogen cannot turn by more than asin(mH / mHe), about
    // 14.6 degrees, so 0.5 rad (28.6 degrees) and 180 degrees both give zero.
    const std::vector<Case> cases = {
        {"180 off heavier Si", 1, 0.0f, -1.0f, 4.0 * 196.0 * std::pow(1.0 - rr * rr, 2), true},
        {"180 off lighter H", 3, 0.0f, -1.0f, 0.0, false},
        {"forward c = 0.99995", 1, std::sqrt(1.0f - 0.99995f * 0.99995f), 0.99995f, 0.0, false},
        {"forward c = 1", 2, 0.0f, 1.0f, 0.0, false},
        {"beyond the largest angle of He on H", 3, std::sin(0.5f), std::cos(0.5f), 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to the opposite of what is expected, so both outcomes require the call to write
        // the flag.
        fsigfact_ds(c.iel, 1, 1) = !c.flag;
        // The max keeps an absolute tolerance of 1e-5 where the expected value is zero, and a
        // relative one where it is large.
        EXPECT_NEAR(TRIG_FACTOR(c.s, c.c, c.iel, 1), c.expected, 1e-5 * std::max(1.0, c.expected));
        EXPECT_EQ(fsigfact_ds(c.iel, 1, 1), c.flag);
    }
    // Equal masses at 180 degrees: nothing comes back.
    m1(1, 1) = m(1);
    fsigfact_ds(1, 1, 1) = true;
    EXPECT_EQ(TRIG_FACTOR(0.0f, -1.0f, 1, 1), 0.0f);
    EXPECT_FALSE(fsigfact_ds(1, 1, 1));
    // A recoil at or beyond 90 degrees, and an unknown code.
    technique(1) = "erd";
    // The float nearest to pi/2 lies slightly above it, so its cosine is about -4.4e-8 and not
    // zero. A plain division by the cubed cosine would give a huge negative number, hence the
    // demand for an exact zero.
    EXPECT_EQ(trig(90, 3, 1), 0.0f);
    EXPECT_FALSE(fsigfact_ds(3, 1, 1));
    technique(1) = "nra";
    // An unknown code differs from an impossible angle: the factor is zero in both cases, but here
    // the flag must stay as it was, so it is set to true beforehand and expected to be true
    // afterwards.
    fsigfact_ds(3, 1, 1) = true;
    EXPECT_EQ(trig(30, 3, 1), 0.0f);
    EXPECT_TRUE(fsigfact_ds(3, 1, 1));
}

TEST_F(DsCross, EventAnglesOfTheThreeGeometries) {
    const float half_pi = 1.57079632679f;
    // Incidence along the normal: event 1 turns the beam through pi - psi.
    for (double psi : {0.2, 0.9, 1.4, 2.0, 2.9}) {
        // With alpha 0 the cosine of the first angle reduces to -cos psi, so the azimuth drops out
        // and each phi must give the same angle.
        for (double phi : {0.0, 1.0, 4.0}) {
            EXPECT_NEAR(SCAT1(static_cast<float>(psi), static_cast<float>(phi)), kPi - psi, 2e-6);
        }
    }
    // IBM, theta 170, in the scattering plane (phi = 3 pi / 2): the two angles add up to theta.
    geometry(1) = 1;
    // In this plane event 1 turns through 180 - psi and event 2 through |psi - 10| degrees, so the
    // sum is 170 only for psi above 10, which is why the loop starts at 11. At psi = 50 the angles
    // are 130 and 40.
    for (double deg = 11; deg < 180; deg += 1.0) {
        const float psi = static_cast<float>(rad(deg));
        const float phi = static_cast<float>(1.5 * kPi);
        const float t2 = SCAT2(psi, phi);
        // Only psi = 100 is skipped: there the second angle is exactly 90 degrees, and its
        // displacement would spoil the sum.
        if (std::fabs(std::fabs(deg - 10.0) - 90.0) < 0.01) continue;  // moved off pi/2
        EXPECT_NEAR(SCAT1(psi, phi) + t2, rad(170), 1e-5) << deg;
    }
    // General with alpha 0 and beta 10 is IBM turned by pi/2 in azimuth.
    for (double psi : {0.3, 1.0, 2.2, 2.8}) {
        for (double phi : {0.0, 0.7, 2.5, 4.0, 5.5}) {
            geometry(1) = 3;
            const float general = SCAT2(static_cast<float>(psi), static_cast<float>(phi));
            geometry(1) = 1;
            const float ibm = SCAT2(static_cast<float>(psi), static_cast<float>(phi + kPi / 2));
            // Near pi/2 a value may have been pushed away from the right angle, and the two
            // geometries can end up on different sides through rounding. The limit is a little
            // above 1e-4 so that displaced values are caught despite float error.
            if (std::fabs(ibm - half_pi) <= 1.001e-4f) continue;
            EXPECT_NEAR(general, ibm, 2e-5) << psi << " " << phi;
        }
    }
    // Cornell: the closed form of the detector direction.
    geometry(1) = 2;
    angles(160, 20, 0);
    for (double psi : {0.4, 1.1, 2.6}) {
        for (double phi : {0.3, 2.0, 4.4}) {
            const double a = rad(20), th = rad(160);
            // Scalar product of the direction after event 1 with the detector direction. As a
            // check, theta = 180 leaves d = cos a cos psi - sin a sin psi sin phi, the negative of
            // the cosine of event 1, so the two event angles then add up to pi.
            const double d = std::cos(th) * (std::sin(a) * std::sin(psi) * std::sin(phi) -
                                             std::cos(a) * std::cos(psi)) -
                             std::sin(th) * std::sin(psi) * std::cos(phi);
            EXPECT_NEAR(SCAT2(static_cast<float>(psi), static_cast<float>(phi)), std::acos(d),
                        2e-5);
        }
    }
    // A geometry code outside 1 to 3 gives the angle zero.
    geometry(1) = 7;
    EXPECT_EQ(SCAT2(1.0f, 1.0f), 0.0f);
}

TEST_F(DsCross, AnglesNeverSitOnARightAngle) {
    const float half_pi = 1.57079632679f;
    // sin a sin psi sin phi equals cos a cos psi exactly at a = psi = pi/4, phi = pi/2.
    angles(170, 45, 10);
    const float q = static_cast<float>(kPi / 4.0);
    const float h = static_cast<float>(kPi / 2.0);
    // Confirms in float arithmetic that the cosine is exactly zero for this input. Without that
    // the next check would not reach the exact right angle, so the test stops here if the math
    // library rounds differently.
    ASSERT_EQ(std::sin(q) * std::sin(q) * std::sin(h) - std::cos(q) * std::cos(q), 0.0f);
    EXPECT_FLOAT_EQ(SCAT1(q, h), 0.999f * half_pi);
    for (std::int32_t type : {1, 2, 3}) {
        geometry(1) = type;
        // Two detector set-ups for each geometry, scanned in steps of 1 degree in psi and 15
        // degrees in phi, so that many points fall on or next to a right angle.
        for (std::int32_t g = 0; g < 2; ++g) {
            angles(g == 0 ? 170 : 150, g == 0 ? 0 : 25, g == 0 ? 10 : 35);
            for (std::int32_t i = 0; i <= 180; ++i) {
                for (std::int32_t k = 0; k < 24; ++k) {
                    const float psi = static_cast<float>(i) * static_cast<float>(kPi) / 180.0f;
                    const float phi = static_cast<float>(k) * static_cast<float>(kPi) / 12.0f;
                    EXPECT_NE(SCAT1(psi, phi), half_pi);
                    // The second angle must keep a distance of 1e-4 from pi/2, while the first
                    // only has to differ from it. The bound is 0.99e-4 because adjacent floats
                    // near pi/2 are about 1.2e-7 apart and the distance itself is rounded.
                    EXPECT_GE(std::fabs(SCAT2(psi, phi) - half_pi), 0.99e-4f)
                        << type << " " << i << " " << k;
                }
            }
        }
    }
}

TEST_F(DsCross, ConeAreaAndItsInverse) {
    EXPECT_NEAR(AREA_PSI(static_cast<float>(kPi / 2)), 2 * kPi, 1e-6);
    EXPECT_NEAR(AREA_PSI(static_cast<float>(kPi)), 4 * kPi, 1e-5);
    for (double psi : {0.3, 0.8, 1.2, 1.9, 2.5}) {
        // A cone of half-angle psi covers 2 pi (1 - cos psi) of the unit sphere, and PSI_AREA has
        // to undo this. For psi = 1.2 the area is about 4.006.
        EXPECT_NEAR(AREA_PSI(static_cast<float>(psi)), 2 * kPi * (1 - std::cos(psi)), 2e-6);
        EXPECT_NEAR(PSI_AREA(AREA_PSI(static_cast<float>(psi))), psi, 1e-6);
    }
}

class DsScreening : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(2, 1);
        element(1, 14, kMassSi);
        element(2, 1, kMassH);
    }
    // Angle-dependent correction at centre-of-mass angle chi.
    static double screen_f(double z1, double z2, double ecm, double chi) {
        // A potential in eV, hence the factor 1000 on the keV energy below. He on Si gives about
        // 3711 eV, so at 300 keV in the laboratory (262.6 keV centre of mass) v is about 0.0141.
        const double v1 =
            48.73 * z1 * z2 * std::sqrt(std::pow(z1, 2.0 / 3) + std::pow(z2, 2.0 / 3));
        const double v = v1 / (1000.0 * ecm);
        const double q = v / (2 * std::sin(chi / 2));
        // At chi = pi, q is v/2 and the whole expression shrinks to 1 / (1 + v/2)^2. Towards small
        // chi q grows and the correction falls to zero, so the result depends strongly on using
        // the right angle.
        return std::pow(1 + v / 2, 2) / std::pow(1 + v + q * q, 2);
    }
};

TEST_F(DsScreening, LettersAndEventKinds) {
    const double r = kMassHe / kMassSi;
    const double theta = rad(30);
    const double chi = theta + std::asin(r * std::sin(theta));  // 34.0862 degrees
    const double ecm300 = 300.0 / (1 + r);
    const double ecm2000 = 2000.0 / (1 + r);
    const double angle_form = screen_f(2, 14, ecm300, chi);
    const double lab_form = screen_f(2, 14, ecm300, theta);
    EXPECT_NEAR(chi * 180 / kPi, 34.0862, 1e-4);
    EXPECT_NEAR(angle_form, 0.984984, 1e-5);
    EXPECT_GT(std::fabs(lab_form - angle_form), 1e-4);  // the lab angle would be wrong

    const double rh = kMassHe / kMassH;
    const double ecm_h = 2000.0 / (1 + rh);
    struct Case {
        const char* name;
        const char* letter;
        const char* code;
        std::int32_t iel;
        double energy, deg, expected;
    };
    // Letter e depends on energy only: 14^(4/3) is about 33.74, so the reduction is 0.049 * 2 *
    // 33.74 / 1750 = 0.0019. A recoil at lab angle phi corresponds to chi = pi - 2 phi, thus 120
    // degrees for phi = 30; at 95 degrees chi would be negative and the correction is zero.
    const std::vector<Case> cases = {
        {"a, He on Si", "a", "rbs", 1, 300, 30, angle_form},
        {"l takes the same form", "l", "rbs", 1, 2000, 30, screen_f(2, 14, ecm2000, chi)},
        {"e", "e", "rbs", 1, 2000, 30, 1 - 0.049 * 2 * std::pow(14.0, 4.0 / 3) / ecm2000},
        {"n", "n", "rbs", 1, 300, 30, 1.0},
        {"recoil H at 30", "a", "erd", 2, 2000, 30, screen_f(2, 1, ecm_h, kPi - 2 * rad(30))},
        {"recoil H at 95", "a", "erd", 2, 2000, 95, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f_screen(1) = c.letter;
        // Both kernels must agree for the same code and angle. SCREEN1 takes its angle from
        // ascatt1 and SCREEN2 from ascatt2, so both arrays are filled for cell 7.
        for (std::int32_t k : {1, 2}) {
            events(c.code, c.code);
            ascatt1(7) = static_cast<float>(rad(c.deg));
            ascatt2(7) = static_cast<float>(rad(c.deg));
            const float v = k == 1 ? SCREEN1(c.iel, static_cast<float>(c.energy), 7)
                                   : SCREEN2(c.iel, static_cast<float>(c.energy), 7);
            EXPECT_NEAR(v, c.expected, 1e-5);
            if (std::string(c.letter) == "n") {
                // Without screening the factor must be exactly 1, not just close to it.
                EXPECT_EQ(v, 1.0f);
            }
        }
    }
    EXPECT_NEAR(1 - 0.049 * 2 * std::pow(14.0, 4.0 / 3) / ecm2000, 0.998111, 1e-6);
    EXPECT_NEAR(screen_f(2, 1, ecm_h, kPi - 2 * rad(30)), 0.99961, 1e-5);
}

TEST_F(DsScreening, OtherEventCodesKeepThePreviousAngleOfTheirOwnKernel) {
    f_screen(1) = "a";
    const double r = kMassHe / kMassSi;
    const double ecm = 500.0 / (1 + r);
    // The first call of a kernel starts from chi = pi.
    events("nra", "nra");
    EXPECT_NEAR(SCREEN1(1, 500.0f, 3), screen_f(2, 14, ecm, kPi), 1e-6);
    events("rbs", "erd");
    ascatt1(3) = static_cast<float>(rad(60));
    ascatt2(3) = static_cast<float>(rad(20));
    // The return values are dropped on purpose. These two calls only leave a centre-of-mass angle
    // behind in each kernel: about 67.1 degrees from the scattering at 60, and 140 degrees from
    // the recoil at 20.
    SCREEN1(1, 500.0f, 3);
    SCREEN2(1, 500.0f, 3);
    // The cell angles stay in place, but this code computes no new chi, so each kernel falls back
    // on the one it kept. Two different kept values show that the kernels do not share their
    // state. The order of calls therefore matters.
    events("nra", "nra");
    const double chi1 = rad(60) + std::asin(r * std::sin(rad(60)));
    const double chi2 = kPi - 2 * rad(20);
    EXPECT_NEAR(SCREEN1(1, 500.0f, 3), screen_f(2, 14, ecm, chi1), 1e-5);
    EXPECT_NEAR(SCREEN2(1, 500.0f, 3), screen_f(2, 14, ecm, chi2), 1e-5);
}

// Evaluated table of 4 angles by 5 energies for element 2 and event 2, filled from a plane. The
// table arrays count from 1, hence the i + 1 and k + 1.
class DsSigmaCalc : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(2, 1);
        const std::vector<float> a = {100, 120, 150, 170};
        const std::vector<float> e = {1000, 1500, 2000, 3000, 4000};
        sigmacalc_nangles(2, 1, 2) = static_cast<std::int32_t>(a.size());
        sigmacalc_nenergies(2, 1, 2) = static_cast<std::int32_t>(e.size());
        for (std::size_t i = 0; i < a.size(); ++i) xa_sc(i + 1, 2, 1, 2) = a[i];
        for (std::size_t k = 0; k < e.size(); ++k) xe_sc(k + 1, 2, 1, 2) = e[k];
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t k = 0; k < e.size(); ++k)
                y_sc(i + 1, k + 1, 2, 1, 2) = static_cast<float>(plane(a[i], e[k]));
    }
    // Bilinear interpolation reproduces a plane without error, so inside the table only float
    // rounding remains. At 135 degrees and 1750 keV the value is 3 + 2.7 + 0.875 = 6.575.
    static double plane(double deg, double e) { return 3.0 + 0.02 * deg + 0.0005 * e; }
    float at(double e, double deg) {
        // The table lists degrees while the lookup takes radians, so the angle is converted here.
        return CALC_SIGMACALC(static_cast<float>(e), static_cast<float>(rad(deg)), 2, 2);
    }
};

TEST_F(DsSigmaCalc, BilinearInsideEdgeValuesOutside) {
    struct Case {
        const char* name;
        double e, deg, expected;
    };
    // Each axis is held at its own edge independently of the other. For 60 degrees and 2500 keV
    // the angle becomes 100 while the energy is still interpolated: 3 + 2 + 1.25 = 6.25.
    const std::vector<Case> cases = {
        {"inside", 1750, 135, plane(135, 1750)},
        {"inside near corners", 3900, 101, plane(101, 3900)},
        {"on a table point", 2000, 150, plane(150, 2000)},
        {"angle below the table", 2500, 60, plane(100, 2500)},
        {"angle above the table", 2500, 178, plane(170, 2500)},
        {"energy below the table", 200, 130, plane(130, 1000)},
        {"energy above the table", 9000, 130, plane(130, 4000)},
        {"both outside", 9000, 10, plane(100, 4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(at(c.e, c.deg), c.expected, 2e-5 * c.expected);
    }
}

TEST_F(DsSigmaCalc, ListWithoutAnIntervalReusesThePreviousNeighbours) {
    // A finite list always brackets a value between its ends; an unreadable entry does not.
    const float first = at(1750, 135);
    // Comparisons with NaN are false, so no interval brackets 110 degrees, although it lies
    // between the finite ends 100 and 170 and thus is not an edge case either.
    xa_sc(2, 2, 1, 2) = std::numeric_limits<float>::quiet_NaN();
    xa_sc(3, 2, 1, 2) = std::numeric_limits<float>::quiet_NaN();
    // Angle neighbours of the previous call (120..150 at 135), energy found anew.
    const float v = at(2500, 110);
    // The angle of the first call counts, not the 110 asked for: 3 + 2.7 + 1.25 = 6.95, where 110
    // degrees would have given 6.45.
    const double expected = plane(135, 2500);
    EXPECT_NEAR(v, expected, 2e-5 * expected);
    EXPECT_NEAR(first, plane(135, 1750), 2e-5 * plane(135, 1750));
}

// Compares the cell integrals with independent double-precision quadrature. Both grazing
// corrections start at 1, so the integrals are plain means unless a test changes them.
class DsCellIntegral : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(2, 1);
        element(1, 14, kMassSi);
        element(2, 79, kMassAu);
        geometry(1) = 1;
        angles(170, 20, 10);
        solid_corr_grazing = 1.0f;
        nc_corr_grazing = 1.0f;
        do_ds = true;
    }
    // Event angles of the IBM geometry in double precision.
    static double theta1(double psi, double phi) {
        const double a = rad(20);
        return std::acos(std::sin(a) * std::sin(psi) * std::sin(phi) - std::cos(a) * std::cos(psi));
    }
    static double theta2(double psi, double phi) {
        // g = alpha + 180 - theta = 30 degrees is the tilt of the detector direction from the
        // sample normal.
        const double g = rad(20) + kPi - rad(170);
        return std::acos(std::cos(g) * std::cos(psi) - std::sin(g) * std::sin(psi) * std::sin(phi));
    }
    // The smaller event angle (degrees) of rank r (0 the smallest, 288 the largest) over the
    // cell psi 1.1 .. 1.26, phi 2.0 .. 2.16 on a lattice of 17 x 17 points: from about 88.7 to
    // 94.6 degrees.
    static double smaller_angle(std::size_t rank_of_289) {
        std::vector<double> v;
        for (int a = 0; a <= 16; ++a)
            for (int b = 0; b <= 16; ++b) {
                const double ps = 1.1 + a * 0.01, ph = 2.0 + b * 0.01;
                v.push_back(std::min(theta1(ps, ph), theta2(ps, ph)));
            }
        std::sort(v.begin(), v.end());
        return v[rank_of_289] * 180 / kPi;
    }
    // Gauss-Legendre on [a, b], n = 24, by recursion of the Legendre polynomials.
    static double gauss(const std::function<double(double)>& f, double a, double b) {
        constexpr int n = 24;
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            // Starting guess for root i of the Legendre polynomial, close enough for the Newton
            // steps below to settle on that root and not on a neighbour.
            double x = std::cos(kPi * (i - 0.25) / (n + 0.5));
            double dp = 0;
            for (int it = 0; it < 100; ++it) {
                // The three-term recursion ends with P_n in p1 and P_(n-1) in p0, which together
                // also give the derivative needed for the Newton step and the weight.
                double p0 = 1, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (x * p1 - p0) / (x * x - 1);
                const double dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-15) break;
            }
            const double w = 2 / ((1 - x * x) * dp * dp);
            // Maps the node from [-1, 1] to [a, b]; the matching factor (b - a) / 2 is applied
            // once to the finished sum.
            sum += w * f(0.5 * (b - a) * x + 0.5 * (a + b));
        }
        return 0.5 * (b - a) * sum;
    }
    // Solid-angle weighted mean over the cell of the cross section of element (z, m) at the
    // event angle, as the angular factor (mb/sr divided by the yield constant and E^2).
    static double cell_mean(double z2, double m2, bool second, double psi0, double phi0, double d) {
        // Integrates over phi at fixed psi, then multiplies by sin psi, the solid-angle weight of
        // that ring.
        const auto inner = [&](double psi) {
            return gauss(
                       [&](double phi) {
                           const double t = second ? theta2(psi, phi) : theta1(psi, phi);
                           return rutherford_lab(2, z2, kMassHe, m2, 1000, t);
                       },
                       phi0, phi0 + d) *
                   std::sin(psi);
        };
        const double num = gauss(inner, psi0, psi0 + d);
        // Exact solid angle of the cell, so a constant cross section would return itself. For psi0
        // = 1.1 and d = 0.16 it is 0.1478 * 0.16, about 0.0236 sr.
        const double den = (std::cos(psi0) - std::cos(psi0 + d)) * d;
        return num / den;
    }
};

TEST_F(DsCellIntegral, MeanOfTheCrossSectionOverACell) {
    const double d = 0.16;  // a cell of a 500-cell grid
    std::int32_t j = 1;
    for (double psi0 : {0.5, 0.7, 1.1, 1.5, 1.8, 2.3, 2.6}) {
        for (double phi0 : {0.3, 1.2, 2.0, 3.6, 4.4, 5.2}) {
            // Both events stay at 30 degrees or more over the cell.
            double least = kPi;
            for (int a = 0; a <= 8; ++a)
                for (int b = 0; b <= 8; ++b) {
                    const double psi = psi0 + a * d / 8, phi = phi0 + b * d / 8;
                    least = std::min({least, theta1(psi, phi), theta2(psi, phi)});
                }
            // The cross section climbs steeply towards small angles. Skipped cells do not advance
            // j, so compared cells occupy consecutive numbers.
            if (least < rad(30)) continue;
            INTEGRA_CS_J(static_cast<float>(psi0), static_cast<float>(d), static_cast<float>(phi0),
                         static_cast<float>(d), j);
            const double c0 = (kE2 / 4.0) * (kE2 / 4.0) / 1e6 * 1e27;  // E = 1000 keV
            for (std::int32_t e = 1; e <= 2; ++e) {
                const double z2 = e == 1 ? 14 : 79, m2 = e == 1 ? kMassSi : kMassAu;
                const double w1 = cell_mean(z2, m2, false, psi0, phi0, d);
                const double w2 = cell_mean(z2, m2, true, psi0, phi0, d);
                EXPECT_NEAR(int_psiphi1(j, e) * c0, w1, 0.01 * w1)
                    << psi0 << " " << phi0 << " " << e;
                EXPECT_NEAR(int_psiphi2(j, e) * c0, w2, 0.01 * w2)
                    << psi0 << " " << phi0 << " " << e;
            }
            EXPECT_TRUE(do_ds(j));
            ++j;
        }
    }
    EXPECT_GE(j, 20);  // most of the cells were compared
}

TEST_F(DsCellIntegral, ClearsEveryElementAndAppliesTheCellCorrections) {
    // Filled with a non-zero value up to element 92, beyond the two elements in use, so an entry
    // that is not cleared shows up.
    for (std::int32_t e = 1; e <= 92; ++e) {
        int_psiphi1(9, e) = 5.0f;
        int_psiphi2(9, e) = 5.0f;
    }
    nels1(1) = nels2(1) = 2;  // event 1 on Au only
    nels1(2) = nels2(2) = 1;  // event 2 on Si only
    INTEGRA_CS_J(1.1f, 0.16f, 2.0f, 0.16f, 9);
    const float plain1 = int_psiphi1(9, 2);
    const float plain2 = int_psiphi2(9, 1);
    EXPECT_GT(plain1, 0.0f);
    EXPECT_GT(plain2, 0.0f);
    for (std::int32_t e = 1; e <= 92; ++e) {
        if (e != 2) {
            EXPECT_EQ(int_psiphi1(9, e), 0.0f) << e;
        }
        if (e != 1) {
            EXPECT_EQ(int_psiphi2(9, e), 0.0f) << e;
        }
    }
    // The corrections belong to the cell and must enter once. Event 1 takes 0.7 * 1.3 = 0.91 and
    // event 2 stays exactly as before; in both, the product of the two events would carry the
    // factor squared.
    solid_corr_grazing(9) = 0.7f;
    nc_corr_grazing(9) = 1.3f;
    INTEGRA_CS_J(1.1f, 0.16f, 2.0f, 0.16f, 9);
    EXPECT_NEAR(int_psiphi1(9, 2), plain1 * 0.7 * 1.3, 1e-6 * plain1);
    EXPECT_EQ(int_psiphi2(9, 1), plain2);
}

TEST_F(DsCellIntegral, CellInsideTheCutOff) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        double cut_deg;
        DsCellCut mode;
        bool kept;
    };
    const double centre_angle =
        std::min(theta1(1.18, 2.08), theta2(1.18, 2.08)) * 180 / kPi;  // about 94.2
    const auto part = DsCellCut::part_outside;
    const auto centre = DsCellCut::centre;
    // With part_outside a cell survives if any of it lies beyond the cut-off, with centre the
    // middle point alone decides. Rank 144 is the median of the 289 lattice angles, so that
    // cut-off crosses the cell, while rank 288 is the largest and half a degree more covers it
    // entirely.
    const std::vector<Case> cases = {
        {"scattering well outside", "rbs", "rbs", 20, part, true},
        {"cut-off across the cell", "rbs", "rbs", smaller_angle(144), part, true},
        {"whole cell inside the cut-off", "rbs", "rbs", smaller_angle(288) + 0.5, part, false},
        {"recoil angle beyond the grazing band", "erd", "rbs", 20, part, false},
        {"sub-band judged at its centre, inside", "rbs", "rbs", centre_angle + 0.2, centre, false},
        {"sub-band judged at its centre, outside", "rbs", "rbs", smaller_angle(144), centre, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events(c.first, c.second);
        a_cutoff(1) = static_cast<float>(rad(c.cut_deg));
        // Raised again for each case, since a previous one may have cleared it.
        do_ds(4) = true;
        INTEGRA_CS_J(1.1f, 0.16f, 2.0f, 0.16f, 4, c.mode);
        EXPECT_EQ(do_ds(4), c.kept);
    }
}

TEST_F(DsCellIntegral, CellAcrossACutOffKeepsThePartOutside) {
    // Cut-offs that leave three quarters, half and a quarter of the cell outside: the product
    // of the two cell integrals is that of the part outside, the first a mean over the whole
    // cell of the factor where it counts, the second a mean over the part. Reference: the
    // midpoint rule on 400 x 400 sub-cells.
    events("rbs", "rbs");
    const double psi0 = 1.1, phi0 = 2.0, d = 0.16;
    for (const std::size_t rank : {72u, 144u, 216u}) {
        const double cut = rad(smaller_angle(rank));
        SCOPED_TRACE(cut);
        a_cutoff(1) = static_cast<float>(cut);
        do_ds(4) = true;
        INTEGRA_CS_J(static_cast<float>(psi0), static_cast<float>(d), static_cast<float>(phi0),
                     static_cast<float>(d), 4);
        EXPECT_TRUE(do_ds(4));
        const double c0 = (kE2 / 4.0) * (kE2 / 4.0) / 1e6 * 1e27;  // E = 1000 keV
        for (std::int32_t e = 1; e <= 2; ++e) {
            const double z2 = e == 1 ? 14 : 79, m2 = e == 1 ? kMassSi : kMassAu;
            constexpr int n = 400;
            double all = 0.0, out = 0.0, f1 = 0.0, f2 = 0.0;
            for (int a = 0; a < n; ++a) {
                const double ps = psi0 + (a + 0.5) * d / n;
                // Exact weight of a psi strip. The phi width is the same for all sub-cells and
                // cancels in the ratios below.
                const double w = std::cos(ps - 0.5 * d / n) - std::cos(ps + 0.5 * d / n);
                for (int b = 0; b < n; ++b) {
                    const double ph = phi0 + (b + 0.5) * d / n;
                    all += w;
                    const double a1 = theta1(ps, ph), a2 = theta2(ps, ph);
                    // A point counts only if both event angles exceed the cut-off; one small angle
                    // removes it from both sums.
                    if (a1 <= cut || a2 <= cut) continue;
                    out += w;
                    f1 += w * rutherford_lab(2, z2, kMassHe, m2, 1000, a1);
                    f2 += w * rutherford_lab(2, z2, kMassHe, m2, 1000, a2);
                }
            }
            ASSERT_GT(out, 0.1 * all);
            ASSERT_LT(out, 0.9 * all);
            // Dividing f1 by the whole cell and f2 by the part outside makes the product (f1 /
            // out) (f2 / out) (out / all), so the share of the cell that counts enters exactly
            // once.
            EXPECT_NEAR(int_psiphi1(4, e) * c0, f1 / all, 0.01 * f1 / all) << e;
            EXPECT_NEAR(int_psiphi2(4, e) * c0, f2 / out, 0.01 * f2 / out) << e;
        }
    }
}

TEST_F(DsCellIntegral, CellWithoutWeightsGivesZeroAndOneLine) {
    std::ostringstream out;
    std::ostream* old = set_console(&out);
    // A psi width of zero leaves no solid angle to divide by. The integrals must then be zero
    // instead of NaN, with one console line that names cell 11.
    INTEGRA_CS_J(1.0f, 0.0f, 2.0f, 0.16f, 11);
    // Restores the previous stream before the local one goes out of scope, so later output does
    // not go to a destroyed object.
    set_console(old);
    const std::string text = out.str();
    EXPECT_NE(text.find("11"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    for (std::int32_t e = 1; e <= 2; ++e) {
        EXPECT_EQ(int_psiphi1(11, e), 0.0f);
        EXPECT_EQ(int_psiphi2(11, e), 0.0f);
    }
}

TEST_F(DsCellIntegral, CellCrossSectionsAndKinematicFactors) {
    ipart = 1;
    events("rbs", "rbs");
    for (std::int32_t e = 1; e <= 2; ++e) {
        int_psiphi1(6, e) = 10.0f * static_cast<float>(e);
        int_psiphi2(6, e) = 3.0f * static_cast<float>(e);
    }
    ascatt1(6) = static_cast<float>(rad(120));
    ascatt2(6) = static_cast<float>(rad(60));
    // The path factor is the inverse of |cos 120 degrees| = 0.5, hence the 2.0 expected for cinc2.
    ain2_s(6) = static_cast<float>(rad(120));
    // With do_ds off and do_ds_path on, the cell must still be flagged for its path.
    do_ds(6) = false;
    do_ds_path(6) = true;
    RECOI_SIG(6, 2.0f, 0.5f);
    EXPECT_TRUE(do_ds_pathj(6));
    EXPECT_NEAR(cinc2(6), 2.0, 1e-5);
    for (std::int32_t e = 1; e <= 2; ++e) {
        const double mass = e == 1 ? kMassSi : kMassAu;
        const double r = kMassHe / mass;
        const auto k = [&](double t) {
            // Square root of the energy fraction kept after scattering through t. For He on Si it
            // gives about 0.65 of the energy at 120 degrees and 0.87 at 60, so swapped event
            // angles would be noticed.
            const double f =
                (std::sqrt(1 - r * r * std::sin(t) * std::sin(t)) + r * std::cos(t)) / (1 + r);
            return f * f;
        };
        EXPECT_FLOAT_EQ(sig1(e, 6), 20.0f * static_cast<float>(e));
        EXPECT_FLOAT_EQ(sig2(e, 6), 1.5f * static_cast<float>(e));
        EXPECT_NEAR(recoi1(e, 6), k(rad(120)), 2e-6);
        EXPECT_NEAR(recoi2(e, 6), k(rad(60)), 2e-6);
    }
    // A recoil second event beyond 90 degrees: no recoil, no flag.
    events("rbs", "erd");
    ascatt2(6) = static_cast<float>(rad(100));
    // Both do_ds and do_ds_path are on now, so the cleared path flag can only come from the
    // impossible recoil at 100 degrees.
    do_ds(6) = true;
    RECOI_SIG(6, 1.0f, 1.0f);
    EXPECT_FALSE(do_ds_pathj(6));
    for (std::int32_t e = 1; e <= 2; ++e) {
        EXPECT_EQ(recoi2(e, 6), 0.0f);
        EXPECT_FALSE(fsigfact_ds(e, 1, 2));
    }
}

}  // namespace
}  // namespace qvr::dstest
