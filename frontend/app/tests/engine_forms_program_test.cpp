// Forms of the engine's input files that the editors must keep: each row builds a folder
// from a shipped example with one such form, runs our engine on it, opens the editor of the
// file through the program and saves with no edit. The engine's reports and spectra after
// the save are those before it, and the file still holds the form as the engine reads it.
// Rows also cover what a save leaves in the folder and what it does to a file changed on
// disk since the program read it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

class EngineForms : public talvo_program::ProgramTest {
  protected:
    EngineForms() { user.keepWarnings = true; }

    std::string file(const std::string& name) const {
        return readFile(platform::resolveCase((fs::path(data) / name).string()));
    }
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(data) / name, std::ios::binary) << text;
    }
    void writeArgs(const std::vector<std::string>& args) {
        std::ofstream out(fs::path(data) / "args.txt");
        for (const std::string& a : args) out << a << "\n";
    }
    // The reports, result batches and spectra the engine wrote, without their time lines, and
    // the lines of its console output that report what it read from the structure.
    std::map<std::string, std::string> engineRun() {
        EXPECT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = Mod::LowerText(e.path().filename().string());
            const std::string ext = e.path().extension().string();
            const bool spectrum = ext == ".dat" && name.size() > 8 &&
                                  (name.find("f01") != std::string::npos ||
                                   name.find("x01") != std::string::npos);
            if (ext != ".res" && ext != ".spx" && !spectrum) continue;
            std::string kept;
            for (const std::string& line : linesOf(readFile(e.path())))
                if (line.find(" run ") == std::string::npos &&
                    line.find("date and time") == std::string::npos)
                    kept += line + "\n";
            out[name] = kept;
        }
        std::string said;
        for (const std::string& line : linesOf(readFile(root / "engine-output.txt")))
            if (line.find("rough") != std::string::npos || line.find("n_recursive") != std::string::npos)
                said += line + "\n";
        out["console"] = said;
        return out;
    }
    void expectSameRun(const std::map<std::string, std::string>& before,
                       const std::map<std::string, std::string>& after, const std::string& what) {
        ASSERT_EQ(after.size(), before.size()) << what;
        for (const auto& [name, text] : before) {
            const auto it = after.find(name);
            ASSERT_NE(it, after.end()) << name;
            EXPECT_TRUE(it->second == text) << name << " changed after " << what;
        }
    }
    std::size_t boxesWith(const std::string& part, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            n += user.shown[i].kind == "box" && user.shown[i].text.find(part) != std::string::npos;
        return n;
    }
    bool choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        if (!entry || !entry->choose()) return false;
        vb::DoEvents();
        return true;
    }
    // The structure editor from its menu entry, Save, then Exit.
    void saveStructure() {
        ASSERT_TRUE(choose("mnuEditStructure"));
        ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
        Structure4& s = forms::the<Structure4>();
        EXPECT_FALSE(forms::testkit::saveScreenshot(s, "engine-forms-structure.png").empty());
        driver.click(s.Command1(2));
        vb::DoEvents();
        if (forms::isLoaded<Structure4>()) driver.click(forms::the<Structure4>().Command1(1));
        vb::DoEvents();
    }
    // The profile editor from the run set-up, "Save and Exit".
    void saveProfile() {
        ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
        qvrsetup& setup = forms::the<qvrsetup>();
        driver.click(setup.Command5);
        ASSERT_TRUE(forms::isLoaded<PRFroughness>());
        driver.click(forms::the<PRFroughness>().Command2(2));
        vb::DoEvents();
        driver.click(setup.Command2);
        vb::DoEvents();
    }
};

// ---- files saved with no edit run as before ----

struct EngineForm {
    const char* name;
    const char* folder;
    const char* batch;
    std::function<void(EngineForms&)> setUp;     // the form put into the folder
    std::function<void(EngineForms&)> save;      // the editor opened and saved with no edit
    std::function<void(EngineForms&)> check;     // the form still in the file
};

class EngineFormsTable : public EngineForms, public ::testing::WithParamInterface<EngineForm> {
  public:
    // What the rows use of the fixture.
    void put(const std::string& name, const std::string& text) { writeFile(name, text); }
    std::string get(const std::string& name) const { return file(name); }
    void args(const std::vector<std::string>& a) { writeArgs(a); }
    void structureSave() { saveStructure(); }
    void profileSave() { saveProfile(); }
    // The geometry editor from its menu entry, Ctrl+S.
    void geometrySave() {
        ASSERT_TRUE(choose("mnuCreateGeom"));
        ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        Geometry1Form& g = forms::the<Geometry1Form>();
        EXPECT_FALSE(forms::testkit::saveScreenshot(g, "engine-forms-geometry.png").empty());
        forms::Menu* save = g.findMenu("mnuSaveFile");
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->choose());
        vb::DoEvents();
    }
    std::size_t boxes(const std::string& part) const { return boxesWith(part); }
    // rbs-multilayer's geometry with head line k (0-based) replaced.
    void headLine(std::size_t k, const std::string& text) {
        auto lines = linesOf(file("mlay170.geo"));
        ASSERT_LT(k, lines.size());
        lines[k] = text;
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        writeFile("mlay170.geo", out);
    }
    std::vector<std::string> geometryLines() const { return linesOf(file("mlay170.geo")); }
    forms::testkit::Driver& drv() { return driver; }
    talvo_program::CarefulUser& usr() { return user; }
    const std::string& folder() const { return data; }
};

void PrintTo(const EngineForm& f, std::ostream* os) {
    *os << f.name;
}

TEST_P(EngineFormsTable, SavedWithNoEditTheEngineRunsAsBefore) {
    const EngineForm& f = GetParam();
    copyExampleRun(f.folder);
    f.setUp(*this);
    if (HasFatalFailure()) return;
    const auto before = engineRun();
    start();
    openBatch(f.batch);
    const std::size_t from = user.shown.size();
    f.save(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxesWith("nexpected", from), 0u) << boxesSince(from);
    f.check(*this);
    MainWindows::EndTalvo();
    expectSameRun(before, engineRun(), std::string("the save of ") + f.name);
}

EngineFormsTable& as(EngineForms& t) {
    return static_cast<EngineFormsTable&>(t);
}

// rbs-multilayer's sample profile of its own: qvr.prf with a thicker first layer.
std::string ownProfile(std::string common) {
    common.replace(common.find("200 "), 4, "400 ");
    return common;
}

// The example's engine words with the selection letter given.
std::vector<std::string> mlayArgs(const std::string& letter) {
    return {"mlay", "0", "0", "1", "1", "0", "0", letter, "1", "0"};
}

const EngineForm kForms[] = {
    // The selection letter "p": the samples qvr.ord selects, each from its own profile.
    {"run_setup_selection_p", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) {
         auto& r = as(t);
         r.put("mla01.prf", ownProfile(r.get("qvr.prf")));
         r.put("qvr.ord", "1\n");
         r.args(mlayArgs("p"));
         r.put("qvr.bat", "qvr mlay 0 0 1 1 0 0 p 1 0\n");
     },
     [](EngineForms& t) {
         auto& r = as(t);
         // The set-up first seen over a command that runs every sample, then over the file
         // with the letter, as after a run of the whole batch.
         r.put("qvr.bat", "qvr mlay 0 0 1 1 0 0 n 1 0\n");
         ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
         r.drv().click(forms::the<qvrsetup>().Command2);
         vb::DoEvents();
         r.put("qvr.bat", "qvr mlay 0 0 1 1 0 0 p 1 0\n");
         ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
         qvrsetup& setup = forms::the<qvrsetup>();
         EXPECT_EQ(setup.Option1(0).Caption(), "Sim from bs.PRF");
         EXPECT_FALSE(forms::testkit::saveScreenshot(setup, "engine-forms-run-setup-p.png").empty());
         r.drv().click(setup.Command1);
         vb::DoEvents();
     },
     [](EngineForms& t) {
         const auto bat = platform::readLines((fs::path(as(t).folder()) / "qvr.bat").string());
         ASSERT_TRUE(bat && !bat->empty());
         std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
         ASSERT_FALSE(argv.empty());
         argv.erase(argv.begin());
         EXPECT_EQ(argv, mlayArgs("p")) << bat->back();
         // The run before the save wrote its result over the sample's profile: the run after
         // it starts from the same profile again.
         as(t).put("mla01.prf", ownProfile(as(t).get("qvr.prf")));
     }},
    // A gamma roughness with its point count, which the engine takes as the depth of its
    // recursion.
    {"structure_gamma_count", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) {
         as(t).put("mlay.str", as(t).get("mlay.str") + "rough gamma 50\n0 1 0\n10 0\n5 0\n100 0\n");
     },
     [](EngineForms& t) { as(t).structureSave(); },
     [](EngineForms& t) {
         bool found = false;
         for (const std::string& line : linesOf(as(t).get("mlay.str"))) {
             const auto w = wordsOf(line);
             if (w.empty() || Mod::LowerText(w[0]) != "rough") continue;
             found = true;
             ASSERT_EQ(w.size(), 3u) << line;
             EXPECT_EQ(Mod::LowerText(w[1]), "gamma");
             EXPECT_EQ(w[2], "50");
         }
         EXPECT_TRUE(found) << as(t).get("mlay.str");
     }},
    // A depth range with no end: the LE from 100 TFU down.
    {"structure_open_depth_range", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) {
         std::string s = as(t).get("mlay.str");
         // The range of the third LE (Ti).
         const std::size_t ti = s.find("Ti\n0 0\n");
         ASSERT_NE(ti, std::string::npos);
         s.replace(ti, 7, "Ti\n100 0\n");
         as(t).put("mlay.str", s);
     },
     [](EngineForms& t) { as(t).structureSave(); },
     [](EngineForms& t) {
         const auto lines = linesOf(as(t).get("mlay.str"));
         std::size_t at = 0;
         while (at < lines.size() && wordsOf(lines[at]) != std::vector<std::string>{"Ti"}) ++at;
         ASSERT_LT(at + 1, lines.size());
         const auto w = wordsOf(lines[at + 1]);
         ASSERT_EQ(w.size(), 2u) << lines[at + 1];
         EXPECT_EQ(std::stod(w[0]), 100.0) << lines[at + 1];
         EXPECT_EQ(std::stod(w[1]), 0.0) << lines[at + 1];
     }},
    // A molecule line that is the name of a compound of the engine's data base: the engine
    // takes its elements and density from there, and the line stays the name.
    {"structure_compound_name", "rbs-au-si", "ausi.spc",
     [](EngineForms& t) {
         std::string s = as(t).get("ausi.str");
         const std::size_t si = s.find("Si\n");
         ASSERT_NE(si, std::string::npos);
         s.replace(si, 3, "Al2O3\n");
         as(t).put("ausi.str", s);
     },
     [](EngineForms& t) {
         as(t).structureSave();
         EXPECT_EQ(as(t).boxes("Unrecognised"), 0u);
     },
     [](EngineForms& t) {
         const auto lines = linesOf(as(t).get("ausi.str"));
         std::size_t named = 0;
         for (const std::string& line : lines) named += wordsOf(line) == std::vector<std::string>{"Al2O3"};
         EXPECT_EQ(named, 1u) << as(t).get("ausi.str");
     }},
    // A profile value with more digits than a single-precision number holds.
    {"profile_digits", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) {
         std::string p = as(t).get("qvr.prf");
         p.replace(p.find("20000 "), 6, "123456.789 ");
         as(t).put("qvr.prf", p);
     },
     [](EngineForms& t) { as(t).profileSave(); },
     [](EngineForms& t) {
         EXPECT_NE(as(t).get("qvr.prf").find("123456.789 "), std::string::npos) << as(t).get("qvr.prf");
     }},
};

// Geometry heads the engine reads and the editor must open and keep.
const EngineForm kGeometryForms[] = {
    // A blank geometry type line: the engine takes IBM from its blank first column.
    {"geometry_blank_type_line", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) { as(t).headLine(5, ""); },
     [](EngineForms& t) { as(t).geometrySave(); },
     [](EngineForms& t) {
         EXPECT_EQ(as(t).boxes("too soon"), 0u);
         const auto lines = as(t).geometryLines();
         ASSERT_GT(lines.size(), 6u);
         EXPECT_EQ(lines[5], "");
         EXPECT_EQ(wordsOf(lines[6]), (std::vector<std::string>{"0", "170"}));
     }},
    // Variation words that are no numbers: the engine runs no variation of them.
    {"geometry_variation_words", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) {
         as(t).headLine(4, "15 0 1 x");
         as(t).headLine(6, "0 170 a b");
     },
     [](EngineForms& t) { as(t).geometrySave(); },
     [](EngineForms& t) {
         EXPECT_EQ(as(t).boxes("not recognised"), 0u);
         EXPECT_EQ(as(t).boxes("bad assignments"), 0u);
         const auto lines = as(t).geometryLines();
         ASSERT_GT(lines.size(), 6u);
         EXPECT_EQ(wordsOf(lines[4]), (std::vector<std::string>{"15", "0", "1", "x"}));
         EXPECT_EQ(wordsOf(lines[6]), (std::vector<std::string>{"0", "170", "a", "b"}));
     }},
    // A readgeo line before the head: the engine reads the head below it and applies the
    // named file's lines over it.
    {"geometry_readgeo_head_file", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) {
         as(t).put("rg.txt", "energy 1900\ncalib 2.01 1\n");
         as(t).put("mlay170.geo", "readgeo rg.txt\n" + as(t).get("mlay170.geo"));
         as(t).put("head.txt", as(t).get("mlay170.geo"));
     },
     [](EngineForms& t) { as(t).geometrySave(); },
     [](EngineForms& t) {
         EXPECT_EQ(as(t).boxes("too soon"), 0u);
         EXPECT_EQ(as(t).boxes("applies the lines of rg.txt"), 1u);
         const auto was = linesOf(as(t).get("head.txt"));
         const auto now = as(t).geometryLines();
         ASSERT_GE(now.size(), 10u);
         EXPECT_EQ(now[0], "readgeo rg.txt");
         for (std::size_t k = 1; k < 10; ++k) EXPECT_EQ(wordsOf(now[k]), wordsOf(was[k])) << k;
     }},
    // The same with no such file, which the engine passes over.
    {"geometry_readgeo_missing_file", "rbs-multilayer", "mlay.spc",
     [](EngineForms& t) { as(t).put("mlay170.geo", "readgeo rg.txt\n" + as(t).get("mlay170.geo")); },
     [](EngineForms& t) { as(t).geometrySave(); },
     [](EngineForms& t) {
         EXPECT_EQ(as(t).boxes("does not exist"), 0u);
         const auto now = as(t).geometryLines();
         ASSERT_FALSE(now.empty());
         EXPECT_EQ(now[0], "readgeo rg.txt");
     }},
};

INSTANTIATE_TEST_SUITE_P(Geometry, EngineFormsTable, ::testing::ValuesIn(kGeometryForms),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Forms, EngineFormsTable, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what a save leaves and what it overwrites ----

// The structure editor works on copies of the profile while it is open; once it is closed
// after a save, none is left in the data folder.
TEST_F(EngineForms, TheStructureEditorLeavesNoWorkingCopyBehind) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    saveStructure();
    EXPECT_FALSE(forms::isLoaded<Structure4>());
    for (const char* name : {"keepQVR.PRF", "temporaryQVR.PRF"})
        EXPECT_FALSE(fs::exists(platform::resolveCase((fs::path(data) / name).string()))) << name;
}

// A structure file changed on disk after the batch was opened is not overwritten by the
// structure read before: the save asks, once, and No leaves the file as it is now.
TEST_F(EngineForms, AStructureChangedOnDiskIsNotOverwrittenUnasked) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    std::string changed = file("ausi.str");
    changed.replace(changed.find("1 100000"), 8, "1 200000");
    writeFile("ausi.str", changed);
    const std::size_t from = user.shown.size();
    saveStructure();
    EXPECT_EQ(boxesWith("changed on disk", from), 1u) << boxesSince(from);
    EXPECT_EQ(file("ausi.str"), changed);
}

// The DEPTH parameter file saved with an empty program folder (the program beside the data)
// reads back as written: the next reading looks for the program there, not in a folder named
// after the temperature on the line below.
TEST_F(EngineForms, TheDepthParameterFileWithNoFolderReadsBackAsWritten) {
    copyExampleRun("rbs-multilayer");
    {
        const fs::path geo = fs::path(data) / "mlay170.geo";
        const auto lines = linesOf(readFile(geo));
        std::string text;
        for (std::size_t i = 0; i < lines.size() && i < 9; ++i) text += lines[i] + "\n";
        std::ofstream(geo, std::ios::binary) << text << "zbl90\nbohr 1\nwdepth wd.par\n";
    }
    start();
    openBatch("mlay.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    driver.click(forms::the<Geometry1Form>().Command1);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
    Geometry2Form& a = forms::the<Geometry2Form>();
    a.Topics.setTab(0);
    driver.click(a.Command7);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<DepthParFile>()) << boxesSince();
    DepthParFile& d = forms::the<DepthParFile>();
    d.Text1(0).setText("");
    const std::string temperature = d.Text1(1).Text();
    ASSERT_FALSE(temperature.empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "engine-forms-depth-par.png").empty());
    driver.click(d.Command1(0));
    vb::DoEvents();
    const auto written = linesOf(file("wd.par"));
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0], "");

    // The next reading of the geometry (the batch opened again).
    MainWindows::EndTalvo();
    start();
    const std::size_t from = user.shown.size();
    openBatch("mlay.spc");
    EXPECT_EQ(boxesWith(temperature + "/", from), 0u) << boxesSince(from);
}

}  // namespace
