#include "engine/simulation/initpixe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;
namespace ps = pixe_standin;

class PixeSetUp : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        make_sample(3, 10);
        for (std::int32_t g = 1; g <= 3; ++g) {
            pixeflag(g) = false;
            exp_par(6, g) = 2000.0f + 500.0f * static_cast<float>(g);
        }
        restore_entry_points();
        iong = 2;
        pixe_mode = 7;
        ps::flag_pixemulti = true;
    }

    void TearDown() override {
        restore_entry_points();
        ps::flag_pixemulti = false;
        SimFixture::TearDown();
    }

    static std::string stop_text(const std::function<void()>& body) {
        try {
            body();
        } catch (const StopRun& s) {
            return s.text();
        }
        ADD_FAILURE() << "expected the run to stop";
        return {};
    }
};

TEST_F(PixeSetUp, ASampleWithoutPixeReturnsAtOnce) {
    INITPIXE();
    EXPECT_FALSE(ps::flag_pixemulti);
    // Nothing else moves: no library call, the current geometry and the call mode as they were,
    // no record arrays made.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(iong, 2);
    EXPECT_EQ(pixe_mode, 7);
    EXPECT_FALSE(pixe_on);
    EXPECT_FALSE(PIXERESULTS.allocated());
    EXPECT_FALSE(PIXECALC.allocated());

    // The per-sample sequence and the simulation reach the same switched-off set-up.
    ps::flag_pixemulti = true;
    entry_points().INITPIXE();
    EXPECT_FALSE(ps::flag_pixemulti);
    ps::flag_pixemulti = true;
    restore_sim_entry_points();
    sim_entry_points().INITPIXE();
    EXPECT_FALSE(ps::flag_pixemulti);
    EXPECT_EQ(iong, 2);
}

TEST_F(PixeSetUp, ASampleWithoutGeometriesReturnsAtOnce) {
    ngeom(1) = 0;
    INITPIXE();
    EXPECT_FALSE(ps::flag_pixemulti);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PixeSetUp, ASampleWithPixeStillNeedsTheLibrarySetUp) {
    pixeflag(3) = true;
    const std::string text = " INITPIXE is not available in this version";
    EXPECT_EQ(stop_text([] { INITPIXE(); }), text);
    EXPECT_EQ(stop_text([] { entry_points().INITPIXE(); }), text);
    restore_sim_entry_points();
    EXPECT_EQ(stop_text([] { sim_entry_points().INITPIXE(); }), text);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace qvr::simtest
