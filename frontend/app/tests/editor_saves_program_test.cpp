// Every editor of an engine input, reached as a user reaches it in the running program on a
// shipped example that has its file: opened and saved with no edit, the folder runs in our
// engine exactly as before (the same report and the same spectra).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

struct Example {
    const char* folder;
    const char* batch;
};
const Example kExamples[] = {{"rbs-au-si", "ausi.spc"},
                             {"rbs-multilayer", "mlay.spc"},
                             {"rbs-demo", "demo.spc"},
                             {"nrp-al", "alm.spc"},
                             {"ni-au-on-si", "nias.spc"}};

// The engine's outputs of a run that tell what it ran: the reports, the result batch and the
// spectra it wrote, each without the line that stamps the time of the run.
std::map<std::string, std::string> runOutputs(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = Mod::LowerText(e.path().filename().string());
        const std::string ext = e.path().extension().string();
        const bool spectrum = ext == ".dat" && name.size() > 8 &&
                              (name.find("f01") != std::string::npos ||
                               name.find("x01") != std::string::npos);
        if (ext != ".res" && ext != ".spx" && !spectrum) continue;
        std::istringstream in(platform::readText(e.path().string()).value_or(""));
        std::string kept;
        for (std::string line; std::getline(in, line);)
            if (line.find(" run ") == std::string::npos && line.find("date and time") == std::string::npos)
                kept += line + "\n";
        out[name] = kept;
    }
    return out;
}

class EditorSaves : public ProgramTest {
  public:
    EditorSaves() { user.keepWarnings = true; }
    // What the table's rows use of the program test.
    forms::testkit::Driver& drv() { return driver; }
    talvo_program::CarefulUser& usr() { return user; }
    const std::string& dataDir() const { return data; }
    const std::string& engineDir() const { return engine; }

    bool choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        if (!entry || !entry->choose()) return false;
        vb::DoEvents();
        return true;
    }
    bool has(const std::string& name) const {
        return fs::exists(platform::resolveCase((fs::path(data) / name).string()));
    }
    std::string file(const std::string& name) const {
        return platform::readText(platform::resolveCase((fs::path(data) / name).string())).value_or("");
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // The example's own engine run; ni-au-on-si is run as its README fits it. rbs-demo's own
    // run selects no sample (its qvr.ord), so that its other files are read by a simulation of
    // its sample, unless the row is the selection's own.
    void prepare(const Example& e, bool ownSelection) {
        // A program that starts anew has no selection that follows the shown sample.
        Mod::ORDfollows = false;
        copyExampleRun(e.folder);
        const std::string folder = e.folder;
        if (folder == "ni-au-on-si")
            std::ofstream(fs::path(data) / "args.txt") << "nias\n6\n0\n1\n0\n0\n1\nn\n1\n0\n";
        if (folder == "rbs-demo" && !ownSelection)
            std::ofstream(fs::path(data) / "args.txt") << "demo\n0\n4\n1\n0\n0\n0\nn\n1\n0\n";
    }
    std::map<std::string, std::string> engineRun() {
        EXPECT_EQ(runEngineWithExampleArgs(), 0)
            << platform::readText((root / "engine-output.txt").string()).value_or("");
        return runOutputs(data);
    }
    std::vector<std::string> exampleArgs() const {
        std::vector<std::string> a;
        std::istringstream in(file("args.txt"));
        for (std::string w; std::getline(in, w);)
            if (!w.empty() && w[0] != '#') a.push_back(w);
        return a;
    }
};

struct Row {
    const char* editor;
    // The file the editor writes; an example without it has no row.
    std::function<bool(const std::string& folder)> applies;
    // Opens the editor through the program and saves with no edit.
    std::function<void(EditorSaves&)> openAndSave;
};

// The numbers of each line of a text.
std::vector<std::vector<double>> numbers(const std::string& text) {
    std::vector<std::vector<double>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<double> v;
        for (std::string w; words >> w;) v.push_back(vb::Val(w));
        out.push_back(v);
    }
    return out;
}

bool always(const std::string&) {
    return true;
}

std::string rowName(const Example& e, const Row& r) {
    std::string n = std::string(e.folder) + "_" + r.editor;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class EditorSavesTable : public EditorSaves,
                         public ::testing::WithParamInterface<std::pair<Example, Row>> {};

std::vector<Row> rows() {
    return {
        {"structure editor", always,
         [](EditorSaves& t) {
             ASSERT_TRUE(t.choose("mnuEditStructure"));
             ASSERT_TRUE(forms::isLoaded<Structure4>());
             Structure4& s = forms::the<Structure4>();
             t.drv().click(s.Command1(2));
             vb::DoEvents();
         }},
        {"element selection", always,
         [](EditorSaves& t) {
             ASSERT_TRUE(t.choose("mnuReplStruc"));
             ASSERT_TRUE(forms::isLoaded<Structure1>());
             t.usr().boxAnswers.push_back(vb::vbOK);  // "Over write ...?"
             t.drv().click(forms::the<Structure1>().Command6);
             vb::DoEvents();
         }},
        {"profile editor", [](const std::string& f) { return fs::exists(fs::path(f) / "qvr.prf"); },
         [](EditorSaves& t) {
             ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
             qvrsetup& setup = forms::the<qvrsetup>();
             t.drv().click(setup.Command5);
             ASSERT_TRUE(forms::isLoaded<PRFroughness>());
             t.drv().click(forms::the<PRFroughness>().Command2(2));
             vb::DoEvents();
             t.drv().click(setup.Command2);
         }},
        {"layer editor", [](const std::string& f) { return fs::exists(fs::path(f) / "qvr.prf"); },
         [](EditorSaves& t) {
             ASSERT_TRUE(t.choose("mnuORD"));
             ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
             t.drv().click(forms::the<QVRordEditor>().Command4);
             vb::DoEvents();
             ASSERT_TRUE(forms::isLoaded<Edit_layer>());
             t.drv().click(forms::the<Edit_layer>().Command3);
             vb::DoEvents();
             forms::Unload<Edit_layer>();
             forms::Unload<QVRordEditor>();
         }},
        {"technical window", [](const std::string& f) { return fs::exists(fs::path(f) / "qvr.tcn"); },
         [](EditorSaves& t) {
             const std::string before = t.file("qvr.tcn");
             ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
             qvrsetup& setup = forms::the<qvrsetup>();
             const std::string isotopes = setup.Label3(4).Caption();
             t.drv().click(setup.ShowTechSet);
             ASSERT_TRUE(RunWindows::TechnicalOpen());
             Technical& w = forms::the<Technical>();
             EXPECT_EQ(setup.Label3(4).Caption(), isotopes) << "no choice was made";
             EXPECT_EQ(w.Text1(5).Text(), w.Text2(7).Text());
             t.shot(w, "editor-saves-technical.png");
             t.drv().click(w.Command1);
             vb::DoEvents();
             // Written in the front end's own number form, with the same values on the same
             // lines and no line added.
             EXPECT_EQ(numbers(t.file("qvr.tcn")), numbers(before)) << t.file("qvr.tcn");
             t.drv().click(setup.Command2);
         }},
        {"run set-up", always,
         [](EditorSaves& t) {
             // The example's command line as a qvr.bat in the folder, opened and written back.
             const std::vector<std::string> args = t.exampleArgs();
             std::string line = "'" + (fs::path(t.engineDir()) / "qvr").string() + "'";
             for (const std::string& a : args) line += " " + a;
             std::ofstream(fs::path(t.dataDir()) / "qvr.bat") << "cd '" << t.dataDir() << "'\n" << line << "\n";
             ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
             t.drv().click(forms::the<qvrsetup>().Command1);
             vb::DoEvents();
             const auto bat = platform::readLines((fs::path(t.dataDir()) / "qvr.bat").string());
             ASSERT_TRUE(bat && bat->size() >= 2);
             std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
             ASSERT_FALSE(argv.empty());
             argv.erase(argv.begin());
             // The engine reads a blank argument 2 for "0" and the letter of argument 8 alone.
             EXPECT_EQ(argv, args) << (*bat)[1];
         }},
        {"qvr.ord editor", [](const std::string& f) { return fs::exists(fs::path(f) / "qvr.ord"); },
         [](EditorSaves& t) {
             const std::string before = t.file("qvr.ord");
             ASSERT_TRUE(t.choose("mnuORD"));
             ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
             t.drv().click(forms::the<QVRordEditor>().Command2(2));
             vb::DoEvents();
             EXPECT_EQ(t.file("qvr.ord"), before);
         }},
    };
}

std::vector<std::pair<Example, Row>> table() {
    std::vector<std::pair<Example, Row>> t;
    for (const Example& e : kExamples)
        for (const Row& r : rows()) t.push_back({e, r});
    return t;
}

TEST_P(EditorSavesTable, OpenAndSaveWithNoEditRunsAsBefore) {
    const auto& [example, row] = GetParam();
    prepare(example, std::string(row.editor) == "qvr.ord editor");
    if (!row.applies(data)) GTEST_SKIP() << example.folder << " has no file of the " << row.editor;
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());
    start();
    openBatch(example.batch);
    const std::size_t from = user.shown.size();
    row.openAndSave(*this);
    if (HasFatalFailure()) return;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("nexpected"), std::string::npos) << boxesSince(from);
    const auto after = engineRun();
    std::string names;
    for (const auto& [name, text] : after) names += name + " ";
    ASSERT_EQ(after.size(), before.size()) << names << "\nqvr.ord: " << file("qvr.ord");
    for (const auto& [name, text] : before) {
        const auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name;
        EXPECT_EQ(it->second, text) << name << " changed after the " << row.editor << "'s save";
    }
}

void PrintTo(const std::pair<Example, Row>& p, std::ostream* os) {
    *os << rowName(p.first, p.second);
}

INSTANTIATE_TEST_SUITE_P(Examples, EditorSavesTable, ::testing::ValuesIn(table()),
                         [](const auto& info) { return rowName(info.param.first, info.param.second); });

}  // namespace
