/*
 * Gives each test a temporary folder tree in which files are prepared, a program is run and its
 * effects are read back. The root folder holds the captured console and console input, and the
 * program works in a sub-folder, so the capture files do not show up among the program's own
 * files. A blocking run compares file stamps taken before and after the program to find what it
 * wrote. A background start spawns the process directly and hands back a movable handle that owns
 * the child until it has been waited for. Free helpers split and join text by lines and pick
 * fitted values out of a result file.
 */
#include "tests/support/e2e_support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/platform/files.hpp"
#include "engine/platform/process.hpp"
#include "engine/platform/system.hpp"

namespace fs = std::filesystem;

namespace qvr::e2e {

namespace {

std::string slurp(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk. An empty file gives an empty text; only a
    // file that cannot be opened throws.
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Maps each regular file, by its `/`-separated path relative to `folder`, to its stamp. Files for
// which no stamp is obtained are left out. The map keeps the names sorted, which `files` relies
// on.
std::map<std::string, platform::FileStamp> snapshot(const std::string& folder) {
    std::map<std::string, platform::FileStamp> stamps;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        if (auto s = platform::file_stamp(e.path().string())) {
            stamps[e.path().lexically_relative(folder).generic_string()] = *s;
        }
    }
    return stamps;
}

}  // namespace

Sandbox::Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "qvr_e2e_XXXXXX").string();
    // mkdtemp overwrites the X's in place with the name it chose, so `pattern` must be writable
    // and is the real folder path only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    work_ = (fs::path(root_) / "work").string();
    fs::create_directory(work_);
}

Sandbox::~Sandbox() {
    if (!platform::get_env("QVR_KEEP_E2E").empty()) return;
    std::error_code ec;
    // The error_code overload reports a failed removal through `ec` instead of throwing, which a
    // destructor must not do.
    fs::remove_all(root_, ec);
}

std::string Sandbox::path(const std::string& name) const {
    return platform::join_path(work_, name);
}

void Sandbox::copy_in(const std::string& source, const std::string& as) {
    const fs::path from(source);
    // With `source` "data/a.prf" and no `as`, the target is "a.prf" in the work folder; with `as`
    // "sub/b.prf", the folder "sub" is made first.
    const fs::path to = fs::path(work_) / (as.empty() ? from.filename() : fs::path(as));
    if (to.has_parent_path()) fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void Sandbox::copy_fixtures(const std::string& fixture_dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) copy_in(platform::join_path(fixture_dir, name), name);
}

void Sandbox::write_file(const std::string& name, const std::string& contents) {
    const fs::path p = fs::path(work_) / name;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string Sandbox::read_file(const std::string& name) const {
    return slurp(fs::path(work_) / name);
}

// A final line feed does not add an empty line: "a\nb" and "a\nb\n" both give two lines, while
// "a\n\n" gives "a" and an empty one. Carriage returns stay in the lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

void Sandbox::replace_line(const std::string& name, int line, const std::string& text) {
    std::vector<std::string> lines = lines_of(read_file(name));
    if (line < 1 || static_cast<std::size_t>(line) > lines.size())
        throw std::out_of_range(name + " has no line " + std::to_string(line));
    lines[static_cast<std::size_t>(line - 1)] = text;
    // The whole file is rewritten through `text_of`, so its last line ends with a line feed even
    // if it did not before.
    write_file(name, text_of(lines));
}

void Sandbox::insert_line(const std::string& name, int line, const std::string& text) {
    std::vector<std::string> lines = lines_of(read_file(name));
    if (line < 1 || static_cast<std::size_t>(line) > lines.size() + 1)
        throw std::out_of_range(name + " has no line " + std::to_string(line - 1));
    lines.insert(lines.begin() + (line - 1), text);
    write_file(name, text_of(lines));
}

bool Sandbox::exists(const std::string& name) const {
    return fs::exists(fs::path(work_) / name);
}

std::vector<std::string> Sandbox::files() const {
    std::vector<std::string> names;
    for (const auto& kv : snapshot(work_)) names.push_back(kv.first);
    return names;
}

std::string Sandbox::engine_home(const RunOptions& options) const {
    // A set but empty `pathqvr` is returned as it is, whereas a blank PATHQVR from the test's
    // environment falls through to the default.
    if (options.pathqvr) return *options.pathqvr;
    const std::string home = platform::get_env("PATHQVR");
    return home.empty() ? std::string(QVR_DEFAULT_HOME) : home;
}

Started::Started(Started&& other) noexcept
    : pid_(other.pid_),
      ended_(other.ended_),
      wait_status_(other.wait_status_),
      error_(std::move(other.error_)),
      console_file_(std::move(other.console_file_)) {
    // Clears the source's hold on the child; otherwise the destructor of the moved-from object
    // would kill the process the new object now owns.
    other.pid_ = -1;
}

Started::~Started() {
    if (started()) kill();
}

bool Started::running() {
    if (!started() || ended_) return false;
    int st = 0;
    // WNOHANG makes waitpid return 0 at once while the child runs. When it returns the pid, the
    // child has been reaped and its status can't be fetched again, so it is stored here and
    // `ended_` stops later calls from waiting on that pid.
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        ended_ = true;
        wait_status_ = st;
    }
    return !ended_;
}

bool Started::kill() {
    // Also reaps a child that has already ended, so no signal goes to a pid the system may have
    // reused.
    if (!running()) return false;
    ::kill(pid_, SIGKILL);
    int st = 0;
    // A signal delivered to the test can interrupt the wait, which is then repeated.
    while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    wait_status_ = st;
    // The child may end on its own between the check above and the signal; its wait status then
    // shows a normal exit or another signal, and the result is false.
    return WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
}

int Started::status() const {
    return ended_ && WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1;
}

std::string Started::console() const {
    // After a failed start the file name is empty, so this gives an empty text.
    return fs::exists(console_file_) ? slurp(console_file_) : std::string();
}

Started Sandbox::start(const std::string& program, const std::vector<std::string>& arguments,
                       const RunOptions& options) {
    Started s;
    const std::string console_file = (fs::path(root_) / "console.out").string();
    std::vector<std::pair<std::string, std::string>> env = options.environment;
    env.insert(env.begin(), {"PATHQVR", engine_home(options)});

    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, v] : env) replaced = replaced || n == name;
        // Inherited variables that `env` also names are dropped, so the child sees the value given
        // here and not the test's own.
        if (!replaced) env_text.push_back(entry);
    }
    for (const auto& [n, v] : env) env_text.push_back(n + "=" + v);
    std::vector<char*> envp;
    // Pointers are taken only once `env_text` is complete, since growing the vector could move the
    // strings and leave them dangling. The same holds for `argv_text` below.
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Resolved against the test's current folder, because the child changes to the work folder
    // before the program is loaded. The child's argv[0] keeps the name as given.
    const std::string program_path = fs::absolute(program).string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, console_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Duplicating the descriptor, rather than opening the file twice, gives both streams one file
    // offset, so neither overwrites the other's output. It must follow the open of standard
    // output.
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&fa, work_.c_str());
    pid_t pid = -1;
    const int rc =
        posix_spawn(&pid, program_path.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns the error number itself, hence strerror of `rc` and not of errno. `pid_`
    // stays -1 here, so `started` is false and the destructor has nothing to kill.
    if (rc != 0) {
        s.error_ = "cannot start " + program + ": " + std::strerror(rc);
        return s;
    }
    s.pid_ = pid;
    s.console_file_ = console_file;
    return s;
}

RunOutcome Sandbox::run(const std::string& program, const std::vector<std::string>& arguments,
                        const RunOptions& options) {
    const std::string console_file = (fs::path(root_) / "console.out").string();
    const std::string input_file = (fs::path(root_) / "console.in").string();
    {
        // The inner block closes the stream, so the input is flushed to disk before the program
        // opens it.
        std::ofstream in(input_file, std::ios::binary);
        in << options.console_input;
    }

    const std::string home = engine_home(options);

    platform::RunRequest rq;
    rq.program = program;
    rq.arguments = arguments;
    rq.folder = work_;
    rq.environment = options.environment;
    rq.environment.insert(rq.environment.begin(), {"PATHQVR", home});
    rq.output_file = console_file;
    rq.input_file = input_file;

    // Must be taken after the test has prepared its files and before the program starts, or those
    // files would count as written by it.
    const auto before = snapshot(work_);
    const platform::RunResult r = platform::run_program(rq);

    RunOutcome outcome;
    outcome.started = r.outcome != platform::RunResult::Outcome::not_started;
    outcome.signalled = r.outcome == platform::RunResult::Outcome::signalled;
    outcome.status = r.outcome == platform::RunResult::Outcome::exited ? r.status : -1;
    outcome.error = r.error;
    if (fs::exists(console_file)) outcome.console = slurp(console_file);
    for (const auto& [name, stamp] : snapshot(work_)) {
        auto old = before.find(name);
        // New names and changed stamps are both reported; files the program deleted are not, as
        // only the later snapshot is walked.
        if (old == before.end() || !(old->second == stamp)) {
            outcome.written[name] = slurp(fs::path(work_) / name);
        }
    }
    return outcome;
}

std::vector<double> fitted_spectrum(const std::string& text, int channels) {
    // One extra entry lets the channel number serve directly as the index, leaving entry 0 unused.
    std::vector<double> fit(static_cast<std::size_t>(channels) + 1, 0.0);
    std::istringstream in(text);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line.find("channel data fit") != std::string::npos) {
            body = true;
            continue;
        }
        if (!body) continue;
        std::istringstream l(line);
        int ch = 0;
        double data = 0.0;
        double value = 0.0;
        // With 1024 channels, "3 120 118.5" sets entry 3 to 118.5, and a line for channel 1025 is
        // ignored. Lines that do not begin with three numbers are skipped, and a repeated channel
        // keeps its last value.
        if (l >> ch >> data >> value && ch >= 1 && ch <= channels) {
            fit[static_cast<std::size_t>(ch)] = value;
        }
    }
    return fit;
}

}  // namespace qvr::e2e
