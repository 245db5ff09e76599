// Shared set-up of the store tests: a clean store before every test and
// small checks of blank values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "idf/src/core.hpp"

namespace sarnow_test {

using namespace sarnow::core;
using sarnow::List;
using sarnow::Text;

inline std::string blanks(size_t n) {
    return std::string(n, ' ');
}
// Texts that no allocation has touched hold zero bytes, not blanks.
inline std::string zeros(size_t n) {
    return std::string(n, '\0');
}

// Returns the full field with its padding, so a comparison also checks the width.
template <int N>
inline std::string text(const sarnow::Text<N>& t) {
    return std::string(t.view());
}

// Blank means zero numbers and texts filled with blanks; texts of zero bytes do not pass.
inline bool is_blank_quantity(const idf_quantity& q) {
    return q.value == 0 && text(q.units) == blanks(100) && text(q.mode) == blanks(10) &&
           text(q.quantity) == blanks(100) && q.uncertainty == 0 && q.uncertaintyA == 0 &&
           q.uncertaintyB == 0 && q.uncertaintyplus == 0 && q.uncertaintyminus == 0;
}

inline bool is_blank_shape(const idf_shape& s) {
    return text(s.shape) == blanks(11) && is_blank_quantity(s.l1) && is_blank_quantity(s.l2) &&
           is_blank_quantity(s.l3) && !s.usersnotes.users.user.is_allocated() &&
           !s.usersnotes.notes.note.is_allocated();
}

// False for a list that is not allocated, even when n is 0.
inline bool all_zero(const idf_real_list& l, int32_t n) {
    if (!l.is_allocated() || l.size != n) return false;
    for (float v : l)
        if (v != 0) return false;
    return true;
}

class Store : public ::testing::Test {
  protected:
    // The store is global and outlives a test. A planned allocation failure is cancelled first, so
    // that it cannot hit the set-up.
    void SetUp() override {
        fail_allocation("");
        SAMPLE = idf_sample{};
        USERSNOTES = idf_usersnotes{};
        pbpstaging_idf = idf_xydata{};
        DEALLOCATE_AUXILIARY_VARIABLES_IDF();
        IDFNSPECTRA = IDFNELEMENTS = IDFNMOLECULES = NLAYERS_IDF = NPBP_ELEMENT_IDF = 0;
        nlayerspbpmax_idf = 0;
        debug_idf = kFalse;
        IDF_ERROR.blank();
    }
    void TearDown() override { fail_allocation(""); }

    // Sample-level counts, then fresh count arrays.
    void counts(int32_t spectra, int32_t elements, int32_t molecules) {
        // The three numbers must be set before the call, which sizes the count arrays from them.
        IDFNSPECTRA = spectra;
        IDFNELEMENTS = elements;
        IDFNMOLECULES = molecules;
        ALLOCATE_SECONDARY_VARIABLES_IDF();
        ASSERT_EQ(IDF_OK, kTrue);
    }
    // Builds the tree from the current counts, so store them first. The message must be 300
    // blanks, not merely empty.
    void allocate_ok() {
        ALLOCATE_IDF_TAGS();
        ASSERT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
        ASSERT_EQ(text(IDF_ERROR), blanks(300));
    }
};

}  // namespace sarnow_test
