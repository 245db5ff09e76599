/*
 * Reads profile files into records, copies and edits them, and writes them back. ReadPRFrec finds
 * or creates the file, loads it into a scratch record through LoadPRFrec, copies that into PRFfile
 * with AssignPRF and then has ReadPRFord fetch the flags. WritePRFrec goes the other way, first
 * the profile and then its flag files. A cell can have two forms, a number in Values and its
 * source text in ReadTexts, and SetTypedValue changes both together. PRFcolumns gives the column
 * count by which the arrays are copied and written.
 */
#include "frontend/profile/prf_record.hpp"

#include <charconv>
#include <exception>
#include <vector>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

PRFrec PRFfile;
bool ORDwrittenByEngine = false;
std::string PRFworkName;

namespace {

// Warnings off for a quiet call, the user's setting back on every way out.
class QuietWarnings {
  public:
    explicit QuietWarnings(bool quiet) : quiet_(quiet), saved_(WarningsShown) {
        if (quiet_) WarningsShown = false;
    }
    ~QuietWarnings() {
        if (quiet_) WarningsShown = saved_;
    }
    QuietWarnings(const QuietWarnings&) = delete;
    QuietWarnings& operator=(const QuietWarnings&) = delete;

  private:
    bool quiet_;
    bool saved_;
};

float itemValue(const std::vector<std::string>& items, std::size_t k) {
    return k < items.size() ? static_cast<float>(vb::Val(items[k])) : 0.0f;
}

bool loadFailed(const std::string& path, PRFrec& rec) {
    ShowWarning("Something wrong with file " + path, "Module1.readPRFrec Warning (code error)");
    // The cleared name marks the record as unusable: WritePRFrec refuses a record without a name,
    // so a half-loaded profile cannot overwrite its file.
    rec.PRFname.clear();
    return false;
}

}  // namespace

std::string HeldValueText(const std::string& held, float v) {
    // std::from_chars takes no leading plus sign, so one is stepped over; a lone "+" is left in
    // and fails to parse.
    const char* first = held.data() + (held.size() > 1 && held[0] == '+' ? 1 : 0);
    const char* last = held.data() + held.size();
    double x = 0;
    const auto [end, ec] = std::from_chars(first, last, x);
    // The whole text must parse and round to the same float. "0.123456789" is returned while v is
    // still its float; once the cell becomes 0.5 the short form is used. A text like "12abc" does
    // not qualify, because end stops before last.
    if (!held.empty() && ec == std::errc() && end == last && static_cast<float>(x) == v)
        return held;
    return vb::ShortText(v);
}

void ResetProfileState() {
    PRFfile = PRFrec{};
    ORDwrittenByEngine = false;
    PRFworkName.clear();
    ResetEditLayers();
}

bool HasProfileRoughness(const StructureRec& structure) {
    const std::int16_t model = structure.Rough.LayerModel;
    return structure.RoughOn != 0 && structure.Rough.ModelsOn != 0 &&
           (model == 1 || model == 4 || model == 6);
}

// Without refresh the count comes from the record's own fields, so a record keeps its layout when
// STRfile changes. With numLE 3, inclusions, roughness and a roughness flag it is 3 + 2 + 1 = 6,
// or seven numbers a layer with the thickness.
std::int16_t PRFcolumns(PRFrec& rec, bool refresh) {
    if (refresh) {
        rec.numLE = STRfile.LEcount;
        rec.inclFL = vb::CBoolInt(STRfile.HasIncl != 0);
        rec.roughFL = vb::CBoolInt(HasProfileRoughness(STRfile));
    }
    return static_cast<std::int16_t>(PRFcolumnsExclIncl(rec) + (rec.inclFL ? 1 : 0));
}

std::int16_t PRFcolumnsExclIncl(const PRFrec& rec) {
    // The inclusion fraction is already counted in numLE; what this count leaves out is the
    // inclusion's flag column.
    int c = rec.numLE;
    if (rec.roughFL) c += rec.roughVarFL ? 2 : 1;
    return static_cast<std::int16_t>(c);
}

std::int16_t PRFroughColumns() {
    if (!PRFfile.roughFL) return 0;
    return PRFfile.roughVarFL ? 2 : 1;
}

std::string ProfileFilePath(const std::string& name) {
    std::string path = platform::normalizeSeparators(name);
    // A name with a separator is used where it points; a bare one is put in FilePath. Reading and
    // writing both resolve names here, so they meet at the same file.
    if (LastSeparator(name) == std::string::npos) {
        path = platform::joinPath(FilePath, path);
        // The engine reads and rewrites the general flag file under its own spelling, beside
        // one of another case that it read first: once it has written it, that file is the
        // one the engine takes, and the one the front end shows and edits.
        if (LowerText(name) == kEngineFlagFile) {
            const std::string engine = platform::joinPath(FilePath, kEngineFlagFile);
            if (platform::fileExists(engine)) return engine;
        }
    }
    return platform::resolveCase(path);
}

bool ReadProfileLines(const std::string& path, std::vector<std::string>& lines) {
    auto read = platform::readLines(ProfileFilePath(path));
    if (!read) return false;
    lines = std::move(*read);
    return true;
}

std::vector<std::string> LineItems(const std::string& line) {
    std::vector<std::string> items;
    std::string rest = Trim(line);
    while (!Trim(rest).empty()) {
        // Each pass has to shorten rest or the loop would not end. If NextItem gives nothing and
        // takes nothing, one character is removed by hand.
        const std::string before = rest;
        std::string separator;
        std::string item = NextItem(rest, separator, false);
        if (item.empty()) {
            // A separator that NextItem does not skip (a tab run): drop it.
            if (rest == before) rest.erase(0, 1);
            continue;
        }
        items.push_back(item);
    }
    return items;
}

bool WriteProfileText(const std::string& path, const std::string& text, const std::string& title) {
    const std::string why = ReplaceFile(ProfileFilePath(path), text);
    if (why.empty()) return true;
    vb::MsgBox("Can't write " + path + ": " + why, vb::vbExclamation, title);
    return false;
}

void EmptyPRFrec(const std::string& path, PRFrec& rec) {
    // Set before the count is taken: refresh does not touch roughVarFL, and with roughness the
    // count depends on it.
    rec.roughVarFL = vb::vbTrue;
    // The structure's logical elements, inclusion and roughness give the columns.
    const int n = PRFcolumns(rec, true);
    rec.numLayers = 0;
    rec.PRFname = path;
    rec.ReadTexts.clear();
    rec.Values.ReDim(0, 0, 0, n);
    rec.Fractions.ReDim(0, 0, 0, n);
    rec.VarFlags.ReDim(0, 0, 0, n);
}

bool LoadPRFrec(const std::string& path, PRFrec& rec, const std::string&) {
    const bool rough = HasProfileRoughness(STRfile);
    int X = STRfile.LEcount + (rough ? 2 : 0) + (STRfile.HasIncl ? 1 : 0);
    rec.roughFL = vb::CBoolInt(rough);
    rec.roughVarFL = vb::vbTrue;
    rec.numLE = STRfile.LEcount;
    rec.inclFL = vb::CBoolInt(STRfile.HasIncl != 0);
    rec.Values.ReDim(0, 1, 0, 1);
    rec.Fractions.ReDim(0, 1, 0, 1);
    rec.VarFlags.ReDim(0, 1, 0, 1);
    rec.PRFname = path;
    try {
        std::vector<std::string> lines;
        if (!ReadProfileLines(path, lines) || lines.empty()) return loadFailed(path, rec);
        std::vector<std::string> head = LineItems(lines[0]);
        rec.numLayers = vb::CInt(head.empty() ? 0.0 : vb::Val(head[0]));
        if (lines.size() < 2 || rec.numLayers < 1) return loadFailed(path, rec);
        rec.Values.ReDim(0, rec.numLayers, 0, X);
        rec.Fractions.ReDim(0, rec.numLayers, 0, X);
        rec.VarFlags.ReDim(0, rec.numLayers, 0, X);
        // X counts a roughness flag column, so a full line has X + 1 numbers. If the first layer
        // line has only X, the flag column is taken as absent for the whole file: LEcount 2 with
        // roughness and no inclusions starts at X = 4, and a line of four numbers turns it to 3.
        // The arrays keep the wider size.
        if (static_cast<int>(LineItems(lines[1]).size()) == X && rec.roughFL) {
            rec.roughVarFL = vb::vbFalse;
            --X;
        }
        rec.ReadTexts.assign(static_cast<std::size_t>(rec.numLayers) + 1, {});
        for (int r = 1; r <= rec.numLayers && r < static_cast<int>(lines.size()); ++r) {
            const std::vector<std::string> items = LineItems(lines[static_cast<std::size_t>(r)]);
            rec.ReadTexts[static_cast<std::size_t>(r)] = items;
            rec.Values(r, 0) = itemValue(items, 0);
            rec.Fractions(r, 0) = rec.Values(r, 0);
            double sum = 0;
            for (int e = 1; e <= rec.numLE; ++e) {
                rec.Values(r, e) = itemValue(items, static_cast<std::size_t>(e));
                sum += rec.Values(r, e);
            }
            // Avoids 0 / 0 for a layer whose amounts are all 0; its fractions then come out as 0.
            // Otherwise amounts 2 and 3 give fractions 0.4 and 0.6, while Values keeps 2 and 3.
            if (sum == 0) sum = 1;
            for (int e = 1; e <= rec.numLE; ++e)
                rec.Fractions(r, e) = static_cast<float>(rec.Values(r, e) / sum);
            for (int j = rec.numLE + 1; j <= X; ++j)
                rec.Values(r, j) = itemValue(items, static_cast<std::size_t>(j));
        }
        return true;
    } catch (const std::exception&) {
        return loadFailed(path, rec);
    }
}

bool ReadPRFrec(const std::string& name, const std::string& ext, bool quiet) {
    QuietWarnings guard(quiet);
    if (STRfile.FileName.empty()) {
        vb::MsgBox("No Structure file!  (Cannot read QVR.PRF!)", vb::vbExclamation,
                   "Module1.readPRFrec");
        return false;
    }
    // Empty arguments lead to qvr.prf, and "run" with "txt" gives run.txt.
    const std::string base = name.empty() ? "qvr" : name;
    std::string extension = ext.empty() ? ".prf" : ext;
    if (extension[0] != '.') extension = "." + extension;
    std::string oldExt;
    std::string file = SplitExt(base, oldExt) + extension;
    // A name that already ends in the extension keeps its own spelling.
    if (LowerText("." + oldExt) == LowerText(extension) && base.find('.') != std::string::npos)
        file = base;

    if (LowerText(file) == "qvr.prf") {
        // A quiet read tells nothing: the common profile is simply created.
        if (!FileExists(file, quiet ? -1 : 1)) WritePRFandORD(file, false, "");
    } else if (!FileExists(file, -1)) {
        std::int32_t answer = vb::vbYesNoCancel;
        std::string suffix;
        // The variable answer goes in as the set of buttons and comes back as the user's choice,
        // so it is only looked at if warnings were on; the setting is noted before the call for
        // that test.
        const bool asked = WarningsShown;
        ShowWarning("PRF file " + file +
                        " appears not to exist - do you want me to cancel this operation ('No' "
                        "will create new PRF file)?",
                    "Module1.ReadPRFrec", answer, suffix);
        // Without a box the answer counts as No.
        if (asked && (answer == vb::vbYes || answer == vb::vbCancel)) return false;
        WritePRFandORD(file, false, "");
    }
    {
        std::vector<std::string> lines;
        // LoadPRFrec rejects a file without a line after the count, so such a file, or one that
        // can't be read, is replaced by the default profile first.
        if (!ReadProfileLines(file, lines) || lines.size() < 2) WritePRFandORD(file, false, "");
    }
    // Loading goes into a scratch record, so a failed load leaves PRFfile as it was. LoadPRFrec
    // does not set the mode or fixFL, yet AssignPRF copies both, so they are carried over here.
    PRFrec work;
    work.QVRPRFordFL = PRFfile.QVRPRFordFL;
    work.fixFL = PRFfile.fixFL;
    const bool ok = LoadPRFrec(file, work, extension);
    if (ok) {
        AssignPRF(PRFfile, work);
        // The flags of the flag file go with the profile, so that a save keeps them.
        ReadPRFord(PRFfile, 0);
    }
    return ok;
}

std::int16_t WritePRFrec(PRFrec& rec) {
    try {
        const int C = PRFcolumns(rec);
        std::string text = vb::Str(rec.numLayers) + " \n";
        for (int r = 1; r <= rec.numLayers; ++r) {
            for (int j = 0; j <= C; ++j) text += PRFvalueText(rec, r, j) + " ";
            text += "\n";
        }
        text += " \n";
        if (rec.PRFname.empty()) {
            vb::MsgBox("Can't write a profile without a name", vb::vbExclamation, "WritePRFrec");
            return -1;
        }
        if (!WriteProfileText(rec.PRFname, text, "WritePRFrec")) return -1;
    } catch (const std::exception&) {
        vb::MsgBox("Can't write " + rec.PRFname, vb::vbExclamation, "WritePRFrec");
        return -1;
    }
    // The flag files follow only once the profile has been written. A failure to write them does
    // not change the result 0.
    if (!ORDwrittenByEngine) WritePRFordFiles(rec, 0);
    return 0;
}

bool PRFfitsStructure(const std::string& path, const StructureRec& structure) {
    try {
        const std::size_t N =
            static_cast<std::size_t>(structure.LEcount + (HasProfileRoughness(structure) ? 1 : 0));
        std::vector<std::string> lines;
        if (!platform::fileExists(ProfileFilePath(path))) return false;
        if (!ReadProfileLines(path, lines) || lines.empty()) return false;
        const std::vector<std::string> head = LineItems(lines[0]);
        const int declared = vb::CInt(head.empty() ? 0.0 : vb::Val(head[0]));
        for (int r = 1; r <= declared && r < static_cast<int>(lines.size()); ++r) {
            const std::vector<std::string> items = LineItems(lines[static_cast<std::size_t>(r)]);
            if (items.size() < N) return false;
            // Items 0 to N must be numbers: the thickness and N columns, so LEcount 3 with
            // roughness needs five. Further columns are accepted, and a count of 0 passes since no
            // row is checked.
            for (std::size_t k = 0; k <= N; ++k)
                if (k >= items.size() || !IsNumberItem(items[k])) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void AssignPRF(PRFrec& dest, const PRFrec& src) {
    const PRFrec s = src;  // dest may be src
    dest.PRFname = s.PRFname;
    dest.numLayers = s.numLayers;
    dest.numLE = s.numLE;
    dest.inclFL = s.inclFL;
    dest.roughFL = s.roughFL;
    dest.roughVarFL = s.roughVarFL;
    dest.QVRPRFordFL = s.QVRPRFordFL;
    dest.fixFL = s.fixFL;
    dest.ReadTexts = s.ReadTexts;
    // The count rests on the fields just copied, so it has to follow them; it gives the source's
    // layout, not that of STRfile.
    const int n = PRFcolumns(dest);
    const int rows = dest.numLayers < 0 ? 0 : dest.numLayers;
    dest.Values.ReDim(0, rows, 0, n);
    dest.Fractions.ReDim(0, rows, 0, n);
    dest.VarFlags.ReDim(0, rows, 0, n);
    for (int i = 0; i <= rows; ++i) {
        for (int j = 0; j <= n; ++j) {
            if (s.Values.contains(i, j)) dest.Values(i, j) = s.Values(i, j);
            if (s.Fractions.contains(i, j)) dest.Fractions(i, j) = s.Fractions(i, j);
            if (s.VarFlags.contains(i, j)) dest.VarFlags(i, j) = s.VarFlags(i, j);
        }
    }
}

// A value as written: the text it was read from while it still holds that value (the
// single-precision value cannot carry every digit the file gave), else its short form.
std::string PRFvalueText(const PRFrec& rec, int r, int j) {
    const float v = rec.Values(r, j);
    if (r >= 0 && static_cast<std::size_t>(r) < rec.ReadTexts.size()) {
        const std::vector<std::string>& items = rec.ReadTexts[static_cast<std::size_t>(r)];
        if (j >= 0 && static_cast<std::size_t>(j) < items.size())
            return HeldValueText(items[static_cast<std::size_t>(j)], v);
    }
    return vb::ShortText(v);
}

void SetTypedValue(PRFrec& rec, int r, int j, const std::string& text) {
    if (r < 0 || j < 0 || !rec.Values.contains(r, j)) return;
    const std::string item = Trim(text);
    rec.Values(r, j) = static_cast<float>(vb::Val(item));
    const auto row = static_cast<std::size_t>(r), column = static_cast<std::size_t>(j);
    if (rec.ReadTexts.size() <= row) rec.ReadTexts.resize(row + 1);
    std::vector<std::string>& items = rec.ReadTexts[row];
    // Typing into column 4 of a row with two texts leaves empty texts in columns 2 and 3;
    // HeldValueText answers those with the short form of their values.
    if (items.size() <= column) items.resize(column + 1);
    items[column] = item;
}

void AssignPRFwithFlags(PRFrec& dest, const PRFrec& src) {
    try {
        AssignPRF(dest, src);
    } catch (const std::exception&) {
    }
    try {
        SetPRFvarFlags(dest);
    } catch (const std::exception&) {
    }
}

void SetPRFvarFlags(PRFrec& rec) {
    // Modes -1 and 2 keep the flags they have. In mode 0 a flag is set for a nonzero value, so a
    // layer 100 0 0.5 gets 1 0 1.
    if (rec.QVRPRFordFL != 0 && rec.QVRPRFordFL != 1) return;
    const int n = PRFcolumns(rec);
    for (int i = 0; i < rec.numLayers; ++i) {
        for (int j = 0; j <= n; ++j) {
            if (!rec.VarFlags.contains(i, j)) continue;
            if (rec.QVRPRFordFL == 1) {
                rec.VarFlags(i, j) = vb::vbTrue;
            } else if (rec.Values.contains(i + 1, j)) {
                rec.VarFlags(i, j) = vb::CBoolInt(rec.Values(i + 1, j) != 0);
            }
        }
    }
}

std::int16_t CountParticleSpectra(std::int16_t sample) {
    if (sample < 1 || static_cast<std::size_t>(sample) >= Samples.size()) return 0;
    const SampleRec& s = Samples[static_cast<std::size_t>(sample)];
    int count = s.NumSpectra;
    for (int k = 0; k < s.NumSpectra && k < static_cast<int>(s.Spectra.size()); ++k) {
        const SpectrumRec& sp = s.Spectra[static_cast<std::size_t>(k)];
        // A flagged spectrum is taken off only when the sample has that kind switched on: five
        // spectra, one PIXE and one PIGE, with both on, give 3.
        if (s.HasPIXE && sp.IsPIXE) --count;
        if (s.HasPIGE && sp.IsPIGE) --count;
    }
    return static_cast<std::int16_t>(count);
}

}  // namespace Mod
