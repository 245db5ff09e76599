/*
 * Raises two malloc thresholds to 1 GiB once; later calls return immediately.
 */
#include "engine/runtime/allocator.hpp"

#include <malloc.h>

namespace qvr {

void tune_allocator() {
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace qvr
