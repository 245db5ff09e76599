#pragma once
// The program as a user starts it, for tests that open its windows: a fresh folder holding a
// copy of a data directory, an engine directory with the build's reference data and engine,
// a settings store of its own (the registry), and the program started in the data directory
// through its own start-up. Every box and dialog the program shows is recorded and answered
// as a careful user would (Cancel, else No, else the default button; file dialogs cancelled
// unless the test queued a choice).

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/viewer.hpp"

namespace talvo_program {

namespace fs = std::filesystem;

// One box or dialog the program showed.
struct Shown {
    std::string kind;  // "box", "file", "colour", "font", "printer"
    std::string title;
    std::string text;  // the prompt of a box, the dialog's title otherwise
};

class CarefulUser : public vb::Dialogs {
  public:
    CarefulUser() : previous_(vb::setDialogs(this)) {}
    ~CarefulUser() override { vb::setDialogs(previous_); }
    CarefulUser(const CarefulUser&) = delete;
    CarefulUser& operator=(const CarefulUser&) = delete;

    int msgBox(const std::string& prompt, int style, const std::string& title) override {
        shown.push_back({"box", title, prompt});
        if (onBox) onBox(shown.back());
        if (!boxAnswers.empty()) {
            const int a = boxAnswers.front();
            boxAnswers.pop_front();
            return a;
        }
        // A warning that offers to silence the ones after it is read and answered OK, so that
        // every later warning still shows.
        if (keepWarnings && vb::buttonSet(style) == vb::vbOKCancel &&
            (prompt.find("silence this message") != std::string::npos ||
             prompt.find("Cancel silences") != std::string::npos ||
             prompt.find("Cancel to turn off warnings") != std::string::npos))
            return vb::vbOK;
        switch (vb::buttonSet(style)) {
            case vb::vbOKCancel:
            case vb::vbYesNoCancel:
            case vb::vbRetryCancel:
                return vb::vbCancel;
            case vb::vbYesNo:
                return vb::vbNo;
            default:
                return vb::defaultAnswer(style);
        }
    }
    std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override {
        shown.push_back({"file", spec.dialogTitle, spec.dialogTitle});
        if (files.empty()) return std::nullopt;
        auto a = files.front();
        files.pop_front();
        return a;
    }
    std::optional<std::uint32_t> colorDialog(std::uint32_t) override {
        shown.push_back({"colour", "", ""});
        return std::nullopt;
    }
    std::optional<vb::FontSpec> fontDialog(const vb::FontSpec&) override {
        shown.push_back({"font", "", ""});
        return std::nullopt;
    }
    std::optional<std::string> printerDialog() override {
        shown.push_back({"printer", "", ""});
        if (printTo.empty()) return std::nullopt;
        return printTo;
    }

    std::vector<Shown> shown;
    // Choices for the next file dialogs, in order; a dialog met with none left is cancelled.
    std::deque<std::optional<vb::FileDialogAnswer>> files;
    // Answers for the next boxes, in order, before the careful default.
    std::deque<int> boxAnswers;
    // The PDF file a print goes to; empty: the printer dialog is cancelled.
    std::string printTo;
    // Warnings stay on: a warning that offers to silence the others is answered OK (else it
    // is answered Cancel, which silences the warnings after it, as a user may).
    bool keepWarnings = false;
    // Runs while each box is up, before it is answered, so that a test can look at the
    // program in the middle of what it was doing.
    std::function<void(const Shown&)> onBox;

  private:
    vb::Dialogs* previous_;
};

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        forms::testkit::ensureApplication();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("talvo_program_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(root);
        data = (root / "data").string();
        engine = (root / "engine").string();
        for (const std::string& d : {data, engine}) fs::create_directories(d);
        oldDirectory = platform::currentDirectory();
        const char* p = std::getenv("PATHQVR");
        oldPathQVR = p ? p : "";
        ::setenv("PATHQVR", engine.c_str(), 1);
        // The program's per-user files (the archive marks, settings files) go to the test's
        // own folder, not the account's.
        const char* x = std::getenv("XDG_CONFIG_HOME");
        oldConfigHome = x ? x : "";
        hadConfigHome = x != nullptr;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        linkEngineDirectory();
        store = std::make_unique<platform::SettingsStore>((root / "config" / "registry").string());
        EllReg::SetStore(store.get());
        vb::setViewer(&viewer);
    }
    void TearDown() override {
        MainWindows::EndTalvo();
        vb::setViewer(nullptr);
        EllReg::SetStore(nullptr);
        platform::setCurrentDirectory(oldDirectory);
        if (oldPathQVR.empty())
            ::unsetenv("PATHQVR");
        else
            ::setenv("PATHQVR", oldPathQVR.c_str(), 1);
        if (hadConfigHome)
            ::setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        if (!std::getenv("TALVO_KEEP_PROGRAM_TESTS")) fs::remove_all(root, ec);
    }

    // The folder where the build ran the engine on the shipped examples.
    static std::string exampleRuns() { return TALVO_EXAMPLE_RUNS; }

    // The data directory becomes a copy of a folder (an example the engine has run: its name
    // under exampleRuns()).
    void copyExampleRun(const std::string& example) { copyFolder(exampleRuns() + "/" + example); }
    void copyFolder(const std::string& source) {
        for (const auto& e : fs::directory_iterator(source))
            fs::copy(e.path(), fs::path(data) / e.path().filename(), fs::copy_options::recursive);
    }
    // Each example in a folder of its own under the data folder, as they are shipped.
    void copyExamples(const std::vector<std::string>& examples) {
        for (const std::string& example : examples) {
            const fs::path to = fs::path(data) / example;
            if (fs::exists(to)) continue;
            fs::create_directories(to);
            for (const auto& e : fs::directory_iterator(exampleRuns() + "/" + example))
                fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
        }
    }
    // Every file of the folders, by its path under the data folder, with its bytes.
    std::map<std::string, std::string> snapshot(const std::vector<std::string>& folders) const {
        std::map<std::string, std::string> files;
        for (const std::string& folder : folders)
            for (const auto& e : fs::recursive_directory_iterator(fs::path(data) / folder))
                if (e.is_regular_file())
                    files[fs::relative(e.path(), data).string()] = readFile(e.path());
        return files;
    }
    // What changed between two snapshots, a file a line with the start of its new text.
    static std::string differences(const std::map<std::string, std::string>& before,
                                   const std::map<std::string, std::string>& after) {
        std::string s;
        for (const auto& [name, text] : before) {
            auto it = after.find(name);
            if (it == after.end())
                s += "removed " + name + "\n";
            else if (it->second != text)
                s += "changed " + name + ":\n" + it->second.substr(0, 400) + "\n";
        }
        for (const auto& [name, text] : after) {
            // The output check's report, which the main window writes as it shows a sample
            // of the batch opened, is no input of the engine.
            const std::string file = fs::path(name).filename().string();
            if (file.rfind("Report", 0) == 0 && fs::path(name).extension() == ".txt" &&
                text.rfind("Report for batch ", 0) == 0)
                continue;
            if (!before.count(name)) s += "new " + name + ":\n" + text.substr(0, 400) + "\n";
        }
        return s;
    }

    // The program started in the data directory, with the data directory stored as the last
    // session's (as after a first session there), through its own start-up.
    Talvo_MDI& start(bool storeDataDirectory = true) {
        if (storeDataDirectory)
            EllReg::SetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "filepath", EllReg::REG_SZ, data);
        platform::setCurrentDirectory(data);
        Talvo_MDI& frame = MainWindows::StartTalvo();
        vb::DoEvents();
        return frame;
    }

    // Batch > "&OpenBatch..." with the file dialog answered with the batch file of the data
    // directory.
    void openBatch(const std::string& spc) {
        user.files.push_back(vb::FileDialogAnswer{(fs::path(data) / spc).string(), 1});
        QVRcontrol& w = forms::the<QVRcontrol>();
        forms::Menu* entry = w.findMenu("mnuOpenBatch");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->choose());
        vb::DoEvents();
    }

    // The program started on a copy of an example the engine ran, with its batch opened.
    void startOnBatch(const std::string& example, const std::string& spc) {
        copyExampleRun(example);
        start();
        openBatch(spc);
    }
    // A menu entry of a window chosen as a user chooses it.
    static void chooseEntry(forms::Form& w, const std::string& menu) {
        forms::Menu* entry = w.findMenu(menu);
        ASSERT_NE(entry, nullptr) << menu;
        ASSERT_TRUE(entry->choose()) << menu;
        vb::DoEvents();
    }
    // A menu entry of the loaded window of that name, chosen as a user chooses it.
    static void chooseIn(const std::string& window, const std::string& menu) {
        forms::Form* f = forms::Forms::find(window);
        ASSERT_NE(f, nullptr) << window;
        chooseEntry(*f, menu);
    }
    // A control clicked, and what the click starts let run.
    void click(forms::Control& c) {
        driver.click(c);
        vb::DoEvents();
    }
    // A click as a user's, which gives the control the keyboard first.
    void clickInto(forms::Control& c) {
        driver.clickInto(c);
        vb::DoEvents();
    }

    // A key of the frame's toolbar, pressed as a user clicks it.
    void press(const std::string& key) {
        ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton(key)) << key;
        vb::DoEvents();
    }

    // The working run settings of the fit example's README command line
    // `qvr nias 6 0 1 0 0 1 n 1 0`, as the set-up window holds them before it writes qvr.bat.
    static void useFitExampleRunSettings() {
        Mod::RunSettings& t = Mod::Techen;
        t.CMDspeed = "6";
        t.compression = 0;
        t.fwhm = 1;
        t.isotopes = 0;
        t.smoothing = 0;
        t.pointbypoint = 1;
        t.RunBatch = -1;
        t.FromQVRprf = -1;
        t.NotFromSPX = -1;
        t.PoissonNoise = 0;
        t.X2norm = 1;
        t.LogCutoff = 0;
    }

    // The boxes shown since index `from`, one a line, for failure messages.
    std::string boxesSince(std::size_t from = 0) const {
        std::string s;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            if (user.shown[i].kind == "box") s += "[" + user.shown[i].title + "] " + user.shown[i].text + "\n";
        return s;
    }
    std::size_t boxCount(std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i) n += user.shown[i].kind == "box";
        return n;
    }

    // Lets the program's timers and the engine run until the condition holds (false when it
    // does not within ms).
    bool runUntil(const std::function<bool()>& condition, int ms = 90000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            driver.advance(200);
            vb::DoEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return true;
    }
    // Whether an engine runs (one the program started, or any other).
    static bool engineRuns() { return Mod::Module2::GetProcesses(Mod::kEngineImage) > 0; }
    // How often an engine's sample log (its text) says it read its starting profile.
    static int profileReadsIn(const std::string& logText) {
        std::istringstream in(logText);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("Reading initial/simulated depth profile") != std::string::npos;
        return n;
    }

    // Our engine run on the data folder with the example's own arguments (its args.txt, one a
    // line), as the example's run in the build was made; its output goes to engine-output.txt
    // of the test's folder. The exit status, or -1 when it could not start or did not end.
    int runEngineWithExampleArgs() {
        std::vector<std::string> argv{(fs::path(engine) / "qvr").string()};
        std::istringstream args(platform::readText((fs::path(data) / "args.txt").string()).value_or(""));
        for (std::string a; std::getline(args, a);) {
            while (!a.empty() && (a.back() == '\r' || a.back() == ' ')) a.pop_back();
            if (!a.empty() && a[0] != '#') argv.push_back(a);
        }
        platform::ProcessSpec spec;
        spec.argv = argv;
        spec.workDir = data;
        spec.outputFile = (root / "engine-output.txt").string();
        spec.environment = {"PATHQVR=" + engine};
        std::string why;
        auto run = platform::Process::start(spec, &why);
        if (!run) {
            ADD_FAILURE() << why;
            return -1;
        }
        if (run->wait(180000) != platform::Process::Wait::Exited) {
            run->stop();
            ADD_FAILURE() << "the engine did not end";
            return -1;
        }
        return run->exitStatus().value_or(-1);
    }

    // A file, whole (empty when it cannot be read).
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // An engine result without its first line, which holds the time of the run.
    static std::string withoutRunLine(const std::string& text) {
        const std::size_t end = text.find('\n');
        return end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    // What one run of our engine on the data folder (runEngineWithExampleArgs) wrote for its
    // sample: the report and the spectrum named, each without its time line, and the output.
    struct EngineRun {
        int status = -1;
        std::string report, spectrum, console;
    };
    EngineRun runEngineFor(const std::string& report, const std::string& spectrum) {
        for (const std::string& f : {report, spectrum}) fs::remove(fs::path(data) / f);
        EngineRun r;
        r.status = runEngineWithExampleArgs();
        r.report = withoutRunLine(readFile(fs::path(data) / report));
        r.spectrum = withoutRunLine(readFile(fs::path(data) / spectrum));
        r.console = readFile(root / "engine-output.txt");
        return r;
    }

    fs::path root;
    std::string data, engine, oldDirectory, oldPathQVR, oldConfigHome;
    bool hadConfigHome = false;
    std::unique_ptr<platform::SettingsStore> store;
    vb::RecordingViewer viewer;
    // Acts as the user on controls; its own scripted dialogs are shadowed by the careful
    // user's, which is made after it.
    forms::testkit::Driver driver;
    CarefulUser user;

  private:
    // The engine directory: the build's reference data and stand-in programs, and the
    // engine itself, linked (not copied) into a folder of the test's own, so that what the
    // program writes there stays out of the build.
    void linkEngineDirectory() {
        const fs::path home = QVR_HOME_DIR;
        for (const auto& e : fs::directory_iterator(home))
            fs::create_symlink(e.path(), fs::path(engine) / e.path().filename());
        if (!fs::exists(fs::path(engine) / "qvr")) fs::create_symlink(QVR_PROGRAM, fs::path(engine) / "qvr");
    }
};

}  // namespace talvo_program
