/*
 * Fills, copies and compares the records that describe a run, and holds the shared ones. Values
 * come from three sources: the start-up set, the fallback set and a table of five speed presets.
 * EngineTailDefaults finishes two of these paths by replacing the optional tail values and marking
 * them as not the record's own. Comparison and preset loading go through the same two field lists,
 * so a field's place in those lists decides whether it counts as preset, as other or not at all.
 */
#include "frontend/run/run_settings.hpp"

#include <tuple>

#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/technical_file.hpp"

namespace Mod {

RunSettings Techen;
RunSettings TCNdummy;
RunSettings TCNkeep;
std::int16_t TCNpreset = 0;
std::array<bool, 8> TCNpresetIsDefault = {true, true, true, true, true, true, true, true};

namespace {

// The rows of kPresets are filled by position, so a field moved here without moving its column
// gives every preset wrong values and no compile error.
struct Preset {
    float P0, ak, bk;
    float al, bl;
    float maxtrans, error1, error2, Tminimo, accmax, factnlay, xdmin;
};

// Ultra-Fast, Fast, Normal, Slow, Ultra-Slow.
constexpr Preset kPresets[5] = {
    {0.5f, 0.2f, 0.5f, 15, 10, 50000.0f, 0.05f, 0.005f, 10.0f, 0.075f, 1.5f, 200.0f},
    {0.9f, 0.23f, 0.52f, 40, 100, 75000.0f, 0.05f, 0.005f, 1.0f, 0.1f, 1.25f, 150.0f},
    {0.9f, 0.28f, 0.52f, 75, 200, 100000.0f, 0.05f, 0.005f, 0.1f, 0.1f, 1.0f, 100.0f},
    {0.9f, 0.31f, 0.55f, 250, 200, 100000.0f, 0.03f, 0.0025f, 0.01f, 0.1f, 1.0f, 75.0f},
    {0.9f, 0.35f, 0.55f, 750, 200, 100000.0f, 0.005f, 0.001f, 0.001f, 0.1f, 1.0f, 50.0f},
};

// Indexed by speed minus 1. The last two names have no row in kPresets: they name files but carry
// no built-in values.
const char* const kPresetNames[7] = {"Ultra-Fast", "Fast",   "Normal",      "Slow",
                                     "Ultra-Slow", "Custom", "Local-Search"};

// The preset part of a record, in the order the comparison visits it.
template <class Record>
auto presetPart(Record& r) {
    // A tuple of references: assigning to it writes into the record, comparing it reads the
    // record. The order must match the tie in TCNpresetDefaults, because nearly all members are
    // plain floats and a swap would compile.
    return std::tie(r.P0, r.ak, r.bk, r.al, r.bl, r.maxtrans, r.error1, r.error2, r.Tminimo,
                    r.accmax, r.factnlay, r.xdmin);
}

// Everything else that counts; NotFromSPX, PoissonNoise, X2norm and LogCutoff stay out.
template <class Record>
auto otherPart(Record& r) {
    // A new setting must be added here or in presetPart, otherwise CompareTCN treats records that
    // differ only in it as equal. tailLines and fileSwitches are in neither list.
    return std::tie(r.gainvar, r.msvar, r.offsetvar, r.sparevar, r.quadvar, r.chargevar,
                    r.CMDspeed, r.f4_comp, r.f4_nlays, r.f4_thick, r.compression, r.fwhm,
                    r.isotopes, r.fitflag, r.msflag, r.flagndp, r.Flagoldb, r.smoothing,
                    r.pointbypoint, r.icross, r.imaxnlays, r.innstop, r.maxthick, r.BI,
                    r.FromQVRprf, r.nlini, r.SimPUPfromSim, r.RunBatch, r.BayesOn);
}

}  // namespace

// Fields not set here keep the zero or unset state of a fresh record, among them PoissonNoise and
// fileSwitches.
RunSettings StartupRunSettings(std::int16_t syntaxVersion) {
    RunSettings r;
    r.Flagoldb = -1;
    r.fitflag = {0, 0, 0, 0, 0, 0};
    r.gainvar = 0.02f;
    r.offsetvar = 10;
    r.sparevar = 1;
    r.chargevar = 0.1f;
    r.quadvar = 0.02f;
    r.msflag = 0;
    r.msvar = 0.1f;
    r.P0 = 0.9f;
    r.ak = 10;
    r.bk = 10;
    r.al = 0;
    r.bl = 0;
    r.maxtrans = 100;
    r.error1 = 0.005f;
    r.error2 = 0.0005f;
    r.Tminimo = 10;
    r.accmax = 0.1f;
    r.factnlay = 1;
    r.xdmin = 100;
    r.maxthick = 0.1f;
    r.nlini = 10;
    // Version 0 gives 3, version 9 gives 0, and -1 gives 0 although it is below 9.
    r.compression = (syntaxVersion < 9 && syntaxVersion != -1) ? 3 : 0;
    r.fwhm = 1;
    r.isotopes = 1;
    r.smoothing = 0;
    r.pointbypoint = 1;
    // Lines 23 to 30 of a technical file written from these settings are left out: the values
    // are those the engine takes without them, so the window shows what the engine runs.
    EngineTailDefaults(r);
    r.CMDspeed = "0";
    r.RunBatch = 0;
    r.FromQVRprf = -1;
    // A first start's settings take the profiles from qvr.prf, not from a result batch that
    // may not exist yet (0 here would send every first run, and the simple simulator's
    // commits, to the .spx).
    r.NotFromSPX = -1;
    r.BayesOn = 0;
    r.BI = {10000, 1, 0, 1};
    r.SimPUPfromSim = 0;
    r.X2norm = 1;
    r.LogCutoff = 0;
    return r;
}

// Techen has to be filled first, since the other two records are copied from it.
void ResetRunSettings(std::int16_t syntaxVersion) {
    Techen = StartupRunSettings(syntaxVersion);
    AssignRunSettings(TCNdummy, Techen);
    AssignRunSettings(TCNkeep, Techen);
    TCNpreset = 0;
    TCNpresetIsDefault.fill(true);
    Technical::TCNfile.clear();
}

// Works in place and overwrites the tail values, the speed word and the batch switches too;
// TechnicalFileFallback is the variant that spares the run's own choices.
void TechnicalFallback(RunSettings& r) {
    r.Flagoldb = 1;
    r.fitflag = {0, 1, 1, 0, 1, 0};
    r.gainvar = 0.02f;
    r.offsetvar = 10;
    r.sparevar = 1;
    r.chargevar = 0.1f;
    r.quadvar = 0.01f;
    r.msflag = 0;
    r.msvar = 0.1f;
    r.P0 = 0.9f;
    r.ak = 0.23f;
    r.bk = 0.52f;
    r.al = 40;
    r.bl = 100;
    r.maxtrans = 75000;
    r.error1 = 0.05f;
    r.error2 = 0.005f;
    r.Tminimo = 1;
    r.accmax = 0.1f;
    r.factnlay = 1.25f;
    r.xdmin = 50;
    r.maxthick = 50000;
    r.nlini = 15;
    r.compression = 0;
    r.fwhm = 1;
    r.isotopes = 1;
    r.smoothing = 0;
    r.pointbypoint = 1;
    r.imaxnlays = 5000;
    r.icross = 3000;
    r.innstop = 1000;
    r.f4_nlays = 1;
    r.f4_thick = 1;
    r.f4_comp = 1;
    r.flagndp = {0, 0, 0};
    // All eight optional lines count as the record's own, because values such as 5000 and 3000
    // above differ from the 2000 and 1000 of EngineTailDefaults.
    r.tailLines = 8;
    r.fileSwitches.reset();
    r.CMDspeed = "1";
    r.RunBatch = 0;
    r.FromQVRprf = -1;
    r.BayesOn = 0;
    r.SimPUPfromSim = 0;
    r.X2norm = 1;
    r.LogCutoff = 0;
}

void TechnicalFileFallback(RunSettings& r) {
    // The fallback goes into a copy so that r still holds the old run choices to take back below;
    // r is overwritten only at the end.
    RunSettings f = r;
    TechnicalFallback(f);
    // What the run set-up holds for the run.
    f.compression = r.compression;
    f.fwhm = r.fwhm;
    f.isotopes = r.isotopes;
    f.smoothing = r.smoothing;
    f.pointbypoint = r.pointbypoint;
    f.fileSwitches = r.fileSwitches;
    f.CMDspeed = r.CMDspeed;
    f.RunBatch = r.RunBatch;
    f.FromQVRprf = r.FromQVRprf;
    f.NotFromSPX = r.NotFromSPX;
    f.PoissonNoise = r.PoissonNoise;
    f.BayesOn = r.BayesOn;
    f.BI = r.BI;
    f.SimPUPfromSim = r.SimPUPfromSim;
    f.X2norm = r.X2norm;
    f.LogCutoff = r.LogCutoff;
    // Must follow TechnicalFallback, which set tailLines to 8 and its own tail numbers; this call
    // brings them to 0 and the engine's values.
    EngineTailDefaults(f);
    r = f;
}

void EngineTailDefaults(RunSettings& r) {
    r.imaxnlays = 2000;
    r.icross = 1000;
    r.innstop = 1000;
    r.f4_nlays = 1;
    r.f4_thick = 1;
    r.f4_comp = 1;
    r.flagndp[1] = 1;
    r.flagndp[2] = 1;
    r.tailLines = 0;
}

// Tests for the speeds that are not custom, so any other text counts as custom: "3" and "p" give
// false, while "6", an empty text and "10" give true.
bool SwitchesFromTechnicalFile(const RunSettings& r) {
    const std::string& s = r.CMDspeed;
    // "7" is the set-up window's own name of the local search "x".
    const bool commandLine =
        s == "p" || s == "x" || s == "7" || (s.size() == 1 && s[0] >= '0' && s[0] <= '5');
    return !commandLine;
}

void HoldTailLine(RunSettings& r, int line) {
    const int n = line - 22;
    if (n >= 1 && n <= 8 && r.tailLines < n) r.tailLines = static_cast<std::int16_t>(n);
}

// Copies every field, including those CompareTCN ignores; the records share nothing afterwards.
void AssignRunSettings(RunSettings& destination, const RunSettings& source) {
    destination = source;
}

void TCNpresetDefaults(std::int16_t speed, RunSettings& record) {
    if (speed < 1 || speed > 5) return;
    const Preset& p = kPresets[speed - 1];
    // Writes through the references into the record. Fields outside the preset part, such as
    // Flagoldb and maxthick, stay as they were.
    presetPart(record) = std::tie(p.P0, p.ak, p.bk, p.al, p.bl, p.maxtrans, p.error1, p.error2,
                                  p.Tminimo, p.accmax, p.factnlay, p.xdmin);
}

std::string TCNpresetName(const std::string& speed, const std::string& extension) {
    // Exactly one character is accepted, so "10" or " 3" gives an empty text. "3" picks entry 2
    // and yields "Normal.TCN".
    if (speed.size() != 1 || speed[0] < '1' || speed[0] > '7') return {};
    const std::string name = kPresetNames[speed[0] - '1'];
    return extension.empty() ? name + ".TCN" : name + "." + extension;
}

std::int16_t CompareTCN(const RunSettings& first, const RunSettings& second,
                        std::int16_t presetOnly) {
    // Floats are compared exactly, so a value that differs in its last bit already makes the
    // records differ.
    if (presetPart(first) != presetPart(second)) return -1;
    if (presetOnly != 0) return 0;
    return otherPart(first) == otherPart(second) ? 0 : -1;
}

// The start-up settings match none of the five presets, as their ak is 10.
bool IsPresetTCN(std::int16_t speed, const RunSettings& record) {
    RunSettings reference;
    TCNpresetDefaults(speed, reference);
    return CompareTCN(record, reference, 1) == 0;
}

std::string RunPRFname() {
    // Any non-zero value selects the common profile, not just -1.
    if (Techen.FromQVRprf != 0) return "QVR.PRF";
    std::int16_t length = 3;
    std::int16_t sample = CurSample;
    return SamplePRFname(length, sample);
}

}  // namespace Mod
