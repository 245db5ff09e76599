#pragma once
// One engine run on the shipped example rbs-au-si with one of its input files replaced by the
// fuzzer's bytes. The run happens in a scratch folder of its own; a stop is a normal outcome,
// a crash, a sanitizer report or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvr::fuzz {

// Runs the example with `file` (a name of the example, or a new file that `extra_geo_line`
// names in the geometry) holding `data`.
void run_example_with(const std::string& file, const std::uint8_t* data, std::size_t size,
                      const std::string& extra_geo_line = {});

// The same with the first line of the geometry file set to `first_geo_line` as well.
void run_example_with_head(const std::string& file, const std::uint8_t* data, std::size_t size,
                           const std::string& first_geo_line);

}  // namespace qvr::fuzz
