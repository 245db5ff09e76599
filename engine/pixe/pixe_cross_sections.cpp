/*
 * Computes X-ray line production cross sections for protons and helium ions that ionise inner
 * shells of a target atom. The energy-independent part of a subshell goes into a SubshellTarget
 * and the collision into a Kinematics; subshell_sigma joins them, with corrections for binding,
 * polarisation, relativity and Coulomb deflection, to a fitted universal factor. The L and M
 * cascades then move vacancies between subshells and apply yields, and LineSigma turns the result
 * into line cells through the rates. LineSigma prepares its targets once for many energies, while
 * the sigma functions prepare them on each call. Subshell arrays count from 1.
 */
#include "engine/pixe/pixe_cross_sections.hpp"

#include <cmath>
#include <cstddef>

#include "engine/pixe/pixe_fail.hpp"

namespace qvr::pixe {

namespace {

// The three particle masses are in atomic mass units, light_speed and its square in atomic units,
// hartree in eV, and bohr2 and barn in square metres, so the division by barn in subshell_sigma
// completes the unit conversion.
constexpr double proton_mass = 1.00727646677;
constexpr double helium_mass = 4.001506179127;
constexpr double mev_per_u = 931.52181;
constexpr double electron_mass = 0.0005485803563248846;
constexpr double light_speed = 137.03604;
constexpr double light_speed2 = 18778.876258881603;
constexpr double hartree = 27.2116;
constexpr double bohr2 = 2.800283608e-21;
constexpr double barn = 1e-28;
constexpr double two_pi = 6.283185307179586;
constexpr double eight_pi = 25.132741228718345;
constexpr double three_pi_4 = 2.356194490192345;

using Coef8 = std::array<double, 8>;

// Coefficients run from the constant term up to the seventh power, as horner reads them. Sets
// ending in _p and _he are chosen by projectile, those ending in _a and _b by the size of the
// argument u.
constexpr Coef8 set_k_p = {6.3229592575,  0.7703784707, -1.1108067185, 16.3179038015,
                           -15.111005462, 6.0564147134, -1.1520523858, 0.0840960548};
constexpr Coef8 set_k_he = {23.1982474147, -81.0428764179, 139.1171157182, -108.2345630816,
                            48.5008215758, -12.761742155,  1.827484424,    -0.1097155512};
constexpr Coef8 set_l1_a = {-436.8250293986,   3159.2058670626, -9530.0446140527, 15756.883606161,
                            -15373.3353897863, 8839.690626344,  -2765.5612917805, 361.6587014237};
constexpr Coef8 set_l1_b = {-639.8583961001,  2165.8185659768, -3011.2665878063, 2282.1494089021,
                            -1017.8878124518, 267.8563648721,  -38.5828930119,   2.3503951259};
constexpr Coef8 set_l2 = {9.4627555023,  -29.2426315356, 74.975916602, -75.8409676224,
                          44.7999801325, -15.3292939975, 2.7936155284, -0.209242464};
constexpr Coef8 set_l3_p = {14.8533692776, -45.5193258322, 102.2102188732, -102.1417289434,
                            59.4397213207, -20.0019422548, 3.5960309402,   -0.266984058};
constexpr Coef8 set_l3_he = {16.5662212138, -55.3481381978, 111.6376906641, -100.7602992145,
                             52.8351159276, -16.1197905966, 2.6440806681,   -0.1800106374};
constexpr Coef8 set_m1_a = {273.2811152565,   -2082.9030957469, 6832.6238222042, -12125.3297104949,
                            12547.0102221068, -7545.6495150664, 2440.5793893631, -327.8696048707};
constexpr Coef8 set_m1_b = {18960.7026915645,  -61901.8187537211, 85755.8327740529,
                            -65339.2989595359, 29591.5200404446,  -7970.7461695478,
                            1182.996057551,    -74.6673617955};
constexpr Coef8 set_m2 = {-19.3032617394,  162.4889234855, -414.1290897664, 561.7207849555,
                          -417.3451966095, 172.329615436,  -37.1283921263,  3.2557924758};
constexpr Coef8 set_m3 = {-14.5226110476,  135.8535328558, -331.670188464, 432.6175954277,
                          -308.2058772968, 121.8414099151, -25.1229785618, 2.1093747715};
constexpr Coef8 set_m4 = {22.8520799108,  -77.9308005626, 182.6729987502, -201.8905874954,
                          125.5548133832, -43.9527679606, 8.0710516244,   -0.603819796};
constexpr Coef8 set_m5 = {21.0251379002, -63.2951932146, 148.1231462956, -158.2779532376,
                          93.8561574567, -30.7094667261, 5.1205995416,   -0.3325172832};

// Polynomials in 1/xi_R, applied for protons alone. corr_l3a and corr_l3b are split by target
// number, not by argument.
constexpr Coef8 corr_l1 = {0.7800031227, 0.5779760376, 0.01209015664, 1.38207225,
                           -2.555731314, 1.534786106,  -0.3844825563, 0.03457310793};
constexpr Coef8 corr_l2 = {-4.910259919, 27.43184219, -50.44519949, 48.46725025,
                           -26.40954176, 8.230146858, -1.365807669, 0.0933254771};
constexpr Coef8 corr_l3a = {4.980374404, -18.84795179, 37.53135546, -39.83029409,
                            23.94060788, -8.048533664, 1.397129084, -0.09706728869};
constexpr Coef8 corr_l3b = {-1.859600742, 12.30009972, -21.6792061,   20.3850554,
                            -11.17032345, 3.60452125,  -0.6347055945, 0.04676377726};

// Starts at the highest power and folds down: with c = {1, 2, 3} and zeros above, u = 2 gives 3,
// then 8, then 17.
double horner(const Coef8& c, double u) {
    double p = c[7];
    for (int i = 6; i >= 0; --i) p = p * u + c[static_cast<std::size_t>(i)];
    return p;
}

// The fitted universal factor exp(-P(u)) / theta^m; the divisor depends on the target alone.
double fitted(const Coef8& c, double u, double theta_m) {
    return std::exp(-horner(c, u)) / theta_m;
}
// Needs theta > 0; subshell_target keeps to this by accepting only a positive edge.
double theta_power(double m, double theta) {
    return std::exp(m * std::log(theta));
}

struct Kinematics {
    double vp = 0.0;  // projectile velocity, atomic units
    double mu = 0.0;  // reduced mass, electron masses
    double d = 0.0;   // half distance of closest approach
    // Products every subshell forms from them.
    double hartree_vp = 0.0;
    double two_pi_d = 0.0;
};

// Only these two projectiles have a mass here; any other z1 ends in fail.
double projectile_mass(std::int32_t z1) {
    if (z1 == 1) return proton_mass;
    if (z1 == 2) return helium_mass;
    fail("ERROR: Calculations for projectiles different from H or He are not yet possible.");
}

// This is m1 m2 / (m1 + m2) written with the mass ratio, then converted from atomic mass units to
// electron masses. m2 must not be zero.
double reduced_mass(double m1, double m2) {
    return (m1 / (m1 / m2 + 1.0)) / electron_mass;
}

// e is in keV; the factor 0.001 makes it MeV to match the rest energy. A proton with e = 1000 has
// gamma of about 1.00107 and vp of about 6.32. The masses are passed in so that LineSigma can
// reuse the values it prepared.
Kinematics kinematics(double e, double m1, double mu, std::int32_t z1, std::int32_t z2) {
    Kinematics k;
    const double gamma = 1.0 + (0.001 * e) / (mev_per_u * m1);
    k.vp = light_speed * std::sqrt(1.0 - 1.0 / (gamma * gamma));
    k.mu = mu;
    k.d = static_cast<double>(z1) * static_cast<double>(z2) / (k.mu * k.vp * k.vp);
    k.hartree_vp = hartree * k.vp;
    k.two_pi_d = two_pi * k.d;
    return k;
}

Kinematics kinematics(double e, std::int32_t z1, std::int32_t z2, double m2) {
    const double m1 = projectile_mass(z1);
    return kinematics(e, m1, reduced_mass(m1, m2), z1, z2);
}

struct Subshell {
    int shell;  // 0 K, 1 L, 2 M
    int index;  // subshell number from 1
    int n;
    double screening;
    // Weight of the relativistic velocity correction; 0 for M, where subshell_sigma takes the
    // branch without it.
    double k_rel;
    int order;  // Coulomb-deflection order N
};

constexpr Subshell sub_k{0, 1, 1, 0.3, 0.4, 9};
constexpr std::array<Subshell, 3> sub_l = {Subshell{1, 1, 2, 4.15, 0.2, 9},
                                           Subshell{1, 2, 2, 4.15, 0.15, 11},
                                           Subshell{1, 3, 2, 4.15, 0.15, 11}};
constexpr std::array<Subshell, 5> sub_m = {
    Subshell{2, 1, 3, 11.25, 0.0, 9}, Subshell{2, 2, 3, 11.25, 0.0, 11},
    Subshell{2, 3, 3, 11.25, 0.0, 11}, Subshell{2, 4, 3, 21.15, 0.0, 13},
    Subshell{2, 5, 3, 21.15, 0.0, 13}};

// Power of theta in the fitted factor's argument (0: none) and the exponent m of its divisor.
struct FitSpec {
    double power;
    double m;
};

// Must stay in step with the coefficient sets chosen in fit_value, since power, divisor and
// polynomial belong to one fit. The power 0 of the proton K case means that fit_value uses x alone
// there and does not read theta_u.
FitSpec fit_spec(const Subshell& s, std::int32_t z1) {
    if (s.shell == 0) return z1 == 1 ? FitSpec{0.0, 9.0} : FitSpec{0.2, 4.5};
    if (s.shell == 1) {
        if (s.index == 1) return {0.3, 3.8};
        if (s.index == 2) return {0.2, 2.5};
        return {0.32, z1 == 1 ? 5.0 : 3.5};
    }
    static constexpr std::array<FitSpec, 5> m = {FitSpec{0.2, 2.0}, FitSpec{0.2, 2.0},
                                                 FitSpec{0.32, 4.0}, FitSpec{0.4, 8.0},
                                                 FitSpec{0.4, 9.0}};
    return m[static_cast<std::size_t>(s.index - 1)];
}

// Gathers what depends on target and projectile but not on the energy within a run, so that
// LineSigma can keep the result. mu is needed only for the product theta_mu used in the threshold
// test.
SubshellTarget subshell_target(const Subshell& s, double edge, std::int32_t z1, std::int32_t z2,
                               double mu) {
    SubshellTarget t;
    // Without a positive edge there is nothing to ionise, so the record goes back before bound is
    // set. The negated test also rejects NaN.
    if (!(edge > 0.0)) return t;
    t.bound = true;
    t.U = 1000.0 * edge;
    const double n = s.n;
    t.zs = static_cast<double>(z2) - s.screening;
    // Binding energy relative to that of a hydrogen-like electron in the screened charge. z2 = 29
    // with a K edge of 8.979 keV gives zs = 28.7, U = 8979 and theta of about 0.80.
    t.theta = 2.0 * n * n * t.U / (hartree * t.zs * t.zs);
    t.zs_theta = t.zs * t.theta;
    t.theta_mu = t.theta * mu;
    t.k_rel_zs2 = s.k_rel * t.zs * t.zs;
    const double ratio = static_cast<double>(z1) / t.zs;
    t.scale = ratio * ratio * eight_pi * bohr2;
    const FitSpec f = fit_spec(s, z1);
    if (f.power != 0.0) t.theta_u = std::pow(t.theta, f.power);
    t.theta_m = theta_power(f.m, t.theta);
    return t;
}

// The fitted factor at x (xi_R for K and L, xi for M).
double fit_value(const Subshell& s, std::int32_t z1, double x, const SubshellTarget& t) {
    if (s.shell == 0) {
        if (z1 == 1) return fitted(set_k_p, 1.0 / std::sqrt(x), t.theta_m);
        return fitted(set_k_he, 1.0 / std::sqrt(x * t.theta_u), t.theta_m);
    }
    // u grows as the projectile slows down, because x rises with its velocity.
    const double u = 1.0 / std::sqrt(x * t.theta_u);
    if (s.shell == 1) {
        switch (s.index) {
            case 1:
                // L1 is fitted by two polynomials that meet at u = 1.35, as M1 is at u = 1.55. The
                // theta power and divisor are the same on both sides, so only the polynomial
                // switches.
                return fitted(u < 1.35 ? set_l1_a : set_l1_b, u, t.theta_m);
            case 2:
                return fitted(set_l2, u, t.theta_m);
            default:
                return fitted(z1 == 1 ? set_l3_p : set_l3_he, u, t.theta_m);
        }
    }
    switch (s.index) {
        case 1:
            return fitted(u < 1.55 ? set_m1_a : set_m1_b, u, t.theta_m);
        case 2:
            return fitted(set_m2, u, t.theta_m);
        case 3:
            return fitted(set_m3, u, t.theta_m);
        case 4:
            return fitted(set_m4, u, t.theta_m);
        default:
            return fitted(set_m5, u, t.theta_m);
    }
}

// Ionisation cross section (barn) of one prepared subshell; inv_xi_r gets 1/xi_R (0 when the
// subshell contributes nothing).
double subshell_sigma(const Subshell& s, const SubshellTarget& tg, const Kinematics& k,
                      std::int32_t z1, double& inv_xi_r) {
    // Set first, so that every early return leaves 0, for which protonLsubCorr gives a factor of
    // 1.
    inv_xi_r = 0.0;
    if (!tg.bound) return 0.0;
    // The products below are grouped as the closed forms read from left to right, so that
    // the prepared parts give the same numbers as the whole expressions.
    const double U = tg.U;
    const double two_n = 2.0 * s.n;
    const double theta = tg.theta;
    const double xi = two_n * k.vp / tg.zs_theta;
    // Smallest momentum transfer that can supply the binding energy at this velocity.
    const double q0 = U / k.hartree_vp;
    double xi_r = xi;
    double radicand = 0.0;
    double zeta = 1.0;
    if (s.shell <= 1) {
        // Binding raises zeta and polarisation lowers it. For K at theta = 1, xi = 1 gives about
        // 0.353 against 0.111, so zeta exceeds 1; xi = 5 gives about 0.020 against 0.053, so zeta
        // drops below 1.
        zeta = 1.0 +
               2.0 * z1 *
                   (bindingFuncG(s.shell, s.index, xi) - polarFuncH(s.shell, s.index, xi, theta)) /
                   tg.zs_theta;
        // y is largest for slow projectiles on heavy targets, where mR raises the effective
        // velocity seen by the fit. As y goes to 0, mR goes to 1 and xi_r to xi.
        const double y = tg.k_rel_zs2 * zeta / (light_speed2 * xi);
        const double mR = y + std::sqrt(1.0 + 1.1 * y * y);
        xi_r = xi * std::sqrt(mR);
        radicand = 1.0 - 4.0 * zeta / (tg.theta_mu * xi * xi * mR);
    } else {
        // M subshells keep zeta = 1 and have no mR, so xi_r stays equal to xi.
        radicand = 1.0 - 4.0 / (tg.theta_mu * xi * xi);
    }
    // Too slow a projectile to lose the binding energy: the subshell is not ionised.
    if (!(radicand >= 0.0)) return 0.0;
    const double z = std::sqrt(radicand);
    // A radicand of exactly 0 would divide by zero in xc. Being negated, the tests also catch NaN:
    // at e = 0 polarFuncH forms 0 / 0 for K and L, which carries through zeta to the radicand, and
    // the result is 0.
    if (!(z > 0.0)) return 0.0;
    // The deflection argument grows with d and as z falls towards the threshold; expIntegralEn
    // then damps the cross section exponentially.
    const double xc = k.two_pi_d * q0 * zeta / (z * (1.0 + z));
    // Multiplying by the order normalises the factor to about 1 without deflection: for order 9
    // and xc = 0, expIntegralEn(0, 10) is 0.1111 and C is 0.9999.
    const double C = s.order * expIntegralEn(xc, s.order + 1);
    const double F = fit_value(s, z1, s.shell <= 1 ? xi_r : xi, tg);
    const double t = theta * xi_r / two_n;
    const double sigma = tg.scale / (theta * t * t) * C * F / barn;
    // Far below the binding energy the fitted factor and the deflection factor leave the
    // range of doubles (an infinite factor times a vanishing one): no ionisation.
    if (!std::isfinite(sigma)) return 0.0;
    inv_xi_r = 1.0 / xi_r;
    return sigma;
}

// One-off form that prepares the target for a single energy; LineSigma calls the other form with
// stored targets.
double subshell_sigma(const Subshell& s, double edge, const Kinematics& k, std::int32_t z1,
                      std::int32_t z2, double& inv_xi_r) {
    return subshell_sigma(s, subshell_target(s, edge, z1, z2, k.mu), k, z1, inv_xi_r);
}

// Edges are in keV with K at 0, L1 to L3 at 1 to 3 and M1 to M5 at 4 to 8, hence the offsets s and
// 3 + s in the callers.
double edge_of(const AbsorptionRecord& abs, int k) {
    return abs[static_cast<std::size_t>(abs_pos::edge + k)];
}
double fck_at(const FckRecord& fck, int pos) {
    return fck[static_cast<std::size_t>(pos)];
}

}  // namespace

// Binding part of zeta. It is 1 at x = 0 and falls as 1/x^2 for large x, since the denominator's
// degree is two above the numerator's. K at x = 1 gives 180.715 / 512, about 0.353.
double bindingFuncG(int shell, int subshell, double x) {
    if (shell == 0 || (shell == 1 && subshell == 1)) {
        static constexpr Coef8 gk = {1, 9, 31, 98, 12, 25, 4.2, 0.515};
        static constexpr Coef8 gl1 = {1, 9, 31, 49, 162, 63, 18, 1.97};
        const Coef8& c = shell == 0 ? gk : gl1;
        return horner(c, x) / std::pow(1.0 + x, 9);
    }
    if (shell == 1) {
        // L2 and L3 share one polynomial with nine coefficients, one more than horner takes, so it
        // is folded here.
        static constexpr std::array<double, 9> g = {1, 10, 45, 102, 331, 6.7, 58, 7.8, 0.888};
        double p = g[8];
        for (int i = 7; i >= 0; --i) p = p * x + g[static_cast<std::size_t>(i)];
        return p / std::pow(1.0 + x, 10);
    }
    return 0.0;
}

double polarFuncH(int shell, int subshell, double xi, double theta) {
    double n = 0.0;
    double c = 0.0;
    if (shell == 0) {
        n = 1.0;
        c = 1.5;
    } else if (shell == 1) {
        n = 2.0;
        c = subshell == 1 ? 1.5 : 1.25;
    } else {
        return 0.0;
    }
    const double y = c * n / xi;
    double I = 0.0;
    if (y <= 0.0) {
        I = 0.0;
    } else if (y <= 0.035) {
        // The logarithm is well above zero here, as y of at most 0.035 makes 1/y^2 at least about
        // 816.
        I = three_pi_4 * std::log(1.0 / (y * y) - 1.0);
    } else if (y <= 3.1) {
        I = std::exp(-2.0 * y) /
            (0.031 + 0.21 * std::sqrt(y) + 0.005 * y - 0.069 * std::pow(y, 1.5) + 0.324 * y * y);
    } else if (y < 11.0) {
        I = 2.0 * std::exp(-2.0 * y) / std::pow(y, 1.6);
    }
    return 2.0 * n * I / (theta * xi * xi * xi);
}

// Closed approximation in powers of 1/(x + n), without series or integration. It gets better as x
// + n grows; subshell_sigma calls it with n of 10, 12 or 14.
double expIntegralEn(double x, int n) {
    const double nn = n;
    const double a = x + nn;
    const double a2 = a * a;
    return std::exp(-x) / a *
           (1.0 + nn / a2 + nn * (nn - 2.0 * x) / (a2 * a2) +
            nn * (6.0 * x * x - 8.0 * nn * x + nn * nn) / (a2 * a2 * a2));
}

namespace {
// A target of reduced binding energy theta for the public fitted factors.
SubshellTarget fit_target(const Subshell& s, std::int32_t z1, double theta) {
    // Only theta, theta_u and theta_m are filled, the fields fit_value reads, so this record is
    // not suited to subshell_sigma.
    SubshellTarget t;
    t.theta = theta;
    const FitSpec f = fit_spec(s, z1);
    if (f.power != 0.0) t.theta_u = std::pow(theta, f.power);
    t.theta_m = theta_power(f.m, theta);
    return t;
}
}  // namespace

double fitFactorK(std::int32_t z1, double xi_r, double theta) {
    return fit_value(sub_k, z1, xi_r, fit_target(sub_k, z1, theta));
}

double fitFactorL(std::int32_t z1, int subshell, double xi_r, double theta) {
    // A subshell number outside the table gives 0 instead of an index out of range.
    if (subshell < 1 || subshell > 3) return 0.0;
    const Subshell& s = sub_l[static_cast<std::size_t>(subshell - 1)];
    return fit_value(s, z1, xi_r, fit_target(s, z1, theta));
}

double fitFactorM(int subshell, double xi, double theta) {
    if (subshell < 1 || subshell > 5) return 0.0;
    const Subshell& s = sub_m[static_cast<std::size_t>(subshell - 1)];
    // The projectile number passed here has no effect: neither fit_spec nor fit_value looks at it
    // for M subshells.
    return fit_value(s, 1, xi, fit_target(s, 1, theta));
}

// x is 1/xi_R. Outside the fitted range of x or of z2 the factor is 1, and NaN also gives 1. For
// subshell 3 with z2 = 50 and x = 1, corr_l3a gives about 1.026.
double protonLsubCorr(int subshell, std::int32_t z2, double x) {
    if (!(x >= 0.6 && x <= 2.6)) return 1.0;
    switch (subshell) {
        case 1:
            return z2 >= 62 && z2 <= 71 ? horner(corr_l1, x) : 1.0;
        case 2:
            return z2 >= 55 && z2 <= 74 ? horner(corr_l2, x) : 1.0;
        case 3:
            if (z2 < 30) return 1.0;
            return z2 <= 63 ? horner(corr_l3a, x) : horner(corr_l3b, x);
        default:
            return 1.0;
    }
}

// Writes sigma[1] and leaves slot 0 untouched, so the array needs two elements.
void ionisationK(const AbsorptionRecord& abs, double e, std::int32_t z1, std::int32_t z2, double m2,
                 double* sigma) {
    const Kinematics k = kinematics(e, z1, z2, m2);
    double inv = 0.0;
    sigma[1] = subshell_sigma(sub_k, edge_of(abs, 0), k, z1, z2, inv);
}

// Needs room for four elements in sigma, and in inv_xi_r unless that is null. The inverse
// velocities are handed out for the proton correction in sigmaLshell.
void ionisationL(const AbsorptionRecord& abs, double e, std::int32_t z1, std::int32_t z2, double m2,
                 double* sigma, double* inv_xi_r) {
    const Kinematics k = kinematics(e, z1, z2, m2);
    for (int s = 1; s <= 3; ++s) {
        double inv = 0.0;
        sigma[s] =
            subshell_sigma(sub_l[static_cast<std::size_t>(s - 1)], edge_of(abs, s), k, z1, z2, inv);
        if (inv_xi_r != nullptr) inv_xi_r[s] = inv;
    }
}

// Needs six elements in sigma. No inverse velocity is returned, as M cross sections have no later
// correction.
void ionisationM(const AbsorptionRecord& abs, double e, std::int32_t z1, std::int32_t z2, double m2,
                 double* sigma) {
    const Kinematics k = kinematics(e, z1, z2, m2);
    for (int s = 1; s <= 5; ++s) {
        double inv = 0.0;
        sigma[s] = subshell_sigma(sub_m[static_cast<std::size_t>(s - 1)], edge_of(abs, 3 + s), k,
                                  z1, z2, inv);
    }
}

// Vacancies move to higher subshell numbers before the yield is applied. One L1 vacancy with f12 =
// 0.1, f13 = 0.5 and f23 = 0.2 brings 0.1 x 0.2 + 0.5 = 0.52 to L3. out must not be the same array
// as s, because s[1] is read again after out[1] is written.
void cascadeL(const FckRecord& fck, const double* s, double* out) {
    const double w1 = fck_at(fck, fck_pos::yield + 1);
    const double w2 = fck_at(fck, fck_pos::yield + 2);
    const double w3 = fck_at(fck, fck_pos::yield + 3);
    const double f12 = fck_at(fck, fck_pos::l_ck);
    const double f13 = fck_at(fck, fck_pos::l_ck + 1);
    const double f23 = fck_at(fck, fck_pos::l_ck + 2);
    out[1] = s[1] * w1;
    out[2] = (s[1] * f12 + s[2]) * w2;
    out[3] = (s[1] * (f12 * f23 + f13) + s[2] * f23 + s[3]) * w3;
}

// Same scheme for five subshells, with one product for each route. M1 reaches M5 by eight routes,
// as each of the three subshells between can be visited or skipped. s and out must again be
// separate arrays.
void cascadeM(const FckRecord& fck, const double* s, double* out) {
    double w[6];
    for (int i = 1; i <= 5; ++i) w[i] = fck_at(fck, fck_pos::yield + 3 + i);
    const auto f = [&](int i) { return fck_at(fck, fck_pos::m_ck + i); };
    // The record orders the transfers by destination, then source: 12, 13, 23, 14, 24, 34 and so
    // on. Reading them source first would mix up the routes.
    const double f12 = f(0), f13 = f(1), f23 = f(2), f14 = f(3), f24 = f(4), f34 = f(5), f15 = f(6),
                 f25 = f(7), f35 = f(8), f45 = f(9);
    out[1] = s[1] * w[1];
    out[2] = (s[1] * f12 + s[2]) * w[2];
    out[3] = (s[1] * (f12 * f23 + f13) + s[2] * f23 + s[3]) * w[3];
    out[4] = (s[1] * (f14 + f12 * f24 + f13 * f34 + f12 * f23 * f34) + s[2] * (f24 + f23 * f34) +
              s[3] * f34 + s[4]) *
             w[4];
    out[5] = (s[1] * (f15 + f12 * f25 + f13 * f35 + f14 * f45 + f12 * f23 * f35 + f12 * f24 * f45 +
                      f13 * f34 * f45 + f12 * f23 * f34 * f45) +
              s[2] * (f25 + f23 * f35 + f24 * f45 + f23 * f34 * f45) + s[3] * (f35 + f34 * f45) +
              s[4] * f45 + s[5]) *
             w[5];
}

void sigmaKshell(const AbsorptionRecord& abs, const FckRecord& fck, double e, std::int32_t z1,
                 std::int32_t z2, double m2, double* out) {
    double sigma[2] = {0.0, 0.0};
    ionisationK(abs, e, z1, z2, m2, sigma);
    out[1] = sigma[1] * fck_at(fck, fck_pos::yield);
}

void sigmaLshell(const AbsorptionRecord& abs, const FckRecord& fck, double e, std::int32_t z1,
                 std::int32_t z2, double m2, double* out) {
    double sigma[4] = {0.0, 0.0, 0.0, 0.0};
    double inv[4] = {0.0, 0.0, 0.0, 0.0};
    ionisationL(abs, e, z1, z2, m2, sigma, inv);
    cascadeL(fck, sigma, out);
    // The correction comes after the cascade, so it scales each subshell's own result and does not
    // spread through the transfers. LineSigma::at repeats this order, and the two must stay alike.
    if (z1 == 1) {
        // An unbound subshell has no 1/xi_R; protonLsubCorr then returns 1 (0 lies outside
        // the range of every correction).
        for (int s = 1; s <= 3; ++s) out[s] *= protonLsubCorr(s, z2, inv[s]);
    }
}

void sigmaMshell(const AbsorptionRecord& abs, const FckRecord& fck, double e, std::int32_t z1,
                 std::int32_t z2, double m2, double* out) {
    double sigma[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    ionisationM(abs, e, z1, z2, m2, sigma);
    cascadeM(fck, sigma, out);
}

// Does the work that does not depend on the energy. The masses come first because the prepared
// targets use mu_. A z2 outside 11 to 92 returns before projectile_mass, so z1 is not checked then
// and at() gives zeros.
LineSigma::LineSigma(const AbsorptionRecord& abs, const FckRecord& fck, std::int32_t z1,
                     std::int32_t z2, double m2)
    : fck_(fck), z1_(z1), z2_(z2) {
    active_ = z2 >= 11 && z2 <= 92;
    if (!active_) return;
    m1_ = projectile_mass(z1);
    mu_ = reduced_mass(m1_, m2);
    k_ = subshell_target(sub_k, edge_of(abs, 0), z1, z2, mu_);
    for (int s = 1; s <= 3; ++s) {
        l_[static_cast<std::size_t>(s - 1)] =
            subshell_target(sub_l[static_cast<std::size_t>(s - 1)], edge_of(abs, s), z1, z2, mu_);
    }
    for (int s = 1; s <= 5; ++s) {
        m_[static_cast<std::size_t>(s - 1)] = subshell_target(
            sub_m[static_cast<std::size_t>(s - 1)], edge_of(abs, 3 + s), z1, z2, mu_);
    }
    // A group none of whose lines has a rate gives zero cells whatever its cross sections.
    const auto rated = [&](int from, int to) {
        for (int c = from; c <= to; ++c) {
            if (fck_at(fck, fck_pos::rates + c) != 0.0) return true;
        }
        return false;
    };
    // Lets at() skip the whole group, which spares three L or five M subshell evaluations for each
    // energy.
    has_l_ = rated(cell::La12, cell::Lg3);
    has_m_ = rated(cell::Ma, cell::Mg);
}

// Clears the table first, so groups that are skipped read 0 and nothing is left from an earlier
// energy. The kinematics are worked out once and shared by the three shells.
void LineSigma::at(double e, LineTable& out, bool with_l, bool with_m) const {
    out.fill(0.0);
    if (!active_) return;
    const auto put = [&](int c, double sigma) {
        out[static_cast<std::size_t>(c)] = sigma * fck_at(fck_, fck_pos::rates + c) * 1e-9;
    };
    const Kinematics k = kinematics(e, m1_, mu_, z1_, z2_);
    // Receives the inverse velocity of the K and M calls, where it is not used.
    double inv = 0.0;
    const double kshell = subshell_sigma(sub_k, k_, k, z1_, inv) * fck_at(fck_, fck_pos::yield);
    put(cell::Ka12, kshell);
    put(cell::Kb1, kshell);
    // Targets below 30 get Ka12 and Kb1 only; the other cells stay 0 whatever with_l and with_m
    // say.
    if (z2_ < 30) return;
    put(cell::Kb2, kshell);
    if (with_l && has_l_) {
        double sigma[4] = {0.0, 0.0, 0.0, 0.0};
        double invs[4] = {0.0, 0.0, 0.0, 0.0};
        for (int s = 1; s <= 3; ++s) {
            sigma[s] = subshell_sigma(sub_l[static_cast<std::size_t>(s - 1)],
                                      l_[static_cast<std::size_t>(s - 1)], k, z1_, invs[s]);
        }
        double l[4] = {0.0, 0.0, 0.0, 0.0};
        cascadeL(fck_, sigma, l);
        if (z1_ == 1) {
            for (int s = 1; s <= 3; ++s) l[s] *= protonLsubCorr(s, z2_, invs[s]);
        }
        // Cells 9 to 11 draw on L3, 13 to 15 on L2 and 17 to 19 on L1. These literal numbers
        // depend on the layout of the cell constants and must change with it.
        for (int c = 9; c <= 11; ++c) put(c, l[3]);
        for (int c = 13; c <= 15; ++c) put(c, l[2]);
        for (int c = 17; c <= 19; ++c) put(c, l[1]);
    }
    if (with_m && has_m_) {
        double sigma[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (int s = 1; s <= 5; ++s) {
            sigma[s] = subshell_sigma(sub_m[static_cast<std::size_t>(s - 1)],
                                      m_[static_cast<std::size_t>(s - 1)], k, z1_, inv);
        }
        double m[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        cascadeM(fck_, sigma, m);
        // No cell draws directly on M1 or M2; their vacancies count through the transfers in
        // cascadeM.
        put(cell::Ma, m[5]);
        put(cell::Mb, m[4]);
        put(cell::Mg, m[3]);
    }
}

// Builds a LineSigma for a single energy; a loop over energies does less work by keeping one
// object and calling at(). The return value is 0 whether or not the target is in range.
int lineProdSigma(const AbsorptionRecord& abs, const FckRecord& fck, std::int32_t z1,
                  std::int32_t z2, double m2, double e, LineTable& out) {
    LineSigma(abs, fck, z1, z2, m2).at(e, out);
    return 0;
}

}  // namespace qvr::pixe
