// The program as a user meets it: the frame with its toolbar and the main window with its
// menus, started through the program's own start-up on a copy of the example run our engine
// made, with the build's engine (or one of the test's own printing a chosen banner); the exit
// questions and what they write; the toolbar's own keys, the sample commands and the menu
// entries that do work of their own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/window_watch.hpp"
#include "frontend/main/windows/tests/talvo_frame_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/tests/compound_sources.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/tools/windows/tool_windows.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/structure/windows/molecule_windows.hpp"

namespace {

namespace fs = std::filesystem;

using talvo_frame_test::TalvoFrame;

TEST_F(TalvoFrame, TheStartUpShowsTheTitleWindowAndClosesItAgain) {
    forms::testkit::WindowWatch splash("frmSplash");
    startOnAusi();
    ASSERT_FALSE(splash.events().empty());
    EXPECT_EQ(splash.events().front(), "shown");
    EXPECT_EQ(splash.events().back(), "hidden");
    EXPECT_FALSE(forms::isLoaded<frmSplash>());
}

TEST_F(TalvoFrame, StartsOnTheBatchOfQvrBatAndExitsByProgram) {
    Talvo_MDI& frame = startOnRunFile();
    const std::size_t before = driver.boxes.boxes.size();
    QVRcontrol& w = forms::the<QVRcontrol>();
    EXPECT_EQ(frame.Caption(), "Talvo v9.3.87:  running QVR version v9.6i");
    EXPECT_EQ(Mod::QVRver, "v9.6i");
    EXPECT_EQ(Mod::QVRverNum, 9609);
    EXPECT_EQ(Mod::FilePath, data);
    EXPECT_EQ(platform::currentDirectory(), data);
    EXPECT_FALSE(Mod::StartingUp);
    // The batch of qvr.bat, its first sample shown, the caption marked saved.
    EXPECT_EQ(Mod::BatchName, "ausi");
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_GE(Mod::NumSamples, 1);
    EXPECT_EQ(w.Caption().rfind("Talvo Version9.3.87 - ausi.SPC", 0), 0u) << w.Caption();
    EXPECT_EQ(w.Caption().find("Unsaved"), std::string::npos);
    EXPECT_EQ(w.List6.List(0), data);
    EXPECT_GT(w.List1.ListCount(), 0);
    // mcmc.nbi in the start directory holds the default chain settings.
    EXPECT_EQ(read("mcmc.nbi"), " 10000  1  0  1 ");
    // qvr.bat written back, no technical file at start-up.
    EXPECT_TRUE(exists("qvr.bat"));
    EXPECT_FALSE(exists("qvr.tcn"));
    EXPECT_EQ(driver.boxes.boxes.size(), before) << driver.boxes.boxes.back().prompt;

    frame.setWindowState(2);
    vb::DoEvents();
    EXPECT_FALSE(forms::testkit::saveScreenshot(frame, "main-frame.png").empty());

    driver.boxes.answerBox(vb::vbNo, "EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)");
    frame.ExitProgram();
    EXPECT_EQ(driver.boxes.boxes.back().title, "Exit Talvo");
    EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
    EXPECT_FALSE(forms::isLoaded<QVRcontrol>());
    EXPECT_FALSE(exists("talvo.ini"));
    EXPECT_EQ(registryValue("datafileformat"), "Not Found");
}

TEST_F(TalvoFrame, FirstStartWithoutSettingsOrEngine) {
    // No data directory stored and no engine directory: the folder the program was started
    // in is the data directory; only the missing engine is reported.
    copyExampleRun("rbs-au-si");
    ::unsetenv("PATHQVR");
    driver.boxes.answerBox(vb::vbOK, "There is no QVR.EXE available in path Not Found");
    Talvo_MDI& frame = start(false);
    EXPECT_EQ(frame.Caption(), "Talvo v7.1");
    EXPECT_EQ(Mod::QVRverSyn, 0);
    EXPECT_EQ(Mod::QVRverNum, 0);
    EXPECT_EQ(Mod::FilePath, data);
    EXPECT_EQ(platform::currentDirectory(), data);
    EXPECT_FALSE(Mod::StartingUp);
    // Without a batch there is no command line for qvr.bat, and no batch is made up.
    EXPECT_TRUE(Mod::BatchName.empty());
    EXPECT_FALSE(exists("qvr.bat"));
    EXPECT_FALSE(exists("qvr.tcn"));
    EXPECT_FALSE(exists("Sim.spc"));
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
}

TEST_F(TalvoFrame, VersionItemWithoutNumberEndsTheStartOnCancel) {
    copyExampleRun("rbs-au-si");
    engineWithBanner("QVR v9.x 30Riz16");
    driver.boxes.answerBox(vb::vbCancel, "PathQVR,QVRlongver,Talvo_MDI.Caption")
        .answerBox(vb::vbNo, "EXIT - Do you want to save Talvo.INI?");
    start();
    EXPECT_EQ(driver.boxes.boxes.front().title, "Unexpected Talvo start error (Cancel to exit Talvo)");
    EXPECT_FALSE(Mod::StartingUp);
    EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
}

TEST_F(TalvoFrame, StoredDirectoryWithClosingSlashIsForgotten) {
    copyExampleRun("rbs-au-si");
    engineWithBanner("QVR v9.4g 1Jan10");
    storeDataDirectory(data + "/");
    driver.boxes.answerBox(vb::vbOK, "Directory containing data for previous session is 'null'")
        .answerBox(vb::vbOK, "apparently doesn't exist!")
        .answerBox(vb::vbOK, "Directory containing data for previous session is 'null'");
    start(false);
    EXPECT_EQ(Mod::QVRverNum, 9407);
    EXPECT_EQ(Mod::FilePath, "");
    EXPECT_EQ(platform::currentDirectory(), data);
}

TEST_F(TalvoFrame, ExitAnswers) {
    Talvo_MDI& frame = startOnAusi();
    // Cancel keeps the program and writes nothing.
    driver.boxes.answerBox(vb::vbCancel, "EXIT - Do you want to save Talvo.INI?");
    EXPECT_TRUE(frame.pressButton("EXIT"));
    EXPECT_TRUE(forms::isLoaded<Talvo_MDI>());
    EXPECT_FALSE(exists("talvo.ini"));
    EXPECT_EQ(registryValue("filepath"), data);  // as stored before, not written anew
    EXPECT_EQ(registryValue("datafileformat"), "Not Found");
    // The close box asks nothing and writes nothing.
    // Yes writes Talvo.INI and the three values.
    driver.boxes.answerBox(vb::vbYes, "EXIT - Do you want to save Talvo.INI?");
    EXPECT_TRUE(frame.pressButton("EXIT"));
    EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
    EXPECT_TRUE(exists("talvo.ini"));
    const std::string format = std::to_string(Mod::Geometry.FileFormat);
    EXPECT_EQ(registryValue("datafileformat"), format);
    EXPECT_EQ(registryValue("datafiletype"), format);
    EXPECT_EQ(registryValue("filepath"), data);
}

TEST_F(TalvoFrame, CloseBoxAsksNothing) {
    Talvo_MDI& frame = startOnAusi();
    driver.closeBox(frame);
    EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
    EXPECT_TRUE(driver.boxes.boxes.empty());
    EXPECT_FALSE(exists("talvo.ini"));
    EXPECT_EQ(registryValue("datafileformat"), "Not Found");
}

TEST_F(TalvoFrame, ToolbarKeysAndTheirOwnMessages) {
    Talvo_MDI& frame = startOnAusi();
    const std::vector<std::string> keys = {
        "batch", "savebatch", "ctrl", "spec", "Fit", "fit-layer", "Struc-Mol",
        "Struc-Elt", "ele", "Geo", "Samp", "log", "ord", "Results",
        "QVRsetup", "RunSim", "RunQvr", "RunSimB", "EXIT"};
    EXPECT_EQ(frame.buttonKeys(), keys);
    EXPECT_EQ(frame.ButtonCaption("batch"), "Open Batch");
    EXPECT_EQ(frame.ButtonToolTip("batch"), "Open Batch File (*.SPC)");
    EXPECT_EQ(frame.ButtonToolTip("EXIT"), "EXIT Talvo");
    // Every key of the running program has its window.
    for (const std::string& k : keys) EXPECT_TRUE(frame.ButtonEnabled(k)) << k;
    driver.boxes.answerBox(vb::vbOK, "fit-layer not implemented yet")
        .answerBox(vb::vbOK, "This button is disabled for now as too confusing")
        .answerBox(vb::vbOK, "Button key X not found");
    frame.Toolbar1_ButtonClick("fit-layer");
    frame.Toolbar1_ButtonClick("RunSample");
    frame.Toolbar1_ButtonClick("X");
    // "QVRsetup" leaves the warnings switch as it found it.
    Mod::SetWarningsShown(false);
    frame.Toolbar1_ButtonClick("QVRsetup");
    EXPECT_TRUE(forms::isLoaded<qvrsetup>());
    EXPECT_FALSE(Mod::WarningsShown);
}

TEST_F(TalvoFrame, MenuBarCaptionsShortcutsAndWiring) {
    startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool enabled;
    };
    const Row rows[] = {
        {"mnuNew", "&New", "", true},
        {"mnuSave", "&Save Batch", "Ctrl+S", true},
        {"mnuaddsample", "Add &Extra Sample", "Ctrl+E", true},
        {"mnuNextSample", "Ne&xt Sample", "Ctrl+N", true},
        {"mnuPrevSample", "&Previous Sample", "Ctrl+P", true},
        {"mnuSaveIni", "Save &Talvo.INI", "Ctrl+W", true},
        {"mnuPlotPixe", "Plot Pi&xe Spectra", "Ctrl+X", true},
        {"mnuPlotRBS", "&Plot Spectra", "Ctrl+G", true},
        {"mnuAddFiles", "&Add Spectra", "Ctrl+A", true},
        {"mnuRemoveFile", "&Remove spectrum", "", true},
        {"mnuRemoveAssociation", "&Break Association", "", true},
        {"mnuRemoveGeometry", "&Delete Geometry", "", true},
        {"mnuReplStruc", "Add/&Replace Structure", "F6", true},
        {"mnuAddGeom", "&Add Geometry", "F7", true},
        {"mnuReplaceGeometry", "&Replace Geometry", "F9", true},
        {"mnuCreateGeom", "&Edit Geometry", "", true},
        {"mnuQVRPRF_ORD", "QVR&PRF.ORD", "Ctrl+O", true},
        {"mnuLocalFit", "Run local fitting", "Ctrl+L", true},
        {"mnuRunSim", "R&un Simulation from *.prf", "Ctrl+F2", true},
        {"mnuRunSample", "Run S&ample", "Ctrl+F6", true},
        {"mnuExecuteQVR", "&Run QVR.BAT", "", true},
        {"mnuSeed", "Random number s&eed", "", true},
        {"mnuDataNFit", "&Data Fit", "Ctrl+F", true},
        {"mnuviewresults", "&View Results", "Ctrl+V", true},
        {"mnuviewlog", "View &Log", "", true},
        {"ViewQVRa", "&Fit Files", "", true},
        {"mnuGlossary", "&Glossary", "F1", true},
        {"mnuAbout", "&About Talvo", "", true},
        {"mnuCurrentCodes", "About the &current QVR and Talvo codes", "", true},
    };
    for (const Row& r : rows) {
        forms::Menu* m = nullptr;
        for (auto& top : w.menus())
            if ((m = top->find(r.name))) break;
        ASSERT_NE(m, nullptr) << r.name;
        EXPECT_EQ(m->Caption(), r.caption);
        EXPECT_EQ(m->Shortcut(), r.shortcut) << r.name;
        EXPECT_EQ(m->Enabled(), r.enabled) << r.name;
    }
    // The batch procedures switch entries off and on again.
    w.setMenuEnabled(Mod::MenuId::mnuCreateGeom, false);
    EXPECT_FALSE(w.findMenu("mnuSetup")->find("mnuCreateGeom")->Enabled());
    w.setMenuEnabled(Mod::MenuId::mnuCreateGeom, true);
    EXPECT_TRUE(w.findMenu("mnuSetup")->find("mnuCreateGeom")->Enabled());
    // Glossary on F1 opens the engine directory's glossary in the viewer.
    EXPECT_TRUE(w.findMenu("mnuHelpMenu")->find("mnuGlossary")->choose());
    ASSERT_FALSE(viewer.shown.empty());
    EXPECT_NE(viewer.shown.back().find("Glossary.rtf"), std::string::npos);
}

TEST_F(TalvoFrame, MenuMessagesAndLabels) {
    startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    auto choose = [&w](const char* top, const char* name) {
        return w.findMenu(top)->find(name)->choose();
    };
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet")
        .answerBox(vb::vbOK, "Not implemented yet!");
    choose("mnuSetup", "mnuReplaceGeometry");
    EXPECT_EQ(driver.boxes.boxes.back().prompt, "Not implemented yet");
    choose("mnuRunQVR", "mnuRunBatch");
    // "Save *.INI": the extension question, then the overwrite question.
    driver.boxes.answerFile(vb::FileDialogAnswer{data + "/settings.txt", 1})
        .answerBox(vb::vbNo, "Do you really want to save an initialisation file with an extension <> INI?");
    choose("mnuBatch", "mnuSaveIniAs");
    EXPECT_FALSE(exists("settings.txt"));
    write("my.ini", "x\n");
    driver.boxes.answerFile(vb::FileDialogAnswer{data + "/my.ini", 1})
        .answerBox(vb::vbNo, "Do you want to overwrite file " + data + "/my.ini?");
    choose("mnuBatch", "mnuSaveIniAs");
    EXPECT_EQ(read("my.ini"), "x\n");
    // Label19 twice restores the switch.
    const bool before = Mod::WarningsShown;
    driver.click(w.Label19);
    EXPECT_NE(Mod::WarningsShown, before);
    driver.click(w.Label19);
    EXPECT_EQ(Mod::WarningsShown, before);
    // The console menu shows QVRDOS.out as plain lines.
    write("QVRDOS.out", "a\r\r\nb\r\n");
    choose("mnuViewQVR", "mnuQVRDOS");
    EXPECT_EQ(forms::the<QVRDOS>().RichTextBox1.Text(), "a\r\nb\r\n");
    // The glossary's version line.
    writeEngineFile("Glossary.rtf", "{\\rtf1\nTalvo Glossary (v9.3) x\n");
    EXPECT_EQ(MainWindows::GlossaryVersion(), "Glossary for v9.3");
    fs::remove(engine + "/Glossary.rtf");
    EXPECT_EQ(MainWindows::GlossaryVersion(), engine + "/Glossary.rtf not found");
    // The directory line asks first; Yes opens the chooser in mode "0".
    driver.boxes.answerBox(vb::vbNo, "Changing the Directory Will Reset the File and Geometry lists.");
    driver.click(w.List6);
    EXPECT_EQ(driver.boxes.boxes.back().title, "WARNING");
    EXPECT_FALSE(forms::isLoaded<ChngeDir>());
    driver.boxes.answerBox(vb::vbYes, "Changing the Directory");
    driver.click(w.List6);
    ASSERT_TRUE(forms::isLoaded<ChngeDir>());
    EXPECT_EQ(forms::the<ChngeDir>().Caption(), "Change Directory:");
    EXPECT_EQ(forms::the<ChngeDir>().Tag(), "0");
}

TEST_F(TalvoFrame, ViewCommandsNeedABatch) {
    startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_TRUE(choose(w, "mnuNew"));
    ASSERT_TRUE(Mod::BatchName.empty());
    driver.boxes.answerBox(vb::vbOK, "Create or Read Batch File first!")
        .answerBox(vb::vbOK, "No samples (new batch file?):  cannot open QVR.ORD");
    w.findMenu("mnuViewQVR")->find("mnuviewlog")->choose();
    EXPECT_EQ(driver.boxes.boxes.back().title, "Ooops!");
    w.findMenu("mnuSetup")->find("mnuORD")->choose();
}

TEST_F(TalvoFrame, SampleCommands) {
    startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    const int n = Mod::NumSamples;
    ASSERT_GE(n, 1);
    // Next on the last sample wraps to the first, Previous on the first to the last.
    w.Combo1.setListIndex(w.Combo1.ListCount() - 1);
    w.findMenu("mnuBatch")->find("mnuNextSample")->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    w.findMenu("mnuBatch")->find("mnuPrevSample")->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), w.Combo1.ListCount() - 1);
    w.Combo1.setListIndex(w.Combo1.ListCount() - 1);
    // Add: one more sample with the last one's structure; qvr.ord gains a "0".
    const std::string structure = Mod::Samples[static_cast<std::size_t>(n)].StructFile;
    w.findMenu("mnuBatch")->find("mnuaddsample")->choose();
    EXPECT_EQ(Mod::NumSamples, n + 1);
    EXPECT_EQ(Mod::Samples[static_cast<std::size_t>(n + 1)].StructFile, structure);
    EXPECT_NE(w.Caption().find(" - Unsaved"), std::string::npos);
    const std::string ord = read("qvr.ord");
    EXPECT_GE(ord.size(), 2u);
    EXPECT_EQ(ord.substr(ord.size() - 2), "0\n");
    // Delete the last sample: nothing asked.
    w.findMenu("mnuBatch")->find("mnuDeleteSample")->choose();
    EXPECT_EQ(Mod::NumSamples, n);
    // Delete sample 1: the whole-batch question, No keeps it.
    w.Combo1.setListIndex(0);
    ASSERT_EQ(Mod::CurSample, 1);
    driver.boxes.answerBox(vb::vbNo, "This will delete the whole batch file! Do you want to continue?");
    w.findMenu("mnuBatch")->find("mnuDeleteSample")->choose();
    EXPECT_EQ(driver.boxes.boxes.back().style & vb::vbDefaultButton2, vb::vbDefaultButton2);
    EXPECT_EQ(Mod::NumSamples, n);
}

TEST_F(TalvoFrame, FitRunStartsTheEngineOnTheCurrentSampleAlone) {
    Talvo_MDI& frame = startOnAusi();
    write("qvr.ord", "0\n");
    const auto report = fs::last_write_time(fs::path(data) / "aus01.res");
    ASSERT_TRUE(press("RunQvr"));
    // qvr.ord now selects the current sample; the engine runs in the data directory.
    EXPECT_EQ(read("qvr.ord").substr(0, 1), "1");
    ASSERT_TRUE(forms::isLoaded<QVRDOS>());
    EXPECT_TRUE(forms::the<QVRDOS>().Timer1.Enabled());
    EXPECT_EQ(forms::the<QVRDOS>().Timer1.Interval(), 500);
    // The build's engine ran the sample of the batch and wrote its report anew.
    for (int i = 0; i < 600 && Mod::Module2::GetProcesses(Mod::kEngineImage) > 0; ++i) platform::sleepMs(50);
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 0) << read("QVRDOS.out");
    EXPECT_GT(fs::last_write_time(fs::path(data) / "aus01.res"), report);
    EXPECT_NE(read("aus01.res").find("Batch ausi.spc structure ausi.str"), std::string::npos);

    // While an engine runs the fit run only offers to stop it (one of the test's own, which
    // keeps running).
    engineWithBanner("QVR v9.6i 30Riz16 rev 30Riz16");
    ASSERT_TRUE(press("RunQvr"));
    for (int i = 0; i < 200 && !fs::exists(engine + "/run.txt"); ++i) platform::sleepMs(10);
    platform::sleepMs(50);
    const std::string run = readFile(engine + "/run.txt");
    EXPECT_EQ(run.substr(0, run.find('\n')), data);
    EXPECT_GT(Mod::Module2::GetProcesses(Mod::kEngineImage), 0);
    const std::string bat = read("qvr.bat");
    driver.boxes.answerBox(vb::vbYes, "qvr.exe is running. Do you want to terminate this process?");
    frame.RunQVR();
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 0);
    EXPECT_EQ(read("qvr.bat"), bat);
}

TEST_F(TalvoFrame, FitRunWithoutBatchStopsBeforeTheEngine) {
    Talvo_MDI& frame = startOnRunFile();
    ASSERT_TRUE(choose(forms::the<QVRcontrol>(), "mnuNew"));
    ASSERT_TRUE(Mod::BatchName.empty());
    engineWithBanner("QVR v9.6i 30Riz16 rev 30Riz16");
    driver.boxes.answerBox(vb::vbOK, "No samples (new batch file?):  cannot open QVR.ORD")
        .answerBox(vb::vbOK, "Select a valid sample");
    frame.RunQVR();
    // The batch name comes from qvr.bat; no engine was started.
    EXPECT_EQ(Mod::BatchName, "ausi");
    EXPECT_TRUE(forms::isLoaded<QVRordEditor>());
    EXPECT_FALSE(fs::exists(engine + "/run.txt"));
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 0);
}

TEST_F(TalvoFrame, CancelledOpenBatchKeepsTheOpenBatch) {
    startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_EQ(Mod::BatchName, "ausi");
    auto items = [](forms::ListBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
        return out;
    };
    const auto list1 = items(w.List1), list3 = items(w.List3);
    ASSERT_FALSE(list1.empty());
    ASSERT_FALSE(list3.empty());
    const std::string caption = w.Caption();
    const std::int16_t samples = Mod::NumSamples;
    const std::string structure = Mod::Samples[1].StructFile;
    driver.boxes.answerFile(std::nullopt);
    w.findMenu("mnuBatch")->find("mnuOpenBatch")->choose();
    vb::DoEvents();
    EXPECT_EQ(Mod::BatchName, "ausi");
    EXPECT_EQ(Mod::NumSamples, samples);
    EXPECT_EQ(Mod::Samples[1].StructFile, structure);
    EXPECT_EQ(items(w.List1), list1);
    EXPECT_EQ(items(w.List3), list3);
    EXPECT_EQ(w.Caption(), caption);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "qvrcontrol-open-batch-cancelled.png").empty());
}

TEST_F(TalvoFrame, StructureKeyScrollBarAndVerbosityLabel) {
    Talvo_MDI& frame = startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    // "Samp" with a structure list naming a file that is not there: said as a missing file,
    // and no default structure written in its place.
    w.List4.setList(0, "missing");
    driver.boxes.answerBox(vb::vbOK, "File missing.str does not exist");
    frame.Toolbar1_ButtonClick("Samp");
    EXPECT_EQ(driver.boxes.boxes.back().title, "FileExists warning");
    EXPECT_EQ(w.List4.List(0), "missing");
    EXPECT_FALSE(fs::exists(fs::path(data) / "New.str"));
    // Three samples for the selector.
    while (Mod::NumSamples < 3) w.findMenu("mnuBatch")->find("mnuaddsample")->choose();
    const int n = w.Combo1.ListCount();
    ASSERT_EQ(n, 3);
    // The bar moved 30 times one way: the selector steps back each time, the bar stays
    // within n and 3n so that it never reaches its ends.
    for (int k = 0; k < 30; ++k) {
        const int before = w.Combo1.ListIndex();
        w.VScroll1.setValue(w.VScroll1.Value() + 1);
        EXPECT_EQ(w.Combo1.ListIndex(), (before + n - 1) % n) << k;
        EXPECT_GE(w.VScroll1.Value(), 1);
        EXPECT_LE(w.VScroll1.Value(), 3 * n);
    }
    // Verbosity 1, 1, 2: one sample would change; No changes nothing.
    Mod::VerbosityAllSame = false;
    Mod::Samples[1].Verbosity = 1;
    Mod::Samples[2].Verbosity = 1;
    Mod::Samples[3].Verbosity = 2;
    Mod::SetWarningsShown(true);
    driver.boxes.answerBox(vb::vbNo, "Caution: this command sets Verbosity of all samples in Batch to 1!");
    driver.click(w.Label15);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Verbosity warning: 1 samples will be changed!");
    EXPECT_EQ(Mod::Samples[3].Verbosity, 2);
    EXPECT_FALSE(Mod::VerbosityAllSame);
}

TEST_F(TalvoFrame, PlainSimulationKeySelectsTheCurrentSample) {
    startOnAusi();
    QVRcontrol& w = forms::the<QVRcontrol>();
    write("qvr.ord", "0\n");
    Mod::SetBatchCaption(false);
    EXPECT_TRUE(press("RunSimB"));
    EXPECT_EQ(read("qvr.ord").substr(0, 1), "1");
    EXPECT_FALSE(forms::isLoaded<qvrsetup>());
    EXPECT_EQ(w.Caption().find("Unsaved"), std::string::npos);
}

// The compound data base of the engine directory is the running program's molecule data base:
// the molecule editor picks from it and takes a pick's elements and density.
TEST_F(TalvoFrame, StartUpReadsTheCompoundDataBaseOfTheEngineDirectory) {
    // The engine directory's data base is the build's, made from the repository's.
    ASSERT_EQ(readFile(engine + "/compound.dat"),
              readFile(compound_sources::repository() + "/data/compound.dat"));
    startOnAusi();
    const auto rows = compound_sources::rows();
    ASSERT_EQ(Mod::CompoundListLast + 1, static_cast<int>(rows.size()));

    AddMolecule& w = forms::the<AddMolecule>();
    w.Show();
    driver.click(w.SelectButt);
    ASSERT_EQ(w.Combo2.ListCount(), static_cast<int>(rows.size()));
    int silica = -1;
    for (int i = 0; i < w.Combo2.ListCount(); ++i) {
        EXPECT_EQ(w.Combo2.List(i), rows[static_cast<std::size_t>(i)].name);
        if (w.Combo2.List(i) == "SiO2") silica = i;
    }
    ASSERT_GE(silica, 0);
    w.Combo2.setListIndex(silica);
    driver.click(w.Command1);
    EXPECT_EQ(w.Text2.Text(), "SiO2");
    EXPECT_EQ(w.Combo1(0).List(w.Combo1(0).ListIndex()), "Si");
    EXPECT_EQ(vb::Val(w.Text1(0).Text()), 1);
    EXPECT_EQ(w.Combo1(1).List(w.Combo1(1).ListIndex()), "O");
    EXPECT_EQ(vb::Val(w.Text1(1).Text()), 2);
    EXPECT_EQ(w.Combo1(2).ListIndex(), 0);
    EXPECT_NEAR(vb::Val(w.Text3(0).Text()), rows[static_cast<std::size_t>(silica)].rho, 2e-3);
}

}  // namespace
