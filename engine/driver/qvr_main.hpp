#pragma once
// The program entry of the engine and its loop over the samples of a batch.
//
// One run processes one batch: built-in defaults, banner, run options, the batch itself; then
// either the simulate-only driver takes over, or every sample is walked in turn. A selected
// sample is set up, fitted, recomputed and written; the lines of any other sample are copied
// from the previous result batch. The new result batch is written while the previous one is
// read back from its scratch copy "fortspc.01".

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "engine/physics/stopping_state.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

// The previous result batch (unit 17, the scratch copy "fortspc.01") and the new one (unit
// 18, `namebatchx`); both stay open for the whole sample loop and advance together, sample by
// sample. The result-batch writer reads a fitted sample's old lines from the first and writes
// its new ones to the second.
extern TextFile fortspc_unit;
extern std::ofstream spx_unit;
inline constexpr const char* fortspc_name = "fortspc.01";

// Date and time at which the current sample started (selected or not); the result headers
// show it.
extern platform::DateTime sample_start;

// The final calculation of the current sample has run; cleared at every sample start.
extern bool flagfinal;
// Switch read by the slab calculation; off only around single calls made for a set-up.
extern bool edoutflag;

// Relative changes of the figure of merit after which the annealing and the local search
// recompute double scattering (also the straggling tables), the DEPTH energy spread and the
// multiple-scattering polynomials.
extern float ds_recalc_ratio;
extern float mw_recalc_ratio;
extern float ms_recalc_ratio;

// Run switches that the sequence of a selected sample reads and that other parts of the engine
// set: the geometry keywords and the Bayesian-inference settings.
extern bool flagfitsc;  // stopping-curve fit mode (geometry keyword "Fitsc")
extern bool flagbi;     // Bayesian inference requested (mcmc.bi)
// The inclusion switches are shared counts (engine/state/counts.hpp).
// The letter last read from the hand-shake file talk.w: "r" while the engine re-simulates in
// repeat mode, "t" to end it, blank otherwise. The set-up reads it to size its tables.
extern char talkflag;

// The driver's former namespace for these names: they and the current-spectrum index `iong`
// are reached through it as the one variable each. The layer count of the current profile is
// declared here rather than in namespace qvr: the profile reader keeps a local accessor of that
// very name, which a shared `qvr::nlays` would make ambiguous.
namespace driver_state {
using ::qvr::flagbi;
using ::qvr::flagfitsc;
using ::qvr::iong;
extern std::int32_t nlays;  // layers of the current profile, as the profile reader sets it
}  // namespace driver_state

// The whole run: `args` are the command-line arguments (without the program name), `in` the
// console input for the ones that are blank or missing. Returns at the normal end of the run
// (after its stop text " "); a fatal error stops the run (engine/runtime/stop.hpp).
void MAIN__(const std::vector<std::string>& args, std::istream& in);

// Parts of the run that the simulate-only driver shares.
// Copies the result batch to "fortspc.01" and opens both result-batch units.
void open_result_batch_units();
// Copies the `ngeom`(is) lines of the current sample from unit 17 to unit 18 without their
// trailing blanks.
void copy_sample_lines();
// Closes both units; the grown result batch replaces the old one.
void close_result_batch_units();
// After each sample: the result batch becomes the lines written so far followed by the lines
// of the samples still to come, as they stood.
void publish_result_batch();
// After a stop inside the loop: the lines of unit 17 not yet read go to unit 18 as they are,
// so that the result batch keeps the samples the run did not reach; then closes both.
void keep_rest_of_result_batch();
// The figure-of-merit line of the run options.
std::string figure_of_merit_line();
// " <label>" followed by the date and time in the layout of the sample log.
std::string log_time_line(const std::string& label, const platform::DateTime& t);

}  // namespace qvr
