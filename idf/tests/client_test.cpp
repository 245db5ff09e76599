// The library as its clients see it: the shared library and the public
// header, from C and from C++.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sarnow.h"

extern "C" {
// These repeat the definitions in c_client.c and must be changed together with them. Names with C
// linkage carry no parameter types, so the linker would not notice a difference.
void c_client_layout(size_t out[16]);
int c_client_two_elements(void);
int c_client_initialise_and_release(void);
int c_client_read(const char name[300]);
int c_client_write_and_read(const char name[300]);
int c_client_real_round_trip(const char in[300], const char out[300], int32_t counts[4]);
}

namespace {

// Entries are compared by position, so this list and the one in c_client_layout must keep the same
// order. Item 5, for instance, is the offset of layerelements on both sides. C++ sees member
// functions such as str() on these records and C sees plain data, yet both must find each field at
// the same place.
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
    // Standard layout is what lets C and C++ share a record, and offsetof is only sure to work on
    // such types.
    EXPECT_TRUE(std::is_standard_layout_v<idf_spectrum>);
    EXPECT_TRUE(std::is_standard_layout_v<idf_sample>);
}

TEST(Client, CClientBuildsASample) {
    // Holds only while nothing in this process has called the library. The layout test above calls
    // none of its routines, so the order of the tests matters here.
    EXPECT_EQ(IDFCOM_mp_IDF_OK, 0);  // as loaded
    ASSERT_EQ(c_client_two_elements(), 1);
    // The C code filled the global sample, and C++ now reads the same object through the shared
    // library.
    EXPECT_EQ(IDFCOM_mp_SAMPLE.elementsandmolecules.nelements, 2);
}

TEST(Client, CClientLoadsAndReleasesTheTables) {
    EXPECT_EQ(c_client_initialise_and_release(), 1);
    // A further release with nothing left to free must still succeed. Success is -1, with all bits
    // set, which is why the C client tests only the lowest bit.
    DEALLOCATE_IDF_TAGS();
    EXPECT_EQ(IDFCOM_mp_IDF_OK, -1);
}

TEST(Client, CClientReadsAFile) {
    const std::string path = std::string(SARNOW_TEST_DATA_DIR) + "/real/rbs-rough-2layers.xml";
    // The library takes file names as 300 characters padded with blanks, with no closing zero.
    char name[300];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, path.data(), path.size());
    // Whatever is printed during the call is caught and dropped, which keeps it out of the test's
    // own output.
    testing::internal::CaptureStdout();
    const int elements = c_client_read(name);
    testing::internal::GetCapturedStdout();
    // The client returns -1 when a step fails, so this one comparison covers both a failed read
    // and a wrong count.
    EXPECT_EQ(elements, 3);
}

TEST(Client, CClientWritesAndReadsBack) {
    // mkdtemp writes the chosen name over the six X characters, so this has to be an array of its
    // own and not a pointer to a literal.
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
    // The file goes first because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(dir);
}

// A path longer than 300 characters is cut and does not run past the array. No closing zero is
// added.
void fill_name(char name[300], const std::string& path) {
    std::memset(name, ' ', 300);
    std::memcpy(name, path.data(), std::min<size_t>(path.size(), 300));
}

TEST(Client, CClientRoundTripOfTheRealFile) {
    const std::string dir_data = std::string(SARNOW_TEST_DATA_DIR) + "/real/";
    // the manifest's counts come from an independent reading of the file
    std::ifstream manifest(dir_data + "manifest.txt");
    ASSERT_TRUE(manifest);
    std::string line, file, samples, spectra;
    // Leaves the matching row in line. When no row matches, the ASSERT on the file name below ends
    // the test before stoi is given missing text.
    while (std::getline(manifest, line))
        if (line.rfind("rbs-rough-2layers.xml", 0) == 0) break;
    std::istringstream row(line);
    row >> file >> samples >> spectra;
    ASSERT_EQ(file, "rbs-rough-2layers.xml");
    // The field holds the number of spectra and the number of points, parted by a colon: 2:512
    // would give 2 and 512.
    const int want_spectra = std::stoi(spectra.substr(0, spectra.find(':')));
    const int want_points = std::stoi(spectra.substr(spectra.find(':') + 1));

    char dir[] = "/tmp/idf_client_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out_path = std::string(dir) + "/out.xml";
    char in[300], out[300];
    fill_name(in, dir_data + file);
    fill_name(out, out_path);
    // The client fills these only near its end, so after an early failure they are still zero and
    // the comparisons below fail as well.
    int32_t counts[4] = {0, 0, 0, 0};
    testing::internal::CaptureStdout();
    const int ok = c_client_real_round_trip(in, out, counts);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, 1) << IDFCOM_mp_IDF_ERROR.str();
    EXPECT_EQ(counts[0], std::stoi(samples));
    EXPECT_EQ(counts[1], want_spectra);
    EXPECT_EQ(counts[2], want_points);
    // The number of simulations is given here and does not come from the manifest.
    EXPECT_EQ(counts[3], 11);
    std::remove(out_path.c_str());
    rmdir(dir);
}

// The dynamic symbols that the shared library defines, as nm lists them.
std::vector<std::string> defined_dynamic_symbols(bool& ran) {
    std::vector<std::string> out;
    int fds[2];
    // Stays false on each early return and turns true only when nm has run and ended with status
    // 0.
    ran = false;
    if (pipe(fds) != 0) return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the writing end of the pipe, and the child closes the
    // reading end, which it does not need.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string library = SARNOW_LIBRARY;
    std::vector<std::string> args = {"nm", "-D", "--defined-only", library};
    std::vector<char*> argv;
    // argv only points into the strings of args, so args must stay unchanged until the child is
    // started. The null pointer marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, "nm", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its copy of the writing end, or the loop below would never see the
    // end of the data and would wait for ever.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return out;
    }
    std::string text;
    char buf[4096];
    // The pipe is emptied before waitpid. In the other order nm could block on a full pipe while
    // this process waits for it to end.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::istringstream words(l);
        std::string address, kind, name;
        // A line such as "0000000000001139 T READ_FILE_IDF" splits into address, kind and name.
        words >> address >> kind >> name;
        // The capital letters stand for global symbols in code, zeroed data, data and read-only
        // data. Other kinds, such as weak symbols (W), are not returned.
        if (kind.size() == 1 && std::string("TBDR").find(kind[0]) != std::string::npos)
            out.push_back(name);
    }
    return out;
}

TEST(Client, ExactlyTheInterfaceIsExported) {
    bool ran = false;
    const auto symbols = defined_dynamic_symbols(ran);
    // Without a working nm the exact list cannot be checked. The dlsym test below does not need
    // the tool.
    if (!ran) GTEST_SKIP() << "nm is not available";
    std::set<std::string> want = {"INITIALISE_IDF",      "VALIDATE_FILE_IDF",
                                  "GET_NSAMPLES_IDF",    "READ_FILE_IDF",
                                  "WRITE_FILE_IDF",      "GET_AUXILIARY_VARIABLES_IDF",
                                  "ALLOCATE_IDF_TAGS",   "ALLOCATE_SECONDARY_VARIABLES_IDF",
                                  "DEALLOCATE_IDF_TAGS", "DEALLOCATE_AUXILIARY_VARIABLES_IDF",
                                  "DEALLOCATE_IDF_ALL"};
    for (const char* v : {"ATTRIBUTES", "USERSNOTES", "SAMPLE", "IDF_OK", "IDF_ERROR",
                          "IDFNSPECTRA", "IDFNELEMENTS", "IDFNMOLECULES", "NLAYERS_IDF",
                          "NPBP_ELEMENT_IDF", "IDF_NSAMPLES", "NLAYERFOIL_AUX_IDF"})
        want.insert(std::string("IDFCOM_mp_") + v);
    for (const char* a : {"NBEAMFOILLAYERS_IDF",
                          "NSTOPPINGFOILLAYERS_IDF",
                          "NBEAMFOILELS_IDF",
                          "NSTOPPINGFOILELS_IDF",
                          "NPBP_IDF",
                          "NLAYERSPBP_IDF",
                          "NSLITSAFTERSAMPLE_IDF",
                          "NSLITSBEFORESAMPLE_IDF",
                          "NDEADLAYER_IDF",
                          "NDEADLAYERELS_IDF",
                          "NENTRANCEWINDOW_IDF",
                          "NENTRANCEWINDOWELS_IDF",
                          "NDETECTORLAYERS_IDF",
                          "NDETECTORLAYERSELS_IDF",
                          "NTOFSTARTFOIL_IDF",
                          "NTOFSTARTFOILELS_IDF",
                          "NTOFSTOPFOIL_IDF",
                          "NTOFSTOPFOILELS_IDF",
                          "NDETECTOREFFICIENCY_IDF",
                          "NDETECTOREFFICIENCYENTRIES_IDF",
                          "NDETECTORRESOLUTION_IDF",
                          "NRESOLUTIONPARAMETER_IDF",
                          "NENERGYCALIBRATION_IDF",
                          "NCALIBRATIONPARAMETER_IDF",
                          "NREACTION_IDF",
                          "NDATAPOINTS_IDF",
                          "NDATATIMESTAMP_IDF",
                          "NDATALINE_IDF",
                          "DATADIMENSIONX_IDF",
                          "DATADIMENSIONY_IDF",
                          "NSIMULATION_IDF",
                          "NCROSSSECTION_IDF",
                          "NCROSSSECTIONPOINTS_IDF",
                          "NSTOPPINGPOWER_IDF",
                          "NSTOPPINGPOWERPOINTS_IDF",
                          "NENERGYSPREAD_IDF",
                          "NENERGYSPREADPOINTS_IDF",
                          "SIMDIMENSIONX_IDF",
                          "SIMDIMENSIONY_IDF",
                          "NSIMPOINTS_IDF"})
        want.insert(std::string("IDFCOM_mp_") + a);
    // Eleven routines, twelve single variables and forty arrays make 63. The set drops doubles, so
    // a name entered twice above shows up here as a smaller size.
    ASSERT_EQ(want.size(), 11u + 12 + 40);
    const std::set<std::string> got(symbols.begin(), symbols.end());
    EXPECT_EQ(got, want);
    // Comparing sets hides a symbol that nm lists twice, and the plain number of entries does not.
    EXPECT_EQ(symbols.size(), want.size());
}

// Asks the loader itself for the names. The two hidden ones are given in their mangled form
// because dlsym looks up linker names. It also returns null for a name that exists nowhere, so
// they must follow the library when those members are renamed.
TEST(Client, OnlyTheInterfaceIsExported) {
    // RTLD_NOLOAD gives a handle only if the library is already in the process. Otherwise the next
    // line loads it.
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
    // Gives back the one reference that dlopen took.
    dlclose(lib);
}

}  // namespace
