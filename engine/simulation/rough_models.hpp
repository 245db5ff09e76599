#pragma once
// Energy variances of rough layers per internal layer of the current spectrum iong. The beam
// side writes de_rough2(i) from the beam's stopping DE_EPSIL(i), over internal layers up to
// nsub - 1; the yield side writes rough2(i, j) from element j's energy-loss factor EPSIL(i, j),
// up to layzero(iong, j) - 1. Models 1 (layer roughness), 4 (interfacial roughness) and 6
// (density variation) overwrite; model 2 (incidence-angle spread) and model 3 / 5 (erf
// profile, interdiffusion) add to what is there.

#include <cstdint>

namespace qvr {

void DE_ROUGH_1();
void DE_ROUGH_4();
void DE_ROUGH_6();
void DE_ROUGH_2();
void DE_ROUGH_3();

void ROUGH_1(std::int32_t j);
void ROUGH_4(std::int32_t j);
void ROUGH_6(std::int32_t j);
void ROUGH_2(std::int32_t j);
void ROUGH_3(std::int32_t j);

}  // namespace qvr
