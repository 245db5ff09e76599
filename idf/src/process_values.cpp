// The value store's rows of a spectrum's process subtree.
#include "idf/src/values.hpp"

namespace sarnow::core {

Row process_rows(idf_spectrum&) {
    return Row::Skip;
}

}  // namespace sarnow::core
