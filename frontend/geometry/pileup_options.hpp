#pragma once
// The pile-up frame's reckoning: the layout a model and a directive syntax give the frame,
// the stepping of the directive syntax, the LLD channel rounding, the MG help, and the
// PILESPEED marker file beside the data.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Mod {

// What the frame shows for a model (-1 none, 0 to 5) and a directive syntax (0 to 2).
struct PileVis {
    std::array<bool, 11> checkShown{};    // Check6(0..10)
    std::array<bool, 11> checkEnabled{};  // Check6(0..10)
    bool bmsShown = false;                // Check6(11)
    bool bmsTouched = false;              // the none model hides it, the others set it
    // Text13, Text6, Text15, Text10, Text14, Text23: shown (when touched) and enabled.
    std::array<bool, 6> textShown{};
    std::array<bool, 6> textTouched{};
    std::array<bool, 6> textEnabled{};
    bool labelsShown = false;  // Label12, Label13, Label4 (models 0 to 5)
    bool label12Enabled = false, label13Enabled = false, label4Enabled = false, label22Enabled = false;
    std::string label13Caption;
    std::string check7Caption;  // "Gamma" or "BLR"; empty: unchanged
    std::string check7Tip, text10Tip;
};
enum PileText { PTw, PTpur, Pf, PGammaOrBLR, PLLD, PR };

// The layout of a model under a syntax of 0 to 2; ticks tells whether the boxes 6, 7 and 8
// are ticked (their text boxes stay disabled while they are not).
PileVis PileUpVisFor(std::int16_t model, std::int16_t syntax, std::array<bool, 3> ticks);

// "Switch version syntax": -2 -> -1 -> 0 -> 1 -> 2 -> 0.
std::int16_t NextPileUpSyntax(std::int16_t syntax);
// The LLD channel of a number, the nearest integer with a tie to the even one; none when it
// does not fit a 16-bit channel.
std::optional<std::int16_t> LLDChannel(double value);
// The LLD box's text for a channel: the integer, "0." for 0.
std::string LLDChannelText(std::int16_t channel);
// What the LLD box shows after a change to the text typed: the text itself while it is a
// number still being typed (an empty box, a sign, digits with or without a point), so that
// each key stays in the box; otherwise (other text, or a number no channel holds) the
// channel's text.
std::string LLDBoxText(const std::string& typed, std::int16_t channel);
// The base-line restoration default: the detector resolution in channels (0 without a gain).
float BLRDefault(float fwhmKeV, float gainKeVPerChannel);
// The MG help, its lines joined by carriage returns.
std::string MGHelpText();
// Why a model chosen under the QVR7 (0) or QVR8 (1) syntax is not run: the engine takes
// pile-up only from the newest form of the line.
std::string PileUpNotRunText(std::int16_t syntax);

// Writes or deletes the marker file PILESPEED of the data directory: "" becomes "1" (text
// changes too), "1" and "0" write the file with that line, "-1" deletes it, anything else does
// nothing. Throws std::runtime_error when the file cannot be written or deleted.
void WritePileSpeed(std::string& text);

}  // namespace Mod
