// The fitting seam: every foreign entry that is not built yet stops with its own name, the
// draw source is the engine's generator, and a replaced entry is put back by the restore.
#include "engine/fitting/fit_seam.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/random.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/random_state.hpp"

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

TEST(FitSeam, UnbuiltEntriesStopWithTheirName) {
    restore_fit_seam();
    FitSeam& s = fit_seam();
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"LIMIT3", [&] { s.LIMIT3(1.0f, 2, 1); }},
        {"LIMITMS", [&] { s.LIMITMS(1, 1); }},
        {"RECALC_STOP", [&] { s.RECALC_STOP(1); }},
        {"RECALC_NONRUTCS", [&] { s.RECALC_NONRUTCS(); }},
        {"RECALC_NONRUTCS_IONG", [&] { s.RECALC_NONRUTCS_IONG(); }},
        {"RECALC_FITSC", [&] { s.RECALC_FITSC(); }},
        {"OLDBAG_MCMC", [&] { s.OLDBAG_MCMC(); }},
    };
    for (const auto& [name, call] : cases) {
        EXPECT_EQ(stop_text(call), " " + name + " is not available in this version") << name;
    }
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
