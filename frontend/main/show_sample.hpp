#pragma once
// Showing one sample of the batch: the main window refilled from the batch records, the
// sample's structure and geometry files read again, the spectra's formats, kinds, masses and
// live and real times completed, the plot data sized, the spectrum order and the geometry
// syntax checked, the starting profile and its variation flags loaded, the engine's output
// files checked and every open result window refreshed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// Makes sample the current one (0: the current sample; written back with the one shown).
void ShowSample(std::int16_t& sample);
inline void ShowSample(int sample) {
    std::int16_t s = static_cast<std::int16_t>(sample);
    ShowSample(s);
}

// One syntax generation for the sample's geometry files: false while starting up or when
// the sample has no spectrum list; else true, with SyntaxMixed and Syntax recorded (and one
// box, while warnings are on, when they disagree).
bool CheckSampleSyntax(std::int16_t sample);
// Marks the real elements that have a SigmaCalc matrix for the current geometry, unless the
// defaults entry already asks for non-Rutherford cross sections.
void AssignSigmaCalc();
// Whether the engine directory holds the SigmaCalc matrix of the ion on the element (RBS
// and ERDA only).
bool SigmaCalcExists(const std::string& ion, const std::string& element);
// The charge (uC) of a data file and its live and real times, for the batch creation tool.
float GetCharge(const std::string& path, std::int16_t format, float& liveTime, float& realTime);

// The one keyword scan of data-file headers: the file read item by item (items separated by
// commas or line ends) up to the first item holding keyword; the number written between the
// keyword and the unit that follows it. Nothing when the file cannot be read, no item holds
// the keyword, or no unit follows it. caseBlind compares keyword and unit without regard to
// case.
std::optional<double> HeaderNumber(const std::string& path, const std::string& keyword,
                                   const std::string& unit, bool caseBlind);

// The live time and real time of a data file by its format code, as the engine takes them
// (SpectrumFile::EngineTimes). charge is the spectrum's charge (format 0 may set it). Throws
// vb::RuntimeError when the file cannot be read.
void ReadLiveTimes(const std::string& path, std::int16_t format, float& charge, float& liveTime,
                   float& realTime);

// ---- the windows the sample display reaches ----

// The result windows, in the order the sample display refreshes them.
inline constexpr Win kRefreshOrder[] = {Win::Plotspectra,  Win::plotelements,
                                        Win::plotfit,      Win::plotstructure,
                                        Win::plotstruct_RealElts, Win::Plot_PIXE,
                                        Win::Plot_PIGE,    Win::TextResults,
                                        Win::TextLog};
// A result window registers its refresh (its "Refresh" button; for Plotspectra the reload
// with ROIs) here; the sample display runs it while the window's open flag is set. open,
// when given, tells whether the window is open in place of its WindowRect flag.
struct ResultRefresh {
    std::function<void()> refresh;
    std::function<bool()> open;
};
ResultRefresh& ResultWindowRefresh(Win window);
// Runs the refresh of every open result window, in kRefreshOrder.
void RefreshResultWindows();
// Runs the window's refresh when it is open.
void RefreshResultWindow(Win window);

// The other windows' steps; an empty one is skipped.
// The interactive simulator's "Exit" while it is open and not initialising.
extern std::function<void()> SimpleSimExit;
// DLG_Links.LinksWindowUpdate while the links window is open.
extern std::function<void()> LinksWindowUpdate;
// With ORDfollows: qvr.ord rewritten so that it selects the current sample alone (the
// selection editor's "Select This Sample" and "Save and  Exit").
extern std::function<void()> OrdFollowSample;

// Installs what the geometry reader asks of the sample display: the SigmaCalc marking at
// the end of every geometry read.
void InstallSampleDisplayServices();

}  // namespace Mod
