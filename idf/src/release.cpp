// Release of the document tree, and of everything the library holds.
#include "idf/src/tables.hpp"

namespace sarnow::core {
namespace {

// Each release frees the list with every list nested in its elements.
void release_staging_lists() {
    pbpstaging_idf.x.release();
    pbpstaging_idf.xerror.release();
    pbpstaging_idf.y.release();
    pbpstaging_idf.yerror.release();
}

void release_sample_lists(bool staging_first) {
    if (staging_first) release_staging_lists();
    SAMPLE.elementsandmolecules.elements.element.release();
    SAMPLE.elementsandmolecules.molecules.molecule.release();
    SAMPLE.structure.layeredstructure.layers.layer.release();
    if (!staging_first) release_staging_lists();
    SAMPLE.structure.pointbypointstructure.pbpelement.release();
    SAMPLE.spectra.spectrum.release();
}

}  // namespace
}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void DEALLOCATE_IDF_TAGS(void) {
    run_export(kRuleTree, "deallocate_idf_tags", [] {
        release_sample_lists(true);
        return true;
    });
}

extern "C" SARNOW_API void DEALLOCATE_IDF_ALL(void) {
    run_export(kRuleTree, "deallocate_idf_all", [] {
        release_sample_lists(false);
        release_count_arrays();
        release_tag_table();
        release_unit_table();
        TAGS_DEFINED_IDF = kFalse;
        UNITS_DEFINED_IDF = kFalse;
        return true;
    });
}
