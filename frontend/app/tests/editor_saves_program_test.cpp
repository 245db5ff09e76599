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
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/mcmc_file.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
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
    Example example{};
    // What the table's rows use of the program test.
    forms::testkit::Driver& drv() { return driver; }
    talvo_program::CarefulUser& usr() { return user; }
    const std::string& dataDir() const { return data; }
    const std::string& engineDir() const { return engine; }
    std::string shownSince(std::size_t from) const { return boxesSince(from); }

    void startOn(const Example& e) {
        start();
        openBatch(e.batch);
    }
    void stop() { MainWindows::EndTalvo(); }
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(data) / name, std::ios::binary) << text;
    }
    // The example's run as a local search from qvr.prf (speed x), the run that reads the
    // variation flags of QVRPRF.ORD.
    void localSearch() {
        std::vector<std::string> a = exampleArgs();
        if (a.size() < 2) return;
        a[1] = "x";
        std::ofstream out(fs::path(data) / "args.txt");
        for (const std::string& w : a) out << w << "\n";
    }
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
    // rbs-multilayer with a profile of the sample's own (a copy of qvr.prf) and a user's own
    // QVRPRF.ORD, for the edits that must bring both to a new structure.
    void prepareOwnProfileAndFlags() {
        prepare(kExamples[1], false);
        fs::copy_file(fs::path(data) / "qvr.prf", fs::path(data) / "mla01.prf",
                      fs::copy_options::overwrite_existing);
        std::ofstream(fs::path(data) / "qvrprf.ord") << "3\n1 1 1 0 0 0 0\n1 0 0 1 1 1 0\n1 0 0 0 0 0 1\n";
    }
    std::map<std::string, std::string> engineRun() {
        EXPECT_EQ(runEngineWithExampleArgs(), 0)
            << platform::readText((root / "engine-output.txt").string()).value_or("");
        return runOutputs(data);
    }
    // The lines of the last engine run's console that hold the text.
    std::vector<std::string> consoleLines(const char* text) const {
        std::vector<std::string> out;
        if (!text) return out;
        std::istringstream in(platform::readText((root / "engine-output.txt").string()).value_or(""));
        for (std::string l; std::getline(in, l);)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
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
    // Makes the file as a user gets it where no example ships it, before the first run.
    std::function<void(EditorSaves&)> setUp = nullptr;
    // A text of the engine's console that the run before the save shows: the run after it
    // shows the same lines with it.
    const char* console = nullptr;
};

std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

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

// nrp-al's local search takes minutes: the other examples' searches read the same file.
bool slowSearch(EditorSaves& t) {
    if (std::string(t.example.folder) != "nrp-al") return false;
    [] { GTEST_SKIP() << "nrp-al's local search is long"; }();
    return true;
}

bool hasProfile(const std::string& f) {
    return fs::exists(fs::path(f) / "qvr.prf");
}

// The variation matrix as the profile editor opens it: the run set-up's profile button, then
// the profile editor's "Variation Matrix".
void openMatrix(EditorSaves& t) {
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    t.drv().click(forms::the<qvrsetup>().Command5);
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    t.drv().click(forms::the<PRFroughness>().Command1);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<VariationMatrix>());
}

void saveMatrix(EditorSaves& t) {
    openMatrix(t);
    if (t.HasFatalFailure()) return;
    t.shot(forms::the<VariationMatrix>(), "editor-saves-variation-matrix.png");
    t.drv().click(forms::the<VariationMatrix>().Command12(2));
    vb::DoEvents();
    forms::Unload<PRFroughness>();
    forms::Unload<qvrsetup>();
}

// The seed window from its menu entry, "Save" with the option it shows, which must be the
// one expected.
void saveSeeds(EditorSaves& t, int option) {
    ASSERT_TRUE(t.choose("mnuSeed"));
    ASSERT_TRUE(forms::isLoaded<RanNumSeed>());
    RanNumSeed& w = forms::the<RanNumSeed>();
    EXPECT_TRUE(w.Option1(option).Value());
    t.shot(w, "editor-saves-seeds.png");
    t.drv().click(w.Command1(2));
    vb::DoEvents();
    if (forms::isLoaded<RanNumSeed>()) forms::Unload<RanNumSeed>();
}

// The run set-up opened over a qvr.bat of the given text and "Write qvr.bat and EXIT": no box
// says the file could not be read, the command written is the example's, and the engine's run
// after it is the written command's.
void saveRunSetupOver(EditorSaves& t, const std::string& bat) {
    const std::vector<std::string> args = t.exampleArgs();
    std::ofstream(fs::path(t.dataDir()) / "qvr.bat") << bat;
    const std::size_t from = t.usr().shown.size();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    t.shot(forms::the<qvrsetup>(), "editor-saves-run-setup-" + args[0] + ".png");
    t.drv().click(forms::the<qvrsetup>().Command1);
    vb::DoEvents();
    for (std::size_t i = from; i < t.usr().shown.size(); ++i) {
        EXPECT_EQ(t.usr().shown[i].title.find("unknown error"), std::string::npos) << t.usr().shown[i].text;
        EXPECT_EQ(t.usr().shown[i].text.find("Error in reading"), std::string::npos) << t.usr().shown[i].text;
    }
    const auto written = platform::readLines((fs::path(t.dataDir()) / "qvr.bat").string());
    ASSERT_TRUE(written && written->size() >= 2);
    std::vector<std::string> argv = Mod::CommandOfBAT(*written);
    ASSERT_FALSE(argv.empty());
    argv.erase(argv.begin());
    EXPECT_EQ(argv, args) << (*written)[1];
    // The run after the save is the one qvr.bat now holds.
    std::ofstream out(fs::path(t.dataDir()) / "args.txt");
    for (const std::string& w : argv) out << w << "\n";
}

// The structure file of the example's sample.
std::string structureOf(const EditorSaves& t) {
    const std::map<std::string, std::string> files = {{"rbs-au-si", "ausi.str"},
                                                      {"rbs-multilayer", "mlay.str"},
                                                      {"rbs-demo", "sio2.str"},
                                                      {"nrp-al", "alm.str"},
                                                      {"ni-au-on-si", "nias.str"}};
    return files.at(t.example.folder);
}

// The example's structure with a section added after its logical elements.
void addToStructure(EditorSaves& t, const std::string& section) {
    const std::string name = structureOf(t);
    std::string text = t.file(name);
    if (!text.empty() && text.back() != '\n') text += "\n";
    t.writeFile(name, text + section);
}

void saveStructureEditor(EditorSaves& t) {
    ASSERT_TRUE(t.choose("mnuEditStructure"));
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    Structure4& s = forms::the<Structure4>();
    t.drv().click(s.Command1(2));
    vb::DoEvents();
}

// A flag file marked auto with every flag on below the word: the engine makes its own flags
// from the profile, where without the word it would vary every value.
void writeAutoWithOwnFlags(EditorSaves& t) {
    const auto profile = numbers(t.file("qvr.prf"));
    ASSERT_GE(profile.size(), 2u);
    const int layers = static_cast<int>(profile[0].at(0));
    std::string text = std::to_string(layers) + "  auto\n";
    for (int l = 1; l <= layers; ++l) {
        for (std::size_t j = 0; j < profile.at(static_cast<std::size_t>(l)).size(); ++j)
            text += j == 0 ? "1" : "  1";
        text += "\n";
    }
    t.writeFile("qvrprf.ord", text);
}

// The example's command line with its words joined by blanks, after the engine word given.
std::string commandOf(EditorSaves& t, const std::string& engineWord) {
    std::string line = engineWord;
    for (const std::string& a : t.exampleArgs()) line += " " + a;
    return line + "\n";
}

// The words of the layer rows of a profile text (its first line gives their count).
std::vector<std::vector<std::string>> layerWords(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return out;
    const int n = static_cast<int>(vb::Val(line));
    for (int r = 0; r < n && std::getline(in, line); ++r) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        out.push_back(w);
    }
    return out;
}

// The profile with more digits than the window shows: the first layer 10.123456 TFU, the
// last 123456.789.
void profileWithManyDigits(EditorSaves& t) {
    std::istringstream in(t.file("qvr.prf"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 2u);
    const std::size_t n = static_cast<std::size_t>(vb::Val(lines[0]));
    ASSERT_GE(lines.size(), n + 1);
    auto setThickness = [&](std::size_t row, const std::string& value) {
        std::istringstream words(lines[row]);
        std::string first, rest;
        words >> first;
        std::getline(words, rest);
        lines[row] = value + rest;
    };
    setThickness(1, "10.123456");
    if (n > 1) setThickness(n, "123456.789");
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    t.writeFile("qvr.prf", text);
}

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
             const bool estimate = t.has("mcmc.bi");
             ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
             EXPECT_EQ(forms::the<qvrsetup>().Option17(0).Value(), estimate);
             t.drv().click(forms::the<qvrsetup>().Command1);
             vb::DoEvents();
             // No estimate file shown as "No" is none written: the engine runs no chain.
             EXPECT_EQ(t.has("mcmc.bi"), estimate);
             const auto bat = platform::readLines((fs::path(t.dataDir()) / "qvr.bat").string());
             ASSERT_TRUE(bat && bat->size() >= 2);
             std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
             ASSERT_FALSE(argv.empty());
             argv.erase(argv.begin());
             // The engine reads a blank argument 2 for "0" and the letter of argument 8 alone.
             EXPECT_EQ(argv, args) << (*bat)[1];
         }},
        {"variation matrix on the engine's auto file", hasProfile, saveMatrix,
         [](EditorSaves& t) {
             if (slowSearch(t)) return;
             t.localSearch();
             // A local search without the file writes its own, marked "auto".
             t.engineRun();
             ASSERT_NE(Mod::LowerText(t.file("qvrprf.ord")).find("auto"), std::string::npos);
         }},
        {"variation matrix on a user's file", hasProfile, saveMatrix,
         [](EditorSaves& t) {
             if (slowSearch(t)) return;
             t.localSearch();
             t.engineRun();
             // The user's own flags: the first cell of the matrix changed and saved.
             t.startOn(t.example);
             openMatrix(t);
             VariationMatrix& v = forms::the<VariationMatrix>();
             ASSERT_TRUE(v.Command1(1).Visible());
             t.drv().click(v.Command6(2));  // "Invert"
             t.drv().click(v.Command1(1));
             t.drv().click(v.Command12(2));
             vb::DoEvents();
             t.stop();
             ASSERT_EQ(Mod::LowerText(t.file("qvrprf.ord")).find("auto"), std::string::npos)
                 << t.file("qvrprf.ord");
         }},
        {"mcmc.bi editor", always,
         [](EditorSaves& t) {
             const std::string before = t.file("mcmc.bi");
             ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
             qvrsetup& setup = forms::the<qvrsetup>();
             EXPECT_TRUE(setup.Option17(0).Value()) << "the estimate is on while mcmc.bi exists";
             EXPECT_EQ(setup.Text1.Text(), "20");
             t.shot(setup, "editor-saves-mcmc-bi.png");
             t.drv().click(setup.Command1);
             vb::DoEvents();
             EXPECT_EQ(numbers(t.file("mcmc.bi")), numbers(before)) << t.file("mcmc.bi");
         },
         [](EditorSaves& t) {
             // The file as the run set-up writes it: a short chain of the profile's errors.
             t.writeFile("mcmc.bi", Mod::McmcBiText({20, 1, 0, 1}));
         }},
        {"seed window without a seed file", always,
         [](EditorSaves& t) {
             saveSeeds(t, 0);
             EXPECT_FALSE(t.has("ISEED"));
         }},
        {"seed window on custom seeds", always,
         [](EditorSaves& t) {
             saveSeeds(t, 2);
             EXPECT_EQ(t.file("ISEED"), "7,9\n");
         },
         [](EditorSaves& t) { t.writeFile("ISEED", "7,9\n"); }},
        {"qvr.ord editor", [](const std::string& f) { return fs::exists(fs::path(f) / "qvr.ord"); },
         [](EditorSaves& t) {
             const std::string before = t.file("qvr.ord");
             ASSERT_TRUE(t.choose("mnuORD"));
             ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
             t.drv().click(forms::the<QVRordEditor>().Command2(2));
             vb::DoEvents();
             EXPECT_EQ(t.file("qvr.ord"), before);
         }},
        {"simulation window SaveAs", hasProfile,
         [](EditorSaves& t) {
             const std::string before = t.file("qvr.prf");
             t.drv().click(forms::the<QVRcontrol>().Command5);
             vb::DoEvents();
             ASSERT_TRUE(forms::isLoaded<SimulationForm>()) << t.shownSince(0);
             SimulationForm& w = forms::the<SimulationForm>();
             t.usr().files.push_back(vb::FileDialogAnswer{(fs::path(t.dataDir()) / "qvr.prf").string(), 1});
             t.usr().boxAnswers.push_back(vb::vbYes);  // a question about overwriting
             t.drv().click(w.Command1(5));
             vb::DoEvents();
             t.shot(w, "editor-saves-simulation-window.png");
             t.drv().click(w.Command3(2));
             vb::DoEvents();
             // The window's hand-shake with a repeat-mode engine is not the example's run.
             for (const char* talk : {"talk.w", "talk.n"})
                 fs::remove(platform::resolveCase((fs::path(t.dataDir()) / talk).string()));
             // Every value as the file read gave it, digit for digit.
             EXPECT_EQ(layerWords(t.file("qvr.prf")), layerWords(before)) << t.file("qvr.prf");
         },
         profileWithManyDigits},
        {"structure editor on a gamma section with every model off", always,
         saveStructureEditor,
         [](EditorSaves& t) { addToStructure(t, "rough gamma 50\n0 0 0\n"); },
         "n_recursive_max="},
        {"structure editor on a Gaussian section before a surface section", always,
         saveStructureEditor,
         [](EditorSaves& t) {
             addToStructure(t, "rough gauss\n0 0 0\nsurface\n0 0\n0 0\n1 1\n");
         },
         "User imposed Gaussian roughness"},
        {"QVRPRF.ORD editor on an auto file with flags of its own", hasProfile,
         [](EditorSaves& t) {
             // The engine's run wrote its own auto file: the user's is put back.
             writeAutoWithOwnFlags(t);
             ASSERT_TRUE(t.choose("mnuQVRPRF_ORD"));
             ASSERT_TRUE(forms::isLoaded<setupQVRprfOrd>());
             t.drv().click(forms::the<setupQVRprfOrd>().Command3);
             vb::DoEvents();
             ASSERT_TRUE(forms::isLoaded<VariationMatrix>());
             t.shot(forms::the<VariationMatrix>(), "editor-saves-qvrprf-ord-auto.png");
             t.drv().click(forms::the<VariationMatrix>().Command12(2));
             vb::DoEvents();
             const auto saved = linesOfText(t.file("qvrprf.ord"));
             ASSERT_FALSE(saved.empty());
             // Without the word the engine would search every value, a run of its own length.
             ASSERT_NE(Mod::LowerText(saved[0]).find("auto"), std::string::npos) << saved[0];
             if (forms::isLoaded<setupQVRprfOrd>()) forms::Unload<setupQVRprfOrd>();
         },
         [](EditorSaves& t) {
             if (slowSearch(t)) return;
             t.localSearch();
             writeAutoWithOwnFlags(t);
         }},
        {"run set-up over the engine's own command file", always,
         [](EditorSaves& t) { saveRunSetupOver(t, commandOf(t, "qvr")); }},
        {"run set-up over the program's file from another folder", always,
         [](EditorSaves& t) {
             // As the program wrote it where the folder and the engine were before they moved.
             std::string line = "'/elsewhere/engine/qvr'";
             const std::vector<std::string> a = t.exampleArgs();
             for (std::size_t i = 0; i < a.size(); ++i)
                 line += i == 0 ? " '" + a[i] + "'" : (i >= 2 && i <= 6 ? "  " : " ") + a[i];
             saveRunSetupOver(t, "cd '/elsewhere/data'\n" + line + " \n");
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
    this->example = example;
    if (row.setUp) {
        row.setUp(*this);
        if (HasFatalFailure() || IsSkipped()) return;
    }
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());
    const std::vector<std::string> consoleBefore = consoleLines(row.console);
    if (row.console) {
        ASSERT_FALSE(consoleBefore.empty()) << "the engine's run shows no " << row.console;
    }
    start();
    openBatch(example.batch);
    const std::size_t from = user.shown.size();
    row.openAndSave(*this);
    if (HasFatalFailure()) return;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("nexpected"), std::string::npos) << boxesSince(from);
    const auto after = engineRun();
    if (row.console) {
        EXPECT_EQ(consoleLines(row.console), consoleBefore) << file(structureOf(*this));
    }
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

// ---- what the windows show ----

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// rbs-multilayer has no qvr.ord: the engine runs its sample. The selection editor shows it
// selected, and its save keeps the engine running it.
TEST_F(EditorSaves, TheSelectionEditorWithoutQvrOrdShowsTheSamplesTheEngineRuns) {
    prepare(kExamples[1], false);
    ASSERT_FALSE(has("qvr.ord"));
    start();
    openBatch("mlay.spc");
    ASSERT_TRUE(choose("mnuORD"));
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    QVRordEditor& e = forms::the<QVRordEditor>();
    ASSERT_EQ(e.List1.ListCount(), 1);
    EXPECT_TRUE(e.List1.Selected(0));
    shot(e, "editor-saves-qvr-ord-without-file.png");
    driver.click(e.Command2(2));
    EXPECT_EQ(file("qvr.ord"), "1\n");
    // The run of the selection (letter x) fits the sample as the run without the file did.
    std::ofstream(fs::path(data) / "args.txt") << "mlay\n0\n0\n1\n1\n0\n0\nx\n1\n0\n";
    fs::remove(fs::path(data) / "mla01.res");
    engineRun();
    EXPECT_TRUE(has("mla01.res"));
}

// The technical window after a speed change shows the values the file then gets: Ultra-Slow
// chosen in ni-au-on-si, then Fast in a new folder.
TEST_F(EditorSaves, TheTechnicalWindowShowsTheStopValueTheFileGets) {
    prepare(kExamples[4], false);
    start();
    openBatch("nias.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    driver.click(forms::the<qvrsetup>().Option1(5));
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    EXPECT_EQ(forms::the<Technical>().Text1(5).Text(), ".001") << "Ultra-Slow stops at .001";
    const fs::path fresh = root / "fresh";
    fs::create_directories(fresh);
    Mod::ChngeDir::OK("0", fresh.string(), "");
    vb::DoEvents();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    qvrsetup& setup = forms::the<qvrsetup>();
    driver.click(setup.Option1(2));
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    Technical& w = forms::the<Technical>();
    const std::string shown = w.Text1(5).Text();
    EXPECT_EQ(shown, w.Text2(7).Text());
    shot(w, "editor-saves-technical-fast-after-ultra-slow.png");
    driver.click(setup.Command1);
    const std::vector<std::string> tcn =
        linesOf(platform::readText((fresh / "qvr.tcn").string()).value_or(""));
    ASSERT_GE(tcn.size(), 22u);
    std::istringstream line11(tcn[10]);
    double error1 = 0, error2 = 0;
    line11 >> error1 >> error2;
    EXPECT_DOUBLE_EQ(error2, vb::Val(shown)) << "window " << shown << ", file line 11 " << tcn[10];
    EXPECT_DOUBLE_EQ(error2, 0.005) << "Fast stops at .005";
    EXPECT_EQ(tcn.size(), 22u) << "no optional line the engine takes by default";
}

// ni-au-on-si's technical file with every optional line and values the engine takes beyond
// 16 bits or as reals (line 9's annealing counts, line 25's 70000 stopping-power values, which
// the engine corrects to its maximum): the technical window shows them, and its "Save TCN" with
// no edit keeps every line, so that the engine runs the folder as before.
TEST_F(EditorSaves, TheTechnicalWindowKeepsEveryValueTheEngineReads) {
    prepare(kExamples[4], false);
    std::vector<std::string> lines = linesOf(file("qvr.tcn"));
    ASSERT_EQ(lines.size(), 22u);
    lines[8] = "40.5 100";
    for (const char* tail : {"2000", "1000", "70000", "0", "0", "0", "0", "0"}) lines.push_back(tail);
    {
        std::ofstream out(fs::path(data) / "qvr.tcn");
        for (const std::string& l : lines) out << l << "\n";
    }
    const std::string before = file("qvr.tcn");
    const auto run = engineRun();
    ASSERT_NE(platform::readText((root / "engine-output.txt").string()).value_or("").find("Maximum of 10000 stopping power values"),
              std::string::npos)
        << "the engine takes line 25";
    start();
    openBatch("nias.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    qvrsetup& setup = forms::the<qvrsetup>();
    driver.click(setup.ShowTechSet);
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    Technical& w = forms::the<Technical>();
    EXPECT_EQ(w.Text2(3).Text(), "40.5");
    EXPECT_EQ(w.Text2(20).Text(), "70000");
    shot(w, "editor-saves-technical-beyond-16-bits.png");
    driver.click(w.Command1);
    vb::DoEvents();
    EXPECT_EQ(numbers(file("qvr.tcn")), numbers(before)) << file("qvr.tcn");
    driver.click(setup.Command2);
    const auto after = engineRun();
    ASSERT_EQ(after.size(), run.size());
    for (const auto& [name, text] : run) {
        const auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name;
        EXPECT_EQ(it->second, text) << name << " changed after Save TCN";
    }
}

// The seed window, from its menu entry, shows what the engine does with the seed file: a zero
// among the seeds is the engine's clock ("Random"), and a file the engine stops on is kept as
// it is by "Save" unless the user chooses an option; the engine then stops on it as before.
TEST_F(EditorSaves, TheSeedWindowShowsWhatTheEngineDoesWithTheSeedFile) {
    prepare(kExamples[0], false);
    start();
    openBatch("ausi.spc");
    writeFile("ISEED", "0,5\n");
    ASSERT_TRUE(choose("mnuSeed"));
    RanNumSeed* w = &forms::the<RanNumSeed>();
    EXPECT_TRUE(w->Option1(1).Value()) << "a zero seed: the engine takes its seeds from the clock";
    EXPECT_FALSE(w->Option1(2).Value());
    EXPECT_FALSE(w->Text1(0).Enabled());
    driver.click(w->Command1(2));
    EXPECT_EQ(file("ISEED"), "0,5\n") << "the same seeds, the same run";
    if (forms::isLoaded<RanNumSeed>()) forms::Unload<RanNumSeed>();

    writeFile("ISEED", "1 x\n");
    ASSERT_NE(runEngineWithExampleArgs(), 0) << "the engine stops on the file";
    user.boxAnswers.push_back(vb::vbNo);  // "iseed is wrong format.  Delete?"
    ASSERT_TRUE(choose("mnuSeed"));
    w = &forms::the<RanNumSeed>();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->Option1(i).Value()) << i;
    shot(*w, "editor-saves-seeds-unreadable.png");
    driver.click(w->Command1(2));
    EXPECT_EQ(file("ISEED"), "1 x\n");
    if (forms::isLoaded<RanNumSeed>()) forms::Unload<RanNumSeed>();
    EXPECT_NE(runEngineWithExampleArgs(), 0);
    EXPECT_NE(platform::readText((root / "engine-output.txt").string()).value_or("").find("Read error in file"),
              std::string::npos);
}

// rbs-au-si after a custom run set up from the front end, in a folder without qvr.tcn: EXIT
// with the settings saved, and a new start. Nothing reports an internal error, and the
// technical window opens on the values of a new folder's file, never a design placeholder.
TEST_F(EditorSaves, ARestartInAFolderWithoutTheTechnicalFileShowsNoBoxAndNoPlaceholder) {
    prepare(kExamples[0], false);
    std::ofstream(fs::path(data) / "qvr.bat")
        << "cd '" << data << "'\n'" << (fs::path(engine) / "qvr").string()
        << "' 'ausi' 6  0  1  1  0  1 x 1 0\n";
    ASSERT_FALSE(has("qvr.tcn"));
    start();
    openBatch("ausi.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    driver.click(forms::the<qvrsetup>().ShowTechSet);
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    // The start-up gave the custom run the technical file it reads, so the set-up window,
    // reopened on the way out, finds it; then "EXIT - Do you want to save Talvo.INI?".
    ASSERT_TRUE(has("qvr.tcn"));
    user.boxAnswers.push_back(vb::vbYes);
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("EXIT"));
    vb::DoEvents();
    ASSERT_TRUE(has("talvo.ini")) << boxesSince();
    MainWindows::EndTalvo();
    fs::remove(fs::path(data) / "qvr.tcn");

    const std::size_t from = user.shown.size();
    start();
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("nexpected"), std::string::npos) << boxesSince(from);
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    driver.click(forms::the<qvrsetup>().ShowTechSet);
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    Technical& w = forms::the<Technical>();
    for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 22, 23, 24, 25}) {
        EXPECT_FALSE(w.Text2(b).Text().empty()) << b;
        EXPECT_EQ(w.Text2(b).Text().find("Text"), std::string::npos) << b;
    }
    EXPECT_EQ(w.Text1(5).Text().find("Text"), std::string::npos);
    EXPECT_EQ(w.Text2(1).Text(), ".23") << "the annealing values of a new folder's file";
    EXPECT_EQ(w.Text2(18).Text(), "2000") << "the engine's own internal layers";
    shot(w, "editor-saves-technical-restart-without-file.png");
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("nexpected"), std::string::npos) << boxesSince(from);
    // Its save writes the file the custom run needs, and the engine runs on it.
    driver.click(w.Command1);
    ASSERT_TRUE(has("qvr.tcn"));
    EXPECT_EQ(linesOf(file("qvr.tcn")).size(), 22u);
}

// Element selection on rbs-multilayer's structure after the file was changed (nitrogen taken
// out, and qvr.prf with it) since the program read it: the editor saves the file it opens, and
// the engine reads the profile with it.
TEST_F(EditorSaves, ElementSelectionSavesTheStructureFileAsItIsNow) {
    prepare(kExamples[1], false);
    start();
    openBatch("mlay.spc");
    ASSERT_TRUE(choose("mnuReplStruc"));
    driver.click(forms::the<Structure1>().Command2);
    ASSERT_FALSE(forms::isLoaded<Structure1>());
    std::ofstream(fs::path(data) / "mlay.str")
        << "1 100000\n5\nAu\n0 0\n0 1\nAg\n0 0\n0 1\nTi\n0 0\n0 1\nO\n0 0\n0 1\nSi\n0 0\n0 1\n";
    std::ofstream(fs::path(data) / "qvr.prf")
        << "3\n200 0.8 0.2 0 0 0\n1500 0 0 0.4 0.6 0\n20000 0 0 0 0 1\n";
    ASSERT_TRUE(choose("mnuReplStruc"));
    Structure1& e = forms::the<Structure1>();
    EXPECT_EQ(e.Check1(6).Value(), forms::vbUnchecked) << "N is not in the file";
    user.boxAnswers.push_back(vb::vbOK);
    driver.click(e.Command6);
    const std::string saved = file("mlay.str");
    EXPECT_EQ(saved.find("N\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" 5 "), std::string::npos) << saved;
    EXPECT_EQ(numbers(file("qvr.prf"))[1], (std::vector<double>{200, 0.8, 0.2, 0, 0, 0}))
        << "the profile fits as it was";
    engineRun();
    EXPECT_EQ(platform::readText((root / "engine-output.txt").string()).value_or("").find("Error while reading prf"),
              std::string::npos);
    EXPECT_TRUE(has("mla01.res"));
}

// A structure edit on rbs-multilayer (nitrogen taken out in the element selection) brings the
// sample's own profile mla01.prf and the user's QVRPRF.ORD to the new columns, as qvr.prf: a
// run from the sample's own profile (selection letter p) reads each element's amounts.
TEST_F(EditorSaves, AStructureEditBringsTheSamplesOwnProfileAndTheFlagFile) {
    prepareOwnProfileAndFlags();
    start();
    openBatch("mlay.spc");
    ASSERT_TRUE(choose("mnuReplStruc"));
    Structure1& e = forms::the<Structure1>();
    ASSERT_EQ(e.Check1(6).Caption(), "N");
    driver.click(e.Check1(6));
    ASSERT_EQ(e.Check1(6).Value(), forms::vbUnchecked);
    user.boxAnswers.push_back(vb::vbOK);
    driver.click(e.Command6);
    for (const char* name : {"qvr.prf", "mla01.prf"}) {
        const std::vector<std::string> p = linesOf(file(name));
        ASSERT_EQ(p.size(), 4u) << name;
        std::istringstream layer2(p[2]);
        std::vector<double> v;
        for (double x; layer2 >> x;) v.push_back(x);
        ASSERT_EQ(v.size(), 6u) << name << ": " << p[2];
        EXPECT_NEAR(v[3], 0.333333, 1e-6) << name << ": Ti keeps its amount";
        EXPECT_NEAR(v[4], 0.533333, 1e-6) << name << ": O keeps its amount";
    }
    const std::vector<std::string> flags = linesOf(file("qvrprf.ord"));
    ASSERT_EQ(flags.size(), 4u);
    std::istringstream row2(flags[2]);
    std::vector<double> f;
    for (double x; row2 >> x;) f.push_back(x);
    EXPECT_EQ(f, (std::vector<double>{1, 0, 0, 1, 1, 0})) << flags[2];

    std::ofstream(fs::path(data) / "qvr.ord") << "1\n";
    std::ofstream(fs::path(data) / "args.txt") << "mlay\n0\n0\n1\n1\n0\n0\np\n1\n0\n";
    fs::remove(fs::path(data) / "mla01.res");
    engineRun();
    const std::string report = file("mla01.res");
    ASSERT_FALSE(report.empty()) << platform::readText((root / "engine-output.txt").string()).value_or("");
    EXPECT_NE(report.find("mla01.prf"), std::string::npos) << "the run read the sample's own profile";
}

// The same through the structure editor: nitrogen deleted and the structure saved.
TEST_F(EditorSaves, TheStructureEditorBringsTheSamplesOwnProfileAndTheFlagFile) {
    prepareOwnProfileAndFlags();
    start();
    openBatch("mlay.spc");
    ASSERT_TRUE(choose("mnuEditStructure"));
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    Structure4& s = forms::the<Structure4>();
    // The structure file's lines: thickness, count, then three lines per LE; N is the fifth.
    ASSERT_EQ(Mod::Trim(s.List1.List(14)), "N");
    drv().select(s.List1, 14);
    ASSERT_EQ(s.LElt, 5);
    drv().click(s.Command3(2));
    drv().click(s.Command1(2));
    ASSERT_EQ(file("mlay.str").find("\nN\n"), std::string::npos) << file("mlay.str");
    for (const char* name : {"qvr.prf", "mla01.prf", "qvrprf.ord"}) {
        const auto rows = numbers(file(name));
        ASSERT_EQ(rows.size(), 4u) << name;
        ASSERT_EQ(rows[2].size(), 6u) << name << "\n" << file(name);
    }
    EXPECT_EQ(numbers(file("mla01.prf"))[2], (std::vector<double>{1500, 0, 0, 0.333333, 0.533333, 0}));
    EXPECT_EQ(numbers(file("qvrprf.ord"))[2], (std::vector<double>{1, 0, 0, 1, 1, 0}));
}

// One session on two batches: rbs-multilayer's selection editor opened and cancelled, then
// rbs-demo's batch, whose qvr.ord leaves its one sample out. Opening it writes no file of it, and
// the engine runs it as before.
TEST_F(EditorSaves, ACancelledSelectionOfOneBatchLeavesTheNextBatchsSelection) {
    prepare(kExamples[2], true);
    const fs::path other = fs::path(data) / "mlay";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/rbs-multilayer"))
        fs::copy(e.path(), other / e.path().filename(), fs::copy_options::recursive);
    const std::string ord = file("qvr.ord");
    ASSERT_EQ(numbers(ord), (std::vector<std::vector<double>>{{0}}));
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());
    start();
    openBatch("mlay/mlay.spc");
    ASSERT_EQ(Mod::BatchName, "mlay");
    ASSERT_TRUE(choose("mnuORD"));
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    shot(forms::the<QVRordEditor>(), "editor-saves-qvr-ord-cancelled.png");
    driver.click(forms::the<QVRordEditor>().Command2(1));
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>());
    EXPECT_FALSE(fs::exists(other / "qvr.ord")) << "a cancelled editor writes nothing";
    openBatch("demo.spc");
    ASSERT_EQ(Mod::BatchName, "demo");
    EXPECT_EQ(file("qvr.ord"), ord) << "opening a batch writes no selection";
    stop();
    EXPECT_EQ(file("qvr.ord"), ord);
    const auto after = engineRun();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, text] : before) {
        const auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name;
        EXPECT_EQ(it->second, text) << name << " changed after the other batch's cancelled selection";
    }
}

}  // namespace
