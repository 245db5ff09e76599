#pragma once
// The front end's side of the engine's repeat mode: the one-letter commands in talk.w, the
// engine's end mark talk.n, the profile file whose saving demands a new simulation, the
// sample's report that tells a simulation has finished, their archive marks, the steps a
// timer tick walks through, and what the hand-shake window needs of the Simulation window.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/run/run_settings.hpp"

namespace Simulation {

inline constexpr const char* kTalkW = "talk.w";
inline constexpr const char* kTalkN = "talk.n";

// "Simulation " and the status word of code 0..4 ("not started", "initialising", "running",
// "waiting", "finished"); "Simulation " alone for any other code.
std::string Lbl2Cap(std::int16_t code);
// The status after a tick that saw the engine move: from "finished" or "not started" to
// "initialising", from anything else to "running".
std::string AdvancedStatus(const std::string& caption);
bool StatusIs(const std::string& caption, std::int16_t code);

// What the hand-shake window reads and sets of the Simulation window: its status caption
// (Label2) and the task id of the engine started from the hand-shake window.
class SimulationLink {
  public:
    virtual ~SimulationLink() = default;
    virtual std::string Label2Caption() const = 0;
    virtual void setLabel2Caption(const std::string& caption) = 0;
    virtual std::int32_t QVRprocNumber() const = 0;
    virtual void setQVRprocNumber(std::int32_t id) = 0;
    // The window comes back in front of a plot just drawn over it; nothing by default.
    virtual void comeToFront() {}
};
// The link in use until the Simulation window installs itself: it keeps the values and the
// captions it was given.
class RecordingSimulationLink : public SimulationLink {
  public:
    std::string Label2Caption() const override { return caption; }
    void setLabel2Caption(const std::string& c) override {
        caption = c;
        ++captionsSet;
    }
    std::int32_t QVRprocNumber() const override { return procNumber; }
    void setQVRprocNumber(std::int32_t id) override { procNumber = id; }
    std::string caption = Lbl2Cap(0);
    std::int32_t procNumber = 0;
    int captionsSet = 0;
};
SimulationLink& simulationLink();
// nullptr returns to the built-in recording link; returns the previous one.
SimulationLink* setSimulationLink(SimulationLink* link);

// The data-and-fit plot as the hand-shake window uses it: shown, then refreshed. Empty
// functions do nothing (the plot window installs its own).
struct PlotfitSeam {
    std::function<void()> Show;
    std::function<void()> Command7_Click;
};
PlotfitSeam& plotfit();

// Milliseconds of a monotonic clock for the length of a simulation (tests put the timers'
// test clock here), so a run across midnight shows its true length.
extern std::function<std::int64_t()> ElapsedClockMs;

// The profile the engine simulates from ("qvr.prf" while the run settings start from the
// common profile, else the current sample's own) and the current sample's report.
std::string WatchedFileName();
std::string ResultFileName();
// The run settings the repeat mode starts the engine with: the user's, told to read the
// profile the simulation windows write (the common profile while the settings start from it,
// else the sample's own) for the samples of qvr.ord. The result batch's profile and a run of
// every sample would have the engine read another file than the one the windows edit.
Mod::RunSettings RepeatRunSettings(const Mod::RunSettings& user);

// talk.w truncated and given one line with the letter. The reason of a failure, else empty.
std::string WriteTalk(const std::string& letter);
// Deletes talk.w; nothing when there is none. The reason of a failure, else empty.
std::string DeleteTalk();
// The first item of talk.w's first line; empty when the file is empty.
std::string ReadTalkItem();
// The one-layer start profile of n logical elements: "1", then "25000" and n times " 1".
std::string StartProfileText(int n);

// The archive mark of a file of the data directory: a missing file gives 0; mode 0 gives 1
// when the file changed since its mark was last cleared and 0 when not; mode 1 marks it
// changed, mode 2 clears the mark, both giving 0; any other mode does nothing. failed is set
// (and -1 returned) when the mark could not be read or kept.
int ArchiveMark(const std::string& name, int mode, bool& failed);

}  // namespace Simulation
