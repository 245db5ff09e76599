// The run-control windows driven as a user would: the engine console on the test clock, the
// sample log, the warnings page, the seed window and the selection editor. Each test keeps a
// screenshot of its window in build/test-artifacts/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/tests/stand_in_engine.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kSpace = 0x20;  // the space key of the toolkit's key codes

// Fixture for the run-control windows. It owns the clipboard object that the program reaches
// through a pointer during a test.
class RunWindowsTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        copyExampleRun("rbs-au-si");
        start();
        // The program keeps a pointer to this member, so TearDown must take it back before the
        // fixture is destroyed.
        vb::setClipboard(&clipboard);
    }
    void TearDown() override {
        // Withdrawn before the base class closes down, so the pointer does not outlive the
        // clipboard member.
        vb::setClipboard(nullptr);
        WindowTest::TearDown();
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // Starts the stand-in as the engine, in the data directory; the stand-in lives in a
    // folder of its own, beside the program's engine directory.
    void startEngine() {
        const std::string folder = (root / "stand-in").string();
        fs::create_directories(folder);
        const std::string program = run_test::writeStandIn({{"line 1"}, true}, folder, data);
        // The process runs in the data directory with its output in QVRDOS.out, the file the
        // console shows. A result of 0 means that nothing was started.
        ASSERT_NE(Mod::StartEngineProcess({program}, data, data + "/QVRDOS.out"), 0);
        // The process starts on its own time; waiting for its pid file makes sure that it is up
        // before a window looks for it and before pidIn reads the number.
        ASSERT_TRUE(run_test::eventually([&] { return exists("engine.pid"); }));
    }
    // atoi stops at the first character that is no digit, so a line end after the number does no
    // harm.
    int pidIn(const std::string& name) const { return std::atoi(read(name).c_str()); }
    static std::int16_t running() { return run_test::runningEngines(); }
    // The names of the data directory's entries, sorted.
    std::vector<std::string> listing() const {
        // A directory iterator gives no fixed order, so the names are sorted to make two listings
        // comparable.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    vb::MemoryClipboard clipboard;
};

// Follows the timer through its stages: 500 ms until the first tick, 1000 ms while the engine
// runs, 2 ms once it has ended, then off.
TEST_F(RunWindowsTest, ConsoleFollowsTheEngineOnTheTimerProtocol) {
    startEngine();
    RunWindows::WatchEngineStart();
    QVRDOS& console = forms::the<QVRDOS>();
    EXPECT_EQ(console.Timer1.Interval(), 500);
    EXPECT_NE(console.Caption().find("  QVR still running..."), std::string::npos);
    // rfind with position 0 can match at the start alone, so this tests that the caption begins
    // with the text.
    EXPECT_EQ(console.Caption().rfind("Last screen update: ", 0), 0u);
    EXPECT_NE(console.RichTextBox1.Text().find("line 1"), std::string::npos);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::QVRDOS).Open);

    // 499 ms leave the first tick one millisecond away; the next advance of 1 reaches 500 and the
    // tick sets the interval to 1000.
    driver.advance(499);
    EXPECT_EQ(console.Timer1.Interval(), 500) << "no tick before 500 ms";
    driver.advance(1);
    EXPECT_EQ(console.Timer1.Interval(), 1000);
    // Output that grows shows within the next ticks (by its line count within one second).
    write("QVRDOS.out", read("QVRDOS.out") + "line 2\r\nline 3\r\n");
    // Two ticks of 1000 ms, enough for the console to notice that the output file has grown.
    driver.advance(2000);
    EXPECT_NE(console.RichTextBox1.Text().find("line 3"), std::string::npos);
    // The caret stands behind the last character, so the view follows the newest output.
    EXPECT_EQ(console.RichTextBox1.SelStart(), static_cast<int>(console.RichTextBox1.Text().size()));
    shot(console, "run_qvrdos.png");

    write("release", "");
    // The engine's end is waited for in real time before the test clock moves, or the next tick
    // could still find it running.
    ASSERT_TRUE(run_test::eventually([&] { return running() == 0; }));
    driver.advance(1000);
    // The tick that finds the engine ended does not stop the timer: it sets 2 ms so that one more
    // tick reads the last output.
    EXPECT_EQ(console.Timer1.Interval(), 2);
    EXPECT_EQ(console.Caption().rfind("QVR FINISHED! Last screen refresh: ", 0), 0u);
    EXPECT_NE(console.Caption().find("  Last QVR.exe run: "), std::string::npos);
    EXPECT_TRUE(console.Timer1.Enabled());
    driver.advance(2);
    EXPECT_FALSE(console.Timer1.Enabled()) << "the final refresh stops the timer";
    // Five more seconds on the test clock show that nothing switches the timer on again.
    driver.advance(5000);
    EXPECT_FALSE(console.Timer1.Enabled());
}

TEST_F(RunWindowsTest, ClosingTheConsoleWhileTheEngineRunsAsks) {
    startEngine();
    // Opened this way the console starts at 1000 ms, without the first 500 ms wait that
    // WatchEngineStart gives it.
    RunWindows::ShowQVRDOS();
    QVRDOS& console = forms::the<QVRDOS>();
    EXPECT_EQ(console.Timer1.Interval(), 1000);
    const std::string question =
        "QVR.exe has not stopped running, closing this window will exit QVR too.  Do you want to "
        "close it?";
    // No must leave everything as it was: window loaded, engine running and timer on.
    driver.boxes.answerBox(vb::vbNo, question);
    driver.closeBox(console);
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].title, "QVRDOS unload query: QVR.exe not finished");
    EXPECT_EQ(vb::defaultButtonOf(driver.boxes.boxes[0].style), 2) << "No is the default";
    EXPECT_TRUE(forms::isLoaded<QVRDOS>());
    EXPECT_EQ(running(), 1);
    EXPECT_TRUE(console.Timer1.Enabled());

    // Yes closes the window and ends the engine with it, which is checked by the count of running
    // engines and by the process number itself.
    driver.boxes.answerBox(vb::vbYes, question);
    driver.closeBox(forms::the<QVRDOS>());
    EXPECT_EQ(running(), 0);
    EXPECT_TRUE(run_test::gone(pidIn("engine.pid")));
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::QVRDOS).Open);
}

TEST_F(RunWindowsTest, SampleLogListsTheEndedLinesOfTheCurrentSample) {
    Mod::BatchName = "mybatch";
    Mod::NumSamples = 105;
    // Batch "mybatch" and sample 105 lead to myba5.log, so neither the whole batch name nor the
    // whole sample number stands in the file name.
    Mod::CurSample = 105;
    // Lines may end in CR LF or LF. The "c" has no line end and is left out, which is why two
    // entries are expected and not three.
    write("myba5.log", "a\r\nb\nc");
    RunWindows::ShowTextLog();
    TextLog& log = forms::the<TextLog>();
    EXPECT_EQ(log.Caption(), "QVR Log - myba5.log");
    ASSERT_EQ(log.List1.ListCount(), 2);
    EXPECT_EQ(log.List1.List(1), "b");
    EXPECT_EQ(log.Height(), 6615);
    // The sizes are written as window size less a margin: the button's top is 6615 - 1140 = 5475.
    EXPECT_EQ(log.List1.Width(), 6180 - 120);
    EXPECT_EQ(log.Command1.Top(), 6615 - 1140);
    shot(log, "run_textlog.png");

    log.findMenu("mnuFile")->find("mnuCopy")->choose();
    // The copied text puts a line end before each entry, so it begins with one and has none at its
    // close.
    EXPECT_EQ(clipboard.getText(), "\na\nb");

    const std::string pdf = (root / "log.pdf").string();
    driver.boxes.answerPrinter(pdf);
    log.findMenu("mnuFile")->find("mnuPrint")->choose();
    EXPECT_GT(fs::file_size(pdf), 0u);

    // A line of 40000 characters brings the error box and leaves the list empty instead of half
    // filled.
    write("myba5.log", std::string(40000, 'x') + "\r\n");
    driver.boxes.answerBox(vb::vbOK, "Error with log file");
    driver.click(log.Command1);
    EXPECT_EQ(log.List1.ListCount(), 0);
    fs::remove(fs::path(data) / "myba5.log");
    // A file whose name merely begins with the log's name does not stand in for it: the missing
    // log still gives the box, and the caption keeps the expected name.
    write("myba5.log.keep", "");
    driver.boxes.answerBox(vb::vbOK, "Error with log file");
    log.Command1_Click();
    EXPECT_EQ(log.Caption(), "QVR Log - myba5.log");

    // Sizes unlike the opening ones, so the values in the window record must have been stored by
    // the unload.
    log.setWidth(8000);
    log.setHeight(7000);
    driver.click(log.Command2);
    EXPECT_FALSE(forms::isLoaded<TextLog>());
    EXPECT_EQ(Mod::WindowRect(Mod::Win::TextLog).Width, 8000);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::TextLog).Height, 7000);
}

TEST_F(RunWindowsTest, WarningsPageOpensWithTheFirstWarning) {
    EXPECT_FALSE(forms::isLoaded<QVRwarnings>());
    // Nothing opens the page beforehand: logging the warning loads it and makes it visible.
    Mod::LogWarning("x,  t");
    ASSERT_TRUE(forms::isLoaded<QVRwarnings>());
    QVRwarnings& page = forms::the<QVRwarnings>();
    EXPECT_TRUE(page.Visible());
    ASSERT_EQ(page.List1.ListCount(), 1);
    EXPECT_EQ(page.List1.List(0), "x,  t");
    EXPECT_EQ(page.List1.ListIndex(), 0);
    // With warnings switched off the text goes to the page without a message box, so no answer is
    // queued here.
    Mod::SetWarningsShown(false);
    Mod::ShowWarning("File a.geo does not exist.", "FileExists warning");
    ASSERT_EQ(page.List1.ListCount(), 2);
    // Message and title are joined by a comma and two blanks, the same form as the line logged
    // directly above.
    EXPECT_EQ(page.List1.List(1), "File a.geo does not exist.,  FileExists warning");
    // The selection moves to the newest line.
    EXPECT_EQ(page.List1.ListIndex(), 1);
    EXPECT_EQ(page.Caption(), "QVR warnings page");
    shot(page, "run_qvrwarnings.png");
}

TEST_F(RunWindowsTest, SeedWindowChoosesReadsAndWritesTheSeedFile) {
    // No file: the defaults, disabled; Save deletes nothing and stays open.
    const std::vector<std::string> files = listing();
    RunWindows::ShowRanNumSeed();
    // A pointer, since the window is unloaded and fetched again for one seed file after another.
    RanNumSeed* w = &forms::the<RanNumSeed>();
    EXPECT_EQ(w->Caption(), "Random Number Seed");
    EXPECT_TRUE(w->Option1(0).Value());
    EXPECT_EQ(w->Text1(0).Text(), "12345");
    EXPECT_EQ(w->Text1(1).Text(), "67890");
    EXPECT_FALSE(w->Text1(0).Enabled());
    driver.click(w->Command1(2));
    EXPECT_TRUE(forms::isLoaded<RanNumSeed>());
    EXPECT_EQ(listing(), files);
    shot(*w, "run_rannumseed.png");
    w->Unload();

    write("ISEED", "0,0\r\n");
    // Fetching the unloaded form loads it, and the load reads ISEED. The file must therefore be
    // written before this line.
    w = &forms::the<RanNumSeed>();
    EXPECT_TRUE(w->Option1(1).Value());
    w->Unload();

    // A zero among the seeds is the engine's clock: the window shows "Random" and the seeds.
    write("ISEED", "0,7\r\n");
    w = &forms::the<RanNumSeed>();
    EXPECT_TRUE(w->Option1(1).Value());
    EXPECT_FALSE(w->Text1(0).Enabled());
    EXPECT_EQ(w->Text1(1).Text(), "7");
    w->Unload();

    write("ISEED", "5,7\r\n");
    w = &forms::the<RanNumSeed>();
    EXPECT_TRUE(w->Option1(2).Value());
    EXPECT_TRUE(w->Text1(0).Enabled());
    EXPECT_EQ(w->Text1(1).Text(), "7");
    w->Text1(0).setText("");
    // The letter is dropped while the digits before it stay, so "12a" leaves 12.
    driver.type(w->Text1(0), "12a");
    EXPECT_EQ(w->Text1(0).Text(), "12");
    w->Text1(1).setText("");
    driver.type(w->Text1(1), "x");
    // An emptied box that gets nothing but a letter ends as "0", which is where the second number
    // of "12,0" comes from.
    EXPECT_EQ(w->Text1(1).Text(), "0");
    driver.click(w->Command1(2));
    EXPECT_FALSE(forms::isLoaded<RanNumSeed>());
    EXPECT_EQ(read("ISEED"), "12,0\n");

    // "Random" and "Save" write two zeros and close; "Default" and "Save" delete the file.
    // The seeds just saved hold a zero: the engine's clock, shown as "Random".
    w = &forms::the<RanNumSeed>();
    EXPECT_TRUE(w->Option1(1).Value());
    // Another option is chosen first, so that the click on "Random" is a real change and sets the
    // boxes to 0.
    driver.click(w->Option1(2));
    driver.click(w->Option1(1));
    EXPECT_EQ(w->Text1(0).Text(), "0");
    EXPECT_FALSE(w->Text1(0).Enabled());
    driver.click(w->Command1(2));
    EXPECT_EQ(read("ISEED"), "0,0\n");
    w = &forms::the<RanNumSeed>();
    driver.click(w->Option1(0));
    // Saving "Default" removes the file but leaves the window open, unlike saving seeds, so the
    // test unloads it itself.
    driver.click(w->Command1(2));
    EXPECT_FALSE(exists("ISEED"));
    EXPECT_TRUE(forms::isLoaded<RanNumSeed>());
    w->Unload();

    // What the engine stops on is the wrong format. Kept (No), no option stands for it and
    // "Save" leaves it as it is; deleted (Yes), the window shows the defaults.
    for (const char* text : {"5\n", "1 x\n", "1.5,2\n", "3000000000,1\n", ""}) {
        for (int answer : {vb::vbNo, vb::vbYes}) {
            // Written anew for both answers, because Yes deletes the file.
            write("ISEED", text);
            driver.boxes.answerBox(answer, "iseed is wrong format.  Delete?");
            w = &forms::the<RanNumSeed>();
            EXPECT_EQ(driver.boxes.boxes.back().title, "Random Number Seed file error") << text;
            EXPECT_EQ(exists("ISEED"), answer == vb::vbNo) << text;
            if (answer == vb::vbNo) {
                for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->Option1(i).Value()) << text << i;
                EXPECT_EQ(w->Text1(0).Text(), "");
                EXPECT_NE(w->Caption().find("unreadable"), std::string::npos);
                driver.click(w->Command1(2));
                EXPECT_EQ(read("ISEED"), text);
            } else {
                EXPECT_TRUE(w->Option1(0).Value()) << text;
                EXPECT_EQ(w->Text1(0).Text(), "12345");
            }
            // The next round has to load the window again to read its file, so one that is still
            // open is unloaded here.
            if (forms::isLoaded<RanNumSeed>()) w->Unload();
        }
    }
    // Blanks, commas and line ends part the two seeds as the engine reads them.
    for (const char* text : {"7 9\n", "7,\n9\n", "+7\t-9\r\n"}) {
        // Three ways to part the numbers: a blank, a comma with a line end, and a tab between
        // signed numbers. All must give 7 as the first seed.
        write("ISEED", text);
        w = &forms::the<RanNumSeed>();
        EXPECT_TRUE(w->Option1(2).Value()) << text;
        EXPECT_EQ(w->Text1(0).Text(), "7") << text;
        w->Unload();
    }
    // The last text of the loop is still in ISEED; it is removed through the window, so the load
    // cases below start without a seed file.
    w = &forms::the<RanNumSeed>();
    driver.click(w->Option1(0));
    driver.click(w->Command1(2));
    ASSERT_FALSE(exists("ISEED"));
    w->Unload();

    // Load reads a named file and shows its seeds with the option that writes them; a missing
    // one closes the window.
    write("other", "3,4\n");
    w = &forms::the<RanNumSeed>();
    // The third box holds the file name; the first two hold the seeds.
    w->Text1(2).setText("other");
    driver.click(w->Command1(4));
    EXPECT_TRUE(w->Option1(2).Value());
    EXPECT_EQ(w->Text1(0).Text(), "3");
    EXPECT_EQ(w->Text1(1).Text(), "4");
    w->Text1(2).setText("none");
    driver.boxes.answerBox(vb::vbOK, "Can't open none for reading!  Please check.");
    driver.click(w->Command1(3));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Random Number Seed error");
    EXPECT_FALSE(forms::isLoaded<RanNumSeed>());
}

// The frame's Talvo.INI link: the started program's frame maximised, then placed from a
// record.
TEST_F(RunWindowsTest, TheFrameIsMaximisedOrPlacedFromItsRecord) {
    Mod::IniFrame& ini = Mod::iniFrame();
    EXPECT_TRUE(ini.maximised()) << "the start-up maximises the frame";
    // A place the frame can take with its toolbar's pictures in at most two rows.
    ini.place({600, 0, 9000, 18000, true});
    EXPECT_FALSE(ini.maximised());
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    EXPECT_EQ(frame.Left(), 600);
    EXPECT_EQ(frame.Height(), 9000);
    EXPECT_EQ(frame.Width(), 18000);
    ini.maximise();
    EXPECT_TRUE(ini.maximised());
}

// Fixture for the selection editor, where samples count from 1 and list rows from 0.
class OrdEditor : public RunWindowsTest {
  protected:
    // Sets the shared sample count and current sample, which the editor takes up when it loads;
    // call it before the form is fetched.
    void batch(int n, int current) {
        Mod::NumSamples = static_cast<std::int16_t>(n);
        Mod::CurSample = static_cast<std::int16_t>(current);
    }
    // Reads one mark per list row; element 0 of the result belongs to sample 1.
    std::vector<bool> marks(QVRordEditor& e) {
        std::vector<bool> m;
        for (int k = 1; k <= e.List1.ListCount(); ++k) m.push_back(e.marked(k));
        return m;
    }
    // Turns one sample's mark over as a user would, by selecting its row and pressing space. A
    // marked sample becomes unmarked and the other way round.
    void check(QVRordEditor& e, int sample) {
        driver.select(e.List1, sample - 1);
        driver.key(e.List1, kSpace);
    }
};

TEST_F(OrdEditor, ReadsAndWritesOneLinePerSample) {
    batch(3, 1);
    Mod::Techen.CMDspeed = "6";
    Mod::Techen.Flagoldb = 1;
    // Five lines for a batch of three: the first three become marks, and the save writes back
    // three lines, dropping the rest.
    write("qvr.ord", "0\n1\n0\n1\n1\n");
    RunWindows::ShowQVRordEditor();
    QVRordEditor& e = forms::the<QVRordEditor>();
    EXPECT_EQ(e.Caption(), "QVR.ORD Editor");
    EXPECT_EQ(e.List1.List(2), "Sample 3");
    EXPECT_EQ(marks(e), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(e.Label1(0).Caption(), "Custom Cooling");
    EXPECT_TRUE(e.Label1(1).Visible());
    EXPECT_EQ(e.Label1(1).Caption(), "SimAnn with Local Min");
    EXPECT_FALSE(e.Label1(2).Visible());
    EXPECT_EQ(e.Top(), 4000);
    shot(e, "run_qvrordeditor.png");
    driver.click(e.Command2(0));
    EXPECT_EQ(read("qvr.ord"), "0\n1\n0\n");
    EXPECT_TRUE(forms::isLoaded<QVRordEditor>());
    // The first button saves without closing, so the window is unloaded here to make the next
    // fetch read the new file.
    e.Unload();
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::QVRordEditor).Open);

    batch(4, 1);
    Mod::Techen.CMDspeed = "3";
    // Two lines for four samples, and neither 2 nor -1 counts as a mark. Samples 1 and 2 are
    // therefore unmarked, while 3 and 4 have no line and count as marked.
    write("qvr.ord", "2\n-1\n");
    QVRordEditor& f = forms::the<QVRordEditor>();
    EXPECT_EQ(marks(f), (std::vector<bool>{false, false, true, true}))
        << "the engine runs the samples past the file's end";
    EXPECT_FALSE(f.Label1(1).Visible());
    check(f, 4);
    EXPECT_EQ(marks(f), (std::vector<bool>{false, false, true, false})) << "the list stays usable";
    // Turns all marks over: false, false, true, false becomes true, true, false, true.
    driver.click(f.Command3(0));
    EXPECT_EQ(marks(f), (std::vector<bool>{true, true, false, true}));
    // Clears all the marks at once.
    driver.click(f.Command3(1));
    EXPECT_EQ(marks(f), (std::vector<bool>{false, false, false, false}));
    driver.click(f.Command2(1));
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>());
    EXPECT_EQ(read("qvr.ord"), "2\n-1\n") << "Cancel writes nothing";
}

TEST_F(OrdEditor, SelectionFollowsTheCurrentSample) {
    batch(3, 2);
    // The one mark is on sample 2, the current sample, so the editor shows its third label and
    // sets ORDfollows.
    write("qvr.ord", "0\n1\n0\n");
    QVRordEditor& e = forms::the<QVRordEditor>();
    EXPECT_TRUE(e.Label1(2).Visible());
    EXPECT_TRUE(Mod::ORDfollows);
    // Cleared by hand, so that finding it set again can be put down to the save.
    Mod::ORDfollows = false;
    driver.click(e.Command2(0));
    EXPECT_TRUE(Mod::ORDfollows) << "set by the save";
    check(e, 3);
    EXPECT_FALSE(e.Label1(2).Visible()) << "a second mark hides the label";
    EXPECT_TRUE(Mod::ORDfollows) << "until the next save";

    Mod::CurSample = 3;
    // Marks the current sample alone. CurSample has just moved to 3, so the earlier marks on 2 and
    // 3 become a single mark on 3.
    driver.click(e.Command3(2));
    EXPECT_EQ(marks(e), (std::vector<bool>{false, false, true}));
    // This button saves and closes, where the first one saves and stays.
    driver.click(e.Command2(2));
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>());
    EXPECT_EQ(read("qvr.ord"), "0\n0\n1\n");
    EXPECT_TRUE(Mod::ORDfollows);
}

TEST_F(OrdEditor, EmptyBatch) {
    batch(0, 0);
    // The load itself reports the empty batch, yet the form exists afterwards with an empty list.
    driver.boxes.answerBox(vb::vbOK, "No samples (new batch file?):  cannot open QVR.ORD");
    QVRordEditor& e = forms::the<QVRordEditor>();
    EXPECT_EQ(e.List1.ListCount(), 0);
    EXPECT_FALSE(Mod::ORDfollows);
    // With no current sample to mark, the button ends in its error box and not in a changed list.
    driver.boxes.answerBox(vb::vbOK, "Unexpected error in QVRordEditor.Command3_Click");
    driver.click(e.Command3(2));
    e.Unload();
    driver.boxes.answerBox(vb::vbOK, "Empty (new) batch file - cannot open QVR.ORD");
    // Opening through RunWindows checks for the empty batch first and loads no window, unlike
    // fetching the form directly.
    RunWindows::ShowQVRordEditor();
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>());
}

}  // namespace
