#include "engine/input/change_inputs.hpp"

#include "engine/platform/system.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace {

ChangeInputsSeam& seam_table() {
    static ChangeInputsSeam t = shipped_change_inputs_seam();
    return t;
}

}  // namespace

ChangeInputsSeam shipped_change_inputs_seam() {
    ChangeInputsSeam s;
    s.file_is_open = [](const std::string&) { return false; };
    s.sleep_ms = [](int ms) { platform::sleep_ms(ms); };
    s.IANGLE_ONCE = [] { stop(" IANGLE_ONCE is not available in this version"); };
    s.BEAMFOIL = [] { stop(" BEAMFOIL is not available in this version"); };
    return s;
}

ChangeInputsSeam& change_inputs_seam() {
    return seam_table();
}

void restore_change_inputs_seam() {
    seam_table() = shipped_change_inputs_seam();
}

void CHANGE_SPC() {
    stop(" CHANGE_SPC is not available in this version");
}

void CHANGE_GEO(std::int32_t) {
    stop(" CHANGE_GEO is not available in this version");
}

}  // namespace qvr
