#pragma once
// Cross-section table sizing: every cross-section file of the sample is read once with the
// table readers, so that the point counts they leave in nnr can size the cross-section and
// depth tables before the second-stage arrays are made.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qvr {

// Puts each geometry's cross-section directory path_sigma(g) in front of the file names
// filenrut(k, g, 1) that hold no path separator, and reads every named file of every geometry
// (iong set to the geometry), leaving its point count in nnr(k, g). A directory and a name
// longer than 132 characters together stop the run. Leaves iong at ngeom(is) + 1.
void INONRUT_ALLOC();

// Reads the cross-section file of element iel in geometry iong the way the set-up does: the
// R33 reader for a file the R33 check accepts, the two-column reader otherwise. Both sizing
// passes read through it; tests may replace it and must restore it.
extern std::function<void(std::int32_t iel)> sizing_sigma_reader;
void restore_sizing_sigma_reader();

// The name the sizing reads: `directory` (without its blanks) followed by `name` (without its
// blanks) when the name holds neither "\" nor "/" and the directory is not blank; the name
// unchanged otherwise. False when the two together exceed 132 characters.
bool join_sigma_name(std::string_view directory, std::string_view name, std::string& joined);

}  // namespace qvr
