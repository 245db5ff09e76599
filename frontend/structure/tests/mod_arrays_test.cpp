#include "frontend/structure/mod_arrays.hpp"

#include <gtest/gtest.h>

namespace {

vb::Array2D<float> numbered(int rows, int cols) {
    vb::Array2D<float> a(rows, cols);
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j) a(i, j) = static_cast<float>(10 * i + j + 1);
    return a;
}

TEST(CopyArray2DPadded, CopiesWithinTheLimitsAndZeroesTheRest) {
    vb::Array2D<float> src = numbered(3, 3);
    vb::Array2D<float> dst = numbered(3, 2);  // old contents must not survive
    Mod::CopyArray2DPadded(dst, src, 3, 2, 1, 0);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j)
            EXPECT_FLOAT_EQ(dst(i, j), (i <= 1 && j == 0) ? src(i, j) : 0.0f) << i << "," << j;
}

TEST(CopyArray2DPadded, ShortArraysEndTheCopySilently) {
    vb::Array2D<float> src = numbered(1, 1);
    vb::Array2D<float> dst(2, 2);
    // Row 2 of the source does not exist: rows 0 and 1 are copied, then the copy ends.
    Mod::CopyArray2DPadded(dst, src, 2, 1, 2, 1);
    EXPECT_FLOAT_EQ(dst(1, 1), src(1, 1));
    EXPECT_FLOAT_EQ(dst(2, 0), 0.0f);
    // A destination smaller than the range: what fits is written, no write goes past it.
    vb::Array2D<float> small(0, 0);
    Mod::CopyArray2DPadded(small, src, 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(small(0, 0), src(0, 0));
    vb::Array2D<float> never;
    Mod::CopyArray2DPadded(never, src, 1, 1, 1, 1);
    EXPECT_FALSE(never.dimensioned());
}

}  // namespace
