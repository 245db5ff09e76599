// Associations and batch editing of the main window (see the header).

#include "frontend/main/associations.hpp"

#include <algorithm>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/structure/structure_file.hpp"

namespace Mod {

namespace {

// The List3 lines are built with this separator and taken apart by searching for it, spaces
// included, so writers and readers have to share the one constant.
constexpr const char* kArrow = " ==> ";
constexpr const char* kFileErrorTitle = "QVRcontrol.Command3_click";

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return LowerText(a) == LowerText(b);
}

// The current sample's record (the batch grows to hold it).
SampleRec& current() {
    // Samples are numbered from 1 and slot 0 is left unused, which is why the vector needs
    // CurSample + 1 entries.
    if (CurSample < 1) CurSample = 1;
    if (static_cast<int>(Samples.size()) <= CurSample) Samples.resize(CurSample + 1);
    return Samples[static_cast<std::size_t>(CurSample)];
}

// The associations that have a record: the List3 items, as far as the records reach.
int recordedAssociations(const SampleRec& s) {
    // The vector may be longer than the count, since AssociateRange leaves a spare record and
    // waiting data files are kept behind the associations. A negative count is taken as 0.
    return std::min<int>(std::max<int>(s.NumSpectra, 0), static_cast<int>(s.Spectra.size()));
}

// Returns a copy of the list's texts, so a caller may clear or change the list while it walks
// through the result.
std::vector<std::string> items(ListId id) {
    auto& view = qvrcontrol();
    std::vector<std::string> out;
    for (int i = 0; i < view.listCount(id); ++i) out.push_back(view.listItem(id, i));
    return out;
}

// The comparison is exact, case included, unlike the lookups that go through LowerText.
bool listHolds(ListId id, const std::string& name) {
    for (const std::string& item : items(id))
        if (item == name) return true;
    return false;
}

// Takes item index out of the list; a selection behind it moves up with it, a selection of
// it is cleared.
void removeListItem(ListId id, int index) {
    auto& view = qvrcontrol();
    std::vector<std::string> all = items(id);
    // An index outside the list changes nothing. RemoveAssociationAt leans on this when List5
    // holds fewer items than List3.
    if (index < 0 || index >= static_cast<int>(all.size())) return;
    // Read before the rebuild, because listClear empties the list that the selection refers to.
    int selected = view.listIndex(id);
    all.erase(all.begin() + index);
    view.listClear(id);
    for (const std::string& item : all) view.listAdd(id, item);
    if (selected > index) --selected;
    if (selected != index && selected >= 0) view.setListIndex(id, selected);
}

void eraseName(std::vector<std::string>& names, const std::string& name, bool caseBlind) {
    // Each matching entry goes, duplicates included, and the others keep their order. Geometry
    // names are erased with caseBlind true, data file names with false.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) {
                                   return caseBlind ? sameIgnoringCase(n, name) : n == name;
                               }),
                names.end());
}

bool windowOpen(Win w) {
    const ResultRefresh& r = ResultWindowRefresh(w);
    // A window that registered its own open test is asked directly; the stored rectangle's flag
    // serves the others.
    return r.open ? r.open() : WindowRect(w).Open;
}

void refreshWindow(Win w) {
    const ResultRefresh& r = ResultWindowRefresh(w);
    if (r.refresh) r.refresh();
}

// The first item of line (1-based) as a number; nothing past the end of the file.
std::optional<float> firstItem(const std::vector<std::string>& lines, std::size_t line) {
    if (line < 1 || line > lines.size()) return std::nullopt;
    std::string text = lines[line - 1];
    std::string separator;
    return static_cast<float>(vb::Val(NextItem(text, separator)));
}

// The sample shown again, with the names that still wait for an association.
void showAgain() {
    // The names are noted while the lists still show them and listed again after the redraw, so a
    // name that showSample leaves out comes back. Noting them after the redraw would be too late.
    NoteWaitingNames(CurSample);
    qvrcontrol().showSample(0);
    ListWaitingNames(CurSample);
}

// Every List1 item occurs (ignoring case) in some association line.
bool everyItemAssociated(ListId id) {
    // An empty list gives true, since no item fails. The association lines are read once, before
    // the loop, and each item is searched for anywhere in a line, not just in its data or geometry
    // part.
    const std::vector<std::string> lines = items(ListId::List3);
    for (const std::string& item : items(id)) {
        const std::string wanted = LowerText(item);
        bool found = false;
        for (const std::string& line : lines)
            if (LowerText(line).find(wanted) != std::string::npos) found = true;
        if (!found) return false;
    }
    return true;
}

}  // namespace

AssociationWindows& associationWindows() {
    // Created on the first call and kept until the program ends, so each caller sees the same
    // hooks. A hook may be unset, which is why the handlers test it before calling.
    static AssociationWindows windows;
    return windows;
}

// ---- charge and times ----

bool ReadAssociationCharge(const std::string& dataFile, const std::string& geo,
                           AssociationCharge& out) {
    // The geometry file decides how the data file is read, so it is opened first. There are two
    // ways to fail: a missing or empty geometry file throws, while an unreadable data file shows a
    // message and returns false. Callers must handle both, and out may be partly filled after a
    // failure.
    out = AssociationCharge{};
    const auto geoLines = platform::readLines(platform::joinPath(FilePath, geo + ".geo"));
    if (!geoLines || geoLines->empty())
        throw vb::RuntimeError(vb::errFileNotFound, "File not found: " + geo + ".geo");
    std::string head = (*geoLines)[0];
    std::string separator;
    // The first item of the geometry file's first line is the spectrum format that selects the
    // branch below and the number of channels.
    const auto format = static_cast<std::int16_t>(vb::Val(NextItem(head, separator)));
    const std::string dataPath = platform::joinPath(FilePath, dataFile);
    auto fileError = [&] {
        vb::MsgBox("File error on " + dataPath, vb::vbOKOnly, kFileErrorTitle);
        return false;
    };
    SpectrumRec& sp = out.spec;
    // The times are those the engine takes from the file for its run.
    auto withEngineTimes = [&] {
        // Runs last in each successful branch, so the engine's times replace those the branch has
        // set. When no times come back, the branch's values stay.
        if (const auto t = SpectrumFile::EngineTimes(dataPath, format)) {
            sp.LiveTime = t->Live;
            sp.RealTime = t->Real;
        }
        return true;
    };
    sp.Format = format;
    sp.Channels = NumChannels(format);
    switch (format) {
        case 0: {
            const auto lines = platform::readLines(dataPath);
            if (!lines) return fileError();
            const auto first = firstItem(*lines, 1), second = firstItem(*lines, 2);
            if (!first || !second) return fileError();
            // In format 0 the first line gives the time and the second the charge times 1000: a
            // second line of 2500 becomes 2.5. A zero charge is replaced by 10.
            sp.Charge = *second / 1000.0f;
            if (sp.Charge == 0) sp.Charge = 10;
            sp.LiveTime = sp.RealTime = *first;
            out.chargeText = Trim(vb::ShortText(sp.Charge));
            return withEngineTimes();
        }
        case 1:
        case 2: {
            const int n = vb::FreeFile();
            std::string line;
            bool chargeMissing = false, liveMissing = false, realMissing = false;
            GeoNumber(dataPath, n, "LCharge", "uC", line, "10.00");
            const std::string charge = FilterString(line, "LCharge", "uC", chargeMissing);
            // The same line variable is used again here, so the charge has to be cut out before
            // this call. Live and real time are both taken from the line fetched for Ltime.
            GeoNumber(dataPath, n, "Ltime", "secs", line, "300");
            const std::string live = FilterString(line, "Ltime", "secs", liveMissing);
            const std::string real = FilterString(line, "rtime", "secs", realMissing);
            // One missing value is enough to reject the file, so a record is not filled from a
            // mixture of read and absent numbers.
            if (chargeMissing || liveMissing || realMissing) return fileError();
            sp.Charge = static_cast<float>(vb::Val(charge));
            sp.LiveTime = static_cast<float>(vb::Val(live));
            sp.RealTime = static_cast<float>(vb::Val(real));
            out.chargeText = Trim(vb::ShortText(sp.Charge));
            return withEngineTimes();
        }
        case 4:
        case 6:
        case 7:
        case 10:
        case 25:
        case 29: {
            const auto lines = platform::readLines(dataPath);
            // A file that can't be read and one without a first line both end up as an empty value
            // and get the same message.
            const auto first = lines ? firstItem(*lines, 1) : std::nullopt;
            if (!first) return fileError();
            sp.Charge = 10;
            sp.LiveTime = sp.RealTime = *first;
            out.chargeText = "10.000";
            // Tells the caller that the charge is the fixed 10 and not read from the file, so its
            // text is added at the end of List5 instead of being set at the association's index.
            out.appendTen = true;
            return withEngineTimes();
        }
        default:
            // The data file isn't opened in this branch. Charge 10 and times of 100 are starting
            // values, and the times still give way to the engine's when it supplies them.
            sp.Charge = 10;
            sp.LiveTime = sp.RealTime = 100;
            out.chargeText = "10.000";
            out.appendTen = true;
            return withEngineTimes();
    }
}

// ---- association lines ----

std::string AssociationDataPart(const std::string& line) {
    // A line without the arrow counts as a data name as a whole, whereas AssociationGeoPart gives
    // an empty text for it.
    const std::size_t at = line.find(kArrow);
    return at == std::string::npos ? line : line.substr(0, at);
}

namespace {

// Where the link marker of the line begins (" (2)", " [12]" ...); npos when it has none.
std::size_t markerStart(const std::string& line) {
    if (line.empty()) return std::string::npos;
    const std::string close(1, line.back());
    for (const char* open : {"(", "[", "{", "<"}) {
        // Only the opening bracket whose partner ends the line is looked for, so a line that ends
        // in another character has no marker.
        if (CloseBracket(open) != close) continue;
        const std::size_t at = line.rfind(std::string(" ") + open);
        if (at == std::string::npos) return std::string::npos;
        // Takes what lies between the brackets. In "a (12)" the space is at 1 and the size is 6,
        // so 2 characters from position 3 give "12". Anything but digits, as in "a (old)", belongs
        // to the name and is left alone.
        const std::string digits = line.substr(at + 2, line.size() - at - 3);
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::string::npos;
        return at;
    }
    return std::string::npos;
}

}  // namespace

std::string AssociationGeoPart(const std::string& line) {
    const std::size_t at = line.find(kArrow);
    if (at == std::string::npos) return {};
    // The data name is cut off before the marker is sought, so brackets in it play no part. "d.txt
    // ==> g (2)" leaves "g (2)" here and "g" at the end.
    std::string rest = line.substr(at + std::string(kArrow).size());
    const std::size_t marker = markerStart(rest);
    if (marker != std::string::npos) rest.resize(marker);
    return Trim(rest);
}

std::string LinkMarker(const std::string& linkChar, int linkNum) {
    // 0 or less means not linked and gives no text. Otherwise the result starts with a space, as
    // in " (3)", and markerStart needs that space to find the marker again.
    if (linkNum <= 0) return {};
    return " " + linkChar + std::to_string(linkNum) + CloseBracket(linkChar);
}

std::string WithLinkMarker(const std::string& line, const std::string& linkChar, int linkNum) {
    // An old marker is removed before the new one is added, so repeated calls don't pile markers
    // up. With linkNum 0 the call just strips the marker.
    const std::size_t marker = markerStart(line);
    const std::string base = marker == std::string::npos ? line : line.substr(0, marker);
    return base + LinkMarker(linkChar, linkNum);
}

// ---- removal and link renumbering ----

void RemoveAssociationAt(int r) {
    auto& view = qvrcontrol();
    SampleRec& s = current();
    const int n = recordedAssociations(s);
    // r counts from 0 but LinkNum counts associations from 1, so links to the removed one hold r +
    // 1. Since t is at least 1 for a valid r, unlinked records with LinkNum 0 match neither test
    // in the loop.
    const int t = r + 1;
    int target = 0;  // the new number of the association that took over the removed one's links
    // Links point to an earlier association, so records before r can't refer to the removed one
    // and the loop may start behind it.
    for (int k = r + 1; k < n; ++k) {
        SpectrumRec& sp = s.Spectra[static_cast<std::size_t>(k)];
        if (sp.LinkNum == t) {
            if (target == 0) {
                sp.LinkNum = 0;
                sp.LinkChar = " ";
                // This record is number k + 1 now and moves up by one, so k is its number after
                // the removal. If the second and third of three are linked to the first and the
                // first goes, the second becomes unlinked as number 1 and the third is linked to
                // 1.
                target = k;
            } else {
                sp.LinkNum = static_cast<std::int16_t>(target);
            }
        } else if (sp.LinkNum > t) {
            // The association it points to lies behind the removed one and moves up by one, so the
            // number has to follow.
            --sp.LinkNum;
        }
        // The link is kept in the record, in SpecView and in the List3 text. The three are updated
        // before anything is erased, while index k still means the same association in each of
        // them.
        if (k < static_cast<int>(SpecView.size())) {
            SpecView[static_cast<std::size_t>(k)].LinkNum = sp.LinkNum;
            SpecView[static_cast<std::size_t>(k)].LinkChar = sp.LinkChar;
        }
        if (k < view.listCount(ListId::List3))
            view.listSetItem(ListId::List3, k,
                             WithLinkMarker(view.listItem(ListId::List3, k), sp.LinkChar, sp.LinkNum));
    }
    if (r >= 0 && r < static_cast<int>(s.Spectra.size()))
        s.Spectra.erase(s.Spectra.begin() + r);
    if (r >= 0 && r < static_cast<int>(SpecView.size())) {
        SpecView.erase(SpecView.begin() + r);
        // A blank record is added at the end so that SpecView keeps its length.
        SpecView.emplace_back();
    }
    // Lowered after the loop, whose limit came from the old count. The lines are then taken out of
    // List3 and List5 at the same index, to keep association, record and charge side by side.
    if (s.NumSpectra > 0) --s.NumSpectra;
    s.AllDataAssociated = false;
    removeListItem(ListId::List3, r);
    removeListItem(ListId::List5, r);
}

// ---- waiting names ----

void NoteWaitingNames(std::int16_t sample) {
    if (sample < 1 || sample >= static_cast<int>(Samples.size())) return;
    SampleRec& s = Samples[static_cast<std::size_t>(sample)];
    // A name waits when it stands in List1 or List2 and no association record carries it. Names
    // are added here and not taken out; the commands that remove a file or a geometry erase them.
    const int n = recordedAssociations(s);
    auto associated = [&](const std::string& name, bool geometry) {
        for (int i = 0; i < n; ++i) {
            const SpectrumRec& sp = s.Spectra[static_cast<std::size_t>(i)];
            if ((geometry ? sp.GeoFile : sp.DataFile) == name) return true;
        }
        return false;
    };
    auto note = [&](ListId id, std::vector<std::string>& names, bool geometry) {
        for (const std::string& item : items(id)) {
            // Skips blank items and names that an association already uses; the next test keeps a
            // name from being noted twice.
            if (item.empty() || associated(item, geometry)) continue;
            if (std::find(names.begin(), names.end(), item) == names.end()) names.push_back(item);
        }
    };
    note(ListId::List1, s.WaitingDataFiles, false);
    note(ListId::List2, s.WaitingGeoFiles, true);
}

void ListWaitingNames(std::int16_t sample) {
    if (sample < 1 || sample >= static_cast<int>(Samples.size())) return;
    const SampleRec& s = Samples[static_cast<std::size_t>(sample)];
    auto& view = qvrcontrol();
    // Names still in the list are passed over, so calling this again adds no duplicates.
    for (const std::string& name : s.WaitingDataFiles)
        if (!listHolds(ListId::List1, name)) view.listAdd(ListId::List1, name);
    for (const std::string& name : s.WaitingGeoFiles)
        if (!listHolds(ListId::List2, name)) view.listAdd(ListId::List2, name);
}

namespace QVRcontrol {

// ---- Associate ----

void Command1_Click() {
    auto& view = qvrcontrol();
    try {
        const int dataIndex = view.listIndex(ListId::List1);
        // Without a selected data file nothing happens. Without a selected geometry the name stays
        // empty, so no association is made, but the flags and the display are still brought up to
        // date.
        if (dataIndex < 0) return;
        const std::string data = view.listItem(ListId::List1, dataIndex);
        const int geoIndex = view.listIndex(ListId::List2);
        const std::string geo = geoIndex >= 0 ? view.listItem(ListId::List2, geoIndex) : "";
        SampleRec& s = current();
        for (int i = 0; i < recordedAssociations(s); ++i) {
            const SpectrumRec& sp = s.Spectra[static_cast<std::size_t>(i)];
            // Both names must match for a duplicate, so one data file may be associated with
            // several geometries.
            if (sp.DataFile == data && sp.GeoFile == geo) {
                vb::MsgBox("Association already on List", vb::vbOKOnly, "Oops!");
                return;
            }
        }
        if (!data.empty() && !geo.empty()) {
            // The charge is read first, so that a file without it adds no line without a record.
            AssociationCharge charge;
            if (!ReadAssociationCharge(data, geo, charge)) return;
            SpectrumRec sp = charge.spec;
            sp.DataFile = data;
            sp.GeoFile = geo;
            sp.LinkNum = 0;
            sp.LinkChar = " ";
            view.listAdd(ListId::List3, data + kArrow + geo);
            // The index of the line just added. The record goes to the same index in SpecView and
            // in Spectra, because later steps find an association's record by its List3 position.
            const int o = view.listCount(ListId::List3) - 1;
            if (static_cast<int>(SpecView.size()) <= o) SpecView.resize(o + 1);
            // The cast assigns just the SpectrumRec part, so the fields that SpecViewRec adds keep
            // their values.
            static_cast<SpectrumRec&>(SpecView[static_cast<std::size_t>(o)]) = sp;
            if (static_cast<int>(s.Spectra.size()) <= o) s.Spectra.resize(o + 1);
            s.Spectra[static_cast<std::size_t>(o)] = sp;
            s.NumSpectra = static_cast<std::int16_t>(view.listCount(ListId::List3));
            if (charge.appendTen)
                view.listAdd(ListId::List5, charge.chargeText);
            else
                view.listSetItem(ListId::List5, o, charge.chargeText);
            --s.PendingDataFiles;
        }
        s.AllDataAssociated = everyItemAssociated(ListId::List1);
        // The geometries are checked only when each data file is associated, so this flag can't be
        // true without the other.
        s.AllGeoAssociated = s.AllDataAssociated && everyItemAssociated(ListId::List2);
        // False stands for the unsaved state; Combo1_Click restores the mark through the same
        // argument.
        SetBatchCaption(false);
        showAgain();
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error, please check code", vb::vbExclamation, "Associate code error");
    }
}

// ---- Associate All ----

void AssociateRange(std::int16_t dataCount, std::int16_t geoCount, std::int16_t geoNumber) {
    auto& view = qvrcontrol();
    SampleRec& s = current();
    // A single data file is paired with each geometry, otherwise there is one pair for each data
    // file. So 1 file and 4 geometries give 4 pairs, and 3 files with 1 geometry give 3.
    int n = dataCount == 1 ? geoCount : dataCount;
    n = std::max(n, 0);
    // One record more than there are pairs, so neither vector is empty even for n = 0. NumSpectra
    // tells how many are in use.
    SpecView.assign(static_cast<std::size_t>(n) + 1, SpecViewRec{});
    s.Spectra.assign(static_cast<std::size_t>(n) + 1, SpectrumRec{});
    // Built anew: the lines of earlier associations go with their records.
    s.NumSpectra = 0;
    view.listClear(ListId::List3);
    view.listClear(ListId::List5);
    for (int i = 0; i < n; ++i) {
        // A geoNumber above 0 names one geometry, counted from 1, for all pairs. With 0, pair i
        // takes geometry i when there are two or more, and otherwise the first.
        const std::string geo =
            view.listItem(ListId::List2, geoNumber > 0 ? geoNumber - 1 : geoCount >= 2 ? i : 0);
        const std::string data =
            view.listItem(ListId::List1, view.listCount(ListId::List1) > 1 ? i : 0);
        // Line, record and count are set before the files are opened. When a check below fails,
        // the loop ends with this pair listed but without its charge, and the pairs after it are
        // not made.
        view.listAdd(ListId::List3, data + kArrow + geo);
        SpectrumRec& sp = s.Spectra[static_cast<std::size_t>(i)];
        sp.DataFile = data;
        sp.GeoFile = geo;
        static_cast<SpectrumRec&>(SpecView[static_cast<std::size_t>(i)]) = sp;
        ++s.NumSpectra;
        s.PendingDataFiles = 0;
        const std::string geoPath = platform::joinPath(FilePath, geo + ".geo");
        // Tested here so that a missing geometry gives a message; ReadAssociationCharge would
        // throw for it.
        if (geo.empty() || !platform::fileExists(platform::resolveCase(geoPath))) {
            vb::MsgBox("File error on " + geoPath, vb::vbOKOnly, kFileErrorTitle);
            return;
        }
        AssociationCharge charge;
        if (!ReadAssociationCharge(data, geo, charge)) return;
        // Copied one by one, because assigning charge.spec as a whole would wipe the two file
        // names set above.
        sp.Format = charge.spec.Format;
        sp.Charge = charge.spec.Charge;
        sp.LiveTime = charge.spec.LiveTime;
        sp.RealTime = charge.spec.RealTime;
        sp.Channels = charge.spec.Channels;
        // The second copy brings the charge, times and channels over; the first one held just the
        // names, for the case of an early return.
        static_cast<SpectrumRec&>(SpecView[static_cast<std::size_t>(i)]) = sp;
        if (charge.appendTen)
            view.listAdd(ListId::List5, charge.chargeText);
        else
            view.listSetItem(ListId::List5, i, charge.chargeText);
    }
    // Reached when every pair was read, so an open plot isn't refreshed after a failure.
    if (windowOpen(Win::Plotspectra)) refreshWindow(Win::Plotspectra);
}

void Command3_Click() {
    auto& view = qvrcontrol();
    try {
        const int data = view.listCount(ListId::List1);
        const int geos = view.listCount(ListId::List2);
        const int assoc = view.listCount(ListId::List3);
        if (assoc > 0) {
            // Existing associations stop the command in any case. The warning is left out when
            // their number equals that of the data files or of the geometries.
            if (geos != assoc && assoc != data)
                vb::MsgBox("Associate All requires no existing associations", vb::vbExclamation,
                           "QVRcontrol.AssociateAll warning");
            return;
        }
        const bool one = geos != 1 && view.listIndex(ListId::List2) >= 0;
        // List3 is empty at this point, so the record count is brought in line with it even if the
        // next test ends the command.
        current().NumSpectra = 0;
        // With no geometry selected, 3 spectra go with 3 geometries or with 1, and 1 spectrum goes
        // with 3, but 3 with 2 is refused.
        if (!one && data != geos && geos != 1 && data != 1) {
            vb::MsgBox("Associate All needs equal numbers of spectra and geometries,  or only one "
                       "geometry");
            return;
        }
        AssociateRange(static_cast<std::int16_t>(data), static_cast<std::int16_t>(geos), 0);
        showAgain();
        SetBatchCaption(false);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error, please check code", vb::vbExclamation, "Associate code error");
    }
}

void Command3_MouseDown(int button, int, float, float) {
    auto& view = qvrcontrol();
    const int geo = view.listIndex(ListId::List2);
    // Button 1, or no selected geometry, means the ordinary command. Another button pairs the
    // selected geometry with each data file.
    if (button == 1 || geo < 0) {
        Command3_Click();
        return;
    }
    try {
        // The list index counts from 0 and AssociateRange from 1, hence geo + 1. Associations that
        // exist already are not refused on this path but replaced, since AssociateRange clears
        // them.
        AssociateRange(static_cast<std::int16_t>(view.listCount(ListId::List1)), 1,
                       static_cast<std::int16_t>(geo + 1));
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error, please check code", vb::vbExclamation, "Associate code error");
    }
}

// ---- Link ----

void Command2_Click() {
    const int r = qvrcontrol().listIndex(ListId::List3);
    if (r < 0) {
        vb::MsgBox("Please select an Association to make a link with from the Associations box",
                   vb::vbOKOnly, "Sorry!");
    } else if (r == 0) {
        // The first association has none above it to link to.
        vb::MsgBox("Links go 'up' only. Please choose 'lower' Association", vb::vbOKOnly, "Sorry!");
    } else if (associationWindows().showLinks) {
        associationWindows().showLinks();
    }
}

// ---- removals ----

void mnuRemoveFile_Click() {
    auto& view = qvrcontrol();
    try {
        SampleRec& s = current();
        const int selected = view.listIndex(ListId::List1);
        if (selected >= 0) {
            const std::string data = view.listItem(ListId::List1, selected);
            // The index moves on only when nothing was removed, because a removal pulls the next
            // line to position i.
            for (int i = 0; i < view.listCount(ListId::List3);) {
                if (AssociationDataPart(view.listItem(ListId::List3, i)) == data)
                    RemoveAssociationAt(i);
                else
                    ++i;
            }
            // The index is still right here: removing associations changes List3 and List5, not
            // List1.
            removeListItem(ListId::List1, selected);
            if (s.PendingDataFiles > 0) --s.PendingDataFiles;
            eraseName(s.WaitingDataFiles, data, false);
        }
        SetBatchCaption(false);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbCritical, "QVRcontrol.mnuRemoveFile");
    }
}

void mnuRemoveGeometry_Click() {
    auto& view = qvrcontrol();
    try {
        SampleRec& s = current();
        // Each new association lowers this count, even a second one for the same data file, so it
        // may have gone below zero.
        if (s.PendingDataFiles < 0) s.PendingDataFiles = 0;
        const int selected = view.listIndex(ListId::List2);
        const std::string geo = selected >= 0 ? view.listItem(ListId::List2, selected) : "";
        bool used = false;
        // Without a selection geo is empty, and the second condition keeps it from being compared
        // with records that have no geometry name.
        for (int i = 0; i < recordedAssociations(s) && selected >= 0; ++i)
            used = used || sameIgnoringCase(s.Spectra[static_cast<std::size_t>(i)].GeoFile, geo);
        if (used) {
            bool removed = true;
            while (removed) {
                removed = false;
                for (int i = 0; i < view.listCount(ListId::List3); ++i) {
                    if (sameIgnoringCase(AssociationGeoPart(view.listItem(ListId::List3, i)), geo)) {
                        RemoveAssociationAt(i);
                        removed = true;
                    }
                }
            }
        }
        if (selected >= 0) {
            removeListItem(ListId::List2, selected);
            if (s.NumGeoFiles > 0) --s.NumGeoFiles;
            eraseName(s.WaitingGeoFiles, geo, true);
        }
        SetBatchCaption(false);
        SyncSampleState();
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "QVRcontrol.mnuRemoveGeometry");
    }
}

void mnuRemoveAssociation_Click() {
    auto& view = qvrcontrol();
    try {
        const int r = view.listIndex(ListId::List3);
        if (r < 0) {
            vb::MsgBox("Please select an Association to break from the Associations box",
                       vb::vbOKOnly, "Sorry!");
            return;
        }
        SampleRec& s = current();
        // Copied before the removal erases the record; the copy is needed below if the data file
        // has to wait again.
        SpectrumRec broken = r < static_cast<int>(s.Spectra.size()) ? s.Spectra[static_cast<std::size_t>(r)]
                                                                    : SpectrumRec{};
        RemoveAssociationAt(r);
        std::vector<std::string> parts;
        for (const std::string& line : items(ListId::List3)) {
            bool notFound = false;
            const std::string part = FilterString(line, "", kArrow, notFound);
            if (notFound) {
                vb::MsgBox("Unknown error", vb::vbOKOnly, "QVRcontrol.mnuRemoveAssociation");
                return;
            }
            parts.push_back(part);
        }
        // Counted afresh instead of raised by one, because the file may still belong to another
        // association.
        std::int16_t pending = 0;
        for (const std::string& item : items(ListId::List1)) {
            bool associated = false;
            for (const std::string& part : parts) associated = associated || sameIgnoringCase(item, part);
            if (!associated) ++pending;
        }
        s.PendingDataFiles = pending;
        // The broken association's data file waits again: its record goes behind the
        // associations, where the plots read the sample's waiting data files, unless another
        // association still uses the file or a waiting record names it already.
        bool waiting = broken.DataFile.empty();
        for (const std::string& part : parts) waiting = waiting || sameIgnoringCase(part, broken.DataFile);
        // The count after the removal, which is the index of the first record behind the
        // associations.
        const int first = std::max<int>(s.NumSpectra, 0);
        // pending already includes the broken file, so at most pending - 1 older records can be
        // waiting. With first = 2 and pending = 3, records 2 and 3 are looked at.
        for (int k = first; k < first + pending - 1 && k < static_cast<int>(s.Spectra.size()); ++k)
            waiting = waiting || sameIgnoringCase(s.Spectra[static_cast<std::size_t>(k)].DataFile, broken.DataFile);
        if (!waiting && first <= static_cast<int>(s.Spectra.size())) {
            // The waiting record keeps its charge, times and format but loses geometry and link,
            // which belonged to the broken association.
            broken.GeoFile.clear();
            broken.LinkNum = 0;
            broken.LinkChar = " ";
            s.Spectra.insert(s.Spectra.begin() + first, broken);
        }
        SetBatchCaption(false);
        SyncSampleState();
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "QVRcontrol.mnuRemoveAssociation");
    }
}

void SyncSampleState() {
    auto& view = qvrcontrol();
    NumSamples = static_cast<std::int16_t>(view.listCount(ListId::Combo1));
    const int index = view.listIndex(ListId::Combo1);
    if (index < 0) {
        // Quietly: the selector's Click would show the sample.
        const bool on = view.enabled(ListId::Combo1);
        // Combo1_Click returns at once while the selector is disabled. Its former state is
        // restored afterwards, so a selector that was already off stays off.
        view.setEnabled(ListId::Combo1, false);
        view.setListIndex(ListId::Combo1, 0);
        view.setEnabled(ListId::Combo1, on);
        CurSample = 1;
    } else {
        CurSample = static_cast<std::int16_t>(index + 1);
    }
    const int data = view.listCount(ListId::List1);
    // Compares the numbers of lines, not the names, and an empty data list counts as not
    // associated.
    current().AllDataAssociated = data > 0 && view.listCount(ListId::List3) == data;
}

std::int16_t Find_List3Index(const std::string& GeoFilename) {
    // Folder and last extension are cut off before the search: "x/Glass.geo" becomes "glass", and
    // "a.b.geo" keeps "a.b". The result is the first List3 line containing that text, or -1.
    std::string name = GeoFilename;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    name = LowerText(name);
    const std::vector<std::string> lines = items(ListId::List3);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (LowerText(lines[i]).find(name) != std::string::npos) return static_cast<std::int16_t>(i);
    return -1;
}

// ---- the sample selector ----

void Combo1_Click() {
    auto& view = qvrcontrol();
    // A disabled selector marks a click that is being handled or a selection made quietly by the
    // program; without this test, selecting an entry inside the handler could start it again.
    if (!view.enabled(ListId::Combo1) || view.listCount(ListId::Combo1) == 0) return;
    view.setEnabled(ListId::Combo1, false);
    try {
        // An unarmed click does nothing but arm the next one. Combo1_KeyDown leaves the flag unset
        // after it has already shown the sample.
        if (!SampleClickArmed) {
            SampleClickArmed = true;
        } else {
            AssociationWindows& windows = associationWindows();
            const int link = view.listIndex(ListId::List3);
            if (link >= 0 && windows.keepList3Index) windows.keepList3Index(link);
            // Has to come before mnuNew_Click, which empties the lists, and while CurSample is
            // still the sample being left.
            NoteWaitingNames(CurSample);
            // "&New" empties the lists and keeps the records; the batch keeps its name and
            // its unsaved mark, which the clearing would drop.
            const std::string batch = BatchName;
            const bool unsaved = BatchUnsaved.find("Unsaved") != std::string::npos;
            const bool reset = ResetSamplesOnClear, quiet = QuietClear;
            // The two flags are changed just for this call of mnuNew_Click and then put back, so
            // that the user's own use of the command behaves as before.
            ResetSamplesOnClear = false;
            QuietClear = true;
            mnuNew_Click();
            ResetSamplesOnClear = reset;
            QuietClear = quiet;
            BatchName = batch;
            // The mark was read from the text before the clearing; an unsaved batch gets false
            // here and stays unsaved.
            SetBatchCaption(!unsaved);
            NumSamples = static_cast<std::int16_t>(view.listCount(ListId::Combo1));
            // From here on CurSample is the newly selected sample; the selector counts from 0, the
            // samples from 1.
            CurSample = static_cast<std::int16_t>(view.listIndex(ListId::Combo1) + 1);
            // Noted before the sample is shown, so that a plot window which was open can be shown
            // again for the new one.
            const bool plotWasOpen = windowOpen(Win::Plotspectra);
            view.showSample(0);
            if (plotWasOpen && windows.showPlotspectra) windows.showPlotspectra();
            // The result windows are refreshed only when the sample has a result file, and of
            // these only the ones that are open.
            if (ResultFileExists(CurSample)) {
                vb::clipboard().clear();
                for (Win w : {Win::Plotspectra, Win::plotfit, Win::plotstructure,
                              Win::plotstruct_RealElts, Win::plotelements}) {
                    if (!windowOpen(w)) continue;
                    refreshWindow(w);
                    // Combo1_KeyDown and Combo1_Scroll set this flag, so stepping through the
                    // samples that way also puts the pictures on the clipboard.
                    if (Combo1Clipboard && windows.putPictureOnClipboard)
                        windows.putPictureOnClipboard(w);
                    // Lets waiting events, such as repainting, run before the next window is
                    // handled.
                    vb::DoEvents();
                }
            }
            if (windows.focusMain) windows.focusMain();
            ListWaitingNames(CurSample);
            CheckSampleSyntax(CurSample);
            NewBatchPointers();
            view.setLabelCaption(LabelId::Label12, "Sample: " + current().Comment);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, "QVRcontrol.Combo1");
    }
    // Outside the try block, so the selector is enabled again after an error too; left disabled,
    // it would ignore further clicks.
    view.setEnabled(ListId::Combo1, true);
}

void Combo1_KeyDown(int keyCode) {
    auto& view = qvrcontrol();
    const int index = view.listIndex(ListId::Combo1);
    const int count = view.listCount(ListId::Combo1);
    // The key's own selection shows its sample; the click after it is the one disarmed.
    if (keyCode == 38 && index < count - 1) {
        SampleClickArmed = true;
        view.setListIndex(ListId::Combo1, index + 1);
    } else if (keyCode == 40 && index > 0) {
        SampleClickArmed = true;
        view.setListIndex(ListId::Combo1, index - 1);
    }
    SampleClickArmed = false;
    Combo1Clipboard = true;
}

void Combo1_KeyPress() {}

void Combo1_Scroll() {
    Combo1Clipboard = true;
}

// ---- the verbosity selector ----

void Combo3_Click() {
    auto& view = qvrcontrol();
    try {
        int v = view.listIndex(ListId::Combo3);
        if (v == -1) v = 0;
        // Returns before current() is called, which would otherwise grow the batch by a record for
        // a sample that isn't in it.
        if (CurSample > NumSamples) return;
        current().Verbosity = static_cast<std::int16_t>(v);
        // With one verbosity for the batch, the value is copied to each sample, and the selector
        // stays enabled for sample 1 only, so the shared value is set there.
        if (VerbosityAllSame) {
            for (int k = 1; k <= NumSamples && k < static_cast<int>(Samples.size()); ++k)
                Samples[static_cast<std::size_t>(k)].Verbosity = static_cast<std::int16_t>(v);
            view.setEnabled(ListId::Combo3, true);
            if (CurSample > 1) view.setEnabled(ListId::Combo3, false);
        }
        Combo3ToolTip = VerbosityToolTip(v);
        if (associationWindows().setVerbosityTip) associationWindows().setVerbosityTip(Combo3ToolTip);
        SetBatchCaption(false);
    } catch (const std::exception&) {
        ShowWarning("Unexpected error", "QVRcontrol.Combo3_Click (versbosity selector)");
    }
}

}  // namespace QVRcontrol

std::string Combo3ToolTip;

std::string VerbosityToolTip(int verbosity) {
    switch (verbosity) {
        case 0:
            return "Verbosity: 0 gives minimum output for QVR9 but must be used for earlier "
                   "versions;  1 gives standard output for QVR9.  See QVR9 Manual section 8.2";
        case 1:
            return "Verbosity: 1 (only QVR9 and above) also gives point by point profile (green "
                   "window: standard output bsfe.DAT for QVRv8 and below, can also use QVRsetup "
                   "for this). See QVR9 Manual section 8.3";
        case 2:
            return "Verbosity: 2 (only QVR9 and above) also gives per layer separated spectra "
                   "(standard output bEsfel.DAT). See QVR9 Manual section 8.4";
        // Any other value ends here, so a number outside 0 to 3 gets the text for 3.
        default:
            return "Verbosity: 3 (only QVR9 and above) gives extra information in files with "
                   "filenames of type bEsfel.DAT.  See QVR9 Manual section 8.5";
    }
}

// ---- the simulation batch ----

void NewSimBatchProcedure() {
    auto& view = qvrcontrol();
    // Builds a batch of one sample in a fixed order: clear, spectrum, structure, geometry,
    // association, save. Later steps use the names and list items that earlier ones leave behind.
    ClearBatch(false);
    CurSample = 1;
    NumSamples = 1;
    BatchName = NewSimName();
    AddNullSpectrum(CurSample);
    if (!AddNullSpecOK) {
        // Without the null-spectrum dialog its OK is done here: an all-zero spectrum of format
        // 0 (512 channels, one a line) listed as the sample's data file.
        const std::string path = platform::joinPath(FilePath, "null.txt");
        // An existing null.txt is used as it is and not overwritten.
        if (!platform::fileExists(platform::resolveCase(path))) {
            std::string zeros;
            for (int i = 0; i < 512; ++i) zeros += "0\n";
            platform::writeText(path, zeros);
        }
    }
    if (!listHolds(ListId::List1, "null.txt")) view.listAdd(ListId::List1, "null.txt");
    current().StructFile = "null.str";
    // The geometry made next lists the structure's elements: the structure is read first, so
    // that the new geometry finds the one the program has just made.
    MakeNullStructure();
    CreateGeometry("null", 0);
    // The new geometry is left out of List2 by its writer; Associate All pairs from the list.
    if (!listHolds(ListId::List2, "null")) view.listAdd(ListId::List2, "null");
    view.listClear(ListId::List4);
    view.listAdd(ListId::List4, "null");
    // Pairs only while List3 is empty. With one data file and one geometry it makes the single
    // association of this batch.
    QVRcontrol::Command3_Click();
    // The charge text is replaced after the pairing, which fills List5 itself, and the record
    // below gets the same value of 10 so that list and record agree.
    view.listClear(ListId::List5);
    view.listAdd(ListId::List5, "10");
    SampleRec& s = current();
    // The vector may be empty if Command3_Click returned without pairing, so it is tested first.
    if (!s.Spectra.empty()) s.Spectra[0].Charge = 10.0f;
    // Saving comes last, so the file holds the association and its charge.
    QVRcontrol::mnuSave_Click();
}

}  // namespace Mod
