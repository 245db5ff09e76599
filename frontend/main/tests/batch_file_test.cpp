/*
 * Checks that a batch of samples survives the trip to disk and back, and that a save or a direct
 * load that fails leaves the open batch as it was. Tests fill the global model in Mod, or write a
 * batch file by hand, then go through save(), load() or the menu and button handlers. Results are
 * read from the files, from describe() and from the recorded view. Message boxes are scripted: an
 * answer with a part of the expected text is queued before the call that raises the box.
 */
#include "frontend/main/batch_file.hpp"

#include <algorithm>

#include "frontend/main/batch_model.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/run/batch_comments.hpp"

namespace {

using festate_test::StateTest;
using Mod::FormId;
using Mod::LabelId;
using Mod::ListId;
using Mod::SampleRec;
using Mod::SpectrumRec;
namespace fs = std::filesystem;

// Builds one spectrum record. The defaults, number 0 and a blank kind, describe a spectrum without
// a link; the kind is the opening bracket alone, so 1 and "(" stand for "(1)" in the file.
SpectrumRec spectrum(const std::string& data, float charge, const std::string& geo, int link = 0,
                     const std::string& kind = " ") {
    SpectrumRec s;
    s.DataFile = data;
    s.Charge = charge;
    s.GeoFile = geo;
    s.LinkNum = static_cast<std::int16_t>(link);
    s.LinkChar = kind;
    return s;
}

// What example() must look like on disk. Columns are two blanks apart and sized to their widest
// entry. The second line has no structure name, so it continues sample 1, and its empty structure
// column is filled with blanks: 2 + 4 + 2 = 8 blanks before "(1)". The closing 2 on the third line
// is the verbosity of sample 2.
const char* const kExample =
    "run1.dat  10  geo1  sam1  \n"
    "run2.dat   5  geo2        (1)\n"
    "run3.dat  10  geo1  sam2   2\n";

// Gives the tests a data folder with the files that example() names, because a save looks for the
// data files and warns about those it does not find.
class BatchFile : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Bare names such as "ex.spc" are read and written in FilePath, so it must point at the
        // folder that write() and read() use.
        Mod::FilePath = data;
        startCaption("Talvo Version7.1.0");
        for (const char* f :
             {"run1.dat", "run2.dat", "run3.dat", "geo1.geo", "geo2.geo", "sam1.str", "sam2.str"})
            write(f, "x\n");
    }

    // The example batch: two samples, the second spectrum of the first linked to its first.
    void example() {
        // Samples count from 1 and record 0 stays unused, so two samples need three records.
        // Spectra inside a sample count from 0, and NumSpectra has to be set along with the
        // vector.
        Mod::Samples.assign(3, SampleRec{});
        SampleRec& a = Mod::Samples[1];
        a.Spectra = {spectrum("run1.dat", 10, "geo1"), spectrum("run2.dat", 5, "geo2", 1, "(")};
        a.NumSpectra = 2;
        a.StructFile = "sam1";
        SampleRec& b = Mod::Samples[2];
        b.Spectra = {spectrum("run3.dat", 10, "geo1")};
        b.NumSpectra = 1;
        b.StructFile = "sam2";
        b.Verbosity = 2;
        Mod::NumSamples = 2;
        Mod::CurSample = 1;
    }

    // Check1_Click takes no argument: the file name reaches it through the global dlg_FileName.
    // The result is false when nothing was saved.
    bool save(const std::string& name) {
        Mod::dlg_FileName = name;
        return Mod::QVRcontrol::Check1_Click();
    }

    // ReadBatch takes the name by reference and may change it, as ResultBatchNotYetWritten shows,
    // so it gets a local copy. With noShow set, the load does not display a sample.
    bool load(const std::string& name, bool noShow = false) {
        std::string file = name;
        return Mod::QVRcontrol::ReadBatch(file, noShow);
    }

    // The model of the batch as text, for comparing whole batches.
    static std::string describe() {
        // Walks samples 1 to NumSamples and spectra 0 to NumSpectra - 1, so spare records do not
        // count. Comments, dates and flags are left out: two batches that differ only there give
        // the same text. A link prints as kind and number, "(1", and a missing one as a blank and
        // 0.
        std::string out = std::to_string(Mod::NumSamples) + " samples\n";
        for (int s = 1; s <= Mod::NumSamples; ++s) {
            const SampleRec& r = Mod::Samples[static_cast<std::size_t>(s)];
            out += r.StructFile + " v" + std::to_string(r.Verbosity) + " n" +
                   std::to_string(r.NumSpectra) + "\n";
            for (int k = 0; k < r.NumSpectra; ++k) {
                const SpectrumRec& p = r.Spectra[static_cast<std::size_t>(k)];
                out += "  " + p.DataFile + " " + vb::ShortText(p.Charge) + " " + p.GeoFile + " " +
                       p.LinkChar + std::to_string(p.LinkNum) + "\n";
            }
        }
        return out;
    }
};

// The full round trip: comments and batch go to disk, the model is emptied, and the load must
// bring back the same text. Preamble, title and sample comments live in ex.txt and not in the
// batch file, so they are written separately.
TEST_F(BatchFile, ExampleWritesAndReadsBack) {
    example();
    Mod::BatchPreamble = "Made for the test\nsecond line\n";
    Mod::BatchTitle = "Two samples\n";
    Mod::Samples[1].Comment = "first sample\n";
    Mod::Samples[2].Comment = "second\nsample\n";
    // The comment file takes its name from BatchName, so the name must be set before
    // WriteBatchComments is called.
    Mod::BatchName = "ex";
    std::int16_t always = 0;
    Mod::WriteBatchComments(always);
    Mod::SetBatchCaption(false);
    const std::string before = describe();

    ASSERT_TRUE(save("ex.spc"));
    EXPECT_EQ(read("ex.spc"), kExample);
    EXPECT_EQ(view.caption(), "Talvo Version7.1.0 - ex.SPC");

    Mod::ClearBatch(true);
    // Preamble and title are emptied by hand here, so that the values checked after the load can
    // only have come from the comment file.
    Mod::BatchPreamble = Mod::BatchTitle = "";
    view.shownSamples.clear();
    Mod::SetBatchCaption(false);
    ASSERT_TRUE(load("ex.spc"));
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(Mod::BatchName, "ex");
    EXPECT_EQ(Mod::BatchPreamble, "Made for the test\nsecond line\n");
    EXPECT_EQ(Mod::BatchTitle, "Two samples\n");
    EXPECT_EQ(Mod::Samples[1].Comment, "first sample\n");
    EXPECT_EQ(Mod::Samples[2].Comment, "second\nsample\n");
    EXPECT_EQ(view.list(ListId::Combo1).items, (std::vector<std::string>{"1", "2"}));
    // After a load no sample is selected: the list holds both numbers but its index is -1,
    // CurSample is 0, and the one display call is for sample 0. The user's choice of a sample
    // comes later.
    EXPECT_EQ(view.listIndex(ListId::Combo1), -1);
    EXPECT_EQ(Mod::CurSample, 0);
    EXPECT_EQ(view.shownSamples, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(view.caption(), "Talvo Version7.1.0 - ex.SPC");
    EXPECT_EQ(view.scrollValue, 4);
    // The scroll value must be set while the scroll control is disabled.
    EXPECT_FALSE(view.scrollEnabledAtSet);
    EXPECT_FALSE(Mod::VerbosityAllSame);
    EXPECT_EQ(view.labelCaption(LabelId::Label15), "Verbosity: per sample");
    EXPECT_EQ(Mod::Samples.size(), 4u);  // one spare record
    EXPECT_EQ(Mod::Samples[2].ReadFlags[0], vb::vbTrue);
    EXPECT_EQ(Mod::Samples[1].ReadFlags[0], 0);
    EXPECT_GT(Mod::Samples[1].Spectra[0].DataDate, 0);
    EXPECT_GT(Mod::Samples[1].StructDate, 0);
    EXPECT_EQ(view.toolTip(LabelId::Picture1), "QVRcontrol (main) window: batch file is ex.spc");
    EXPECT_EQ(view.unloaded.back(), FormId::QVRordEditor);
    EXPECT_TRUE(Mod::WarningLog.empty());
}

// With "geo2.geo" the geometry column is 8 wide. The name is then cut to "geo2" and set to the
// right, which leaves 2 + 4 = 6 blanks after the charge. The link moves out in the same way: 2 + 8
// + 2 = 12 blanks. A charge of 0.5 is written without its leading zero, and a verbosity of 0 is
// not written.
TEST_F(BatchFile, WriterCutsNamesAtTheirDotAndWidensColumns) {
    example();
    Mod::Samples[1].StructFile = "sam1.str";
    Mod::Samples[1].Spectra[1].GeoFile = "geo2.geo";
    Mod::Samples[1].Spectra[0].Charge = 0.5f;
    Mod::Samples[2].Verbosity = 0;
    ASSERT_TRUE(save("ex.spx"));
    // Widths are measured before the names are cut.
    EXPECT_EQ(read("ex.spx"),
              "run1.dat  .5      geo1      sam1  \n"
              "run2.dat   5      geo2            (1)\n"
              "run3.dat  10      geo1      sam2  \n");
    // The cut is made in the model as well as in the file, so after a save the records hold the
    // short names.
    EXPECT_EQ(Mod::Samples[1].StructFile, "sam1");
    EXPECT_EQ(Mod::Samples[1].Spectra[1].GeoFile, "geo2");
    EXPECT_EQ(Mod::BatchName, "ex");
    EXPECT_FALSE(exists("ex.txt"));  // the comment file is only rewritten when present
}

// With NumSamples at 0, record 1 may still hold spectra the user has entered. The save then takes
// the structure name from the CurrentStructFileName hook, writes record 1 and counts it as the
// first sample.
TEST_F(BatchFile, EmptyBatchTakesTheEditedStructure) {
    Mod::NumSamples = 0;
    Mod::Samples[1].Spectra = {spectrum("run1.dat", 3, "geo1")};
    Mod::CurrentStructFileName = [] { return std::string("sam1"); };
    ASSERT_TRUE(save("one.spc"));
    EXPECT_EQ(read("one.spc"), "run1.dat  3  geo1  sam1  \n");
    EXPECT_EQ(Mod::NumSamples, 1);
}

// Starts from a batch named "old" with a batch file and a comment file on disk and changes not yet
// saved. A save that fails must keep all of that, which expectUntouched() checks.
class WriterFailure : public BatchFile {
  protected:
    void SetUp() override {
        BatchFile::SetUp();
        example();
        Mod::BatchName = "old";
        // The CR LF ending differs from the LF the writer uses, so even a rewrite of the same
        // words would show up in the comparison.
        write("old.spc", "old batch\r\n");
        write("old.txt", "old comments\n");
        // Called with false, SetBatchCaption puts the " - Unsaved" mark in BatchUnsaved. A
        // successful save empties it, so the mark tells whether the writer believed it had
        // finished.
        Mod::SetBatchCaption(false);
    }
    void expectUntouched() {
        EXPECT_EQ(read("old.spc"), "old batch\r\n");
        EXPECT_EQ(read("old.txt"), "old comments\n");
        EXPECT_EQ(Mod::BatchUnsaved, " - Unsaved");
        EXPECT_EQ(Mod::BatchName, "old");
        // A failed save must not leave a temporary file behind. The search runs over the full
        // path, so folder names above the file count too.
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
};

TEST_F(WriterFailure, EmptyGeometryName) {
    // The bad record is the very last one, so the writer has gone through good lines before it
    // fails. The message counts samples from 1 and spectra from 0, hence sample 2 and spectrum 1.
    Mod::Samples[2].Spectra.push_back(spectrum("run1.dat", 1, ""));
    Mod::Samples[2].NumSpectra = 2;
    dialogs.answerBox(vb::vbOK,
                      "geometry file name  appears not to be present in sample#  2 and "
                      "spectrum#  1");
    EXPECT_FALSE(save("old.spc"));
    expectUntouched();
}

// Each case breaks one name of sample 1 and expects the box for just that name. The last case
// breaks the second spectrum, where the data file message gives spectrum 1 and not 0.
TEST_F(WriterFailure, EmptyNamesOfTheFirstSpectrum) {
    struct Case {
        const char* field;
        const char* box;
    } cases[] = {{"data",
                  "datafile name  appears not to be present in sample#  1 and "
                  "spectrum#  0"},
                 {"geo", "geometry file name  appears not to be present in sample#  1"},
                 {"struct", "structure file name  appears not to be present in sample#  1"},
                 {"later",
                  "datafile name  appears not to be present in sample#  1 and "
                  "spectrum#  1"}};
    for (const auto& c : cases) {
        // The batch is rebuilt for each case; otherwise the name cleared in the round before would
        // be reported first.
        example();
        const std::string f = c.field;
        if (f == "data") Mod::Samples[1].Spectra[0].DataFile.clear();
        // Names are cut at their dot, so ".geo" becomes empty and counts as missing just like "".
        if (f == "geo") Mod::Samples[1].Spectra[0].GeoFile = ".geo";
        if (f == "struct") Mod::Samples[1].StructFile.clear();
        if (f == "later") Mod::Samples[1].Spectra[1].DataFile.clear();
        dialogs.answerBox(vb::vbOK, c.box);
        EXPECT_FALSE(save("old.spc")) << c.field;
        expectUntouched();
    }
}

// A plain file stands where the path needs a folder, so the target cannot be opened. This failure
// comes from the file system and not from a check of the batch, and it must leave the old files
// and the unsaved mark alone as well.
TEST_F(WriterFailure, TargetFolderIsAPlainFile) {
    write("plain", "x");
    const std::string target = data + "/plain/new.spc";
    dialogs.answerBox(vb::vbOK, "Can't Open " + target);
    EXPECT_FALSE(save(target));
    EXPECT_EQ(dialogs.boxes.back().title, "QVRcontrol.check1");
    expectUntouched();
}

// Three kinds of refusal: a blank in the name, more than eight characters before the dot
// ("longername" has ten), and an extension that is not a batch file's.
TEST_F(WriterFailure, NamesTheWriterRefuses) {
    dialogs.answerBox(vb::vbOK,
                      "my batch.spc is a non DOS name which is not allowed "
                      "(must be ????????.???, no spaces). Please use another name");
    EXPECT_FALSE(save("my batch.spc"));
    dialogs.answerBox(vb::vbOK, "longername.spc is a non DOS name");
    EXPECT_FALSE(save("longername.spc"));
    dialogs.answerBox(vb::vbOK, "a.txt is not a batch file");
    EXPECT_FALSE(save("a.txt"));
    EXPECT_EQ(dialogs.boxes.back().title, "QVRcontrol.check1 warning");
    // An empty name is refused too, but no answer is queued for it: the save just returns false.
    EXPECT_FALSE(save(""));
    expectUntouched();
    EXPECT_FALSE(exists("my batch.spc"));
    // Later geometry syntax allows long names with blanks.
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    // With geometry syntax 2 the name refused above is accepted, blank included, and becomes the
    // batch name without its extension.
    EXPECT_TRUE(save("my batch.spc"));
    EXPECT_EQ(read("my batch.spc"), kExample);
    EXPECT_EQ(Mod::BatchName, "my batch");
}

// AskOverwrite makes the save ask before it replaces a file. OLD.SPC finds old.spc, so the test
// for an existing file ignores case, while the question repeats the name as it was typed. The
// second save is asked again and goes through.
TEST_F(WriterFailure, OverwriteDeclined) {
    Mod::QVRcontrol::AskOverwrite = true;
    dialogs.answerBox(vb::vbCancel, "Over write OLD.SPC?");
    EXPECT_FALSE(save("OLD.SPC"));
    expectUntouched();
    dialogs.answerBox(vb::vbOK, "Over write old.spc?");
    EXPECT_TRUE(save("old.spc"));
    EXPECT_EQ(read("old.spc"), kExample);
    EXPECT_EQ(Mod::BatchUnsaved, "");
}

// Missing data files do not stop a save. With warnings off, run2.dat still raises its box while
// run3.dat only goes to WarningLog. The comment file gets four empty texts, each closed by a
// separator: preamble, title and one comment for each of the two samples.
TEST_F(WriterFailure, MissingFilesOnlyWarn) {
    fs::remove(fs::path(data) / "run3.dat");
    fs::remove(fs::path(data) / "run2.dat");
    Mod::WarningsShown = false;
    dialogs.answerBox(vb::vbOK,
                      "datafile run2.dat appears not to exist in sample#  1 and spectrum#  1");
    EXPECT_TRUE(save("old.spc"));
    EXPECT_EQ(read("old.spc"), kExample);
    // The comment file existed, so it is rewritten.
    EXPECT_EQ(read("old.txt"), std::string("\n") + Mod::kCommentSeparator + "\n\n" +
                                   Mod::kCommentSeparator + "\n\n" + Mod::kCommentSeparator +
                                   "\n\n" + Mod::kCommentSeparator + "\n");
    ASSERT_EQ(Mod::WarningLog.size(), 1u);
    EXPECT_EQ(Mod::WarningLog[0],
              "datafile run3.dat appears not to exist in sample#  2 and spectrum#  0,  "
              "QVRcontrol.check1 (batchfile save)");
    EXPECT_EQ(Mod::BatchUnsaved, "");
}

// Four items with a structure name start a sample, and three items, or a bracketed link, continue
// it. Blanks and tabs both separate items. The two-item line "x y" is dropped, so sample 1 has
// three spectra and not four. The -1 at the end of the second sample comes out as verbosity 1.
TEST_F(BatchFile, ReaderTellsTheLineKindsApart) {
    write("b.spc",
          "d1.dat 1.5e3 g1 s1 2\n"
          "d2.dat 2 g2\n"
          "d3.dat\t3 g3 (1)\n"
          "x y\n"
          "d4.dat 4 g4 s4 -1\n");
    ASSERT_TRUE(load("b.spc"));
    EXPECT_EQ(describe(),
              "2 samples\n"
              "s1 v2 n3\n"
              "  d1.dat 1500 g1  0\n"
              "  d2.dat 2 g2  0\n"
              "  d3.dat 3 g3 (1\n"
              "s4 v1 n1\n"
              "  d4.dat 4 g4  0\n");
    EXPECT_EQ(Mod::BatchName, "b");
    EXPECT_TRUE(Mod::Samples[1].AllDataAssociated);
}

// Verbosities outside the usual range: -1 is kept on the first sample, and 6 on the second becomes
// 2. The bracket in "(odd).geo" makes its line a link line, so the x after it is read as a link of
// kind x with number 0, whereas the single letter s in CapacitiesOfABatch starts a new sample.
TEST_F(BatchFile, ReaderEdgeItems) {
    write("b.spc",
          "d1.dat 1 g1 s1 -1\n"
          "d2.dat 2 g2 [12]\n"
          "d3.dat 3 (odd).geo x\n"
          "d4.dat 4 g4 s4 6\n");
    ASSERT_TRUE(load("b.spc", true));
    EXPECT_EQ(describe(),
              "2 samples\n"
              "s1 v-1 n3\n"
              "  d1.dat 1 g1  0\n"
              "  d2.dat 2 g2 [12\n"
              "  d3.dat 3 (odd).geo x0\n"
              "s4 v2 n1\n"
              "  d4.dat 4 g4  0\n");
    EXPECT_TRUE(view.shownSamples.empty());
    EXPECT_TRUE(Mod::VerbosityAllSame == false);
}

// While StartingUp is set, a load fills the model but displays no sample. The file is found
// whatever the case of its name, and BatchName keeps the case that was asked for, "B".
TEST_F(BatchFile, StartUpReadsQuietlyAndShowsNoSample) {
    write("b.spc", kExample);
    Mod::StartingUp = true;
    ASSERT_TRUE(load("B.SPC"));
    EXPECT_EQ(Mod::BatchName, "B");
    EXPECT_EQ(Mod::NumSamples, 2);
    EXPECT_TRUE(view.shownSamples.empty());
    Mod::StartingUp = false;
    // A missing batch is still silent while the start-up runs.
    Mod::StartingUp = true;
    EXPECT_FALSE(load("nothing.spc"));
    EXPECT_TRUE(Mod::WarningLog.empty());
}

// Checks both sides of the two limits: 359 samples, or 359 spectra in one sample, still load and
// 360 do not. The limits are raised in a box even though noShow is set.
TEST_F(BatchFile, CapacitiesOfABatch) {
    struct Case {
        int lines;
        bool newSamples;
        const char* box;
    } cases[] = {{359, true, nullptr},
                 {360, true, "Batch file b.spc holds more than 359 samples"},
                 {359, false, nullptr},
                 {360, false, "Batch file b.spc holds more than 359 spectra in a sample"}};
    for (const auto& c : cases) {
        std::string text;
        // The structure name " s" starts a sample, so it goes on every line when samples are
        // counted. For spectra it goes on the first line only, which has to open the one sample
        // they all belong to.
        for (int i = 0; i < c.lines; ++i)
            text += "d.dat 1 g" + std::string(c.newSamples || i == 0 ? " s\n" : "\n");
        write("b.spc", text);
        // Reset because the round before may have left 359 samples. A load that is refused must
        // then leave this 0 as it is.
        Mod::NumSamples = 0;
        if (c.box) dialogs.answerBox(vb::vbOK, c.box);
        EXPECT_EQ(load("b.spc", true), c.box == nullptr) << c.lines;
        if (!c.box) {
            EXPECT_EQ(Mod::NumSamples, c.newSamples ? c.lines : 1);
        } else {
            EXPECT_EQ(Mod::NumSamples, 0);
        }
    }
}

// The sample has two spectra but the link says 5. The reader does not check the number against the
// sample, and the writer puts it back unchanged. The data files are created first because the save
// looks for them.
TEST_F(BatchFile, LinkBeyondTheSampleIsKept) {
    for (const char* f : {"d1.dat", "d2.dat", "g1.geo", "g2.geo", "s1.str"}) write(f, "");
    write("b.spc", "d1.dat 1 g1 s1\nd2.dat 2 g2 (5)\n");
    ASSERT_TRUE(load("b.spc"));
    EXPECT_EQ(Mod::Samples[1].Spectra[1].LinkNum, 5);
    ASSERT_TRUE(save("c.spc"));
    EXPECT_EQ(read("c.spc"), "d1.dat  1  g1  s1  \nd2.dat  2  g2      (5)\n");
}

// The bad charge is on the third line, after two good ones, so a reader that filled the model line
// by line would already have damaged it. The old batch must still be there in full.
TEST_F(BatchFile, BadChargeLeavesTheBatchAlone) {
    example();
    Mod::BatchName = "keep";
    const std::string before = describe();
    write("b.spc", "d1.dat 1 g1 s1\nd2.dat 2 g2\nd3.dat x g3\n");
    dialogs.answerBox(vb::vbOK,
                      "Charge 'x' not numeric in line ''d3.dat x g3'' in structure file b.spc");
    EXPECT_FALSE(load("b.spc"));
    EXPECT_EQ(dialogs.boxes.back().title, "Read Batch Error");
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(Mod::BatchName, "keep");
    // Silent while warnings are off.
    Mod::WarningsShown = false;
    EXPECT_FALSE(load("b.spc"));

    // Through the menu the batch was cleared first, and keeps no name of the bad file.
    Mod::WarningsShown = true;
    dialogs.answerFile(vb::FileDialogAnswer{data + "/b.spc", 1});
    dialogs.answerBox(vb::vbOK, "Charge 'x'");
    // mnuOpenBatch_Click clears the batch before it reads, unlike a direct ReadBatch. When the
    // read then fails, an empty batch is left and not the old one.
    Mod::QVRcontrol::mnuOpenBatch_Click();
    EXPECT_EQ(Mod::BatchName, "");
    EXPECT_EQ(Mod::NumSamples, 0);
}

// Goes through the checks made before any line is read. BatchName serves as the witness: it
// changes with each file that loads and must stay put with each one that is refused.
TEST_F(BatchFile, FileLevelProblems) {
    // A double quote: the warning, then the offer to correct it, which has nothing to do.
    const std::string quoted = "\"d1.dat\" 1 g1 s1\n";
    write("q.spc", quoted);
    dialogs.answerBox(vb::vbOK, "has double-quotes or bare LFs in it");
    dialogs.answerBox(vb::vbYes, "Do you want to correct file? (Rewrites q.spc.spc)");
    // Answering Yes lets the load go on, and the file on disk keeps its quotes. Cancel, further
    // down, stops the load instead.
    EXPECT_TRUE(load("q.spc"));
    EXPECT_EQ(read("q.spc"), quoted);
    EXPECT_EQ(Mod::WarningLog.back(), "The batch file " + data +
                                          "/q.spc has double-quotes or bare LFs in it,  "
                                          "checkBatchFile warning");
    dialogs.answerBox(vb::vbOK, "has double-quotes");
    dialogs.answerBox(vb::vbCancel, "Do you want to correct file?");
    Mod::BatchName = "other";
    EXPECT_FALSE(load("q.spc"));
    EXPECT_EQ(Mod::BatchName, "other");

    // LF line ends are this system's own: nothing to say.
    write("lf.spc", "d1.dat 1 g1 s1\nd2.dat 2 g2\n");
    EXPECT_TRUE(load("lf.spc"));
    EXPECT_EQ(Mod::Samples[1].NumSpectra, 2);

    // The text is put together from two strings because a hex escape takes in every hex digit that
    // follows: in one literal, "\x1a" would swallow the "d2" of the next name. The character sits
    // in the middle of the text here, so the file is refused.
    write("eof.spc", std::string("d1.dat 1 g1 s1\n\x1a") + "d2.dat 2 g2\n");
    dialogs.answerBox(vb::vbOK, "EoF error found in *.SPC file.  Suspect termination character.");
    EXPECT_FALSE(load("eof.spc"));
    EXPECT_EQ(Mod::BatchName, "lf");
    // A closing character 26 is the end of the text.
    write("end.spc", std::string("d1.dat 1 g1 s1\n\x1a"));
    EXPECT_TRUE(load("end.spc"));

    // The last three failures are an empty file, a missing one and an empty name. None of them may
    // disturb the batch loaded just before, so the name is still "end".
    write("empty.spc", "");
    dialogs.answerBox(vb::vbOK, "BatchFile is empty!");
    EXPECT_FALSE(load("empty.spc"));
    EXPECT_EQ(dialogs.boxes.back().title, "Read Batch warning (checkBatchFile found length=0)");

    dialogs.answerBox(vb::vbOK, "/missing.spc does not exist.");
    EXPECT_FALSE(load("missing.spc"));
    dialogs.answerBox(vb::vbOK, "Batchfilename is empty!");
    EXPECT_FALSE(load(""));
    EXPECT_EQ(Mod::BatchName, "end");
}

// checkBatchFile returns true when the file cannot be used, as with a folder, and false when
// reading may go on. The length comes back through the second argument: "x\n" gives 2. With the
// third argument true, a file with quotes passes without a question and is not rewritten.
TEST_F(BatchFile, CheckBatchFileResults) {
    write("a.spc", "x\n");
    std::int32_t length = 0;
    EXPECT_FALSE(Mod::checkBatchFile(data + "/a.spc", length, false));
    EXPECT_EQ(length, 2);
    EXPECT_TRUE(Mod::checkBatchFile(data + "/", length, false));
    write("b.spc", "\"x\"\n");
    EXPECT_FALSE(Mod::checkBatchFile("b.spc", length, true));
    EXPECT_EQ(read("b.spc"), "\"x\"\n");
}

// When the .spx file does not exist yet, the load falls back to the .spc file of the same name. It
// reports this through the string passed in, now without its folder, and by turning the label
// back, so ReadBatch is called directly and not through load().
TEST_F(BatchFile, ResultBatchNotYetWritten) {
    example();
    write("b.spc", kExample);
    view.setLabelCaption(LabelId::Command7, "Display SPX");
    dialogs.answerBox(vb::vbOK, "b.spxappears not to exist: QVR has not yet run on this batch.");
    std::string file = data + "/b.spx";
    EXPECT_TRUE(Mod::QVRcontrol::ReadBatch(file, false));
    EXPECT_EQ(file, "b.spc");
    EXPECT_EQ(view.labelCaption(LabelId::Command7), "Display SPC");
    EXPECT_EQ(Mod::NumSamples, 2);
    EXPECT_EQ(Mod::BatchName, "b");
}

// The label of Command7 holds the kind on display, and a click turns it over and reads the other
// file. The two files differ in their number of samples, which shows which one was read.
TEST_F(BatchFile, DisplaySwitchReadsTheOtherKind) {
    write("b.spc", kExample);
    write("b.spx", "run1.dat 20 geo1 sam1\n");
    ASSERT_TRUE(load("b.spc"));
    Mod::CurSample = 2;
    view.shownSamples.clear();
    Mod::QVRcontrol::Command7_MouseDown(2, 0, 0, 0);  // right button: nothing
    EXPECT_EQ(view.labelCaption(LabelId::Command7), "Display SPC");
    Mod::QVRcontrol::Command7_Click();
    EXPECT_EQ(view.labelCaption(LabelId::Command7), "Display SPX");
    EXPECT_EQ(view.toolTip(LabelId::Command7), "Batchfile b.SPX (click to change to b.SPC)");
    EXPECT_EQ(Mod::NumSamples, 1);
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Charge, 20);
    // A plain load sets CurSample to 0, but the switch puts back the number that was current
    // before the click.
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(view.shownSamples, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(view.caption(), "Talvo Version7.1.0 - b.SPX");
    Mod::QVRcontrol::Command7_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(view.toolTip(LabelId::Command7), "Batchfile b.SPX (click to change to b.SPC)");
    Mod::QVRcontrol::Command7_Click();
    EXPECT_EQ(Mod::NumSamples, 2);
}

// The list entries begin with 0 to 3, so the list index equals the verbosity. With one value for
// the whole batch, sample 2 shows the 3 of sample 1 in a disabled list; per sample it shows its
// own 2 and the list is enabled.
TEST_F(BatchFile, VerbosityLabel) {
    example();
    for (const char* item : {"0 Not Used", "1 EleProfs", "2 EleLays", "3 Verbose"})
        view.listAdd(ListId::Combo3, item);
    Mod::VerbosityAllSame = true;
    Mod::Samples[1].Verbosity = 3;
    Mod::CurSample = 2;
    Mod::QVRcontrol::SetVerbosityLabel();
    EXPECT_EQ(view.labelCaption(LabelId::Label15), "Verbosity: set all");
    EXPECT_EQ(view.toolTip(LabelId::Label15),
              "QVR can output more or less files: default 1, see QVR9 Manual Chapter 8; all "
              "samples = Sample1 (click to switch to: per sample)");
    EXPECT_EQ(view.listIndex(ListId::Combo3), 3);
    EXPECT_FALSE(view.enabled(ListId::Combo3));
    Mod::VerbosityAllSame = false;
    Mod::QVRcontrol::SetVerbosityLabel();
    EXPECT_EQ(view.labelCaption(LabelId::Label15), "Verbosity: per sample");
    EXPECT_EQ(view.listIndex(ListId::Combo3), 2);
    EXPECT_TRUE(view.enabled(ListId::Combo3));
}

// Adds the lists the menu handlers look at: data files in List1 and their geometries in List3.
// "RUN2.dat" and "run2.dat" differ in case on purpose, and a save must not take that for a missing
// geometry.
class BatchMenus : public BatchFile {
  protected:
    void SetUp() override {
        BatchFile::SetUp();
        example();
        view.listAdd(ListId::List1, "run1.dat");
        view.listAdd(ListId::List1, "RUN2.dat");
        view.listAdd(ListId::List3, "run1.dat ==> geo1");
        view.listAdd(ListId::List3, "run2.dat ==> geo2 (1)");
    }
};

TEST_F(BatchMenus, SaveNeedsAStructureAndAllAssociations) {
    Mod::BatchName = "b";
    Mod::Samples[1].StructFile.clear();
    dialogs.answerBox(vb::vbOK, "No structure file selected for this sample - please select one");
    Mod::QVRcontrol::mnuSave_Click();
    EXPECT_EQ(dialogs.boxes.back().title, "Error!");
    Mod::Samples[1].StructFile = "sam1";
    view.listAdd(ListId::List1, "lonely.dat");
    dialogs.answerBox(vb::vbOK, "Not all Data Files in sample  1 have geometries");
    Mod::QVRcontrol::mnuSave_Click();
    EXPECT_FALSE(exists("b.spc"));

    // mnuSaveBatch_Click goes by PendingDataFiles and not by the lists: "lonely.dat" is still in
    // List1 below, yet the dialog opens once the count is back to 0.
    Mod::Samples[1].PendingDataFiles = 1;
    dialogs.answerBox(vb::vbOK, "Not all Data Files in sample  1 have geometries");
    Mod::QVRcontrol::mnuSaveBatch_Click();
    EXPECT_EQ(dialogs.boxes.back().title, "SaveBatch Error!");
    EXPECT_EQ(view.saveDialogShown, 0);
    Mod::Samples[1].PendingDataFiles = 0;
    Mod::QVRcontrol::mnuSaveBatch_Click();
    EXPECT_EQ(view.saveDialogShown, 1);
    EXPECT_TRUE(Mod::QVRcontrol::AskOverwrite);
}

// mnuSave_Click writes the kind named on the label, here b.spx, and switches AskOverwrite off
// because the batch already has its name. It also makes b.spc when that is missing; looking for it
// logs the one warning.
TEST_F(BatchMenus, SaveWritesTheKindShownAndMakesAMissingInput) {
    Mod::BatchName = "b";
    view.setLabelCaption(LabelId::Command7, "Display SPX");
    Mod::QVRcontrol::AskOverwrite = true;
    Mod::WarningsShown = false;
    Mod::QVRcontrol::mnuSave_Click();
    EXPECT_FALSE(Mod::QVRcontrol::AskOverwrite);
    EXPECT_EQ(read("b.spx"), kExample);
    EXPECT_EQ(read("b.spc"), kExample);
    ASSERT_EQ(Mod::WarningLog.size(), 1u);
    EXPECT_EQ(Mod::WarningLog[0], "File " + data + "/b.spc does not exist.,  FileExists warning");
    // Once the input batch exists it is left alone.
    write("b.spc", "mine\n");
    Mod::QVRcontrol::mnuSave_Click();
    EXPECT_EQ(read("b.spc"), "mine\n");
}

// No batch name has been set, so the save turns into a "save as": the dialog opens, and
// overwriting will be asked about.
TEST_F(BatchMenus, SaveWithoutANameAsksForOne) {
    Mod::QVRcontrol::mnuSave_Click();
    EXPECT_EQ(view.saveDialogShown, 1);
    EXPECT_TRUE(Mod::QVRcontrol::AskOverwrite);
}

// The chosen file lies outside the data folder, so opening it must also move FilePath and the
// folder shown in List6. write() serves the data folder, hence the streams; as temporaries they
// are closed at the end of their statements, before anything reads the files.
TEST_F(BatchMenus, OpenBatchFromAnotherFolder) {
    const fs::path other = root / "other";
    fs::create_directories(other);
    std::ofstream(other / "x.SPX") << kExample;
    std::ofstream(other / "x.txt") << "pre\n" << Mod::kCommentSeparator << "\ntitle\n";
    view.listAdd(ListId::List6, data);

    // Cancelled: the open batch stays as it was, and nothing is stopped or closed.
    Mod::BatchName = "open";
    Mod::SetBatchCaption(true);
    const std::string before = describe();
    const std::string caption = view.caption();
    const auto list1 = view.list(ListId::List1).items, list3 = view.list(ListId::List3).items;
    const std::size_t unloadedBefore = view.unloaded.size();
    // A dialog can be cancelled in two ways: no answer at all, or an answer with an empty file
    // name. Both must leave the open batch alone.
    for (const auto& answer :
         {std::optional<vb::FileDialogAnswer>{}, std::optional(vb::FileDialogAnswer{"", 1})}) {
        dialogs.answerFile(answer);
        Mod::QVRcontrol::mnuOpenBatch_Click();
        EXPECT_EQ(describe(), before);
        EXPECT_EQ(Mod::BatchName, "open");
        EXPECT_EQ(Mod::CurSample, 1);
        EXPECT_EQ(view.caption(), caption);
        EXPECT_EQ(view.list(ListId::List1).items, list1);
        EXPECT_EQ(view.list(ListId::List3).items, list3);
        EXPECT_EQ(view.unloaded.size(), unloadedBefore);
        EXPECT_EQ(view.stopEngineCalls, 0);
    }
    EXPECT_EQ(caption, "Talvo Version7.1.0 - open.SPC");
    EXPECT_EQ(Mod::FilePath, data);
    EXPECT_EQ(view.listItem(ListId::List6, 0), data);
    EXPECT_EQ(view.labelCaption(LabelId::Command7), "Display SPC");
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[0].filter,
              "Batch files *.spc|*.spc|Alternate Batch files *.spx|*.spx");
    EXPECT_EQ(dialogs.fileDialogs[0].filterIndex, 1);
    EXPECT_EQ(dialogs.fileDialogs[0].initDir, data);

    dialogs.answerFile(vb::FileDialogAnswer{(other / "x.SPX").string(), 2});
    Mod::QVRcontrol::mnuOpenBatch_Click();
    EXPECT_EQ(Mod::FilePath, other.string());
    EXPECT_EQ(view.listItem(ListId::List6, 0), other.string());
    EXPECT_EQ(view.labelCaption(LabelId::Command7), "Display SPX");
    EXPECT_EQ(Mod::BatchName, "x");
    EXPECT_EQ(Mod::NumSamples, 2);
    EXPECT_EQ(Mod::BatchPreamble, "pre\n");
    EXPECT_EQ(Mod::BatchTitle, "title\n");
    EXPECT_EQ(view.caption(), "Talvo Version7.1.0 - x.SPX");
    // The dialog opened while the label still said SPC, so it offered filter 1. The 2 in the
    // answer is what the user picked.
    EXPECT_EQ(dialogs.fileDialogs[2].filterIndex, 1);
    // A chosen file clears the old batch first: the engine is stopped, the plot closed.
    EXPECT_NE(std::find(view.unloaded.begin() + static_cast<std::ptrdiff_t>(unloadedBefore),
                        view.unloaded.end(), FormId::Plotspectra),
              view.unloaded.end());
    EXPECT_EQ(view.stopEngineCalls, 1);
}

}  // namespace
