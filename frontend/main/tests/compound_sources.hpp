#pragma once
// The compounds the shipped compound.dat must hold, for the front end's tests of its readers.

#include <string>
#include <vector>

#include "tools/refdata/tests/compound_table.hpp"

namespace compound_sources {

using Compound = refdata_test::Compound;

// The repository's root, from the test data folder of any front-end test program.
inline std::string repository() {
    const std::string dir = TALVO_TEST_DATA_DIR;
    return dir.substr(0, dir.rfind("/frontend/"));
}

inline std::vector<Compound> rows() {
    return refdata_test::CompoundTable(repository());
}

}  // namespace compound_sources
