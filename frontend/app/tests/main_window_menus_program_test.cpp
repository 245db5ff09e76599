// The main window's menus and lists as a user meets them on a batch the engine ran: the set-up
// and seed windows come back from an icon with the focus, "Save *.INI" takes a name typed
// without an extension as a settings file, and the data directory's line warns before it
// offers to change the directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class MainWindowMenus : public ProgramTest {
  protected:
    void startOnExample() {
        copyExampleRun("rbs-au-si");
        start();
        openBatch("ausi.spc");
    }
    void choose(const std::string& entry) {
        forms::Menu* m = forms::the<QVRcontrol>().findMenu(entry);
        ASSERT_NE(m, nullptr) << entry;
        ASSERT_TRUE(m->choose()) << entry;
        vb::DoEvents();
    }
    template <class W>
    void expectNormalWithFocus(const std::string& entry) {
        ASSERT_TRUE(forms::isLoaded<W>()) << entry << boxesSince();
        W& w = forms::the<W>();
        EXPECT_EQ(w.WindowState(), 0) << entry;
        EXPECT_EQ(forms::the<Talvo_MDI>().ActiveForm(), &static_cast<forms::Form&>(w)) << entry;
    }
};

// Each entry opens its window; the user turns it into an icon and brings another window
// forward, and the same entry brings the window back in its normal size with the focus.
TEST_F(MainWindowMenus, SetUpAndSeedEntriesBringTheirWindowBackWithTheFocus) {
    startOnExample();
    struct Case {
        const char* entry;
        bool setup;  // the set-up window, else the seed window
    };
    const Case cases[] = {
        {"mnuSetupQvr", true},   // Run QVR > "&QVRsetup"
        {"mnuSetupQvr2", true},  // Setup > "&QVRsetup"
        {"mnuSeed", false},      // Run QVR > "Random number s&eed"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        choose(c.entry);
        forms::Form& w = c.setup ? static_cast<forms::Form&>(forms::the<qvrsetup>())
                                 : static_cast<forms::Form&>(forms::the<RanNumSeed>());
        w.setWindowState(1);
        forms::the<QVRcontrol>().SetFocus();
        vb::DoEvents();
        ASSERT_EQ(w.WindowState(), 1);
        choose(c.entry);
        if (c.setup)
            expectNormalWithFocus<qvrsetup>(c.entry);
        else
            expectNormalWithFocus<RanNumSeed>(c.entry);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(forms::the<Talvo_MDI>(), "main-menus-seed-back.png").empty());
}

// "Save *.INI": the dialog's default extension makes a name typed without one a settings
// file, written without the question about another extension; a name with another extension
// is still asked about.
TEST_F(MainWindowMenus, SaveIniAsTakesANameWithoutExtensionAsASettingsFile) {
    startOnExample();
    const std::size_t from = user.shown.size();
    user.files.push_back(vb::FileDialogAnswer{(fs::path(data) / "mysettings").string(), 1});
    // The writer's own question about the plot styles it keeps: Yes.
    user.boxAnswers.push_back(vb::vbYes);
    choose("mnuSaveIniAs");
    EXPECT_TRUE(fs::exists(fs::path(data) / "mysettings.ini")) << boxesSince(from);
    EXPECT_FALSE(fs::exists(fs::path(data) / "mysettings"));
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("extension <> INI"), std::string::npos) << user.shown[i].text;
    ASSERT_EQ(user.shown.size(), from + 2) << boxesSince(from);
    EXPECT_EQ(user.shown.back().title, "Save *.INI (talvo.ini file) warning");
    // The file is a settings file the program reads back.
    const std::string written = platform::readText((fs::path(data) / "mysettings.ini").string()).value_or("");
    EXPECT_FALSE(written.empty());

    // Another extension: the question, and No writes nothing.
    const std::size_t asked = user.shown.size();
    user.files.push_back(vb::FileDialogAnswer{(fs::path(data) / "mysettings.txt").string(), 1});
    choose("mnuSaveIniAs");
    ASSERT_GT(user.shown.size(), asked + 1);
    EXPECT_EQ(user.shown.back().text, "Do you really want to save an initialisation file with an extension <> INI?");
    EXPECT_FALSE(fs::exists(fs::path(data) / "mysettings.txt"));
}

// The data directory's line: the warning, with its exclamation mark, before the directory
// window; No leaves the batch's lists as they are.
TEST_F(MainWindowMenus, DirectoryLineWarnsBeforeTheDirectoryWindow) {
    startOnExample();
    QVRcontrol& w = forms::the<QVRcontrol>();
    const int files = w.List1.ListCount();
    ASSERT_GT(files, 0);
    std::size_t boxes = 0;
    int style = -1;
    struct Recorder : vb::Dialogs {
        vb::Dialogs* inner;
        int* style;
        std::size_t* count;
        int msgBox(const std::string& prompt, int s, const std::string& title) override {
            ++*count;
            *style = s;
            return inner->msgBox(prompt, s, title);
        }
        std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override {
            return inner->fileDialog(spec);
        }
        std::optional<std::uint32_t> colorDialog(std::uint32_t c) override { return inner->colorDialog(c); }
        std::optional<vb::FontSpec> fontDialog(const vb::FontSpec& f) override { return inner->fontDialog(f); }
        std::optional<std::string> printerDialog() override { return inner->printerDialog(); }
    } recorder;
    recorder.inner = &user;
    recorder.style = &style;
    recorder.count = &boxes;
    vb::Dialogs* previous = vb::setDialogs(&recorder);
    driver.click(w.List6);
    vb::DoEvents();
    vb::setDialogs(previous);
    ASSERT_EQ(boxes, 1u) << boxesSince();
    EXPECT_EQ(user.shown.back().title, "WARNING");
    EXPECT_EQ(user.shown.back().text,
              "Changing the Directory Will Reset the File and Geometry lists. Do you want to continue?");
    EXPECT_EQ(vb::buttonSet(style), vb::vbYesNo);
    EXPECT_EQ(style & vb::vbExclamation, vb::vbExclamation) << style;
    EXPECT_FALSE(forms::isLoaded<ChngeDir>()) << "the careful user said No";
    EXPECT_EQ(w.List1.ListCount(), files);
}

}  // namespace
