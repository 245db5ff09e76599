#pragma once
// Path-length (surface asperity) roughness: a fraction N of the particles travels an extra
// path through the asperities whose length follows a gamma distribution of shape A + 1 and
// rate B; N, A, B follow from the ratio sigma / d of the asperities and the angle of the path.
// Applied on the way in to each element's partial spectrum (path 1) and on the way out to the
// total spectrum (path 2). Tables and model state are double precision.
//
// Shared names used here: surflay1 / surflay2 are `surf_lay1` / `surf_lay2`.

#include <cstdint>
#include <functional>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Channel tables, 1 .. the sample's working channel count.
extern FArray<double, 1> vp_Y0;  // counts before the correction
extern FArray<double, 1> vp_Y;   // counts after the correction
extern FArray<double, 1> vp_E;   // energy of each channel (detected, or beam energy on the way in)
extern FArray<double, 1> vp_S;   // mean stopping of the surface layers, path's particle
extern FArray<double, 1> vp_T;   // the same for the detected particle (way in only)

// State of the current call.
namespace vp_state {
extern double sigma;  // um
extern double d;      // um
extern double t;      // angle of the path to the surface, degrees
extern double N, A, B;
extern double K;  // kinematic factor (1 on the way out)
extern double R;  // stopping ratio (1 on the way out)
extern double g, c;
extern std::int32_t k;
extern std::int32_t ch1, ch2, nch;
extern double E0;      // energy of the receiving channel in the convolution
extern double x_last;  // reduced path of the last term
// Every channel pair is summed, without ending a channel's sum where the density is negligible.
extern bool full_sum;
// The message on an empty surface range was written for this sample.
extern bool empty_range_said;
// N B^a / Gamma(a) of the current convolution, a = A + 1.
extern double density_factor;
}  // namespace vp_state

void VP_ROUGHNESS_ALLOCATE(std::int32_t n);
void VP_ROUGHNESS_DEALLOCATE();

void VBRECALCULATE_SIGMAD();
void VBRECALCULATE_NAB(std::int32_t k);
void VP_ROUGHNESS_NAB();

void GURBICH_ROUGHNESS(std::int32_t j, std::int32_t k);
void VP_ROUGHNESS();
double YIELD(double E1, std::int32_t m);

// Stopping of layer l at energy E for particle k (1 beam, 2 detected).
float SE_REALLAYER(float E, std::int32_t l, std::int32_t k);

double ST(double E);
double PATHX(double E);
double PATH(double E0, double E1);
double F(double x);
double GAMMA1(double a);
void QTRAP(const std::function<double(double)>& f, double a, double b, double& s);
void TRAPZD(const std::function<double(double)>& f, double a, double b, double& s, std::int32_t n);

}  // namespace qvr
