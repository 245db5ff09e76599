// The writer's process subtree of a spectrum.
#include "idf/src/writer.hpp"

namespace sarnow::core {

void write_process(DocWriter&, int32_t, const idf_spectrum&, const std::string&) {}

}  // namespace sarnow::core
