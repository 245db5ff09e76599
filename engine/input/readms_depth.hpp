#pragma once
// Keyword-section handlers of the depth-resolution keywords (wdep, mdep: a run of the outside
// DEPTH programs; dept: a DEPTH correction file of one element) and the reader of the MDEPTH
// parameter file that a wdep or mdep line names, read when the geometry's section has ended.

#include <cstdint>
#include <functional>

#include "engine/input/readms.hpp"
#include "engine/runtime/ftext.hpp"

namespace qvr {

// Run-level DEPTH settings, read by the DEPTH runs and the result writer.
extern bool flag_depth;          // some geometry of the run uses a DEPTH keyword
extern FText<132> md_title;      // the run's DEPTH text, line 1 of an MDEPTH file (also depth_dir)
extern std::int32_t md_nlayers;  // layer lines the mdepth.exe input receives

// Completes the energy-spread table of element i of geometry iong after it has been read; the
// shipped entry is MAKEMOREDEPTH. Tests put a recording function here and restore it.
extern std::function<void(std::int32_t i)> makemoredepth_seam;
void restore_makemoredepth_seam();

// Row handlers.
KeywordNext readms_wdep();
KeywordNext readms_mdep();
KeywordNext readms_dept();

// Reads the MDEPTH parameter file fmdepth(iong) into the DEPTH settings of geometry iong and
// derives the beam, angle and detector-foil values of the DEPTH run.
void READ_MDEPTH();

}  // namespace qvr
