#include "frontend/main/file_checks.hpp"

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/viewer.hpp"

namespace {

using festate_test::StateTest;
namespace fs = std::filesystem;

class FileChecks : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        write("Run1.DAT", "x\n");
        Mod::FilePath = data;
    }
};

TEST_F(FileChecks, BareNameIsLookedUpInTheDataDirectory) {
    platform::setCurrentDirectory(root.string());
    std::int16_t mode = 0;
    EXPECT_TRUE(Mod::FileExists("run1.dat", mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(fs::canonical(platform::currentDirectory()), fs::canonical(data));
    EXPECT_TRUE(Mod::WarningLog.empty());
}

TEST_F(FileChecks, MissingFileByMode) {
    const std::string missing = data + "/nothere.dat";
    struct Case {
        int mode;
        bool warnings;
        int answer;  // 0: no box
        int modeAfter;
        const char* box;
        int style;
        bool logged;
    } cases[] = {
        {0, true, vb::vbOK, 0, " does not exist. (press Cancel", 1, true},
        {10, true, vb::vbCancel, 0, " does not exist (Cancel to abort routine)", 1, false},
        {10, true, vb::vbOK, 10, " does not exist (Cancel to abort routine)", 1, false},
        {1, false, vb::vbOK, 1, " does not exist", 0, false},
        {3, true, vb::vbOK, 3, " does not exist", 0, false},
        {-1, true, 0, -1, "", 0, false},
        {0, false, 0, 0, "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Mod::WarningLog.clear();
        Mod::WarningsShown = c.warnings;
        const std::size_t before = dialogs.boxes.size();
        if (c.answer) dialogs.answerBox(c.answer, c.box);
        std::int16_t mode = static_cast<std::int16_t>(c.mode);
        EXPECT_FALSE(Mod::FileExists(missing, mode));
        EXPECT_EQ(mode, c.modeAfter);
        EXPECT_EQ(dialogs.boxes.size(), before + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(dialogs.boxes.back().title, "FileExists warning");
            EXPECT_EQ(dialogs.boxes.back().style, c.style);
            EXPECT_EQ(dialogs.boxes.back().prompt.rfind("File " + missing, 0), 0u);
        }
        EXPECT_EQ(Mod::WarningLog.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(Mod::WarningLog[0],
                      "File " + missing + " does not exist.,  FileExists warning");
        }
    }
}

TEST_F(FileChecks, BareNameWithoutDataDirectory) {
    Mod::FilePath.clear();
    const char* text = "Directory containing data for previous session is 'null'";
    dialogs.answerBox(vb::vbOK, text);
    EXPECT_FALSE(Mod::FileExists("run1.dat", -1));
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbOKOnly);
    EXPECT_FALSE(Mod::FileExists("run1.dat", 1));
    EXPECT_FALSE(Mod::FileExists("run1.dat", 10));
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    dialogs.answerBox(vb::vbOK, text);
    EXPECT_FALSE(Mod::FileExists("run1.dat", 0));
    ASSERT_EQ(Mod::WarningLog.size(), 1u);
}

TEST_F(FileChecks, QuotesFoldersAndStartUp) {
    fs::create_directories(fs::path(data) / "sub");
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {"\"" + data + "/Run1.DAT\"", true},
        {data + "/\"run1.dat\"", true},
        {"  " + data + "/run1.dat  ", true},
        {data + "\\run1.dat", true},
        {data + "/sub/", true},
        {data + "/nosub/", false},
        {data + "/Run1.DAT/", false},
        {"\"run1.dat\"", true},
    };
    Mod::StartingUp = true;  // silent, whatever the mode
    for (const auto& c : cases) {
        std::int16_t mode = 0;
        EXPECT_EQ(Mod::FileExists(c.path, mode), c.found) << c.path;
        EXPECT_EQ(mode, -1);
    }
    EXPECT_TRUE(Mod::WarningLog.empty());
}

TEST_F(FileChecks, DrivesAreNeverAProblem) {
    EXPECT_EQ(Mod::DriveState("C:\\data\\x"), 3);
    EXPECT_EQ(Mod::DriveState(data), 3);
}

TEST_F(FileChecks, PadText) {
    EXPECT_EQ(Mod::PadText("ab", 5, false), "ab   ");
    EXPECT_EQ(Mod::PadText("ab", 5, true), "   ab");
    EXPECT_EQ(Mod::PadText("abcdef", 5, true), "abcdef");
    EXPECT_EQ(Mod::PadText("", 0, true), "");
}

TEST_F(FileChecks, OpenInHandsTheFileToTheViewer) {
    vb::RecordingViewer viewer;
    vb::Viewer* old = vb::setViewer(&viewer);
    std::string editor = "  notepad ";
    EXPECT_FALSE(Mod::OpenIn("", editor));
    EXPECT_TRUE(viewer.shown.empty());
    EXPECT_TRUE(Mod::OpenIn(data + "/Run1.DAT", editor));
    EXPECT_EQ(editor, "notepad");
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], data + "/Run1.DAT");
    // A missing file: the mode-0 warning and nothing started.
    dialogs.answerBox(vb::vbOK, "does not exist.");
    EXPECT_FALSE(Mod::OpenInWordpad(data + "/none.txt"));
    EXPECT_EQ(viewer.shown.size(), 1u);
    // A viewer that cannot start.
    viewer.answer = false;
    dialogs.answerBox(vb::vbOK, "notepadplus command failed,  opening ");
    EXPECT_FALSE(Mod::OpenInNotepadPlus(data + "/Run1.DAT"));
    EXPECT_EQ(dialogs.boxes.back().title, "OpenInnotepadplus fatal error");
    vb::setViewer(old);
}

TEST_F(FileChecks, GlossaryOfTheEngineDirectory) {
    vb::RecordingViewer viewer;
    vb::Viewer* old = vb::setViewer(&viewer);
    Mod::PathQVR = root.string();
    std::ofstream(root / "Glossary.rtf") << "x";
    Mod::ShowGlossary();
    EXPECT_EQ(viewer.shown, (std::vector<std::string>{root.string() + "/Glossary.rtf"}));
    vb::setViewer(old);
}

TEST_F(FileChecks, OpenInWarnsOfAMissingConfiguredEditor) {
    store->setString(EllReg::TalvoKey, "wordpad", "/no/such/editor");
    dialogs.answerBox(vb::vbOK,
                      "/no/such/editor not found. Please amend the settings value "
                      "wordpad manually");
    EXPECT_FALSE(Mod::OpenInWordpad(data + "/Run1.DAT"));
    EXPECT_EQ(dialogs.boxes.back().title, "Notepad & Wordpad editors not all found: Warning");
}

}  // namespace
