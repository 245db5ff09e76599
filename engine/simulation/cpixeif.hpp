#pragma once
// The engine's side of the PIXE library: the block of data both share, and the calls after
// the set-up. The set-up (INITPIXE) names the data bases, points the block at the sample and
// absorber arrays and sizes the record arrays; CALL_CPIXEMAIN refreshes the block for the
// current geometry before every PIXE calculation and copies the line yields back into PIXEFIT;
// CLOSEPIXE lets the library free what it holds at the end of a sample.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/pixe/pixe_records.hpp"
#include "engine/runtime/farray.hpp"

namespace qvr {

// The records (PixeRecord, PixeSetup, PixeBlock) are declared once, with the library.

extern PixeBlock cpixe_block;

// The library's request records (one per element) and result records.
extern FArray<PixeRecord, 1> PIXECALC;
extern FArray<PixeRecord, 1> PIXERESULTS;

// The sample has PIXE geometries and the library is set up.
extern bool pixe_on;
// Mode of the next library call: 0 before the set-up (the geometry reader clears it for a
// PIXE geometry), 1 once the library is set up, -1 after it was released (also pixemode).
extern std::int32_t pixe_mode;

// Per-sample PIXE tables that the PIXE set-up (INITPIXE) makes, not the allocation stages;
// DEALLOC_VARS releases them with the rest of the sample's PIXE tables. The absorber layers and
// their compositions (one column per layer), and the per-element and per-layer line-yield
// records with their loop accumulators.
extern FArray<float, 1> thickfilter;
extern FArray<float, 2> amntfilter;
extern FArray<PixeRecord, 2> b_ijk_PIXEtotal;       // (ngeom, nels)
extern FArray<PixeRecord, 3> b_ijk_PIXElay;         // (ngeom, nels, layers)
extern FArray<PixeRecord, 2> b_ijk_PIXEtotal_loop;  // accumulators of the weighted loop
extern FArray<PixeRecord, 3> b_ijk_PIXElay_loop;

// Stores `src` without its trailing blanks and with one zero byte in the `dstlen` bytes of
// `dst`, blank-padded; what does not fit is cut, so a source that fills the field loses its
// zero byte.
void FSTRING2CSTRING(std::string_view src, char* dst, std::size_t dstlen);
void FSTRING2CSTRING(const char* src, std::int32_t srclen, char* dst, std::int32_t dstlen);

// One PIXE calculation of the current geometry; the line yields go to PIXEFIT(iong, :).
void CALL_CPIXEMAIN();

// Releases the library when the current sample has a PIXE geometry; leaves iong one past the
// last geometry when it has none.
void CLOSEPIXE();

// A check of the PIXE library on its own, with nothing of the engine's sample: 3000 keV
// protons at normal incidence on 1e15 at/cm2 of iron and gold (atomic fractions 0.25 and
// 0.75), no absorber, the detector at 45 degrees with 1 msr, 1 uC, the X-ray data bases of
// the engine directory and the detector file "testcpixe.cal" of the working directory. The
// library is set up and run once, the line yields of both elements go to the console, and
// the library is released again; the shared block is left as it was.
void TESTCPIXE();

}  // namespace qvr
