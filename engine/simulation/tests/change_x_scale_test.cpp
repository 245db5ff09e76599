/*
 * Checks the conversion of a cubic energy calibration between the file's channel axis and an axis
 * compressed by a factor. Two tests go through convert to change_x_scale, which gets factor and
 * direction as arguments, and compare coefficients or the energies they give. The last test calls
 * CHANGE_X_SCALE, which takes both from the global state set just before the call.
 */
#include "engine/simulation/change_x_scale.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using Coefficients = std::array<float, 4>;

Coefficients convert(float factor, bool to_compressed, const Coefficients& a) {
    Coefficients b{};
    change_x_scale(factor, to_compressed, a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
    return b;
}

double energy(const Coefficients& c, double x) {
    return ((c[3] * x + c[2]) * x + c[1]) * x + c[0];
}

TEST(ChangeXScale, LinearCalibrationToTheCompressedAxisAndBack) {
    struct Case {
        float factor;
        // With factor 4 the centre is 4x' - 1.5, so 10 + 2(4x' - 1.5) = 7 + 8x'.
        Coefficients file, compressed;
    };
    // E(x) = 10 + 2x with F channels per working channel: E at the centre F x' - (F - 1)/2.
    const std::vector<Case> cases = {
        {4.0f, {10, 2, 0, 0}, {7, 8, 0, 0}},
        {2.0f, {50, 2, 0, 0}, {49, 4, 0, 0}},
        {1.0f, {10, 2, 0.5f, 0.25f}, {10, 2, 0.5f, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        const Coefficients there = convert(c.factor, true, c.file);
        const Coefficients back = convert(c.factor, false, there);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(there[k], c.compressed[k]) << k;
            // The 1 added to the size keeps a usable tolerance for coefficients that are 0.
            EXPECT_NEAR(back[k], c.file[k], 1e-5 * (1 + std::abs(c.file[k]))) << k;
        }
    }
}

TEST(ChangeXScale, CubicCalibrationKeepsTheEnergyOfEveryChannelCentre) {
    const Coefficients file = {30.0f, 1.9f, 2.0e-4f, -3.0e-8f};
    for (float f : {2.0f, 3.0f, 8.0f}) {
        SCOPED_TRACE(f);
        const Coefficients comp = convert(f, true, file);
        for (double x : {1.0, 10.0, 100.0, 400.0}) {
            // For f = 3 and x = 10 this is 29, the middle of file channels 28, 29 and 30.
            const double centre = f * x - (f - 1.0) / 2.0;
            EXPECT_NEAR(energy(comp, x), energy(file, centre), 1e-4 * energy(file, centre));
        }
        const Coefficients back = convert(f, false, comp);
        for (double x : {1.0, 500.0, 3000.0}) {
            EXPECT_NEAR(energy(back, x), energy(file, x), 1e-4 * energy(file, x));
        }
    }
}

TEST(ChangeXScale, SharedEntryReadsTheCurrentSpectrumAndDirection) {
    nspec = 1;
    is = 1;
    ngeom.deallocate();
    ngeom.allocate(1);
    // Two spectra with different factors: reading spectrum 1 by mistake would leave 10 and 2
    // unchanged.
    ngeom(1) = 2;
    xcmprfct.deallocate();
    xcmprfct.allocate(2);
    xcmprfct(1) = 1.0f;
    xcmprfct(2) = 4.0f;
    iong = 2;
    flag_tocompr = true;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    // The calibration converted in place.
    b0 = 10.0f;
    b1 = 2.0f;
    // Inputs and outputs are the same variables. Storing the gain 8 before working out the offset
    // from it would give 10 - 1.5 * 8 = -2 instead of 7.
    CHANGE_X_SCALE(b0, b1, b2, b3, b0, b1, b2, b3);
    EXPECT_FLOAT_EQ(b0, 7.0f);
    EXPECT_FLOAT_EQ(b1, 8.0f);
    flag_tocompr = false;
    CHANGE_X_SCALE(b0, b1, b2, b3, b0, b1, b2, b3);
    EXPECT_FLOAT_EQ(b0, 10.0f);
    EXPECT_FLOAT_EQ(b1, 2.0f);
    xcmprfct.deallocate();
    ngeom.deallocate();
}

}  // namespace
}  // namespace qvr
