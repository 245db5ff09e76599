// The screening row of the potential letters: cache names, the curve files, the weighting with
// the mean composition, the branch without a file, and the profile left alone inside a fit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/physics/potential_screening.hpp"
#include "engine/physics/screening.hpp"
#include "engine/physics/tests/screening_fixture.hpp"
#include "engine/runtime/console.hpp"

namespace qvr {
namespace {

namespace fs = std::filesystem;

constexpr float kPiF = 3.14159265f;

// A ratio curve with a closed form: linear in energy, its level set by the medium.
float fake_ratio(std::int32_t jel, float e) {
    // At energy 0 the formula gives 0.99 for medium 1, so a stored 0 at the origin cannot be
    // mistaken for a computed value. Media differ by 0.01, far above the tolerances used, so
    // swapped curves show.
    return 1.0f - 0.01f * jel - e * 1e-6f;
}

// Sets up helium on a sample of gold and silicon with an engine directory of its own, and puts
// counting lambdas behind the entry points. The counters tell a curve read from disk from a
// computed one, which the resulting row alone could not do.
class Cache : public testing::ScreeningState {
  protected:
    void SetUp() override {
        make(2, 220, 10.0f);  // top 2200 keV
        beam(2, 4.002602f, "4He");
        element(1, 79, 196.97f, "Au");
        element(2, 14, 28.0855f, "Si");
        f_screen(1) = "u";
        // The angle is held in radians; 170 degrees appears in the file names as 1700, in tenths
        // of a degree.
        exp_par(7, 1) = 170.0f * kPiF / 180.0f;
        // The process id and test name keep simultaneous runs apart; otherwise the remove_all
        // below could delete another run's files.
        home_ = fs::temp_directory_path() /
                ("screen_cache_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        enginedir = home_.string();
        auto& ep = entry_points();
        ep.READPRF = [this] { ++reads_; };
        ep.LIMIT = [this] { ++limits_; };
        // The composition is filled in during CALC_SCREENING, so a test chooses it through
        // fraction_au_ before the call; the two fractions sum to 1.
        ep.MOLLAYERM = [this] {
            amnt(1, 1) = fraction_au_;
            amnt(2, 1) = 1.0f - fraction_au_;
        };
        cross_ratio_entry() = [this](std::int32_t, std::int32_t jel, float e, float theta, char) {
            ++calls_;
            last_theta_ = theta;
            return fake_ratio(jel, e);
        };
        previous_ = set_console(&out_);
    }
    void TearDown() override {
        // The console and the entry points refer to out_ and to this object, so they must be put
        // back before the fixture is destroyed.
        set_console(previous_);
        restore_cross_ratio_entry();
        restore_entry_points();
        enginedir = "";
        fs::remove_all(home_);
        ScreeningState::TearDown();
    }
    // The name joins the beam, the scattering element, the medium, a range letter, the angle code
    // and the potential letter. The p is range index 15 counted from a.
    fs::path cache_file() const { return home_ / "scr" / "4HeAuSip1700u.scn"; }
    // The row of one medium: the 250-point curve (0 at energy 0) interpolated to the grid.
    static float expected_row(int jel, int n) {
        // Point spacing for range index 15: 0.1 * 2^15 / 250 = 13.1072 keV.
        const float de = 13.1072f;
        const float e = 10.0f * n;
        const int c = static_cast<int>(e / de);
        // The first interval rises from the fixed 0 to the first point. For n = 1, e = 10 and the
        // row is 10 / 13.1072 = 0.763 of the ratio at 13.1072 keV, far below the 0.99 of a direct
        // evaluation.
        const float lo = c == 0 ? 0.0f : fake_ratio(jel, c * de);
        const float hi = fake_ratio(jel, (c + 1) * de);
        return lo + (e - c * de) * (hi - lo) / de;
    }

    fs::path home_;
    std::ostringstream out_;
    std::ostream* previous_ = nullptr;
    int reads_ = 0, limits_ = 0, calls_ = 0;
    float last_theta_ = 0;
    float fraction_au_ = 1.0f;
};

TEST(ScreenNames, RangeAndAngleCodes) {
    // The index is the smallest K whose range 0.1 * 2^K covers the top energy: K = 14 reaches
    // 1638.4 and K = 15 reaches 3276.8, so 2200 needs 15. Tops below 0.1 stay at 0.
    EXPECT_EQ(screen_range_index(2200.0f), 15);
    EXPECT_NEAR(0.1f * std::ldexp(1.0f, 15) / 250, 13.1072f, 1e-4f);
    EXPECT_EQ(screen_range_index(0.03f), 0);
    EXPECT_NEAR(0.1f / 250, 0.0004f, 1e-9f);
    struct Case {
        float deg;
        int code;
    };
    // Tenths of a degree, rounded to a step that grows with the angle: 33.3 goes to 34, 123 to 125
    // and 916 to 920. Nearby angles can therefore share one cache file.
    const Case cases[] = {{1.53f, 15},  {3.33f, 34},    {12.3f, 125},
                          {91.6f, 920}, {180.0f, 1800}, {170.0f, 1700}};
    for (const Case& c : cases)
        EXPECT_EQ(screen_angle_code(c.deg * kPiF / 180.0f), c.code) << c.deg;
}

TEST_F(Cache, SingleElementCurveIsComputedWrittenAndReadBack) {
    fraction_au_ = 1.0f;
    CALC_SCREENING(1);
    EXPECT_EQ(reads_, 1);
    EXPECT_EQ(limits_, 1);
    ASSERT_TRUE(fs::exists(cache_file()));
    // Si has weight 0 but its curve is still kept.
    EXPECT_TRUE(fs::exists(home_ / "scr" / "4HeAuAup1700u.scn"));
    // Two media at 250 points each. The value at energy 0 is fixed at 0 and costs no call.
    EXPECT_EQ(calls_, 500);
    const std::string line = out_.str().substr(0, out_.str().find('\n'));
    EXPECT_EQ(line, "Calculating potential u screening for 4He/Au(Au) at 1700/10 \xBA");
    EXPECT_NE(out_.str().find("Calculating potential u screening for 4He/Si(Au) at 1700/10 \xBA\n"),
              std::string::npos);
    EXPECT_EQ(screenin(1, 0, 1), 0.0f);
    for (int n = 1; n <= 220; ++n) ASSERT_NEAR(screenin(1, n, 1), expected_row(1, n), 1e-6f) << n;

    std::ifstream in(cache_file());
    // The file opens with its point count, followed by that many ratios; the zero at energy 0 is
    // not among them.
    int count = 0;
    in >> count;
    EXPECT_EQ(count, 250);
    int values = 0;
    float v = 0;
    while (in >> v) ++values;
    EXPECT_EQ(values, 250);

    // Read back: nothing computed, nothing printed, the same row.
    out_.str("");
    calls_ = 0;
    // No curve yields -1, so a grid point that the second call left unwritten would fail the
    // comparison.
    screenin.fill(-1.0f);
    CALC_SCREENING(1);
    EXPECT_EQ(calls_, 0);
    EXPECT_EQ(out_.str(), "");
    for (int n = 1; n <= 220; ++n) ASSERT_NEAR(screenin(1, n, 1), expected_row(1, n), 1e-6f) << n;
}

TEST_F(Cache, MeanFractionsWeightTheCurves) {
    fraction_au_ = 0.25f;
    CALC_SCREENING(1);
    // The weights apply to the curves after interpolation. The fractions are not part of the file
    // names, so the same two files serve any mixture.
    for (int n = 1; n <= 220; ++n) {
        ASSERT_NEAR(screenin(1, n, 1), 0.25f * expected_row(1, n) + 0.75f * expected_row(2, n),
                    2e-6f)
            << n;
    }
}

TEST_F(Cache, InvalidFilesAreComputedAgain) {
    // Three kinds of damage: a wrong count, the right count with too few values, and an empty
    // file.
    const std::string bad[] = {"249\n", " 250\n 0.5\n 0.5\n", ""};
    for (const std::string& content : bad) {
        fs::create_directories(home_ / "scr");
        std::ofstream(cache_file()) << content;
        calls_ = 0;
        CALC_SCREENING(1);
        EXPECT_EQ(calls_, 250 + 250) << content;  // both curves: the bad file and the missing one
        std::ifstream in(cache_file());
        int count = 0;
        in >> count;
        EXPECT_EQ(count, 250);
        // Clears the curves so that the next content again meets one bad and one missing file;
        // fs::remove on a name that does not exist just returns false.
        fs::remove(home_ / "scr" / "4HeSiSip1700u.scn");
        fs::remove(home_ / "scr" / "4HeAuSip1700u.scn");
        fs::remove(home_ / "scr" / "4HeAuAup1700u.scn");
    }
}

TEST_F(Cache, StraightBackUsesAngleJustBelowPi) {
    exp_par(7, 1) = kPiF;
    CALC_SCREENING(1);
    EXPECT_TRUE(fs::exists(home_ / "scr" / "4HeAuSip1800u.scn"));
    // The calculation gets an angle 1e-5 rad, about 0.0006 degrees, below pi, while the rounded
    // code in the file name remains 1800.
    EXPECT_FLOAT_EQ(last_theta_, kPiF - 1e-5f);
}

TEST_F(Cache, RecoilGeometryUsesTheBeamAngle) {
    rbsflag(1) = false;
    erdaflag(1) = true;
    // Here the angle is that of the ejected target atom, and the curve needs the one of the beam
    // particle: atan(0.8660 / (0.0203 - 0.5)) is -61.02 degrees, taken without its sign. Its code
    // 610 is padded to four digits in the name.
    exp_par(7, 1) = 30.0f * kPiF / 180.0f;
    CALC_SCREENING(1);
    // |atan(sin 60 / (M1/M2 - cos 60))| = 61.02 degrees for 4He sending Au off at 30.
    const double expected = std::fabs(std::atan(std::sin(kPiF / 3) / (4.002602 / 196.97 - 0.5)));
    EXPECT_NEAR(last_theta_, expected, 1e-6);
    EXPECT_TRUE(fs::exists(home_ / "scr" / "4HeAuSip0610u.scn"));
}

TEST_F(Cache, DirectBranchWithoutFile) {
    struct Case {
        std::string dir;
        std::string beam;
        float step;
    };
    const std::string long_dir = (home_ / std::string(118, 'd')).string();
    // Settings under which no cache name can be formed. A step of 1e6 puts the top at 2.2e8 keV,
    // which needs K = 32 and runs past the letter z. The beam name goes into the file name, where
    // a slash would start a new folder.
    const Case cases[] = {
        {long_dir, "4He", 10.0f},         // name too long
        {home_.string(), "4He", 1e6f},    // K beyond 25
        {home_.string(), "4/He", 10.0f},  // not a name part
        {home_.string(), "..", 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beam + " " + std::to_string(c.step));
        enginedir = c.dir;
        ionfull(1, 1) = c.beam;
        scross(1) = c.step;
        calls_ = 0;
        out_.str("");
        CALC_SCREENING(1);
        EXPECT_FALSE(fs::exists(home_ / "scr"));
        // Without a file the ratio is evaluated at the 220 grid energies themselves for both
        // media, so the row equals fake_ratio with no interpolation error.
        EXPECT_EQ(calls_, 2 * 220);
        EXPECT_EQ(out_.str(), "");
        for (int n = 1; n <= 220; ++n) {
            ASSERT_FLOAT_EQ(screenin(1, n, 1), fake_ratio(1, c.step * n)) << n;
            // This shared row is overwritten medium by medium, so after the call it holds the last
            // one, silicon.
            ASSERT_FLOAT_EQ(screen_cross_ratio(n), fake_ratio(2, c.step * n)) << n;
        }
        EXPECT_EQ(screenin(1, 0, 1), 0.0f);
    }
}

TEST_F(Cache, UnwritableFolderKeepsTheCurve) {
    // A regular file in the place of the folder makes the creation fail for every user, whereas
    // missing permissions would not stop root.
    const fs::path blocker = home_ / "file";
    std::ofstream(blocker) << "x";
    enginedir = blocker.string();  // "scr" cannot be made under a file
    CALC_SCREENING(1);
    EXPECT_NE(out_.str().find(" Screening curve not kept, cannot write " +
                              (blocker / "scr" / "4HeAuAup1700u.scn").string()),
              std::string::npos);
    // The failed write costs a message but not the result: the row comes from the curve in memory.
    for (int n = 1; n <= 220; ++n) ASSERT_NEAR(screenin(1, n, 1), expected_row(1, n), 1e-6f) << n;
}

TEST_F(Cache, BlankEngineDirectoryIsTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(home_);
    enginedir = "";
    CALC_SCREENING(1);
    // The working directory belongs to the whole process, so it is put back before TearDown
    // deletes the folder.
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(home_ / "scr" / "4HeAuSip1700u.scn"));
}

TEST_F(Cache, FitMoveKeepsTheProfile) {
    thick.allocate({0, 1});
    molamnt.allocate(1, 1);
    thick(1) = 123.0f;
    molamnt(1, 1) = 0.4f;
    amnt(1, 1) = 3.0f;
    amnt(2, 1) = 1.0f;
    // With true as second argument the profile and limits are not read again, and the mean
    // fractions come from the amounts already present: 3 and 1 give 0.75 and 0.25.
    CALC_SCREENING(1, true);
    EXPECT_EQ(reads_, 0);
    EXPECT_EQ(limits_, 0);
    EXPECT_EQ(thick(1), 123.0f);
    EXPECT_EQ(molamnt(1, 1), 0.4f);
    EXPECT_FLOAT_EQ(eamnt(1, 1), 0.75f);
    EXPECT_FLOAT_EQ(eamnt(2, 1), 0.25f);
    thick.deallocate();
    molamnt.deallocate();
}

// Every file below the engine directory, "folder/file", sorted.
std::vector<std::string> files_below(const fs::path& home) {
    std::vector<std::string> names;
    for (const auto& d : fs::directory_iterator(home)) {
        if (!d.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(d.path()))
            names.push_back(d.path().filename().string() + "/" + f.path().filename().string());
    }
    // directory_iterator gives no fixed order, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string with_case(const std::string& name, int file_case) {
    std::string out = name;
    for (char& c : out) {
        // toupper and tolower require a value that fits unsigned char; a negative char would be
        // undefined behaviour.
        const auto u = static_cast<unsigned char>(c);
        if (file_case == 1) c = static_cast<char>(std::toupper(u));
        if (file_case == 2) c = static_cast<char>(std::tolower(u));
    }
    return out;
}

// A cache folder and files copied under another case (as another system may name them) are
// the cache: a second call finds every curve, computes none, prints nothing, gives the same
// row and leaves no second folder or file beside them; a curve that does not read back is
// computed again and rewritten under the name it was found as.
TEST_F(Cache, FolderAndFilesFoundUnderAnotherCaseAreReadBack) {
    const char* folders[] = {"scr", "SCR", "Scr"};
    const char* file_cases[] = {"as built", "upper case", "lower case"};
    for (const char* folder : folders) {
        for (int file_case = 0; file_case < 3; ++file_case) {
            SCOPED_TRACE(std::string(folder) + ", " + file_cases[file_case]);
            fs::remove_all(home_);
            fs::create_directories(home_);
            fraction_au_ = 0.25f;
            CALC_SCREENING(1);
            std::vector<float> row;
            for (int n = 0; n <= 220; ++n) row.push_back(screenin(1, n, 1));

            // Going through a third name makes the change of case work even where the file system
            // treats both spellings as the same entry.
            fs::rename(home_ / "scr", home_ / "tmp");
            fs::rename(home_ / "tmp", home_ / folder);
            for (const char* f : {"4HeAuAup1700u.scn", "4HeAuSip1700u.scn"}) {
                fs::rename(home_ / folder / f, home_ / folder / "x");
                fs::rename(home_ / folder / "x", home_ / folder / with_case(f, file_case));
            }
            const std::vector<std::string> cache = files_below(home_);
            ASSERT_EQ(cache.size(), 2u);

            out_.str("");
            calls_ = 0;
            screenin.fill(-1.0f);
            CALC_SCREENING(1);
            EXPECT_EQ(calls_, 0);
            EXPECT_EQ(out_.str(), "");
            EXPECT_EQ(files_below(home_), cache);
            // Exact equality: writing a curve as text and reading it back must lose nothing that
            // shows in the row.
            for (int n = 0; n <= 220; ++n) ASSERT_EQ(screenin(1, n, 1), row[n]) << n;

            const fs::path au_si = home_ / folder / with_case("4HeAuSip1700u.scn", file_case);
            std::ofstream(au_si) << "249\n";
            CALC_SCREENING(1);
            // Just the damaged curve is computed, 250 calls; the gold one is still read from its
            // file.
            EXPECT_EQ(calls_, 250);
            EXPECT_EQ(files_below(home_), cache);
            for (int n = 0; n <= 220; ++n) ASSERT_EQ(screenin(1, n, 1), row[n]) << n;
        }
    }
}

// A new curve joins the cache folder found under another case, not a second folder.
TEST_F(Cache, NewCurvesJoinTheFolderFound) {
    fs::create_directories(home_ / "SCR");
    CALC_SCREENING(1);
    EXPECT_EQ(files_below(home_),
              (std::vector<std::string>{"SCR/4HeAuAup1700u.scn", "SCR/4HeAuSip1700u.scn"}));
}

}  // namespace
}  // namespace qvr
