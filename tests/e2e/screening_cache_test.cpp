// The screening curves the engine keeps in its engine directory (folder scr, files .scn) are
// found again when the folder or the files were copied under another case, as a copy from a
// case-blind system may name them: a run with the curves in place computes none of them,
// prints no "Calculating potential" line, gives the spectrum of the run with the curves under
// the names the engine builds, and leaves no second folder or file beside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

namespace fs = std::filesystem;
using qvr::e2e::Sandbox;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};

// The curves of the gold-on-silicon example with the u screening: 4He on Au and on Si, each
// averaged over the media Au and Si; range letter p (the 2000 keV beam's grid tops out between
// 0.1 x 2^14 and 0.1 x 2^15 keV) and the angle code 1700 of 170 degrees.
const std::vector<std::string> curve_names = {"4HeAuAup1700u.scn", "4HeAuSip1700u.scn",
                                              "4HeSiAup1700u.scn", "4HeSiSip1700u.scn"};

// A curve of 250 ratios in the cache's layout: the count, then one ratio a line. A steady
// fall from 1, unlike any computed curve, so that a curve computed in its place would show in
// the spectrum.
std::string curve_text(int n) {
    std::ostringstream out;
    out << " 250\n";
    for (int c = 1; c <= 250; ++c) out << ' ' << 1.0 - 0.0004 * c - 0.01 * n << '\n';
    return out.str();
}

std::string with_case(const std::string& name, int file_case) {
    std::string out = name;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (file_case == 1) c = static_cast<char>(std::toupper(u));
        if (file_case == 2) c = static_cast<char>(std::tolower(u));
    }
    return out;
}

// Every file below the folders of `home`, "folder/file", sorted.
std::vector<std::string> files_below(const std::string& home) {
    std::vector<std::string> names;
    for (const auto& d : fs::directory_iterator(home)) {
        if (!d.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(d.path()))
            names.push_back(d.path().filename().string() + "/" + f.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ScreeningCache : public ::testing::Test {
  protected:
    // An engine directory of the test's own: the data files of the build's, linked, and no
    // cache folder yet.
    void SetUp() override {
        const char* shared = std::getenv("PATHQVR");
        ASSERT_NE(shared, nullptr) << "the tests run with PATHQVR set to the engine directory";
        home_ = home_box_.path("home");
        fs::create_directories(home_);
        for (const auto& e : fs::directory_iterator(shared)) {
            if (e.is_regular_file())
                fs::create_symlink(e.path(), home_ + "/" + e.path().filename().string());
        }
    }

    // Runs the example with the u screening; the console and the simulated spectrum.
    std::vector<double> run(std::string& console) {
        Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        box.write_file("ausi170.geo", box.read_file("ausi170.geo") + "scre u\n");
        std::vector<std::string> args;
        std::istringstream in(box.read_file("args.txt"));
        for (std::string a; std::getline(in, a);) args.push_back(a);
        qvr::e2e::RunOptions options;
        options.pathqvr = home_;
        const auto out = box.run(QVR_PROGRAM, args, options);
        console = out.console;
        EXPECT_TRUE(out.started) << out.error;
        EXPECT_EQ(out.status, 0) << out.console;
        if (!box.exists("ausf0101.dat")) {
            ADD_FAILURE() << "no simulated spectrum\n" << out.console;
            return {};
        }
        return qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
    }

    Sandbox home_box_;
    std::string home_;
};

TEST_F(ScreeningCache, CurvesFoundUnderAnotherCaseAreReadBack) {
    fs::create_directories(home_ + "/scr");
    for (std::size_t n = 0; n < curve_names.size(); ++n) {
        std::ofstream(home_ + "/scr/" + curve_names[n]) << curve_text(static_cast<int>(n));
    }
    std::string console;
    const std::vector<double> as_built = run(console);
    ASSERT_EQ(console.find("Calculating potential"), std::string::npos) << console;
    ASSERT_FALSE(as_built.empty());
    double counts = 0.0;
    for (double v : as_built) counts += v;
    ASSERT_GT(counts, 0.0);

    const char* folders[] = {"scr", "SCR", "Scr"};
    const char* file_cases[] = {"as built", "upper case", "lower case"};
    std::string folder_now = "scr";
    std::vector<std::string> names_now = curve_names;
    for (const char* folder : folders) {
        for (int file_case = 0; file_case < 3; ++file_case) {
            SCOPED_TRACE(std::string(folder) + ", " + file_cases[file_case]);
            fs::rename(home_ + "/" + folder_now, home_ + "/moving");
            fs::rename(home_ + "/moving", home_ + "/" + folder);
            folder_now = folder;
            for (std::size_t n = 0; n < curve_names.size(); ++n) {
                const std::string dir = home_ + "/" + folder + "/";
                const std::string next = with_case(curve_names[n], file_case);
                fs::rename(dir + names_now[n], dir + "moving");
                fs::rename(dir + "moving", dir + next);
                names_now[n] = next;
            }
            const std::vector<std::string> cache = files_below(home_);
            ASSERT_EQ(cache.size(), curve_names.size());

            const std::vector<double> again = run(console);
            EXPECT_EQ(console.find("Calculating potential"), std::string::npos) << console;
            EXPECT_EQ(files_below(home_), cache);
            EXPECT_EQ(again, as_built);
        }
    }
}

}  // namespace
