#pragma once
// Electronic stopping of light and medium-heavy ions (Z1 = 2 to 18) from a tabulated helium
// stopping power: the ion's stopping is 0.25 Z1^2 times the helium stopping at the same
// velocity, times a fitted ratio that depends on the ion, the target and the energy.
//
// The helium tables come from the data base msdbs1.d of the engine directory, read once per
// run (a failed read is tried again on the next call). Energies are in MeV per nucleon (MeV for
// the helium grid); the stopping is in the unit of the data base's values.
//
// Error codes (MSEMSG gives their texts): 0 none; 1 illegal phase letter; 2 unsupported Z1;
// 3 H and He targets; 4 special mode d or h not supported; 5 internal; 10-19 data base
// problems (18: target not in the data base); 30 energy outside the grid; 40 compound ID
// without an effective Z.

#include <cstdint>

#include "engine/runtime/ftext.hpp"

namespace qvr {

// Capacities of the data base.
inline constexpr std::int32_t mstar_targets_max = 100;
inline constexpr std::int32_t mstar_points_max = 500;

// Stopping S of ion Z1 at e MeV/u in target `id`. `phase` is a, b (automatic: gas or
// condensed), c, d (condensed, d with the special correction), g or h (gas, h special); the
// letter used is written back.
void MSTAR1(std::int32_t id, char& phase, std::int32_t z1, double e, FText<80>& name, double& s,
            std::int32_t& err);
// Helium stopping of target `id` at helium energy e4 (MeV) from the spline through its table.
void MSSEAL(std::int32_t id, double e4, double& s_he, FText<80>& name, std::int32_t& err);
// The fitted ratio of mode `phase` (c, d, g or h).
void MSKORV(char phase, std::int32_t id, std::int32_t z1, double e, double& ratio,
            std::int32_t& err);
// The table of target `id`: up to `capacity` energies and values, their count and the name.
void MSRDB1(std::int32_t id, std::int32_t capacity, double* energies, double* values,
            std::int32_t& count, FText<80>& name, std::int32_t& err);
// The text of an error code, padded to 80 characters.
void MSEMSG(std::int32_t code, FText<80>& text);
// The error function by the five-term rational approximation; the sign of x beyond |x| > 5.
double MSERF1(double x);
// Effective atomic number of compound target `id` (above 98); err 40 when it has none.
void MSID2Z(std::int32_t id, double& zeff, std::int32_t& err);
// Natural cubic spline through (x(i), y(i)), i = 0..n-1: coefficients b, c, d so that
// s(u) = y(i) + b(i) t + c(i) t^2 + d(i) t^3 with t = u - x(i) on [x(i), x(i+1)].
void MSSPL1(std::int32_t n, const double* x, const double* y, double* b, double* c, double* d);
// The spline at u, on the interval found by bisection (the end intervals beyond the grid).
double MSSPL2(std::int32_t n, const double* x, const double* y, const double* b, const double* c,
              const double* d, double u);

// Forgets the data base and the prepared target, so that the next call reads the file again
// (a run with another engine directory, and tests).
void mstar_reset();
// True after a read of a data base that holds no data line at all (only comments and blanks,
// or nothing).
bool mstar_database_empty();

}  // namespace qvr
