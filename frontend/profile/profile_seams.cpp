#include "frontend/profile/profile_seams.hpp"

namespace Mod {

StructureRec STRfile;

}  // namespace Mod
