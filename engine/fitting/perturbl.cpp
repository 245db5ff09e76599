#include "engine/fitting/perturbl.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void PERTURBL_THICKNESS() {
    stop(not_available_text("PERTURBL_THICKNESS"));
}

void PERTURBL_MOLCOMP() {
    stop(not_available_text("PERTURBL_MOLCOMP"));
}

void PERTURBL_MOLSUBCOMP() {
    stop(not_available_text("PERTURBL_MOLSUBCOMP"));
}

void PERTURBL_MOLDENS() {
    stop(not_available_text("PERTURBL_MOLDENS"));
}

void PERTURBL_FORMULA() {
    stop(not_available_text("PERTURBL_FORMULA"));
}

void PERTURBL_ROUGH() {
    stop(not_available_text("PERTURBL_ROUGH"));
}

void PERTURBL_CHARGE() {
    stop(not_available_text("PERTURBL_CHARGE"));
}

void PERTURBL_PAR() {
    stop(not_available_text("PERTURBL_PAR"));
}

void PERTURBL_MSPOLY() {
    stop(not_available_text("PERTURBL_MSPOLY"));
}

void PERTURBL_SIGMA(float&) {
    stop(not_available_text("PERTURBL_SIGMA"));
}

void CALL_PERTURBL(float) {
    stop(not_available_text("CALL_PERTURBL"));
}

}  // namespace qvr
