// NTESKSIM runs once per fit move: it must not allocate. The program's allocation functions
// are replaced by counting ones; only the calls between the marks are looked at.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/simulation/dispatch.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free; the compiler sees only the free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace qvr::simtest {
namespace {

class NtesksimAllocation : public SimFixture {};

TEST_F(NtesksimAllocation, NoAllocationPerCall) {
    make_sample(3, 64);
    fmultspec(1, 3) = 1;
    loop_function(2) = true;
    loop_deltfoil_n(2) = 2;
    p_thick_active(2, 1) = p_thick_active(2, 2) = 0.5f;
    // Fakes that record nothing, so that only the objective's own work is counted.
    sim_entry_points().LAYERM = [] {};
    sim_entry_points().SPCTRM = [] {};
    for (const bool plain : {true, false}) {
        x2_standard = plain;
        float X2 = 0.0f;
        const long before = allocations.load();
        NTESKSIM(X2);
        NTESKSIM(X2);
        EXPECT_EQ(allocations.load() - before, 0) << (plain ? "plain" : "cut-off");
    }
}

}  // namespace
}  // namespace qvr::simtest
