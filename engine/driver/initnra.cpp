/*
 * Matches the target mass of the current geometry against the masses of the sample's elements and
 * records the index found; for nuclear reactions it first derives the kinematic coefficients. A
 * target without a match ends the run after a console message. The geometry is taken from iong,
 * which must be set beforehand.
 */
#include "engine/driver/initnra.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/input/structure_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

namespace ss = qvr::stopping_state;

// An unallocated table or an index outside its bounds gives an empty text, so the error message
// can still be printed.
std::string name_of(const FArray<FText<132>, 1>& names, std::int32_t i) {
    if (!names.allocated() || i < names.lbound(1) || i > names.ubound(1)) return {};
    return names(i).str();
}

std::string geometry_file(std::int32_t g) {
    const auto& names = ss::geoname;
    if (!names.allocated() || is < names.lbound(1) || is > names.ubound(1) || g < names.lbound(2) ||
        g > names.ubound(2)) {
        return {};
    }
    return names(is, g).str();
}

// The last element whose mass is exactly `mass`; 0 when none is.
std::int32_t element_of_mass(float mass) {
    // Indices start at 1, which leaves 0 free for no match. The loop runs to the end: with masses
    // 12, 16, 16 a search for 16 gives 3.
    std::int32_t match = 0;
    for (std::int32_t i = 1; i <= nels; ++i) {
        if (m(i) == mass) match = i;
    }
    return match;
}

[[noreturn]] void target_missing(const FText<5>& element) {
    say(" Element " + element.str() + " is not in STR file " +
        fixed_width(name_of(parname, is), 12) + " but is in GEO file " +
        fixed_width(geometry_file(ss::iong), 12));
    say(" This is a fatal problem - CORRECT");
    stop("");
}

}  // namespace

void INITNRA() {
    const std::int32_t g = ss::iong;
    const float m1v = mnra(g, 1);
    const float m3v = mnra(g, 3);
    const float m4v = mnra(g, 4);
    // Terms of two-body kinematics, sqrt(E3) = a*sqrt(E1) + sqrt(a*a*E1 + b + c*E1). coth must be
    // set before this. Masses 2, 1 and 13 for m1v, m3v and m4v give c = 11/14, about 0.786.
    anra(g) = std::sqrt(m3v * m1v) * coth(g) / (m3v + m4v);
    bnra(g) = (qnra(g) / 1000.0f) * m4v / (m3v + m4v);
    cnra(g) = (m4v - m1v) / (m3v + m4v);

    const std::int32_t el = element_of_mass(mnra(g, 2));
    nraelem(g) = el;
    heavyel(g) = el;
    if (el == 0) target_missing(namenra(g, 1));
}

void INITNRP() {
    const std::int32_t g = ss::iong;
    const std::int32_t el = element_of_mass(mnra(g, 2));
    nraelem(g) = el;
    heavyel(g) = el;
    if (el == 0) target_missing(ionfull(g, 2));
}

void INITSIMS() {
    const std::int32_t g = ss::iong;
    const std::int32_t el = element_of_mass(m1(g, 2));
    simselem(g) = el;
    heavyel(g) = el;
    if (el == 0) target_missing(ionfull(g, 2));
}

}  // namespace qvr
