#pragma once
// PIXE peak-area files: the result files of the peak-fitting programs AXIL (data-format code
// 26) and GUPIX (code 28, in its Windows layout or its older text layout). A PIXE spectrum is
// fitted by the X-ray peak areas of the sample's elements, not channel by channel: the readers
// fill PIXEDATA(iong, k) of every element k of the structure, keep the areas of the main K (1),
// L (9) and M (21) line positions, and give each area the uncertainty the figure of merit
// divides by (at least 2).
//
// Both read the data file of the current geometry iong, open from its start, and write only
// PIXEDATA(iong, ·) and their messages (sample log, then console).

#include "engine/runtime/textfile.hpp"

namespace qvr {

// AXIL: area, fit uncertainty and background counts per line code; uncertainty
// sqrt(area + background + fit uncertainty squared).
void READPIXE_AXIL(TextFile& file);

// GUPIX: area and percentage uncertainties per line; uncertainty the absolute error of the area.
void READPIXE_GUPIX_PIXCONCTXT(TextFile& file);

}  // namespace qvr
