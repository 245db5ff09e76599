// The spectra selection window's logic: general files into the sample, and the machine-file
// reader, the geometry record it builds and the two files the import writes.

#include "frontend/tools/machine_import.hpp"

#include <algorithm>
#include <cctype>

#include "frontend/forms/vb.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/plots/file_math.hpp"

namespace Mod {

std::string SpecialFileType;
std::int16_t MaxDataFormat = 35;
std::string ImportPattern = "*.*";

namespace QVRcontrol {
bool PIXEorParticleData = false;
}  // namespace QVRcontrol

namespace Import {
namespace {

// The labels that mark a value of the geometry file (11 only for "General").
constexpr std::array<int, 12> kFramedLabels = {2, 3, 4, 5, 8, 9, 10, 12, 13, 14, 15, 19};
constexpr int kExitLabel = 11;
constexpr int kNameLabel = 19;

// The position of key in line, ignoring case; npos when absent.
std::size_t findKey(const std::string& line, const std::string& key) {
    // Both sides are lowered, so the position also fits the unchanged line. The key may stand
    // anywhere, even inside a longer word.
    return LowerText(line).find(LowerText(key));
}

// The trimmed rest of the line behind the first occurrence of key.
std::string after(const std::string& line, std::size_t at, const std::string& key) {
    return Trim(line.substr(at + key.size()));
}

// The detour through float limits the text to the digits of single precision, the precision in
// which the geometry record takes these values.
std::string plain(double v) {
    return vb::PlainText(static_cast<float>(v));
}

void setTips(ImportFrame& f) {
    for (int i = 0; i < kBoxCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A label without a frame is advisory; a framed one is used, or ignored while it is
        // italic.
        f.LabelTip[k] = f.Framed[k] ? (f.Italic[k] ? kIgnoredTip : kUsedTip) : kAdvisoryTip;
    }
}

// One header line; false when it ends the header.
bool headerLine(const std::string& line, MachineType type, ImportFrame& f) {
    // The keys are tried in a fixed order and the first one found claims the line, so moving a
    // block changes which one reads a line holding two keys. Boxes 9 to 13 keep their text while
    // their label is italic, so a value the user wants to keep is not overwritten by the file.
    auto& T = f.Text;
    const bool swallow = type == MachineType::Swallow;
    std::size_t at = std::string::npos;
    // A successful search leaves its position in at, which rest reads. So rest must be called with
    // the key that was found last.
    auto has = [&](const char* key) { return (at = findKey(line, key)) != std::string::npos; };
    auto rest = [&](const char* key) { return after(line, at, key); };

    // With "LT = 90 RT 100" on the line, box 0 becomes 90 and box 1 the live share in percent, 90
    // * 100 / 100 = 90.
    if (has("Identifier")) {
        // The times are found by their marks as the machine writes them, in capitals: a
        // name such as "sport" or "alt =" on the line is no time.
        const std::size_t lt = line.find("LT =");
        if (lt != std::string::npos) {
            const std::size_t rt = line.find("RT", lt + 4);
            T[0] = Trim(line.substr(lt + 4, rt == std::string::npos ? std::string::npos
                                                                    : rt - lt - 4));
        }
        // Searched again from the start of the line, because the real time is wanted even when no
        // "LT =" was found.
        const std::size_t rt = line.find("RT");
        const float real = rt == std::string::npos ? 0.0f
                                                   : static_cast<float>(vb::Val(line.substr(rt + 2)));
        // Keeps a missing or zero real time out of the division; box 1 then stays as it was.
        if (real > 0.00001f) {
            const float live = static_cast<float>(vb::Val(T[0]));
            T[1] = vb::PlainText(live * 100.0f / real);
        }
        return true;
    }
    if (has("Date")) {
        std::string text = line;
        std::array<std::string, 3> items;
        // The first item is passed over, the second is the time and the third the date. Items that
        // are missing leave the captions without a value.
        for (auto& item : items) {
            std::string sep = " ";
            item = NextItem(text, sep);
        }
        std::string time = items[1];
        // One leading character that is not a digit is removed, so "@12:30" becomes "12:30". The
        // test for empty must come first, since time[0] is read after it.
        if (!time.empty() && !std::isdigit(static_cast<unsigned char>(time[0]))) time.erase(0, 1);
        f.TimeCaption = "Collection time: " + time;
        f.DateCaption = "Collection date: " + items[2];
        return true;
    }
    if (has("Conversion")) {
        std::string text = rest("Conversion");
        std::string sep;
        // NextItem takes the gain off the text, and what remains is the offset.
        T[2] = Trim(NextItem(text, sep));
        T[3] = Trim(text);
        return true;
    }
    if (has("MeV")) {
        const float mev = static_cast<float>(vb::Val(rest("MeV")));
        // The number is read from behind the key and stored a thousand times larger, in keV: 1.5
        // becomes 1500.
        T[5] = vb::PlainText(mev * 1000.0f);
        return true;
    }
    if (has("Beam")) {
        // Two characters are enough to tell the beams apart, and the comparison respects letter
        // case.
        const std::string beam = rest("Beam").substr(0, 2);
        // Any other beam text leaves the box as the user or an earlier file left it.
        if (beam == "He") T[4] = "4He";
        else if (beam == "H+") T[4] = "1H";
        return true;
    }
    if (has("Theta")) {
        T[6] = plain(vb::Val(rest("Theta")));
        // For a Swallow file Theta is also the incidence angle, which BoxesToGeometry takes from
        // box 10.
        if (swallow && !f.Italic[10]) T[10] = T[6];
        return true;
    }
    if (has("Psi")) {
        T[7] = plain(vb::Val(rest("Psi")));
        // For a Swallow file Psi also serves as the exit angle. It is copied as written, without
        // the rounding that box 7 gets.
        if (swallow && !f.Italic[kExitLabel]) T[11] = rest("Psi");
        return true;
    }
    if (swallow && has("Phi")) {
        // The scattering angle is the supplement of Phi: 15 gives 165. Phi is rounded to single
        // precision before the subtraction.
        if (!f.Italic[9]) T[9] = vb::PlainTextDouble(180.0 - vb::Val(plain(vb::Val(rest("Phi")))));
        return true;
    }
    if (has("Omega")) {
        T[8] = plain(vb::Val(rest("Omega")));
        return true;
    }
    if (has("FWHM")) {
        if (!f.Italic[12]) T[12] = plain(vb::Val(rest("FWHM")));
        return true;
    }
    if (has("Geometry")) {
        // The whole rest of the line must equal one of the known words, letter case aside;
        // anything else selects item 0.
        if (!f.Italic[13]) {
            const std::string word = LowerText(rest("Geometry"));
            int item = 0;
            for (int i = 0; i < static_cast<int>(kGeometryWords.size()); ++i)
                if (LowerText(kGeometryWords[static_cast<std::size_t>(i)]) == word) {
                    item = i;
                    break;
                }
            GeometryWordChosen(f, item);
        }
        // For the other machine types this line is the last of the header, and the counts start on
        // the next one.
        if (!swallow) return false;
        // The Swallow header ends at its charge, which may stand on this line.
        if (!has("Charge")) return true;
    }
    // The search is repeated here, so at points to the charge even when the line was first claimed
    // by its geometry word. A charge ends the header only for Swallow.
    if (has("Charge")) {
        T[14] = vb::PlainTextDouble(vb::Val(rest("Charge")));
        return !swallow;
    }
    // Lines without a known key are skipped and the header goes on.
    return true;
}

}  // namespace

ImportFrame LoadedFrame() {
    ImportFrame f;
    for (int i : kFramedLabels) f.Framed[static_cast<std::size_t>(i)] = true;
    // Starts with "General", which also frames the exit angle label that the list of framed labels
    // leaves out.
    GeometryWordChosen(f, kGeneralItem);
    return f;
}

void GeometryWordChosen(ImportFrame& frame, int item) {
    frame.GeometryItem = item;
    // The exit angle is written to the geometry file only for "General", so its label is framed
    // only then. Changing GeometryItem without this call would let the two drift apart.
    frame.Framed[kExitLabel] = item == kGeneralItem;
}

void LabelClick(ImportFrame& f, int i) {
    if (i < 0 || i >= kLabelCount) return;
    const auto k = static_cast<std::size_t>(i);
    if (!f.Framed[k]) {
        f.Italic[k] = false;
        // Only an empty tip or one that speaks of the Geo file is replaced; other tips stay.
        if (f.LabelTip[k].empty() || f.LabelTip[k].find("Geo file") != std::string::npos)
            f.LabelTip[k] = "This will be ignored in the Geo file";
        return;
    }
    f.Italic[k] = !f.Italic[k];
    if (i == kNameLabel) {
        // The name label switches labels 0 to 15 together with itself. Switching to italic reaches
        // only the framed ones, while switching back clears them all.
        for (std::size_t j = 0; j <= 15; ++j)
            if (!f.Italic[k] || f.Framed[j]) f.Italic[j] = f.Italic[k];
        return;
    }
    f.LabelTip[k] = f.Italic[k] ? kIgnoredTip : kUsedTip;
}

// Header lines fill the frame until headerLine returns false; every later line is searched for
// counts. Slot 0 of the store is kept for the total and slot 1 for the live time, so count k sits
// in slot k + 1. The counts 5, 0, 7, 0 give a total of 12, 4 channels, a maximum of 7 and 3 as the
// last channel that is not zero.
void ReadMachineLines(const std::vector<std::string>& lines, MachineType type,
                      const std::string& fileName, ImportFrame& f, CountState& s) {
    s = CountState{};
    s.CountStore.assign(2, 0);
    bool header = true;
    std::int64_t total = 0;
    for (const std::string& line : lines) {
        if (header) {
            header = headerLine(line, type, f);
            continue;
        }
        // Items are split at blanks and tabs alike, however the line mixes them.
        std::string text = line;
        auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
        while (!std::all_of(text.begin(), text.end(), blank)) {
            std::string sep;
            const std::size_t before = text.size();
            const std::string item = NextItem(text, sep);
            // If NextItem takes nothing off the text, the loop would never end, so the line is
            // given up.
            if (text.size() >= before) break;
            // An item that is no number is dropped without using up a channel.
            if (!vb::IsNumeric(item)) continue;
            const std::int32_t v = vb::CLng(vb::Val(item));
            s.CountStore.push_back(v);
            // Summed in 64 bits, because many large counts could overflow the 32-bit slot; the sum
            // is clamped when it is stored.
            total += v;
        }
    }
    const int n = static_cast<int>(s.CountStore.size()) - 2;
    s.CountStore[0] = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
    // Without counts the number becomes -1, which CountsShown tests for. The upper limit is the
    // largest value a 16-bit integer holds.
    s.NumChannels = static_cast<std::int16_t>(n > 0 ? std::min(n, 32767) : -1);
    // Every count has its channel: count k (slot k + 1) is channel k, the last one included.
    for (int slot = 1; slot <= n + 1; ++slot)
        s.MaxCounts = std::max(s.MaxCounts, s.CountStore[static_cast<std::size_t>(slot)]);
    // Runs from the top down, so the first hit is the last channel with counts. If all are zero,
    // LastNonZero keeps its initial value.
    for (int slot = n + 1; slot >= 2; --slot)
        if (s.CountStore[static_cast<std::size_t>(slot)] != 0) {
            s.LastNonZero = static_cast<std::int16_t>(std::min(slot - 1, 32767));
            break;
        }

    auto& T = f.Text;
    T[15] = std::to_string(s.NumChannels);
    T[16] = std::to_string(s.LastNonZero);
    T[18] = std::to_string(s.MaxCounts);
    if (s.NumChannels > 0) T[17] = std::to_string(s.CountStore[0]);
    // Cut at the first dot, so "run1.a.dat" gives "run1"; a name without a dot is taken whole.
    const std::string name = fileName.substr(0, fileName.find('.'));
    // An italic name label protects the name already in the box, unless the box is empty.
    if (!f.Italic[kNameLabel] || T[19].empty()) T[19] = name;
    T[20] = name;
    setTips(f);
    // Done last on purpose: the live time shares the store with the counts and would otherwise
    // enter the search for the maximum above.
    if (s.NumChannels > 0) s.CountStore[1] = vb::CLng(vb::Val(T[0]));
}

bool CountsShown(const ImportFrame& frame) {
    return vb::Val(frame.Text[15]) >= 0;
}

GeoRec EmptyImportGeometry() {
    GeoRec g;
    g.FileFormat = 0;
    g.FileName.clear();
    g.RoIMin(1) = 0;
    g.RoIMax(1) = 0;
    g.IncidentIon.clear();
    g.DetectedIon.clear();
    g.Energy = 0;
    g.FWHM = 0;
    g.GeoType.clear();
    g.ScatAngle = 0;
    g.IncAngle = 0;
    g.SolidAngle = 0;
    g.Gain = 0;
    g.Offset = 0;
    return g;
}

void BoxesToGeometry(const ImportFrame& f, GeoRec& geo, std::int16_t& channels,
                     std::int16_t& compress) {
    channels = vb::CInt(vb::Val(f.ChannelsText));
    compress = vb::CInt(vb::Val(f.CompressText));
    // A compression of 0 or less counts as none, which also avoids a division by zero. 2048
    // channels compressed by 4 give n = 512, hence format 0 and a region from 1 to 511.
    const int n = compress > 0 ? channels / compress : channels;
    auto num = [&](int i) { return static_cast<float>(vb::Val(f.Text[static_cast<std::size_t>(i)])); };
    geo.FileName = f.Text[19];
    // Any other channel number leaves the format that the record already had.
    if (n == 512) geo.FileFormat = 0;
    else if (n == 1024) geo.FileFormat = 6;
    else if (n == 2048) geo.FileFormat = 25;
    geo.RoIMin(1) = 1;
    geo.RoIMax(1) = static_cast<std::int16_t>(n - 1);
    geo.IncidentIon = f.Text[4];
    geo.Energy = num(5);
    geo.Gain = num(2);
    geo.Offset = num(3);
    geo.ScatAngle = num(9);
    geo.IncAngle = num(10);
    geo.SolidAngle = num(8);
    geo.ExitAngle = num(11);
    geo.FWHM = num(12);
    // The clamp turns an index of -1 into the first word and keeps the array access in range.
    const int item = std::clamp(f.GeometryItem, 0, static_cast<int>(kGeometryWords.size()) - 1);
    geo.GeoType = kGeometryWords[static_cast<std::size_t>(item)];
}

// Checks the boxes that a geometry file depends on and reports the first one that fails, with its
// index and a message. The default result at the end means that nothing is wanted.
BoxRequest GeometryValueRequest(const ImportFrame& f) {
    struct Need {
        int box;
        double low, high;
        bool lowOpen;  // the value must lie above low
    };
    // Beam energy, gain and solid angle above 0, the angles within the ranges the engine
    // takes (a backscattering angle of at least 2 degrees; the exit angle only for "General").
    std::vector<Need> needs = {{5, 0, 1.0e7, true},  {2, 0, 1.0e30, true},   {8, 0, 1.0e30, true},
                               {10, -180, 180, false}, {9, 2, 180, false}};
    if (f.GeometryItem == kGeneralItem) needs.push_back({11, -360, 360, false});
    auto label = [](int i) { return std::string(kBoxLabels[static_cast<std::size_t>(i)]); };
    // No geometry file without a name (an empty one would be written as ".geo").
    if (Trim(f.Text[19]).empty()) return {19, "Please supply a geometry name to write to!"};
    const std::string beam = Trim(f.Text[4]);
    // A blank, tab or comma inside the name would split it into several items on the ion line of
    // the geometry file.
    if (beam.empty() || beam.find_first_of(" \t,") != std::string::npos) {
        return {4, beam.empty() ? "The machine file gives no " + label(4) +
                                      ": please type the beam's ion (such as 4He) in its box, then "
                                      "store again."
                                : label(4) + " is " + beam +
                                      ": the geometry file needs one ion name (such as 4He); please "
                                      "correct its box, then store again."};
    }
    for (const Need& n : needs) {
        const std::string text = Trim(f.Text[static_cast<std::size_t>(n.box)]);
        if (text.empty())
            return {n.box, "The machine file gives no " + label(n.box) +
                               ": please type it in its box, then store again."};
        const double v = vb::Val(text);
        // Val alone would accept "12abc" as 12, hence the extra test for a number. Open and closed
        // limits differ at the edge: an energy of 0 is refused, a scattering angle of exactly 2 is
        // accepted.
        const bool inRange = vb::IsNumeric(text) && (n.lowOpen ? v > n.low : v >= n.low) && v <= n.high;
        if (!inRange) {
            // An upper limit of 1.0e7 or more is not mentioned in the message, though the check
            // above still applies it.
            const std::string range = n.high >= 1.0e7 ? "above " + vb::PlainTextDouble(n.low)
                                                       : "from " + vb::PlainTextDouble(n.low) + " to " +
                                                             vb::PlainTextDouble(n.high);
            return {n.box, label(n.box) + " is " + text + ": the geometry file needs a number " +
                               range + "; please correct its box, then store again."};
        }
    }
    return {};
}

bool GeometryChanged(const GeoRec& a, const GeoRec& b) {
    // Numbers are compared exactly. The file name and the detected ion take no part, and a
    // differing exit angle matters only for "General", where it is written.
    return a.FileFormat != b.FileFormat || a.RoIMin(1) != b.RoIMin(1) ||
           a.RoIMax(1) != b.RoIMax(1) || a.IncidentIon != b.IncidentIon ||
           a.Energy != b.Energy || a.FWHM != b.FWHM || a.GeoType != b.GeoType ||
           a.IncAngle != b.IncAngle || a.ScatAngle != b.ScatAngle ||
           a.SolidAngle != b.SolidAngle || a.Gain != b.Gain || a.Offset != b.Offset ||
           (a.GeoType == kGeometryWords[kGeneralItem] && a.ExitAngle != b.ExitAngle);
}

// Returns false only when the user cancels. newGeo is filled from the boxes in every case, while
// keptGeo is replaced only on Yes.
bool OfferNewGeometry(const ImportFrame& frame, GeoRec& newGeo, GeoRec& keptGeo, bool query) {
    std::int16_t channels = 0, compress = 0;
    BoxesToGeometry(frame, newGeo, channels, compress);
    if (newGeo.DetectedIon.empty()) newGeo.DetectedIon = newGeo.IncidentIon;
    // Neither record's file is looked for: the kept one may have no name yet, and the new
    // one's file is written only by the store.
    bool quiet = false, noFile = false;
    const bool keptValid = IsGeomValid(keptGeo, quiet, noFile);
    bool values = true;
    noFile = false;
    const bool newValid = IsGeomValid(newGeo, values, noFile);
    // The question is put only when both records are valid and differ and the caller wants it;
    // otherwise the import goes on with keptGeo as it was.
    if (!keptValid || !newValid || !GeometryChanged(newGeo, keptGeo) || !query) return true;
    switch (vb::MsgBox("Geometry has changed,  do you want to keep the changed version?",
                       vb::vbYesNoCancel)) {
        case vb::vbYes:
            keptGeo = newGeo;
            return true;
        case vb::vbCancel:
            return false;
        // No keeps the old record and still lets the caller go on.
        default:
            return true;
    }
}

std::int32_t ImportRealTime(const ImportFrame& f) {
    const double live = vb::Val(f.Text[0]);
    const double percent = vb::Val(f.Text[1]);
    // Written as a negation so that NaN is refused together with zero and negative values.
    if (!(percent > 0)) return 0;
    // Undoes the percentage of the header: a live time of 90 at 90 percent gives 100. The clamp
    // keeps the result within the range of a 32-bit integer.
    return vb::CLng(std::clamp(live * 100.0 / percent, -2.0e9, 2.0e9));
}

std::vector<std::string> SpectrumLines(const CountState& s, int channels, int compress,
                                       std::int32_t realTime) {
    const int d = std::max(compress, 1);
    const int n = channels / d;
    const auto& store = s.CountStore;
    auto slot = [&](int i) -> std::int64_t {
        // Slots outside the store read as 0, so a last group that is only partly filled can be
        // summed without a special case.
        return i >= 0 && i < static_cast<int>(store.size()) ? store[static_cast<std::size_t>(i)] : 0;
    };
    auto number = [](std::int64_t v) { return vb::Str(static_cast<long long>(v)) + " "; };
    // Slot f holds count f - 1: a channel is written while its first count exists.
    const int top = std::min(channels, s.NumChannels + 1);
    std::vector<std::string> lines;
    if (n < 1) return lines;
    lines.push_back(number(slot(1)));
    if (n > 1) lines.push_back(s.NumChannels > 0 ? number(realTime) : std::string("0"));
    for (int j = 2; j < n; ++j) {
        const int f = j * d + 1;
        // Channels beyond the counts read are padded with zeros, so the file has n lines however
        // short the machine file was.
        if (f > top) {
            lines.emplace_back("0");
            continue;
        }
        std::int64_t sum = 0;
        for (int k = f; k < f + d; ++k) sum += slot(k);
        lines.push_back(number(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
    }
    return lines;
}

// The position of a line is its only label, so the order must stay. The exit angle is a third
// number on the angle line, for "General" only.
std::vector<std::string> GeometryFileLines(const GeoRec& g) {
    auto gn = [](float v) { return vb::PlainText(v); };
    return {
        vb::Str(static_cast<int>(g.FileFormat)),
        vb::Str(static_cast<int>(g.RoIMin(1))) + vb::Str(static_cast<int>(g.RoIMax(1))),
        g.IncidentIon + " " + g.IncidentIon,
        gn(g.Energy),
        gn(g.FWHM),
        g.GeoType,
        gn(g.IncAngle) + "  " + gn(g.ScatAngle) +
            (g.GeoType == kGeometryWords[kGeneralItem] ? "  " + gn(g.ExitAngle) : std::string()),
        gn(g.SolidAngle),
        gn(g.Gain) + "  " + gn(g.Offset),
    };
}

std::string GeometryFileName(const std::string& name) {
    // A dot anywhere counts as an extension: "run1" becomes "run1.geo", while "run1.old" stays.
    return name.find('.') == std::string::npos ? name + ".geo" : name;
}

std::string ImportCharge(const ImportFrame& f) {
    return vb::PlainText(static_cast<float>(vb::Val(f.Text[14])));
}

void RecordDataFile(const std::string& name, std::int16_t formatCode) {
    if (NumSamples < 1 || CurSample < 0 || CurSample >= static_cast<int>(Samples.size())) return;
    SampleRec& s = Samples[static_cast<std::size_t>(CurSample)];
    // The file is counted even when no record is written below. With NumSpectra at 3, the first
    // file raises the count to 1 and goes to index 3 + 1 = 4.
    ++s.PendingDataFiles;
    if (s.NumSpectra <= s.PendingDataFiles) return;
    const int top = s.NumSpectra + s.PendingDataFiles;
    // The list only ever grows here, so records that exist are kept. The reference to the new
    // record is taken after the resize, which may move them.
    if (static_cast<int>(s.Spectra.size()) < top + 1) s.Spectra.resize(static_cast<std::size_t>(top + 1));
    SpectrumRec& r = s.Spectra[static_cast<std::size_t>(top)];
    r.DataFile = name;
    r.Format = formatCode;
}

void StoreSelection(const std::vector<std::string>& names, std::int16_t formatCode) {
    QVRcontrolView& view = qvrcontrol();
    for (const std::string& name : names) {
        // Names are compared exactly. Since each new name is added to List1 at once, a name that
        // occurs twice in the selection is stored only once.
        bool listed = false;
        for (int j = 0; j < view.listCount(ListId::List1) && !listed; ++j)
            listed = view.listItem(ListId::List1, j) == name;
        if (listed) continue;
        view.listAdd(ListId::List1, name);
        // Without a syntax function the value is -1, which is below 2, so the warning about long
        // names is shown then too.
        const std::int16_t syntax = GeometrySyntax ? GeometrySyntax() : -1;
        if (!IsDosFileName(name) && syntax < 2)
            ShowWarning(name + " - Non DOS compatible Filenames will cause problems",
                        "Read data files Warning", vb::vbOKCancel + vb::vbExclamation);
        // Reached whichever button closes the warning; the message does not stop the import.
        RecordDataFile(name, formatCode);
    }
}

}  // namespace Import
}  // namespace Mod
