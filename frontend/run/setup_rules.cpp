/*
 * Turns box numbers, list positions and captions of the set-up windows into fields of a
 * run-settings record, file names and display texts. For the parameter boxes, one lookup from box
 * number to field serves the validity test, the display and the entry, so all three agree on which
 * boxes exist. The functions keep no state of their own: they work on the record passed in, or
 * read shared state such as the preset default flags, the batch name and the main window's
 * selection.
 */
#include "frontend/run/setup_rules.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

// Calling an empty std::function throws, so test it before the call.
std::function<void()> NewSimBatch;

namespace {

enum class Kind { Real, Integer };

// Only the member pointer that matches kind is set and the other is null, so check kind before
// using either.
struct Field {
    Kind kind;
    float RunSettings::* real;
    std::int32_t RunSettings::* integer;
};

constexpr Field real(float RunSettings::* f) {
    return {Kind::Real, f, nullptr};
}
constexpr Field integer(std::int32_t RunSettings::* f) {
    return {Kind::Integer, nullptr, f};
}

// Boxes 24 and 25 edit flagndp(1) and flagndp(2), elements of an array.
std::optional<Field> fieldOf(int box) {
    // Boxes 14 to 17 have no field. Boxes 24 and 25 are missing because a member pointer cannot
    // name an array element; integerField handles them.
    switch (box) {
        case 0: return real(&RunSettings::P0);
        case 1: return real(&RunSettings::ak);
        case 2: return real(&RunSettings::bk);
        case 3: return real(&RunSettings::al);
        case 4: return real(&RunSettings::bl);
        case 5: return real(&RunSettings::maxtrans);
        case 6: return real(&RunSettings::error1);
        case 7: return real(&RunSettings::error2);
        case 8: return real(&RunSettings::Tminimo);
        case 9: return real(&RunSettings::accmax);
        case 10: return real(&RunSettings::factnlay);
        case 11: return real(&RunSettings::xdmin);
        case 12: return real(&RunSettings::maxthick);
        case 13: return integer(&RunSettings::nlini);
        case 18: return integer(&RunSettings::imaxnlays);
        case 19: return integer(&RunSettings::icross);
        case 20: return integer(&RunSettings::innstop);
        case 21: return integer(&RunSettings::f4_nlays);
        case 22: return integer(&RunSettings::f4_thick);
        case 23: return integer(&RunSettings::f4_comp);
        default: return std::nullopt;
    }
}

// Null means a real-valued box or no field at all, and callers then try fieldOf. The pointer
// refers into r and lives no longer than r does.
std::int32_t* integerField(RunSettings& r, int box) {
    if (box == 24) return &r.flagndp[1];
    if (box == 25) return &r.flagndp[2];
    const std::optional<Field> f = fieldOf(box);
    return f && f->kind == Kind::Integer ? &(r.*(f->integer)) : nullptr;
}

}  // namespace

bool IsParameterBox(int box) {
    return box == 24 || box == 25 || fieldOf(box).has_value();
}

std::string ParameterText(const RunSettings& record, int box) {
    // The cast only lets integerField serve both reading and writing; nothing is changed through
    // it here.
    RunSettings& r = const_cast<RunSettings&>(record);
    if (std::int32_t* i = integerField(r, box)) return std::to_string(*i);
    const std::optional<Field> f = fieldOf(box);
    return f ? vb::ShortText(r.*(f->real)) : std::string();
}

// Entry takes two steps unless the text is already in the number's own form. "0.9" in box 0
// becomes ".9" and returns Rewritten with the record untouched; the next Enter finds the text
// unchanged and stores 0.9.
EnterResult EnterParameter(RunSettings& record, int box, std::string& text) {
    const std::string typed = text;
    std::string scratch = text;
    float v = static_cast<float>(ValExp(scratch));
    // The engine reads the transitions per temperature as a whole number.
    if (box == 5 && std::isfinite(v) && std::fabs(v) < 2e9f) v = static_cast<float>(vb::CLng(v));
    text = vb::ShortText(v);
    if (text != typed) return EnterResult::Rewritten;
    if (std::int32_t* i = integerField(record, box)) {
        std::int32_t taken = 0;
        try {
            // Rounds to a whole number and throws when the value does not fit; the record then
            // stays as it was.
            taken = vb::CLng(v);
        } catch (const vb::RuntimeError&) {
            return EnterResult::NotTaken;
        }
        // Boxes 18 to 25 are the optional lines 23 to 30: a changed value is the record's own.
        if (box >= 18 && taken != *i) HoldTailLine(record, box + 5);
        *i = taken;
        return EnterResult::Accepted;
    }
    // A box without a field is also reported as Accepted, though nothing is stored.
    if (const std::optional<Field> f = fieldOf(box)) record.*(f->real) = v;
    return EnterResult::Accepted;
}

// The window's order is not the array's: entry 2 is fitflag[5] and entry 3 is fitflag[4]. Any i
// outside 0 to 3 lands on msflag.
std::int32_t& FreedomSwitch(RunSettings& r, int i) {
    switch (i) {
        case 0: return r.fitflag[1];
        case 1: return r.fitflag[2];
        case 2: return r.fitflag[5];
        case 3: return r.fitflag[4];
        default: return r.msflag;
    }
}

// Must keep the same order as FreedomSwitch, or a switch would be paired with another freedom's
// value.
float& FreedomValue(RunSettings& r, int i) {
    switch (i) {
        case 0: return r.gainvar;
        case 1: return r.offsetvar;
        case 2: return r.quadvar;
        case 3: return r.chargevar;
        default: return r.msvar;
    }
}

// With speed 2 the caption ends in "Fast. )" at default values and in "Fast.TCN)" otherwise. The
// size test comes before the array access, so a large k takes the custom branch.
std::string DetailsCaption(int k) {
    if (k < 0) return "More Details (unsaved)";
    if (k < static_cast<int>(TCNpresetIsDefault.size()) &&
        TCNpresetIsDefault[static_cast<std::size_t>(k)])
        return "More Details (hard-coded QVR default values: " +
               TCNpresetName(std::to_string(k), " ") + ")";
    return "More Details (Custom values from " + TCNpresetName(std::to_string(k), "") + ")";
}

std::string FreedomToolTip(int label, bool zero) {
    const char* what = label == 14 ? "number of layers"
                       : label == 15 ? "layer thicknesses"
                                     : "layer compositions";
    return std::string("The ") + what + " will " + (zero ? "not " : "") + "be varied during the fit";
}

std::optional<std::string> FineControlToolTip(int index, const std::string& text) {
    // Tested before the index, so an entry containing "auto" gets this text whatever its position.
    if (LowerText(text).find("auto") != std::string::npos)
        return "No QVRPRF.ORD file: QVR will write a default file with 'auto' in the first line!";
    switch (index) {
        case 0: return "Fine control (QVRPRF.ORD file) is switched off (see Glossary)";
        case 1:
            return "Fine control (QVRPRF.ORD file) allows even zero concentration to vary in local "
                   "fitting (see Glossary)";
        case 2:
            return "Fine control (QVRPRF.ORD file) is under entirely manual control (see Glossary)";
        default: return std::nullopt;
    }
}

int BaseFineMode(int mode) {
    if (mode < 0 || mode > 6) return -1;
    // Modes 3, 4 and 5 repeat 0, 1 and 2; mode 6 is singled out because 6 % 3 would give 0.
    return mode == 6 ? 2 : mode % 3;
}

// The literals repeat the ak column of kPresets and must change with it. The f suffix matters:
// 0.23 as a double does not equal the float 0.23f.
std::int16_t PresetFromCoolingRate(float ak) {
    if (ak == 0.2f) return 1;
    if (ak == 0.23f) return 2;
    if (ak == 0.28f) return 3;
    if (ak == 0.31f) return 4;
    if (ak == 0.35f) return 5;
    return 6;
}

int PresetScore(const RunSettings& f, const RunSettings& k) {
    if (f.Flagoldb != k.Flagoldb) return 0;
    // Each comparison adds 0 or 1, so a full match scores 10. accmax and xdmin are not counted.
    return (f.P0 == k.P0) + (f.ak == k.ak) + (f.bk == k.bk) + (f.al == k.al) + (f.bl == k.bl) +
           (f.maxtrans == k.maxtrans) + (f.error1 == k.error1) + (f.error2 == k.error2) +
           (f.Tminimo == k.Tminimo) + (f.factnlay == k.factnlay);
}

std::string PresetName(int speed) {
    std::string extension;
    // The name is built with its default ending and then split; the extension is thrown away.
    return SplitExt(TCNpresetName(std::to_string(speed), ""), extension);
}

std::string SpeedCaption(int speed) {
    // Also guards the array access below.
    if (speed < 1 || speed > 5) return {};
    std::string caption = PresetName(speed) + " speed";
    if (TCNpresetIsDefault[static_cast<std::size_t>(speed)])
        caption += speed == 5 ? " (def'lt)" : " (default)";
    return caption;
}

std::string SetupSPXname(int k) {
    std::int16_t length = 3;
    std::int16_t sample = 0;
    switch (k) {
        case 0: return BatchName.substr(0, 3) + ".spx";
        case 1: return SampleFileName(length, sample, "") + ".prf";
        case 2: return SampleFileName(length, sample, "S") + ".str";
        case 3: {
            // The list counts from 0 and the sample entries from 1; a negative index means no
            // selection and falls back to entry 1.
            const int selected = qvrcontrol().listIndex(ListId::List2);
            const std::int16_t entry = static_cast<std::int16_t>(selected < 0 ? 1 : selected + 1);
            return SampleFileName(length, sample, "G") + SampleCode(entry) + ".geo";
        }
        default: return {};
    }
}

std::int16_t AllowedCompression(std::int16_t index, std::int16_t syntax) {
    // A syntax of 0 counts as below 9, so there index 0 becomes 1 and index 7 becomes 3.
    if (syntax == -1 || syntax >= 9) return index;
    return std::clamp<std::int16_t>(index, 1, 3);
}

// The search is case-sensitive, so "b.spx" gives 0.
int PBSmodeOfCaption(const std::string& caption) {
    if (caption.find("b.SPX") != std::string::npos) return 2;
    if (caption.find("bs.PRF") != std::string::npos) return 1;
    return 0;
}

int NextPBSmode(int mode, std::int16_t engineVersion) {
    if (mode == 0) return 1;
    // Engine 9508 alternates between 0 and 1, while 9509 goes 0, 1, 2 and back to 0.
    if (mode == 1) return engineVersion >= 9509 ? 2 : 0;
    return 0;
}

bool IsCutoffEntry(const std::string& text) {
    // The numeric test is needed because Val gives 0 for text that is no number, which would pass
    // as a cut-off. "-" fails here and is handled by CutoffValue.
    return vb::IsNumeric(text) && vb::Val(text) >= 0;
}

float CutoffValue(const std::string& entry) {
    // Blanks around the dash are ignored. Other text is not checked, so apply IsCutoffEntry first
    // to typed entries.
    return Trim(entry) == "-" ? -1.0f : static_cast<float>(vb::Val(entry));
}

}  // namespace Mod
