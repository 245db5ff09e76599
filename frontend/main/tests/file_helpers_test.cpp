#include "frontend/main/file_helpers.hpp"

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/files.hpp"

namespace {

using festate_test::StateTest;
using Mod::ListId;
namespace fs = std::filesystem;

class FileHelpers : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
    }
};

TEST_F(FileHelpers, PathKinds) {
    struct Case {
        const char* path;
        int kind;
        bool result;
    } cases[] = {{"C:\\data\\a.geo", -1, false}, {"..\\a.geo", -2, false},   {"a.geo", 0, false},
                 {"geo\\a.geo", 1, true},        {"\\a.geo", 1, true},       {"geo/a.geo", 1, true},
                 {"x\\geo\\a.geo", 2, false},    {"x/geo/y/a.geo", 2, false}};
    for (const auto& c : cases) {
        std::int16_t kind = 99;
        EXPECT_EQ(Mod::PathKind(c.path, kind), c.result) << c.path;
        EXPECT_EQ(kind, c.kind) << c.path;
    }
}

TEST_F(FileHelpers, CountLines) {
    write("three.txt", "a\nb\r\nc");
    write("empty.txt", "");
    fs::create_directories(fs::path(data) / "dir");
    struct Case {
        std::string path;
        int lines;
    } cases[] = {{data + "/three.txt", 3},
                 {data + "/THREE.TXT", 3},
                 {data + "/empty.txt", 0},
                 {data + "/none.txt", -1},
                 {data + "/dir", -1},
                 {data + "/*.txt", -1},
                 {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(Mod::CountLines(c.path), c.lines) << c.path;
}

TEST_F(FileHelpers, CopyFilesOutcomes) {
    const std::string source = write("src.txt", "one\ntwo");
    const std::string target = data + "/dst.txt";
    struct Case {
        const char* what;
        std::string from, to;
        bool ask;
        bool targetBefore;
        int answer;  // the overwrite question, 0 when none comes
        const char* otherBox;
        int code;
        bool askAfter;
        const char* targetAfter;  // nullptr: no target file
    } cases[] = {
        {"same file", source, data + "/SRC.TXT", true, false, 0, "are the same!  Please correct", 5,
         true, nullptr},
        {"missing source, asking", data + "/none.txt", target, true, false, 0, "doesn't exist!", 5,
         true, nullptr},
        {"new target", source, target, true, false, 0, nullptr, 1, true, "one\ntwo\n"},
        {"declined", source, target, true, true, vb::vbNo, nullptr, 7, true, "old\n"},
        {"yes", source, target, true, true, vb::vbYes, nullptr, 1, true, "one\ntwo\n"},
        {"cancel copies and stops asking", source, target, true, true, vb::vbCancel, nullptr, 1,
         false, "one\ntwo\n"},
        {"without asking", source, target, false, true, 0, nullptr, 1, false, "one\ntwo\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        if (c.targetBefore) write("dst.txt", "old\n");
        if (c.answer)
            dialogs.answerBox(c.answer, "File " + c.to +
                                            " exists,  do you want to "
                                            "overwrite? (Cancel to overwrite without "
                                            "warning)");
        if (c.otherBox) dialogs.answerBox(vb::vbOK, c.otherBox);
        Mod::WarningsShown = false;  // the source check's own warning
        bool ask = c.ask;
        std::int16_t code = 0;
        Mod::CopyFiles(c.to, c.from, ask, code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(ask, c.askAfter);
        if (c.targetAfter) {
            EXPECT_EQ(read("dst.txt"), c.targetAfter);
        } else {
            EXPECT_FALSE(exists("dst.txt"));
        }
        EXPECT_TRUE(dialogs.done());
    }
}

TEST_F(FileHelpers, CopyThatFailsKeepsTheTargetAndOtherFiles) {
    const std::string source = write("src.txt", "one\n");
    const std::string target = write("dst.txt", "old\n");
    write("open.txt", "a\nb\n");
    const int n = vb::FreeFile();
    vb::Open(data + "/open.txt", vb::OpenMode::Input, n);
    // The temporary copy cannot be made: the copy fails before the target is touched.
    fs::create_directories(target + ".tmp~");
    dialogs.answerBox(vb::vbOK, "Error in copying file " + source + " to file " + target);
    bool ask = false;
    std::int16_t code = 0;
    Mod::CopyFiles(target, source, ask, code);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(dialogs.boxes.back().title.rfind("Error Number: ", 0), 0u);
    EXPECT_EQ(read("dst.txt"), "old\n");
    fs::remove(target + ".tmp~");
    Mod::CopyFiles(target, source, ask, code);
    EXPECT_EQ(code, 1);
    // Files the copy did not open stay open.
    ASSERT_TRUE(vb::IsOpen(n));
    EXPECT_EQ(vb::LineInput(n), "a");
    vb::Close(n);
}

TEST_F(FileHelpers, ProfileOfTheSampleOntoTheWorkingProfile) {
    Mod::BatchName = "mybatch";
    Mod::CurSample = 12;
    write("myb12.prf", "profile\n");
    bool failed = true;
    Mod::copyBS2prf(failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(read("qvr.prf"), "profile\n");
    Mod::CurSample = 13;
    Mod::WarningsShown = false;
    Mod::copyBS2prf(failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Mod::WarningLog.back(),
              data + "/myb13.prf apparently does not exist,  copyBS2prf warning");
}

TEST_F(FileHelpers, Markers) {
    struct Case {
        const char* line;
        const char* start;
        const char* end;
        const char* result;
        bool notFound;
    } cases[] = {{"abc", "", "", "abc", false},
                 {"abc", "x", "", "", true},
                 {"LCharge 12.5 uC", "LCharge", "uC", "12.5", false},
                 {"lcharge 12.5 UC", "LCharge", "uC", "12.5", false},
                 {"LCharge 12.5", "LCharge", "uC", "", true},
                 {"a.dat ==> geo1 (2)", " ==> ", "", "geo1 (2)", false},
                 {"a.dat ==> geo1", "", " ==> ", "a.dat", false}};
    for (const auto& c : cases) {
        bool notFound = !c.notFound;
        EXPECT_EQ(Mod::FilterString(c.line, c.start, c.end, notFound), c.result) << c.line;
        EXPECT_EQ(notFound, c.notFound) << c.line;
    }
}

TEST_F(FileHelpers, FirstLineWithBothMarkers) {
    const std::string last = write("last.dat", "head\nnothing\nLCharge 3 uC");
    const std::string none = write("none.dat", "head\nno charge here\n");
    std::string line;
    std::int32_t count = 0;
    EXPECT_TRUE(Mod::FileFilterString(0, "lcharge", "UC", line, count, last));
    EXPECT_EQ(line, "LCharge 3 uC");
    EXPECT_EQ(count, 3);
    count = 0;
    EXPECT_FALSE(Mod::FileFilterString(0, "lcharge", "uC", line, count, none));
    EXPECT_EQ(line, "no charge here");
    // Continuing after a found line.
    const std::string two = write("two.dat", "a x\nb\nc x\n");
    count = 0;
    EXPECT_TRUE(Mod::FileFilterString(0, "x", "", line, count, two));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Mod::FileFilterString(0, "x", "", line, count, two));
    EXPECT_EQ(line, "c x");
    EXPECT_EQ(count, 3);
    // An open file is read on from where it stands.
    const int n = vb::FreeFile();
    vb::Open(two, vb::OpenMode::Input, n);
    vb::LineInput(n);
    count = 0;
    EXPECT_TRUE(Mod::FileFilterString(n, "x", "", line, count, ""));
    EXPECT_EQ(line, "c x");
    EXPECT_TRUE(vb::IsOpen(n));
    vb::Close(n);
}

TEST_F(FileHelpers, GeoNumberGivesTheLineOrTheDefault) {
    const std::string file = write("run.dat", "head\nLCharge 12.5 uC\n");
    std::string line;
    Mod::GeoNumber(file, 7, "LCharge", "uC", line, "10.00");
    EXPECT_EQ(line, "LCharge 12.5 uC");
    EXPECT_FALSE(vb::IsOpen(7));
    Mod::WarningsShown = false;
    Mod::GeoNumber(file, 7, "Ltime", "secs", line, "300");
    EXPECT_EQ(line, "300");
    EXPECT_EQ(Mod::WarningLog.back(),
              "Error in " + file +
                  ": probably cannot find delimiters Ltime,  or secs; is File Format right?,  "
                  "GeoNumber warning");
    Mod::GeoNumber(data + "/none.dat", 7, "LCharge", "uC", line, "10.00");
    EXPECT_EQ(line, "10.00");
}

TEST_F(FileHelpers, TreenameChecks) {
    fs::create_directories(fs::path(data) / "data");
    write("data/longfilename.dat", "x");
    std::string path = data + "\\data\\longfilename.dat";
    dialogs.answerBox(vb::vbOK,
                      "FileFromTreename error: Filename longfilename.dat is not legal DOS "
                      "filename");
    EXPECT_TRUE(Mod::FileFromTreename(path, 7));
    EXPECT_EQ(path, "longfilename.dat");
    std::string missing = data + "/short.dat";
    dialogs.answerBox(vb::vbOK,
                      "FileFromTreename error: File with treename short.dat apparently doesn't "
                      "exist");
    EXPECT_FALSE(Mod::FileFromTreename(missing, 7));
    missing = data + "/short.dat";
    EXPECT_FALSE(Mod::FileFromTreename(missing, 0));
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(FileHelpers, AssociationsAndLists) {
    view.listAdd(ListId::List3, "run1.dat ==> geo1");
    view.listAdd(ListId::List3, "Run2.dat ==> Geo2");
    EXPECT_EQ(Mod::FindAssociation("RUN2.DAT", false), 1);
    EXPECT_EQ(Mod::FindAssociation("geo2", true), 1);
    EXPECT_EQ(Mod::FindAssociation("geo1", false), -1);
    EXPECT_EQ(Mod::FindAssociation("run3.dat", false), -1);
    Mod::StringList list{{"Alpha", "beta", "gamma"}, 2};
    EXPECT_TRUE(Mod::InList("ALPHA", list));
    EXPECT_TRUE(Mod::InList("beta", list));
    EXPECT_FALSE(Mod::InList("gamma", list));  // beyond the count
}

}  // namespace
