#include "engine/simulation/vp_roughness.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

FArray<double, 1> vp_Y0;
FArray<double, 1> vp_Y;
FArray<double, 1> vp_E;
FArray<double, 1> vp_S;
FArray<double, 1> vp_T;

namespace vp_state {
double sigma = 0.0;
double d = 0.0;
double t = 0.0;
double N = 0.0, A = 0.0, B = 0.0;
double K = 1.0;
double R = 1.0;
double g = 0.0, c = 0.0;
std::int32_t k = 0;
std::int32_t ch1 = 0, ch2 = 0, nch = 0;
double E0 = 0.0;
}  // namespace vp_state

namespace {
[[noreturn]] void missing(const char* name) {
    stop(not_available_text(name));
}
}  // namespace

void VP_ROUGHNESS_ALLOCATE(std::int32_t) { missing("VP_ROUGHNESS_ALLOCATE"); }
void VP_ROUGHNESS_DEALLOCATE() {}
void VBRECALCULATE_SIGMAD() { missing("VBRECALCULATE_SIGMAD"); }
void VBRECALCULATE_NAB(std::int32_t) { missing("VBRECALCULATE_NAB"); }
void VP_ROUGHNESS_NAB() { missing("VP_ROUGHNESS_NAB"); }
void GURBICH_ROUGHNESS(std::int32_t, std::int32_t) { missing("GURBICH_ROUGHNESS"); }
void VP_ROUGHNESS() { missing("VP_ROUGHNESS"); }
double YIELD(double, std::int32_t) { missing("YIELD"); }
float SE_REALLAYER(float, std::int32_t, std::int32_t) { missing("SE_REALLAYER"); }
double ST(double) { missing("ST"); }
double PATHX(double) { missing("PATHX"); }
double PATH(double, double) { missing("PATH"); }
double F(double) { missing("F"); }
double GAMMA1(double) { missing("GAMMA1"); }
void QTRAP(const std::function<double(double)>&, double, double, double&) { missing("QTRAP"); }
void TRAPZD(const std::function<double(double)>&, double, double, double&, std::int32_t) {
    missing("TRAPZD");
}

}  // namespace qvr
