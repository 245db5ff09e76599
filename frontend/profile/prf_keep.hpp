#pragma once
// A second profile record beside PRFfile: a copy kept aside so that a change of the
// fine-control mode can be undone (the technical window's fine-control list and the
// interactive simulation take it).

#include "frontend/profile/prf_record.hpp"

namespace Mod {

extern PRFrec PRFkeep;

}  // namespace Mod
