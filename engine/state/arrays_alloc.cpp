/*
 * Stops the run with the failure message of an allocation style, and holds one array name whose
 * request is made to fail.
 */
#include "engine/state/arrays_alloc.hpp"

#include <utility>

namespace qvr {

namespace {
std::string forced_failure;
}

void fail_styled_allocation(AllocStyle style, const std::string& name) {
    if (style == AllocStyle::own) stop("Memory allocation problem with " + name);
    stop(" Allocation failed: " + name);
}

void force_allocation_failure(std::string name) {
    forced_failure = std::move(name);
}

bool allocation_forced_to_fail(const std::string& name) {
    // Without the empty test, an unnamed array would fail while nothing is forced.
    return !forced_failure.empty() && name == forced_failure;
}

}  // namespace qvr
