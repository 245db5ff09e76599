// The fixed storage of the double-scattering module: made once with the extents of the
// calculation, kept across calls, released on request; the kernels' kept state.

#include "engine/simulation/ds_state.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/state/arrays.hpp"

namespace qvr {
namespace {

TEST(DsState, StorageHasTheCalculationsExtentsAndIsMadeOnce) {
    release_vars_ds();
    ALLOC_VARS_DS();
    struct Extent {
        const char* name;
        std::vector<FIndex> upper;
        std::vector<FIndex> got;
    };
    const std::vector<Extent> cases = {
        {"cp1", {2501, 92}, {cp1.ubound(1), cp1.ubound(2)}},
        {"p_sample", {2501, 2501}, {p_sample.ubound(1), p_sample.ubound(2)}},
        {"eout2", {2501, 92}, {eout2.ubound(1), eout2.ubound(2)}},
        {"int_psiphi1", {5000, 92}, {int_psiphi1.ubound(1), int_psiphi1.ubound(2)}},
        {"sig2", {92, 5000}, {sig2.ubound(1), sig2.ubound(2)}},
        {"do_ds", {5000}, {do_ds.ubound(1)}},
        {"forward", {92, 92}, {forward.ubound(1), forward.ubound(2)}},
        {"z4f2_pack", {16928}, {z4f2_pack.ubound(1)}},
        {"layzero_ds", {92}, {layzero_ds.ubound(1)}},
        {"technique", {2}, {technique.ubound(1)}},
    };
    for (const Extent& c : cases) EXPECT_EQ(c.got, c.upper) << c.name;
    EXPECT_EQ(technique(1).str(), "   ");

    ein1(7) = 3.0f;
    screen1_chi = 1.0f;
    ALLOC_VARS_DS();  // already there: nothing is made again
    EXPECT_EQ(ein1(7), 3.0f);
    EXPECT_EQ(screen1_chi, 1.0f);

    release_vars_ds();
    EXPECT_FALSE(ein1.allocated());
    EXPECT_FALSE(sig1.allocated());
    ALLOC_VARS_DS();
    EXPECT_EQ(ein1(7), 0.0f);
    EXPECT_EQ(screen1_chi, 3.14159265f);
    EXPECT_EQ(sigmacalc_prev.ia1, 1);
    EXPECT_EQ(sigmacalc_prev.wa1, 0.5f);
    release_vars_ds();
}

}  // namespace
}  // namespace qvr
