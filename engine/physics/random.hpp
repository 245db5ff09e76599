#pragma once
// The engine's random numbers: one combined multiplicative congruential generator on the two
// seeds of engine/state/random_state.hpp. R, RGAUSS and RPOISSON all advance that one stream,
// so the same seeds give the same draws for any mix of calls.

#include <cstdint>

namespace qvr {

// One step of the combined generator on seed1 and seed2; returns z, 1 <= z <= 2147483562.
std::int32_t random_step();

// The uniform deviate of a generator value: z times 2^-31 in single precision. For
// 1 <= z <= 2147483562 the result lies strictly between 0 and 1.
float random_uniform(std::int32_t z);

// A uniform deviate in (0, 1).
float R();

// A standard normal deviate (polar method); every second call returns the saved partner of
// the previous pair without drawing.
float RGAUSS();

// A Poisson deviate of mean m, a whole number held as a real. A mean of 0 or below gives 0
// after one draw; a mean that is not a finite number is returned unchanged without a draw.
// A mean above ten million is drawn from the normal law of the same mean and variance.
float RPOISSON(float m);

}  // namespace qvr
