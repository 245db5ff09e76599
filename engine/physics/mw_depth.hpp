#pragma once
// Energy-spread tables from the outside DEPTH programs. For the current geometry `iong`,
// every element whose spread a DEPTH program supplies (fwhmconv = 4) gets one run of
// wdepth.exe (wd_flag set) or mdepth.exe: the engine writes the experiment and the current
// sample into the program's input files, runs it in its own folder under the DEPTH directory
// (md_title, also depth_dir) and reads both result files back into the element's table
// (depth_nm, depth, de_depth, idepth) and the geometry's angular spreads (fi1, fi2, d_ascatt),
// repairs the table, completes it with MAKEMOREDEPTH and builds the angular-spread tables the
// geometry asks for.
//
// The programs are always started with an argument vector in their folder, never through a
// shell; their result files are removed before each run and the exit status is checked, so a
// failed run is never read as a table.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/process.hpp"

namespace qvr {

// Runs WDEPTH when wd_flag(iong) is set, else MDEPTH.
void MW_DEPTH();
// Fills the DEPTH tables of geometry iong from wdepth.exe.
void WDEPTH();
// Fills the DEPTH tables of geometry iong from mdepth.exe.
void MDEPTH();

namespace depth_program {

// Longest DEPTH directory each program's fixed name fields can hold.
inline constexpr std::size_t kWdepthDirMax = 78;
inline constexpr std::size_t kMdepthDirMax = 66;
// Data lines read from a first result file.
inline constexpr std::int32_t kResultLinesMax = 500;

// Iteration step (micrometres) of the current profile and slab division: the slab region's
// depth over twice the slab count, the divisor capped at 200 for wdepth.exe.
float iteration_step(bool capped);
// The step of the last WDEPTH or MDEPTH call (written into the parameter files).
extern float step_um;

// The DEPTH directory of the run as the programs see it: md_title without surrounding
// blanks, taken from the working directory when it is blank or relative.
std::string depth_directory();

// Input files, written into `folder` (P/wdepth, or P/mdepth with its par subfolder) for
// element iel of geometry iong; `dir` is the DEPTH directory P the file names start with.
void write_wdepth_inputs(const std::string& dir, std::int32_t iel);
void write_mdepth_inputs(const std::string& dir, std::int32_t iel);

// Reads both result files into the table of element iel; `header_lines` is the first file's
// header count (7 for wdepth.exe, 6 for mdepth.exe). Returns false when a file can't be
// opened or a header line is missing.
bool read_depth_results(std::int32_t iel, const std::string& first, int header_lines,
                        const std::string& second);

// Makes the energies of element iel's table strictly decreasing and its widths usable, then
// applies f_depth and cte_depth. `wdepth` selects the program's rule for equal energies.
void repair_depth_table(std::int32_t iel, bool wdepth);

// What the driver runs; tests put a recording function here and restore it.
extern std::function<platform::RunResult(const platform::RunRequest&)> run_program_seam;
void restore_run_program_seam();

}  // namespace depth_program

}  // namespace qvr
