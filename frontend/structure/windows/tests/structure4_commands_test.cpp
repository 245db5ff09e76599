// The structure file editor's commands driven through its buttons: LEs added, deleted and
// moved with the working profile's columns in step, saving (only what the reader and the
// writer took), the check, revert, the special layer marks and the small buttons.

#include <sstream>

#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_numeric.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/structure/windows/tests/structure4_fixture.hpp"

namespace {

using namespace structure4_test;

// Three layers of 100, 200 and 300 TFU; column j of layer r holds 10 r + j.
const char* const kProfile = "3\n100 11 12 13\n200 21 22 23\n300 31 32 33\n";

// The numbers of each layer line of a profile file (the layer count line skipped).
std::vector<std::vector<double>> columns(const std::string& text) {
    // Row r of the result is layer r + 1. Index 0 of a row is the layer's thickness, so index j is
    // the column of LE j: for kProfile the first row comes back as 100, 11, 12, 13.
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        // Where a line has no bar, find gives npos and substr keeps the whole line. The extraction
        // below stops at the first item that is not a number.
        line = line.substr(0, line.find('|'));
        std::istringstream items(line);
        std::vector<double> row;
        for (double v; items >> v;) row.push_back(v);
        // A blank line gives an empty row; dropping it keeps the row numbers in step with the
        // layers.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

class Structure4Commands : public Structure4Test {
  protected:
    // Opens the three LEs of kT with the three columns of kProfile, so that the profile fits and
    // no question comes up. Reading the working copy back here shows that it equals the profile
    // before a button is pressed; later differences come from the buttons.
    Structure4& openT() {
        Structure4& w = open(kT, kProfile);
        EXPECT_EQ(read("temporaryQVR.PRF"), kProfile);
        return w;
    }
    std::vector<std::vector<double>> working() { return columns(read("temporaryQVR.PRF")); }
};

TEST_F(Structure4Commands, AddingDeletingAndMovingLogicalElementsKeepTheWorkingProfileInStep) {
    Structure4& w = openT();
    w.DisplayLE(2);
    driver.click(w.Command3(0));
    EXPECT_EQ(w.List1.List(1), "4");
    // Pure silicon, in the place of the current LE.
    EXPECT_EQ(w.List1.List(5), "Si");
    EXPECT_EQ(w.List1.List(6), "0 0");
    EXPECT_EQ(w.List1.List(8), "Ti");
    EXPECT_EQ(w.LElt, 2);
    EXPECT_EQ(w.Text3.Text(), "Si");
    EXPECT_EQ(Mod::STRedit.LEcount, 4);
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str (Unsaved)");
    // The new LE 2 gets a column of zeros at index 2, and the old columns 22 and 23 move one place
    // to the right. The thickness at index 0 stays where it is.
    EXPECT_EQ(working()[1], (std::vector<double>{200, 21, 0, 22, 23}));
    EXPECT_EQ(read("qvr.prf"), kProfile) << "only the working copy follows";

    // Delete the new LE 2 again, then the last LE.
    driver.click(w.Command3(2));
    EXPECT_EQ(w.List1.List(1), "3");
    EXPECT_EQ(w.List1.List(5), "Ti");
    EXPECT_EQ(working()[2], (std::vector<double>{300, 31, 32, 33}));
    w.DisplayLE(3);
    driver.click(w.Command3(2));
    // Eight lines are left: two at the head and three for each of the two LEs. The deleted LE was
    // the last one, so the editor falls back to LE 2, and column 3 leaves the working profile.
    EXPECT_EQ(w.List1.ListCount(), 8);
    EXPECT_EQ(w.List1.List(1), "2");
    EXPECT_EQ(w.LElt, 2);
    EXPECT_EQ(working()[0], (std::vector<double>{100, 11, 12}));

    // Move LE 2 up: the records and the columns change places, the mark stays.
    const std::string caption = w.Caption();
    w.DisplayLE(2);
    // The display follows the moved LE, so LElt goes from 2 to 1 and still shows Ti. The molecule
    // record's LEindex must follow too: entry 1 now gives 2, the place Si 1 O 2 has taken.
    driver.click(w.Command4(4));
    EXPECT_EQ(w.LElt, 1);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(1).Formula, "Ti");
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(2).Formula), "Si 1 O 2");
    EXPECT_EQ(Mod::STRedit.TRL.MRL.LEindex(1), 2);
    EXPECT_EQ(w.List1.List(2), "Ti");
    EXPECT_EQ(w.Text3.Text(), "Ti");
    EXPECT_EQ(working()[0], (std::vector<double>{100, 12, 11}));
    EXPECT_EQ(w.Caption(), caption);

    // Moves that are not possible show the LE again and change nothing.
    const std::string before = read("temporaryQVR.PRF");
    // Ti is LE 1 now and cannot go further up; below, LE 2 of two cannot go further down. The
    // buttons after that change which LE is shown and stop at both ends, so the profile read
    // before these clicks must come back unchanged.
    driver.click(w.Command4(4));
    EXPECT_EQ(w.LElt, 1);
    w.DisplayLE(2);
    driver.click(w.Command4(5));
    EXPECT_EQ(w.LElt, 2);
    driver.click(w.Command4(0));
    EXPECT_EQ(w.LElt, 1);
    driver.click(w.Command4(2));
    EXPECT_EQ(w.LElt, 1);
    driver.click(w.Command4(1));
    driver.click(w.Command4(3));
    EXPECT_EQ(w.LElt, 2) << "no step past the last LE";
    EXPECT_EQ(read("temporaryQVR.PRF"), before);
}

// The count of 3 takes in Si, Ti and the spheres, so the inclusions are LE 3 and the roughness
// entry comes after them as number 4. The file has 18 lines, five of them for the roughness, which
// leaves 13 once that entry is deleted.
TEST_F(Structure4Commands, DeletingTheRoughnessEntryOrTheInclusionLE) {
    Structure4& w = open({"100", "3", "Si", "0 1", "0 1", "Ti", "10 20", "0 0.5", "sphere", "1",
                          "100 1", "5 50", "0 0.3", "ROUGH Gauss", "1 0 0", "0.5 1", "10 0",
                          "20 1"});
    w.DisplayLE(4);
    driver.click(w.Command3(2));
    EXPECT_EQ(Mod::STRedit.Rough.RoughAny, 0);
    EXPECT_EQ(w.List1.ListCount(), 13) << "the roughness lines are gone";
    w.DisplayLE(3);
    // Opening the editor and deleting the roughness may already have recorded calls. Clearing them
    // leaves just those of the next click, whose order is compared exactly: the inclusions are
    // taken away through the roughness window, by setting its inclusion type to 0 and confirming.
    rough.calls.clear();
    driver.click(w.Command3(2));
    EXPECT_EQ(rough.calls, (std::vector<std::string>{"Combo2 0", "OK", "show", "Check1(0)", "Exit"}));
}

TEST_F(Structure4Commands, MovingTheInclusionLEIsRefused) {
    Structure4& w = open({"100", "3", "Si", "0 1", "0 1", "Ti", "10 20", "0 0.5", "sphere", "1",
                          "100 1", "5 50", "0 0.3"});
    const std::string list = lines(w)[5];
    // Both pairs ask for the same exchange, of LE 2 with the inclusions: LE 3 upwards, then LE 2
    // downwards. The move ends in the handler's error box with number 9, Visual Basic's "Subscript
    // out of range", and Ti must still be LE 2 in the record and on the list.
    for (auto [le, button] : std::vector<std::pair<int, int>>{{3, 4}, {2, 5}}) {
        w.DisplayLE(le);
        // Answers are queued before the click, because the box comes up and has to be answered
        // while the click is still running.
        driver.boxes.answerBox(vb::vbOK, "Unexpected error");
        driver.click(w.Command4(button));
        EXPECT_EQ(driver.boxes.boxes.back().title, "Structure4.Command4_Click: error number = 9");
        EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).Formula, "Ti");
    }
    EXPECT_EQ(lines(w)[5], list);
}

TEST_F(Structure4Commands, SavingWritesOnlyWhatTheReaderAndTheWriterTook) {
    Structure4& w = openT();
    w.DisplayLE(2);
    driver.click(w.Command3(0));
    const bool warnings = Mod::WarningsShown;
    driver.click(w.Command1(2));
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str");
    EXPECT_EQ(read("qvr.prf"), read("temporaryQVR.PRF"));
    // Five numbers: the thickness and one column for each of the four LEs. Saving has therefore
    // carried the added column from the working copy into qvr.prf.
    EXPECT_EQ(columns(read("qvr.prf"))[0].size(), 5u);
    EXPECT_EQ(Mod::WarningsShown, warnings);
    // The file holds four LEs: read it back.
    std::string name = "t";
    // The flag starts at 99 so that the 0 expected below must have come from the reader.
    std::int16_t flag = 99;
    Mod::QVRcontrol::ReadStructureFile(name, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Mod::STRfile.LEcount, 4);
    EXPECT_EQ(Mod::STRfile.TRL.LogElt(2).Formula, "Si");

    // A list the reader refuses: nothing written, the mark stays.
    const std::string file = read("t.str");
    const std::string profile = read("qvr.prf");
    overtype(w.Text1(0), "7");
    enter(w.Text1(0));
    // Writing to the list directly bypasses the editor's records: the list now claims five LEs but
    // holds the lines of four. The range typed just before gives the caption its unsaved mark,
    // which a refused save has to leave alone.
    w.List1.setList(1, "5");
    driver.boxes.answerBox(vb::vbOK);
    driver.click(w.Command1(2));
    EXPECT_EQ(read("t.str"), file);
    EXPECT_EQ(read("qvr.prf"), profile);
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str (Unsaved)");

    // A name the writer refuses (not 8.3 for an old engine syntax): nothing written either.
    w.List1.setList(1, "4");
    // The count is put right first, so that the file name is what remains to be refused:
    // "longername" has ten characters before the dot. GeometrySyntax is shared by the whole
    // program and is set back to null straight after the click.
    Mod::GeometrySyntax = [] { return std::int16_t{1}; };
    Mod::STRfile.FileName = "longername.str";
    driver.boxes.answerBox(vb::vbOK);
    driver.click(w.Command1(2));
    Mod::GeometrySyntax = nullptr;
    EXPECT_FALSE(exists("longername.str"));
    EXPECT_EQ(read("qvr.prf"), profile);
    EXPECT_NE(w.Caption().find("(Unsaved)"), std::string::npos);
}

TEST_F(Structure4Commands, SaveAsTakesTheNameTheDialogWrote) {
    Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    std::string answer = "u";
    links.saveDialogAvailable = [] { return true; };
    links.showSaveDialog = [&answer] {
        // The dialog writes STRfile under the chosen name, or leaves the name empty.
        if (answer.empty()) return;
        std::string n = answer;
        Mod::dlg_FileName = answer + ".str";
        EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(n));
    };
    Structure4& w = openT();
    ASSERT_TRUE(w.Command1(3).Enabled());
    w.DisplayLE(2);
    driver.click(w.Command3(0));
    driver.click(w.Command1(3));
    EXPECT_TRUE(exists("u.str"));
    EXPECT_EQ(Mod::STRfile.FileName, "u.str");
    EXPECT_EQ(Mod::STRedit.FileName, "u.str");
    EXPECT_EQ(Mod::BatchUnsaved, " - Unsaved");
    EXPECT_EQ(read("qvr.prf"), read("temporaryQVR.PRF"));

    answer.clear();
    const std::string profile = read("qvr.prf");
    overtype(w.Text1(0), "7");
    enter(w.Text1(0));
    driver.click(w.Command1(3));
    EXPECT_EQ(Mod::STRedit.FileName, "u.str");
    EXPECT_NE(w.Caption().find("(Unsaved)"), std::string::npos);
    EXPECT_EQ(read("qvr.prf"), profile);
}

TEST_F(Structure4Commands, TheCheckReportsWhatDoesNotAgree) {
    Structure4& w = openT();
    const bool warnings = Mod::WarningsShown;
    // The check shows its box even with warnings switched off, and leaves the flag as it found it.
    // The caller's setting is put back at the end.
    Mod::SetWarningsShown(false);
    w.List1.setList(1, "4");
    driver.boxes.answerBox(vb::vbOK, "Code problem:  wrong number of logical elements on the list");
    driver.click(w.Command1(4));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Check Warning");
    EXPECT_EQ(Mod::WarningsShown, false);
    w.List1.setList(1, " 3");

    // "Cu" parses but differs from the Ti in memory, which gives one box. "( Cu" does not parse,
    // and three boxes follow in a fixed order: the parser's, the check's report of the parse, and
    // the mismatch with memory.
    w.List1.setList(5, "Cu");
    driver.boxes.answerBox(vb::vbOK, "Code problem: " + Mod::OrdinalText(2) +
                                       " molecule doesn't match memory");
    driver.click(w.Command1(4));
    w.List1.setList(5, "( Cu");
    driver.boxes.answerBox(vb::vbOK);  // the parser's own
    driver.boxes.answerBox(vb::vbOK, Mod::OrdinalText(2) + " molecule doesn't parse");
    driver.boxes.answerBox(vb::vbOK, "doesn't match memory");
    driver.click(w.Command1(4));
    w.List1.setList(5, "Ti");
    // With list and memory in agreement no answer is queued, since no box may appear. The caption
    // now has two spaces before the name, where opening wrote one, so the check has set it anew.
    driver.click(w.Command1(4));
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str");
    Mod::SetWarningsShown(warnings);
}

TEST_F(Structure4Commands, RevertAsksWhatToKeep) {
    // One way to leave the editor with the revert button: what was changed beforehand, the
    // questions expected with their answers, and what t.str holds afterwards. An added and saved
    // LE shows as a count of 4, an unsaved range of 7 as a depth minimum that reaches the file or
    // does not.
    struct Case {
        const char* what;
        bool addAndSave, typeRange;
        std::vector<std::pair<int, const char*>> answers;
        bool unloaded;
        int count;       // LEs in t.str afterwards
        float depthMin;  // LE 1's depth minimum there
    };
    const std::vector<Case> cases = {
        {"saved change, revert", true, false,
         {{vb::vbYes, "Do you want to revert to Structure file as you opened it?"}}, true, 3, 0},
        {"unsaved range, save first", false, true,
         {{vb::vbNo, "Discard changes since you saved last?"}}, true, 3, 7},
        {"unsaved range, discard", false, true,
         {{vb::vbYes, "Discard changes since you saved last?"}}, true, 3, 0},
        {"nothing changed", false, false, {}, true, 3, 0},
        {"cancel", true, true,
         {{vb::vbCancel, "Do you want to revert to Structure file as you opened it (you have also "
                         "made unsaved changes)?"}},
         false, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Structure4& w = openT();
        const std::string opened = read("t.str");
        const std::string profileOpened = read("qvr.prf");
        if (c.addAndSave) {
            w.DisplayLE(2);
            driver.click(w.Command3(0));
            driver.click(w.Command1(2));
        }
        if (c.typeRange) {
            w.DisplayLE(1);
            overtype(w.Text1(0), "7");
            enter(w.Text1(0));
        }
        for (auto [a, p] : c.answers) driver.boxes.answerBox(a, p);
        // A No to discarding saves first, so the minimum of 7 is in the file. After a cancel the
        // editor stays open and the file keeps the saved fourth LE, with a minimum of 0 because
        // the 7 was not saved.
        driver.click(w.Command1(7));
        EXPECT_EQ(forms::isLoaded<Structure4>(), !c.unloaded);
        std::string name = "t";
        std::int16_t flag = 99;
        Mod::QVRcontrol::ReadStructureFile(name, flag);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(Mod::STRfile.LEcount, c.count);
        EXPECT_EQ(Mod::STRfile.TRL.LogElt(1).DepthMin, c.depthMin);
        // Saving wrote a profile with a fourth column to qvr.prf, and the revert has to bring back
        // the three columns it had on opening.
        if (std::string(c.what) == "saved change, revert") {
            EXPECT_EQ(read("qvr.prf"), profileOpened);
        }
        // The editor's working copies go with it.
        if (c.unloaded) {
            EXPECT_FALSE(exists("keepQVR.PRF"));
            EXPECT_FALSE(exists("temporaryQVR.PRF"));
        }
        closeWindows();
        write("t.str", opened);
    }
}

TEST_F(Structure4Commands, SpecialLayerMarks) {
    Structure4& w = openT();
    w.DisplayLE(2);
    // Au, LE 3, is the substrate in kT. Marking LE 2 takes the mark from it, so LE 2's
    // concentration line, number 7, becomes "s" and LE 3's, number 10, turns back into a range.
    driver.click(w.Check1(0));
    EXPECT_NE(Mod::STRedit.TRL.LogElt(2).Substrate, 0);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(3).Substrate, 0);
    EXPECT_EQ(w.List1.List(7), "s");
    EXPECT_EQ(w.List1.List(10), " 0  0");
    EXPECT_FALSE(w.Frame1.Visible());

    // A formula without a file: the dialog, cancelled.
    driver.boxes.answerFile(std::nullopt);
    driver.click(w.Check1(2));
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "Formula File");
    EXPECT_EQ(w.Check1(2).Value(), forms::vbUnchecked);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).IsFormula, 0);
    // The LE shows as it was: no formula file box, the inclusions mark and the depth frame
    // back, the concentration frame still hidden by the substrate mark.
    EXPECT_FALSE(w.Text6.Visible());
    EXPECT_TRUE(w.Check1(3).Visible());
    EXPECT_TRUE(w.Label3(3).Visible());
    EXPECT_TRUE(w.Frame3.Visible());
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure4-formula-file-cancelled.png").empty());

    // A file that fails the check: the user's editor, the pause, the check again.
    write("g.frm", "2t\n");
    // The recording viewer stands in for the user's editor and notes which file it was asked to
    // show. The previous viewer is put back before the assertions, because a failed ASSERT leaves
    // the function at once and viewer is a local object.
    vb::RecordingViewer viewer;
    vb::Viewer* old = vb::setViewer(&viewer);
    vb::FileDialogAnswer chosen;
    chosen.fileName = (fs::path(data) / "g.frm").string();
    driver.boxes.answerFile(chosen);
    // The same text is expected twice: nobody changes g.frm during the pause, so the second check
    // finds the same fault. Answering No then ends the loop with the box unchecked and the file
    // shown once.
    const char* const fault = "Syntax error at 2'th item (t) in formula 2t in file g.frm";
    driver.boxes.answerBox(vb::vbOK, fault);
    driver.boxes.answerBox(vb::vbYes, "Do you want to fix the errors in file g.frm?");
    driver.boxes.answerBox(vb::vbOK, "Pausing until you are ready ... (press OK to continue)");
    driver.boxes.answerBox(vb::vbOK, fault);
    driver.boxes.answerBox(vb::vbNo, "Do you want to fix the errors in file g.frm?");
    driver.click(w.Check1(2));
    vb::setViewer(old);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(fs::path(viewer.shown[0]).filename(), "g.frm");
    EXPECT_EQ(w.Check1(2).Value(), forms::vbUnchecked);

    // A file that exists and passes.
    write("f.frm", "a0*exp(-t/a1)\n0.5 0 1 1\n1 0 2 0\n");
    chosen.fileName = (fs::path(data) / "f.frm").string();
    driver.boxes.answerFile(chosen);
    driver.click(w.Check1(2));
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).FormulaFile, "f.frm");
    EXPECT_EQ(w.List1.List(6), "f");
    EXPECT_EQ(w.List1.List(7), "f.frm");
    EXPECT_EQ(w.Check1(0).Value(), forms::vbUnchecked);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).Substrate, 0);
    EXPECT_TRUE(w.Text6.Visible());
}

TEST_F(Structure4Commands, DensityProfileAndThicknessButtons) {
    Structure4& w = openT();
    driver.click(w.Command5);
    EXPECT_EQ(w.Text3.Text(), "Si 1 O  2");
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(1).DensityGiven, 0);
    EXPECT_EQ(w.List1.List(2), "Si 1 O  2");

    // The comma operator closes the first editor before open loads the second. From here on w
    // refers to a closed window, and the checks go through v.
    Structure4& v = (closeWindows(), open({"100", "1", "( Si 1 O 2 ) 0.5 ( Ti 1 N 1 ) 0.5",
                                                  "0 1", "0 1"}, "1\n100 1\n"));
    EXPECT_EQ(v.Command5.Caption(), "H");
    driver.boxes.answerBox(vb::vbOK);
    driver.click(v.Command5);
    const vb::ScriptedDialogs::Box& help = driver.boxes.boxes.back();
    // The lines of the help text are parted by carriage returns, so the text up to the first one
    // is its heading. The last character is a carriage return as well.
    EXPECT_EQ(help.prompt.substr(0, help.prompt.find('\r')),
              "Sub-molecules present:  see definition in QVRmanual 4.2.5.");
    EXPECT_EQ(help.prompt.back(), '\r');
    EXPECT_EQ(help.title, "Structure4.Command5 (help for logical element density facility)");

    // The tip is kept before the first click because two clicks have to bring back both the
    // caption and the tip.
    const std::string tip = v.Command6.ToolTipText();
    driver.click(v.Command6);
    EXPECT_EQ(v.Command6.Caption(), "QVR.PRF is fixed");
    EXPECT_FALSE(v.PRFfollows);
    driver.click(v.Command6);
    EXPECT_EQ(v.Command6.Caption(), "QVR.PRF follows");
    EXPECT_EQ(v.Command6.ToolTipText(), tip);

    // The file gives no maximum thickness. The button makes room for the box, which starts at 0,
    // the value that stands for no maximum.
    driver.click(v.Command2);
    EXPECT_TRUE(v.Text1(5).Visible());
    EXPECT_FALSE(v.Command2.Visible());
    EXPECT_EQ(v.Text1(5).Text(), "0");

    driver.boxes.answerBox(vb::vbOK);
    driver.click(v.Command1(5));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Structure4 Help:  'TFU' = Thin Film Units");
}

}  // namespace
