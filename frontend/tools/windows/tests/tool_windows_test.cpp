// The batch tools and the information windows driven as a user would, from the main window's
// buttons, menus and labels, on files of our own engine's example run: a batch built from a
// list of data files and read back, links set and removed, results copied under another
// prefix, comments saved, and the title window closed.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/links.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

namespace fs = std::filesystem;

// Drives the batch tools, the links dialog, the result copying and the information windows from
// the main window's own controls. The derived fixtures first lay out a small batch in the data
// directory from the engine's example files, and the tests then click, type and choose menu
// entries. Answers to boxes and file dialogs are queued before the action that raises them, in the
// order they will come up. Results are checked in three places: the controls, the files written
// and the shared records in Mod, whose link and order settings SetUp resets because they outlive a
// test.
class ToolWindowsTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        demo = exampleRuns() + "/rbs-au-si";
        start();
        Mod::ORDfollows = false;
        Mod::DefaultLinkKind = 0;
        // The links tests store another default kind and move the window; without these resets the
        // next test would start from those values.
        Mod::LinksRect = {};
        window = &forms::the<QVRcontrol>();
    }
    // A file of the engine's example run copied into the data directory under a name.
    void copy(const std::string& from, const std::string& to) {
        // Without overwrite_existing, copy_file fails when the target is already there.
        fs::copy_file(fs::path(demo) / from, fs::path(data) / to, fs::copy_options::overwrite_existing);
    }
    // Takes the whole list as a vector, so that one comparison checks count, order and text, and a
    // failure prints both lists.
    static std::vector<std::string> items(const forms::ListItems& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
    // An entry of the main window's menus.
    bool choose(const std::string& entry) { return WindowTest::choose(*window, entry); }
    // Gives the full path, as a file dialog would; the tests then check that the tool shows the
    // bare file name.
    vb::FileDialogAnswer answer(const std::string& name) const {
        return vb::FileDialogAnswer{(fs::path(data) / name).string(), 1};
    }
    // A screenshot that could not be saved is reported under its name, but the test goes on.
    std::string shot(forms::Form& f, const std::string& name) {
        const std::string path = forms::testkit::saveScreenshot(f, name);
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }

    std::string demo;
    QVRcontrol* window = nullptr;
};

// ---- batch creation ----

class BatchCreation : public ToolWindowsTest {
  protected:
    // Two geometries, one structure and seven listed data files. With the default group size of 2
    // that makes three full groups and one file left over, so both the grouping and the incomplete
    // last line are covered.
    void SetUp() override {
        ToolWindowsTest::SetUp();
        copy("ausi170.geo", "g1.geo");
        copy("ausi170.geo", "g2.geo");
        copy("ausi.str", "s1.str");
        // The charge in this head line is the 12.5 expected in the batch; the copies of ausi.dat
        // come out with 1.
        write("d1.dat", "LCharge 12.5 uC  Ltime 1000 secs  rtime 1002 secs\n10\n20\n");
        for (const char* d : {"d2.dat", "d4.dat", "d5.dat", "d6.dat", "d7.dat"}) copy("ausi.dat", d);
        // d3.dat is listed but not created, which is what brings up the charge box on association.
        write("list.txt", "d1.dat\nd2.dat\nd3.dat\nd4.dat\nd5.dat\nd6.dat\nd7.dat\n");
    }
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    BatchCreationTool& open() {
        driver.click(window->Command4);
        EXPECT_TRUE(forms::isLoaded<BatchCreationTool>());
        return forms::the<BatchCreationTool>();
    }
    // One association uses up one queued answer, so the answer is queued again on each call.
    // Label2(1) is the GeoFiles label that the refusal to save refers to.
    void associate(BatchCreationTool& t) {
        driver.boxes.answerBox(vb::vbOK, "Unexpected error getting charge etc from");  // d3.dat is missing
        driver.click(t.Label2(1));
    }
};

TEST_F(BatchCreation, BuildsABatchFromATextFileAndSavesIt) {
    BatchCreationTool& t = open();
    EXPECT_EQ(t.Caption(), "Batch Creation Tool");
    EXPECT_EQ(items(t.Combo2), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(t.Combo2.Text(), "2");
    EXPECT_EQ(t.Combo3.ListCount(), 33);
    EXPECT_EQ(t.Combo3.Text(), "1: Raw Halvard data");
    // The lists show geometry and structure names without their extensions, which is also how they
    // go into the batch lines.
    EXPECT_EQ(items(t.List2), (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(items(t.List3), std::vector<std::string>{"s1"});
    EXPECT_EQ(t.Combo1.Text(), "by position");
    EXPECT_FALSE(t.Combo1.Enabled());
    EXPECT_FALSE(t.Command4.Visible());
    EXPECT_EQ(t.Text1(0).Text(), "") << "no file chosen yet";

    // Browse, a look at the file in the editor first, then read.
    driver.boxes.answerFile(answer("list.txt"))
        .answerBox(vb::vbYes, "Do you want to open this file in Notepad for editing before using it? (file: list.txt)")
        .answerBox(vb::vbNo, "Pausing until you are ready ... Do you want to check the file again?");
    // This click runs through the three queued answers: list.txt is chosen, Yes opens it in the
    // editor, and No ends the pause and lets the tool read it. The single Yes is why one file
    // reaches the viewer.
    driver.click(t.Command1);
    ASSERT_EQ(driver.boxes.fileDialogs.size(), 1u);
    EXPECT_EQ(driver.boxes.fileDialogs[0].dialogTitle, "Select TextFile to build batch file");
    EXPECT_EQ(driver.boxes.fileDialogs[0].filter,
              "Text and Batch Files (*.txt; *.spc)|*.txt;*.spc|All Files (*.*)|*.*|");
    EXPECT_EQ(driver.boxes.boxes[0].title, "BatchCreationTool");
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], (fs::path(data) / "list.txt").string());
    EXPECT_EQ(t.Text1(0).Text(), "list.txt");
    EXPECT_EQ(t.List1.ListCount(), 7);

    driver.select(t.List2, 0);
    // Geometries are given by position in the group: the first click serves the first file of a
    // pair and the second click the second.
    driver.select(t.List2, 1);
    EXPECT_EQ(t.List1.List(0), "d1.dat --> g1");
    EXPECT_EQ(t.List1.List(1), "d2.dat --> g2");
    associate(t);
    // Seven files in groups of two: d1 and d2, d3 and d4, d5 and d6, with d7 alone. The first of a
    // pair takes g1 and the structure s1, the second takes g2 and leaves the structure blank
    // because it belongs to the same sample. The missing d3.dat still gets a line, with charge 1,
    // and d7 stays a bare name.
    const std::vector<std::string> batch = {"d1.dat  12.5  g1  s1", "d2.dat  1  g2  ",
                                            "d3.dat  1  g1  s1",    "d4.dat  1  g2  ",
                                            "d5.dat  1  g1  s1",    "d6.dat  1  g2  ",
                                            "d7.dat"};
    EXPECT_EQ(items(t.List1), batch);
    // Association turns the name box from the list that was read into the batch to be written, so
    // list.txt becomes list.spc.
    EXPECT_EQ(t.Text1(0).Text(), "list.spc");
    EXPECT_EQ(t.Label1(0).Caption(), "TextFile to write:");
    EXPECT_EQ(t.Label1(2).Caption(), "Save Batch File as: list.spc");
    EXPECT_TRUE(t.Label1(2).Visible());
    EXPECT_TRUE(t.Command4.Visible());
    shot(t, "batchcreationtool-window.png");

    // A click in the geometries brings the preview back: saving waits for GeoFiles.
    driver.select(t.List2, 0);
    driver.select(t.List2, 0);
    EXPECT_EQ(t.List1.List(0), "d1.dat --> g1");
    driver.boxes.answerBox(vb::vbOK, "Please click GeoFiles to associate before saving");
    // While the lines are in their arrow form no file dialog opens; the one queued answer is for
    // the box that asks for GeoFiles.
    driver.click(t.Command4);
    associate(t);
    EXPECT_EQ(items(t.List1), batch) << "a second association rebuilds the same lines";

    // Delete takes the unassociated last line off.
    driver.select(t.List1, 6);
    // With d7 gone the batch consists of three full pairs, which the reading at the end of this
    // test depends on. The selection moves from 6 to the new last line, 5.
    driver.key(t.List1, 0x01000007 /* Qt::Key_Delete */);
    EXPECT_EQ(t.List1.ListCount(), 6);
    EXPECT_EQ(t.List1.ListIndex(), 5);

    driver.boxes.answerFile(answer("new.txt")).answerBox(vb::vbOK, "File new.spc does not exist.");
    // The name chosen in the dialog is new.txt, but the batch goes to new.spc. The box about the
    // absent file comes up because the target is new.
    driver.click(t.Command4);
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "Store diplayed batch file");
    EXPECT_EQ(driver.boxes.fileDialogs.back().filter, "Batch Files (*.spc)|*.spc|All Files (*.*)|*.*|");
    EXPECT_EQ(t.Text1(0).Text(), "new.spc");
    ASSERT_TRUE(exists("new.spc"));
    // Kept to show that a refused overwrite leaves the file as it was.
    const std::string written = read("new.spc");

    // Saving onto it again: No opens the dialog again, whose Cancel ends the saving.
    driver.boxes.answerFile(answer("new.spc"))
        .answerBox(vb::vbNo, "File new.spc exists,  do you want to overwrite?")
        .answerFile(std::nullopt);
    driver.click(t.Command4);
    EXPECT_EQ(driver.boxes.boxes.back().title, "BatchCreationTool.WriteBatchFile");
    EXPECT_EQ(read("new.spc"), written);

    // Enter in the name box, a group size of 0, and the right click on the name box.
    t.Text1(0).setText("abc.txt");
    driver.type(t.Text1(0), "\r");
    // Enter in the box appends the extension to what was typed, whereas the save dialog turned
    // new.txt into new.spc.
    EXPECT_EQ(t.Text1(0).Text(), "abc.txt.spc");
    EXPECT_EQ(t.Label1(2).Caption(), "Save Batch File as: abc.txt");
    t.Combo2.setText("0");
    driver.boxes.answerBox(vb::vbOK, "group size");
    driver.type(t.Combo2, "\r");
    // A group of 0 files cannot be formed, so the value is refused and both the tool and the box
    // go back to the last good size, 2.
    EXPECT_EQ(t.tool.GroupSize, 2);
    EXPECT_EQ(t.Combo2.Text(), "2");
    write("a b;rm x.txt", "x\n");
    t.Text1(0).setText("a b;rm x.txt");
    driver.rightClick(t.Text1(0));
    EXPECT_EQ(viewer.shown.back(), "a b;rm x.txt") << "one file name, never a command";
    driver.click(t.Command5);
    EXPECT_FALSE(forms::isLoaded<BatchCreationTool>());

    // The batch reader finds three samples with those charges, geometries and structure.
    std::string file = "new.spc";
    // Reads the saved file through the batch reader of the main program, so the format is checked
    // by its consumer and not just by its text.
    ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(file, true));
    // Six lines with a structure on the first, third and fifth give three samples of two spectra.
    ASSERT_EQ(Mod::NumSamples, 3);
    // Samples count from 1 and their spectra from 0.
    for (int s = 1; s <= 3; ++s) {
        const Mod::SampleRec& r = Mod::Samples[static_cast<std::size_t>(s)];
        EXPECT_EQ(r.StructFile, "s1");
        ASSERT_EQ(r.NumSpectra, 2);
        EXPECT_FLOAT_EQ(r.Spectra[0].Charge, s == 1 ? 12.5f : 1.0f);
        EXPECT_EQ(r.Spectra[0].GeoFile, "g1");
        EXPECT_EQ(r.Spectra[1].GeoFile, "g2");
        // The second file of sample s is number 2s: d2, d4 and d6.
        EXPECT_EQ(r.Spectra[1].DataFile, "d" + std::to_string(2 * s) + ".dat");
    }
}

TEST_F(BatchCreation, AFailedWriteSaysSoAndOffersTheDialogAgain) {
    BatchCreationTool& t = open();
    driver.boxes.answerFile(answer("list.txt")).answerBox(vb::vbNo, "Do you want to open this file");
    driver.click(t.Command1);
    associate(t);
    // A directory that is not empty takes the target's name, so no file can be written or renamed
    // onto it. The tool still reports bad.spc as absent, since it is not a file.
    fs::create_directories(fs::path(data) / "bad.spc" / "inside");
    // Listed after the directory is made, so a difference later can come only from the failed
    // save.
    const auto before = platform::listFolder(data, "*");
    driver.boxes.answerFile(answer("bad.spc"))
        .answerBox(vb::vbOK, "File bad.spc does not exist.")
        .answerBox(vb::vbOK, "Code error, BatchCreationTool")
        .answerFile(std::nullopt);
    // The click passes through four answers: the name, the notice that it is new, the write error,
    // and Cancel in the dialog that is offered again.
    driver.click(t.Command4);
    EXPECT_EQ(platform::listFolder(data, "*"), before) << "no partial file";
    EXPECT_TRUE(forms::isLoaded<BatchCreationTool>());
}

TEST_F(BatchCreation, ClosesWhenItCannotWork) {
    // No structure files, then no geometry files: the window closes after its box.
    fs::remove(fs::path(data) / "s1.str");
    // The geometries are still there, so the structures are what is missing.
    driver.boxes.answerBox(vb::vbOK, "Please put some structure files into the working directory");
    driver.click(window->Command4);
    EXPECT_FALSE(forms::isLoaded<BatchCreationTool>());
    fs::remove(fs::path(data) / "g1.geo");
    fs::remove(fs::path(data) / "g2.geo");
    // Now both kinds are missing and the geometry box alone comes up, so the geometries are
    // checked before the structures.
    driver.boxes.answerBox(vb::vbOK, "Please put some geometry files into the working directory");
    driver.click(window->Command4);
    EXPECT_FALSE(forms::isLoaded<BatchCreationTool>());
    // A geometry chosen before any data name.
    copy("ausi170.geo", "g1.geo");
    copy("ausi.str", "s1.str");
    // With a file of both kinds back the tool opens, but no list has been read, so there is no
    // data name for the geometry to go with.
    BatchCreationTool& t = open();
    driver.boxes.answerBox(vb::vbOK, "Please give some datafile names to this tool (using the TextFile "
                                   "box above).  We cannot do without!");
    driver.select(t.List2, 0);
    EXPECT_FALSE(forms::isLoaded<BatchCreationTool>());
}

// ---- links ----

class LinksWindow : public ToolWindowsTest {
  protected:
    // Builds one sample of three spectra: the first line of the batch names the structure and the
    // next two continue the same sample. Different geometry names keep the three associations
    // apart in the list.
    void SetUp() override {
        ToolWindowsTest::SetUp();
        for (const char* d : {"d1.dat", "d2.dat", "d3.dat"}) copy("ausi.dat", d);
        for (const char* g : {"g1.geo", "g2.geo", "g3.geo"}) copy("ausi170.geo", g);
        copy("ausi.str", "ausi.str");
        write("abq.spc", "d1.dat 10.0 g1 ausi\nd2.dat 10.0 g2\nd3.dat 10.0 g3\n");
        chooseBatch("abq.spc");
        // Puts the caption into its saved form, so that Unsaved appearing later comes from the
        // dialog.
        Mod::SetBatchCaption(true);
    }
    // The association is selected first, because the dialog opens on the selected row. Rows count
    // from 0.
    DLG_Links& openOn(int association) {
        driver.select(window->List3, association);
        driver.click(window->Command2);
        EXPECT_TRUE(forms::isLoaded<DLG_Links>());
        return forms::the<DLG_Links>();
    }
    // Spectra of sample 1 counted from 0, so the index is the same as the row in List3.
    const Mod::SpectrumRec& spectrum(int i) { return Mod::Samples[1].Spectra[static_cast<std::size_t>(i)]; }
    bool unsaved() const { return window->Caption().find("Unsaved") != std::string::npos; }
};

TEST_F(LinksWindow, SetsFollowsAndRemovesLinks) {
    ASSERT_EQ(items(window->List3),
              (std::vector<std::string>{"d1.dat ==> g1", "d2.dat ==> g2", "d3.dat ==> g3"}));
    DLG_Links& w = openOn(2);
    EXPECT_EQ(w.Caption(), "Link Associations");
    EXPECT_EQ(w.Text1.Text(), "d3.dat ==> g3");
    // A link can point only to an earlier association: the third row offers two targets, the
    // second row one, and the first row none.
    EXPECT_EQ(items(w.Combo1), (std::vector<std::string>{"d1.dat ==> g1", "d2.dat ==> g2"}));
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_EQ(w.SelectedKind(), 0) << "the default kind";
    EXPECT_FALSE(w.Command3.Enabled());
    driver.click(w.Option1(2));
    EXPECT_EQ(w.Option1(2).Caption(), "3. Multiple simultaneous spectra, charge ratio constant");
    // Remove Link is enabled as soon as a kind other than 0 is chosen.
    EXPECT_TRUE(w.Command3.Enabled());
    driver.click(w.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Links>());
    // The marker shows kind and target together: kind 2 is written with square brackets and kind 1
    // with round ones. The number inside counts from 1, so row 0 of the target box becomes 1.
    EXPECT_EQ(window->List3.List(2), "d3.dat ==> g3 [1]");
    EXPECT_EQ(spectrum(2).LinkNum, 1);
    EXPECT_EQ(spectrum(2).LinkChar, "[");
    // The link is held in the sample's record and in the view's record, and the dialog has to keep
    // the two equal.
    EXPECT_EQ(Mod::SpecView[2].LinkNum, 1);
    EXPECT_EQ(Mod::SpecView[2].LinkChar, "[");
    EXPECT_TRUE(unsaved());

    // Reopened, it shows that link; it follows a click on another association.
    DLG_Links& again = openOn(2);
    EXPECT_EQ(again.SelectedKind(), 2);
    EXPECT_EQ(again.Combo1.ListIndex(), 0);
    shot(again, "dlg-links-window.png");
    // The dialog stays open and reloads for the newly selected row. Nothing chosen for the
    // previous row may carry over, which the last check of this block confirms for the third row.
    driver.select(window->List3, 1);
    EXPECT_EQ(again.Text1.Text(), "d2.dat ==> g2");
    EXPECT_EQ(again.SelectedKind(), 0) << "an unlinked association shows no link";
    EXPECT_EQ(again.Combo1.ListCount(), 1);
    EXPECT_EQ(again.Combo1.ListIndex(), -1);
    driver.click(again.Option1(1));
    driver.select(again.Combo1, 0);
    driver.click(again.Command1);
    EXPECT_EQ(window->List3.List(1), "d2.dat ==> g2 (1)");
    EXPECT_EQ(window->List3.List(2), "d3.dat ==> g3 [1]") << "the link it followed away from";

    // Remove Link, and OK with no link, both leave no marker.
    driver.click(openOn(2).Command3);
    EXPECT_EQ(window->List3.List(2), "d3.dat ==> g3");
    // Number 0 stands for no link.
    EXPECT_EQ(spectrum(2).LinkNum, 0);
    DLG_Links& none = openOn(1);
    EXPECT_EQ(none.SelectedKind(), 1);
    EXPECT_EQ(none.Text1.Text(), "d2.dat ==> g2 (1)");
    driver.clickAt(none.Option1(0), 8, 10);  // on its button: the caption is short
    EXPECT_EQ(none.SelectedKind(), 0);
    driver.click(none.Command1);
    EXPECT_EQ(window->List3.List(1), "d2.dat ==> g2");
    // An unlinked spectrum has a blank as its marker character, not an empty string.
    EXPECT_EQ(spectrum(1).LinkChar, " ");
}

TEST_F(LinksWindow, RefusesALinkWithoutTargetAndKeepsDefaultAndPlace) {
    DLG_Links& w = openOn(2);
    // The open dialog is moved to the first association, which has nothing before it to link to.
    driver.select(window->List3, 0);
    EXPECT_EQ(w.Combo1.ListCount(), 0);
    driver.click(w.Option1(1));
    driver.boxes.answerBox(vb::vbOK, "No earlier association to link to");
    driver.click(w.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_Links>());
    // The refusal comes before anything is stored: the record and the list text stay as they were.
    EXPECT_EQ(spectrum(0).LinkNum, 0);
    EXPECT_EQ(window->List3.List(0), "d1.dat ==> g1");

    // A kind numbered 4 on screen may become the default; Cancel changes nothing else.
    driver.click(w.Option1(3));
    driver.click(w.Command4);
    EXPECT_EQ(Mod::DefaultLinkKind, 3);
    // Moves the window so that the next opening can show that its place is remembered even when
    // the dialog ends with Cancel.
    w.setLeft(900);
    w.setTop(450);
    driver.click(w.Command2);
    EXPECT_FALSE(forms::isLoaded<DLG_Links>());
    EXPECT_FALSE(unsaved()) << "Cancel keeps the saved state";
    EXPECT_EQ(spectrum(0).LinkNum, 0);
    DLG_Links& back = openOn(1);
    EXPECT_EQ(back.SelectedKind(), 3) << "the default, for an unlinked association";
    EXPECT_EQ(back.Left(), 900);
    EXPECT_EQ(back.Top(), 450);
    // The stored rectangle also records whether the window is open: true while it is shown, false
    // once Cancel has closed it.
    EXPECT_TRUE(Mod::LinksRect.Open);
    driver.click(back.Command2);
    EXPECT_FALSE(Mod::LinksRect.Open);
}

TEST_F(LinksWindow, AStoredTargetBeyondTheCandidatesIsReported) {
    // A hand-edited batch: the third spectrum linked to a fifth that is not there.
    Mod::Samples[1].Spectra[2].LinkNum = 5;
    Mod::Samples[1].Spectra[2].LinkChar = "[";
    // Both copies of the link are set, as they would be after reading such a batch.
    Mod::SpecView[2].LinkNum = 5;
    Mod::SpecView[2].LinkChar = "[";
    driver.select(window->List3, 2);
    driver.boxes.answerBox(vb::vbOK, "Unknown error");
    driver.click(window->Command2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "DLG_Links.Form Error");
    ASSERT_TRUE(forms::isLoaded<DLG_Links>()) << "open as far as it was filled";
    // The two earlier associations are in the box before the stored target is looked up. Target 5
    // would be row 4, and the rows end at 1, hence the error.
    EXPECT_EQ(forms::the<DLG_Links>().Combo1.ListCount(), 2);
    driver.click(forms::the<DLG_Links>().Command2);
    EXPECT_EQ(spectrum(2).LinkNum, 5) << "Cancel changes nothing";
}

// ---- copying results ----

class CopyResults : public ToolWindowsTest {
  protected:
    // The structure is named on the first three lines, so sample 1 is d1, sample 2 is d2, and
    // sample 3 is d3, d4 and d5. Result names carry the three-letter prefix and a two-digit sample
    // number, and the geometries a spectrum number as well.
    void SetUp() override {
        ToolWindowsTest::SetUp();
        for (const char* d : {"d1.dat", "d2.dat", "d3.dat", "d4.dat", "d5.dat"}) copy("ausi.dat", d);
        copy("ausi170.geo", "g1.geo");
        copy("ausi.str", "ausi.str");
        write("abq.spc", "d1.dat 10.0 g1 ausi\nd2.dat 10.0 g1 ausi\nd3.dat 10.0 g1 ausi\n"
                         "d4.dat 10.0 g1\nd5.dat 10.0 g1\n");
        for (const char* p : {"abq01.prf", "abq02.prf", "abq03.prf"}) copy("aus01.prf", p);
        // Only sample 3 gets a fitted structure and its three geometries, so sample 1 can show
        // what happens when the source files are absent.
        copy("auss01.str", "abqs03.str");
        for (const char* g : {"abqg0301.geo", "abqg0302.geo", "abqg0303.geo"}) copy("ausi170.geo", g);
        copy("ausi.spx", "abq.spx");
        chooseBatch("abq.spc");
        // Chooses samples 1 and 3. Sample 2 has a profile too, so a copy of it would show that the
        // choice was ignored.
        Mod::WriteQvrOrd({true, false, true});
    }
    // Results are compared line by line instead of as one block of text.
    static std::vector<std::string> lines(const std::string& text) { return platform::splitLines(text); }
};

TEST_F(CopyResults, TheToolWindowCopiesTheChosenProfilesUnderTheNewPrefix) {
    ASSERT_TRUE(choose("mnuCopyBSprf"));
    ASSERT_TRUE(forms::isLoaded<CopyBSprf>());
    CopyBSprf& w = forms::the<CopyBSprf>();
    EXPECT_TRUE(forms::isLoaded<QVRordEditor>());
    EXPECT_EQ(w.Caption(), "Copy bs.PRF to new batch *.SPC");
    // The count of 2 comes from the two samples chosen in the order file, not from the three
    // samples of the batch.
    EXPECT_EQ(w.Label2.Caption(), "Current results are in abq01.prf,  with 2 samples selected in QVR.ORD");
    EXPECT_EQ(w.Label4.Caption(), "No files written so far");
    EXPECT_EQ(w.Text2.Text(), "abq");
    driver.type(w.Text1, "mynewbatch.spc");
    // Yellow marks a name that has been typed but not yet accepted with Enter. Until then Command1
    // copies nothing, as the absent myn01.prf shows.
    EXPECT_EQ(w.Text1.BackColor(), forms::vbYellow);
    driver.boxes.answerBox(vb::vbOK, "Please accept the filename of the batch file to be copied to "
                                   "(press Return in the textbox)");
    driver.click(w.Command1);
    EXPECT_FALSE(exists("myn01.prf"));
    driver.type(w.Text1, "\r");
    EXPECT_EQ(w.Text1.BackColor(), forms::vbWhite);
    driver.boxes.answerBox(vb::vbOK, "File mynewbatch.spc does not exist.")
        .answerBox(vb::vbYes, "Batch file mynewbatch.spc doesn't exist. Shall I create it (by copying)?");
    // The new prefix is the first three letters of the accepted name, so mynewbatch.spc gives
    // myn01.prf and myn03.prf. The first answer acknowledges the missing batch file and the second
    // has it created.
    driver.click(w.Command1);
    EXPECT_EQ(lines(read("myn01.prf")), lines(read("abq01.prf")));
    EXPECT_EQ(lines(read("myn03.prf")), lines(read("abq03.prf")));
    EXPECT_FALSE(exists("myn02.prf"));
    EXPECT_EQ(lines(read("mynewbatch.spc")), lines(read("abq.spc")));
    // The count covers the two profiles; the batch file made along the way is not included.
    EXPECT_EQ(w.Label4.Caption(), "myn03.prf written: 2 files copied");
    EXPECT_TRUE(forms::isLoaded<CopyBSprf>());
    shot(w, "copybsprf-window.png");

    // Overwriting: the toggled button copies without a question.
    EXPECT_EQ(w.Command3.Caption(), "Overwrite:  warnings given");
    driver.click(w.Command3);
    EXPECT_EQ(w.Command3.Caption(), "Overwrite:  no warning given");
    EXPECT_EQ(w.Command3.ToolTipText(), "Click to toggle. A new copy is made even if a copy exists.");
    write("myn01.prf", "old\n");
    // No answer is queued here, because the button now stands at no warning and the old content
    // has to be replaced without a box.
    driver.click(w.Command1);
    EXPECT_EQ(lines(read("myn01.prf")), lines(read("abq01.prf")));
    driver.click(w.Command2);
    EXPECT_FALSE(forms::isLoaded<CopyBSprf>());
}

TEST_F(CopyResults, TheDialogRefusesTheCurrentPrefixAndCopiesWithoutQuestions) {
    ASSERT_TRUE(choose("mnu_bsPRFcopy"));
    EXPECT_TRUE(forms::isLoaded<QVRordEditor>());
    ASSERT_TRUE(forms::isLoaded<DLG_Copy_bsPRF>());
    DLG_Copy_bsPRF& d = forms::the<DLG_Copy_bsPRF>();
    EXPECT_EQ(d.Caption(), "Copy bs.PRF to batch:");
    EXPECT_EQ(d.Label1.Caption(), "QVR.ORD used, no query");
    EXPECT_EQ(items(d.File1), std::vector<std::string>{"abq.spc"});
    driver.select(d.File1, 0);
    EXPECT_EQ(d.Text1.Text(), "abq.spc");
    // abq.spc has the prefix of the results themselves, so copying would put the files onto their
    // own sources.
    driver.boxes.answerBox(vb::vbOK, "Copy-from = copy-to! Please correct");
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_Copy_bsPRF>());
    // This dialog writes its copies with upper-case extensions, so on a case-sensitive file system
    // a copy made in spite of the refusal would appear beside abq01.prf.
    EXPECT_FALSE(exists("abq01.PRF"));

    // A bare prefix is enough: the batch file becomes xyz.SPC and the rest follow the same prefix.
    d.Text1.setText("xyz");
    // Sample 1 has no structure or geometry of the engine's: both are named, nothing asked.
    driver.boxes.answerBox(vb::vbOK, "These files were not found and are not copied:\nabqS01.STR\nabqG0101.GEO");
    driver.click(d.Command1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Copy bs.PRF to batch:");
    EXPECT_FALSE(forms::isLoaded<DLG_Copy_bsPRF>());
    // The order editor opened along with the dialog stays open after the copy.
    EXPECT_TRUE(forms::isLoaded<QVRordEditor>());
    // Pairs of copy and source: two profiles, the structure and three geometries of sample 3, and
    // the two batch-level files.
    for (const auto& [target, source] : std::initializer_list<std::pair<const char*, const char*>>{
             {"xyz01.PRF", "abq01.prf"}, {"xyz03.PRF", "abq03.prf"}, {"xyzs03.STR", "abqs03.str"},
             {"xyzg0301.GEO", "abqg0301.geo"}, {"xyzg0302.GEO", "abqg0302.geo"},
             {"xyzg0303.GEO", "abqg0303.geo"}, {"xyz.SPC", "abq.spc"}, {"xyz.SPX", "abq.spx"}}) {
        ASSERT_TRUE(exists(target)) << target;
        EXPECT_EQ(lines(read(target)), lines(read(source))) << target;
    }
    EXPECT_FALSE(exists("xyz02.PRF")) << "sample 2 is not chosen";
    EXPECT_FALSE(exists("xyzs01.STR")) << "no such source: skipped, and named";

    ASSERT_TRUE(choose("mnu_bsPRFcopy"));
    // A leftover name is planted so that the check can show Cancel clearing it; code that reads
    // dlg_FileName afterwards then finds nothing chosen.
    Mod::dlg_FileName = "something";
    driver.click(forms::the<DLG_Copy_bsPRF>().Command2);
    EXPECT_EQ(Mod::dlg_FileName, "");
    EXPECT_FALSE(forms::isLoaded<DLG_Copy_bsPRF>());
}

// ---- comments and the title window ----

class AboutWindows : public ToolWindowsTest {
  protected:
    // Three lines that name a structure make three samples, which lets a test move to another
    // sample while a comment window is open. The data file may repeat, as the comments belong to
    // samples.
    void SetUp() override {
        ToolWindowsTest::SetUp();
        copy("ausi.dat", "d1.dat");
        copy("ausi170.geo", "g1.geo");
        copy("ausi.str", "ausi.str");
        write("abq.spc", "d1.dat 10.0 g1 ausi\nd1.dat 10.0 g1 ausi\nd1.dat 10.0 g1 ausi\n");
        chooseBatch("abq.spc");
    }
};

TEST_F(AboutWindows, SaveChangesWritesTheCommentFileIntoTheSampleItWasOpenedFor) {
    Mod::BatchTitle = "gold on silicon";
    ASSERT_TRUE(choose("mnuhelpbatch"));
    AboutBatch_disp& b = forms::the<AboutBatch_disp>();
    EXPECT_EQ(b.Caption(), "About Batch abq (Text file abq.txt)");
    EXPECT_EQ(b.Text1.Text(), "gold on silicon");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::AboutBatch_disp).Open);
    shot(b, "aboutbatch-window.png");
    b.Text1.setText("gold on silicon, annealed");
    driver.click(b.Command1);
    EXPECT_FALSE(forms::isLoaded<AboutBatch_disp>());
    // One save has to reach both places: the main window's label and the third line of the comment
    // file.
    EXPECT_EQ(window->Label13.Caption(), "Batch: gold on silicon, annealed");
    const std::vector<std::string> file = platform::splitLines(read("abq.txt"));
    ASSERT_GE(file.size(), 3u);
    EXPECT_EQ(file[2], "gold on silicon, annealed");

    // Opened on sample 2 by a click on its label, saved after the user moved to sample 3.
    Mod::ShowSample(2);
    driver.click(window->Label12);
    AboutSample_disp& s = forms::the<AboutSample_disp>();
    EXPECT_EQ(s.Caption(), "About Sample 2 (Text file abq.txt)");
    // Changes the current sample under the open window. The window has to keep the number it was
    // opened with; using the current one would put the text into sample 3.
    Mod::ShowSample(3);
    s.Text1.setText("the second sample");
    driver.click(s.Command1);
    EXPECT_EQ(Mod::Samples[2].Comment, "the second sample");
    EXPECT_EQ(Mod::Samples[3].Comment, "");
    // The label belongs to the sample on show, whose comment is still empty, so saving for sample
    // 2 must not change it.
    EXPECT_EQ(window->Label12.Caption(), "Sample: ") << "sample 3 is shown";
    EXPECT_NE(read("abq.txt").find("the second sample"), std::string::npos);

    // Quit keeps the old comment; a file that cannot be written keeps the window open.
    driver.click(window->Label12);
    forms::the<AboutSample_disp>().Text1.setText("not kept");
    driver.click(forms::the<AboutSample_disp>().Command2);
    EXPECT_EQ(Mod::Samples[3].Comment, "");
    fs::remove(fs::path(data) / "abq.txt");
    // A directory that is not empty takes the comment file's name, so writing abq.txt has to fail.
    fs::create_directories(fs::path(data) / "abq.txt" / "inside");
    ASSERT_TRUE(choose("mnuHelpSample"));
    forms::the<AboutSample_disp>().Text1.setText("third");
    driver.boxes.answerBox(vb::vbOK, "Can't write abq.txt");
    driver.click(forms::the<AboutSample_disp>().Command1);
    EXPECT_TRUE(forms::isLoaded<AboutSample_disp>());
    // The comment goes into the record before the file is written, so a failed write keeps the
    // text in memory and in the open window.
    EXPECT_EQ(Mod::Samples[3].Comment, "third");
}

TEST_F(AboutWindows, TheTitleWindowClosesOnAnyKeyOrClick) {
    ASSERT_TRUE(choose("mnuAbout"));
    frmSplash& f = forms::the<frmSplash>();
    EXPECT_EQ(f.lblProductName.Caption(), "Talvo");
    EXPECT_EQ(f.lblCompanyProduct.Caption(), "The Morvessa");
    EXPECT_EQ(f.lblPlatform.Caption(), "For Windows98+");
    EXPECT_EQ(f.lblVersion.Caption(), "V7.1");
    EXPECT_EQ(f.lblProductName.Font().Name, "Arial");
    EXPECT_FLOAT_EQ(f.lblProductName.Font().Size, 32.4f);
    EXPECT_TRUE(f.lblVersion.Font().Bold);
    shot(f, "splash-window.png");
    // The key goes to the button; a plain letter is used to show that no special key is needed.
    driver.key(f.Command1, 0x41 /* Qt::Key_A */, 0, "a");
    EXPECT_FALSE(forms::isLoaded<frmSplash>());
    // Closing unloads the window, so it is opened again from the menu and fetched anew for the
    // next way of closing it: the frame, a label and the button.
    ASSERT_TRUE(choose("mnuAbout"));
    driver.click(forms::the<frmSplash>().Frame1);
    EXPECT_FALSE(forms::isLoaded<frmSplash>());
    ASSERT_TRUE(choose("mnuAbout"));
    driver.click(forms::the<frmSplash>().lblVersion);
    EXPECT_FALSE(forms::isLoaded<frmSplash>());
    ASSERT_TRUE(choose("mnuAbout"));
    driver.click(forms::the<frmSplash>().Command1);
    EXPECT_FALSE(forms::isLoaded<frmSplash>());
}

}  // namespace
