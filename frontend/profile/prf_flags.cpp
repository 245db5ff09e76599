/*
 * Turns a profile's variation flags into flag files and back, and works out which mode a set of
 * flags stands for. Writing brings VarFlags to the record's size, derives the flags unless the
 * mode is 2, and sends out the text. Reading ends in SetTechnicalORD, which checks the mode
 * against the flags and passes it to the installed view. Row i of VarFlags pairs with row i + 1 of
 * Values, an offset the loops depend on. The last functions build a default profile from a
 * structure, and a flag file straight from a profile file.
 */
#include "frontend/profile/prf_flags.hpp"

#include <algorithm>
#include <exception>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

namespace {

// Answers while no view is installed; being closed, it makes showMode return early, so callers
// need no null check.
RecordingTechnicalOrdView closedView;
TechnicalOrdView* installedView = nullptr;

// VarFlags covers rows 0..numLayers and columns 0..C, keeping the flags it had.
void fitFlags(PRFrec& rec, int C) {
    const int rows = rec.numLayers < 0 ? 0 : rec.numLayers;
    if (rec.VarFlags.contains(rows, C) && rec.VarFlags.LBound(1) == 0 &&
        rec.VarFlags.LBound(2) == 0)
        return;
    vb::Array2D<std::int16_t> grown(0, rows, 0, C);
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= C; ++j)
            if (rec.VarFlags.contains(i, j)) grown(i, j) = rec.VarFlags(i, j);
    rec.VarFlags = std::move(grown);
}

// The truth value of a flag item: a number, or the word for true or false.
bool flagValue(const std::string& item, bool& value) {
    if (IsNumberItem(item)) {
        value = vb::Val(item) != 0;
        return true;
    }
    const std::string w = LowerText(item);
    if (w == "true" || w == "#true#") {
        value = true;
        return true;
    }
    if (w == "false" || w == "#false#") {
        value = false;
        return true;
    }
    return false;
}

void showMode(std::int16_t mode) {
    TechnicalOrdView& view = technicalOrdView();
    if (!view.isOpen()) return;
    // Selecting an item runs the combo's Click handler, so the combo stays disabled until the list
    // and the selection are in place.
    view.setCombo2Enabled(false);
    view.clearCombo2();
    // Item positions are the mode numbers: mode 2 selects "Manual" at index 2. Mode -1 has no such
    // position, so it gets a one-item list of its own.
    if (mode == -1) {
        view.addCombo2Item("(Auto)");
        view.setCombo2ListIndex(0);
    } else {
        view.addCombo2Item("(Default)");
        view.addCombo2Item("All Zeros");
        view.addCombo2Item("Manual");
        view.setCombo2ListIndex(mode);
    }
    view.setCombo2Enabled(true);
    view.SETcombo2TTT();
}

// The flags the engine varies when it derives them itself (a flag file marked auto, missing or
// of another layer count): every layer thickness, every other value above 0, and every amount
// of a layer whose amounts are all 0, which the engine shares out equally.
void engineFlags(PRFrec& rec, int C) {
    const auto value = [&](int r, int j) {
        return rec.Values.contains(r, j) ? rec.Values(r, j) : 0.0f;
    };
    // K is the last ordinary element column; with inclusions, column numLE is the inclusion
    // fraction and takes no equal share. With numLE 3, inclusions and no roughness, K is 2 and C
    // is 4, so a layer of thickness 100 with zeros elsewhere gets the flags 1 1 1 0 0.
    const int K = std::min<int>(C, rec.numLE - (rec.inclFL ? 1 : 0));
    for (int i = 0; i < rec.numLayers; ++i) {
        bool none = true;
        for (int j = 1; j <= K; ++j) none = none && !(value(i + 1, j) > 0);
        // VarFlags is written without a bounds test, so fitFlags has to run first.
        for (int j = 0; j <= C; ++j)
            rec.VarFlags(i, j) =
                vb::CBoolInt(j == 0 || value(i + 1, j) > 0 || (none && j <= K));
    }
}

}  // namespace

TechnicalOrdView& technicalOrdView() {
    return installedView ? *installedView : closedView;
}

void setTechnicalOrdView(TechnicalOrdView* view) {
    installedView = view;
}

std::string PRFordName(std::int16_t sample) {
    std::string kind = "ORD";
    return SPXname(kind, sample < 1 ? std::int16_t{0} : sample, 0);
}

void WritePRFordFiles(PRFrec& rec, std::int16_t sample) {
    // Sample 0 stands for CurSample here but for the general file in WritePRFord, so the number is
    // resolved first. If CurSample is itself below 1, only the general file is written.
    const std::int16_t own = sample == 0 ? CurSample : sample;
    WritePRFord(rec, 0);
    if (own >= 1) WritePRFord(rec, own);
}

bool WritePRFord(PRFrec& rec, std::int16_t sample) {
    const std::string name = PRFordName(sample);
    if (name.empty()) return false;
    try {
        const int C = PRFcolumns(rec);
        fitFlags(rec, C);
        // An automatic file's rows are the flags the engine derives for itself.
        if (rec.QVRPRFordFL < 0) engineFlags(rec, C);
        std::string text = std::to_string(rec.numLayers);
        // Modes -1 and 0 both put "auto" after the layer count, and ReadPRFord returns either as
        // mode -1. Modes 1 and 2 write the bare count, which makes the reader work the mode out
        // from the flags.
        if (rec.QVRPRFordFL < 1) text += "  auto";
        text += "\n";
        for (int i = 0; i < rec.numLayers; ++i) {
            for (int j = 0; j <= C; ++j) {
                if (rec.QVRPRFordFL == 1) {
                    rec.VarFlags(i, j) = vb::vbTrue;
                } else if (rec.QVRPRFordFL == 0) {
                    rec.VarFlags(i, j) = vb::CBoolInt(rec.Values(i + 1, j) > 0);
                }
                if (j > 0) text += "  ";
                text += rec.VarFlags(i, j) ? "1" : "0";
            }
            text += "\n";
        }
        return WriteProfileText(name, text, "WritePRFord");
    } catch (const std::exception&) {
        vb::MsgBox("Can't write " + name, vb::vbExclamation, "WritePRFord");
        return false;
    }
}

void ReadPRFord(PRFrec& rec, std::int16_t sample) {
    std::string name = PRFordName(sample);
    if (sample > 0 && !platform::fileExists(ProfileFilePath(name))) name = PRFordName(0);
    std::vector<std::string> lines;
    if (name.empty() || !platform::fileExists(ProfileFilePath(name)) ||
        !ReadProfileLines(name, lines) || lines.empty()) {
        rec.QVRPRFordFL = -1;
        try {
            const int C = PRFcolumns(rec);
            fitFlags(rec, C);
            engineFlags(rec, C);
        } catch (const std::exception&) {
        }
        SetTechnicalORD(rec);
        return;
    }
    try {
        const int C = PRFcolumns(rec);
        fitFlags(rec, C);
        std::string rest = Trim(lines[0]);
        std::string separator;
        const std::string count = NextItem(rest, separator, false);
        if (!IsNumberItem(count) || vb::Val(count) != rec.numLayers) {
            // The engine derives its own flags from a file of another layer count.
            rec.QVRPRFordFL = -1;
            engineFlags(rec, C);
        } else {
            const bool automatic = LowerText(Trim(rest)) == "auto";
            bool read = true;
            for (int i = 0; i < rec.numLayers; ++i) {
                const std::size_t line = static_cast<std::size_t>(i) + 1;
                const std::vector<std::string> items =
                    line < lines.size() ? LineItems(lines[line]) : std::vector<std::string>{};
                // A row needs the thickness flag and C more; extra items are ignored. One short or
                // unreadable row rejects the whole file, and engineFlags then overwrites the rows
                // already taken from it.
                if (static_cast<int>(items.size()) < C + 1) {
                    read = false;
                    break;
                }
                bool bad = false;
                for (int j = 0; j <= C && !bad; ++j) {
                    bool value = false;
                    bad = !flagValue(items[static_cast<std::size_t>(j)], value);
                    if (!bad) rec.VarFlags(i, j) = vb::CBoolInt(value);
                }
                if (bad) {
                    read = false;
                    break;
                }
            }
            if (!read) engineFlags(rec, C);
            // A file of the user's own flags is the mode those flags stand for, whatever the
            // record held before: the engine reads the flags, and a save writes them back.
            rec.QVRPRFordFL = -1;
            // The mode is already -1 before this call, so GetQVRPRFordFl, if it fails, returns -1
            // without showing its warning.
            if (read && !automatic) rec.QVRPRFordFL = GetQVRPRFordFl(rec);
        }
    } catch (const std::exception&) {
        rec.QVRPRFordFL = -1;
    }
    SetTechnicalORD(rec);
}

std::int16_t GetQVRPRFordFl(PRFrec& rec) {
    try {
        const int C = PRFcolumns(rec);
        bool allSet = true, asValues = true;
        for (int i = 0; i < rec.numLayers; ++i) {
            for (int j = 0; j <= C; ++j) {
                const bool flag = rec.VarFlags(i, j) != 0;
                allSet = allSet && flag;
                asValues = asValues && flag == (rec.Values(i + 1, j) != 0);
            }
        }
        // The order decides ties: when every value is nonzero, a full set of flags fits both modes
        // and counts as 1. For a layer 100 1 0 the flags 1 1 1 give 1, 1 1 0 give 0 and 1 0 0 give
        // 2. A record without layers also gives 1.
        if (allSet) return 1;
        if (asValues) return 0;
        return 2;
    } catch (const std::exception&) {
        if (rec.QVRPRFordFL != -1)
            ShowWarning("Unexpected error in QVRPRF.ORD:  force AUTO", "GetQVRPRFordFl");
        rec.QVRPRFordFL = -1;
        return -1;
    }
}

void SetTechnicalORD(PRFrec& rec) {
    if (rec.QVRPRFordFL != -1) {
        const std::int16_t old = rec.QVRPRFordFL;
        const std::int16_t found = GetQVRPRFordFl(rec);
        rec.QVRPRFordFL = found;
        // Manual flags may happen to match another pattern, so mode 2 stands: all flags set by
        // hand give found = 1, and the mode goes back to 2. Modes 0 and 1 must match their flags,
        // otherwise the found mode replaces them.
        const bool agree = (old == 0 && found == 0) || (old == 1 && found == 1) || old == 2;
        if (!agree) {
            ShowWarning("Unexpected error: QVRPRFordFL, keep = " + std::to_string(found) + ", " +
                            std::to_string(old),
                        "SetTechnical ORD");
            return;
        }
        rec.QVRPRFordFL = old;
    }
    showMode(rec.QVRPRFordFL);
}

std::string DefaultProfileText(const StructureRec& structure) {
    const bool incl = structure.HasIncl != 0;
    const int n = structure.LEcount - (incl ? 1 : 0);
    std::string text = std::to_string(n < 0 ? 0 : n) + "\n";
    // With LEcount 3, inclusions and no roughness, n is 2 and the lines are 2, then 100 1 0 0 0,
    // then 100 0 1 0 0.
    for (int i = 1; i <= n; ++i) {
        text += "100 ";
        for (int j = 1; j <= n; ++j) text += j == i ? "1 " : "0 ";
        // The inclusion's volume fraction and its flag, then the roughness and its flag.
        if (incl) text += "0 0 ";
        if (HasProfileRoughness(structure)) text += "0 0 ";
        text += "\n";
    }
    return text;
}

bool WritePRFandORD(const std::string& prf, bool writeORD, const std::string& ord) {
    const std::string profile = prf.empty() ? "QVR.PRF" : prf;
    if (!writeORD) return WriteProfileText(profile, DefaultProfileText(STRfile), "WritePRFandORD");

    const std::string flags = ord.empty() ? "QVRPRF.ORD" : ord;
    // The flags are read off the profile's numbers, so a missing or unfit profile is replaced by
    // the default one first. The inner call has writeORD false and returns before this point, so
    // it goes no deeper.
    if (!platform::fileExists(ProfileFilePath(profile)) || !PRFfitsStructure(profile, STRfile)) {
        if (!WritePRFandORD(profile, false, "")) return false;
    }
    std::vector<std::string> lines;
    if (!ReadProfileLines(profile, lines)) {
        vb::MsgBox("Can't read " + profile, vb::vbExclamation, "WritePRFandORD");
        return false;
    }
    std::string text;
    try {
        const std::vector<std::string> head =
            lines.empty() ? std::vector<std::string>{} : LineItems(lines[0]);
        const int n = vb::CInt(head.empty() ? 0.0 : vb::Val(head[0]));
        text = std::to_string(n) + "\n";
        // A profile shorter than its count gives the rows it has.
        for (int k = 1; k <= n && k < static_cast<int>(lines.size()); ++k) {
            // Each number of the line gives one flag, so the column count follows the profile and
            // not STRfile: 100 1 0 0.5 becomes 1 1 0 1.
            for (const std::string& item : LineItems(lines[static_cast<std::size_t>(k)]))
                text += vb::Val(item) != 0 ? "1 " : "0 ";
            text += "\n";
        }
    } catch (const std::exception&) {
    }
    return WriteProfileText(flags, text, "WritePRFandORD");
}

}  // namespace Mod
