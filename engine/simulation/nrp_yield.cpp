#include "engine/simulation/nrp_yield.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

float INTERP_SIGMA(float, const float*, const float*, const float*, std::int32_t, float,
                   const std::int32_t*, float, std::int32_t) {
    stop(not_available_text("INTERP_SIGMA"));
}

float INTERP_SIGMA(float, float, const NrpTable&) {
    stop(not_available_text("INTERP_SIGMA"));
}

float RESONANCE_NRP_SINGLE(float, float, std::int32_t, float, float, const NrpTable&) {
    stop(not_available_text("RESONANCE_NRP_SINGLE"));
}

float RESONANCE_NRP(std::int32_t&, float, float, float, float, float&, std::int32_t, float, float,
                    const NrpTable&, std::int32_t, NrpWork&) {
    stop(not_available_text("RESONANCE_NRP"));
}

void ROMBERG(float, float, float, float&, RombergFunction, float, float, float&) {
    stop(not_available_text("ROMBERG"));
}

float GAMMA_DIST(float, float, float) {
    stop(not_available_text("GAMMA_DIST"));
}

float LN_GAMMA(float) {
    stop(not_available_text("LN_GAMMA"));
}

float NRP_NPB(std::int32_t, const float*, float, const float*, const float*, float, float) {
    stop(not_available_text("NRP_NPB"));
}

float nrp_slab_cross_section(std::int32_t) {
    stop(not_available_text("RESONANCE_NRP"));
}

float nrp_slab_yield(std::int32_t, float, float, float) {
    stop(not_available_text("NRP_NPB"));
}

}  // namespace qvr
