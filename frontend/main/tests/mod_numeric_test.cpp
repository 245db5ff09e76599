/*
 * Checks the small arithmetic and array helpers of Mod with fixed inputs, each test standing alone
 * and sharing no state. The array tests build their data with one helper whose cells are all
 * non-zero and distinct, so a cleared or misplaced cell shows up. CopyArray2D takes its row and
 * column limits by reference and can change them, which is why the tests hold them in variables.
 */
#include "frontend/main/mod_numeric.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MaxMin, FirstArgumentOnEqualValues) {
    EXPECT_EQ(Mod::Max(3, 3), 3);
    EXPECT_EQ(Mod::Min(3, 3), 3);
    EXPECT_DOUBLE_EQ(Mod::Max(2, 5.5), 5.5);
    EXPECT_DOUBLE_EQ(Mod::Min(2, 5.5), 2);
    // Equal values of different sign of zero show which argument came back.
    EXPECT_TRUE(std::signbit(Mod::Max(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(Mod::Min(0.0, -0.0)));
    int a = 1, b = 2;
    Mod::SwapValues(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST(Angles, ArcCosAndConversions) {
    // Computed apart from Mod::kPi, so the ArcCos results are not measured against the module's
    // own constant.
    const double pi = 4 * std::atan(1.0);
    EXPECT_EQ(Mod::ArcCos(1), 0);
    EXPECT_DOUBLE_EQ(Mod::ArcCos(-1), pi);
    EXPECT_DOUBLE_EQ(Mod::ArcCos(0), pi / 2);
    EXPECT_NEAR(Mod::ArcCos(0.5), std::acos(0.5), 1e-15);
    EXPECT_NEAR(Mod::RadToDeg(Mod::DegToRad(90)), 90, 1e-13);
    EXPECT_DOUBLE_EQ(Mod::DegToRad(180), Mod::kPi);
    EXPECT_DOUBLE_EQ(Mod::RadToDeg(Mod::kPi), 180);
}

// Zero and positive numbers carry a leading space where a negative one has its minus sign: 2 gives
// " 2nd ", -2 gives "-2th ".
TEST(OrdinalText, Suffixes) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {{1, " 1st "},   {2, " 2nd "}, {3, " 3rd "},  {11, " 11th "},
                 {21, " 21th "}, {0, " 0th "}, {-2, "-2th "}, {12, " 12th "}};
    for (const auto& c : cases) EXPECT_EQ(Mod::OrdinalText(static_cast<std::int16_t>(c.n)), c.text);
}

vb::Array2D<float> numbered(int rows, int cols) {
    vb::Array2D<float> a(rows, cols);
    // Both bounds are inclusive, so numbered(3, 2) fills 4 by 3 cells. Cell (0, 0) holds 1 and (2,
    // 2) holds 23.
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j) a(i, j) = static_cast<float>(10 * i + j + 1);
    return a;
}

TEST(CopyArray2D, CornerWholeAndInPlace) {
    vb::Array2D<float> src = numbered(3, 2);
    {
        // Filled beforehand so that the zeros expected outside the corner prove that the copy
        // clears those cells.
        vb::Array2D<float> dst = numbered(3, 2);
        int SR = 1, SC = 1;
        Mod::CopyArray2D(dst, src, 3, 2, SR, SC);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 2; ++j)
                EXPECT_FLOAT_EQ(dst(i, j), (i <= 1 && j <= 1) ? src(i, j) : 0.0f);
    }
    {
        vb::Array2D<float> dst(3, 2);
        // Limits of 0, 0 ask for the whole array, and the call writes the limits it used, 3 and 2,
        // back into them.
        int SR = 0, SC = 0;
        Mod::CopyArray2D(dst, src, 3, 2, SR, SC);
        EXPECT_EQ(SR, 3);
        EXPECT_EQ(SC, 2);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 2; ++j) EXPECT_FLOAT_EQ(dst(i, j), src(i, j));
    }
    {
        // Source and destination are one array here, so the copy must not clear the cells it still
        // has to read. Rows 0 and 1 survive and rows 2 and 3 become zero.
        vb::Array2D<float> same = numbered(3, 2);
        int SR = 1, SC = 2;
        Mod::CopyArray2D(same, same, 3, 2, SR, SC);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 2; ++j) EXPECT_FLOAT_EQ(same(i, j), i <= 1 ? src(i, j) : 0.0f);
    }
}

TEST(CopyArray2D, GrowsFromASmallerSourceAndFailsSilently) {
    vb::Array2D<float> src = numbered(1, 1);
    vb::Array2D<float> dst(2, 3);
    int SR = 1, SC = 1;
    Mod::CopyArray2D(dst, src, 2, 3, SR, SC);
    EXPECT_FLOAT_EQ(dst(1, 1), src(1, 1));
    EXPECT_FLOAT_EQ(dst(2, 3), 0.0f);
    // A source that does not hold SR, SC leaves the destination as it was.
    vb::Array2D<float> kept = numbered(2, 2);
    int badR = 2, badC = 2;
    Mod::CopyArray2D(kept, src, 2, 2, badR, badC);
    EXPECT_FLOAT_EQ(kept(2, 2), 23.0f);
}

}  // namespace
