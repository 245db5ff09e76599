#pragma once
// The run settings: one record holds everything a run hands to the engine (the technical
// file's annealing schedule and fit freedoms, the words of the engine command line and the
// Bayesian-inference parameters). Techen is what qvr.bat and the technical file are written
// from, TCNdummy what the set-up windows edit, TCNkeep the technical window's snapshot.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Mod {

struct RunSettings {
    // The technical file's whole numbers are 32-bit, as the engine reads them: a value it takes
    // beyond 16 bits is kept, not a reason to stop reading the file.
    std::int32_t Flagoldb = 0;  // mode code of the technical settings: -1, 0, 1, 2 or 3
    // Fit freedoms, index 1..5 (0 unused): gain, offset, spare, charge, quadratic factor.
    std::array<std::int32_t, 6> fitflag{};
    float gainvar = 0;
    float offsetvar = 0;
    float sparevar = 0;
    float chargevar = 0;
    float quadvar = 0;
    std::int32_t msflag = 0;
    float msvar = 0;
    // The preset part: P0 up to xdmin.
    float P0 = 0;
    float ak = 0;
    float bk = 0;
    float al = 0;  // the engine reads lines 9's two numbers as reals
    float bl = 0;
    float maxtrans = 0;
    float error1 = 0;
    float error2 = 0;
    float Tminimo = 0;
    float accmax = 0;
    float factnlay = 0;
    float xdmin = 0;
    float maxthick = 0;
    std::int32_t nlini = 0;
    // Engine arguments 3 to 7.
    std::int32_t compression = 0;  // list index 0..9
    std::int32_t fwhm = 0;
    std::int32_t isotopes = 0;
    std::int32_t smoothing = 0;
    std::int32_t pointbypoint = 0;
    std::int32_t imaxnlays = 0;
    std::int32_t icross = 0;
    std::int32_t innstop = 0;
    std::int32_t f4_nlays = 0;
    std::int32_t f4_thick = 0;
    std::int32_t f4_comp = 0;
    std::array<std::int32_t, 3> flagndp{};  // index 1..2 (0 unused)
    // How many of the technical file's optional lines 23 to 30 (imaxnlays to flagndp(2)) the
    // record holds as values of its own: a file read gives the lines it had, an edit in the
    // technical window the line edited and those before it. The others hold what the engine
    // takes without them and are not written, so that a file read and written back gives the
    // engine the same values.
    std::int16_t tailLines = 8;
    // Lines 18 to 22 of the technical file last read (compression, fwhm, isotopes, smoothing,
    // pointbypoint) while the run takes those switches from its command line (a speed other
    // than custom cooling): the engine reads the file's only for a custom run, so the file keeps
    // its own and the command line's stay as the run set-up shows them. Unset: the file's are
    // the record's switches.
    std::optional<std::array<std::int32_t, 5>> fileSwitches;
    // Engine argument 2: "0".."6", "p" or "x" ("7" only inside the run set-up window); empty
    // counts as "0".
    std::string CMDspeed;
    // -1 run every sample ("Run Batch", qvr.ord unused); 0 the samples of qvr.ord.
    // (Also called AllSamples.)
    std::int16_t RunBatch = 0;
    // -1 the search starts from the common profile qvr.prf; 0 from each sample's own.
    // (Also called CommonPRF and UseQVRPRF.)
    std::int16_t FromQVRprf = 0;
    // 0 the run starts from the result batch (.spx, the letter "f"); -1 not.
    // (Also called StartFromPRF and UsePRFfiles.)
    std::int16_t NotFromSPX = 0;
    std::int16_t PoissonNoise = 0;  // non-zero: a "p" follows the speed word
    std::int16_t BayesOn = 0;       // non-zero: mcmc.bi is written
    // mcmc.bi, index 0..3: chain length (> 9), output type 0..2, data treatment 0..1, error
    // treatment 0..1.
    std::array<std::int32_t, 4> BI{};
    std::int16_t SimPUPfromSim = 0;  // non-zero: speed word "p" instead of "0"
    std::int16_t X2norm = 0;         // engine argument 9: -1 default (blank), 0 or 1
    float LogCutoff = 0;             // engine argument 10; -1 means none
};

extern RunSettings Techen;
extern RunSettings TCNdummy;
extern RunSettings TCNkeep;
// The current preset 1..7 (1 Ultra-Fast .. 5 Ultra-Slow, 6 Custom, 7 Local-Search); 0 for
// the speed words "p" and "x".
extern std::int16_t TCNpreset;
// Per preset index 0..7: True while that preset holds its built-in values.
// (Also called PresetAtDefaults.)
extern std::array<bool, 8> TCNpresetIsDefault;

// The start-up values of Techen; compression is 3 while the geometry syntax generation is
// below 9 and not -1 (0, its value before any geometry was read, included), else 0.
RunSettings StartupRunSettings(std::int16_t syntaxVersion);
// Techen := the start-up values, TCNdummy and TCNkeep copies of it, TCNpreset 0, every
// preset at its defaults, the technical window's TCNfile empty.
void ResetRunSettings(std::int16_t syntaxVersion = 0);
// The values the working settings fall back on when qvr.tcn cannot be read; NotFromSPX,
// PoissonNoise and BI keep theirs.
void TechnicalFallback(RunSettings& record);
// The technical file's values of the fallback for a folder without a technical file, the
// optional lines 23 to 30 left to the engine; the five switches of lines 18 to 22 and the
// command-line fields stay as the record has them (the run set-up shows them).
void TechnicalFileFallback(RunSettings& record);
// The values the engine takes for the optional lines 23 to 30 of the technical file when the
// file does not give them; the record then holds none of them.
void EngineTailDefaults(RunSettings& record);
// True when a run of these settings takes the switches of lines 18 to 22 from the technical
// file: custom cooling (speed "6"), or settings without a speed of the command line.
bool SwitchesFromTechnicalFile(const RunSettings& record);
// The record holds the optional lines up to line (23 to 30) as its own values.
void HoldTailLine(RunSettings& record, int line);

void AssignRunSettings(RunSettings& destination, const RunSettings& source);
// Speeds 1..5 overwrite the preset part with that preset; any other speed changes nothing.
void TCNpresetDefaults(std::int16_t speed, RunSettings& record);
// "1".."7" exactly give the preset's name + ".TCN", or + "." + extension when one is given;
// any other speed text gives an empty text.
std::string TCNpresetName(const std::string& speed, const std::string& extension);
// -1 when the records differ, 0 when equal; a non-zero presetOnly compares the preset part
// only. NotFromSPX, PoissonNoise, X2norm and LogCutoff never count.
std::int16_t CompareTCN(const RunSettings& first, const RunSettings& second,
                        std::int16_t presetOnly);
// True when the preset part equals the built-in values of the speed (all zero for a speed
// outside 1..5).
bool IsPresetTCN(std::int16_t speed, const RunSettings& record);

// The profile file the engine starts from: "QVR.PRF" when Techen starts from the common
// profile, else the current sample's own profile.
std::string RunPRFname();

}  // namespace Mod
