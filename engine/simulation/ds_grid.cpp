#include "engine/simulation/ds_grid.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

FArray<float, 1> psi_ds;
FArray<float, 1> phi_ds;
FArray<float, 1> cosa_co;
FArray<bool, 1> do_cross_sec;
FArray<bool, 1> inwards_sample;
FArray<bool, 1> ds_ms_ultrathin;
FArray<float, 1> ds_importance;
FArray<std::int32_t, 1> ds_order;
std::int32_t nc_ds = 0;
std::int32_t mid_ring_ds = 0;
float mid_width_ds = 0.0f;
FArray<std::int32_t, 1> np_c;
FArray<std::int32_t, 1> np_c_cum;
FArray<std::int32_t, 1> np_c_taken;
FArray<float, 1> psi_c;
FArray<float, 1> area;
FArray<float, 1> area_g;

void alloc_ds_grid() {}

void ANGLES_DS_INI(FArray<float, 1>&, FArray<float, 1>&) {
    stop(not_available_text("ANGLES_DS_INI"));
}

void ANGLES_DS_INI_GRAZING(float, FArray<float, 1>&) {
    stop(not_available_text("ANGLES_DS_INI_GRAZING"));
}

void ANGLES_DS(FArray<float, 1>&, FArray<float, 1>&) {
    stop(not_available_text("ANGLES_DS"));
}

void GEOM_DS(std::int32_t, FArray<float, 1>&, FArray<float, 1>&, float, float) {
    stop(not_available_text("GEOM_DS"));
}

}  // namespace qvr
