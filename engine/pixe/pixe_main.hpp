#pragma once
// The PIXE library's one entry. Mode 0 loads the data bases and the tables valid for a whole
// sample, a positive mode computes the line yields of one spectrum and copies them into the
// result records of the interface block, a negative mode releases everything held.

#include <cstdint>

#include "engine/pixe/pixe_records.hpp"

namespace qvr::pixe {

// The entry on a given block (the engine passes its shared block through CPIXEMAIN).
std::int32_t pixe_entry(PixeBlock& block, std::int32_t mode);

// What the last positive call integrated: layers reached, slicing points over all layers and
// cross-section evaluations (points times computed elements).
struct PixeCallStats {
    std::int32_t layers = 0;
    std::int64_t points = 0;
    std::int64_t sigma_evaluations = 0;
};
const PixeCallStats& pixe_last_call_stats();

// The state word: -1 before any mode 0 and after a release, else the last mode.
std::int32_t pixe_state();

}  // namespace qvr::pixe

namespace qvr {

// The entry on the engine's shared block.
std::int32_t CPIXEMAIN(std::int32_t mode);

}  // namespace qvr
