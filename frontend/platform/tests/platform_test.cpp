/*
 * Exercises the platform helpers against the real system: files on disk, child processes, signals,
 * environment variables and the clock. The file, settings, process and archive tests share the
 * TempDir fixture through aliases, which give each group its own suite name, and each test starts
 * in an empty folder that is removed afterwards. Child programs are small shell scripts written
 * into that folder, and they report back through files that the test polls for. Tests that replace
 * VISUAL, the working directory or the clock source keep the old value and restore it before they
 * end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/platform/archive.hpp"
#include "frontend/platform/codepage.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/platform/viewer.hpp"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id together with the suite and test names keeps test programs running at the
        // same time out of each other's folders.
        dir = fs::temp_directory_path() / ("talvo_platform_" + std::to_string(getpid()) + "_" +
                                           info->test_suite_name() + "_" + info->name());
        // Process ids are reused, so a folder left by an interrupted earlier run may still be
        // here; its files would upset the listing and missing-file checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Runs after a failed ASSERT too, so the folder goes away even when the test body returned
    // early.
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes can be read by
        // the next call or by a child process.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A stand-in program: a shell script started directly, never through a shell command.
    std::string script(const std::string& name, const std::string& body) const {
        put(name, "#!/bin/sh\n" + body);
        // A newly written file has no execute permission, and without it the script could not be
        // started directly.
        fs::permissions(path(name), fs::perms::owner_all);
        return path(name);
    }
    // Waits (without any limit that a test checks) until a file has contents.
    bool waitForFile(const std::string& name) const {
        // Polls up to 2000 times with 5 ms pauses, so it gives up after about 10 seconds at the
        // earliest.
        for (int i = 0; i < 2000; ++i) {
            // The size matters as well as the existence: a shell redirection creates the file
            // before echo writes to it, and std::stoi would throw on the empty text.
            if (fs::exists(path(name)) && fs::file_size(path(name)) > 0) return true;
            platform::sleepMs(5);
        }
        return false;
    }
    fs::path dir;
};

platform::ProcessSpec argvOnly(std::vector<std::string> argv) {
    platform::ProcessSpec spec;
    spec.argv = std::move(argv);
    return spec;
}

// Gone, or a zombie waiting for a parent that is not us.
bool processGone(int pid) {
    for (int i = 0; i < 2000; ++i) {
        // Signal 0 delivers nothing and only tests whether the process can be signalled. A zombie
        // still passes this test, which is why its state is read below.
        if (kill(pid, 0) != 0) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The program name stands in parentheses and may itself contain blanks or parentheses, so
        // the search runs from the end. In "42 (sleep) Z" the last parenthesis is at 9 and the
        // state letter at 11.
        std::size_t close = all.rfind(')');
        // If the process vanishes between the two checks, the text is empty and nothing matches;
        // the next pass then sees kill fail.
        if (close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z')
            return true;
        platform::sleepMs(5);
    }
    return false;
}

using Files = TempDir;

TEST_F(Files, CaseBlindResolution) {
    put("SI.R33", "x");
    // These two names differ only in case, so the test needs a file system that tells them apart.
    put("a.dat", "exact");
    put("A.DAT", "other");
    EXPECT_EQ(platform::resolveCase(path("si.r33")), path("SI.R33"));
    EXPECT_EQ(platform::resolveCase(path("a.dat")), path("a.dat"));
    EXPECT_EQ(platform::resolveCase(path("A.DAT")), path("A.DAT"));
    EXPECT_EQ(platform::resolveCase(path("a.DAT")), path("A.DAT"));  // first in byte order
    // Without a match the path comes back as it was given.
    EXPECT_EQ(platform::resolveCase(path("none.txt")), path("none.txt"));
    EXPECT_EQ(platform::resolveCase((dir.string() + "\\si.r33")), path("SI.R33"));
}

TEST_F(Files, ListingByPatterns) {
    for (const char* n : {"b.SPX", "a.spc", "C.spc", "b.spc.bak", "x.geo", "y1.dat", "y12.dat"})
        put(n, "1");
    // A folder whose name fits *.spc shows that a plain listing leaves folders out.
    fs::create_directories(dir / "sub.spc");
    using L = std::vector<std::string>;
    // The order ignores case, since byte order would put C.spc first. b.spc.bak stays out because
    // a pattern has to cover the whole name.
    EXPECT_EQ(platform::listFolder(dir.string(), "*.spc;*.spx"), (L{"a.spc", "b.SPX", "C.spc"}));
    EXPECT_EQ(platform::listFolder(dir.string(), "y?.dat"), (L{"y1.dat"}));
    EXPECT_EQ(platform::listFolder(dir.string(), "*.GEO"), (L{"x.geo"}));
    // An empty pattern selects all seven files, and again not the folder.
    EXPECT_EQ(platform::listFolder(dir.string(), "").size(), 7u);
    EXPECT_EQ(platform::listFolder(dir.string(), "*", platform::ListKind::Folders), (L{"sub.spc"}));
    EXPECT_TRUE(platform::listFolder(path("missing"), "*").empty());
    EXPECT_TRUE(platform::matchesPattern("abc", "a*c"));
    // The star has to take "abc" here; stopping at the first "bc" would leave text over and miss
    // the match.
    EXPECT_TRUE(platform::matchesPattern("abcbc", "*bc"));
    EXPECT_FALSE(platform::matchesPattern("abcb", "*bc"));
    EXPECT_TRUE(platform::matchesPattern("", "*"));
}

TEST_F(Files, DeleteByPatternAndSafeNames) {
    for (const char* n : {"fort.01", "FORT.02", "fort.keep", "other.01"}) put(n, "1");
    fs::create_directories(dir / "fort.03");
    // Two files match, one of them only when case is ignored. The folder fort.03 fits the pattern
    // as well, but is neither counted nor deleted.
    EXPECT_EQ(platform::deleteMatching(dir.string(), "fort.0?"), 2);
    EXPECT_EQ(platform::listFolder(dir.string(), "*"),
              (std::vector<std::string>{"fort.keep", "other.01"}));
    EXPECT_TRUE(fs::exists(dir / "fort.03"));
    EXPECT_EQ(platform::deleteMatching(path("missing"), "*"), 0);
    for (const char* ok : {"Si.r33", "12C(p,p)12C.dat", "a-b_c+d.txt"})
        EXPECT_TRUE(platform::isSafeName(ok)) << ok;
    for (const char* bad : {"", "..", "a/b", "a\\b", "x..y", "a b", "$(x)", "a;b"})
        EXPECT_FALSE(platform::isSafeName(bad)) << bad;
}

TEST_F(Files, LinesAndStamps) {
    // Covers all three line endings, CR LF, a lone CR and a lone LF, and a last line without any
    // ending.
    put("l.txt", "a\r\nb\rc\nd");
    auto lines = platform::readLines(path("l.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    // The final line end closes "y" and does not open a fourth, empty line, while the empty line
    // in the middle is kept.
    EXPECT_EQ(platform::splitLines("x\n\ny\n"), (std::vector<std::string>{"x", "", "y"}));
    EXPECT_FALSE(platform::readLines(path("missing")));
    // Reading finds l.txt although the name is given in capitals.
    EXPECT_EQ(platform::readLines(path("L.TXT"))->size(), 4u);
    EXPECT_FALSE(platform::readLines(dir.string()));
    ASSERT_TRUE(platform::writeLines(path("w.txt"), {"one", "", "two"}));
    EXPECT_EQ(get("w.txt"), "one\n\ntwo\n");
    // The line ends count: 4 bytes for "one", 1 for the empty line and 4 for "two".
    EXPECT_EQ(platform::fileSize(path("w.txt")), 9);
    EXPECT_FALSE(platform::fileSize(path("missing")));
    EXPECT_FALSE(platform::writeLines(dir.string(), {"x"}));

    // The stamp has non-zero digits down to the nanosecond, so rounding to micro- or milliseconds
    // anywhere on the way would show.
    ASSERT_TRUE(platform::setFileTime(path("w.txt"), 1457000000123456789LL));
    EXPECT_EQ(platform::fileStamp(path("w.txt"))->mtimeNs, 1457000000123456789LL);

    EXPECT_TRUE(platform::copyFile(path("w.txt"), path("c.txt")));
    EXPECT_EQ(get("c.txt"), get("w.txt"));
    std::string why;
    // c.txt exists from the copy above, so with false as the third argument the copy is refused
    // and the reason is written to why.
    EXPECT_FALSE(platform::copyFile(path("w.txt"), path("c.txt"), false, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(platform::renameFile(path("c.txt"), path("d.txt")));
    EXPECT_FALSE(platform::fileExists(path("c.txt")));
    EXPECT_TRUE(platform::deleteFile(path("d.txt")));
    EXPECT_FALSE(platform::deleteFile(path("d.txt"), &why));
    EXPECT_FALSE(platform::deleteFile(dir.string()));
    EXPECT_EQ(platform::joinPath("a\\b", "c"), "a/b/c");
    EXPECT_EQ(platform::joinPath("", "c"), "c");
    EXPECT_EQ(platform::folderOf("/x/y.txt"), "/x");
    EXPECT_EQ(platform::nameOf("x\\y.txt"), "y.txt");
}

TEST(CodePage, Windows1252BothWays) {
    EXPECT_EQ(platform::cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(platform::cp1252ToUtf8("a\xE9\x96"), "a\u00E9\u2013");
    // This byte has no character in the code page and becomes the replacement character. In the
    // other direction, characters without a byte and malformed UTF-8 both become a question mark.
    EXPECT_EQ(platform::cp1252ToUtf8("\x81"), "\uFFFD");
    EXPECT_EQ(platform::utf8ToCp1252("\u03B1"), "?");
    EXPECT_EQ(platform::utf8ToCp1252("\u20AC\u00B5x"), "\x80\xB5x");
    EXPECT_EQ(platform::utf8ToCp1252("\xFF"), "?");
    for (int b = 1; b < 256; ++b) {
        // These five bytes are unassigned in the code page, so they cannot survive the round trip.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(platform::utf8ToCp1252(platform::cp1252ToUtf8(one)), one) << b;
    }
}

using Settings = TempDir;

TEST_F(Settings, FolderOnFirstWriteAndValuesReadBack) {
    std::string file = path("cfg/Talvo/registry");
    platform::SettingsStore first(file);
    EXPECT_FALSE(first.getString("SOFTWARE\\Talvo\\App", "filepath"));
    EXPECT_FALSE(fs::exists(dir / "cfg"));  // reading creates nothing
    // The file separates its fields with tabs, so a tab inside a value must not break the record,
    // and the percent sign must come back literally.
    ASSERT_TRUE(first.setString("SOFTWARE\\Talvo\\App", "filepath", "/data/my run\t%1"));
    EXPECT_TRUE(fs::exists(file));
    // The largest unsigned 32-bit value, which would turn into -1 if it passed through a signed
    // type.
    ASSERT_TRUE(first.setDword("SOFTWARE\\Talvo\\App", "datafileformat", 4294967295u));
    ASSERT_TRUE(first.setBinary("SOFTWARE\\Talvo\\App", "blob", {0, 1, 0xAB, 0xFF}));

    platform::SettingsStore second(file);
    // Both the key and the value name are found whatever their case.
    EXPECT_EQ(second.getString("software\\talvo\\app", "FilePath"), "/data/my run\t%1");
    EXPECT_EQ(second.getDword("SOFTWARE\\Talvo\\App", "datafileformat"), 4294967295u);
    EXPECT_EQ(second.getBinary("SOFTWARE\\Talvo\\App", "blob"),
              (std::vector<std::uint8_t>{0, 1, 0xAB, 0xFF}));
    EXPECT_FALSE(second.getDword("SOFTWARE\\Talvo\\App", "filepath"));  // wrong type

    // A write of one store keeps the values the other one wrote.
    ASSERT_TRUE(second.setString("SOFTWARE\\Talvo\\App", "path", "/engine"));
    // first was created before second wrote "path", so it has to take in the current file before
    // writing, or that value would be lost.
    ASSERT_TRUE(first.setString("SOFTWARE\\Talvo\\App", "filepath", "/other"));
    EXPECT_EQ(first.getString("SOFTWARE\\Talvo\\App", "path"), "/engine");
    EXPECT_EQ(second.getString("SOFTWARE\\Talvo\\App", "filepath"), "/other");
    ASSERT_TRUE(first.remove("SOFTWARE\\Talvo\\App", "path"));
    EXPECT_FALSE(second.getString("SOFTWARE\\Talvo\\App", "path"));

    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "SOFTWARE\\Talvo\\App\tfilepath\tSZ\t/other");
    EXPECT_EQ(std::count_if(fs::directory_iterator(dir / "cfg/Talvo"), fs::directory_iterator(),
                            [](auto&) { return true; }),
              1);  // no temporary file left
}

TEST_F(Settings, StandardPlaceFollowsXdgConfigHome) {
    std::string old = platform::getEnv("XDG_CONFIG_HOME");
    // getEnv gives an empty string both for an unset variable and for an empty one, so whether to
    // restore it has to be remembered separately.
    bool had = platform::hasEnv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(platform::SettingsStore::standardFile(), path("Talvo/registry"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::SettingsStore::standardFile(),
              platform::getEnv("HOME") + "/.config/Talvo/registry");
    if (had) setenv("XDG_CONFIG_HOME", old.c_str(), 1);
}

TEST_F(Settings, UnwritablePlaceIsAnError) {
    // A plain file in the place of a folder stops the write even for root, whom permission bits
    // would not hold back.
    put("blocker", "a file where the folder should be");
    platform::SettingsStore store(path("blocker/Talvo/registry"));
    EXPECT_FALSE(store.setString("k", "n", "v"));
    EXPECT_FALSE(store.lastError().empty());
}

using Processes = TempDir;

TEST_F(Processes, ArgumentsStayWholeAndOutputGoesToOneFile) {
    // Prints the argument count, the first argument, a line on the error stream and the working
    // directory. A count of 1 proves that the blank, quote and semicolon split nothing.
    std::string probe = script("probe", "echo \"$#\"\nprintf '%s\\n' \"$1\"\necho oops >&2\npwd\n");
    platform::ProcessSpec spec;
    spec.argv = {probe, "a b'c;$(x)"};
    spec.workDir = path("");
    spec.outputFile = path("out.txt");
    std::string why;
    auto p = platform::Process::start(spec, &why);
    ASSERT_TRUE(p) << why;
    EXPECT_EQ(p->wait(-1), platform::Process::Wait::Exited);
    EXPECT_EQ(p->exitStatus(), 0);
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved first.
    EXPECT_EQ(get("out.txt"), "1\na b'c;$(x)\noops\n" + fs::canonical(dir).string() + "\n");
}

TEST_F(Processes, MissingProgramsAreErrors) {
    std::string why;
    platform::ProcessSpec spec;
    spec.argv = {path("no-such-program")};
    // A program that cannot be launched must make start() itself return nothing, not yield a
    // process that fails later.
    EXPECT_FALSE(platform::Process::start(spec, &why));
    EXPECT_FALSE(why.empty());
    spec.argv = {"talvo-no-such-program-on-path"};
    EXPECT_FALSE(platform::Process::start(spec, &why));
    put("plain", "not executable");
    spec.argv = {path("plain")};
    EXPECT_FALSE(platform::Process::start(spec, &why));
    spec.argv = {};
    EXPECT_FALSE(platform::Process::start(spec, &why));
    // The program is valid from here on, so only the working folder, and after it the output file,
    // can cause the failure.
    spec.argv = {"/bin/sh"};
    spec.workDir = path("missing-folder");
    EXPECT_FALSE(platform::Process::start(spec, &why));
    spec.workDir.clear();
    spec.outputFile = path("missing-folder/out.txt");
    EXPECT_FALSE(platform::Process::start(spec, &why));
}

TEST_F(Processes, EnvironmentEntriesAreAdded) {
    std::string probe = script("env", "echo \"$PATHQVR|$TALVO_EXTRA\"\n");
    platform::ProcessSpec spec;
    spec.argv = {probe};
    spec.outputFile = path("env.txt");
    spec.environment = {"PATHQVR=/engine home", "TALVO_EXTRA=1"};
    auto p = platform::Process::start(spec);
    ASSERT_TRUE(p);
    p->wait(-1);
    EXPECT_EQ(get("env.txt"), "/engine home|1\n");
}

TEST_F(Processes, ChildrenOfAnEndedProgramAreStoppedWithIt) {
    // The program ends at once and leaves a child behind in its group.
    std::string leaver = script("leaver", "sleep 300 &\necho $! > \"$1\"\n");
    auto p = platform::Process::start(argvOnly({leaver, path("child")}));
    ASSERT_TRUE(p);
    // The wait ends with the program itself, although its child still runs in the same group.
    EXPECT_EQ(p->wait(-1), platform::Process::Wait::Exited);
    EXPECT_FALSE(p->running());
    EXPECT_EQ(p->exitStatus(), 0);
    ASSERT_TRUE(waitForFile("child"));
    int child = std::stoi(get("child"));
    // The child must still be alive here, or the check after stop() would pass without stop()
    // having done anything.
    EXPECT_EQ(kill(child, 0), 0);
    p->stop();
    EXPECT_TRUE(processGone(child));
    // Stopping the rest of the group must not overwrite the status the program already ended with.
    EXPECT_EQ(p->exitStatus(), 0);
}

TEST_F(Processes, ExitStatusIsKept) {
    std::string probe = script("fail", "exit 3\n");
    auto p = platform::Process::start(argvOnly({probe}));
    ASSERT_TRUE(p);
    p->wait(-1);
    EXPECT_EQ(p->exitStatus(), 3);
    EXPECT_FALSE(p->running());
}

TEST_F(Processes, StoppingOneSleeperEndsItAndItsChildOnly) {
    // The final wait keeps the script running beside its child, so that stop() has two processes
    // to end.
    std::string sleeper = script("sleeper", "sleep 300 &\necho $! > \"$1\"\nwait\n");
    auto first = platform::Process::start(argvOnly({sleeper, path("child1")}));
    auto second = platform::Process::start(argvOnly({sleeper, path("child2")}));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(waitForFile("child1"));
    ASSERT_TRUE(waitForFile("child2"));
    int child1 = std::stoi(get("child1"));
    int child2 = std::stoi(get("child2"));

    EXPECT_EQ(first->wait(200), platform::Process::Wait::StillRunning);
    first->stop();
    EXPECT_FALSE(first->running());
    EXPECT_TRUE(first->signalled());
    // A program ended by a signal has no exit status, so the result is empty and not a number.
    EXPECT_FALSE(first->exitStatus());
    EXPECT_TRUE(processGone(child1));

    // Stopping the first group must leave the second program and its child untouched.
    EXPECT_TRUE(second->running());
    EXPECT_EQ(kill(child2, 0), 0);
    second->stop();
    EXPECT_TRUE(processGone(child2));
}

TEST_F(Processes, ViewerGetsTheFileAsOneArgument) {
    // The script writes its report next to itself, under its own path plus ".args", which is
    // viewer.args here.
    std::string stand = script("viewer", "printf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n");
    std::string oldVisual = platform::getEnv("VISUAL");
    bool hadVisual = platform::hasEnv("VISUAL");
    setenv("VISUAL", stand.c_str(), 1);
    // Passed through a shell, the blank and semicolon in this name would split it and run a second
    // command.
    std::string file = path("-x; rm y");
    put("-x; rm y", "text");
    platform::UserViewer viewer;
    EXPECT_TRUE(viewer.show(file)) << viewer.lastError();
    ASSERT_TRUE(waitForFile("viewer.args"));
    EXPECT_EQ(get("viewer.args"), "1\n" + file + "\n");
    EXPECT_TRUE(fs::exists(path("-x; rm y")));

    // A relative name that starts with "-" cannot be taken for an option.
    fs::remove(path("viewer.args"));
    std::string cwd = platform::currentDirectory();
    ASSERT_TRUE(platform::setCurrentDirectory(dir.string()));
    EXPECT_TRUE(viewer.show("-x; rm y"));
    ASSERT_TRUE(waitForFile("viewer.args"));
    EXPECT_EQ(get("viewer.args"), "1\n./-x; rm y\n");
    platform::setCurrentDirectory(cwd);

    // The program of the settings comes first.
    std::string own = script("own viewer", "printf '%s\\n' \"$1\" > \"$0.args\"\n");
    platform::SettingsStore settings(path("registry"));
    ASSERT_TRUE(settings.setString(platform::kViewerKey, platform::kViewerValue, own));
    platform::UserViewer configured = platform::UserViewer::fromSettings(settings);
    EXPECT_TRUE(configured.show(file));
    ASSERT_TRUE(waitForFile("own viewer.args"));
    EXPECT_EQ(get("own viewer.args"), file + "\n");
    if (hadVisual)
        setenv("VISUAL", oldVisual.c_str(), 1);
    else
        unsetenv("VISUAL");
}

using Archive = TempDir;

TEST_F(Archive, ChangedSinceLastCleared) {
    platform::ArchiveStamps stamps(path("state/archive"));
    std::string f = path("res.txt");
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Missing);
    // A file that does not exist cannot be marked as unchanged.
    EXPECT_FALSE(stamps.clear(f));
    put("res.txt", "abc");
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Changed);  // new file
    ASSERT_TRUE(stamps.clear(f));
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Unchanged);
    // Another store on the same record file sees the same.
    EXPECT_EQ(platform::ArchiveStamps(path("state/archive")).query(f),
              platform::ArchiveState::Unchanged);

    // Rewritten with the same size within the same second.
    auto before = platform::fileStamp(f);
    put("res.txt", "xyz");
    // The new text has the same length, and moving the time on by a single nanosecond makes sure
    // that neither size nor whole seconds could reveal the change.
    platform::setFileTime(f, before->mtimeNs + 1);
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Changed);
    ASSERT_TRUE(stamps.clear(f));

    // Replaced by a rename of another file, even with the old stamp.
    before = platform::fileStamp(f);
    put("new.txt", "abc");
    // Size and modification time now both equal the recorded ones, so something else about the
    // file has to give the replacement away.
    platform::setFileTime(path("new.txt"), before->mtimeNs);
    ASSERT_TRUE(platform::renameFile(path("new.txt"), f));
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Changed);

    ASSERT_TRUE(stamps.clear(f));
    ASSERT_TRUE(stamps.set(f));
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Changed);
    // A relative name is the same file.
    std::string cwd = platform::currentDirectory();
    ASSERT_TRUE(platform::setCurrentDirectory(dir.string()));
    // Cleared by relative name and queried by full path from another folder, so the record must
    // not depend on the working directory.
    ASSERT_TRUE(stamps.clear("res.txt"));
    platform::setCurrentDirectory(cwd);
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Unchanged);
    fs::remove(f);
    EXPECT_EQ(stamps.query(f), platform::ArchiveState::Missing);
}

TEST(Clock, LocalTimeRoundTripAndTestClock) {
    platform::LocalTime t;
    t.year = 2016;
    t.month = 3;
    t.day = 3;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    platform::LocalTime back = platform::localTimeOf(platform::momentOf(t));
    EXPECT_EQ(back.year, 2016);
    EXPECT_EQ(back.hour, 9);
    EXPECT_EQ(back.second, 7);
    // The lambda refers to t, so it has to be taken out again before t goes out of scope.
    auto old = platform::setClockSource([&] { return t; });
    EXPECT_EQ(platform::now().minute, 5);
    platform::setClockSource(old);
    // Proves that the system clock is back, since the test clock would still give 2016.
    EXPECT_GE(platform::now().year, 2024);
}

TEST(Environment, CurrentDirectoryAndVariables) {
    std::string cwd = platform::currentDirectory();
    EXPECT_FALSE(cwd.empty());
    EXPECT_FALSE(platform::setCurrentDirectory(""));
    EXPECT_FALSE(platform::setCurrentDirectory("/no/such/folder/here"));
    // Neither failed attempt may have moved the process to another folder.
    EXPECT_EQ(platform::currentDirectory(), cwd);
    setenv("TALVO_TEST_VALUE", "x y", 1);
    EXPECT_EQ(platform::getEnv("TALVO_TEST_VALUE"), "x y");
    unsetenv("TALVO_TEST_VALUE");
    EXPECT_FALSE(platform::hasEnv("TALVO_TEST_VALUE"));
    EXPECT_EQ(platform::getEnv("TALVO_TEST_VALUE"), "");
}

}  // namespace
