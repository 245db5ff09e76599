// The writer's subtrees below the sample's spectra.
#include "idf/src/writer.hpp"

namespace sarnow::core {

void write_spectra(DocWriter&) {}

}  // namespace sarnow::core
