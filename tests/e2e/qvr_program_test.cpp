// The engine program as a user starts it.
#include <gtest/gtest.h>

#include "tests/support/e2e_support.hpp"

TEST(QvrProgram, StartsAndEndsNormally) {
    qvr::e2e::Sandbox box;
    // A batch of one sample that is not selected: the run needs nothing beyond its start.
    box.write_file("b.spc", "d.dat 1 g s\n");
    box.write_file("qvr.ord", "0\n");
    const auto out = box.run(QVR_PROGRAM, {"b", "1", "1", "0", "0", "0", "0", "x", "1", "0"});
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_FALSE(out.signalled);
    EXPECT_EQ(out.status, 0) << out.console;
}
