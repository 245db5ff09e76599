/*
 * Checks which routines run for each spectrum and what they leave behind: the choice by technique,
 * the weighted passes over a thickness distribution, the recursion for rough layers and the adding
 * of one spectrum to another. A test builds a small sample with make_sample, changes the shared
 * global arrays and the spectrum index iong, calls a dispatch routine, then compares the recorded
 * calls or the values in totspc. Recording routines take the place of the physics and yield
 * constants, so expected sums can be worked out by hand. The list of calls grows until a test
 * clears it, so some expectations cover several routines in a row.
 */
#include "engine/simulation/dispatch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/spreading.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;
using Names = std::vector<std::string>;

class Dispatch : public SimFixture {};

TEST_F(Dispatch, TechniqueOrder) {
    struct Case {
        const char* technique;
        FArray<bool, 1>* flag;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"nrp", &nrpflag, {"SPCTRM_NRP"}},
        {"pixe", &pixeflag, {"CPIXEMAIN"}},
        {"rbs", &rbsflag, {"LAYERM", "SPCTRM"}},
        {"erda", &erdaflag, {"LAYERM", "SPCTRM"}},
        {"nra", &nraflag, {"LAYERM", "SPCTRM_NRA"}},
        {"sims", &simsflag, {"SIMS"}},
        {"none", nullptr, {}},
    };
    for (const Case& c : cases) {
        make_sample(1, 8);
        // The sample starts as an RBS spectrum, so its flag has to go before the row's own flag is
        // set; otherwise the row without a technique would still run LAYERM and SPCTRM.
        rbsflag(1) = false;
        if (c.flag) (*c.flag)(1) = true;
        calls.clear();
        iong = 1;
        technique_dispatch();
        EXPECT_EQ(call_names(), c.expected) << c.technique;
    }
    // The first flag that holds decides: resonance profiling before anything else.
    make_sample(1, 8);
    nrpflag(1) = pixeflag(1) = rbsflag(1) = nraflag(1) = true;
    calls.clear();
    technique_dispatch();
    EXPECT_EQ(call_names(), Names{"SPCTRM_NRP"});
}

TEST_F(Dispatch, FitWindows) {
    struct Case {
        std::int32_t second_start;
        std::int32_t expected_second;
    };
    // The first window's start moves up by ifwhmx2, 10 + 8 = 18, and no later window may begin
    // below that. A second start of 150 is kept, while 5 is raised to 18. The window ends stay
    // where they are.
    for (const Case c : {Case{150, 150}, Case{5, 18}}) {
        make_sample(1, 400);
        nrois(1) = 2;
        xini(1, 1) = 10;
        xfin(1, 1) = 200;
        xini(1, 2) = c.second_start;
        xfin(1, 2) = 300;
        ifwhmx2(1) = 8;
        CALC_TOTSPC();
        EXPECT_EQ(xinir(1, 1), 18);
        EXPECT_EQ(xfin(1, 1), 200);
        EXPECT_EQ(xinir(1, 2), c.expected_second);
        EXPECT_EQ(xfin(1, 2), 300);
    }
}

// With flagfitsc set, the window starts are still moved and linked spectra still added, but no
// technique routine is called. The sum is taken from what totspc already holds: 1 + 1 = 2 in the
// target.
TEST_F(Dispatch, StoppingFitModeComputesNothingButWindowsAndLinks) {
    make_sample(2, 20);
    driver_state::flagfitsc = true;
    fmultspec(1, 2) = 1;
    totspc = 1.0f;
    ifwhmx2(2) = 4;
    CALC_TOTSPC();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(xinir(2, 1), 5);
    EXPECT_FLOAT_EQ(totspc(1, 1), 2.0f);
    CALC_FUNCTION();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, WeightedPassesAndLoopEnd) {
    make_sample(1, 10);
    loop_function(1) = true;
    loop_deltfoil_n(1) = 3;
    p_thick_active(1, 1) = 0.2f;
    p_thick_active(1, 2) = 0.3f;
    p_thick_active(1, 3) = 0.5f;
    iong = 1;
    CALC_FUNCTION_IONG();
    // Each pass records LAYERM and then SPCTRM, so three passes give six entries and the odd
    // positions carry the weights.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "SPCTRM g=1 pass=1 w=0.200000");
    EXPECT_EQ(calls[3], "SPCTRM g=1 pass=2 w=0.300000");
    EXPECT_EQ(calls[5], "SPCTRM g=1 pass=3 w=0.500000");
    EXPECT_EQ(iloop, 1);
    EXPECT_FLOAT_EQ(totspc(5, 1), 1.0f);  // weights summing to 1 of a constant 1

    // No pass at all: nothing computed, but the loop is closed (the spectrum is cleared).
    calls.clear();
    loop_deltfoil_n(1) = 0;
    // Starting from a value other than 1 shows that the routine resets iloop itself, even when no
    // pass runs.
    iloop = 7;
    CALC_FUNCTION_IONG();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(iloop, 1);
    EXPECT_FLOAT_EQ(totspc(5, 1), 0.0f);
}

// CALC_TOTSPC gives the caller's iong back, while CALC_FUNCTION leaves it one past the last
// spectrum, 3 + 1 = 4. Code that indexes by iong after CALC_FUNCTION must set it first.
TEST_F(Dispatch, IndexAfterEachRoutine) {
    make_sample(3, 10);
    iong = 2;
    CALC_TOTSPC();
    EXPECT_EQ(iong, 2);
    recalc_iong = false;
    xinir(1, 1) = 77;
    CALC_FUNCTION();
    // The list was not cleared in between, so the six pairs are three spectra from each routine.
    // CALC_FUNCTION therefore computes spectra whose recalc_iong is false, and the 77 shows that
    // it leaves the windows alone.
    EXPECT_EQ(call_names(), (Names{"LAYERM", "SPCTRM", "LAYERM", "SPCTRM", "LAYERM", "SPCTRM",
                                   "LAYERM", "SPCTRM", "LAYERM", "SPCTRM", "LAYERM", "SPCTRM"}));
    EXPECT_EQ(xinir(1, 1), 77);
    EXPECT_EQ(iong, 4);
    NONRECURSIVE_CALC_FUNCTION();
    EXPECT_EQ(iong, 4);
}

TEST_F(Dispatch, RoughLayersGoThroughTheRecursion) {
    make_sample(2, 10);
    roughness_recursive(2) = true;
    SimEntryPoints& e = sim_entry_points();
    e.INITIALISEVARS_ROUGHDIST_IONG = [this] { record("INIT"); };
    e.RECURSIVECALL_CALC_FUNCTION_IONG = [this](std::int32_t& n) {
        record("RECURSE_IONG n=" + std::to_string(n));
    };
    e.CLOSEVARS_ROUGHDIST_IONG = [this] { record("CLOSE"); };
    e.RECURSIVECALL_CALC_FUNCTION = [this](std::int32_t& n) {
        record("RECURSE n=" + std::to_string(n));
    };
    iong = 2;
    CALC_FUNCTION_IONG();
    EXPECT_EQ(calls, (Names{"INIT g=2", "RECURSE_IONG n=2 g=2", "CLOSE g=2"}));
    calls.clear();
    CALC_FUNCTION();
    // The setup runs for both spectra before the single recursive call, and the cleanup runs for
    // both after it. During the recursion iong stands at 3, one past the last spectrum.
    EXPECT_EQ(calls, (Names{"INIT g=1", "INIT g=2", "RECURSE n=2 g=3", "CLOSE g=1", "CLOSE g=2"}));
    // A rough layer beyond the profile's layers does not count.
    calls.clear();
    roughness_recursive(2) = false;
    roughness_recursive(3) = true;
    iong = 2;
    CALC_FUNCTION_IONG();
    EXPECT_EQ(call_names(), (Names{"LAYERM", "SPCTRM"}));
}

TEST_F(Dispatch, ShippedTechniqueEntriesAreTheRealRoutines) {
    make_sample(1, 10);
    restore_sim_entry_points();
    // A SIMS spectrum without a profiled element: the real profile routine clears it.
    rbsflag(1) = false;
    simsflag(1) = true;
    simselem(1) = 0;
    flag_latent = false;
    totspc = 4.0f;
    EXPECT_NO_THROW(technique_dispatch());
    for (std::int32_t ich = 1; ich <= NCH; ++ich) EXPECT_EQ(totspc(ich, 1), 0.0f);
    // A spectrum without technique leaves it alone.
    simsflag(1) = false;
    totspc = 4.0f;
    EXPECT_NO_THROW(CALC_TOTSPC());
}

// Summed spectra: spectrum 1 computes the constant a = 1, spectrum 2 the constant b = 2.
class SummedSpectra : public SimFixture {};

TEST_F(SummedSpectra, TargetHoldsTheSumWhicheverWay) {
    for (const bool two_into_one : {true, false}) {
        make_sample(2, 30);
        const std::int32_t source = two_into_one ? 2 : 1;
        const std::int32_t target = two_into_one ? 1 : 2;
        fmultspec(1, source) = target;
        xini(target, 1) = 5;
        xfin(target, 1) = 20;
        xfin(source, 1) = 15;
        CALC_TOTSPC();
        for (std::int32_t ich = 1; ich <= 30; ++ich) {
            // The source is added only where the two windows overlap: 5 to 20 in the target and up
            // to 15 in the source give channels 5 to 15, with 1 + 2 = 3. Elsewhere the target
            // keeps its own constant, and the source is never changed.
            const float expected = (ich >= 5 && ich <= 15) ? 3.0f : static_cast<float>(target);
            EXPECT_FLOAT_EQ(totspc(ich, target), expected) << "channel " << ich;
            EXPECT_FLOAT_EQ(totspc(ich, source), static_cast<float>(source));
        }
    }
}

TEST_F(SummedSpectra, MarkingOnlyTheSourceRebuildsTheGroup) {
    make_sample(3, 10);
    fmultspec(1, 2) = 1;
    fmultspec(1, 3) = 1;
    recalc_iong = false;
    // The target stores the sum and not its parts, so one changed source means computing the whole
    // group again. The routine marks the other members itself, which the last check reads back.
    recalc_iong(2) = true;
    CALC_TOTSPC();
    EXPECT_EQ(call_names(), (Names{"LAYERM", "SPCTRM", "LAYERM", "SPCTRM", "LAYERM", "SPCTRM"}));
    EXPECT_FLOAT_EQ(totspc(4, 1), 1.0f + 2.0f + 3.0f);
    EXPECT_TRUE(recalc_iong(1) && recalc_iong(3));
}

TEST_F(SummedSpectra, RepeatedCallsGiveTheSameSpectraAndFigure) {
    make_sample(2, 10);
    fmultspec(1, 2) = 1;
    mcmcdata = 2.0f;
    x2_nspec = 1.0f;
    float first = 0.0f;
    NTESKSIM(first);
    const float channel = totspc(3, 1);
    // If the second call added the source to an already summed target, channel 3 would hold 3 + 2
    // = 5 and the figure would be (5 - 2)^2 x 10 = 90 instead of 10.
    float second = 0.0f;
    NTESKSIM(second);
    EXPECT_FLOAT_EQ(totspc(3, 1), channel);
    EXPECT_FLOAT_EQ(channel, 3.0f);
    EXPECT_FLOAT_EQ(first, second);
    EXPECT_FLOAT_EQ(first, 10.0f);  // (3 - 2)^2 over ten channels of the target only
}

TEST_F(SummedSpectra, PixeSourceAddsOnlyLinesMeasuredAtOneOrMore) {
    make_sample(2, 10);
    for (std::int32_t g = 1; g <= 2; ++g) {
        rbsflag(g) = false;
        pixeflag(g) = true;
    }
    fmultspec(1, 2) = 1;
    // The fake library returns yield 10 x g + position for every line of every element.
    alloc(PIXERESULTS, nels);
    pixe_fake = [] {
        for (FIndex i = 1; i <= PIXERESULTS.ubound(1); ++i) {
            for (int p = 0; p < 49; ++p) PIXERESULTS(i).d[p] = 10.0 * stopping_state::iong + p;
        }
    };
    PIXEDATA(2, 1).pixarea[1] = 1.0;  // K of element 1 measured in the source
    PIXEDATA(2, 1).pixarea[9] = 0.5;  // L too weak
    PIXEDATA(1, 1).pixarea[9] = 5.0;  // measured in the target only: not added
    CALC_TOTSPC();
    // A line at index k of pixarea takes position k + 1 of the library's results, so index 1 gives
    // 10 + 2 in the target and 20 + 2 in the source, 34 together. Element 2 has no measured line
    // in the source and keeps the target's own 12.
    EXPECT_DOUBLE_EQ(PIXEFIT(1, 1).pixarea[1], (10.0 + 2) + (20.0 + 2));
    EXPECT_DOUBLE_EQ(PIXEFIT(1, 1).pixarea[9], 10.0 + 10);
    EXPECT_DOUBLE_EQ(PIXEFIT(1, 2).pixarea[1], 10.0 + 2);
    EXPECT_EQ(xinir(1, 1), 1);  // no windows for PIXE spectra
}

}  // namespace
}  // namespace qvr::simtest
