#include "engine/simulation/ds_cross_sections.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

float AREA_PSI(float) {
    stop(" AREA_PSI is not available in this version");
}

float PSI_AREA(float) {
    stop(" PSI_AREA is not available in this version");
}

float SCAT1(float, float) {
    stop(" SCAT1 is not available in this version");
}

float SCAT2(float, float) {
    stop(" SCAT2 is not available in this version");
}

float TRIG_FACTOR(float, float, std::int32_t, std::int32_t) {
    stop(" TRIG_FACTOR is not available in this version");
}

void INTEGRA_CS_J(float, float, float, float, std::int32_t) {
    stop(" INTEGRA_CS_J is not available in this version");
}

void RECOI_SIG(std::int32_t, float, float) {
    stop(" RECOI_SIG is not available in this version");
}

float SCREEN1(std::int32_t, float, std::int32_t) {
    stop(" SCREEN1 is not available in this version");
}

float SCREEN2(std::int32_t, float, std::int32_t) {
    stop(" SCREEN2 is not available in this version");
}

float CALC_SIGMACALC(float, float, std::int32_t, std::int32_t) {
    stop(" CALC_SIGMACALC is not available in this version");
}

}  // namespace qvr
