/*
 * Starts the stream with no saved deviate; rgauss_next counts only while rgauss_saved is true.
 */
#include "engine/state/random_state.hpp"

namespace qvr {

std::int32_t seed1 = 12345;
std::int32_t seed2 = 67890;
bool rgauss_saved = false;
float rgauss_next = 0.0f;

}  // namespace qvr
