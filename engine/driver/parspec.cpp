#include "engine/driver/parspec.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/postpro.hpp"

namespace qvr {

bool verbose2b = false;
bool verbose3 = false;

namespace {

template <class R, class... A>
std::function<R(A...)> missing(const char* name) {
    return [name](A...) -> R { stop(not_available_text(name)); };
}

ParspecSeam& seam_table() {
    static ParspecSeam t = shipped_parspec_seam();
    return t;
}

}  // namespace

ParspecSeam shipped_parspec_seam() {
    ParspecSeam s;
    s.CHANNEL2E = [](std::int32_t ch) { return CHANNEL2E(ch); };
    s.XFINMAX = missing<void, std::int32_t&>("XFINMAX");
    s.XPILEUP = missing<void>("XPILEUP");
    s.INITIALISERECURS = missing<void>("INITIALISERECURS");
    s.CALC_NPTS_GAMMA = missing<void>("CALC_NPTS_GAMMA");
    s.CHECK_RECALC_IONG = missing<void, std::int32_t&>("CHECK_RECALC_IONG");
    s.POSTPRO = [] { POSTPRO(); };
    return s;
}

ParspecSeam& parspec_seam() {
    return seam_table();
}

void restore_parspec_seam() {
    seam_table() = shipped_parspec_seam();
}

void PARSPEC() {
    stop(not_available_text("PARSPEC"));
}

}  // namespace qvr
