// The library as its clients see it: the shared library and the public
// header, from C and from C++.
#include <gtest/gtest.h>

#include <cstddef>

#include "sarnow.h"

extern "C" {
void c_client_layout(size_t out[16]);
int c_client_two_elements(void);
int c_client_initialise_and_release(void);
}

namespace {

TEST(Client, CAndCxxSeeTheSameLayout) {
    size_t c[16];
    c_client_layout(c);
    const size_t cxx[16] = {
        sizeof(idf_quantity),
        offsetof(idf_quantity, units),
        offsetof(idf_quantity, mode),
        offsetof(idf_quantity, uncertaintyminus),
        sizeof(idf_layer),
        offsetof(idf_layer, layerelements),
        offsetof(idf_layer, layermolecules),
        sizeof(idf_spectrum),
        offsetof(idf_spectrum, beam),
        offsetof(idf_spectrum, detection),
        offsetof(idf_spectrum, data),
        offsetof(idf_spectrum, process),
        sizeof(idf_count_array),
        sizeof(idf_real_list),
        sizeof(idf_sample),
        offsetof(idf_energyspreaddefault, usersnotes),
    };
    for (int n = 0; n < 16; ++n) EXPECT_EQ(c[n], cxx[n]) << "item " << n;
    EXPECT_TRUE(std::is_standard_layout_v<idf_spectrum>);
    EXPECT_TRUE(std::is_standard_layout_v<idf_sample>);
}

TEST(Client, CClientBuildsASample) {
    EXPECT_EQ(IDFCOM_mp_IDF_OK, 0);  // as loaded
    ASSERT_EQ(c_client_two_elements(), 1);
    EXPECT_EQ(IDFCOM_mp_SAMPLE.elementsandmolecules.nelements, 2);
}

TEST(Client, CClientLoadsAndReleasesTheTables) {
    EXPECT_EQ(c_client_initialise_and_release(), 1);
    DEALLOCATE_IDF_TAGS();
    EXPECT_EQ(IDFCOM_mp_IDF_OK, -1);
}

}  // namespace
