#include "engine/simulation/sims_response.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

FArray<float, 1> sigma_x_sims{"sigma_x_sims"};
FArray<float, 1> sigma_y_sims{"sigma_y_sims"};
std::int32_t sims_nresp = 0;
float sims_norm = 1.0f;
float sims_fwhm0 = 0.0f;
float sims_dfwhm = 0.0f;
float sims_step = 0.0f;
std::int32_t sims_ilast = 0;
std::int32_t sims_npts = 0;
float sims_slope = 0.0f;
float sims_intercept = 0.0f;
FArray<float, 2> yield_sims{"yield_sims"};
FArray<float, 1> aux_y{"aux_y"};
FArray<std::int32_t, 1> index_sims{"index_sims"};
FArray<float, 1> invsigma_x{"invsigma_x"};
FArray<float, 1> invsigma_y{"invsigma_y"};
std::function<void(std::string_view name)> sims_alloc_hook;

void ensure_sims_response_arrays() {
    if (!sigma_x_sims.allocated()) sigma_x_sims.allocate(kSimsResponseMax);
    if (!sigma_y_sims.allocated()) sigma_y_sims.allocate(kSimsResponseMax);
}

void release_sims_tables() {
    yield_sims.deallocate();
    aux_y.deallocate();
    index_sims.deallocate();
    invsigma_x.deallocate();
    invsigma_y.deallocate();
}

void SIMS_CALC(const float*, const float*, const float*, const float*) {
    stop(not_available_text("SIMS_CALC"));
}

void SIMS_PLINKET(const float*, const float*, const float*) {
    stop(not_available_text("SIMS_PLINKET"));
}

void SORT(std::int32_t, const float*, std::int32_t*) {
    stop(not_available_text("SORT"));
}

}  // namespace qvr
