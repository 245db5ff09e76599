#include "engine/physics/stopping_state.hpp"

namespace qvr::stopping_state {

std::int32_t is = 1;
std::int32_t iong = 1;
FArray<std::int32_t, 1> ngeom{"ngeom"};
FArray<FText<132>, 2> geoname{"geoname"};

std::int32_t nels = 0;
std::int32_t nelstot = 0;
std::int32_t nelstot_final = 0;
std::int32_t nmols = 0;
std::int32_t innstop = 1000;

FArray<std::int32_t, 2> z1{"z1"};
FArray<float, 2> m1{"m1"};
FArray<std::int32_t, 1> z{"z"};
FArray<float, 1> m{"m"};

FArray<float, 2> ISABUN{"ISABUN"};
FArray<float, 2> ISMASS{"ISMASS"};
FArray<float, 1> rho{"rho"};
FArray<float, 1> atrho{"atrho"};
FArray<float, 1> vfermi{"vfermi"};
FArray<float, 4> mcoeff{"mcoeff"};
FArray<float, 2> ambda{"ambda"};
FArray<float, 2> stopc{"stopc"};
bool scoef_missing = false;

FArray<std::int32_t, 3> zblmstar{"zblmstar"};
FArray<bool, 3> f_stop_el{"f_stop_el"};
FArray<FText<132>, 3> file_stop{"file_stop"};
FArray<bool, 2> f_charge_state{"f_charge_state"};
FArray<FText<132>, 2> file_effective_charge{"file_effective_charge"};
FArray<FText<1>, 1> f_screen{"f_screen"};

FArray<float, 4> nnstop{"nnstop"};
FArray<float, 1> xnnstop{"xnnstop"};
FArray<float, 1> onnstop{"onnstop"};
FArray<float, 1> cnnstop{"cnnstop"};
FArray<bool, 1> nraflag{"nraflag"};
FArray<float, 2> exp_par{"exp_par"};
FArray<float, 1> aux1_nnstop{"aux1_nnstop"};
FArray<float, 1> aux2_nnstop{"aux2_nnstop"};

}  // namespace qvr::stopping_state
