#pragma once
// Stopping contrast of inclusions: the squared difference between the stopping per unit
// length of a layer's matrix and of its inclusions at internal layer j, times the path
// geometry of the current spectrum. Internal layer j belongs to layer L = reallayer(j).

#include <cstdint>

namespace qvr {

// Beam side, as seen in the detected energy of element e: (recoi(e) C_in)^2 factg1 / 1000.
float DS2_IN(std::int32_t j, std::int32_t e, std::int32_t L);

// Outgoing side: C_out^2 factg2 / 1000.
float DS2_OUT(std::int32_t j, std::int32_t e, std::int32_t L);

// DS2_IN + DS2_OUT.
float DS2(std::int32_t j, std::int32_t e, std::int32_t L);

// The beam's own energy: C_in^2 factg1 / 1000.
float DE_DS2(std::int32_t j, std::int32_t L);

}  // namespace qvr
