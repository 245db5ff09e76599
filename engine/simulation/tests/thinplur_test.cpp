// Thin-film plural scattering for spectra whose elements ask for no correction.
#include "engine/simulation/thinplur.hpp"

#include <gtest/gtest.h>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

TEST(Thinplur, BackgroundUnchangedWithoutLowChannels) {
    qvr::testing::SampleArrays arrays{1, 2, 1, true};
    iong = 1;
    nchcompr(1) = 16;
    cpstf(1, 1) = 2.0F;  // a factor alone asks for nothing
    chpstf(1, 1) = 10;
    exp_par(4, 1) = 1.0F;
    omega(1) = 1.0F;
    back = 5.0F;
    THINPLUR();
    for (std::int32_t ch = 1; ch <= 16; ++ch) ASSERT_EQ(back(ch, 1), 5.0F);
}

TEST(Thinplur, CorrectionAskedForStopsUnlessTheSpectrumHasNone) {
    qvr::testing::SampleArrays arrays{1, 2, 1, true};
    iong = 1;
    nchcompr(1) = 16;
    clpstf(2, 1) = 4;
    chpstf(2, 1) = 10;
    struct Case {
        const char* name;
        bool pixe, sims, nrp;
        bool stops;
    };
    for (const Case& c :
         {Case{"backscattering", false, false, false, true},
          Case{"PIXE", true, false, false, false}, Case{"SIMS", false, true, false, false},
          Case{"resonance", false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        pixeflag(1) = c.pixe;
        simsflag(1) = c.sims;
        nrpflag(1) = c.nrp;
        back = 5.0F;
        bool stopped = false;
        try {
            THINPLUR();
        } catch (const StopRun& e) {
            stopped = true;
            EXPECT_EQ(e.text(), " THINPLUR is not available in this version");
        }
        EXPECT_EQ(stopped, c.stops);
        if (!c.stops) {
            EXPECT_EQ(back(1, 1), 5.0F);
        }
    }
}

}  // namespace
