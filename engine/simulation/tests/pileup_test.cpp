// The pile-up driver's paths for spectra without a pile-up correction.
#include "engine/simulation/pileup.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

class Pileup : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    void SetUp() override {
        fmultspec.deallocate();
        fmultspec.allocate(1, 1);
        fmultspec = 0;
        iong = 1;
        nchcompr(1) = 16;
        rbsflag(1) = true;
    }
    void TearDown() override { fmultspec.deallocate(); }
};

TEST_F(Pileup, NoCorrectionLeavesTheBackgroundAndWritesNothing) {
    struct Case {
        const char* name;
        bool pixe, sims, nrp;
        std::int32_t link;
        float live, tw;
        bool pup_cleared;
    };
    for (const Case& c : {Case{"PIXE", true, false, false, 0, 100.0F, 1e-6F, false},
                          Case{"SIMS", false, true, false, 0, 100.0F, 1e-6F, false},
                          Case{"resonance", false, false, true, 0, 100.0F, 1e-6F, false},
                          Case{"linked spectrum", false, false, false, 2, 100.0F, 1e-6F, false},
                          Case{"no live time", false, false, false, 0, 0.0F, 1e-6F, true},
                          Case{"no pulse time", false, false, false, 0, 100.0F, 1e-15F, true}}) {
        SCOPED_TRACE(c.name);
        pixeflag(1) = c.pixe;
        simsflag(1) = c.sims;
        nrpflag(1) = c.nrp;
        fmultspec(1, 1) = c.link;
        livetime(1) = c.live;
        pilupfct(1) = c.tw;
        pup = 3.0F;
        back = 5.0F;
        const auto files = std::distance(std::filesystem::directory_iterator("."),
                                         std::filesystem::directory_iterator());
        XPILEUP();
        for (std::int32_t ch = 1; ch <= 16; ++ch) {
            ASSERT_EQ(back(ch, 1), 5.0F);
            ASSERT_EQ(pup(ch), c.pup_cleared ? 0.0F : 3.0F);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                                std::filesystem::directory_iterator()),
                  files);
    }
}

TEST_F(Pileup, PulseShapeModelIsNotAvailable) {
    livetime(1) = 100.0F;
    pilupfct(1) = 1e-6F;
    pile_type(1) = 3;
    exp_par(1, 1) = 1.0F;
    try {
        XPILEUP();
        FAIL() << "no stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(e.text(), " XPILEUP pulse-shape model is not available in this version");
    }
}

}  // namespace
