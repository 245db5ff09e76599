#include "engine/simulation/calibration.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

class CalibrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        is = 1;
        iong = 2;
        exp_par.deallocate();
        exp_par.allocate(11, 2);
        exp_par.fill(0.0f);
        geoname.deallocate();
        geoname.allocate(1, 2);
        geoname(1, 1) = "first.geo";
        geoname(1, 2) = "au_on_si.geo";
    }
    void TearDown() override {
        exp_par.deallocate();
        geoname.deallocate();
        iong = 0;
    }
    void calibrate(float q, float g, float o) {
        exp_par(5, iong) = q;
        exp_par(1, iong) = g;
        exp_par(2, iong) = o;
    }
};

TEST_F(CalibrationTest, ChannelToEnergyAndBack) {
    struct Case {
        float q, g, o;
        std::int32_t ch;
        float energy;  // (q ch + g) ch + o, worked by hand
    };
    const Case cases[] = {
        {0.0f, 2.0f, 100.0f, 50, 200.0f},      {0.001f, 2.0f, 0.0f, 100, 210.0f},
        {0.0f, 1.5f, -20.0f, 0, -20.0f},       {0.0005f, 3.0f, 10.0f, 1000, 3510.0f},
        {-0.0002f, 2.0f, 5.0f, 2000, 3205.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        calibrate(c.q, c.g, c.o);
        EXPECT_NEAR(CHANNEL2E(c.ch), c.energy, 1e-6 * std::abs(c.energy) + 1e-4);
        EXPECT_NEAR(E2CHANNEL(c.energy), static_cast<float>(c.ch), 1e-4 * c.ch + 1e-4);
    }
}

TEST_F(CalibrationTest, InverseBranches) {
    struct Case {
        const char* what;
        float q, g, o, energy, channel;
    };
    const Case cases[] = {
        // Below the offset the channel is negative.
        {"below offset", 0.0f, 2.0f, 100.0f, 50.0f, -25.0f},
        // The top of q x^2 + 2x with q = -0.001 is at 1000 keV: beyond it no real root.
        {"beyond the parabola", -0.001f, 2.0f, 0.0f, 1500.0f, 750.0f},
        // Exactly at the top the discriminant is 0: the linear value again.
        {"top of the parabola", -0.001f, 2.0f, 0.0f, 1000.0f, 500.0f},
        // Positive curvature, energy below the offset: root (sqrt(4 - 0.4) - 2) / 0.002.
        {"negative energy", 0.001f, 2.0f, 0.0f, -100.0f,
         static_cast<float>((std::sqrt(3.6) - 2.0) / 0.002)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calibrate(c.q, c.g, c.o);
        EXPECT_NEAR(E2CHANNEL(c.energy), c.channel, 1e-3);
    }
}

TEST_F(CalibrationTest, ReadsTheCurrentSpectrumAtEveryCall) {
    iong = 1;
    calibrate(0.0f, 1.0f, 0.0f);
    iong = 2;
    calibrate(0.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(CHANNEL2E(10), 40.0f);
    exp_par(1, 2) = 5.0f;  // a calibration fit moved the gain
    EXPECT_FLOAT_EQ(CHANNEL2E(10), 50.0f);
    iong = 1;
    EXPECT_FLOAT_EQ(CHANNEL2E(10), 10.0f);
}

TEST_F(CalibrationTest, ZeroGainStopsNamingTheGeometryFile) {
    calibrate(0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(CHANNEL2E(7), 0.0f);
    try {
        E2CHANNEL(100.0f);
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), " Energy calibration has zero gain in geometry file au_on_si.geo");
    }
    // A quadratic term alone still inverts where its root exists.
    calibrate(0.01f, 0.0f, 0.0f);
    EXPECT_NEAR(E2CHANNEL(100.0f), 100.0f, 1e-3);
    EXPECT_THROW(E2CHANNEL(-100.0f), StopRun);
}

}  // namespace
}  // namespace qvr
