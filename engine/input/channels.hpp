#pragma once
// The channel-count pass: for every spectrum of the current sample, the data-format code and
// the working channel count asked for on the geometry file's format line, the channel count of
// the data file (read from the file for the layouts whose size is not fixed), the compression
// to the working axis, the numbering of the NRP and SIMS spectra and the maxima that size the
// spectrum arrays; and, once those arrays exist, the beam energies of the NRP point lists.
//
// Messages about the geometry files name them in 20 columns; the pass runs up to three times
// per sample, each run starting from what the previous one left.

#include <string_view>

namespace qvr {

// True when `word` is the readgeo word that names a head file on a geometry file's first line,
// in any case. The head reader, this pass and the sizing pre-readers share it, so that all of
// them find the format line on the same line.
bool is_readgeo_word(std::string_view word);

// Sets nchcompr_max, nch_original_max, nnrp_e0 and nnrp_geom for the spectra of sample `is`,
// running GET_NCH_ORIGINAL_IONG with iong = 1..ngeom(is) (iong ends at ngeom(is) + 1).
void GET_NCH_ORIGINAL();

// The pass for spectrum iong of sample is: namedata, fmtcode, nchcompr_original, nch_original,
// nchcompr, xcmprfct, the NRP and SIMS flags and numbering, and the format-4 times. A geometry
// file that can't be opened is reported and the spectrum is left as it was.
void GET_NCH_ORIGINAL_IONG();

// Reads the beam energies of every NRP spectrum of the sample into e0_nrp and their largest
// into emaxnrp. Needs e0_nrp made for nnrp_e0 points. A point that can't be read stops with
// the read error; a point list without any point stops, since it gives no beam energy.
void GET_E0_NRP();

}  // namespace qvr
