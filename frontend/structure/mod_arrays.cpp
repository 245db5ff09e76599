#include "frontend/structure/mod_arrays.hpp"

namespace Mod {

bool CopyArray2DPadded(vb::Array2D<float>& dst, const vb::Array2D<float>& src, int rows, int cols,
                       int rowLimit, int colLimit) {
    try {
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= cols; ++j)
                dst(i, j) = (i <= rowLimit && j <= colLimit) ? src(i, j) : 0.0f;
    } catch (const vb::RuntimeError&) {
        // The callers size the arrays; a short one only ends the copy.
        return false;
    }
    return true;
}

}  // namespace Mod
