// The batch tools without windows: grouping data lines into samples with their geometries,
// structure and charges; the batch file they are saved as and read back; links between
// spectra; copying results under another batch prefix; and the comment file.

#include <gtest/gtest.h>

#include "frontend/main/batch_file.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/tools/batch_creation.hpp"
#include "frontend/tools/comments.hpp"
#include "frontend/tools/links.hpp"
#include "frontend/tools/result_copy.hpp"

namespace {

using festate_test::StateTest;
using Mod::BatchCreation::Tool;
namespace fs = std::filesystem;

// Fixture for the tests in this file. It makes the data directory both the program's FilePath and
// the process's current directory, so a bare file name means the same file whichever of the two a
// tool goes by.
class BatchTools : public StateTest {
  protected:
    // The base SetUp has to come first, and derived fixtures call this one before they write their
    // own files.
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
        platform::setCurrentDirectory(data);
    }
    // The file names of the data directory.
    std::vector<std::string> files() const { return platform::listFolder(data, "*"); }
};

// ---- batch creation ----

struct GroupCase {
    const char* what;
    std::vector<std::string> lines;
    // Lines per sample; it is also the number of positions that take a geometry.
    std::int16_t group;
    std::int16_t format;
    // The selection flags handed to Preview, one for each entry of Geometries.
    std::vector<bool> geoSelected;  // of g1, g2
    // Lines after Associate: file, charge, geometry and structure parted by two blanks for a full
    // group, otherwise the line as the preview left it.
    std::vector<std::string> expected;
};

// Only full groups become samples. Seven lines in pairs give three samples, and d7.dat stays bare.
// The structure stands on a sample's first line alone, so the other lines end in the two blanks
// after the geometry.
TEST_F(BatchTools, GroupsLinesIntoSamplesWithGeometriesStructureAndCharges) {
    for (int k = 1; k <= 7; ++k) write("d" + std::to_string(k) + ".dat", "0\n1\n");
    write("my d1.dat", "0\n");
    const GroupCase cases[] = {
        {"seven lines in pairs, no charge in the format",
         {"d1.dat", "d2.dat x", "d3.dat", "d4.dat", "d5.dat", "d6.dat", "d7.dat"},
         2, 0, {true, true},
         {"d1.dat  1  g1  s1", "d2.dat  1  g2  ", "d3.dat  1  g1  s1", "d4.dat  1  g2  ",
          "d5.dat  1  g1  s1", "d6.dat  1  g2  ", "d7.dat"}},
        {"a format whose charge is always 10", {"d1.dat", "d2.dat"}, 2, 3, {true, true},
         {"d1.dat  10  g1  s1", "d2.dat  10  g2  "}},
        {"a quoted name holds its blank", {"\"my d1.dat\" x", "d2.dat"}, 2, 0, {true, true},
         {"my d1.dat  1  g1  s1", "d2.dat  1  g2  "}},
        {"fewer lines than the group", {"d1.dat", "d2.dat"}, 3, 0, {true, true},
         {"d1.dat --> g1", "d2.dat --> g2"}},
        {"one geometry for three positions: the others keep the first", {"d1.dat", "d2.dat", "d3.dat"},
         3, 0, {false, true},
         {"d1.dat  1  g2  s1", "d2.dat  1  g1  ", "d3.dat  1  g1  "}},
    };
    // Each case uses a fresh Tool, because the group size, the geometry choice and the rewritten
    // lines all stay in the object between calls.
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tool t;
        t.Geometries = {"g1", "g2"};
        t.Structures = {"s1", "s2"};
        t.Lines = c.lines;
        // The size is set before Preview because the selected geometries are dealt out by
        // position. In the last case only g2 is selected for three positions, so position one
        // takes g2 and the other two keep g1.
        t.SetGroupSize(c.group);
        t.FormatCode = c.format;
        t.Preview(c.geoSelected);
        // With no structure selected the first one, s1, is used.
        t.ChooseStructure({false, false});
        // The extension of the list's name is replaced, and the same name is both returned and
        // kept in BatchFileName.
        EXPECT_EQ(t.Associate("list.txt", data), "list.spc");
        EXPECT_EQ(t.Lines, c.expected);
        EXPECT_EQ(t.BatchFileName, "list.spc");
    }
}

// Format 1 reads the charge from the data file's header, here 12.5. d2.dat is never written, so
// its charge falls back to 1 after a box, and the association still completes. Both lines form one
// sample, since s2 appears only on the first.
TEST_F(BatchTools, ChargesOfTheHalvardFormatComeFromTheHeaderAndAMissingFileGivesOne) {
    write("d1.dat", "LCharge 12.5 uC  Ltime 300 secs  rtime 310 secs\n1\n2\n");
    // Prepares the reply to a box whose text contains this string; the boxes shown are recorded in
    // dialogs.boxes for the checks below.
    dialogs.answerBox(vb::vbOK, "Unexpected error getting charge etc from");
    Tool t;
    t.Geometries = {"g1"};
    t.Structures = {"s1", "s2"};
    t.Lines = {"d1.dat", "d2.dat"};
    t.FormatCode = 1;
    t.ChooseStructure({false, true});
    t.Associate("abc", data);
    EXPECT_EQ(t.Lines, (std::vector<std::string>{"d1.dat  12.5  g1  s2", "d2.dat  1  g1  "}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "GetCharge file error");
}

// Preview returns the corrected selection and rewrites the lines as "name --> geometry". Text
// after the name, such as the 5 behind d1.dat, is dropped, while the quotes of a name with a blank
// are kept until Associate.
TEST_F(BatchTools, ThePreviewTakesOneSelectedGeometryPerPositionAndASmallerGroupDropsIt) {
    Tool t;
    t.Geometries = {"g1", "g2", "g3", "g4"};
    t.Lines = {"d1.dat 5", "\"my d2.dat\" 3", "d3.dat"};
    t.SetGroupSize(2);
    // Three selected for two positions: the last is deselected.
    EXPECT_EQ(t.Preview({false, true, true, true}), (std::vector<bool>{false, true, true, false}));
    // d3.dat has no partner in a group of two, so it gets no arrow.
    EXPECT_EQ(t.Lines, (std::vector<std::string>{"d1.dat --> g2", "\"my d2.dat\" --> g3", "d3.dat"}));
    // These are indices from 0 into Geometries: position one has g2, position two g3.
    EXPECT_EQ(t.GeoChoice, (std::vector<int>{1, 2}));
    EXPECT_TRUE(t.HasPreviewLines());
    t.SetGroupSize(1);
    // The second line loses its arrow because its position no longer exists. The first keeps the
    // text of the earlier preview even though GeoChoice is already back to 0; lines are only given
    // new geometries by the next Preview.
    EXPECT_EQ(t.Lines, (std::vector<std::string>{"d1.dat --> g2", "\"my d2.dat\"", "d3.dat"}));
    EXPECT_EQ(t.GeoChoice, std::vector<int>{0}) << "a new size starts from the first geometry";
    t.SetGroupSize(3);
    // Nothing selected: every position keeps its geometry and shows none.
    t.Preview({false, false, false, false});
    EXPECT_EQ(t.Lines, (std::vector<std::string>{"d1.dat --> ", "\"my d2.dat\" --> ", "d3.dat --> "}));
}

// EnterName keeps the first word and at most two of its dot-separated parts, then adds .spc:
// "a.b.c.d" gives the label "a.b" and the box text "a.b.spc". SaveName instead cuts at the first
// dot, so "new.a.b" becomes "new.spc".
TEST_F(BatchTools, NamesTypedOrChosenAndGroupSizes) {
    struct Name {
        const char* typed;
        const char* box;
        const char* label;
    };
    for (const Name& n : {Name{"abc.txt", "abc.txt.spc", "abc.txt"}, Name{"abc", "abc.spc", "abc"},
                          Name{"a.b.c.d", "a.b.spc", "a.b"}, Name{"  run.txt  more", "run.txt.spc", "run.txt"}}) {
        std::string label;
        EXPECT_EQ(Mod::BatchCreation::EnterName(n.typed, label), n.box) << n.typed;
        EXPECT_EQ(label, n.label) << n.typed;
    }
    EXPECT_EQ(Mod::BatchCreation::SaveName(" new.txt "), "new.spc");
    EXPECT_EQ(Mod::BatchCreation::SaveName("new.a.b"), "new.spc");
    struct Size {
        const char* typed;
        bool taken;
        std::int16_t size;
    };
    // Leading digits are enough, so "12x" is 12. Zero, negative numbers, text without digits and
    // values beyond the 16-bit maximum of 32767 are refused.
    for (const Size& s : {Size{"3", true, 3}, Size{"12x", true, 12}, Size{"0", false, 2},
                          Size{"-4", false, 2}, Size{"abc", false, 2}, Size{"40000", false, 2},
                          Size{"32767", true, 32767}}) {
        // Starts at 2 so that a refused entry can be seen to leave the caller's size untouched.
        std::int16_t size = 2;
        EXPECT_EQ(Mod::BatchCreation::ParseGroupSize(s.typed, size), s.taken) << s.typed;
        EXPECT_EQ(size, s.size) << s.typed;
    }
}

// RemoveLine returns the index to select next: the line before the removed one, or 0 when the
// first goes and others remain, or -1 when the list is empty. An index of -1 removes nothing.
TEST_F(BatchTools, RemovingLinesMovesToTheLineBefore) {
    Tool t;
    t.Lines = {"a", "b", "c"};
    EXPECT_EQ(t.RemoveLine(2), 1);
    EXPECT_EQ(t.RemoveLine(0), 0);
    EXPECT_EQ(t.Lines, std::vector<std::string>{"b"});
    EXPECT_EQ(t.RemoveLine(0), -1);
    EXPECT_TRUE(t.Lines.empty());
    EXPECT_EQ(t.RemoveLine(-1), -1);
}

// WriteBatchFile returns the number of the button pressed: 1 for OK on a new file, 6 for Yes, 7
// for No, 2 for Cancel. Only 1 and 6 go with a written file here; -1 stands for a failed write.
TEST_F(BatchTools, TheWrittenBatchReadsBackAndAnExistingOneIsAskedFor) {
    for (const char* f : {"d1.dat", "d2.dat", "d3.dat", "d4.dat", "g1.geo", "g2.geo", "s1.str"})
        write(f, "x\n");
    const std::vector<std::string> lines = {"d1.dat  12.5  g1  s1", "d2.dat  1  g2  ",
                                            "d3.dat  10  g1  s1", "d4.dat  1  g2  "};
    dialogs.answerBox(vb::vbOK, "File new.spc does not exist.");
    EXPECT_EQ(Mod::BatchCreation::WriteBatchFile(lines, "new.spc", data), 1);
    std::string name = "new.spc";
    ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(name, true));
    // Four lines make two samples, because a line that names a structure begins a new one. Samples
    // is counted from 1, but the Spectra inside a sample from 0.
    ASSERT_EQ(Mod::NumSamples, 2);
    const Mod::SampleRec& a = Mod::Samples[1];
    EXPECT_EQ(a.StructFile, "s1");
    ASSERT_EQ(a.NumSpectra, 2);
    EXPECT_FLOAT_EQ(a.Spectra[0].Charge, 12.5f);
    EXPECT_EQ(a.Spectra[1].GeoFile, "g2");
    EXPECT_FLOAT_EQ(Mod::Samples[2].Spectra[0].Charge, 10);

    // Kept to prove that both No and Cancel leave the existing file's contents as they were.
    const std::string before = read("new.spc");
    struct Answer {
        int box;
        int result;
    };
    for (const Answer& a : {Answer{vb::vbNo, 7}, Answer{vb::vbCancel, 2}}) {
        dialogs.answerBox(a.box, "File new.spc exists,  do you want to overwrite?");
        EXPECT_EQ(Mod::BatchCreation::WriteBatchFile({"other"}, "new.spc", data), a.result);
        EXPECT_EQ(read("new.spc"), before);
    }
    dialogs.answerBox(vb::vbYes, "File new.spc exists");
    EXPECT_EQ(Mod::BatchCreation::WriteBatchFile({"other"}, "new.spc", data), 6);
    EXPECT_EQ(read("new.spc"), "other\n");
    EXPECT_EQ(dialogs.boxes.back().title, "BatchCreationTool.WriteBatchFile");
}

TEST_F(BatchTools, AFailedBatchWriteLeavesNoFileBehind) {
    // A directory that is not empty takes the target's name, so no file can be put in its place
    // and the write has to fail at that point.
    fs::create_directories(fs::path(data) / "bad.spc" / "inside");
    dialogs.answerBox(vb::vbOK, "does not exist");
    EXPECT_EQ(Mod::BatchCreation::WriteBatchFile({"a  1  g1  s1"}, "bad.spc", data), -1);
    // files() does not list the directory itself, so an empty result means that nothing was left
    // over from the attempt.
    EXPECT_EQ(files(), std::vector<std::string>{}) << "no temporary or partial file";
    EXPECT_TRUE(fs::is_directory(fs::path(data) / "bad.spc" / "inside"));
}

// A caption's number equals its index in the list, so the index of the chosen entry can serve as
// the format code; inserting a caption in the middle would shift the codes after it.
TEST_F(BatchTools, TheFormatBoxListsThirtyThreeCodes) {
    const auto captions = Mod::BatchCreation::FormatCaptions();
    ASSERT_EQ(captions.size(), 33u);
    for (std::size_t k = 0; k < captions.size(); ++k)
        EXPECT_EQ(captions[k].rfind(std::to_string(k) + ": ", 0), 0u) << captions[k];
    EXPECT_EQ(captions[8], "8: 13ln head, 1024ch x 1col");
    EXPECT_EQ(captions[32], "32: NRP data format (PIGE),  2 cols,  energy (keV) & yield");
    write("g2.geo", "1\n");
    write("G1.x.geo", "1\n");
    write("notes.txt", "1\n");
    // Names are cut at the first dot, so "G1.x.geo" is listed as "G1", and files that do not match
    // the pattern are left out.
    EXPECT_EQ(Mod::BatchCreation::ListNames(data, "*.geo"), (std::vector<std::string>{"G1", "g2"}));
}

// ---- links ----

class Links : public BatchTools {
  protected:
    // One sample of three spectra, held in the three places that must agree: the sample's records,
    // the entries of List3 and SpecView.
    void SetUp() override {
        BatchTools::SetUp();
        startCaption("Talvo");
        Mod::BatchName = "abq";
        // Two entries for one sample, since index 0 is not used.
        Mod::Samples.assign(2, Mod::SampleRec{});
        Mod::SampleRec& s = Mod::Samples[1];
        for (int k = 1; k <= 3; ++k) {
            Mod::SpectrumRec r;
            r.DataFile = "d" + std::to_string(k) + ".dat";
            r.GeoFile = "g" + std::to_string(k);
            r.Charge = 10;
            s.Spectra.push_back(r);
            view.listAdd(Mod::ListId::List3, r.DataFile + " ==> " + r.GeoFile);
            write(r.DataFile, "x\n");
            write(r.GeoFile + ".geo", "x\n");
        }
        s.NumSpectra = 3;
        s.StructFile = "s1";
        write("s1.str", "x\n");
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
        Mod::SpecView.assign(4, Mod::SpecViewRec{});
        // Assigns only the SpectrumRec part of the view record, so the fields that SpecViewRec
        // adds keep their initial values.
        for (int k = 0; k < 3; ++k) static_cast<Mod::SpectrumRec&>(Mod::SpecView[k]) = s.Spectra[k];
        // Begins with a caption free of "Unsaved", which the link tests rely on to tell whether a
        // change was noted.
        Mod::SetBatchCaption(true);
    }
};

TEST_F(Links, ALinkIsKeptInBothRecordsShownAndWrittenByTheBatchWriter) {
    // The first argument is the spectrum's index from 0, the second the kind of bracket, the last
    // the number from 1 of the spectrum linked to. So the third spectrum is linked to the first.
    ASSERT_TRUE(Mod::Links::SetLink(2, 2, 1));
    EXPECT_EQ(view.listItem(Mod::ListId::List3, 2), "d3.dat ==> g3 [1]");
    const Mod::SpectrumRec& r = Mod::Samples[1].Spectra[2];
    EXPECT_EQ(r.LinkNum, 1);
    EXPECT_EQ(r.LinkChar, "[");
    EXPECT_EQ(Mod::SpecView[2].LinkNum, 1);
    EXPECT_EQ(Mod::SpecView[2].LinkChar, "[");
    EXPECT_NE(view.caption().find("Unsaved"), std::string::npos);
    EXPECT_EQ(Mod::Links::StoredKind(2), 2);
    Mod::dlg_FileName = "linked.spc";
    ASSERT_TRUE(Mod::QVRcontrol::Check1_Click());
    const std::vector<std::string> written = platform::splitLines(read("linked.spc"));
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[2].substr(written[2].size() - 3), "[1]") << written[2];
    EXPECT_EQ(written[2].rfind("d3.dat", 0), 0u);

    struct Kind {
        std::int16_t kind;
        const char* entry;
    };
    // Each kind has its own brackets: 1 round, 2 square, 3 curly, 4 angle, and 0 takes the link
    // away. The new mark replaces the one before it in the list entry and is not appended to it.
    for (const Kind& k : {Kind{1, "d3.dat ==> g3 (2)"}, Kind{4, "d3.dat ==> g3 <2>"},
                          Kind{3, "d3.dat ==> g3 {2}"}, Kind{0, "d3.dat ==> g3"}}) {
        ASSERT_TRUE(Mod::Links::SetLink(2, k.kind, 2));
        EXPECT_EQ(view.listItem(Mod::ListId::List3, 2), k.entry);
        EXPECT_EQ(Mod::Links::StoredKind(2), k.kind);
    }
    EXPECT_EQ(Mod::Samples[1].Spectra[2].LinkNum, 0) << "no link keeps no number";
    EXPECT_EQ(Mod::Samples[1].Spectra[2].LinkChar, " ");
}

// With index i from 0, a number is valid from 1 to i. The first spectrum can therefore have no
// link, and number 2 at index 1 would be the spectrum itself.
TEST_F(Links, ALinkNeedsAnEarlierSpectrum) {
    for (const auto& [i, number] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) {
        EXPECT_FALSE(Mod::Links::SetLink(i, 2, static_cast<std::int16_t>(number))) << i << " " << number;
        EXPECT_EQ(Mod::Samples[1].Spectra[static_cast<std::size_t>(i)].LinkNum, 0);
    }
    EXPECT_EQ(view.caption().find("Unsaved"), std::string::npos) << "nothing changed";
}

// ---- copying results ----

class ResultCopy : public BatchTools {
  protected:
    // Three samples with a profile each, named by the batch's prefix and a two-digit sample
    // number. Tests that need structures, geometries or a result batch add them.
    void SetUp() override {
        BatchTools::SetUp();
        Mod::BatchName = "abq";
        Mod::NumSamples = 3;
        Mod::CurSample = 1;
        Mod::Samples.assign(4, Mod::SampleRec{});
        for (int s = 1; s <= 3; ++s) {
            const std::string ss = "0" + std::to_string(s);
            write("abq" + ss + ".prf", "profile of sample " + ss + "\r\nlayer 1\r\n");
        }
        write("abq.spc", "d1.dat  10  abqg0101  abqs01\n");
    }
};

// The per-sample files take the first three characters of the target, "myn", while the batch file
// keeps the whole name. The message names the last file handled and the total count.
TEST_F(ResultCopy, ProfilesOfTheChosenSamplesGoUnderTheNewPrefixAndTheBatchIsCreated) {
    dialogs.answerBox(vb::vbOK, "File mynewbatch.spc does not exist.")
        .answerBox(vb::vbYes, "Batch file mynewbatch.spc doesn't exist. Shall I create it (by copying)?");
    bool ask = true;
    std::string message = "No files written so far";
    Mod::ResultCopy::CopyProfiles(true, "abq", "mynewbatch.spc", {true, false, true}, ask, message);
    EXPECT_EQ(message, "myn03.prf written: 2 files copied");
    // Compared line by line, so a difference in line endings alone does not count.
    EXPECT_EQ(platform::splitLines(read("myn01.prf")), platform::splitLines(read("abq01.prf")));
    EXPECT_EQ(platform::splitLines(read("myn03.prf")), platform::splitLines(read("abq03.prf")));
    EXPECT_FALSE(exists("myn02.prf"));
    EXPECT_EQ(read("mynewbatch.spc"), read("abq.spc"));
    EXPECT_EQ(dialogs.boxes[1].title, "CopyBSprf warning");
    EXPECT_TRUE(ask);
}

// A missing source brings two boxes and is skipped; the loop goes on to sample 3, giving a count
// of 2.
TEST_F(ResultCopy, AMissingProfileIsNotCountedAndRefusalsCopyNothing) {
    write("new.spc", "x\n");
    fs::remove(fs::path(data) / "abq02.prf");
    dialogs.answerBox(vb::vbOK, "File abq02.prf does not exist.")
        .answerBox(vb::vbOK, "File abq02.prf doesn't exist!");
    bool ask = true;
    std::string message = "No files written so far";
    Mod::ResultCopy::CopyProfiles(true, "abq", "new", {true, true, true}, ask, message);
    EXPECT_EQ(message, "new03.prf written: 2 files copied");

    // The listing taken here must still hold after all four refusals below. An unaccepted target
    // is reported by a box, whereas empty names are reported through message.
    const auto before = files();
    dialogs.answerBox(vb::vbOK, "Please accept the filename of the batch file to be copied to");
    message = "kept";
    Mod::ResultCopy::CopyProfiles(false, "abq", "other", {true, true, true}, ask, message);
    EXPECT_EQ(message, "kept");
    Mod::ResultCopy::CopyProfiles(true, "abq", "other", {false, false, false}, ask, message);
    EXPECT_EQ(message, "kept") << "no sample chosen";
    Mod::ResultCopy::CopyProfiles(true, "", "other", {true}, ask, message);
    EXPECT_EQ(message, "Please enter a batch file name to copy from!");
    Mod::ResultCopy::CopyProfiles(true, "abq", "", {true}, ask, message);
    EXPECT_EQ(message, "Please enter a batch file name to copy to!");
    EXPECT_EQ(files(), before);
}

// After a declined overwrite, Cancel means go on without further warnings: new01.prf stays,
// new02.prf is replaced unasked, and the count is 1. No ends the copying, so new02.prf is not even
// asked about.
TEST_F(ResultCopy, ADeclinedOverwriteAsksWhetherToGoOnAndCancelSilencesTheWarnings) {
    write("new.spc", "x\n");
    write("new01.prf", "mine\n");
    write("new02.prf", "mine too\n");
    dialogs.answerBox(vb::vbNo, "File new01.prf exists,  do you want to overwrite?")
        .answerBox(vb::vbCancel, "Do you want to continue to copy files?");
    bool ask = true;
    std::string message;
    Mod::ResultCopy::CopyProfiles(true, "abq", "new", {true, true, false}, ask, message);
    EXPECT_FALSE(ask) << "warnings turned off";
    EXPECT_EQ(read("new01.prf"), "mine\n");
    EXPECT_EQ(platform::splitLines(read("new02.prf")), platform::splitLines(read("abq02.prf")))
        << "overwritten without a question";
    EXPECT_EQ(message, "new02.prf written: 1 files copied");

    dialogs.answerBox(vb::vbNo, "File new01.prf exists").answerBox(vb::vbNo, "Do you want to continue");
    ask = true;
    Mod::ResultCopy::CopyProfiles(true, "abq", "new", {true, true, false}, ask, message);
    EXPECT_EQ(message, "new01.prf not written due to user instruction: 0 files copied");
    EXPECT_EQ(read("new01.prf"), "mine\n");
}

TEST_F(ResultCopy, BatchInfoNamesTheFirstChosenProfile) {
    EXPECT_EQ(Mod::ResultCopy::BatchInfo({false, true, true}),
              "Current results are in abq02.prf,  with 2 samples selected in QVR.ORD");
    // With nothing chosen the number is one past the last sample: three samples give 04.
    EXPECT_EQ(Mod::ResultCopy::BatchInfo({false, false, false}),
              "Current results are in abq04.prf,  with 0 samples selected in QVR.ORD");
}

// Case is ignored, and a target shorter than the prefix is refused too when the prefix begins with
// it, as "a" and "ab" do. A target with nothing before its dot counts as no name and shows no box.
TEST_F(ResultCopy, TheDialogRefusesTheCurrentPrefixInAnyCase) {
    const auto before = files();
    for (const char* target : {"abq", "ab", "a", "ABQ", "Ab.spc"}) {
        dialogs.answerBox(vb::vbOK, "Copy-from = copy-to! Please correct");
        EXPECT_EQ(Mod::ResultCopy::CopyToBatch(target, {true, true, true}),
                  Mod::ResultCopy::Outcome::Refused)
            << target;
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(Mod::ResultCopy::CopyToBatch("", {true}), Mod::ResultCopy::Outcome::NoName);
    EXPECT_EQ(Mod::ResultCopy::CopyToBatch(".x", {true}), Mod::ResultCopy::Outcome::NoName);
    dialogs.answerBox(vb::vbOK, "No files selected in QVR.ORD. No action");
    EXPECT_EQ(Mod::ResultCopy::CopyToBatch("xyz", {}), Mod::ResultCopy::Outcome::NoSamples);
    EXPECT_EQ(files(), before);
}

TEST_F(ResultCopy, TheDialogCopiesProfileStructureGeometriesAndTheBatchesOnce) {
    // Sample 2 has three spectra; the engine's own letter case for its files.
    Mod::Samples[2].NumSpectra = 3;
    write("abqs02.str", "structure\n");
    for (const char* g : {"abqg0201.geo", "abqg0202.geo", "abqg0203.geo"}) write(g, std::string(g) + "\n");
    write("abq.spx", "result batch\n");
    // Same name as the coming copy but for letter case. The copy must go into this file, not
    // beside it as a second one.
    write("XYZ02.prf", "an older copy\n");
    EXPECT_EQ(Mod::ResultCopy::CopyToBatch("xyz.spc", {false, true, false}),
              Mod::ResultCopy::Outcome::Copied);
    const std::pair<const char*, const char*> copies[] = {
        {"XYZ02.prf", "abq02.prf"},       {"xyzs02.STR", "abqs02.str"},
        {"xyzg0201.GEO", "abqg0201.geo"}, {"xyzg0202.GEO", "abqg0202.geo"},
        {"xyzg0203.GEO", "abqg0203.geo"}, {"xyz.SPC", "abq.spc"},
        {"xyz.SPX", "abq.spx"},
    };
    for (const auto& [target, source] : copies) {
        ASSERT_TRUE(exists(target)) << target;
        EXPECT_EQ(platform::splitLines(read(target)), platform::splitLines(read(source))) << target;
    }
    EXPECT_FALSE(exists("xyz02.PRF")) << "the file of the other case was replaced";
    EXPECT_FALSE(exists("xyz01.PRF"));

    // With the batch file there only the per-sample files are copied; the structure sample 1
    // lacks is named.
    fs::remove(fs::path(data) / "xyz.SPX");
    // An existing batch file is kept, and it also stops the result batch from being copied, which
    // is why xyz.SPX is removed first and must stay absent.
    write("xyz.SPC", "my batch\n");
    dialogs.answerBox(vb::vbOK, "These files were not found and are not copied:\nabqS01.STR");
    EXPECT_EQ(Mod::ResultCopy::CopyToBatch("xyz", {true, false, false}), Mod::ResultCopy::Outcome::Copied);
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(exists("xyz01.PRF"));
    EXPECT_EQ(read("xyz.SPC"), "my batch\n");
    EXPECT_FALSE(exists("xyz.SPX"));
}

// The batch file and the result batch go by the batches' whole names, whatever the length of
// the name; the per-sample files by the prefixes. A batch file or result batch that is not
// there is named once, however many samples are copied.
TEST_F(ResultCopy, TheBatchFilesGoByWholeNamesAndMissingOnesAreNamed) {
    struct Case {
        const char* batch;
        const char* target;
        const char* newBatch;  // the batch file written, without its extension
        const char* prefix;    // the per-sample files' new prefix
        bool resultBatch;      // the current batch has its result batch
        const char* missing;   // the box's list of files not found
    };
    // The box lists files in the order they are tried: sample 1's structure, then the result
    // batch, then sample 2's structure. The targets all differ, so files left by one case do not
    // hold back the next.
    const Case cases[] = {
        {"abqd", "new", "new", "new", true, "abqS01.STR\nabqS02.STR"},
        {"abqdef", "otherbatch.spc", "otherbatch", "oth", true, "abqS01.STR\nabqS02.STR"},
        {"abq", "xy", "xy", "xy", false, "abqS01.STR\nabq.SPX\nabqS02.STR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        Mod::BatchName = c.batch;
        // The batch's own name is in the contents, so a copy taken from the fixture's abq.spc
        // instead of abqdef.spc would show.
        write(std::string(c.batch) + ".spc", std::string("d1.dat  10  g1  ") + c.batch + "\n");
        if (c.resultBatch) write(std::string(c.batch) + ".spx", "result batch\n");
        dialogs.answerBox(vb::vbOK, std::string("These files were not found and are not copied:\n") + c.missing);
        EXPECT_EQ(Mod::ResultCopy::CopyToBatch(c.target, {true, true, false}),
                  Mod::ResultCopy::Outcome::Copied);
        EXPECT_TRUE(dialogs.done());
        const std::string b = c.newBatch, p = c.prefix;
        ASSERT_TRUE(exists(b + ".SPC"));
        EXPECT_EQ(read(b + ".SPC"), read(std::string(c.batch) + ".spc"));
        EXPECT_EQ(exists(b + ".SPX"), c.resultBatch);
        if (c.resultBatch) EXPECT_EQ(read(b + ".SPX"), "result batch\n");
        EXPECT_TRUE(exists(p + "01.PRF"));
        EXPECT_TRUE(exists(p + "02.PRF"));
        if (p != b) EXPECT_FALSE(exists(p + ".SPC")) << "no batch file under the prefix alone";
    }
}

// ---- comments ----

TEST_F(BatchTools, CommentsAreWrittenAtOnceAndAFailureIsReported) {
    // Sample 3 is the one shown, so a comment for sample 2 must reach memory and the file without
    // touching the sample label.
    startCaption("Talvo");
    Mod::BatchName = "abq";
    Mod::BatchPreamble = "Title line";
    Mod::NumSamples = 3;
    Mod::Samples.assign(4, Mod::SampleRec{});
    Mod::CurSample = 3;
    ASSERT_TRUE(Mod::Comments::SaveBatchComment("gold on silicon"));
    EXPECT_EQ(view.labelCaption(Mod::LabelId::Label13), "Batch: gold on silicon");
    ASSERT_TRUE(Mod::Comments::SaveSampleComment(2, "second"));
    EXPECT_EQ(Mod::Samples[2].Comment, "second");
    EXPECT_EQ(view.labelCaption(Mod::LabelId::Label12), "") << "sample 3 is shown";
    const std::vector<std::string> lines = platform::splitLines(read("abq.txt"));
    const std::string bar = "###########################";
    // The title, the batch comment and the comment of each sample are each followed by a bar. An
    // empty comment still takes a line, so with three samples the file has ten lines and each
    // comment keeps its place.
    EXPECT_EQ(lines, (std::vector<std::string>{"Title line", bar, "gold on silicon", bar, "", bar,
                                               "second", bar, "", bar}));
    EXPECT_EQ(Mod::Comments::BatchCaption(), "About Batch abq (Text file abq.txt)");
    EXPECT_EQ(Mod::Comments::SampleCaption("Sample 2"), "About Sample Sample 2 (Text file abq.txt)");

    // The directory does not exist, so the file cannot be written. Memory and the label of the
    // shown sample change all the same; only the false result and the box tell of the failure.
    Mod::FilePath = (root / "missing").string();
    dialogs.answerBox(vb::vbOK, "Can't write abq.txt");
    EXPECT_FALSE(Mod::Comments::SaveSampleComment(3, "third"));
    EXPECT_EQ(Mod::Samples[3].Comment, "third") << "the comment in memory keeps the new text";
    EXPECT_EQ(view.labelCaption(Mod::LabelId::Label12), "Sample: third");
}

}  // namespace
