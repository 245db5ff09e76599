// The library as its clients see it: the shared library and the public
// header, from C and from C++.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "sarnow.h"

extern "C" {
void c_client_layout(size_t out[16]);
int c_client_two_elements(void);
int c_client_initialise_and_release(void);
int c_client_read(const char name[300]);
int c_client_write_and_read(const char name[300]);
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

TEST(Client, CClientReadsAFile) {
    const std::string path = std::string(SARNOW_TEST_DATA_DIR) + "/real/rbs-rough-2layers.xml";
    char name[300];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, path.data(), path.size());
    testing::internal::CaptureStdout();
    const int elements = c_client_read(name);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(elements, 3);
}

TEST(Client, CClientWritesAndReadsBack) {
    char dir[] = "/tmp/idf_client_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/c.xml";
    char name[300];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, path.data(), path.size());
    testing::internal::CaptureStdout();
    const int ok = c_client_write_and_read(name);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, 1) << IDFCOM_mp_IDF_ERROR.str();
    std::remove(path.c_str());
    rmdir(dir);
}

TEST(Client, OnlyTheInterfaceIsExported) {
    void* lib = dlopen(SARNOW_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) lib = dlopen(SARNOW_LIBRARY, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"INITIALISE_IDF", "VALIDATE_FILE_IDF", "GET_NSAMPLES_IDF", "READ_FILE_IDF",
          "ALLOCATE_IDF_TAGS", "ALLOCATE_SECONDARY_VARIABLES_IDF", "DEALLOCATE_IDF_TAGS",
          "DEALLOCATE_AUXILIARY_VARIABLES_IDF", "DEALLOCATE_IDF_ALL", "GET_AUXILIARY_VARIABLES_IDF",
          "WRITE_FILE_IDF", "IDFCOM_mp_IDF_OK", "IDFCOM_mp_IDF_ERROR", "IDFCOM_mp_SAMPLE",
          "IDFCOM_mp_NSIMPOINTS_IDF"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // the library's own routines and internal variables stay hidden
    for (const char* name : {"_ZN6sarnow4core15DEFINE_TAGS_IDFEv", "_ZN6sarnow4core9debug_idfE"})
        EXPECT_EQ(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

}  // namespace
