#pragma once
// End-to-end test helper: each `Sandbox` is a fresh temporary folder in which a program runs
// with given arguments and environment; a run hands back its exit status, everything it
// wrote to the console and the files it created or changed.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvr::e2e {

struct RunOptions {
    // The engine directory; unset means the test's own PATHQVR, or the build's engine
    // directory when that is unset too. An empty text passes PATHQVR as blank.
    std::optional<std::string> pathqvr;
    // Further environment variables for the program.
    std::vector<std::pair<std::string, std::string>> environment;
    // What the program reads from its console; it sees the end of input after it.
    std::string console_input;
};

struct RunOutcome {
    bool started = false;  // false: the program could not be started (see `error`)
    int status = -1;       // exit status when it ended normally
    bool signalled = false;
    std::string error;
    std::string console;  // standard output and standard error, interleaved as written
    // Files (names relative to the folder, `/`-separated) created or changed by the run,
    // with their contents.
    std::map<std::string, std::string> written;
};

// A program started in a sandbox and not waited for. Destroying it kills a program that still
// runs and waits for it, so that no test leaves one behind.
class Started {
  public:
    Started() = default;
    Started(Started&& other) noexcept;
    Started& operator=(Started&&) = delete;
    Started(const Started&) = delete;
    ~Started();

    bool started() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    // True while the program has not ended.
    bool running();
    // Ends the program with SIGKILL, as a user's stop does, and waits for it. True when the
    // kill ended it; false when it had ended on its own before.
    bool kill();
    // The exit status once the program has ended normally (seen by `running`); -1 before
    // that or after a signal.
    int status() const;
    // What the program has written to its console so far.
    std::string console() const;

  private:
    friend class Sandbox;
    int pid_ = -1;
    bool ended_ = false;
    int wait_status_ = 0;
    std::string error_;
    std::string console_file_;
};

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);
// The lines joined, each ended by a line feed.
std::string text_of(const std::vector<std::string>& lines);

class Sandbox {
  public:
    // Makes a fresh folder; it is removed again by the destructor unless the environment
    // variable QVR_KEEP_E2E is set (to look at what a failing test left).
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The folder the program runs in.
    const std::string& dir() const { return work_; }
    // The full path of `name` (relative to the folder).
    std::string path(const std::string& name) const;

    // Copies a fixture file (or a whole folder) into the folder, under `as` when given.
    void copy_in(const std::string& source, const std::string& as = {});
    // Copies the named files of a fixture folder.
    void copy_fixtures(const std::string& fixture_dir, const std::vector<std::string>& names);
    // Writes a file of the folder (sub-folders are made as needed).
    void write_file(const std::string& name, const std::string& contents);
    std::string read_file(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Line `line` (from 1) of a file of the folder replaced by `text`.
    void replace_line(const std::string& name, int line, const std::string& text);
    // `text` put in as line `line` (from 1), the lines from there on one further down; a line
    // one past the last is added at the end. Both throw for a line the file does not reach.
    void insert_line(const std::string& name, int line, const std::string& text);
    // The regular files of the folder and its sub-folders, sorted, relative names.
    std::vector<std::string> files() const;

    // Runs `program` in the folder with `arguments` and waits for it.
    RunOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                   const RunOptions& options = {});

    // Starts `program` in the folder as `run` does (its console goes to a file beside the
    // folder, its console input is empty) and returns at once.
    Started start(const std::string& program, const std::vector<std::string>& arguments,
                  const RunOptions& options = {});

  private:
    std::string engine_home(const RunOptions& options) const;

    std::string root_;  // holds the folder and the captured console, kept apart
    std::string work_;
};

// The simulated spectrum of a fitted-spectrum file the engine wrote: the third number of
// every line after the header "channel data fit", by channel 1 .. `channels` (entry 0 and
// channels the file does not hold stay 0).
std::vector<double> fitted_spectrum(const std::string& text, int channels = 1024);

}  // namespace qvr::e2e
