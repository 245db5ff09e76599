#include "engine/physics/mw_depth.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

namespace depth_program {

float step_um = 0.0f;

std::function<platform::RunResult(const platform::RunRequest&)> run_program_seam =
    platform::run_program;

void restore_run_program_seam() {
    run_program_seam = platform::run_program;
}

float iteration_step(bool) {
    stop(" WDEPTH is not available in this version");
}
std::string depth_directory() {
    stop(" WDEPTH is not available in this version");
}
void write_wdepth_inputs(const std::string&, std::int32_t) {
    stop(" WDEPTH is not available in this version");
}
void write_mdepth_inputs(const std::string&, std::int32_t) {
    stop(" MDEPTH is not available in this version");
}
bool read_depth_results(std::int32_t, const std::string&, int, const std::string&) {
    stop(" WDEPTH is not available in this version");
}
void repair_depth_table(std::int32_t, bool) {
    stop(" WDEPTH is not available in this version");
}

}  // namespace depth_program

void MW_DEPTH() {
    stop(" MW_DEPTH is not available in this version");
}
void WDEPTH() {
    stop(" WDEPTH is not available in this version");
}
void MDEPTH() {
    stop(" MDEPTH is not available in this version");
}

}  // namespace qvr
