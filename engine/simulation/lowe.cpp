#include "engine/simulation/lowe.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

LoweState lowe_state;

void LOWE_ENTRY(std::int32_t, std::int32_t) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}
float LOWE_INWARD(std::int32_t, std::int32_t) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}
void LOWE_OUTWARD_START(std::int32_t, std::int32_t) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}
void LOWE_SURFACE_TABLE(std::int32_t, std::int32_t) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}
void LOWE_SURFACE(std::int32_t, float) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}
bool LOWE_WAY_OUT(std::int32_t, std::int32_t, float) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}
void LOWE_CLOSE(std::int32_t, std::int32_t) {
    stop(" Low-energy mode of EDOUT is not available in this version");
}

}  // namespace qvr
