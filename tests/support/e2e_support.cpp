#include "tests/support/e2e_support.hpp"

#include <stdlib.h>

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
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    work_ = (fs::path(root_) / "work").string();
    fs::create_directory(work_);
}

Sandbox::~Sandbox() {
    if (!platform::get_env("QVR_KEEP_E2E").empty()) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string Sandbox::path(const std::string& name) const {
    return platform::join_path(work_, name);
}

void Sandbox::copy_in(const std::string& source, const std::string& as) {
    const fs::path from(source);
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

bool Sandbox::exists(const std::string& name) const {
    return fs::exists(fs::path(work_) / name);
}

std::vector<std::string> Sandbox::files() const {
    std::vector<std::string> names;
    for (const auto& kv : snapshot(work_)) names.push_back(kv.first);
    return names;
}

RunOutcome Sandbox::run(const std::string& program, const std::vector<std::string>& arguments,
                        const RunOptions& options) {
    const std::string console_file = (fs::path(root_) / "console.out").string();
    const std::string input_file = (fs::path(root_) / "console.in").string();
    {
        std::ofstream in(input_file, std::ios::binary);
        in << options.console_input;
    }

    std::string home;
    if (options.pathqvr) {
        home = *options.pathqvr;
    } else {
        home = platform::get_env("PATHQVR");
        if (home.empty()) home = QVR_DEFAULT_HOME;
    }

    platform::RunRequest rq;
    rq.program = program;
    rq.arguments = arguments;
    rq.folder = work_;
    rq.environment = options.environment;
    rq.environment.insert(rq.environment.begin(), {"PATHQVR", home});
    rq.output_file = console_file;
    rq.input_file = input_file;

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
        if (old == before.end() || !(old->second == stamp)) {
            outcome.written[name] = slurp(fs::path(work_) / name);
        }
    }
    return outcome;
}

std::vector<double> fitted_spectrum(const std::string& text, int channels) {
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
        if (l >> ch >> data >> value && ch >= 1 && ch <= channels) {
            fit[static_cast<std::size_t>(ch)] = value;
        }
    }
    return fit;
}

}  // namespace qvr::e2e
