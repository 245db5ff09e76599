#pragma once
// The thickness distribution a layer actually used, written at every report, and the layer's
// weighted thickness written back.
//
// Shared names used here: batch_name is `namebatch`; the inclusion switches are
// `flagsphere`/`flagcylinder`; the middle code of the file name is that of ngeom(is) + 1.

#include <cstdint>
#include <string>

namespace qvr {

// prefix + "roughdist" + SS + GG + LL + ".dat" for layer `l` of the current sample.
std::string roughdist_file_name(std::int32_t l);

// Writes the distribution file of layer `l` and returns its name. For mode "t" the layer's
// thickness becomes the weighted mean of the points and its thickness in nm follows; for an
// offset mode the layer keeps its thickness, which would otherwise move by the mean offset at
// every report.
std::string WRITE_ROUGHDIST(std::int32_t l);

}  // namespace qvr
