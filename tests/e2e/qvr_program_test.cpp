// The engine program as a user starts it.
#include <gtest/gtest.h>

#include "tests/support/e2e_support.hpp"

TEST(QvrProgram, StartsAndEndsNormally) {
    qvr::e2e::Sandbox box;
    const auto out = box.run(QVR_PROGRAM, {});
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_FALSE(out.signalled);
    EXPECT_EQ(out.status, 0) << out.console;
}
