#include "engine/simulation/inclusions_chords.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/structure_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr float kpi = 3.14159265f;
constexpr float halfpi = kpi / 2.0f;
constexpr float tiny = 0.000001f;

// Both exit moments take the spectrum's stored exit angle, the angle of the outgoing path to
// the sample normal, the same one the inclusion terms use for the exit path length.
float path_angle(std::int32_t dir) {
    return dir == 1 ? exp_par(8, iong) : exp_par(9, iong);
}

// Angle between the path and the surface; a negative angle to the normal gives the same path.
float surface_angle(float theta) {
    float a = halfpi - theta;
    if (a > halfpi) a = kpi - a;
    return a;
}

// Shares of the paths entering through an end face (wa) and through the side (wb).
void weights(float a, float& wa, float& wb) {
    const float r = incl_radius;
    const float h = incl_height;
    wa = 1.5f * kpi * r * r * std::sin(a);
    wb = 2.0f * r * h * std::cos(a) - halfpi * r * r * std::sin(a);
    if (wb < 0.0f) {
        wa -= wb;
        wb = 0.0f;
    }
}

}  // namespace

float A_V_SPHERE() {
    return 3.0f / (4.0f * incl_radius);
}

float LMED2_SPHERE() {
    const float l = 4.0f * incl_radius / 3.0f;
    return l * l;
}

float LSIG2_SPHERE() {
    return 2.0f * incl_radius * incl_radius / 9.0f;
}

float A_V_CYLINDER(float x) {
    const float alpha = exp_par(8, iong);
    return 2.0f * std::sin(alpha) / (kpi * incl_radius) +
           std::cos(alpha) / std::min(x, incl_height);
}

float LMED2_CYLINDER(std::int32_t dir) {
    const float r = incl_radius;
    const float h = incl_height;
    const float a = surface_angle(path_angle(dir));
    float l = 0.0f;
    if (a > halfpi - tiny) {
        l = h;
    } else if (a < tiny) {
        l = 4.0f * r / kpi;
    } else {
        const float lb = (h / std::sin(a)) * 2.0f * r / (2.0f * r + h / std::tan(a));
        const float la = (4.0f * r / (kpi * std::cos(a))) * h / (h + 2.0f * r * std::tan(a));
        float wa = 0.0f;
        float wb = 0.0f;
        weights(a, wa, wb);
        l = (lb * wa + la * wb) / (wa + wb);
    }
    return l * l;
}

float LSIG2_CYLINDER(std::int32_t dir) {
    const float r = incl_radius;
    const float a = surface_angle(path_angle(dir));
    const float side = 2.0f * r * r * (kpi * kpi - 8.0f) / (kpi * kpi);
    if (a > halfpi - tiny) return 0.0f;
    if (a < tiny) return side;
    float wa = 0.0f;
    float wb = 0.0f;
    weights(a, wa, wb);
    return side / std::cos(a) * wb / (wa + wb);
}

}  // namespace qvr
