/*
 * Works out what a pile-up options form shows and enables for a model, a version syntax and three
 * ticks, and turns typed values into channels, defaults and a settings file. The layout is built
 * as a plain value in three passes: the model sets visibility, the syntax sets what is enabled,
 * and the ticks then take some of that away. The channel helpers build on each other, the box text
 * falling back on the channel already kept. Nothing is stored between calls; only the last
 * function touches the disk, under the shared FilePath.
 */
#include "frontend/geometry/pileup_options.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"

namespace Mod {

// Visibility and enabling are independent here, so a box can be enabled while hidden: syntax 2
// enables PR even for model 0, which hides it. Code that uses the result has to apply both.
PileVis PileUpVisFor(std::int16_t model, std::int16_t syntax, std::array<bool, 3> ticks) {
    PileVis v;
    for (int i = 0; i <= 5; ++i) v.checkShown[static_cast<std::size_t>(i)] = true;
    v.checkShown[10] = true;
    auto show = [&v](std::initializer_list<int> boxes) {
        for (int b : boxes) v.checkShown[static_cast<std::size_t>(b)] = true;
    };
    // Touched means the model has a say about the box, shown or hidden. A box in neither list
    // stays untouched, which is how the default case leaves PTw and PTpur alone; textShown by
    // itself could not tell "hide" from "leave".
    auto texts = [&v](std::initializer_list<int> shown, std::initializer_list<int> hidden) {
        for (int t : shown) v.textShown[static_cast<std::size_t>(t)] = v.textTouched[static_cast<std::size_t>(t)] = true;
        for (int t : hidden) v.textTouched[static_cast<std::size_t>(t)] = true;
    };
    v.bmsTouched = true;
    switch (model) {
        case 0:
        case 3:
        case 4:
            show({6, 8});
            texts({PTw, PTpur, Pf, PLLD}, {PGammaOrBLR, PR});
            break;
        case 1:
        case 2:
            show({6, 7, 8});
            texts({PTw, PTpur, Pf, PGammaOrBLR, PLLD}, {PR});
            v.check7Caption = "Gamma";
            v.check7Tip = "Amsel algorithm uses this parameter";
            v.text10Tip = "default is 0.2 without PUR and 0 with PUR";
            break;
        case 5:
            show({6, 7, 9});
            v.bmsShown = true;
            // The PGammaOrBLR box serves two parameters: gamma for models 1 and 2, BLR here. That
            // is why caption and tip are set together with it.
            texts({PTw, PTpur, PGammaOrBLR, PLLD, PR}, {Pf});
            v.check7Caption = "BLR";
            v.check7Tip = "Base line resoration flag, checked (default) is on";
            v.text10Tip = "Base line resoration parameter, defaults to Detector Resolution in channels";
            break;
        default:
            // No model: the option boxes are hidden, and the value box of each goes with it,
            // so that no box without a caption is left to type into. The two time boxes keep
            // their captions and stay as they were.
            texts({}, {Pf, PGammaOrBLR, PLLD, PR});
            break;
    }
    v.labelsShown = model >= 0 && model <= 5;
    // Must come before the syntax switch, because syntax 0 replaces this caption with its own.
    v.label13Caption = "Shaping time constant Tw (usecs)";
    auto enable = [&v](int from, int to) {
        for (int i = from; i <= to; ++i) v.checkEnabled[static_cast<std::size_t>(i)] = true;
    };
    // Models 1 and 3 keep the PTpur box and its label disabled under every syntax; syntax 0 does
    // not enable them for any model.
    const bool pur = model != 1 && model != 3;
    switch (syntax) {
        case 0:
            enable(0, 0);
            enable(6, 6);
            enable(10, 10);
            v.textEnabled[PTw] = v.textEnabled[PLLD] = true;
            v.label13Caption = "Normalisation constant w (usecs)";
            break;
        case 1:
            enable(0, 6);
            enable(9, 10);
            v.textEnabled[PTpur] = v.label4Enabled = pur;
            v.textEnabled[PTw] = v.textEnabled[PLLD] = true;
            break;
        default:
            enable(0, 10);
            v.textEnabled[PTpur] = v.label4Enabled = pur;
            v.textEnabled[PTw] = v.textEnabled[Pf] = v.textEnabled[PGammaOrBLR] =
                v.textEnabled[PLLD] = v.textEnabled[PR] = true;
            v.label22Enabled = true;
            break;
    }
    v.label12Enabled = v.label13Enabled = true;
    // The ticks come last and only clear flags. A tick therefore never enables a box the syntax
    // left disabled: under syntax 0, ticks[2] changes nothing for Pf.
    if (!ticks[0]) v.textEnabled[PLLD] = false;
    if (!ticks[1]) v.textEnabled[PGammaOrBLR] = false;
    if (!ticks[2]) v.textEnabled[Pf] = false;
    return v;
}

// Cycles 0, 1, 2, 0. The remainder keeps the sign of a negative number, so -2 would give -1; pass
// values from 0 up.
std::int16_t NextPileUpSyntax(std::int16_t syntax) {
    return static_cast<std::int16_t>((syntax + 1) % 3);
}

std::optional<std::int16_t> LLDChannel(double value) {
    // NaN would slip through the range test below, since both comparisons are false for it.
    if (!std::isfinite(value)) return std::nullopt;
    const double r = std::nearbyint(value);  // the default rounding mode: ties to even
    // The range is tested after rounding, so 32767.4 is accepted as 32767, while 32767.5 rounds to
    // 32768 and gives no channel.
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::string LLDChannelText(std::int16_t channel) {
    return channel == 0 ? "0." : std::to_string(channel);
}

// Accepts an optional minus, digits, one optional point and more digits. Unfinished input such as
// "", "-" or "12." comes back unchanged so typing can go on; "1e3" or "+5" is replaced by the kept
// channel.
std::string LLDBoxText(const std::string& typed, std::int16_t channel) {
    std::size_t i = 0;
    if (i < typed.size() && typed[i] == '-') ++i;
    while (i < typed.size() && std::isdigit(static_cast<unsigned char>(typed[i]))) ++i;
    if (i < typed.size() && typed[i] == '.') ++i;
    while (i < typed.size() && std::isdigit(static_cast<unsigned char>(typed[i]))) ++i;
    if (i != typed.size()) return LLDChannelText(channel);
    // A number no channel holds is refused: the box shows the channel kept.
    const bool digits = typed.find_first_of("0123456789") != std::string::npos;
    // "40000" has a valid form but fits no channel, so it is replaced too. "12.5" stays as typed,
    // although LLDChannel would round it to 12.
    if (digits && !LLDChannel(std::strtod(typed.c_str(), nullptr))) return LLDChannelText(channel);
    return typed;
}

float BLRDefault(float fwhmKeV, float gainKeVPerChannel) {
    // keV divided by keV per channel gives channels: 15 keV at 3 keV per channel is 5. A zero or
    // negative gain gives 0 instead of a division.
    return gainKeVPerChannel > 0 ? fwhmKeV / gainKeVPerChannel : 0.0f;
}

std::string PileUpNotRunText(std::int16_t syntax) {
    // Any syntax other than 0 gets the QVR8a,b wording, so the text only fits syntax 0 and 1.
    const std::string name = syntax == 0 ? "QVR7" : "QVR8a,b";
    const std::string line = syntax == 0 ? "\"pile <w>\"" : "\"pile <Tw>\" or \"pup ...\"";
    return "Under the " + name + " syntax this pile-up choice is written as " + line +
           ", which QVR runs as no pile-up correction: QVR reads a pile-up model only from the "
           "QVR9 form \"pile qh|ga|wg|mg Tw Tpur ...\"." + std::string("\r\r") +
           "Click \"Switch version syntax\" until the frame reads QVR9 to have this model run.";
}

std::string MGHelpText() {
    const char* const lines[] = {
        "QVR implements the calculation in NIMB 267, 2009, 3484-3487",
        "",
        "No-pileup-rejection is implemented by setting the pulse-pair resolution time to zero",
        "CR-2RC shaping usually implements semi-Gaussian shaping networks",
        "",
        "The R parameter (2<R<1001,  default 1000) characterises the pulse shape in addition to the "
        "RC network shaping type",
        "The calculation appears to be very insensitive to the R parameter ",
        "",
        "The BiModal switch chooses between accepting both of two closely spaced (but still "
        "bimodal) pulses (default) and rejecting the first",
        "",
        "QVR accepts a BLR (baseline restoration) parameter in keV : Talvo expresses this in "
        "channels (more physically)",
        "Unchecking will set no BLR",
        "The BLR parameter (if used) will default to the resolution (in channels) of that "
        "detection channel",
        "BLR is implemented by the amplifiers,  and maintains the insensitivity of pulse height "
        "measurement to the count rate.",
        "",
        "Select the MG option for this type of PUP",
    };
    std::string out = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i) out += std::string("\r") + lines[i];
    return out;
}

void WritePileSpeed(std::string& text) {
    // The caller's string is changed too, so an empty entry reads "1" afterwards, even if the
    // write then fails.
    if (text.empty()) text = "1";
    const std::string path = platform::joinPath(FilePath, "PILESPEED");
    // "1" and "0" are written as the file's single line and "-1" removes the file. Any other text
    // does nothing and raises no error.
    if (text == "1" || text == "0") {
        const std::string why = ReplaceFile(path, text + "\n");
        if (!why.empty()) throw std::runtime_error(why);
    } else if (text == "-1") {
        std::string why;
        if (!platform::deleteFile(platform::resolveCase(path), &why)) throw std::runtime_error(why);
    }
}

}  // namespace Mod
