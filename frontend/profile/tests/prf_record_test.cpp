/*
 * Takes profile records to disk and back and checks how the columns of a row are worked out. The
 * structure held in Mod::STRfile settles which item is an amount, an inclusion flag or a roughness
 * value, so it has to be set before a file is loaded. LoadPRFrec fills the record it is given,
 * while ReadPRFrec works on the shared Mod::PRFfile, replaces missing or unusable files by a
 * default and brings in the flags. WritePRFrec saves the profile and, when that succeeds, the flag
 * file with it. Other tests cover the fit between file and structure, copying between records and
 * the counting of particle spectra.
 */
#include "frontend/profile/prf_record.hpp"

#include <gtest/gtest.h>

#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using profile_test::ProfileTest;

// No structure is set up here, so a test that needs one calls structure() itself; the test of a
// missing structure relies on that.
class PrfRecordTest : public ProfileTest {};

TEST_F(PrfRecordTest, WriterLayoutAndReadBack) {
    structure(2);
    Mod::PRFrec rec = record({{100, 1, 0}, {50, .5f, .5f}}, 2);
    rec.PRFname = "t.prf";
    EXPECT_EQ(Mod::WritePRFrec(rec), 0);
    // The count stands between blanks, each number is followed by a blank, and a line with a
    // single blank closes the file. Fractions lose their leading zero.
    EXPECT_EQ(read("t.prf"), " 2 \n100 1 0 \n50 .5 .5 \n \n");

    Mod::PRFrec back;
    ASSERT_TRUE(Mod::LoadPRFrec("t.prf", back));
    EXPECT_EQ(back.numLayers, 2);
    EXPECT_EQ(back.numLE, 2);
    for (int r = 1; r <= 2; ++r)
        for (int j = 0; j <= 2; ++j) EXPECT_EQ(back.Values(r, j), rec.Values(r, j)) << r << j;
    // An amount's fraction is its share of the layer's sum, here .5 / (.5 + .5). Column 0 of
    // Fractions holds the thickness unchanged.
    EXPECT_FLOAT_EQ(back.Fractions(2, 1), .5f);
    EXPECT_FLOAT_EQ(back.Fractions(2, 2), .5f);
    EXPECT_FLOAT_EQ(back.Fractions(1, 1), 1);
    EXPECT_FLOAT_EQ(back.Fractions(1, 0), 100);

    // Small values in exponent form, read back by the same reader.
    rec.Values(2, 1) = 1e-5f;
    rec.Values(1, 0) = -0.25f;
    EXPECT_EQ(Mod::WritePRFrec(rec), 0);
    EXPECT_EQ(read("t.prf"), " 2 \n-.25 1 0 \n50 1E-05 .5 \n \n");
    ASSERT_TRUE(Mod::LoadPRFrec("t.prf", back));
    EXPECT_FLOAT_EQ(back.Values(2, 1), 1e-5f);
    EXPECT_FLOAT_EQ(back.Values(1, 0), -0.25f);
}

TEST_F(PrfRecordTest, ShortFilesAndBadHeads) {
    structure(2);
    write("short.prf", "3\n100 1 0\n");
    Mod::PRFrec rec;
    ASSERT_TRUE(Mod::LoadPRFrec("short.prf", rec));
    // The head decides the number of layers, not the rows found: it says 3, so layers 2 and 3
    // exist and are filled with zeros.
    EXPECT_EQ(rec.numLayers, 3);
    EXPECT_EQ(rec.Values(1, 0), 100);
    for (int r = 2; r <= 3; ++r)
        for (int j = 0; j <= 2; ++j) EXPECT_EQ(rec.Values(r, j), 0);

    // Tabs and runs of blanks separate items too.
    write("tabs.prf", "1\n 100\t.5  \t 2 \n");
    ASSERT_TRUE(Mod::LoadPRFrec("tabs.prf", rec));
    EXPECT_EQ(Mod::LineItems("100\t.5  \t 2 ").size(), 3u);
    EXPECT_FLOAT_EQ(rec.Values(1, 1), .5f);
    EXPECT_FLOAT_EQ(rec.Values(1, 2), 2);
    // The sum of the amounts is .5 + 2 = 2.5, so the second fraction is 2 / 2.5 = .8.
    EXPECT_FLOAT_EQ(rec.Fractions(1, 2), .8f);

    // A layer whose amounts are all 0 reads with fractions 0.
    write("zero.prf", "1\n100 0 0\n");
    ASSERT_TRUE(Mod::LoadPRFrec("zero.prf", rec));
    // The sum is 0 here, so a plain division would not give a usable number.
    EXPECT_EQ(rec.Fractions(1, 1), 0);

    // A count that is no number, a count of 0, a count with no row after it and an empty file are
    // all refused. At least one row must follow the head, which is why short.prf above still
    // loads.
    for (const char* text : {"x\n100 1 0\n", "0\n100 1 0\n", "2\n", ""}) {
        write("bad.prf", text);
        const std::string path = "bad.prf";
        dialogs.answerBox(vb::vbOK, "Something wrong with file bad.prf");
        EXPECT_FALSE(Mod::LoadPRFrec(path, rec)) << text;
        // A failed load leaves the record without a file name.
        EXPECT_EQ(rec.PRFname, "");
        EXPECT_EQ(dialogs.boxes.back().title, "Module1.readPRFrec Warning (code error)");
    }
}

TEST_F(PrfRecordTest, ColumnModel) {
    // A, B and the inclusion LE, roughness model 1.
    structure(3, true, 1);
    Mod::PRFrec rec;
    // Columns are counted without the thickness: three LEs, the last being the inclusion, then the
    // inclusion flag and the roughness make 5.
    EXPECT_EQ(Mod::PRFcolumns(rec, true), 5);  // no variation column before a read
    // The variation mark adds a sixth column. The ExclIncl count leaves the inclusion flag out and
    // so comes back to 5.
    rec.roughVarFL = -1;
    EXPECT_EQ(Mod::PRFcolumns(rec), 6);
    EXPECT_EQ(Mod::PRFcolumnsExclIncl(rec), 5);

    // Seven items are the thickness and six columns, one more than the structure itself asks for.
    // The loader takes the extra item as the variation mark and sets roughVarFL.
    write("a.prf", " 1 \n500 1 1 0.2 1 30 0 \n");
    ASSERT_TRUE(Mod::LoadPRFrec("a.prf", rec));
    EXPECT_TRUE(rec.roughVarFL);
    EXPECT_TRUE(rec.roughFL);
    EXPECT_TRUE(rec.inclFL);
    const float expected[] = {500, 1, 1, 0.2f, 1, 30, 0};
    for (int j = 0; j <= 6; ++j) EXPECT_FLOAT_EQ(rec.Values(1, j), expected[j]) << j;
    // PRFroughColumns takes no record and looks at the shared one, so the loaded record has to be
    // copied there first.
    Mod::PRFfile = rec;
    EXPECT_EQ(Mod::PRFroughColumns(), 2);

    write("b.prf", " 1 \n500 1 1 0.2 1 30 \n");
    ASSERT_TRUE(Mod::LoadPRFrec("b.prf", rec));
    // Six items leave no room for the variation mark, so the roughness value 30 is the last
    // column.
    EXPECT_FALSE(rec.roughVarFL);
    EXPECT_EQ(Mod::PRFcolumns(rec), 5);
    EXPECT_FLOAT_EQ(rec.Values(1, 5), 30);
    Mod::PRFfile = rec;
    EXPECT_EQ(Mod::PRFroughColumns(), 1);

    // Layer models without per-layer values, and roughness without its numbers.
    for (int model : {0, 2}) {
        structure(2, false, model);
        EXPECT_FALSE(Mod::HasProfileRoughness(Mod::STRfile)) << model;
        EXPECT_EQ(Mod::PRFcolumns(rec, true), 2);
    }
    structure(2, false, 1);
    // Model 1 would add a column; with ModelsOn at 0 only the two LEs count.
    Mod::STRfile.Rough.ModelsOn = 0;
    EXPECT_EQ(Mod::PRFcolumns(rec, true), 2);
    // The density-variation model reads a value per layer in the engine, as models 1 and 4.
    for (int model : {4, 6}) {
        structure(2, false, model);
        EXPECT_TRUE(Mod::HasProfileRoughness(Mod::STRfile)) << model;
    }
}

TEST_F(PrfRecordTest, ReadWithoutStructureOrWithMissingFiles) {
    // The reply has to be queued before the call that opens the box.
    dialogs.answerBox(vb::vbOK, "No Structure file!  (Cannot read QVR.PRF!)");
    EXPECT_FALSE(Mod::ReadPRFrec("", "", false));
    EXPECT_EQ(dialogs.boxes.back().title, "Module1.readPRFrec");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbExclamation);

    structure(2);
    // The common profile, quiet: created and read without a word; warnings back on after.
    EXPECT_TRUE(Mod::ReadPRFrec("QVR.PRF", "", true));
    EXPECT_TRUE(Mod::WarningsShown);
    // The default has one pure layer of 100 for each LE.
    EXPECT_EQ(read("QVR.PRF"), "2\n100 1 0 \n100 0 1 \n");
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    EXPECT_EQ(Mod::PRFfile.Values(2, 2), 1);
    EXPECT_EQ(Mod::PRFfile.QVRPRFordFL, -1);  // no flag file: automatic

    // A sample's profile: Yes cancels and writes nothing; No creates it.
    const std::string question =
        "PRF file s.prf appears not to exist - do you want me to cancel this operation ('No' "
        "will create new PRF file)?";
    dialogs.answerBox(vb::vbYes, question);
    EXPECT_FALSE(Mod::ReadPRFrec("s.prf", "", false));
    EXPECT_FALSE(exists("s.prf"));
    EXPECT_EQ(dialogs.boxes.back().title, "Module1.ReadPRFrec");
    dialogs.answerBox(vb::vbNo, question);
    // Name and extension are joined to s.prf. The question comes again because the cancelled call
    // created no file.
    EXPECT_TRUE(Mod::ReadPRFrec("s", "prf", false));
    EXPECT_EQ(read("s.prf"), "2\n100 1 0 \n100 0 1 \n");
    EXPECT_EQ(Mod::PRFfile.PRFname, "s.prf");

    // A one-line profile is replaced by the default.
    write("one.prf", "3\n");
    EXPECT_TRUE(Mod::ReadPRFrec("one.prf", "", false));
    // The head said 3, so a count of 2 shows that the default for two LEs took its place. No reply
    // is queued, as no question is asked here.
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
}

TEST_F(PrfRecordTest, ReadKeepsManualFlags) {
    structure(2);
    write("s.prf", " 2 \n100 1 0 \n50 .5 .5 \n \n");
    write("QVRPRF.ORD", "2\n1  0  1\n0  1  1\n");
    // Mode and fixFL are set on the shared record before the read, which replaces the profile but
    // carries both over. Only in manual mode do the file's flags matter; the default would follow
    // the amounts.
    Mod::PRFfile.QVRPRFordFL = 2;
    Mod::PRFfile.fixFL = -1;
    ASSERT_TRUE(Mod::ReadPRFrec("s.prf", "", false));
    EXPECT_EQ(Mod::PRFfile.QVRPRFordFL, 2);
    EXPECT_TRUE(Mod::PRFfile.fixFL);
    const int flags[2][3] = {{1, 0, 1}, {0, 1, 1}};
    // Compared as true or false, because a set flag is 1 in the file and -1 in the record.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= 2; ++j)
            EXPECT_EQ(Mod::PRFfile.VarFlags(i, j) != 0, flags[i][j] != 0) << i << j;

    // Saved again, the manual flags reach the flag file unchanged.
    ASSERT_EQ(Mod::WritePRFrec(Mod::PRFfile), 0);
    EXPECT_EQ(read("QVRPRF.ORD"), "2\n1  0  1\n0  1  1\n");
    // Unless the engine writes the flag files.
    Mod::ORDwrittenByEngine = true;
    // A marker text that a write of the flags would replace, so finding it again shows that none
    // took place.
    write("QVRPRF.ORD", "keep\n");
    ASSERT_EQ(Mod::WritePRFrec(Mod::PRFfile), 0);
    EXPECT_EQ(read("QVRPRF.ORD"), "keep\n");
}

TEST_F(PrfRecordTest, FilesAreFoundWithoutRegardToCase) {
    structure(2);
    write("qvr.prf", " 1 \n100 1 0 \n \n");
    write("qvrprf.ord", "1\n1  0  1\n");
    Mod::PRFfile.QVRPRFordFL = 2;
    ASSERT_TRUE(Mod::ReadPRFrec("QVR.PRF", "", false));
    // The amount in this column is 0, so the set flag must come from qvrprf.ord.
    EXPECT_EQ(Mod::PRFfile.VarFlags(0, 2), -1);
    // The changed thickness makes a rewritten file differ from the one read.
    Mod::PRFfile.Values(1, 0) = 70;
    ASSERT_EQ(Mod::WritePRFrec(Mod::PRFfile), 0);
    // Each file replaced under its own spelling: no second copy beside the one the engine
    // reads.
    EXPECT_EQ(read("qvr.prf"), " 1 \n70 1 0 \n \n");
    EXPECT_EQ(read("qvrprf.ord"), "1\n1  0  1\n");
    EXPECT_FALSE(exists("QVR.PRF"));
    EXPECT_FALSE(exists("QVRPRF.ORD"));
}

TEST_F(PrfRecordTest, WriteFailureIsReported) {
    structure(2);
    Mod::PRFrec rec = record({{100, 1, 0}}, 2);
    rec.PRFname = "missing-folder/t.prf";
    // Marker text again, this time to show that the order of steps holds: profile first, flags
    // only after it.
    write("QVRPRF.ORD", "keep\n");
    dialogs.answerBox(vb::vbOK, "Can't write missing-folder/t.prf");
    EXPECT_EQ(Mod::WritePRFrec(rec), -1);
    EXPECT_EQ(dialogs.boxes.back().title, "WritePRFrec");
    // The box says why: the system's reason follows the name.
    const std::string& prompt = dialogs.boxes.back().prompt;
    // Strictly longer than the fixed part, so an empty reason would fail the test.
    EXPECT_GT(prompt.size(), std::string("Can't write missing-folder/t.prf: ").size()) << prompt;
    EXPECT_NE(prompt.find("Can't write missing-folder/t.prf: "), std::string::npos) << prompt;
    EXPECT_EQ(read("QVRPRF.ORD"), "keep\n");  // no flag file after a failed profile
}

TEST_F(PrfRecordTest, FitsStructure) {
    structure(2, false, 1);  // N = 3: thickness, 2 amounts, roughness
    // With N = 3 a row needs four numbers, the thickness included. Only as many rows as the head
    // declares are examined; further items in a row do no harm, and missing rows are accepted
    // because they load as zeros.
    struct Case {
        const char* text;
        bool fits;
    } cases[] = {
        {"2\n100 1 0 5\n50 0 1 5 1\n", true},
        {"2\n100 1 0 5\n", true},            // fewer lines than declared
        {"1\n100 1 0 5\nnonsense\n", true},  // lines after the declared ones
        {"1\n100 1 0\n", false},             // the roughness missing
        {"1\n100 1 x 5\n", false},           // not numeric
        {"1\n1E2 .5 1e-05 0\n", true},       // number forms the engine reads
        {"", false},
    };
    for (const auto& c : cases) {
        write("f.prf", c.text);
        EXPECT_EQ(Mod::PRFfitsStructure("f.prf", Mod::STRfile), c.fits) << c.text;
    }
    // A missing file counts as one that does not fit.
    EXPECT_FALSE(Mod::PRFfitsStructure("none.prf", Mod::STRfile));
}

TEST_F(PrfRecordTest, CopiesAreDeepAndFlagsFollowTheMode) {
    structure(2);
    Mod::PRFrec src = record({{100, 1, 0}, {50, 0, 2}}, 2);
    src.PRFname = "x.prf";
    src.VarFlags(1, 2) = -1;
    src.QVRPRFordFL = 2;
    Mod::PRFrec dest;
    Mod::AssignPRF(dest, src);
    // Changing the source after the copy would show in dest if the two shared their arrays.
    src.Values(1, 0) = 7;
    EXPECT_EQ(dest.Values(1, 0), 100);
    EXPECT_EQ(dest.VarFlags(1, 2), -1);
    EXPECT_EQ(dest.PRFname, "x.prf");
    // Copying a record onto itself must not clear its arrays before they are read.
    Mod::AssignPRF(dest, dest);
    EXPECT_EQ(dest.Values(2, 2), 2);

    src.QVRPRFordFL = 0;
    Mod::AssignPRFwithFlags(dest, src);
    // Mode 0 rebuilds the flags from the amounts: 1 and 0 give -1 and 0, while 0 and 2 give 0 and
    // -1. A non-zero thickness gives -1. The manual flags copied earlier are gone.
    const int expected[2][3] = {{-1, -1, 0}, {-1, 0, -1}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= 2; ++j) EXPECT_EQ(dest.VarFlags(i, j), expected[i][j]) << i << j;
    dest.QVRPRFordFL = 1;
    Mod::SetPRFvarFlags(dest);
    // The amount of this LE in layer 2 is 0, so only mode 1 sets its flag.
    EXPECT_EQ(dest.VarFlags(1, 1), -1);
    dest.QVRPRFordFL = 2;
    dest.VarFlags(1, 1) = 0;
    Mod::SetPRFvarFlags(dest);
    EXPECT_EQ(dest.VarFlags(1, 1), 0);
}

TEST_F(PrfRecordTest, CountParticleSpectra) {
    Mod::NumSamples = 1;
    Mod::Samples.assign(2, Mod::SampleRec{});
    Mod::SampleRec& s = Mod::Samples[1];
    s.NumSpectra = 4;
    s.Spectra.assign(5, Mod::SpectrumRec{});
    s.Spectra[1].IsPIXE = true;
    s.Spectra[2].IsPIGE = true;
    s.Spectra[4].IsPIXE = true;                  // past the sample's spectra
    EXPECT_EQ(Mod::CountParticleSpectra(1), 4);  // the sample's flags are off
    // A mark on a spectrum counts only if the sample has the matching flag too. HasPIXE takes off
    // spectrum 1, leaving 3, and HasPIGE then takes off spectrum 2, leaving 2.
    s.HasPIXE = true;
    EXPECT_EQ(Mod::CountParticleSpectra(1), 3);
    s.HasPIGE = true;
    EXPECT_EQ(Mod::CountParticleSpectra(1), 2);
    // There is no sample 5, and the answer is 0.
    EXPECT_EQ(Mod::CountParticleSpectra(5), 0);
}

}  // namespace
