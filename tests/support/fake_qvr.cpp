// A stand-in for the engine in its repeat mode, for the front end's tests: it speaks the
// hand-shake of talk.w and talk.n and writes the selected sample's report as a simulation
// would, without simulating anything.
//
//   fake-qvr <batch> [further arguments, ignored]
//
// At the start it deletes talk.n and reads the first letter of talk.w. With "r" and exactly
// one sample selected in qvr.ord it writes the sample's report, then again whenever the
// stamp of a profile file (qvr.prf or the sample's own), of a geometry file or of the batch
// file changes, polling every 20 ms. A rewritten talk.w is read again: "t" ends the run at
// once, any other letter but "r" ends it after the next report; a deleted talk.w ends it.
// Without the repeat letter the report is written once. At the end talk.w is deleted, and
// after "t" talk.n gets "n". The run gives up after ten minutes.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Stamp {
    long long mtimeNs = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Stamp{static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                 static_cast<long long>(st.st_size), static_cast<unsigned long long>(st.st_ino)};
}

// The first non-blank character of the first line; ' ' when there is none.
char firstLetter(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return ' ';
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return c;
    return ' ';
}

std::string sampleCode(int n) {
    if (n < 100) return (n < 10 ? "0" : "") + std::to_string(n);
    return std::string(1, static_cast<char>('a' + n / 10 - 10)) + std::to_string(n % 10);
}

// The stamps of every file whose change starts a new simulation.
std::map<std::string, std::optional<Stamp>> watched(const std::vector<std::string>& names) {
    std::map<std::string, std::optional<Stamp>> stamps;
    for (const std::string& n : names) stamps[n] = stampOf(n);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(".", ec)) {
        std::string name = e.path().filename().string();
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".geo") == 0)
            stamps[name] = stampOf(name);
    }
    return stamps;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string batch = argc > 1 ? argv[1] : "";
    std::remove("talk.n");
    char flag = stampOf("talk.w") ? firstLetter("talk.w") : '0';

    std::vector<int> selected;
    {
        std::ifstream ord("qvr.ord");
        std::string line;
        for (int s = 1; std::getline(ord, line); ++s)
            if (!line.empty() && line[0] == '1') selected.push_back(s);
    }
    if (flag == 'r' && selected.size() != 1) {
        std::cout << "One and only one spectrum can be in .ORD when doing REPEAT calculation\n";
        std::remove("talk.w");
        return 0;
    }
    const int sample = selected.empty() ? 1 : selected.front();
    const std::string prefix = batch.substr(0, 3);
    const std::string report = prefix + sampleCode(sample) + ".res";
    int runs = 0;
    auto simulate = [&] {
        ++runs;
        std::ofstream(report, std::ios::trunc) << "fake report of " << batch << " sample "
                                               << sample << ", simulation " << runs << "\n";
        std::cout << "simulation " << runs << std::endl;
    };

    simulate();
    if (flag == 'r') {
        const std::vector<std::string> names = {"qvr.prf", prefix + sampleCode(sample) + ".prf",
                                                batch + ".spc"};
        auto talk = stampOf("talk.w");
        auto stamps = watched(names);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto nowTalk = stampOf("talk.w");
            if (!nowTalk) break;
            if (!(nowTalk == talk)) {
                talk = nowTalk;
                const char letter = firstLetter("talk.w");
                if (letter != ' ') flag = letter;
                if (flag == 't') break;
            }
            const auto now = watched(names);
            if (now != stamps) {
                stamps = now;
                simulate();
                if (flag != 'r') break;
            }
        }
    }
    std::remove("talk.w");
    if (flag == 't') std::ofstream("talk.n", std::ios::trunc) << "n\n";
    std::cout << "fake-qvr ends after " << runs << " simulations" << std::endl;
    return 0;
}
