// The fitting seam: every foreign entry that is not built yet stops with its own name, the
// draw source is the engine's generator, and a replaced entry is put back by the restore.
#include "engine/fitting/fit_seam.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/random.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

std::string stop_text(const std::function<void()>& call) {
    try {
        call();
    } catch (const StopRun& e) {
        return e.what();
    }
    return "no stop";
}

TEST(FitSeam, ShippedLocalSearchInsideTheChainIsTheRealRoutine) {
    restore_fit_seam();
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    FitSeam& s = fit_seam();
    long calls = 0;
    s.NTESKSIM = [&calls](float& x2) {
        ++calls;
        x2 = 2.0f;
    };
    s.R = [] { return 0.5f; };
    const std::int32_t nlay_before = driver_state::nlays;
    driver_state::nlays = 1;
    thick(1) = 100.0f;
    molamnt(1, 1) = 1.0f;
    EXPECT_EQ(stop_text([&] { s.OLDBAG_MCMC(); }), "no stop");
    // The first figure, then the sweeps of a state whose figure never changes.
    EXPECT_GE(calls, 1);
    driver_state::nlays = nlay_before;
    restore_fit_seam();
}

TEST(FitSeam, ShippedLimitsAndRebuildsAreTheRealRoutines) {
    restore_fit_seam();
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    FitSeam& s = fit_seam();
    xparx(1, 4, 1) = 0.5f;
    xparx(1, 4, 2) = 3.0f;
    exp_par(4, 1) = 7.0f;
    s.LIMIT3(7.0f, 4, 1);
    EXPECT_EQ(exp_par(4, 1), 3.0f);
    chmspoly = 0.5f;
    free_mspoly(1, 1) = 0;
    mscutoff(1, 1) = 0;
    xmspolyx(1, 1, 1) = 2.0f;
    mspoly(1, 1, 1) = 9.0f;
    s.LIMITMS(1, 1);
    EXPECT_EQ(mspoly(1, 1, 1), 3.0f);
    // Nothing fitted: the rebuilds have nothing to do and do not stop.
    EXPECT_EQ(stop_text([&] { s.RECALC_STOP(1); }), "no stop");
    EXPECT_EQ(stop_text([&] { s.RECALC_NONRUTCS(); }), "no stop");
    EXPECT_EQ(stop_text([&] { s.RECALC_NONRUTCS_IONG(); }), "no stop");
    EXPECT_EQ(stop_text([&] { s.RECALC_FITSC(); }), "no stop");
}

TEST(FitSeam, DrawsFollowTheEngineStream) {
    restore_fit_seam();
    const auto s1 = seed1;
    const auto s2 = seed2;
    const float a = fit_seam().R();
    const float b = fit_seam().R();
    seed1 = s1;
    seed2 = s2;
    EXPECT_EQ(a, R());
    EXPECT_EQ(b, R());
}

TEST(FitSeam, RestorePutsTheShippedEntryBack) {
    int calls = 0;
    fit_seam().R = [&] {
        ++calls;
        return 0.25f;
    };
    EXPECT_EQ(fit_seam().R(), 0.25f);
    EXPECT_EQ(calls, 1);
    restore_fit_seam();
    const float u = fit_seam().R();
    EXPECT_EQ(calls, 1);
    EXPECT_GT(u, 0.0f);
    EXPECT_LT(u, 1.0f);
}

}  // namespace
