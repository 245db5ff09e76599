/*
 * Trades one-letter commands with the engine through talk.w, turns status codes into captions, and
 * handles the archive marks of data files. The caption text itself carries the status: StatusIs
 * and AdvancedStatus compare it with what Lbl2Cap builds, so a change of wording reaches all
 * three. Access to the Simulation window goes through a replaceable link. WriteTalk and DeleteTalk
 * report failure as a non-empty reason, ArchiveMark through a flag.
 */
#include "frontend/simulation/hand_shake.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/platform/archive.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/simulation/sim_files.hpp"

namespace Simulation {

namespace {

// Indexed by the status code, so the order matters and the bound 4 in Lbl2Cap must match the last
// index.
const char* const kStatusWords[] = {"not started", "initialising", "running", "waiting",
                                    "finished"};

// Built on first use and kept until the program ends, so returning to it brings back the caption
// it last held.
RecordingSimulationLink& builtInLink() {
    static RecordingSimulationLink link;
    return link;
}
SimulationLink* installedLink = nullptr;

}  // namespace

std::string Lbl2Cap(std::int16_t code) {
    std::string caption = "Simulation ";
    if (code >= 0 && code <= 4) caption += kStatusWords[code];
    return caption;
}

bool StatusIs(const std::string& caption, std::int16_t code) {
    return caption == Lbl2Cap(code);
}

// "Simulation finished" becomes "Simulation initialising", and the next call makes that
// "Simulation running", where it then stays.
std::string AdvancedStatus(const std::string& caption) {
    if (StatusIs(caption, 4) || StatusIs(caption, 0)) return Lbl2Cap(1);
    return Lbl2Cap(2);
}

SimulationLink& simulationLink() {
    return installedLink ? *installedLink : builtInLink();
}

SimulationLink* setSimulationLink(SimulationLink* link) {
    SimulationLink* old = installedLink;
    installedLink = link;
    return old;
}

PlotfitSeam& plotfit() {
    static PlotfitSeam seam;
    return seam;
}

std::function<std::int64_t()> ElapsedClockMs = [] { return platform::monotonicMs(); };

std::string WatchedFileName() {
    if (Mod::Techen.FromQVRprf != 0) return "qvr.prf";
    std::int16_t length = 0, sample = 0;
    return Mod::SamplePRFname(length, sample);
}

Mod::RunSettings RepeatRunSettings(const Mod::RunSettings& user) {
    Mod::RunSettings r = user;
    r.RunBatch = 0;
    r.NotFromSPX = -1;
    return r;
}

std::string ResultFileName() {
    std::int16_t length = 0, sample = 0;
    return Mod::SampleFileName(length, sample, "") + ".res";
}

std::string WriteTalk(const std::string& letter) {
    return Mod::ReplaceFile(DataPath(kTalkW), letter + "\n");
}

std::string DeleteTalk() {
    const std::string path = DataPath(kTalkW);
    if (!platform::fileExists(path)) return {};
    std::string why;
    // An empty reason means success to the caller, so a failure without one needs a text.
    if (!platform::deleteFile(path, &why)) return why.empty() ? "not deleted" : why;
    return {};
}

std::string ReadTalkItem() {
    const auto lines = platform::readLines(DataPath(kTalkW));
    if (!lines || lines->empty()) return {};
    std::string first = (*lines)[0];
    std::string sep;
    return Mod::NextItem(first, sep);
}

// For n = 3 the two lines are "1" and "25000 1 1 1".
std::string StartProfileText(int n) {
    std::string text = "1\n25000";
    for (int k = 0; k < n; ++k) text += " 1";
    return text + "\n";
}

int ArchiveMark(const std::string& name, int mode, bool& failed) {
    failed = false;
    if (!DataFileExists(name)) return 0;
    const std::string path = DataPath(name);
    platform::ArchiveStamps stamps;
    switch (mode) {
        case 0:
            switch (stamps.query(path)) {
                case platform::ArchiveState::Changed:
                    return 1;
                case platform::ArchiveState::Unchanged:
                    return 0;
                case platform::ArchiveState::Missing:
                    // The file vanished after the check above: this ends as a failure, while a
                    // file missing from the start gives 0.
                    break;
            }
            break;
        case 1:
            if (stamps.set(path)) return 0;
            break;
        case 2:
            if (stamps.clear(path)) return 0;
            break;
        default:
            return 0;
    }
    failed = true;
    return -1;
}

}  // namespace Simulation
