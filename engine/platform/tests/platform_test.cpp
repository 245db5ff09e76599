/*
 * Exercises the platform layer against the real file system, real child processes and the
 * environment and clock of the test process itself. Most tests build a TempDir, fill it through
 * write, call the function under test and compare the result with a table or with what is then
 * found on disk. The working directory, environment variables and clock source belong to the whole
 * process, so a test that changes one puts it back once the calls that need it are done; otherwise
 * later tests would start from a different state.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/files.hpp"
#include "engine/platform/process.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/stop.hpp"

namespace fs = std::filesystem;
using namespace qvr::platform;

namespace {

// A fresh folder for one test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qvr_platform_XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer; afterwards pattern
        // holds the real folder name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would terminate the whole test program.
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

void write(const fs::path& p, const std::string& text) {
    // Creates missing parents, so a caller can name a nested file such as Data/Sub/File.TXT in one
    // step.
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the text has been written
    // out before the caller goes on.
    std::ofstream(p) << text;
}

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    // Copies the contents unchanged, line ends included; a file that cannot be opened reads as
    // empty text.
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// --- running programs ------------------------------------------------------------------

struct RunCase {
    const char* label;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    RunResult::Outcome outcome;
    // The exit status for a program that ran; -1, the initial value in RunResult, for one that did
    // not start.
    int status;
    std::vector<std::string> expected_lines;  // each must appear in the output
};

TEST(RunProgram, TableOfRuns) {
    using O = RunResult::Outcome;
    const std::string echo = QVR_ECHO_ARGS;
    // Expected lines carry their newline so that a match cannot stop short: "argc=1\n" is not
    // found in an output that says argc=12. The helper's count leaves out the program name, so a
    // run without arguments prints argc=0.
    const std::vector<RunCase> cases = {
        {"shell characters stay one argument",
         echo,
         {"a b'c;$(x)"},
         {},
         O::exited,
         0,
         {"argc=1\n", "arg=[a b'c;$(x)]\n"}},
        {"empty and wildcard arguments",
         echo,
         {"", "*", "\"q\""},
         {},
         O::exited,
         0,
         {"argc=3\n", "arg=[]\n", "arg=[*]\n", "arg=[\"q\"]\n"}},
        {"exit status returned", echo, {}, {{"ECHO_ARGS_STATUS", "7"}}, O::exited, 7, {"argc=0\n"}},
        {"extra variable reaches the child",
         echo,
         {},
         {{"ECHO_ARGS_EXTRA", "x y"}},
         O::exited,
         0,
         {"extra=x y\n"}},
        {"no extra variable", echo, {}, {}, O::exited, 0, {"extra=(unset)\n"}},
        {"last value of a repeated variable wins",
         echo,
         {},
         {{"ECHO_ARGS_EXTRA", "first"}, {"ECHO_ARGS_EXTRA", "last"}},
         O::exited,
         0,
         {"extra=last\n"}},
        {"missing program path",
         "/nonexistent/qvr_no_such_program",
         {},
         {},
         O::not_started,
         -1,
         {}},
        {"missing program name", "qvr_no_such_program_anywhere", {}, {}, O::not_started, -1, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, because the entry count at the end of the loop must see only
        // this run's output file.
        TempDir dir;
        RunRequest rq;
        rq.program = c.program;
        rq.arguments = c.arguments;
        rq.environment = c.environment;
        rq.folder = dir.path.string();
        rq.output_file = dir.file("out.txt");
        const RunResult r = run_program(rq);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.status, c.status);
        // Ending normally is not enough to succeed: the case with status 7 has outcome exited and
        // must still report false.
        EXPECT_EQ(r.succeeded(), c.outcome == O::exited && c.status == 0);
        // Without a child there is no output to look at, so only the presence of a reason is
        // checked.
        if (c.outcome == O::not_started) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        const std::string out = read(rq.output_file);
        for (const std::string& line : c.expected_lines) {
            EXPECT_NE(out.find(line), std::string::npos) << "missing " << line << " in\n" << out;
        }
        // The child ran in the requested folder, and both its streams were captured.
        EXPECT_NE(out.find("cwd=" + fs::canonical(dir.path).string() + "\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("on stderr\n"), std::string::npos);
        // No shell ran: nothing beside the captured output appeared in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    }
}

TEST(RunProgram, RefusesWhatCannotStart) {
    TempDir dir;
    write(dir.path / "not_executable", "#!/bin/sh\nexit 0\n");
    // The content is a valid script and only the execute permission is absent, so a refusal must
    // come from the file mode.
    chmod(dir.file("not_executable").c_str(), 0644);

    struct Case {
        const char* label;
        RunRequest rq;
    };
    // The cases after the first copy this runnable request and spoil one field each, so a refusal
    // can be put down to that field.
    RunRequest base;
    base.program = QVR_ECHO_ARGS;
    std::vector<Case> cases;
    cases.push_back({"no program", RunRequest{}});
    cases.push_back({"not executable", base});
    cases.back().rq.program = dir.file("not_executable");
    cases.push_back({"missing folder", base});
    cases.back().rq.folder = dir.file("no_such_folder");
    cases.push_back({"output file in a missing folder", base});
    // A missing output file would simply be created; here it is the folder meant to hold it that
    // does not exist.
    cases.back().rq.output_file = dir.file("no_such_folder/out.txt");
    cases.push_back({"missing input file", base});
    cases.back().rq.input_file = dir.file("no_such_input");
    cases.push_back({"bad variable name", base});
    // Environment entries are stored as name=value, so a name with an equals sign cannot be
    // represented: A=B=1 would read as variable A with value B=1.
    cases.back().rq.environment = {{"A=B", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult r = run_program(c.rq);
        EXPECT_EQ(r.outcome, RunResult::Outcome::not_started);
        EXPECT_FALSE(r.succeeded());
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(RunProgram, RelativeProgramPathIsTakenFromTheCallersFolder) {
    TempDir dir;
    const fs::path echo = QVR_ECHO_ARGS;
    const std::string before = current_directory();
    // The caller stands in the helper's folder while the child is sent to dir. "./name" exists
    // only in the first, so the run succeeds only if the path is taken from the caller's side.
    ASSERT_TRUE(set_current_directory(echo.parent_path().string()));
    RunRequest rq;
    rq.program = "./" + echo.filename().string();
    rq.folder = dir.path.string();
    rq.output_file = dir.file("out.txt");
    const RunResult r = run_program(rq);
    // Goes back before the result is checked, so that a failing expectation cannot leave the
    // process in the wrong folder.
    ASSERT_TRUE(set_current_directory(before));
    EXPECT_TRUE(r.succeeded()) << r.error;
}

TEST(RunProgram, InputFileFeedsStandardInput) {
    TempDir dir;
    write(dir.path / "in.txt", "hello\n");
    RunRequest rq;
    // A bare name, so this run also depends on the PATH lookup.
    rq.program = "cat";
    rq.input_file = dir.file("in.txt");
    rq.output_file = dir.file("out.txt");
    const RunResult r = run_program(rq);
    EXPECT_TRUE(r.succeeded()) << r.error;
    EXPECT_EQ(read(dir.file("out.txt")), "hello\n");
}

// --- file names ------------------------------------------------------------------------

TEST(ResolveCaseBlind, TableOfNames) {
    // The stored spellings differ from most of the names asked for, so each result shows whether a
    // part was taken from the disk or from the caller.
    TempDir dir;
    write(dir.path / "SI.R33", "x");
    write(dir.path / "exact.txt", "x");
    write(dir.path / "Data" / "Sub" / "File.TXT", "x");
    const std::string base = dir.path.string();
    struct Case {
        std::string given, expected;
    };
    // Backslashes and doubled slashes both count as one separator. Correction is all or nothing:
    // data\none.txt comes back as data/none.txt, with its lower-case folder, although Data exists,
    // because the last part is not found.
    const std::vector<Case> cases = {
        {base + "/si.r33", base + "/SI.R33"},
        {base + "/SI.R33", base + "/SI.R33"},
        {base + "/exact.txt", base + "/exact.txt"},
        {base + "\\data\\sub\\file.txt", base + "/Data/Sub/File.TXT"},
        {base + "/DATA/sub\\FILE.txt", base + "/Data/Sub/File.TXT"},
        {base + "//data//Sub/file.txt", base + "/Data/Sub/File.TXT"},
        // Nothing matches: the name comes back as given, separators normalized.
        {base + "/missing.r33", base + "/missing.r33"},
        {base + "\\data\\none.txt", base + "/data/none.txt"},
        {base + "/data/../si.r33", base + "/Data/../SI.R33"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_case_blind(c.given), c.expected) << c.given;
    }
}

// A name to write under: what exists under any case is taken as found, the rest as given.
TEST(ResolveCaseBlind, NamesToWriteJoinTheFoldersFound) {
    TempDir dir;
    write(dir.path / "SCR" / "4HEAUSIP1700U.SCN", "x");
    write(dir.path / "Data" / "Sub" / "File.TXT", "x");
    const std::string base = dir.path.string();
    struct Case {
        std::string given, expected;
    };
    // Here, unlike in resolve_case_blind, the parts that exist are corrected even when the rest is
    // missing. 4HeAuAup1700u.scn does not match the stored file (Aup against SIP), so scr becomes
    // SCR and the file name stays as given. In data/new/deeper/a.txt nothing exists below Data, so
    // the remainder is joined unchanged.
    const std::vector<Case> cases = {
        {base + "/scr/4HeAuSip1700u.scn", base + "/SCR/4HEAUSIP1700U.SCN"},
        {base + "/scr/4HeAuAup1700u.scn", base + "/SCR/4HeAuAup1700u.scn"},
        {base + "\\data\\sub\\new.txt", base + "/Data/Sub/new.txt"},
        {base + "/data/new/deeper/a.txt", base + "/Data/new/deeper/a.txt"},
        {base + "/se/a.se", base + "/se/a.se"},
        {base + "/data/../scr/b.scn", base + "/Data/../SCR/b.scn"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_case_blind_for_writing(c.given), c.expected) << c.given;
    }
    const std::string before = current_directory();
    ASSERT_TRUE(set_current_directory(base));
    // A relative name must stay relative: the result is Data/x.dat, with neither "./" nor the
    // working directory put in front.
    const std::string relative = resolve_case_blind_for_writing("data/x.dat");
    const std::string plain = resolve_case_blind_for_writing("x.dat");
    ASSERT_TRUE(set_current_directory(before));
    EXPECT_EQ(relative, "Data/x.dat");
    EXPECT_EQ(plain, "x.dat");
}

TEST(ResolveCaseBlind, RelativeNamesResolveInTheWorkingDirectory) {
    TempDir dir;
    write(dir.path / "Geo" / "RBS.GEO", "x");
    const std::string before = current_directory();
    ASSERT_TRUE(set_current_directory(dir.path.string()));
    // Both lookups run while the folder is current, since a relative name means something else
    // after the switch back; only the comparisons wait until then.
    const std::string found = resolve_case_blind("geo\\rbs.geo");
    const std::string missing = resolve_case_blind("geo/none.geo");
    ASSERT_TRUE(set_current_directory(before));
    EXPECT_EQ(found, "Geo/RBS.GEO");
    EXPECT_EQ(missing, "geo/none.geo");
}

TEST(JoinPath, Table) {
    struct Case {
        const char *folder, *name, *expected;
    };
    // Two non-empty parts get exactly one separator, whichever side brings its own: "d/" with
    // "a.dat" and "d" with "/a.dat" both give d/a.dat. An empty part adds none, so "d" with an
    // empty name stays "d".
    const Case cases[] = {
        {"", "a.dat", "a.dat"},
        {"d", "a.dat", "d/a.dat"},
        {"d/", "a.dat", "d/a.dat"},
        {"/", "a.dat", "/a.dat"},
        {"d", "", "d"},
        {"d", "/a.dat", "d/a.dat"},
        {"/x/y", "se/b", "/x/y/se/b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(join_path(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
    }
}

TEST(SafeName, Table) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Single dots are accepted, as in Si.se, but two in a row are refused even inside a name, as
    // in a..b. Separators, spaces and shell characters are refused as well.
    const Case cases[] = {
        {"Si.se", true},    {"4He_in_Au+1.dat", true},
        {"DEPTH-01", true}, {"", false},
        {".", false},       {"..", false},
        {"a..b", false},    {"a/b", false},
        {"a\\b", false},    {"a b", false},
        {"a;b", false},     {"$(x)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_safe_name(c.name), c.safe) << c.name;
    }
    EXPECT_NO_THROW(require_safe_name("Si.se", "cache"));
    try {
        require_safe_name("../etc", "cache");
        // Reached only when nothing was thrown; without this line a silent return would pass.
        ADD_FAILURE() << "no stop";
    } catch (const qvr::StopRun& s) {
        // The message has to carry both arguments, so that a reader learns what the name was for
        // and which name was refused.
        EXPECT_NE(s.text().find("cache"), std::string::npos);
        EXPECT_NE(s.text().find("../etc"), std::string::npos);
    }
}

// --- deletion by pattern ---------------------------------------------------------------

TEST(MatchesPattern, Table) {
    struct Case {
        const char *name, *pattern;
        bool match;
    };
    // The pattern must cover the whole name, ignoring case: *b*c fails on abcd because the d is
    // left over. A star may stand for nothing, so *.lay accepts .lay, while a question mark takes
    // exactly one character, so a?c refuses ac.
    const Case cases[] = {
        {"a.lay", "*.lay", true},
        {"b.LAY", "*.lay", true},
        {"a.lay.bak", "*.lay", false},
        {"lay", "*.lay", false},
        {".lay", "*.lay", true},
        {"x", "*", true},
        {"", "*", true},
        {"a", "", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"S_1.dat", "s_*.DAT", true},
        {"s_1_2.dat", "s*_*.dat", true},
        {"aXbXc", "*b*c", true},
        {"abcd", "*b*c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_pattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(DeleteMatching, RemovesOnlyMatchingRegularFiles) {
    TempDir dir;
    for (const char* name : {"a.lay", "b.LAY", "wdepth.exe"}) write(dir.path / name, "x");
    write(dir.path / "c.lay" / "inner.lay", "x");
    // A link whose own name matches but whose target does not; neither the link nor the target may
    // disappear.
    fs::create_symlink(dir.path / "wdepth.exe", dir.path / "link.lay");

    // Counts a.lay and b.LAY. The folder c.lay and the link link.lay match by name but are not
    // regular files, and inner.lay lies one level deeper.
    EXPECT_EQ(delete_matching(dir.path.string(), "*.lay"), 2);

    std::set<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
        // Works on the path text alone, so the link is listed as link.lay; fs::relative would
        // follow it and report wdepth.exe.
        left.insert(e.path().lexically_relative(dir.path).string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"wdepth.exe", "c.lay", "c.lay/inner.lay", "link.lay"}));
}

TEST(DeleteMatching, PatternsThatCannotReachOutside) {
    TempDir dir;
    write(dir.path / "sub" / "a.lay", "x");
    write(dir.path / "keep.dat", "x");
    // sub/a.lay would fit this pattern if its folder part were followed. A count of 0 alone would
    // not prove that the file stayed, hence the existence checks at the end.
    EXPECT_EQ(delete_matching(dir.path.string(), "sub/*.lay"), 0);
    EXPECT_EQ(delete_matching(dir.path.string(), "..\\*"), 0);
    EXPECT_EQ(delete_matching(dir.path.string(), ""), 0);
    // A missing folder counts as nothing to delete and is not an error.
    EXPECT_EQ(delete_matching(dir.file("no_such_folder"), "*"), 0);
    EXPECT_TRUE(fs::exists(dir.path / "sub" / "a.lay"));
    EXPECT_TRUE(fs::exists(dir.path / "keep.dat"));
}

TEST(DeleteMatching, EmptyFolderMeansWorkingDirectory) {
    TempDir dir;
    write(dir.path / "x.tmp", "x");
    write(dir.path / "y.dat", "x");
    const std::string before = current_directory();
    ASSERT_TRUE(set_current_directory(dir.path.string()));
    // The upper-case pattern against x.tmp shows that case is ignored here too.
    const int removed = delete_matching("", "*.TMP");
    ASSERT_TRUE(set_current_directory(before));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(fs::exists(dir.path / "x.tmp"));
    EXPECT_TRUE(fs::exists(dir.path / "y.dat"));
}

// --- existence and time stamps ---------------------------------------------------------

TEST(FileStamps, NanosecondsAndSize) {
    TempDir dir;
    write(dir.path / "first", "12345");
    write(dir.path / "second", "1");
    // Two writes within one second: only the nanoseconds tell them apart.
    const timespec first[2] = {{1700000000, 100}, {1700000000, 100}};
    const timespec second[2] = {{1700000000, 200}, {1700000000, 200}};
    // The array holds the access time and then the modification time. The stamps are set after the
    // contents are written, because writing would replace the modification time with the current
    // one.
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("first").c_str(), first, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("second").c_str(), second, 0), 0);

    const auto a = file_stamp(dir.file("first"));
    const auto b = file_stamp(dir.file("second"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->seconds, 1700000000);
    EXPECT_EQ(a->nanoseconds, 100);
    EXPECT_EQ(b->nanoseconds, 200);
    EXPECT_EQ(a->size, 5u);
    EXPECT_NE(*a, *b);
    // Both have the same seconds, so 200 ns against 100 ns decides. The comparison is strict: a
    // stamp is not newer than itself.
    EXPECT_TRUE(newer_than(*b, *a));
    EXPECT_FALSE(newer_than(*a, *b));
    EXPECT_FALSE(newer_than(*a, *a));
    // A missing file gives an empty result, not a stamp of zeros.
    EXPECT_FALSE(file_stamp(dir.file("missing")));
}

TEST(FileExists, FilesFoldersAndMissing) {
    TempDir dir;
    write(dir.path / "f", "x");
    EXPECT_TRUE(file_exists(dir.file("f")));
    // The two checks exclude each other: a folder does not count as a file, nor a file as a
    // folder.
    EXPECT_FALSE(file_exists(dir.path.string()));
    EXPECT_FALSE(file_exists(dir.file("missing")));
    EXPECT_FALSE(file_exists(""));
    EXPECT_TRUE(directory_exists(dir.path.string()));
    EXPECT_FALSE(directory_exists(dir.file("f")));
}

// --- environment, folder and clock -----------------------------------------------------

TEST(System, EnvironmentAndCurrentDirectory) {
    // Cleared first, so that a value inherited from the surrounding environment cannot decide the
    // next check.
    unsetenv("QVR_PLATFORM_TEST_VAR");
    EXPECT_EQ(get_env("QVR_PLATFORM_TEST_VAR"), "");
    setenv("QVR_PLATFORM_TEST_VAR", "C:\\qvr", 1);
    EXPECT_EQ(get_env("QVR_PLATFORM_TEST_VAR"), "C:\\qvr");
    unsetenv("QVR_PLATFORM_TEST_VAR");

    TempDir dir;
    const std::string before = current_directory();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(set_current_directory(dir.path.string()));
    // The system reports the current folder with symbolic links resolved, while the temporary path
    // may lead through one, so the expected side is resolved as well.
    EXPECT_EQ(fs::path(current_directory()), fs::canonical(dir.path));
    ASSERT_TRUE(set_current_directory(before));
    // A failed change must leave the working directory where it was, which the next line confirms.
    EXPECT_FALSE(set_current_directory(dir.file("missing")));
    EXPECT_EQ(current_directory(), before);
    sleep_ms(1);
    sleep_ms(0);
    // Zero and negative durations have to return at once instead of reaching nanosleep, which
    // rejects negative times.
    sleep_ms(-5);
}

TEST(System, ClockCanBeReplaced) {
    // Stands for 2009-02-28 23:59:58.99; the values all differ, so two swapped fields would show.
    const DateTime fixed{2009, 2, 28, 23, 59, 58, 99};
    // The function refers to the local variable fixed, so it must be taken out again before this
    // test returns.
    ClockSource previous = set_clock_source([&] { return fixed; });
    const DateTime t = now();
    // If no source was set before, previous is empty, and now() falls back to the system clock.
    set_clock_source(previous);
    EXPECT_EQ(t.year, 2009);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 28);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 58);
    EXPECT_EQ(t.hundredths, 99);

    const DateTime s = now();
    // Shows only that the fixed 2009 time is gone and a real clock answers; the exact moment
    // cannot be predicted, so the other fields are checked for range.
    EXPECT_GE(s.year, 2024);
    EXPECT_TRUE(s.month >= 1 && s.month <= 12);
    EXPECT_TRUE(s.day >= 1 && s.day <= 31);
    EXPECT_TRUE(s.hour >= 0 && s.hour <= 23);
    EXPECT_TRUE(s.minute >= 0 && s.minute <= 59);
    // The limit is 60 and not 59 because tm_sec leaves room for a leap second.
    EXPECT_TRUE(s.second >= 0 && s.second <= 60);
    EXPECT_TRUE(s.hundredths >= 0 && s.hundredths <= 99);
}
