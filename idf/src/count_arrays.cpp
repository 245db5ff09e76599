// The 44 count and mode arrays: their table, creation, release and the
// growing accessor through which counts are stored.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "idf/src/core.hpp"

namespace sarnow::core {

namespace {
constexpr int rank_of(Bound b) {
    switch (b) {
        case Bound::S:
        case Bound::PBP:
            return 1;
        case Bound::S_E1_E:
        case Bound::S_P1_P:
            return 3;
        default:
            return 2;
    }
}
}  // namespace

#define SARNOW_ROW(name, kind, bound, exported) \
    {#name, ElementKind::kind, Bound::bound, exported, rank_of(Bound::bound)},
const CountArrayRow kCountArrays[44] = {SARNOW_COUNT_ARRAYS(SARNOW_ROW)};
#undef SARNOW_ROW

bool tables_grow_as_counted = false;

void bound_extents(Bound bound, int32_t e[3]) {
    auto nonneg = [](int32_t v) { return std::max(v, 0); };
    const int32_t s = nonneg(IDFNSPECTRA);
    const int32_t el = IDFNELEMENTS;
    const int32_t p = std::max(IDFNELEMENTS, IDFNMOLECULES);
    const int32_t e0 = nonneg(el), e1 = el < 0 ? 0 : el + 1;
    const int32_t p0 = nonneg(p), p1 = p < 0 ? 0 : p + 1;
    e[0] = s;
    e[1] = 1;
    e[2] = 1;
    switch (bound) {
        case Bound::S:
            break;
        case Bound::S_F:
            e[1] = nonneg(idfnfoillayers);
            break;
        case Bound::S_X:
            e[1] = nonneg(idfnefficiencies);
            break;
        case Bound::S_E:
            e[1] = e0;
            break;
        case Bound::S_E1:
            e[1] = e1;
            break;
        case Bound::S_E1_E:
            // The tables of one simulation. Made for a client, a column for each element, as a
            // client that fills them indexes them by the number of elements. Made by the
            // reader or the derivation, which count the tables themselves, room for one (none
            // without elements), more as the tables are counted: a column for each element
            // would make a document of many elements, a few megabytes, take memory in the
            // square of their number.
            e[1] = e1;
            e[2] = tables_grow_as_counted ? std::min(e0, 1) : e0;
            break;
        case Bound::S_P1:
            e[1] = p1;
            break;
        case Bound::S_P1_P:
            e[1] = p1;
            e[2] = tables_grow_as_counted ? std::min(p0, 1) : p0;
            break;
        case Bound::PBP:
            // indexed by point-by-point element, not by spectrum
            e[0] = nonneg(NPBP_ELEMENT_IDF);
            break;
        case Bound::PBP_Q:
            // one row per point-by-point element, one column per profile;
            // further profiles grow the array when their counts are stored
            e[0] = nonneg(NPBP_ELEMENT_IDF);
            e[1] = 1;
            break;
    }
}

namespace {

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

template <class T>
bool create_one(Array<T>& a, const CountArrayRow& row) {
    int32_t e[3];
    bound_extents(row.bound, e);
    const std::string message = "problem allocating " + lower(row.name);
    if (allocation_refused(message) || !a.create(e[0], e[1], e[2])) {
        a.release();
        set_error(message);
        return false;
    }
    if constexpr (!std::is_same_v<T, int32_t>) {
        for (long n = 0; n < a.count(); ++n) a.data[n].blank();
    }
    return true;
}

template <class T>
ArrayShape shape_of(const Array<T>& a) {
    ArrayShape s{a.is_allocated(), {a.extent[0], a.extent[1], a.extent[2]}};
    return s;
}

}  // namespace

bool create_count_arrays() {
    int n = 0;
#define SARNOW_CREATE(name, kind, bound, exported) \
    if (!create_one(name, kCountArrays[n++])) return false;
    SARNOW_COUNT_ARRAYS(SARNOW_CREATE)
#undef SARNOW_CREATE
    return true;
}

void release_count_arrays() {
#define SARNOW_RELEASE(name, kind, bound, exported) name.release();
    SARNOW_COUNT_ARRAYS(SARNOW_RELEASE)
#undef SARNOW_RELEASE
}

ArrayShape count_array_shape(int n) {
    int k = 0;
#define SARNOW_SHAPE(name, kind, bound, exported) \
    if (k++ == n) return shape_of(name);
    SARNOW_COUNT_ARRAYS(SARNOW_SHAPE)
#undef SARNOW_SHAPE
    return ArrayShape{false, {0, 0, 0}};
}

template <class T>
void store_grown(Array<T>& a, int32_t i, int32_t j, int32_t k, const T& v) {
    if (i >= 1 && j >= 1 && k >= 1 && !a.inside(i, j, k)) {
        // An index beyond an extent at least doubles it, so that the counts of a long list,
        // stored one more at a time, are copied a bounded number of times in all.
        const int32_t index[3] = {i, j, k};
        int32_t corner[3];
        for (int d = 0; d < 3; ++d) {
            const int32_t e = a.is_allocated() ? a.extent[d] : 0;
            const int32_t doubled = static_cast<int32_t>(std::min<int64_t>(2LL * e, INT32_MAX));
            corner[d] = index[d] <= e ? e : std::max(index[d], doubled);
        }
        if (!a.set(corner[0], corner[1], corner[2], T())) throw std::bad_alloc();
    }
    if (!a.set(i, j, k, v)) throw std::bad_alloc();
}

void store_count(CountArray& a, int32_t i, int32_t j, int32_t k, int32_t v) {
    store_grown(a, i, j, k, v);
}

void store_mode(Mode8Array& a, int32_t i, int32_t j, std::string_view mode) {
    store_grown(a, i, j, 1, Text<8>(mode));
}

void store_mode(Mode6Array& a, int32_t i, int32_t j, std::string_view mode) {
    store_grown(a, i, j, 1, Text<6>(mode));
}

}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void ALLOCATE_SECONDARY_VARIABLES_IDF(void) {
    run_export(kRuleCounts, "allocate_secondary_variables_idf",
               [] { return create_count_arrays(); });
}

extern "C" SARNOW_API void DEALLOCATE_AUXILIARY_VARIABLES_IDF(void) {
    run_export(kRuleCounts, "deallocate_auxiliary_variables_idf", [] {
        release_count_arrays();
        return true;
    });
}
