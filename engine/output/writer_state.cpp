/*
 * Holds the layer thicknesses in nm and one replaceable density function, which starts as a call
 * to DENS_VOID and is set back to it by restore_dens_void_entry.
 */
#include "engine/output/writer_state.hpp"

#include "engine/simulation/inclusions_dens.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

FArray<float, 1> thick_nm;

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
