#pragma once
// A copy of all the geometry data the reader fills, so that a window may read a geometry file
// for itself without disturbing the geometry the editors hold.

#include <string>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// Reads the geometry file name into geo (InitGeometry, ReadGeometry) and puts every shared
// geometry value, GeoName and the unsaved marker back as they were. failed as the reader's.
void ReadGeometryInto(const std::string& name, GeoRec& geo, std::int16_t& failed);

}  // namespace Mod
