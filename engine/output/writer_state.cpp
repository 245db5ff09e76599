#include "engine/output/writer_state.hpp"

#include "engine/simulation/inclusions_dens.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr::writer_standin {

bool mcmc_nonrut = false;
std::int32_t iong_xnr = 0;
std::int32_t mcmc_xnr_el = 0;
std::int32_t nfitsc = 0;
std::int32_t istopfit_3 = 0;
float x2_best = 0.0f;
std::int32_t layer_search = 0;
std::int32_t stop_slot = 1;
FArray<float, 1> thick_nm;

}  // namespace qvr::writer_standin

namespace qvr {

namespace {
std::function<float(std::int32_t)> shipped_dens_void() {
    return [](std::int32_t l) -> float { return DENS_VOID(l); };
}
}  // namespace

std::function<float(std::int32_t)>& dens_void_entry() {
    static std::function<float(std::int32_t)> f = shipped_dens_void();
    return f;
}

void restore_dens_void_entry() {
    dens_void_entry() = shipped_dens_void();
}

}  // namespace qvr
