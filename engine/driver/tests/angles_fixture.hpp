#pragma once
// A small sample for the angle, kinematics, foil and efficiency set-up: its per-sample arrays
// made through the array table (both stages, with room for stopping tables) and helpers for stop
// texts and console lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr::testing {

inline constexpr double kPi = 3.14159265358979323846;
inline double rad(double deg) {
    return deg * kPi / 180.0;
}

class GeometrySetupTest : public ::testing::Test {
  protected:
    void TearDown() override {
        set_console(nullptr);
        arrays_.reset();
    }

    // Geometries, elements (all of them structure elements), stopping-table points.
    void make_sample(std::int32_t geometries, std::int32_t elements, std::int32_t points = 100,
                     std::int32_t channels = 16) {
        arrays_.reset();
        arrays_ = std::make_unique<SampleArrays>(geometries, elements, 0, false);
        inlays = 20;
        icross = 10;
        innstop = points;
        nchcompr_max = channels;
        nch_original_max = channels;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        iong = 1;
    }

    // Console output of the test, from here on.
    std::ostringstream& capture_console() {
        set_console(&out_);
        return out_;
    }

    template <class F>
    static std::string stop_text(F&& body) {
        try {
            body();
        } catch (const StopRun& s) {
            return s.text();
        }
        return "<no stop>";
    }

  private:
    std::unique_ptr<SampleArrays> arrays_;
    std::ostringstream out_;
};

}  // namespace qvr::testing
