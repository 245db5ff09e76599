// The module data of the document store and the status-pair helpers.
#include <new>

#include "idf/src/core.hpp"

extern "C" {
SARNOW_API idf_attributes IDFCOM_mp_ATTRIBUTES;
SARNOW_API idf_usersnotes IDFCOM_mp_USERSNOTES;
SARNOW_API idf_sample IDFCOM_mp_SAMPLE;

SARNOW_API int32_t IDFCOM_mp_IDFNSPECTRA = 0;
SARNOW_API int32_t IDFCOM_mp_IDFNELEMENTS = 0;
SARNOW_API int32_t IDFCOM_mp_IDFNMOLECULES = 0;
SARNOW_API int32_t IDFCOM_mp_NLAYERS_IDF = 0;
SARNOW_API int32_t IDFCOM_mp_NPBP_ELEMENT_IDF = 0;
SARNOW_API int32_t IDFCOM_mp_IDF_NSAMPLES = 0;
SARNOW_API int32_t IDFCOM_mp_NLAYERFOIL_AUX_IDF = 0;

SARNOW_API int32_t IDFCOM_mp_IDF_OK = 0;
SARNOW_API sarnow::Text<300> IDFCOM_mp_IDF_ERROR;

#define SARNOW_DEFINE_ARRAY(name, kind, bound, exported) SARNOW_DEFINE_ARRAY_##exported(name)
#define SARNOW_DEFINE_ARRAY_true(name) SARNOW_API idf_count_array IDFCOM_mp_##name;
#define SARNOW_DEFINE_ARRAY_false(name)
SARNOW_COUNT_ARRAYS(SARNOW_DEFINE_ARRAY)
#undef SARNOW_DEFINE_ARRAY
#undef SARNOW_DEFINE_ARRAY_true
#undef SARNOW_DEFINE_ARRAY_false
}

namespace sarnow::core {

int32_t nlayerspbpmax_idf = 0;
int32_t idfnfoillayers = 20;
int32_t idfnefficiencies = 20;
int32_t debug_idf = kFalse;
idf_xydata pbpstaging_idf;
idf_quantity blankquantity_idf;
idf_shape blankshape_idf;

CountArray nbeamchargestate_idf;
Mode8Array datamode_idf;
Mode8Array simdatamode_idf;
Mode6Array efficiencymode_idf;

int32_t TAGS_DEFINED_IDF = kFalse;
int32_t UNITS_DEFINED_IDF = kFalse;

void set_error(std::string_view message) {
    IDF_OK = kFalse;
    IDF_ERROR = message;
}

bool tables_guard_passes() {
    if (!is_true(TAGS_DEFINED_IDF)) {
        set_error("routine define_tags_idf has not been successfully called beforehand");
        return false;
    }
    if (!is_true(UNITS_DEFINED_IDF)) {
        set_error("routine define_units_idf has not been successfully called beforehand");
        return false;
    }
    return true;
}

void report_unexpected(const char* routine, bool storage) {
    // Reached when storage runs out outside a list that carries its own
    // message (a deep copy, a work text), or on a fault of the library
    // itself; the caller must still see a failure, and the process lives on.
    set_error(std::string(storage ? "problem allocating memory in " : "unexpected error in ") +
              routine);
}

namespace {
struct FailurePlan {
    std::string message;
    int nth = 0;
    int seen = 0;
} plan;
}  // namespace

void fail_allocation(std::string_view message, int nth) {
    plan.message = std::string(message);
    plan.nth = message.empty() ? 0 : nth;
    plan.seen = 0;
}

bool allocation_refused(std::string_view message) {
    if (plan.nth <= 0 || message != plan.message) return false;
    if (++plan.seen < plan.nth) return false;
    plan.nth = 0;  // fires once
    plan.message.clear();
    return true;
}

}  // namespace sarnow::core
