// The sample's lines of the result batch, and the batch reader reading them back.
#include "engine/output/write_spx.hpp"

#include "engine/input/spec.hpp"
#include "engine/output/tests/writer_fixture.hpp"
#include "engine/runtime/console.hpp"

namespace writer_test {
namespace {

class ResultBatch : public WriterTest {
  protected:
    void SetUp() override {
        make({.geometries = 2});
        allnames(1, 1) = "a1.dat";
        allnames(1, 2) = "a2.dat";
        geoname(1, 1) = "g1.geo";
        geoname(1, 2) = "g2.geo";
        parname(1) = "s1.str";
        // The charge written to the batch is exp_par(4) divided by omega and live_real: 50 / (5 *
        // 1) = 10 for the first spectrum and 40 / (4 * 0.5) = 20 for the second.
        exp_par(4, 1) = 50.0f;
        omega(1) = 5.0f;
        live_real(1) = 1.0f;
        exp_par(4, 2) = 40.0f;
        omega(2) = 4.0f;
        live_real(2) = 0.5f;
        fspec(1) = true;
        fmultspec(1, 2) = 1;
        fchargespec(1, 2) = 1;
        fcalibspec(1, 2) = 1;
    }
    // Trailing blanks are dropped, so the tests using this do not depend on how fields are padded.
    static std::vector<std::string> stripped(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) out.push_back(rstrip(line));
        return out;
    }
    std::string spx(const std::string& old) {
        TextFile in = TextFile::from_string("fortspc.01", old);
        std::ostringstream out;
        WRITE_SPX(in, out);
        return out.str();
    }
};

// The charges 5 and 7 are replaced by the computed 10 and 20, and the geometry and structure names
// by those of the result files. Words after them, here 2 and <1>, are carried over. The sample has
// two spectra, so the line of next.dat is not copied.
TEST_F(ResultBatch, SpxPointsToTheBestFitFilesAndKeepsExtraWords) {
    const std::string old = "a1.dat 5 g1 s1 2\na2.dat 7 g2 <1>\nnext.dat 1 g s\n";
    EXPECT_EQ(stripped(spx(old)), (std::vector<std::string>{
                                      "a1.dat  0.100000E+02 abg0101 abs01 2",
                                      "a2.dat  0.200000E+02 abg0102 <1>",
                                  }));
}

TEST_F(ResultBatch, SpxInStoppingFitModeCopiesTheOldLines) {
    driver_state::flagfitsc = true;
    const std::string old = "a1.dat 5 g1 s1 2   \na2.dat 7 g2 <1>\nnext.dat 1 g s\n";
    // The text is compared unstripped, which shows that the old charges stay and that the blanks
    // after the first line are trimmed.
    EXPECT_EQ(spx(old), "a1.dat 5 g1 s1 2\na2.dat 7 g2 <1>\n");
}

// The second line has no <1> here although the link flags are set, because WRITE_SPX takes the
// marker from the old line.
TEST_F(ResultBatch, SpxWithoutOldLinesKeepsTheDataFiles) {
    EXPECT_EQ(stripped(spx("")), (std::vector<std::string>{
                                     "a1.dat  0.100000E+02 abg0101 abs01",
                                     "a2.dat  0.200000E+02 abg0102",
                                 }));
}

TEST_F(ResultBatch, SpcKeepsTheSampleFilesAndWritesTheLinkMarker) {
    std::ostringstream out;
    WRITE_SPC(out);
    EXPECT_EQ(stripped(out.str()), (std::vector<std::string>{
                                       "a1.dat  0.100000E+02 g1 s1",
                                       "a2.dat  0.200000E+02 g2 <1>",
                                   }));
}

// A non-zero charge link gives the number in the marker. With the mult flag the brackets are <> if
// calib is set and () if not; without it they are [] either way. With no charge link, calib alone
// gives {3}, and mult alone gives no marker.
TEST_F(ResultBatch, SpcMarkersByLinkKind) {
    struct Case {
        std::int32_t mult, charge, calib;
        std::string end;
    };
    const Case cases[] = {
        {1, 12, 1, " <12>"}, {1, 12, 0, " (12)"}, {0, 12, 1, " [12]"}, {0, 12, 0, " [12]"},
        {0, 0, 3, " {3}"},   {1, 0, 0, " g2"},    {0, 0, 0, " g2"},    {1, 123, 1, " <123>"},
    };
    for (const Case& c : cases) {
        fmultspec(1, 2) = c.mult;
        fchargespec(1, 2) = c.charge;
        fcalibspec(1, 2) = c.calib;
        std::ostringstream out;
        WRITE_SPC(out);
        const std::string line = stripped(out.str()).at(1);
        EXPECT_EQ(line.substr(line.size() - c.end.size()), c.end) << line;
    }
    // The last case leaves the flags that gave <123>, so the missing marker comes from fspec
    // alone.
    fspec(1) = false;
    std::ostringstream out;
    WRITE_SPC(out);
    EXPECT_EQ(stripped(out.str()).at(1), "a2.dat  0.200000E+02 g2");
}

TEST_F(ResultBatch, BatchReaderReadsSpcLinesBack) {
    std::ostringstream out;
    WRITE_SPC(out);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // SPEC reads it.
    std::ofstream("b.spc", std::ios::binary) << out.str();
    // The fixture's arrays are released so that the values checked below must come from the file.
    // ALLOC_VARS_0 has to provide new ones before SPEC fills them.
    release_batch_arrays();
    std::ostringstream con;
    std::ostream* old = set_console(&con);
    namebatch = "b.spc";
    namebatchx = "b.spx";
    runtype = 1;
    files_per_sample = false;
    ALLOC_VARS_0();
    SPEC();
    set_console(old);
    EXPECT_EQ(nspec, 1);
    ASSERT_EQ(ngeom(1), 2);
    EXPECT_EQ(allnames(1, 1).trimmed(), "a1.dat");
    EXPECT_EQ(allnames(1, 2).trimmed(), "a2.dat");
    EXPECT_FLOAT_EQ(carga(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(carga(1, 2), 20.0f);
    // The file holds only g1 and s1, so the reader adds the extensions.
    EXPECT_EQ(geoname(1, 1).trimmed(), "g1.geo");
    EXPECT_EQ(geoname(1, 2).trimmed(), "g2.geo");
    EXPECT_EQ(parname(1).trimmed(), "s1.str");
    // The single marker <1> brings back all four link settings.
    EXPECT_TRUE(fspec(1));
    EXPECT_EQ(fmultspec(1, 2), 1);
    EXPECT_EQ(fchargespec(1, 2), 1);
    EXPECT_EQ(fcalibspec(1, 2), 1);
}

}  // namespace
}  // namespace writer_test
