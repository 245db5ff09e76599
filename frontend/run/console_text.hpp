#pragma once
// What the engine console and the sample-log windows show: the console's copy QVRDOS1.out
// of the engine's output QVRDOS.out, refreshed when its line count or its second changes,
// and the current sample's log. CR LF, LF, CR and CR CR LF each end one line.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/runtime/vb.hpp"

namespace Mod {

// The lines of a text; ended only: a last piece without a line end is left out when
// keepUnended is false.
std::vector<std::string> ConsoleLines(const std::string& text, bool keepUnended = true);

// The console's refresh state: what the box shows.
class ConsoleCopy {
  public:
    struct Refresh {
        bool present = false;   // QVRDOS.out exists (else nothing was done)
        bool reload = false;    // the box shows the copy anew
        std::string text;       // the copy, lines joined by LF, when reloading
        vb::Date fileTime = 0;  // last-modified time of QVRDOS.out
    };
    // Copies FilePath/QVRDOS.out over QVRDOS1.out and tells whether the box reloads: when
    // the line count of the previous copy or the second of the file's time changed.
    Refresh refresh();
    // Forgets what the box shows, so that the next refresh loads the copy whatever it holds.
    void restart();

  private:
    vb::Date shownTime_ = 0;
    std::int16_t shownCount_ = 0;
};

// The current sample's log: its name (SampleFileName with 3 characters and ".log"), and its
// lines ended by a line end. Result of the read.
enum class LogRead { Read, Missing, TooLarge };
std::string SampleLogName();
LogRead ReadSampleLog(const std::string& name, std::vector<std::string>& lines);

}  // namespace Mod
