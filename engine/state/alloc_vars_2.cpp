// Second allocation stage of a sample.

#include "engine/state/arrays.hpp"
#include "engine/state/arrays_sequence.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

bool group_condition_nrp() {
    return nnrp_geom > 0;
}
bool group_condition_latent() {
    return flagnewb;
}

}  // namespace qvr
