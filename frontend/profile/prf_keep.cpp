#include "frontend/profile/prf_keep.hpp"

namespace Mod {

PRFrec PRFkeep;

}  // namespace Mod
