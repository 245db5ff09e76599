#pragma once
// The simulate-only run: every selected sample is simulated from its starting profile, its
// results and its result-batch lines are written, and the run ends. With the repeat command
// "r" in the hand-shake file talk.w and exactly one selected sample, the engine keeps that
// sample loaded and simulates it again whenever its profile, one of its geometry files or the
// batch file gets a new time stamp, until talk.w says "t" (the engine then answers "n" in
// talk.n), talk.w disappears, or one day of polling has passed.
//
// Shared names used here: itype is the run option `runtype`, isel `ord`, ismooth
// `smooth_data`, flagpure `pure_simulation`, NAMEBATCH `namebatch`, nameprf the profile
// reader's `prf_name`, talkflag the driver's `talkflag`.

#include <cstdint>
#include <functional>
#include <iosfwd>

#include "engine/runtime/ftext.hpp"

namespace qvr {

// Polls of 50 ms in one day: the repeat loop gives up after this many.
inline constexpr std::int64_t repeat_poll_limit = 1728000;
inline constexpr int repeat_poll_ms = 50;

// The routines the simulate-only run reaches beyond the driver's table
// (engine/driver/entry_points.hpp), and its wait between two polls. Each shipped entry is the
// routine itself. Tests replace entries with recording fakes, make the wait change files instead
// of sleeping, and lower the poll limit.
struct SingleSeam {
    std::function<void()> WRITE_SPC;  // the sample's lines of the new result batch
    std::function<void()> DEALLOC_VARS_SPEC;
    std::function<void(FText<12>&)> FILEPEAKSEDGES;           // name of the peaks-and-edges file
    std::function<void(std::int32_t, std::ostream&)> SMOOTH;  // daxx into sdata
    std::function<void()> XPILEUP;
    std::function<void()> THINPLUR;
    std::function<void()> GUESS_NDPEXP;
    std::function<void()> CHPAR_REPEAT;
    std::function<void()> CHANGPAR_2;
    std::function<void()> CHANGE_SPC;
    std::function<void(std::int32_t)> CHANGE_GEO;
    // The wait between two polls of the repeat loop, in milliseconds.
    std::function<void(int)> sleep_ms;
    std::int64_t poll_limit = repeat_poll_limit;
};

SingleSeam& single_seam();
SingleSeam shipped_single_seam();
void restore_single_seam();

// The simulate-only run; ends the run with the stop text "Simulated spectra in bFxy.DAT (b
// batch name, x sample number, y geometry number)" (a normal end, status 0), or with the stop
// of a called routine.
void SINGLE();

// The allowed changes of the experimental parameters in repeat mode, current sample: the beam
// energy may change by half its value unless its fit is switched on; every other parameter
// (and a fitted beam energy keeps its own) is left free up to 1.0e22.
void CHPAR_REPEAT();

}  // namespace qvr
