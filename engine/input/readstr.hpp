#pragma once
// The structure file of a sample and the structure set-up around it.
//
// READSTR reads the file parname(is): the layer thickness limits, the molecules with their
// definition lines, depth ranges and concentration limits, an optional inclusion block and the
// optional roughness sections. It stores each definition line as text (after the compound and
// extra-element data bases); MAKEMOLS turns the lines into molecules and elements.
//
// INITSTRUCTURE runs READSTR and MAKEMOLS and, when a molecule follows a depth formula, reads
// and compiles the formula file.

#include <functional>

namespace qvr {

void READSTR();
void INITSTRUCTURE();

// Recalculates the surface-roughness spread after a valid surface section. The shipped entry
// is VBRECALCULATE_SIGMAD; tests replace it.
extern std::function<void()> vbrecalculate_sigmad_seam;

}  // namespace qvr
