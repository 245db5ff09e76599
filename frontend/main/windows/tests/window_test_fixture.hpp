#pragma once
// The program as every window test starts it: the program fixture's folders (a data folder,
// an engine directory with the build's reference data and engine, a settings store of its
// own) and the program started through its own start-up, with every box and dialog scripted
// on the driver: one the test did not expect throws and fails it, where the program walk's
// careful user would answer it and go on. The data folder is a copy of an example our engine
// has run, or of a test's own fixture folder when the test is about particular content.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace window_test {

namespace fs = std::filesystem;

// The driver's script, with a box it did not expect reported as a failure where it is met:
// the window's own error handlers catch what the script throws and would go on.
class StrictDialogs : public vb::Dialogs {
  public:
    explicit StrictDialogs(vb::ScriptedDialogs& script) : script_(script) {}
    int msgBox(const std::string& prompt, int style, const std::string& title) override {
        return strictly([&] { return script_.msgBox(prompt, style, title); });
    }
    std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override {
        return strictly([&] { return script_.fileDialog(spec); });
    }
    std::optional<std::uint32_t> colorDialog(std::uint32_t initial) override {
        return strictly([&] { return script_.colorDialog(initial); });
    }
    std::optional<vb::FontSpec> fontDialog(const vb::FontSpec& initial) override {
        return strictly([&] { return script_.fontDialog(initial); });
    }
    std::optional<std::string> printerDialog() override {
        return strictly([&] { return script_.printerDialog(); });
    }

  private:
    template <class F>
    auto strictly(F answer) -> decltype(answer()) {
        try {
            return answer();
        } catch (const vb::UnexpectedDialog& e) {
            ADD_FAILURE() << e.what();
            throw;
        }
    }
    vb::ScriptedDialogs& script_;
};

class WindowTest : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The driver's script answers every box from here on; the careful user stays unused.
        vb::setDialogs(&strict);
    }
    void TearDown() override {
        EXPECT_TRUE(driver.boxes.done()) << "a scripted answer was not used";
        ProgramTest::TearDown();
    }

    // The program started on a copy of the example our engine ran, its batch opened through
    // Batch > OpenBatch.
    Talvo_MDI& startOnExample(const std::string& example, const std::string& spc) {
        copyExampleRun(example);
        Talvo_MDI& frame = start();
        chooseBatch(spc);
        return frame;
    }
    // Batch > "&OpenBatch..." with the file dialog answered with a batch file of the data
    // folder.
    void chooseBatch(const std::string& spc) {
        driver.boxes.answerFile(vb::FileDialogAnswer{(fs::path(data) / spc).string(), 1});
        choose(forms::the<QVRcontrol>(), "mnuOpenBatch");
    }
    // A menu entry of a window chosen as the user chooses it; false when it is missing or
    // disabled.
    static bool choose(forms::Form& w, const std::string& entry) {
        forms::Menu* e = nullptr;
        for (const auto& m : w.menus())
            if ((e = m->Name() == entry ? m.get() : m->find(entry))) break;
        if (!e || !e->choose()) {
            ADD_FAILURE() << entry << " cannot be chosen";
            return false;
        }
        vb::DoEvents();
        return true;
    }
    // A toolbar key of the frame pressed.
    static bool press(const std::string& key) {
        const bool pressed = forms::the<Talvo_MDI>().pressButton(key);
        EXPECT_TRUE(pressed) << "the key " << key << " is disabled";
        vb::DoEvents();
        return pressed;
    }

    // Every window but the frame and the main window closed (unloaded), as a user closes the
    // windows a step opened before the next step.
    static void closeWindows() {
        for (;;) {
            forms::Form* open = nullptr;
            for (forms::Form* f : forms::Forms::loadedForms())
                if (!dynamic_cast<Talvo_MDI*>(f) && !dynamic_cast<QVRcontrol*>(f)) open = f;
            if (!open || !open->Unload()) break;
        }
        vb::DoEvents();
    }

    // The main window as the shared procedures see it, and the items of one of its lists.
    static Mod::QVRcontrolView& view() { return Mod::qvrcontrol(); }
    static std::vector<std::string> listed(Mod::ListId id) {
        std::vector<std::string> items;
        for (int i = 0; i < view().listCount(id); ++i) items.push_back(view().listItem(id, i));
        return items;
    }

    // Files of the data folder.
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path p = fs::path(data) / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(fs::path(data) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return fs::exists(fs::path(data) / name); }
    void copyInto(const std::string& from, const std::string& as) const {
        fs::copy_file(from, fs::path(data) / as, fs::copy_options::overwrite_existing);
    }

    // The engine run on the data folder with the command of its qvr.bat, as a user runs the
    // file by hand (started as the program starts it); its console text once it has ended.
    std::string runEngineOfBat() {
        const auto bat = platform::readLines((fs::path(data) / "qvr.bat").string());
        EXPECT_TRUE(bat && bat->size() >= 2);
        if (!bat) return {};
        const std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
        const std::string console = (root / "engine-console.txt").string();
        EXPECT_NE(Mod::StartEngineProcess(argv, data, console), 0) << (*bat)[1];
        EXPECT_TRUE(runUntil([] { return !engineRuns(); }, 180000)) << "the engine did not end";
        std::ifstream in(console, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Change Directory as a user does it: the main window's data-folder line clicked, Yes to
    // the warning, the folder chosen and OK.
    void changeDataFolder(const std::string& folder) {
        driver.boxes.answerBox(vb::vbYes, "Changing the Directory Will Reset the File and Geometry lists.");
        driver.click(forms::the<QVRcontrol>().List6);
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<ChngeDir>());
        ChngeDir& c = forms::the<ChngeDir>();
        c.Dir1.setPath(folder);
        driver.click(c.Command1);
        vb::DoEvents();
        ASSERT_FALSE(forms::isLoaded<ChngeDir>());
    }
    // A program of the test's own in place of the engine of the engine directory (its link
    // goes, so the build's engine is left as it is); returns its path.
    std::string replaceEngine(const std::string& script) const {
        const fs::path program = fs::path(engine) / "qvr";
        fs::remove(program);
        std::ofstream(program) << script;
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }

    StrictDialogs strict{driver.boxes};
};

// The main window's caption as the start-up gives it.
inline std::string mainCaption() {
    return "Talvo Version" + Mod::TalvoVersion();
}

// A file of the repository by its path from the top.
inline std::string repoPath(const std::string& relative) {
    const std::string dir = TALVO_SOURCE_DIR;
    return dir + "/" + relative;
}

}  // namespace window_test
