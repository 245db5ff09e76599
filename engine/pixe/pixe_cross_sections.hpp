#pragma once
// Ionisation cross sections of the K, L and M subshells for protons and helium ions (plane-wave
// Born with binding-polarisation, relativistic, energy-loss and Coulomb-deflection corrections,
// fitted universal factors) and the X-ray production cross sections of the fifteen lines.
// Pure functions of their arguments; nothing is allocated.

#include <array>
#include <cstdint>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_records.hpp"

namespace qvr::pixe {

// What one subshell's cross section takes from the target alone.
struct SubshellTarget {
    bool bound = false;
    double U = 0.0;          // binding energy, eV
    double zs = 0.0;         // screened nuclear charge
    double theta = 0.0;      // reduced binding energy
    double theta_u = 1.0;    // theta to the power in the fitted factor's argument
    double theta_m = 1.0;    // theta^m, the fitted factor's divisor
    double zs_theta = 0.0;   // zs theta
    double theta_mu = 0.0;   // theta times the reduced mass
    double k_rel_zs2 = 0.0;  // k_rel zs^2
    double scale = 0.0;      // (z1 / zs)^2 8 pi a0^2
};

// The line production cross sections of one element for one projectile, with everything that
// does not depend on the energy worked out once: a layer integration evaluates them at many
// energies. `at` gives what lineProdSigma gives; the L and M groups can be left out (their
// cells stay 0) where a caller reads only some groups. Holds no allocation. A projectile other
// than H or He fails on construction for 11 <= z2 <= 92, as lineProdSigma does.
class LineSigma {
  public:
    LineSigma() = default;  // an element without lines
    LineSigma(const AbsorptionRecord& abs, const FckRecord& fck, std::int32_t z1, std::int32_t z2,
              double m2);
    void at(double e, LineTable& out, bool with_l = true, bool with_m = true) const;

  private:
    FckRecord fck_{};
    std::int32_t z1_ = 0;
    std::int32_t z2_ = 0;
    bool active_ = false;  // 11 <= z2 <= 92
    bool has_l_ = false;   // some L line has a rate
    bool has_m_ = false;
    double m1_ = 0.0;
    double mu_ = 0.0;
    SubshellTarget k_;
    std::array<SubshellTarget, 3> l_{};
    std::array<SubshellTarget, 5> m_{};
};

// Production cross sections (barn x 1e-9, i.e. per projectile and 1e15 atoms/cm2) of the lines
// of element z2 (mass m2 u) for projectile z1 at e keV. Returns 0.
int lineProdSigma(const AbsorptionRecord& abs, const FckRecord& fck, std::int32_t z1,
                  std::int32_t z2, double m2, double e, LineTable& out);

// out[1]: K production cross section, barn.
void sigmaKshell(const AbsorptionRecord& abs, const FckRecord& fck, double e, std::int32_t z1,
                 std::int32_t z2, double m2, double* out);
// out[1..3]: L1, L2, L3 production cross sections after Coster-Kronig transfer, barn.
void sigmaLshell(const AbsorptionRecord& abs, const FckRecord& fck, double e, std::int32_t z1,
                 std::int32_t z2, double m2, double* out);
// out[1..5]: M1 ... M5 production cross sections after Coster-Kronig transfer, barn.
void sigmaMshell(const AbsorptionRecord& abs, const FckRecord& fck, double e, std::int32_t z1,
                 std::int32_t z2, double m2, double* out);

// Subshell ionisation cross sections before any cascade (barn); index 1 = K, 1..3 = L1..L3,
// 1..5 = M1..M5; inv_xi_r (L only, may be null) gets 1/xi_R per subshell, 0 where unbound.
void ionisationK(const AbsorptionRecord& abs, double e, std::int32_t z1, std::int32_t z2, double m2,
                 double* sigma);
void ionisationL(const AbsorptionRecord& abs, double e, std::int32_t z1, std::int32_t z2, double m2,
                 double* sigma, double* inv_xi_r);
void ionisationM(const AbsorptionRecord& abs, double e, std::int32_t z1, std::int32_t z2, double m2,
                 double* sigma);

// Coster-Kronig transfer and fluorescence yields: sigma[1..3] (L) or [1..5] (M) in, out the same.
void cascadeL(const FckRecord& fck, const double* sigma, double* out);
void cascadeM(const FckRecord& fck, const double* sigma, double* out);

// Helpers. Shell codes: 0 K, 1 L; subshells from 1.
double bindingFuncG(int shell, int subshell, double x);
double polarFuncH(int shell, int subshell, double xi, double theta);
double expIntegralEn(double x, int n);
double fitFactorK(std::int32_t z1, double xi_r, double theta);
double fitFactorL(std::int32_t z1, int subshell, double xi_r, double theta);
double fitFactorM(int subshell, double xi, double theta);
double protonLsubCorr(int subshell, std::int32_t z2, double x);

}  // namespace qvr::pixe
