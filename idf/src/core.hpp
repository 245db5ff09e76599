// Internal view of the IDF document store: the variables that are not
// exported, short C++ names for the exported ones, the status pair helpers,
// the one function through which every list is made, and the table of the
// count arrays.
#pragma once

#include <new>
#include <string>
#include <string_view>

#include "idf/include/sarnow.h"

namespace sarnow::core {

// ---- exported variables under their own names ----
inline idf_attributes& ATTRIBUTES = IDFCOM_mp_ATTRIBUTES;
inline idf_usersnotes& USERSNOTES = IDFCOM_mp_USERSNOTES;
inline idf_sample& SAMPLE = IDFCOM_mp_SAMPLE;
inline int32_t& IDFNSPECTRA = IDFCOM_mp_IDFNSPECTRA;
inline int32_t& IDFNELEMENTS = IDFCOM_mp_IDFNELEMENTS;
inline int32_t& IDFNMOLECULES = IDFCOM_mp_IDFNMOLECULES;
inline int32_t& NLAYERS_IDF = IDFCOM_mp_NLAYERS_IDF;
inline int32_t& NPBP_ELEMENT_IDF = IDFCOM_mp_NPBP_ELEMENT_IDF;
inline int32_t& IDF_NSAMPLES = IDFCOM_mp_IDF_NSAMPLES;
inline int32_t& NLAYERFOIL_AUX_IDF = IDFCOM_mp_NLAYERFOIL_AUX_IDF;
inline int32_t& IDF_OK = IDFCOM_mp_IDF_OK;
inline Text<300>& IDF_ERROR = IDFCOM_mp_IDF_ERROR;

// ---- internal variables ----
extern int32_t nlayerspbpmax_idf;
extern int32_t idfnfoillayers;     // second extent of the per-layer element counts
extern int32_t idfnefficiencies;   // second extent of the per-efficiency arrays
extern int32_t debug_idf;          // logical; also spelt DEBUG_IDF
extern idf_xydata pbpstaging_idf;  // also called PBPBLOCK_IDF
extern idf_quantity blankquantity_idf;
extern idf_shape blankshape_idf;

using CountArray = Array<int32_t>;
using Mode8Array = Array<Text<8>>;
using Mode6Array = Array<Text<6>>;

extern CountArray nbeamchargestate_idf;
extern Mode8Array datamode_idf;
extern Mode8Array simdatamode_idf;
extern Mode6Array efficiencymode_idf;

// ---- logicals and the status pair ----
constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;
inline bool is_true(int32_t v) {
    return (v & 1) != 0;
}
inline int32_t logical(bool b) {
    return b ? kTrue : kFalse;
}

void set_error(std::string_view message);  // IDF_OK false, message padded to 300

// How an exported routine treats the status pair.
enum class Entry { Reset, Untouched };  // Reset: IDF_OK false, IDF_ERROR blank
enum class Exit {
    SetOk,            // IDF_OK true as the last step
    SetOkClearError,  // IDF_OK true and IDF_ERROR blank
    AsLeft            // whatever the body left
};
struct ExportRule {
    Entry entry;
    bool guarded;  // refuses to run while a built-in table is not loaded
    Exit exit;
};

// Runs the body of an exported routine inside its status frame. The body
// returns true when it ran to its end; only then is the exit rule applied.
// Nothing escapes to the C caller: a storage failure becomes a message.
// Marks of the built-in tables (logicals).
extern int32_t TAGS_DEFINED_IDF;
extern int32_t UNITS_DEFINED_IDF;

// Status frames of the exported routines.
constexpr ExportRule kRuleInitialise{Entry::Reset, false, Exit::AsLeft};
constexpr ExportRule kRuleValidate{Entry::Reset, true, Exit::AsLeft};
constexpr ExportRule kRuleNsamples{Entry::Reset, false, Exit::AsLeft};
constexpr ExportRule kRuleRead{Entry::Reset, true, Exit::AsLeft};
constexpr ExportRule kRuleWrite{Entry::Reset, false, Exit::AsLeft};
constexpr ExportRule kRuleAuxiliary{Entry::Untouched, false, Exit::SetOkClearError};
constexpr ExportRule kRuleTree{Entry::Reset, false, Exit::SetOk};
constexpr ExportRule kRuleCounts{Entry::Untouched, false, Exit::SetOk};

bool tables_guard_passes();  // stores the guard message when a table is missing
void report_unexpected(const char* routine, bool storage);

template <class Body>
void run_export(const ExportRule& rule, const char* routine, Body&& body) {
    if (rule.entry == Entry::Reset) {
        IDF_OK = kFalse;
        IDF_ERROR.blank();
    }
    if (rule.guarded && !tables_guard_passes()) return;
    bool done = false;
    try {
        done = body();
    } catch (const std::bad_alloc&) {
        report_unexpected(routine, true);
        return;
    } catch (...) {
        report_unexpected(routine, false);
        return;
    }
    if (!done) return;
    switch (rule.exit) {
        case Exit::SetOk:
            IDF_OK = kTrue;
            break;
        case Exit::SetOkClearError:
            IDF_OK = kTrue;
            IDF_ERROR.blank();
            break;
        case Exit::AsLeft:
            break;
    }
}

// ---- making lists ----
// Every list of the tree is made here. The old list is released with all
// that is nested in it; n < 1 leaves the list absent, unless even_empty, in
// which case an allocated list of no entries is made. Exhaustion, a size that
// overflows, or an injected failure store `message` and give false.
bool allocation_refused(std::string_view message);

template <class T>
bool make_list(List<T>& list, int32_t n, std::string_view message, bool even_empty = false) {
    list.release();
    if (n < 1 && !even_empty) return true;
    if (allocation_refused(message) || !list.try_allocate(n)) {
        list.release();
        set_error(message);
        return false;
    }
    return true;
}

// Test seam: the nth allocation (counted from 1) that would carry `message`
// fails once. An empty message clears the plan.
void fail_allocation(std::string_view message, int nth = 1);

// ---- count arrays ----
enum class Bound {
    S,       // spectra
    S_F,     // spectra x foil layers
    S_X,     // spectra x efficiencies
    S_E,     // spectra x elements
    S_E1,    // spectra x (elements + 1)
    S_E1_E,  // spectra x (elements + 1) x elements
    S_P1,    // spectra x (max(elements, molecules) + 1)
    S_P1_P,  // spectra x (max + 1) x max
    PBP,     // point-by-point elements
    PBP_Q    // point-by-point elements x profiles
};
enum class ElementKind { Count, Text8, Text6 };

struct CountArrayRow {
    const char* name;  // as the library spells it
    ElementKind kind;
    Bound bound;
    bool exported;
    int rank;
};

// The 44 arrays in the order in which they are created and released.
#define SARNOW_COUNT_ARRAYS(X)                          \
    X(NBEAMFOILLAYERS_IDF, Count, S, true)              \
    X(NSTOPPINGFOILLAYERS_IDF, Count, S, true)          \
    X(nbeamchargestate_idf, Count, S, false)            \
    X(NBEAMFOILELS_IDF, Count, S_F, true)               \
    X(NSTOPPINGFOILELS_IDF, Count, S_F, true)           \
    X(NPBP_IDF, Count, PBP, true)                       \
    X(NLAYERSPBP_IDF, Count, PBP_Q, true)               \
    X(NSLITSAFTERSAMPLE_IDF, Count, S, true)            \
    X(NSLITSBEFORESAMPLE_IDF, Count, S, true)           \
    X(NDEADLAYER_IDF, Count, S, true)                   \
    X(NDEADLAYERELS_IDF, Count, S, true)                \
    X(NENTRANCEWINDOW_IDF, Count, S, true)              \
    X(NENTRANCEWINDOWELS_IDF, Count, S_F, true)         \
    X(NDETECTORLAYERS_IDF, Count, S, true)              \
    X(NDETECTORLAYERSELS_IDF, Count, S_F, true)         \
    X(NTOFSTARTFOIL_IDF, Count, S, true)                \
    X(NTOFSTARTFOILELS_IDF, Count, S_F, true)           \
    X(NTOFSTOPFOIL_IDF, Count, S, true)                 \
    X(NTOFSTOPFOILELS_IDF, Count, S_F, true)            \
    X(NDETECTOREFFICIENCY_IDF, Count, S, true)          \
    X(NDETECTOREFFICIENCYENTRIES_IDF, Count, S_X, true) \
    X(efficiencymode_idf, Text6, S_X, false)            \
    X(NDETECTORRESOLUTION_IDF, Count, S, true)          \
    X(NRESOLUTIONPARAMETER_IDF, Count, S_E, true)       \
    X(NENERGYCALIBRATION_IDF, Count, S, true)           \
    X(NCALIBRATIONPARAMETER_IDF, Count, S_E, true)      \
    X(NREACTION_IDF, Count, S, true)                    \
    X(NDATAPOINTS_IDF, Count, S, true)                  \
    X(NDATATIMESTAMP_IDF, Count, S, true)               \
    X(NDATALINE_IDF, Count, S, true)                    \
    X(DATADIMENSIONX_IDF, Count, S, true)               \
    X(DATADIMENSIONY_IDF, Count, S, true)               \
    X(datamode_idf, Text8, S, false)                    \
    X(NSIMULATION_IDF, Count, S, true)                  \
    X(NCROSSSECTION_IDF, Count, S_E1, true)             \
    X(NCROSSSECTIONPOINTS_IDF, Count, S_E1_E, true)     \
    X(NSTOPPINGPOWER_IDF, Count, S_P1, true)            \
    X(NSTOPPINGPOWERPOINTS_IDF, Count, S_P1_P, true)    \
    X(NENERGYSPREAD_IDF, Count, S_P1, true)             \
    X(NENERGYSPREADPOINTS_IDF, Count, S_P1_P, true)     \
    X(simdatamode_idf, Text8, S_E1, false)              \
    X(SIMDIMENSIONX_IDF, Count, S_E1, true)             \
    X(SIMDIMENSIONY_IDF, Count, S_E1, true)             \
    X(NSIMPOINTS_IDF, Count, S_E1, true)

// Short names for the exported arrays.
#define SARNOW_EXPORTED_ARRAY(name) inline CountArray& name = IDFCOM_mp_##name;
SARNOW_EXPORTED_ARRAY(NBEAMFOILLAYERS_IDF)
SARNOW_EXPORTED_ARRAY(NSTOPPINGFOILLAYERS_IDF)
SARNOW_EXPORTED_ARRAY(NBEAMFOILELS_IDF)
SARNOW_EXPORTED_ARRAY(NSTOPPINGFOILELS_IDF)
SARNOW_EXPORTED_ARRAY(NPBP_IDF)
SARNOW_EXPORTED_ARRAY(NLAYERSPBP_IDF)
SARNOW_EXPORTED_ARRAY(NSLITSAFTERSAMPLE_IDF)
SARNOW_EXPORTED_ARRAY(NSLITSBEFORESAMPLE_IDF)
SARNOW_EXPORTED_ARRAY(NDEADLAYER_IDF)
SARNOW_EXPORTED_ARRAY(NDEADLAYERELS_IDF)
SARNOW_EXPORTED_ARRAY(NENTRANCEWINDOW_IDF)
SARNOW_EXPORTED_ARRAY(NENTRANCEWINDOWELS_IDF)
SARNOW_EXPORTED_ARRAY(NDETECTORLAYERS_IDF)
SARNOW_EXPORTED_ARRAY(NDETECTORLAYERSELS_IDF)
SARNOW_EXPORTED_ARRAY(NTOFSTARTFOIL_IDF)
SARNOW_EXPORTED_ARRAY(NTOFSTARTFOILELS_IDF)
SARNOW_EXPORTED_ARRAY(NTOFSTOPFOIL_IDF)
SARNOW_EXPORTED_ARRAY(NTOFSTOPFOILELS_IDF)
SARNOW_EXPORTED_ARRAY(NDETECTOREFFICIENCY_IDF)
SARNOW_EXPORTED_ARRAY(NDETECTOREFFICIENCYENTRIES_IDF)
SARNOW_EXPORTED_ARRAY(NDETECTORRESOLUTION_IDF)
SARNOW_EXPORTED_ARRAY(NRESOLUTIONPARAMETER_IDF)
SARNOW_EXPORTED_ARRAY(NENERGYCALIBRATION_IDF)
SARNOW_EXPORTED_ARRAY(NCALIBRATIONPARAMETER_IDF)
SARNOW_EXPORTED_ARRAY(NREACTION_IDF)
SARNOW_EXPORTED_ARRAY(NDATAPOINTS_IDF)
SARNOW_EXPORTED_ARRAY(NDATATIMESTAMP_IDF)
SARNOW_EXPORTED_ARRAY(NDATALINE_IDF)
SARNOW_EXPORTED_ARRAY(DATADIMENSIONX_IDF)
SARNOW_EXPORTED_ARRAY(DATADIMENSIONY_IDF)
SARNOW_EXPORTED_ARRAY(NSIMULATION_IDF)
SARNOW_EXPORTED_ARRAY(NCROSSSECTION_IDF)
SARNOW_EXPORTED_ARRAY(NCROSSSECTIONPOINTS_IDF)
SARNOW_EXPORTED_ARRAY(NSTOPPINGPOWER_IDF)
SARNOW_EXPORTED_ARRAY(NSTOPPINGPOWERPOINTS_IDF)
SARNOW_EXPORTED_ARRAY(NENERGYSPREAD_IDF)
SARNOW_EXPORTED_ARRAY(NENERGYSPREADPOINTS_IDF)
SARNOW_EXPORTED_ARRAY(SIMDIMENSIONX_IDF)
SARNOW_EXPORTED_ARRAY(SIMDIMENSIONY_IDF)
SARNOW_EXPORTED_ARRAY(NSIMPOINTS_IDF)
#undef SARNOW_EXPORTED_ARRAY

// The table of the 44 arrays, generated from the list above.
extern const CountArrayRow kCountArrays[44];
constexpr int kCountArrayCount = 44;

// Extents that the table's bound gives for the counts as they stand now.
void bound_extents(Bound bound, int32_t extents[3]);
// While true, the point counts of a simulation's tables are made with room for one table and
// grow as the tables are counted (the reader and the derivation count them); else they have a
// column for each element, or element or molecule, as a client fills them.
extern bool tables_grow_as_counted;
struct TablesGrowAsCounted {
    TablesGrowAsCounted() : was_(tables_grow_as_counted) { tables_grow_as_counted = true; }
    ~TablesGrowAsCounted() { tables_grow_as_counted = was_; }
    TablesGrowAsCounted(const TablesGrowAsCounted&) = delete;
    TablesGrowAsCounted& operator=(const TablesGrowAsCounted&) = delete;

  private:
    bool was_;
};

// Extents and presence of array number n (0-based in table order).
struct ArrayShape {
    bool allocated;
    int32_t extent[3];
};
ArrayShape count_array_shape(int n);

// Writing a count goes through here: the array grows to hold the index and
// nothing is stored below index 1.
void store_count(CountArray& a, int32_t i, int32_t j, int32_t k, int32_t v);
inline void store_count(CountArray& a, int32_t i, int32_t v) {
    store_count(a, i, 1, 1, v);
}
inline void store_count(CountArray& a, int32_t i, int32_t j, int32_t v) {
    store_count(a, i, j, 1, v);
}
// Writing a mode, alike.
void store_mode(Mode8Array& a, int32_t i, int32_t j, std::string_view mode);
void store_mode(Mode6Array& a, int32_t i, int32_t j, std::string_view mode);

// Creating and releasing all 44 arrays.
bool create_count_arrays();
void release_count_arrays();

// ---- tree allocation ----
// Value 0, texts blank, uncertainties 0.
idf_quantity blank_quantity();
// The listing of counts that ALLOCATE_IDF_TAGS writes when debugging.
std::string debug_listing();

}  // namespace sarnow::core
