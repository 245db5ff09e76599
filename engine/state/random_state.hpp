#pragma once
// The state of the engine's one random stream. The two seeds are set once at start-up (from
// the file "iseed", the clock, or 12345 and 67890) and then advanced only by the generator of
// engine/physics/random; the saved normal deviate carries over between calls of RGAUSS.

#include <cstdint>

namespace qvr {

// First and second seed of the combined generator (also spelt iseed1, iseed2).
extern std::int32_t seed1;
extern std::int32_t seed2;

// RGAUSS holds the second deviate of its last pair for the next call.
extern bool rgauss_saved;
extern float rgauss_next;

}  // namespace qvr
