#pragma once
// Array copies of the module Mod used when profile tables change size.

#include "frontend/runtime/array.hpp"

namespace Mod {

// dst(i, j) for 0 <= i <= rows, 0 <= j <= cols becomes src(i, j) where i <= rowLimit and
// j <= colLimit, else 0. dst is not re-dimensioned; an index outside either array ends the
// copy silently, the elements copied so far staying; the result tells whether it ran to the
// end.
bool CopyArray2DPadded(vb::Array2D<float>& dst, const vb::Array2D<float>& src, int rows, int cols,
                       int rowLimit, int colLimit);

}  // namespace Mod
