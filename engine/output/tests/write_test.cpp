// The result writer's file set, its stopping-fit form and its write failures.
#include "engine/output/write.hpp"

#include <limits>

#include "engine/output/result_text.hpp"
#include "engine/output/tests/writer_fixture.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"

namespace writer_test {
namespace {

// Tests fill the shared engine state through sample(), call WRITE and then look at the folder
// listing, the file texts, the captured console or the stop text. The class adds to WriterTest a
// console stream and a helper that turns a stop into a string.
class Write : public WriterTest {
  protected:
    // The sample of the profile-table check: Si in layers of 1000 and 500, one RBS spectrum.
    void sample(std::int32_t geometries = 1) {
        make({.geometries = geometries, .elements = 1, .molecules = 1, .channels = 2});
        simple_molecule(1, 1, "Si", 28.0855f, 5.0f);
        // Set after make(), which puts nlays back to 0.
        driver_state::nlays = 2;
        thick(1) = 1000.0f;
        thick(2) = 500.0f;
        for (std::int32_t l = 1; l <= 2; ++l) {
            molamnt(1, l) = 1.0f;
            amnt(1, l) = 1.0f;
        }
        for (std::int32_t c = 1; c <= 2 && geometries > 0; ++c) {
            data(c, 1) = 10.0f * c;
            totspc(c, 1) = 9.0f * c;
        }
        set_console(&console_);
    }
    void TearDown() override {
        // console_ dies with the test object, so the shared console pointer has to let go of it
        // first.
        set_console(nullptr);
        set_write_fault({});
        WriterTest::TearDown();
    }
    // Runs f and returns the text of the stop it raised. The marker returned without a stop equals
    // no expected text, so a missing stop fails the comparison; other exceptions pass through.
    static std::string stop_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const StopRun& s) {
            return s.text();
        }
        return "<no stop>";
    }
    std::ostringstream console_;
    float temperature_ = 1.0f;
};

TEST_F(Write, FileSetOfAFitCall) {
    sample();
    WRITE(temperature_);
    EXPECT_EQ(files(), (std::vector<std::string>{"ab01.res", "abf0101.dat", "abp01.dat"}));
    EXPECT_EQ(iong, 2);
    // With no report body installed the report is its run line alone. The name field is 12 wide,
    // so the 8 characters of ab01.res are followed by 4 blanks.
    EXPECT_EQ(lines("ab01.res"),
              (std::vector<std::string>{"QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 "
                                        "Filename: ab01.res    "}));
    EXPECT_EQ(console_.str(), " write writing ab01.res    \n");
    const auto f = lines("abf0101.dat");
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[6], "    1  0.10000E+02  0.90000E+01");
    EXPECT_EQ(f[7], "    2  0.20000E+02  0.18000E+02");
    // The thicknesses in nm went to the table: 1000 / 5 and 500 / 5.
    EXPECT_FLOAT_EQ(thick_nm(1), 200.0f);
    EXPECT_FLOAT_EQ(thick_nm(2), 100.0f);
}

TEST_F(Write, SampleWithoutSpectraWritesReportAndProfileTable) {
    sample(0);
    flagfinal = true;
    WRITE(temperature_);
    EXPECT_EQ(files(), (std::vector<std::string>{"ab01.res", "abp01.dat"}));
    EXPECT_EQ(iong, 1);
}

TEST_F(Write, FinalCallAddsPartialSpectraOfRbsSpectra) {
    sample(2);
    rbsflag(2) = false;
    flagfinal = true;
    WRITE(temperature_);
    EXPECT_EQ(files(), (std::vector<std::string>{"ab01.res", "abf0101.dat", "abf0102.dat",
                                                 "abp01.dat", "abx0101.dat"}));
    EXPECT_EQ(iong, 3);
}

TEST_F(Write, FinalCallWritesTheFittedCrossSections) {
    sample(2);
    flagfinal = true;
    // Geometry 2 meets the conditions of the per-geometry loop: its switch is set and simselem is
    // 1, within 1 to nels. Geometry 1 has no switch set, hence no crosg0101.dat.
    flag_fit_sigma_data(2) = true;
    simselem(2) = 1;
    nnr(1, 2) = 2;
    xnr(1, 1, 2) = 1000.0f;
    ynr(1, 1, 2) = 2.0f;
    xnr(2, 1, 2) = 1500.0f;
    ynr(2, 1, 2) = 3.0f;
    qvr::fit_sigma = true;
    // Element 1 of geometry 2 is also the table of the per-sample file, so one loop can check both
    // files against the same last point.
    qvr::fit_sigma_index = 1;
    qvr::fit_sigma_geom = 2;
    WRITE(temperature_);
    // Cleared ahead of the assertions, since a failing ASSERT_EQ leaves the test at once and
    // release() does not reset this switch.
    qvr::fit_sigma = false;
    for (const std::string name : {"crosg01.dat", "crosg0102.dat"}) {
        SCOPED_TRACE(name);
        const auto l = lines(name);
        ASSERT_EQ(l.size(), 2u);
        std::istringstream in(l[1]);
        float e = 0, s = 0;
        in >> e >> s;
        EXPECT_FLOAT_EQ(e, 1500.0f);
        EXPECT_FLOAT_EQ(s, 3.0f);
    }
    EXPECT_FALSE(fs::exists("crosg0101.dat"));
    EXPECT_NE(console_.str().find(" Write writing crosg01.dat"), std::string::npos);
    EXPECT_NE(console_.str().find(" WRITE writing crosg0102.dat"), std::string::npos);
}

TEST_F(Write, StoppingFitModeWritesTheShortReportAndTheTable) {
    sample();
    // An older fitted spectrum is put in place to show that this mode neither rewrites nor removes
    // it.
    std::ofstream("abf0101.dat") << "older\n";
    driver_state::flagfitsc = true;
    iong = 1;
    // Slot 2 picks the coefficients mcoeff(1, 1, 2, c) and the curve nnstop(2, i, 1, 1), both
    // filled below for that slot.
    istopfit_3 = 2;
    nfitsc = 3;
    file_stop(1, 1, 1) = "points.dat";
    file_stop(1, 2, 1) = "guess.a18";
    for (std::int32_t c = 1; c <= 8; ++c) mcoeff(1, 1, 2, c) = static_cast<float>(c);
    for (std::int32_t i = 1; i <= 3; ++i) {
        e_fitsc(i) = 100.0f * i;
        nnstop(2, i, 1, 1) = 10.0f + i;
    }
    WRITE(temperature_);
    EXPECT_EQ(iong, 1);
    EXPECT_EQ(files(), (std::vector<std::string>{"ab01.res", "abf0101.dat", "se0101.dat"}));
    EXPECT_EQ(read("abf0101.dat"), "older\n");
    const auto r = lines("ab01.res");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].substr(0, 54), "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 ");
    EXPECT_EQ(r[1], "");
    // Both names take 20 columns with trailing blanks: ten after points.dat, then one more from
    // the format text, and eleven after guess.a18.
    EXPECT_EQ(r[2],
              "Stopping power fit of file points.dat           initial guess in file guess.a18"
              "           ");
    EXPECT_EQ(r[3], "[S](E) written to file se0101.dat");
    EXPECT_EQ(r[4],
              "Parameters ZBL90 a1-a8:  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  "
              "0.50000E+01  0.60000E+01  0.70000E+01  0.80000E+01");
    const auto t = lines("se0101.dat");
    ASSERT_EQ(t.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        std::istringstream in(t[i]);
        float e = 0, s = 0;
        in >> e >> s;
        EXPECT_FLOAT_EQ(e, 100.0f * (i + 1));
        EXPECT_FLOAT_EQ(s, 11.0f + i);
    }
}

TEST_F(Write, StoppingFitWithMorePointsThanTheTablesStops) {
    sample();
    driver_state::flagfitsc = true;
    iong = 1;
    istopfit_3 = 1;
    // make() sets innstop to 10, so 11 points is the smallest count that is refused. The check
    // comes before a file is begun, which is why the folder stays empty.
    nfitsc = innstop + 1;
    EXPECT_EQ(stop_of([&] { WRITE(temperature_); }),
              " The stopping-curve fit has    11 points; the stopping tables hold    10 "
              "(QVR.TCN)");
    EXPECT_TRUE(files().empty());
}

TEST_F(Write, InclusionsTakeTheLayerDensityFromDensVoid) {
    sample();
    flagsphere = true;
    // A density of 4 for every layer tells the two sources apart: 1000 / 4 = 250 nm, where the
    // molecule's density of 5 would give 200. release() puts the usual entry back.
    dens_void_entry() = [](std::int32_t) { return 4.0f; };
    WRITE(temperature_);
    EXPECT_FLOAT_EQ(thick_nm(1), 250.0f);
}

TEST_F(Write, WriteFailureKeepsTheOldFileAndLeavesNoTemporary) {
    sample();
    WRITE(temperature_);
    const std::string before = read("abf0101.dat");
    // Without this change a completed rewrite would give the same text, and the comparison below
    // would prove nothing.
    data(1, 1) = 99.0f;
    set_write_fault([](const std::string& name) { return name == "abf0101.dat"; });
    EXPECT_EQ(stop_of([&] { WRITE(temperature_); }), " Write error in file abf0101.dat");
    EXPECT_EQ(read("abf0101.dat"), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"ab01.res", "abf0101.dat", "abp01.dat"}));
    // The fault is still installed, so the same stop is raised inside run_engine_main, which has
    // to turn it into the return value 1.
    EXPECT_EQ(run_engine_main([&] {
                  WRITE(temperature_);
                  return 0;
              }),
              1);
}

// A simulated count that is not finite, or a real too wide for its field, is no result: the
// run stops at the file that would show it, and that file keeps what it held.
TEST_F(Write, AResultThatIsNoNumberStopsTheRun) {
    sample();
    WRITE(temperature_);
    const std::string before = read("abf0101.dat");
    const std::string stop = " holds a value that is not a finite number or does not fit its field";
    for (const float v :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(v);
        totspc(2, 1) = v;
        EXPECT_EQ(stop_of([&] { WRITE(temperature_); }), " Result file abf0101.dat" + stop);
        EXPECT_EQ(read("abf0101.dat"), before);
    }
    // Asterisks and a free-format infinity count the same; what was formatted before the file
    // was begun does not.
    (void)fmt("(F5.1)", std::numeric_limits<float>::quiet_NaN());
    ResultText fixed("fixed.dat");
    write_fmt(fixed.out(), "(F5.1)", 1.0e9f);
    EXPECT_EQ(stop_of([&] { fixed.commit(); }), " Result file fixed.dat" + stop);
    ResultText free("free.dat");
    write_list(free.out(), 1.0f, std::numeric_limits<double>::infinity());
    EXPECT_EQ(stop_of([&] { free.commit(); }), " Result file free.dat" + stop);
    ResultText fine("fine.dat");
    // Values near the limit pass: 999.9 takes exactly the five columns of F5.1, and 1.0e30 is
    // finite and fits E12.5.
    write_fmt(fine.out(), "(F5.1,E12.5)", 999.9f, 1.0e30f);
    fine.commit();
    // fixed.dat and free.dat are absent because a refused commit() creates no file.
    EXPECT_EQ(files(),
              (std::vector<std::string>{"ab01.res", "abf0101.dat", "abp01.dat", "fine.dat"}));
}

TEST(ReplaceFile, ReplacesAWholeFileOrNothing) {
    const fs::path dir = fs::temp_directory_path() / "qvr_replace_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = (dir / "t.dat").string();
    replace_file(name, "one\n");
    replace_file(name + "   ", "two\n");  // blanks at the end of a name field don't count
    std::ifstream in(name);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "two");
    // A folder that does not exist: nothing is written, the stop names the file.
    const std::string missing = (dir / "no" / "t.dat").string();
    try {
        replace_file(missing, "x");
        ADD_FAILURE() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), " Write error in file " + missing);
    }
    // One entry means that the padded name made no second file and no temporary was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace writer_test
