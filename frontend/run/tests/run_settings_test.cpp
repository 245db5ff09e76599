/*
 * Checks the record of run settings: how two records compare, what a speed preset fills in, and
 * which values a start gives. Three tables of single-field changes are applied to copies of one
 * base record and sorted by what CompareTCN answers. Its third argument selects the scope, 0 for
 * the command-line and preset fields together and 1 for the preset part alone, and it returns 0
 * for equal and -1 for different. The tests named RunSettings work on local records; those named
 * RunState use the fixture because they change the shared ones.
 */
#include "frontend/run/run_settings.hpp"

#include <gtest/gtest.h>

#include "frontend/main/session.hpp"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "frontend/run/tests/run_fixture.hpp"

namespace {

using Mod::RunSettings;
using Change = std::pair<const char*, std::function<void(RunSettings&)>>;

// Each change alters one field of a record.
const std::vector<Change>& presetChanges() {
    // These twelve fields are the preset part, the same ones that TCNpresetDefaults fills and that
    // the preset test puts back by hand. A field added to the presets belongs in both places.
    static const std::vector<Change> c = {
        {"P0", [](RunSettings& r) { r.P0 += 0.5f; }},
        {"ak", [](RunSettings& r) { r.ak += 0.5f; }},
        {"bk", [](RunSettings& r) { r.bk += 0.5f; }},
        {"al", [](RunSettings& r) { r.al += 1; }},
        {"bl", [](RunSettings& r) { r.bl += 1; }},
        {"maxtrans", [](RunSettings& r) { r.maxtrans += 1; }},
        {"error1", [](RunSettings& r) { r.error1 += 0.5f; }},
        {"error2", [](RunSettings& r) { r.error2 += 0.5f; }},
        {"Tminimo", [](RunSettings& r) { r.Tminimo += 0.5f; }},
        {"accmax", [](RunSettings& r) { r.accmax += 0.5f; }},
        {"factnlay", [](RunSettings& r) { r.factnlay += 0.5f; }},
        {"xdmin", [](RunSettings& r) { r.xdmin += 0.5f; }},
    };
    return c;
}

const std::vector<Change>& otherChanges() {
    // These fields count in the full comparison but not in the preset part. Entries that assign
    // instead of adding or flipping rely on sample() holding another value: FromQVRprf starts at
    // -1, so 0 is a change, and CMDspeed "P" differs from "p" by letter case alone, which must
    // count.
    static const std::vector<Change> c = {
        {"Flagoldb", [](RunSettings& r) { r.Flagoldb = 2; }},
        {"fitflag1", [](RunSettings& r) { r.fitflag[1] ^= 1; }},
        {"fitflag2", [](RunSettings& r) { r.fitflag[2] ^= 1; }},
        {"fitflag3", [](RunSettings& r) { r.fitflag[3] ^= 1; }},
        {"fitflag4", [](RunSettings& r) { r.fitflag[4] ^= 1; }},
        {"fitflag5", [](RunSettings& r) { r.fitflag[5] ^= 1; }},
        {"gainvar", [](RunSettings& r) { r.gainvar += 1; }},
        {"offsetvar", [](RunSettings& r) { r.offsetvar += 1; }},
        {"sparevar", [](RunSettings& r) { r.sparevar += 1; }},
        {"chargevar", [](RunSettings& r) { r.chargevar += 1; }},
        {"quadvar", [](RunSettings& r) { r.quadvar += 1; }},
        {"msflag", [](RunSettings& r) { r.msflag ^= 1; }},
        {"msvar", [](RunSettings& r) { r.msvar += 1; }},
        {"maxthick", [](RunSettings& r) { r.maxthick += 1; }},
        {"nlini", [](RunSettings& r) { r.nlini += 1; }},
        {"compression", [](RunSettings& r) { r.compression += 1; }},
        {"fwhm", [](RunSettings& r) { r.fwhm ^= 1; }},
        {"isotopes", [](RunSettings& r) { r.isotopes ^= 1; }},
        {"smoothing", [](RunSettings& r) { r.smoothing ^= 1; }},
        {"pointbypoint", [](RunSettings& r) { r.pointbypoint ^= 1; }},
        {"imaxnlays", [](RunSettings& r) { r.imaxnlays += 1; }},
        {"icross", [](RunSettings& r) { r.icross += 1; }},
        {"innstop", [](RunSettings& r) { r.innstop += 1; }},
        {"f4_nlays", [](RunSettings& r) { r.f4_nlays ^= 1; }},
        {"f4_thick", [](RunSettings& r) { r.f4_thick ^= 1; }},
        {"f4_comp", [](RunSettings& r) { r.f4_comp ^= 1; }},
        {"flagndp1", [](RunSettings& r) { r.flagndp[1] ^= 1; }},
        {"flagndp2", [](RunSettings& r) { r.flagndp[2] ^= 1; }},
        {"CMDspeed", [](RunSettings& r) { r.CMDspeed = "P"; }},
        {"RunBatch", [](RunSettings& r) { r.RunBatch = -1; }},
        {"FromQVRprf", [](RunSettings& r) { r.FromQVRprf = 0; }},
        {"BayesOn", [](RunSettings& r) { r.BayesOn = -1; }},
        {"BI0", [](RunSettings& r) { r.BI[0] += 1; }},
        {"BI1", [](RunSettings& r) { r.BI[1] += 1; }},
        {"BI2", [](RunSettings& r) { r.BI[2] += 1; }},
        {"BI3", [](RunSettings& r) { r.BI[3] += 1; }},
        {"SimPUPfromSim", [](RunSettings& r) { r.SimPUPfromSim = -1; }},
    };
    return c;
}

const std::vector<Change>& ignoredChanges() {
    static const std::vector<Change> c = {
        {"LogCutoff", [](RunSettings& r) { r.LogCutoff = 0.25f; }},
        {"X2norm", [](RunSettings& r) { r.X2norm = -1; }},
        {"PoissonNoise", [](RunSettings& r) { r.PoissonNoise = -1; }},
        {"NotFromSPX", [](RunSettings& r) { r.NotFromSPX = -1; }},
    };
    return c;
}

RunSettings sample() {
    // Start-up gives the speed "0". A letter is put in its place so that the "P" entry of the
    // table can test that case matters.
    RunSettings r = Mod::StartupRunSettings(0);
    r.CMDspeed = "p";
    return r;
}

TEST(RunSettings, PresetNames) {
    // The speed must be exactly one known digit: "03" and " 3" give an empty name, as do "0", "8"
    // and no text. An empty extension becomes TCN, and a given one is used as written, so "7" with
    // "tcn" gives Local-Search.tcn.
    const struct {
        const char* speed;
        const char* extension;
        const char* name;
    } cases[] = {
        {"3", "", "Normal.TCN"},       {"7", "tcn", "Local-Search.tcn"}, {"1", "", "Ultra-Fast.TCN"},
        {"5", "x", "Ultra-Slow.x"},    {"6", "", "Custom.TCN"},          {"8", "", ""},
        {"03", "", ""},                {" 3", "", ""},                   {"0", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mod::TCNpresetName(c.speed, c.extension), c.name) << "'" << c.speed << "'";
}

TEST(RunSettings, EveryFieldButFourCountsInTheComparison) {
    const RunSettings base = sample();
    // Each change is made to a fresh copy of the base, so an entry that goes unnoticed cannot hide
    // behind an earlier one.
    for (const auto& [name, change] : presetChanges()) {
        RunSettings r = base;
        change(r);
        EXPECT_EQ(Mod::CompareTCN(base, r, 0), -1) << name;
        EXPECT_EQ(Mod::CompareTCN(base, r, 1), -1) << name;
    }
    for (const auto& [name, change] : otherChanges()) {
        RunSettings r = base;
        change(r);
        EXPECT_EQ(Mod::CompareTCN(base, r, 0), -1) << name;
        // The same single change that makes the full comparison fail has to be invisible when only
        // the preset part is compared.
        EXPECT_EQ(Mod::CompareTCN(base, r, 1), 0) << name << " (preset part only)";
    }
    for (const auto& [name, change] : ignoredChanges()) {
        RunSettings r = base;
        change(r);
        EXPECT_EQ(Mod::CompareTCN(base, r, 0), 0) << name;
    }
}

TEST(RunSettings, PresetDefaultsTouchOnlyThePresetPart) {
    const RunSettings base = sample();
    // None of these numbers has a row of defaults, so the record must come back as it was. That
    // includes 6 and 7, although TCNpresetName has file names for both.
    for (std::int16_t speed : {0, 6, 7, -1}) {
        RunSettings r = base;
        Mod::TCNpresetDefaults(speed, r);
        EXPECT_EQ(Mod::CompareTCN(base, r, 0), 0) << speed;
    }
    RunSettings r = base;
    // CompareTCN passes over LogCutoff and PoissonNoise, so it could not tell if the defaults
    // overwrote them. They get values of their own here and are checked directly at the end.
    r.LogCutoff = 0.7f;
    r.PoissonNoise = -1;
    Mod::TCNpresetDefaults(4, r);
    // The Slow row.
    EXPECT_FLOAT_EQ(r.P0, 0.9f);
    // The row is written out as numbers so that a changed default in the table fails here;
    // comparing with another call of TCNpresetDefaults would not notice it.
    EXPECT_FLOAT_EQ(r.ak, 0.31f);
    EXPECT_FLOAT_EQ(r.bk, 0.55f);
    EXPECT_EQ(r.al, 250);
    EXPECT_EQ(r.bl, 200);
    EXPECT_FLOAT_EQ(r.maxtrans, 100000);
    EXPECT_FLOAT_EQ(r.error1, 0.03f);
    EXPECT_FLOAT_EQ(r.error2, 0.0025f);
    EXPECT_FLOAT_EQ(r.Tminimo, 0.01f);
    EXPECT_FLOAT_EQ(r.accmax, 0.1f);
    EXPECT_FLOAT_EQ(r.factnlay, 1);
    EXPECT_FLOAT_EQ(r.xdmin, 75);
    // Put the twelve back: nothing else moved.
    r.P0 = base.P0, r.ak = base.ak, r.bk = base.bk, r.al = base.al, r.bl = base.bl;
    r.maxtrans = base.maxtrans, r.error1 = base.error1, r.error2 = base.error2;
    r.Tminimo = base.Tminimo, r.accmax = base.accmax, r.factnlay = base.factnlay;
    r.xdmin = base.xdmin;
    // With the preset fields restored, any difference still found would be a field that the
    // defaults had no business changing.
    EXPECT_EQ(Mod::CompareTCN(base, r, 0), 0);
    EXPECT_FLOAT_EQ(r.LogCutoff, 0.7f);
    EXPECT_EQ(r.PoissonNoise, -1);
}

TEST(RunSettings, PresetTest) {
    // The five speeds that have a row of defaults.
    for (std::int16_t speed = 1; speed <= 5; ++speed) {
        RunSettings r = sample();
        // Neither gainvar nor the speed text is in the preset part, so these odd values must not
        // keep the record from matching its preset.
        r.gainvar = 99;
        r.CMDspeed = "zz";
        Mod::TCNpresetDefaults(speed, r);
        EXPECT_TRUE(Mod::IsPresetTCN(speed, r)) << speed;
        // A record must not match another speed's row: speed 1 is tried against row 2, the others
        // against row 1.
        EXPECT_FALSE(Mod::IsPresetTCN(speed == 1 ? 2 : 1, r)) << speed;
        // This is the smallest step a float can take towards 1. The test for a preset is therefore
        // exact, and even a difference from rounding makes the record a custom one.
        r.accmax = std::nextafter(r.accmax, 1.0f);
        EXPECT_FALSE(Mod::IsPresetTCN(speed, r)) << speed;
    }
    // Outside 1..5 the reference is all zero.
    RunSettings zero;
    // A default-made record has zeros throughout its preset part, and gainvar lies outside it, so
    // the 3 does not matter.
    zero.gainvar = 3;
    EXPECT_TRUE(Mod::IsPresetTCN(6, zero));
    // The start-up record has preset values other than zero, so it fails against the all-zero
    // reference.
    EXPECT_FALSE(Mod::IsPresetTCN(6, sample()));
}

TEST(RunSettings, CopyIsIndependent) {
    RunSettings source = sample();
    // The array gets values unlike the start-up ones, where BI[0] is 10000, so the comparison
    // below fails if it is not copied.
    source.BI = {20, 2, 1, 0};
    RunSettings copy;
    Mod::AssignRunSettings(copy, source);
    EXPECT_EQ(Mod::CompareTCN(copy, source, 0), 0);
    // The speed is a string, so this shows that the copy has its own text: the source keeps "p",
    // and the two records then compare as different.
    copy.CMDspeed = "5";
    EXPECT_EQ(source.CMDspeed, "p");
    EXPECT_EQ(Mod::CompareTCN(copy, source, 0), -1);
}

TEST(RunSettings, StartupCompressionFollowsTheSyntaxGeneration) {
    // Syntax versions 0 to 8 start with compression 3 and version 9 with 0. A negative version is
    // not taken as an old one: -1 gives 0 as well.
    const std::pair<std::int16_t, std::int16_t> cases[] = {{0, 3}, {7, 3}, {8, 3}, {9, 0}, {-1, 0}};
    for (auto [syntax, compression] : cases)
        EXPECT_EQ(Mod::StartupRunSettings(syntax).compression, compression) << syntax;
    const RunSettings r = Mod::StartupRunSettings(0);
    EXPECT_EQ(r.Flagoldb, -1);
    EXPECT_EQ(r.CMDspeed, "0");
    EXPECT_EQ(r.FromQVRprf, -1);
    EXPECT_EQ(r.NotFromSPX, -1) << "a first start does not run from the result batch";
    EXPECT_EQ(r.BI[0], 10000);
    EXPECT_FLOAT_EQ(r.error2, 0.0005f);
}

class RunState : public run_test::RunTest {};

TEST_F(RunState, ASessionStartsWithEqualCopiesAndDefaultPresets) {
    // One preset flag and one of the copies are spoiled first, so the checks below pass only if
    // BeginSession really resets them.
    Mod::TCNpresetIsDefault[3] = false;
    Mod::TCNdummy.CMDspeed = "4";
    Mod::BeginSession();
    EXPECT_EQ(Mod::Techen.compression, 3) << "a first start's syntax version is below 9";
    // The three shared records are compared in full with Techen as the reference, so the "4" set
    // above must be gone from TCNdummy.
    EXPECT_EQ(Mod::CompareTCN(Mod::TCNdummy, Mod::Techen, 0), 0);
    EXPECT_EQ(Mod::CompareTCN(Mod::TCNkeep, Mod::Techen, 0), 0);
    for (bool b : Mod::TCNpresetIsDefault) EXPECT_TRUE(b);
}

TEST_F(RunState, RunProfileName) {
    Mod::BatchName = "mybatch";
    Mod::CurSample = 12;
    Mod::Techen.FromQVRprf = 0;
    // With FromQVRprf at 0 the name is made from the batch and the sample: three letters of
    // mybatch and then 12.
    EXPECT_EQ(Mod::RunPRFname(), "myb12.prf");
    // With -1 the name is fixed, and neither batch nor sample plays a part.
    Mod::Techen.FromQVRprf = -1;
    EXPECT_EQ(Mod::RunPRFname(), "QVR.PRF");
}

}  // namespace
