#include "engine/physics/spreading.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

float emean = 0.0f;
std::int32_t ichan = 0;
std::int32_t nkern_lo = 0;
std::int32_t nkern_hi = 0;
std::int32_t idepthcur = 0;
bool flag_newkern = false;
bool flag_latent = false;

void CONVDEPT(std::int32_t, std::int32_t, std::int32_t) {
    stop(" CONVDEPT is not available in this version");
}

void CONVDEPTNRA(std::int32_t, float, std::int32_t) {
    stop(" CONVDEPTNRA is not available in this version");
}

void CONVDEPT_GAMMA(std::int32_t, std::int32_t, std::int32_t) {
    stop(" CONVDEPT_GAMMA is not available in this version");
}

float PGAMMA(float, float, float) { stop(" PGAMMA is not available in this version"); }

void QUAROM_PGAMMA(float, float, float, std::int32_t&, float&, PgammaFunction, float, float,
                   std::span<float>, float&, float&, std::int32_t&) {
    stop(" QUAROM_PGAMMA is not available in this version");
}

void LOWE_DEPT(std::int32_t, std::int32_t, float, float&, float&) {
    stop(" LOWE_DEPT is not available in this version");
}

}  // namespace qvr
