/*
 * Defines the one shared element table that the header declares extern.
 */
#include "frontend/main/element_data.hpp"

namespace Mod {

std::array<ElementRec, kElementCount> ElementData;

}  // namespace Mod
