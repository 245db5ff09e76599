#pragma once
// The rules of the two set-up windows that need no window: the technical window's parameter
// boxes and their fields, its captions and tool tips, and the run set-up window's speed
// presets, file names, compression limits, start-profile modes and cut-off entries.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frontend/run/run_settings.hpp"

namespace Mod {

// ---- the technical window ----

// The parameter boxes Text2(i): 0..13 and 18..25 edit a field each (see ParameterField).
bool IsParameterBox(int box);
// The field of a box as the window shows it: the short text of the number (".9", "75000").
std::string ParameterText(const RunSettings& record, int box);

enum class EnterResult {
    Rewritten,  // the box now shows the number's own text; the next Enter takes it
    Accepted,   // the value went into the field
    NotTaken,   // the text is the number's own, but it does not fit a 16-bit field
};
// Enter in a parameter box: text in is what the box holds, out what it shows afterwards.
EnterResult EnterParameter(RunSettings& record, int box, std::string& text);

// The switch and the value of the fit freedom i = 0..4 (gain, offset, quadratic factor,
// charge, "MS" polynomial).
std::int32_t& FreedomSwitch(RunSettings& record, int i);
float& FreedomValue(RunSettings& record, int i);

// The frame caption of the details for speed index k (below 0: unsaved changes).
std::string DetailsCaption(int k);
// The tool tip of the layer-freedom label 14, 15 or 16; zero: its box reads "0".
std::string FreedomToolTip(int label, bool zero);
// The tool tip of the fine-control list for its selected entry; nothing for an entry that
// leaves the tool tip as it is.
std::optional<std::string> FineControlToolTip(int index, const std::string& text);
// The base mode of a profile mode number 0..6 (0 for 0 and 3, 1 for 1 and 4, 2 for 2, 5, 6);
// -1 outside.
int BaseFineMode(int mode);

// ---- the run set-up window ----

// The speed a custom cooling rate comes from: 0.2 gives 1, 0.23 2, 0.28 3, 0.31 4, 0.35 5,
// anything else 6 (exact single-precision comparisons).
std::int16_t PresetFromCoolingRate(float ak);
// How well a technical file matches the kept settings: 0 when Flagoldb differs, else one
// point per equal field among P0, ak, bk, al, bl, maxtrans, error1, error2, Tminimo, factnlay.
int PresetScore(const RunSettings& file, const RunSettings& kept);
// The preset name of a speed 1..7 ("Normal"); empty for others.
std::string PresetName(int speed);
// "Normal speed", with " (default)" (" (def'lt)" for 5) while the preset is at its defaults;
// empty outside 1..5.
std::string SpeedCaption(int speed);

// qvrsetup.SPXname: 0 the result batch (first three characters of the batch + ".spx"),
// 1 the current sample's profile, 2 its structure ("S"), 3 its geometry ("G" and the code of
// the main window's selected geometry entry, entry 1 when none); "" for other k.
std::string SetupSPXname(int k);

// The compression index the engine's syntax generation allows: below 9 (and not -1) only
// 1..3 (128 to 512 channels).
std::int16_t AllowedCompression(std::int16_t index, std::int16_t syntax);

// The start-profile mode of the caption of Label3(0): 2 "b.SPX", 1 "bs.PRF", else 0.
int PBSmodeOfCaption(const std::string& caption);
// The next mode of the cycle: 0 to 1, 1 to 2 (engines from 9509 on) or 0, 2 to 0.
int NextPBSmode(int mode, std::int16_t engineVersion);

// A cut-off typed into the list: a number and not negative.
bool IsCutoffEntry(const std::string& text);
// The value of a cut-off entry: -1 for "-".
float CutoffValue(const std::string& entry);

// Seam of the new simulation batch (a one-sample batch of a null spectrum, structure and
// geometry): the batch model installs it; unset, "Write qvr.bat and EXIT" creates none.
extern std::function<void()> NewSimBatch;

}  // namespace Mod
