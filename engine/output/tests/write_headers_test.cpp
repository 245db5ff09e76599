// Header lines of the result files and the progress lines.
#include "engine/output/write_headers.hpp"

#include "engine/output/tests/writer_fixture.hpp"
#include "engine/runtime/console.hpp"

namespace writer_test {
namespace {

using Headers = WriterTest;

// The length sets the width of the name field. The name has 11 characters, so 12 adds one blank
// and 4 cuts it to "abf0", while zero or a negative length leaves the field empty.
TEST_F(Headers, RunLineShowsIdentityTimeAndName) {
    make({});
    struct Case {
        std::int32_t length;
        std::string name, line;
    };
    const std::string run = "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 Filename: ";
    const Case cases[] = {
        {12, "abf0101.dat", run + "abf0101.dat \n"},
        {0, "abf0101.dat", run + "\n"},
        {-3, "abf0101.dat", run + "\n"},
        {4, "abf0101.dat", run + "abf0\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        WRITE_TIME_NOW(out, c.length, c.name);
        EXPECT_EQ(out.str(), c.line) << c.length;
    }
    // The start time is given year first but printed day first. WRITE_TIME_INI takes no length and
    // here fills the 8-character name with blanks to 16.
    sample_start = {2015, 12, 31, 23, 59, 1, 0};
    std::ostringstream out;
    WRITE_TIME_INI(out, "ab01.res");
    EXPECT_EQ(out.str(),
              "QVR v9.6i 30Riz16 rev 30Riz16 run 31/12/2015 23:59:01 Filename: ab01.res"
              "        \n");
}

TEST_F(Headers, BatchStructureFileAndGeometryLines) {
    make({.geometries = 2});
    namedata(2) = "spec2.dat";
    geoname(is, 2) = "geo2.geo";
    std::ostringstream out;
    WRITE_BATCH(out);
    WRITE_STR(out);
    WRITE_FILE(out, 2);
    WRITE_GEO(out, 2);
    // Names are expected in a field of 78 characters. The subtraction is unsigned, so this helper
    // needs names no longer than that.
    const auto pad = [](const std::string& s) { return s + std::string(78 - s.size(), ' '); };
    EXPECT_EQ(out.str(), "batch " + pad("ab.spc") + "\nstr " + pad("ab.str") + "\nfile " +
                             pad("spec2.dat") + "\ngeo " + pad("geo2.geo") + "\n");
}

TEST_F(Headers, ElementsAndMoleculesLines) {
    make({.elements = 2, .molecules = 1});
    simple_molecule(1, 1, "Si", 28.0855f, 5.0f);
    namefull(2) = "O";
    std::ostringstream els;
    WRITE_ELS_ALL(els);
    // Each name takes a blank and five characters, so two names make a line of 12.
    EXPECT_EQ(els.str(), "elements  2\n Si    O    \n");
    std::ostringstream one;
    WRITE_ELS(one, 2);
    EXPECT_EQ(one.str(), "element O    \n");
    std::ostringstream mols;
    WRITE_MOLS(mols);
    // The density comes before the name, whose field is 132 wide: "Si" and 130 blanks.
    EXPECT_EQ(mols.str(), "molecules  1\n  5.000 Si" + std::string(130, ' ') + "\n");
}

TEST_F(Headers, ProgressLinesGoToLogAndConsoleInTheirOrder) {
    make({});
    const std::string log = "progress.log";
    ASSERT_TRUE(samplelog::open(log));
    std::ostringstream con;
    // set_console hands back the previous stream. It must be restored before con goes out of
    // scope, or the global would point to a destroyed object.
    std::ostream* old = set_console(&con);
    x2_best = 3.0f;
    PRINTFIT(12.5f, 3.0f);
    PRINTOLD(3.0f);
    set_console(old);
    // The log is closed before it is read back, so that buffered lines have reached the file.
    samplelog::close();
    const std::string fit = " T= 0.125E+02  X2= 0.3000E+01  Best= 0.3000E+01\n";
    const std::string old_line = " X2 =  0.3000E+01\n";
    EXPECT_EQ(con.str(), fit + old_line);
    EXPECT_EQ(read(log), fit + old_line);
}

}  // namespace
}  // namespace writer_test
