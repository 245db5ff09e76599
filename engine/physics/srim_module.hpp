#pragma once
// Electronic stopping from the outside stopping module (model 4): the input file sr.in, the
// run of SRModule.exe in the engine directory, its output sr.out, and the cache files of one
// ion, target element and energy range in the folder se of the engine directory.
//
// The module is always started with the engine directory as its working directory; the
// engine's own working directory never changes. sr.out is removed before every run, and the
// exit status and the number of values it wrote are checked, so a failed run is never read as
// stopping data.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/stopping_state.hpp"
#include "engine/platform/process.hpp"
#include "engine/runtime/ftext.hpp"

namespace qvr {

// The module's version text, srim_version, is one of the stopping code's shared values
// (engine/physics/stopping_state.hpp).

// Points of a cache curve: value j belongs to j x 0.1 x 2^k / 5000 keV, j = 1..5000.
inline constexpr std::int32_t nsrim_points = 5000;
// Energies of one module run at most.
inline constexpr std::int32_t nsrim_run_max = 1000;

// The engine directory as a folder: the trimmed PATHQVR, empty for the working directory.
std::string srim_engine_folder();
// The folder as messages name it (the working directory's path when it is blank).
std::string srim_folder_text();

// Reads srim_version from the file `version` of the engine directory; stops with
// " Can't read the file version in <dir>" when there is none.
void CHECK_SRIM03_VERSION();
// Reads a cache file into s_stopfile(1..5000). `regenerate` is false only when the version
// line equals srim_version, the count is 5000 and every value reads.
void READ_SRIM03(const std::string& name, bool& regenerate);
// Fills s_stopfile(1..5000) by running the module on the cache grid of range k for target
// entry iel and particle kind `kind` of the current geometry. A particle without charge
// (z1 < 1) gets nnstop(iel, 0..innstop, iong, kind) = 0 and no run.
void SRIM03_GENERATE(std::int32_t iel, std::int32_t kind, std::int32_t k);
// Writes s_stopfile as a cache file: under a temporary name first, then renamed, so that an
// interrupted write never leaves a cache file that looks valid.
void WRITE_SRIM03(const std::string& name);
// Fills nnstop(iel, 0..innstop, iong, kind) directly by running the module on the engine's
// grid; point 0 is 0.
void SRIM03(std::int32_t iel, std::int32_t kind);

// The text of sr.in for one run.
std::string srim_input_text(std::int32_t z1, float m1, std::int32_t z2, std::string_view name,
                            float density, float mass, const std::vector<float>& energies);
// The stopping value of one sr.out field (columns 13 to 21); the second character is taken
// as the decimal point whatever it holds. False when the field is not a number.
bool srim_output_value(std::string_view line, float& value);
// Runs the module for the ion of particle kind `kind` of the current geometry in target
// entry iel at `energies` (any count: runs of at most 1000) and returns the stopping values.
std::vector<float> run_srim_module(std::int32_t iel, std::int32_t kind,
                                   const std::vector<float>& energies);

// How the module is started; tests put a fake in its place. Returns the previous one.
using SrimRunner = std::function<platform::RunResult(const platform::RunRequest&)>;
SrimRunner set_srim_runner(SrimRunner runner);

}  // namespace qvr
