// A structure whose concentration limits hold only in the layers that hold their logical
// element (the word d after the limits), opened in the structure file editor and saved with
// no edit: the file keeps the limits and their word, and the engine runs it as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class StructureMarksProgramTest : public ProgramTest {
  protected:
    std::string file(const std::string& name) const {
        return platform::readText(platform::resolveCase((fs::path(data) / name).string())).value_or("");
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(file(name));
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
    // The engine's report of its run, without the lines that stamp the time of the run.
    std::string engineRun() {
        EXPECT_EQ(runEngineWithExampleArgs(), 0)
            << platform::readText((root / "engine-output.txt").string()).value_or("");
        std::string kept;
        std::istringstream in(file("mla01.res"));
        for (std::string l; std::getline(in, l);)
            if (l.find(" run ") == std::string::npos) kept += l + "\n";
        return kept;
    }
    // The silver LE's concentration line as the engine read it: its fitted-structure file
    // repeats the line, as numbers and words.
    std::vector<std::string> silverLimitsRead() const {
        const std::vector<std::string> fitted = lines("mlas01.str");
        std::vector<std::string> words;
        if (fitted.size() < 8) return words;
        std::istringstream in(fitted[7]);
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() >= 2) {
            words[0] = std::to_string(vb::Val(words[0]));
            words[1] = std::to_string(vb::Val(words[1]));
        }
        return words;
    }
};

TEST_F(StructureMarksProgramTest, LimitsInDepthSurviveASaveWithNoEdit) {
    copyExampleRun("rbs-multilayer");
    // The silver LE (the second) gets limits that hold only where it is.
    std::vector<std::string> str = lines("mlay.str");
    ASSERT_GE(str.size(), 8u);
    ASSERT_EQ(Mod::Trim(str[5]), "Ag");
    str[7] = "0 0.5 d";
    {
        std::ofstream out(fs::path(data) / "mlay.str", std::ios::binary);
        for (const std::string& l : str) out << l << "\r\n";
    }
    const std::string before = engineRun();
    const std::vector<std::string> limits = {std::to_string(0.0), std::to_string(0.5), "d"};
    ASSERT_EQ(silverLimitsRead(), limits);

    start();
    openBatch("mlay.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuEditStructure");
    ASSERT_TRUE(entry && entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    Structure4& editor = forms::the<Structure4>();
    // The LE shows its limits, not a pure layer.
    editor.DisplayLE(2);
    EXPECT_EQ(editor.Check1(1).Value(), forms::vbUnchecked);
    EXPECT_EQ(vb::Val(editor.Text1(3).Text()), 0.5);
    driver.click(editor.Command1(2));
    vb::DoEvents();

    const std::vector<std::string> saved = lines("mlay.str");
    ASSERT_GE(saved.size(), 8u);
    std::string separator;
    std::string rest = saved[7];
    EXPECT_EQ(vb::Val(Mod::NextItem(rest, separator)), 0) << saved[7];
    EXPECT_EQ(vb::Val(Mod::NextItem(rest, separator)), 0.5) << saved[7];
    EXPECT_EQ(Mod::Trim(rest), "d") << saved[7];
    EXPECT_EQ(engineRun(), before);
    EXPECT_EQ(silverLimitsRead(), limits);
}

}  // namespace
