// Tools > Notepad and Help > Glossary (F1) on a desktop where none of the user's viewers can
// be started: no viewer named in the settings, no xdg-open on PATH, $VISUAL and $EDITOR
// unset or naming a program that is not there. The one box says which viewers were tried,
// why each failed, and how to name one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;

struct Desktop {
    const char* name;
    const char* visual;  // null: unset
    const char* editor;
    std::vector<std::string> tried;  // the lines of the box on what was tried
};

class NoViewer : public talvo_program::ProgramTest, public ::testing::WithParamInterface<Desktop> {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("rbs-au-si");
        start();
        openBatch("ausi.spc");
        for (const char* var : {"PATH", "VISUAL", "EDITOR"}) {
            const char* v = std::getenv(var);
            saved.push_back({var, v ? std::optional<std::string>(v) : std::nullopt});
        }
        // A PATH of one empty folder: no xdg-open.
        const fs::path bin = root / "bin";
        fs::create_directories(bin);
        ::setenv("PATH", bin.c_str(), 1);
        for (const auto& [var, value] : {std::pair{"VISUAL", GetParam().visual}, std::pair{"EDITOR", GetParam().editor}}) {
            if (value)
                ::setenv(var, value, 1);
            else
                ::unsetenv(var);
        }
        // The program's own viewer, not the test's recording one.
        vb::setViewer(nullptr);
    }
    void TearDown() override {
        for (const auto& [var, value] : saved) {
            if (value)
                ::setenv(var.c_str(), value->c_str(), 1);
            else
                ::unsetenv(var.c_str());
        }
        ProgramTest::TearDown();
    }
    // The boxes since `from`: exactly one, titled so, saying what was tried and how to name a
    // viewer.
    void expectOneBox(std::size_t from, const std::string& title, const std::string& file) {
        ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
        const talvo_program::Shown* box = nullptr;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            if (user.shown[i].kind == "box") box = &user.shown[i];
        EXPECT_EQ(box->title, title);
        const std::string& t = box->text;
        EXPECT_NE(t.find("opening " + file), std::string::npos) << t;
        for (const std::string& line : GetParam().tried) EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
        // In the order they are tried.
        std::size_t at = 0;
        for (const char* source : {"the editor of the settings", "$VISUAL:", "$EDITOR:", "xdg-open:"}) {
            const std::size_t next = t.find(source, at);
            EXPECT_NE(next, std::string::npos) << source << "\n" << t;
            if (next != std::string::npos) at = next;
        }
        // How to name one: the settings value and the file it goes in, or the variables.
        EXPECT_NE(t.find("Please name a viewer"), std::string::npos) << t;
        EXPECT_NE(t.find("\"viewer\" under SOFTWARE\\Talvo\\App in " + store->file()), std::string::npos) << t;
        EXPECT_NE(t.find("$VISUAL or $EDITOR"), std::string::npos) << t;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_P(NoViewer, NotepadAndGlossarySayWhatWasTriedAndHowToNameAViewer) {
    QVRcontrol& w = forms::the<QVRcontrol>();
    const std::string spc = (fs::path(data) / "ausi.spc").string();
    user.files.push_back(vb::FileDialogAnswer{spc, 1});
    std::size_t from = user.shown.size();
    forms::Menu* notepad = w.findMenu("mnunotepad");
    ASSERT_NE(notepad, nullptr);
    ASSERT_TRUE(notepad->choose());
    vb::DoEvents();
    expectOneBox(from, "OpenInnotepad fatal error", spc);

    from = user.shown.size();
    forms::Menu* glossary = w.findMenu("mnuGlossary");
    ASSERT_NE(glossary, nullptr);
    ASSERT_TRUE(glossary->choose());
    vb::DoEvents();
    expectOneBox(from, "OpenInwordpad fatal error", (fs::path(engine) / "Glossary.rtf").string());
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, NoViewer,
    ::testing::Values(Desktop{"NothingSet", nullptr, nullptr, {"$VISUAL: not set", "$EDITOR: not set", "xdg-open: xdg-open - cannot start xdg-open"}},
                      Desktop{"VariablesNameMissingPrograms", "no-such-viewer -w", "no-such-editor",
                              {"$VISUAL: no-such-viewer - cannot start no-such-viewer", "$EDITOR: no-such-editor - cannot start no-such-editor",
                               "xdg-open: xdg-open - cannot start xdg-open"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
