#pragma once
// The geometry file reader: the nine head lines, READGEO derivatives with their override
// lines, the keyword directives and element lines of the keyword section, and the PILESPEED
// marker. Lines the reader does not take over stay in Geometry.GeoLines for the writer.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// Reads the geometry file `name` into the geometry data; the caller runs InitGeometry first.
// failed: -1 when the read ended with an error message, 0 when a file was read to its end;
// left as the caller set it when the file is missing, when the name is a path outside a
// READGEO read, and after a READGEO derivative read to its end.
void ReadGeometry(const std::string& name, std::int16_t& failed);
// The file name the reader opens for a geometry name: ".geo" appended when the name holds no
// "."; after a read GeoName holds this form.
std::string GeoFileWithExtension(const std::string& name);

// The sub-readers of one head line into geo. ReadRoILine returns -1 when the line holds no
// pair; ReadFWHMLine -1 when the line is not all numbers (after its warning); ReadAnglesLine
// and ReadCalibLine -1 on success, 0 on failure.
std::int16_t ReadRoILine(const std::string& line, GeoRec& geo);
std::int16_t ReadFWHMLine(const std::string& line, GeoRec& geo);
std::int16_t ReadAnglesLine(const std::string& line, GeoRec& geo);
std::int16_t ReadCalibLine(const std::string& line, GeoRec& geo);

// The DEPTH error directive was read (or the advanced window changed DPerror): the writer
// then writes it back. Cleared when a read starts.
extern std::int16_t DPerrorGiven;

// The marking of the elements that have SigmaCalc matrix files, run at the end of every
// normal read; the sample display installs it (empty: nothing is marked).
extern std::function<void()> GeoAssignSigmaCalc;

}  // namespace Mod
