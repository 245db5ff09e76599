/*
 * Turns batch text files into the global sample records and back, and runs the commands that open,
 * save and switch the .spc and .spx batch. Opening and switching go through readBatch, which
 * parses into a local ReadModel and moves it into Samples only when the file has been read without
 * error, then refreshes the window. Saving goes through Check1_Click, which expects dlg_FileName
 * and AskOverwrite to be set beforehand, builds the text from a copy of the records and commits
 * that copy once the file is in place. Samples count from 1 in Samples, with slot 0 a spare, while
 * the spectra of a sample count from 0. Reader and writer share one column layout, so a change to
 * parseBatch needs its counterpart in buildBatchText.
 */
#include "frontend/main/batch_file.hpp"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <vector>

#include "frontend/main/batch_model.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/batch_comments.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/folder_settings.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

namespace {

// Changes the letters A to Z only, so the result does not depend on the locale and the bytes of
// accented characters pass through unchanged.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The existing file a path names, its spelling resolved without regard to case.
std::string resolved(const std::string& path) {
    return platform::resolveCase(platform::normalizeSeparators(path));
}

// An empty name is answered with false before any lookup, since joining it would leave only the
// folder to test.
bool existsIn(const std::string& folder, const std::string& name) {
    return !name.empty() && platform::fileExists(resolved(platform::joinPath(folder, name)));
}

// Cuts at the first dot, not the last: "a.b.geo" becomes "a".
std::string cutAtDot(const std::string& name) {
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::int16_t rounded(double v) {
    return vb::CInt(v);
}

// The button caption is the only record of which kind is displayed; a caption without "SPX" counts
// as SPC.
std::string showingKind() {
    return contains(qvrcontrol().labelCaption(LabelId::Command7), "SPX") ? "SPX" : "SPC";
}

// Thrown while parsing a charge that is no number.
struct ChargeError {
    // The text that failed and the whole batch line it came from, both quoted in the message box
    // of readBatch.
    std::string item, line;
};

// A batch holds at most this many samples, and a sample this many spectra.
constexpr int kMaxEntries = 359;

// Slot 0 of samples stays unused. The count starts at 1 because even an empty text yields one
// blank sample.
struct ReadModel {
    std::vector<SampleRec> samples;
    std::int16_t numSamples = 1;
};

// Two records: the first spectrum and a spare behind it, so that index 1 exists even for a sample
// with a single spectrum.
void newSpectra(SampleRec& s) {
    s.Spectra.assign(2, SpectrumRec{});
}

// Throws rather than returning 0, so one bad charge ends the whole parse and the open batch stays
// as it is.
float chargeOf(const std::string& item, const std::string& line) {
    if (!vb::IsNumeric(item)) throw ChargeError{item, line};
    return static_cast<float>(vb::Val(item));
}

// The samples and spectra of the batch text, lines as read.
ReadModel parseBatch(const std::vector<std::string>& lines, const std::string& folder) {
    ReadModel m;
    m.samples.assign(2, SampleRec{});
    newSpectra(m.samples[1]);
    if (lines.empty()) return m;
    std::string sep;
    // A first line with fewer than two items is no error: the result is one blank sample, and the
    // lines behind it are not looked at.
    if (NumItems(lines[0], sep) < 2) return m;

    auto dateOf = [&](const std::string& name) {
        return name.empty() ? 0.0 : FileDate(platform::joinPath(folder, name));
    };

    {
        // The first line is taken as a sample line without a test. Its order is data file, charge,
        // geometry, structure, verbosity.
        SampleRec& s = m.samples[1];
        SpectrumRec& sp = s.Spectra[0];
        std::string rest = lines[0];
        sep.clear();
        sp.DataFile = NextItem(rest, sep);
        sp.DataDate = dateOf(sp.DataFile);
        sp.Charge = chargeOf(NextItem(rest, sep), lines[0]);
        sp.GeoFile = NextItem(rest, sep);
        sp.GeoDate = dateOf(sp.GeoFile + ".geo");
        s.StructFile = NextItem(rest, sep);
        s.StructDate = dateOf(s.StructFile + ".str");
        const std::string v = NextItem(rest, sep);
        // The remainder keeps the value within the four verbosities: 6 is stored as 6 % 4 = 2, and
        // a missing item as 0.
        s.Verbosity = static_cast<std::int16_t>(v.empty() ? 0 : rounded(vb::Val(v)) % 4);
        s.AllDataAssociated = true;
    }
    // Both the index of the next spectrum and the number already read for the current sample. It
    // starts at 1 because the first line filled index 0.
    int k = 1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& L = lines[i];
        std::string s1;
        // Blank lines and lines too short to hold data file, charge and geometry are skipped
        // without a message.
        if (NumItems(L, s1) < 3) continue;
        SampleRec& cur = m.samples[static_cast<std::size_t>(m.numSamples)];
        if (cur.Spectra.size() < static_cast<std::size_t>(k) + 1)
            cur.Spectra.resize(static_cast<std::size_t>(k) + 1);
        SpectrumRec& sp = cur.Spectra[static_cast<std::size_t>(k)];
        std::string rest = L;
        sep.clear();
        sp.DataFile = NextItem(rest, sep);
        sp.DataDate = dateOf(sp.DataFile);
        sp.Charge = chargeOf(NextItem(rest, sep), L);
        std::string s2;
        // What is left after data file and charge decides the kind of line. "a.dat 10 g1" leaves
        // one item and is a plain association; "a.dat 10 g1 (2)" has a bracket and is a linked
        // one; "a.dat 10 g1 s1 1" has several items and no bracket, so it starts a new sample. The
        // bracket test must come before the sample branch, because a linked line also leaves two
        // items.
        if (NumItems(rest, s2) < 2) {
            sp.GeoFile = Trim(rest);
            sp.GeoDate = dateOf(sp.GeoFile + ".geo");
            sp.LinkNum = 0;
            sp.LinkChar = " ";
            ++k;
        } else if (rest.find_first_of("<[({") != std::string::npos) {
            sp.GeoFile = NextItem(rest, sep);
            sp.GeoDate = dateOf(sp.GeoFile + ".geo");
            const std::string link = NextItem(rest, sep);
            sp.LinkChar = link.empty() ? " " : link.substr(0, 1);
            // The brackets are cut off both ends: "(12)" has four characters, so two are taken
            // from position 1, giving 12. A bare "()" gives 0.
            sp.LinkNum = link.size() > 2 ? rounded(vb::Val(link.substr(1, link.size() - 2))) : 0;
            ++k;
        } else {
            // A sample line: the spectrum just read is the first one of a new sample.
            cur.NumSpectra = static_cast<std::int16_t>(k);
            // Tested before the count goes up, so sample 359 is still accepted and the next one
            // throws. The text of the exception becomes the end of the message in readBatch.
            if (m.numSamples >= kMaxEntries) throw std::length_error("samples");
            // The values are copied out before m.samples grows, because the resize may move the
            // records and leave cur and sp dangling. Neither reference may be used after it.
            SpectrumRec first;
            first.DataFile = sp.DataFile;
            first.DataDate = sp.DataDate;
            first.Charge = sp.Charge;
            // The slot was filled before the line was known to start a new sample. Blanking it
            // keeps this spectrum from standing in both samples.
            sp = SpectrumRec{};
            ++m.numSamples;
            m.samples.resize(static_cast<std::size_t>(m.numSamples) + 1);
            SampleRec& s = m.samples[static_cast<std::size_t>(m.numSamples)];
            newSpectra(s);
            s.Spectra[0] = first;
            s.Spectra[0].GeoFile = NextItem(rest, sep);
            s.Spectra[0].GeoDate = dateOf(s.Spectra[0].GeoFile + ".geo");
            s.StructFile = NextItem(rest, sep);
            s.StructDate = dateOf(s.StructFile + ".str");
            const std::string v = NextItem(rest, sep);
            s.Verbosity =
                static_cast<std::int16_t>(v.empty() ? 0 : std::abs(rounded(vb::Val(v))) % 4);
            s.AllDataAssociated = true;
            for (auto& f : s.ReadFlags) f = vb::vbTrue;
            k = 1;
        }
        // After a spectrum is stored k equals the count, so 359 spectra pass and the 360th throws.
        if (k > kMaxEntries) throw std::length_error("spectra in a sample");
    }
    // Inside the loop a sample gets its count only when the next sample line arrives, so the last
    // one is closed here. With a single line in the file k is still 1.
    m.samples[static_cast<std::size_t>(m.numSamples)].NumSpectra = static_cast<std::int16_t>(k);
    // One spare record behind the last sample.
    m.samples.resize(static_cast<std::size_t>(m.numSamples) + 2);
    return m;
}

// The comment blocks: preamble, title, then one per sample; each line ends with LF.
void readComments(const std::string& batchPath, std::vector<SampleRec>& samples,
                  std::int16_t numSamples) {
    // Cleared before the comment file is looked for, so a batch without one does not keep the
    // title and preamble of the batch before it. As these are globals, the call belongs after a
    // successful parse.
    BatchTitle.clear();
    BatchPreamble.clear();
    for (auto& s : samples) s.Comment.clear();
    // Guards the subtraction below, which would wrap around for a shorter path.
    if (batchPath.size() < 3) return;
    // Swaps the last three characters, so "run1.spc" and "run1.spx" share the one comment file
    // "run1.txt".
    const std::string commentPath = batchPath.substr(0, batchPath.size() - 3) + "txt";
    auto lines = platform::readLines(resolved(commentPath));
    if (!lines) return;
    int block = 0;
    for (const auto& line : *lines) {
        if (line.empty() || (line.size() == 2 && contains(line, "\r"))) continue;
        if (line == kCommentSeparator) {
            ++block;
            continue;
        }
        // Block 0 is the preamble, block 1 the title, and block n belongs to sample n - 1, so
        // block 3 goes to sample 2. Text in blocks beyond the last sample finds no target and is
        // dropped.
        std::string* target = nullptr;
        if (block == 0) {
            target = &BatchPreamble;
        } else if (block == 1) {
            target = &BatchTitle;
        } else if (block - 1 <= numSamples &&
                   static_cast<std::size_t>(block - 1) < samples.size()) {
            target = &samples[static_cast<std::size_t>(block - 1)].Comment;
        }
        if (target) *target += line + "\n";
    }
}

// Item i of the list stands for sample i + 1. The list ends with nothing selected, which matches
// the CurSample of 0 that readBatch sets right afterwards.
void fillSampleSelector(std::int16_t numSamples) {
    auto& view = qvrcontrol();
    view.setEnabled(ListId::Combo1, false);
    view.listClear(ListId::Combo1);
    view.listAdd(ListId::Combo1, "1");
    view.setListIndex(ListId::Combo1, 0);
    view.setEnabled(ListId::Combo1, true);
    for (int s = 2; s <= numSamples; ++s) view.listAdd(ListId::Combo1, std::to_string(s));
    view.setEnabled(ListId::Combo1, false);
    view.setListIndex(ListId::Combo1, -1);
    view.setEnabled(ListId::Combo1, true);
}

// Shared reader behind ReadBatch and mnuOpenBatch_Click. BatchFile may come with or without a
// folder and holds the bare file name after success. On false, Samples, NumSamples and BatchName
// still describe the batch that was open, although labels and tool tips may already have changed.
// setFilePath makes the file's folder the data folder.
bool readBatch(std::string& BatchFile, bool NoShowSample, bool setFilePath) {
    auto& view = qvrcontrol();
    if (BatchFile.empty()) {
        ShowWarning("Batchfilename is empty!", "Read Batch warning");
        return false;
    }
    std::string path = BatchFile;
    std::string folder = SplitPath(path, true);
    const std::string n = SplitPath(path, false);
    // A bare name is looked for in the current data folder.
    if (folder.empty()) folder = FilePath;
    std::string e;
    const std::string base = SplitExt(n, e);
    const std::string full = platform::joinPath(folder, n);

    // A result batch the engine has not written yet: the input batch is shown instead.
    if (lower(e) == "spx" && !FileExists(full, -1)) {
        ShowWarning(n + "appears not to exist: QVR has not yet run on this batch.  Switching "
                        "back to b.SPC.",
                    "ReadBatch warning");
        view.setLabelCaption(LabelId::Command7, "Display SPC");
        view.setToolTip(LabelId::Command7, "Batchfile " + BatchName + ".SPC (click to change to " +
                                               BatchName + ".SPX)");
        std::string spc = platform::joinPath(folder, base + ".spc");
        // The nested call has the extension .spc and so cannot enter this branch again: the
        // fallback goes one level deep at most. It also shortens spc to the bare name, which is
        // then handed to the caller.
        if (!readBatch(spc, NoShowSample, setFilePath)) return false;
        BatchFile = spc;
        return true;
    }
    if (!FileExists(full, 0)) return false;

    std::int32_t length = 0;
    // True means that reading cannot simply go on, and length tells why: negative for text behind
    // the end-of-file character, already reported; 0 for nothing to read; positive for a file with
    // content that drew a warning.
    if (checkBatchFile(full, length, false)) {
        if (length < 0) return false;
        if (length == 0) {
            ShowWarning("BatchFile is empty!",
                        "Read Batch warning (checkBatchFile found length=0)");
            return false;
        }
        const int answer =
            vb::MsgBox("Do you want to correct file? (Rewrites " + BatchFile + ".spc)",
                       vb::vbYesNoCancel, "ReadBatch warning");
        if (answer == vb::vbCancel) return false;
        if (answer == vb::vbYes) checkBatchFile(full, length, true);
    }
    view.setToolTip(LabelId::Picture1, "QVRcontrol (main) window: batch file is " + BatchFile);
    view.setToolTip(LabelId::Label9, "QVRcontrol (main) window: batch file is " + BatchFile);
    view.unloadForm(FormId::QVRordEditor);

    const std::string file = resolved(full);
    ReadModel model;
    // The order of the handlers matters. ChargeError does not derive from std::exception, so it
    // would escape the general handler, while std::length_error does and must stand before it to
    // get its own message. With WarningsShown off the result is still false, only without a box.
    try {
        auto lines = platform::readLines(file);
        if (!lines) throw std::runtime_error("unreadable");
        model = parseBatch(*lines, folder);
    } catch (const ChargeError& c) {
        if (WarningsShown)
            vb::MsgBox("Charge '" + c.item + "' not numeric in line ''" + c.line +
                           "'' in structure file " + n,
                       vb::vbExclamation, "Read Batch Error");
        return false;
    } catch (const std::length_error& e) {
        if (WarningsShown)
            vb::MsgBox("Batch file " + n + " holds more than " + std::to_string(kMaxEntries) + " " +
                           e.what(),
                       vb::vbExclamation, "Read Batch Error");
        return false;
    } catch (const std::exception&) {
        if (WarningsShown) vb::MsgBox("Can't Open " + n, vb::vbExclamation, "Read Batch Error");
        return false;
    }

    // The whole file was read: only now does the batch change.
    readComments(file, model.samples, model.numSamples);
    // The selection that followed the shown sample belongs to the batch it was set in: another
    // batch keeps the qvr.ord it has until the user changes it.
    if (lower(BatchName) != lower(base) || (setFilePath && folder != FilePath)) ORDfollows = false;
    // The comparison above needs the old BatchName and FilePath, so the assignments from here on
    // must stay below it.
    Samples = std::move(model.samples);
    NumSamples = model.numSamples;
    BatchFile = n;
    BatchName = base;
    // ReadBatch passes false: switching between the two kinds of one batch leaves the data folder,
    // the pickers and the folder's run settings alone.
    if (setFilePath) {
        FilePath = folder;
        // The open file pickers list the new batch's folder.
        if (ShowDataPathInPickers) ShowDataPathInPickers(FilePath);
        view.listSetItem(ListId::List6, 0, FilePath);
        // The run and technical settings are the opened batch's folder's, not the last one's,
        // before its sample is shown with them.
        ReadFolderRunSettings();
    }
    fillSampleSelector(NumSamples);
    // No sample counts as shown until one is chosen. When the caller suppresses the display,
    // putting a sample number back is left to it, as Command7_MouseDown does.
    CurSample = 0;
    // Derived from the samples, not stored in the file: verbosities 1, 1, 2 give false, and a
    // batch with one sample gives true because the loop does not run. It must be known before
    // SetVerbosityLabel.
    VerbosityAllSame = true;
    for (int s = 2; s <= NumSamples; ++s)
        if (Samples[static_cast<std::size_t>(s)].Verbosity != Samples[1].Verbosity)
            VerbosityAllSame = false;
    QVRcontrol::SetVerbosityLabel();
    // The caption and the data folder name the new batch, as read and saved, before its
    // sample is shown with the notes that showing it may raise.
    SetBatchCaption(true);
    if (!NoShowSample && !StartingUp) view.showSample(0);
    if (CurSample >= 1 && CurSample <= NumSamples) {
        SampleRec& s = Samples[static_cast<std::size_t>(CurSample)];
        // Rebuilt from the single spectra: one PIXE spectrum is enough. parseBatch does not fill
        // IsPIXE, so this sees whatever the records hold after showSample.
        s.HasPIXE = false;
        for (int k = 0; k < s.NumSpectra && static_cast<std::size_t>(k) < s.Spectra.size(); ++k)
            if (s.Spectra[static_cast<std::size_t>(k)].IsPIXE) s.HasPIXE = true;
    }
    view.setScrollEnabled(false);
    view.setScrollValue(2 * view.listCount(ListId::Combo1));
    view.setScrollEnabled(true);
    QVRcontrol::NewBatchPointers();
    SetBatchCaption(true);
    return true;
}

// ????????.??? without blanks.
bool isDosName(const std::string& name) {
    if (name.find(' ') != std::string::npos || name.size() > 12) return false;
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return name.size() <= 8;
    // At most eight characters before the dot and three behind it: "sample01.spc" has its dot at 8
    // and 12 - 8 - 1 = 3 behind it, so it passes, while "sample001.sp" has its dot at 9 and fails.
    return dot <= 8 && name.size() - dot - 1 <= 3;
}

std::string number(int v) {
    return vb::Str(v);
}

// With every digit the engine's single-precision reading of the charge needs.
std::string chargeText(float charge) {
    return Trim(vb::ExactText(charge));
}

// The checks and the text of the batch file for the given model; empty on failure (a box
// has told why).
bool buildBatchText(std::vector<SampleRec>& samples, std::int16_t numSamples,
                    const std::string& folder, std::string& text) {
    // Column widths over all samples, so that the columns line up through the whole file. They are
    // measured before the names are cut: "g1.geo" reserves six characters although only "g1" is
    // written, which costs nothing but blanks.
    std::size_t wD = 0, wC = 0, wG = 0, wS = 0;
    for (int s = 1; s <= numSamples; ++s) {
        SampleRec& rec = samples[static_cast<std::size_t>(s)];
        // Later passes read Spectra[0] without a test, so each sample must have at least that
        // record.
        if (rec.Spectra.empty()) rec.Spectra.resize(1);
        wS = std::max(wS, rec.StructFile.size());
        // A sample counted with no spectra still writes its sample line, so its first record is
        // measured too.
        const int count = std::max<int>(1, rec.NumSpectra);
        for (int k = 0; k < count && static_cast<std::size_t>(k) < rec.Spectra.size(); ++k) {
            const SpectrumRec& sp = rec.Spectra[static_cast<std::size_t>(k)];
            wD = std::max(wD, sp.DataFile.size());
            wC = std::max(wC, chargeText(sp.Charge).size());
            wG = std::max(wG, sp.GeoFile.size());
        }
    }
    auto empty = [](const std::string& what, const std::string& name, int s, int k) {
        vb::MsgBox(what + " " + name + " appears not to be present in sample# " + number(s) +
                       " and spectrum# " + number(k),
                   vb::vbOKOnly);
        return false;
    };
    // Every name first: an empty one writes nothing at all.
    for (int s = 1; s <= numSamples; ++s) {
        SampleRec& rec = samples[static_cast<std::size_t>(s)];
        // Structure and geometry names go into the file without extension, because parseBatch
        // appends ".str" and ".geo" itself. This changes the caller's records, which is why
        // Check1_Click hands over a copy.
        rec.StructFile = cutAtDot(rec.StructFile);
        for (auto& sp : rec.Spectra) sp.GeoFile = cutAtDot(sp.GeoFile);
        const SpectrumRec& first = rec.Spectra[0];
        if (first.DataFile.empty()) return empty("datafile name", first.DataFile, s, 0);
        if (first.GeoFile.empty()) return empty("geometry file name", first.GeoFile, s, 0);
        if (rec.StructFile.empty()) return empty("structure file name", rec.StructFile, s, 0);
        for (int k = 1; k < rec.NumSpectra; ++k) {
            // A count that runs past the stored records is treated like an empty data file name
            // and stops the save.
            if (static_cast<std::size_t>(k) >= rec.Spectra.size())
                return empty("datafile name", "", s, k);
            const SpectrumRec& sp = rec.Spectra[static_cast<std::size_t>(k)];
            if (sp.DataFile.empty()) return empty("datafile name", sp.DataFile, s, k);
            if (sp.GeoFile.empty()) return empty("geometry file name", sp.GeoFile, s, k);
        }
    }
    const std::string title = "QVRcontrol.check1 (batchfile save)";
    // A file that is not on disk is only reported and its line still written; an empty name is
    // what stops the save.
    auto missing = [&](const std::string& what, const std::string& name, int s, int k) {
        return what + " " + name + " appears not to exist in sample# " + number(s) +
               " and spectrum# " + number(k);
    };
    text.clear();
    for (int s = 1; s <= numSamples; ++s) {
        const SampleRec& rec = samples[static_cast<std::size_t>(s)];
        const SpectrumRec& first = rec.Spectra[0];
        if (!existsIn(folder, first.DataFile))
            ShowWarning(missing("datafile", first.DataFile, s, 0), title);
        if (!existsIn(folder, first.GeoFile + ".GEO"))
            ShowWarning(missing("geometry file", first.GeoFile, s, 0), title);
        if (!existsIn(folder, rec.StructFile + ".str"))
            ShowWarning(missing("structure file", rec.StructFile, s, 0), title);
        // The column order is the one parseBatch expects, with two blanks between columns so that
        // neighbours stay apart even at full width.
        text += PadText(first.DataFile, static_cast<int>(wD), true) + "  " +
                PadText(chargeText(first.Charge), static_cast<int>(wC), true) + "  " +
                PadText(first.GeoFile, static_cast<int>(wG), true) + "  " +
                PadText(rec.StructFile, static_cast<int>(wS), true) + "  ";
        // Verbosity 0 is left out, and parseBatch reads the missing item back as 0.
        if (rec.Verbosity > 0) text += number(rec.Verbosity);
        text += "\n";
        for (int k = 1; k < rec.NumSpectra; ++k) {
            const SpectrumRec& sp = rec.Spectra[static_cast<std::size_t>(k)];
            if (!existsIn(folder, sp.DataFile))
                vb::MsgBox(missing("datafile", sp.DataFile, s, k), vb::vbOKOnly);
            if (!existsIn(folder, sp.GeoFile + ".GEO"))
                vb::MsgBox(missing("geometry file", sp.GeoFile, s, k), vb::vbOKOnly);
            // The structure column is filled with blanks instead of a name. That is what marks the
            // line as a further spectrum: a name here would make parseBatch start a new sample.
            text += PadText(sp.DataFile, static_cast<int>(wD), true) + "  " +
                    PadText(chargeText(sp.Charge), static_cast<int>(wC), true) + "  " +
                    PadText(sp.GeoFile, static_cast<int>(wG), true) + "  " +
                    std::string(std::max<std::size_t>(wS, 1), ' ');
            // Written only for a positive number with a known bracket, for example "(2)".
            // Otherwise the line ends in blanks and reads back as unlinked, with LinkNum 0.
            if (sp.LinkNum > 0 && LinkKind(sp.LinkChar) > 0)
                text += "  " + sp.LinkChar + std::to_string(sp.LinkNum) + CloseBracket(sp.LinkChar);
            text += "\n";
        }
    }
    return true;
}

}  // namespace

// True asks the caller to look closer, false lets it go on. length is set only once the text has
// been read, so the caller must initialise it; readBatch starts with 0.
bool checkBatchFile(const std::string& path, std::int32_t& length, bool rewrite) {
    if (!path.empty() && IsSeparator(path.back())) return true;
    if (!FileExists(path, 0)) return true;
    std::string file = path;
    if (LastSeparator(file) == std::string::npos) file = platform::joinPath(FilePath, path);
    auto text = platform::readText(resolved(file));
    if (!text) return true;
    const std::size_t eof = text->find('\x1a');
    if (eof != std::string::npos) {
        // With the character 26 at index 3, a text of four characters is just cut to three, but a
        // fifth character of any kind, even a line end, gives -1.
        if (eof + 1 < text->size()) {
            vb::MsgBox("EoF error found in *.SPC file.  Suspect termination character.");
            length = -1;
            return true;
        }
        text->resize(eof);  // a closing character 26 is where a text read ends anyway
    }
    // Measured after the cut, so a file holding nothing but the closing character counts as empty.
    length = static_cast<std::int32_t>(text->size());
    if (length == 0) return true;
    const bool quotes = text->find('"') != std::string::npos;
    // Lines ended by LF alone are this system's own line ends: none is bare.
    const int bare = 0;
    if (rewrite) return false;
    if (quotes || bare > 0) {
        ShowWarning("The batch file " + path + " has double-quotes or bare LFs in it",
                    "checkBatchFile warning");
        return true;
    }
    return false;
}

namespace QVRcontrol {

// Reads without moving the data folder. BatchFile is shortened to the bare name on success.
bool ReadBatch(std::string& BatchFile, bool NoShowSample) {
    return readBatch(BatchFile, NoShowSample, false);
}

// Saves the batch under dlg_FileName. False means that nothing was saved: no name, overwriting
// declined, a name that is not allowed, failed checks or a failed write. The global records change
// only after the file has its final name.
bool Check1_Click() {
    if (dlg_FileName.empty()) return false;
    const std::string title = "QVRcontrol.check1 warning";
    std::string copy = dlg_FileName;
    std::string folder = SplitPath(copy, true);
    const std::string name = SplitPath(copy, false);
    if (folder.empty()) folder = FilePath;
    std::string target = platform::joinPath(folder, platform::normalizeSeparators(name));
    const std::string existing = resolved(target);
    const bool exists = platform::fileExists(existing);
    // Takes over the spelling found on disk, so saving "Run1.spc" over "run1.spc" replaces that
    // file instead of putting a second one beside it where case matters.
    if (exists) target = existing;

    if (AskOverwrite && exists &&
        vb::MsgBox("Over write " + name + "?", vb::vbOKCancel + vb::vbExclamation, title) !=
            vb::vbOK)
        return false;
    if (GeometrySyntax() < 2 && !isDosName(name)) {
        vb::MsgBox(name +
                       " is a non DOS name which is not allowed (must be ????????.???, no "
                       "spaces). Please use another name",
                   vb::vbOKOnly, title);
        return false;
    }
    const std::size_t dot = name.find('.');
    // The extension is everything behind the first dot, so "a.b.spc" yields "b.spc" and is
    // refused.
    const std::string ext = dot == std::string::npos ? std::string() : lower(name.substr(dot + 1));
    if (ext != "spc" && ext != "spx") {
        vb::MsgBox(name + " is not a batch file", vb::vbOKOnly, title);
        return false;
    }
    // The test above leaves only names ending in a dot and three letters, so cutting four
    // characters is exact: "run1.spc" has eight and gives "run1".
    const std::string newName = name.substr(0, name.size() - 4);

    // Work goes on in a copy because buildBatchText trims names and may add records; a save that
    // fails leaves the open batch untouched.
    std::vector<SampleRec> samples = Samples;
    std::int16_t numSamples = NumSamples;
    // Without any sample yet, one is made from the structure file now selected. Record 1 must
    // already hold a data file and a geometry, or the name check in buildBatchText refuses the
    // save.
    if (numSamples < 1) {
        numSamples = 1;
        if (samples.size() < 2) samples.resize(2);
        samples[1].StructFile = CurrentStructFileName();
    }
    // Sample numbers are used directly as indexes, so numSamples samples need one slot more than
    // their count.
    if (samples.size() < static_cast<std::size_t>(numSamples) + 1)
        samples.resize(static_cast<std::size_t>(numSamples) + 1);
    std::string text;
    try {
        // The batch's files are named relative to the data directory.
        if (!buildBatchText(samples, numSamples, FilePath.empty() ? "." : FilePath, text))
            return false;
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, "QVRcontrol.check1");
        return false;
    }
    // Written beside the target and renamed over it once complete.
    const std::string temp = target + ".tmp~";
    // The rename runs only after a complete write. If either step fails the partial file is
    // removed and an existing target keeps its old content.
    if (!platform::writeText(temp, text) || !platform::renameFile(temp, target)) {
        platform::deleteFile(temp);
        ShowWarning("Can't Open " + dlg_FileName, "QVRcontrol.check1");
        return false;
    }
    // From here the records in memory carry the same trimmed names as the file. BatchName is set
    // before the comments are written and the caption is renewed.
    Samples = std::move(samples);
    NumSamples = numSamples;
    BatchName = newName;
    std::int16_t onlyIfPresent = vb::vbTrue;
    WriteBatchComments(onlyIfPresent);
    SetBatchCaption(true);
    return true;
}

namespace {

// Falls back to sample 1 while no sample is selected, and gives null when that record does not
// exist. The pointer is good only until Samples is replaced, as a successful Check1_Click does, so
// it must not be used after a save.
SampleRec* currentSample() {
    const int cur = CurSample >= 1 ? CurSample : 1;
    if (static_cast<std::size_t>(cur) >= Samples.size()) return nullptr;
    return &Samples[static_cast<std::size_t>(cur)];
}

// True when every data file of List1 stands in an association of List3.
bool allDataAssociated() {
    // An empty List1 gives true, as no data file is waiting then.
    auto& view = qvrcontrol();
    for (int i = 0; i < view.listCount(ListId::List1); ++i) {
        // Compared in lower case and searched inside the List3 line, because that line holds the
        // geometry as well as the data file.
        const std::string item = lower(view.listItem(ListId::List1, i));
        bool found = false;
        for (int j = 0; j < view.listCount(ListId::List3) && !found; ++j)
            found = contains(lower(view.listItem(ListId::List3, j)), item);
        if (!found) return false;
    }
    return true;
}

}  // namespace

// Saves under the known name without a question, once the sample has a structure file and each
// listed data file its geometry. A batch without a name goes to the save dialog instead.
void mnuSave_Click() {
    SampleRec* cur = currentSample();
    if (!cur || cur->StructFile.empty()) {
        vb::MsgBox("No structure file selected for this sample - please select one", vb::vbOKOnly,
                   "Error!");
        return;
    }
    if (!allDataAssociated()) {
        vb::MsgBox("Not all Data Files in sample " + number(CurSample) + " have geometries",
                   vb::vbOKOnly, "Error!");
        return;
    }
    if (BatchName.empty()) {
        AskOverwrite = true;
        qvrcontrol().showSaveBatchDialog();
        return;
    }
    // The batch is written back over its own file, so Check1_Click must not ask.
    AskOverwrite = false;
    // The extension follows the displayed kind, so a batch shown as SPX is saved to its .spx file.
    dlg_FileName = BatchName + (showingKind() == "SPX" ? ".spx" : ".spc");
    Check1_Click();
    const std::string spc = platform::joinPath(FilePath, BatchName + ".spc");
    const std::string spx = platform::joinPath(FilePath, BatchName + ".spx");
    // Both batch files are looked for, each missing one reported; an input batch is made
    // from the result batch when there is none yet.
    const bool spcThere = FileExists(spc, 0);
    const bool spxThere = FileExists(spx, 0);
    if (!spcThere && spxThere) {
        bool ask = false;
        std::int16_t code = 0;
        // The .spc file is the one to be made and the .spx file its source.
        CopyFiles(spc, spx, ask, code);
    }
}

void mnuSaveBatch_Click() {
    SampleRec* cur = currentSample();
    if (!cur || cur->StructFile.empty()) {
        vb::MsgBox("No structure file selected for this sample - please select one", vb::vbOKOnly,
                   "SaveBatch Error!");
        return;
    }
    // Relies on the sample's own count of waiting data files, where mnuSave_Click compares the two
    // lists.
    if (cur->PendingDataFiles >= 1) {
        vb::MsgBox("Not all Data Files in sample " + number(CurSample) + " have geometries",
                   vb::vbOKOnly, "SaveBatch Error!");
        return;
    }
    // The name may belong to another existing file, so Check1_Click has to ask before replacing
    // it.
    AskOverwrite = true;
    qvrcontrol().showSaveBatchDialog();
}

void mnuOpenBatch_Click() {
    auto& view = qvrcontrol();
    vb::FileDialogSpec spec;
    spec.kind = vb::FileDialogKind::Open;
    spec.initDir = FilePath;
    spec.filter = "Batch files *.spc|*.spc|Alternate Batch files *.spx|*.spx";
    // The filter index counts from 1: 1 preselects *.spc, 2 preselects *.spx.
    spec.filterIndex = contains(view.labelCaption(LabelId::Command7), "SPC") ? 1 : 2;
    auto answer = vb::dialogs().fileDialog(spec);
    // A cancelled choice leaves the open batch as it was; only a chosen file clears it.
    if (!answer || answer->fileName.empty()) return;
    // Clearing comes before reading, so after a failed read the earlier batch does not come back.
    ResetSamplesOnClear = true;
    mnuNew_Click();
    view.unloadForm(FormId::Plotspectra);
    std::string file = answer->fileName;
    // The display follows the kind chosen before the batch is read, so that the caption the
    // reader sets names it; a failed read gives the old display back.
    const std::string oldCaption = view.labelCaption(LabelId::Command7);
    std::string ext;
    SplitExt(file, ext);
    ext = upper(ext);
    // A file with another extension leaves the caption as it was.
    if (ext == "SPX" || ext == "SPC") view.setLabelCaption(LabelId::Command7, "Display " + ext);
    // The last argument makes the chosen file's folder the data folder. readBatch may itself set
    // the caption to SPC when it falls back from a missing .spx file, and on success that caption
    // stays.
    if (!readBatch(file, false, true)) {
        view.setLabelCaption(LabelId::Command7, oldCaption);
        return;
    }
}

void SetVerbosityLabel() {
    auto& view = qvrcontrol();
    const std::string tip =
        "QVR can output more or less files: default 1, see QVR9 Manual Chapter " + std::string("8");
    try {
        // In this mode sample 1 speaks for all samples, so the selector shows its value and can be
        // changed only while sample 1 is the current one. The verbosity serves directly as the
        // list index.
        if (VerbosityAllSame) {
            view.setLabelCaption(LabelId::Label15, "Verbosity: set all");
            view.setToolTip(LabelId::Label15,
                            tip + "; all samples = Sample1 (click to switch to: per sample)");
            // Slot 0 is a spare, so a size above 1 is what shows that sample 1 exists.
            if (Samples.size() > 1) view.setListIndex(ListId::Combo3, Samples[1].Verbosity);
            view.setEnabled(ListId::Combo3, CurSample == 1);
        } else {
            view.setLabelCaption(LabelId::Label15, "Verbosity: per sample");
            view.setToolTip(LabelId::Label15,
                            tip +
                                "; samples set separately (click to switch to: all same as "
                                "Sample1)");
            if (CurSample >= 0 && static_cast<std::size_t>(CurSample) < Samples.size())
                view.setListIndex(ListId::Combo3,
                                  Samples[static_cast<std::size_t>(CurSample)].Verbosity);
            view.setEnabled(ListId::Combo3, true);
        }
    } catch (const std::exception&) {
        vb::MsgBox("unexpected error:  QVRcontrol.SetVerbosityLabel");
    }
}

// Acts as a press of the left button, so keyboard and mouse take the same path.
void Command7_Click() {
    Command7_MouseDown(1, 0, 0, 0);
}

// The caption names the kind being shown. From "Display SPC" the new kind is SPX, and the tool tip
// then offers the way back to SPC.
void Command7_MouseDown(int button, int, float, float) {
    if (button != 1) return;
    auto& view = qvrcontrol();
    const bool spx = contains(view.labelCaption(LabelId::Command7), "SPX");
    const std::string now = spx ? "SPC" : "SPX";
    const std::string old = spx ? "SPX" : "SPC";
    view.setLabelCaption(LabelId::Command7, "Display " + now);
    view.setToolTip(LabelId::Command7, "Batchfile " + BatchName + "." + now +
                                           " (click to change to " + BatchName + "." + old + ")");
    // With no batch open only the caption and tool tip change; the next batch save or open dialog
    // follows them.
    if (BatchName.empty()) return;
    // ReadBatch sets CurSample to 0, so the number is kept here and put back before the sample is
    // shown. The true argument keeps readBatch from showing a sample itself, which would draw the
    // window twice.
    const std::int16_t remembered = CurSample;
    std::string file = platform::joinPath(FilePath, BatchName + "." + now);
    ReadBatch(file, true);
    CurSample = remembered;
    view.showSample(0);
}

// Rebuilds the tip from the caption and BatchName on each move, so it is right even after a save
// under a new name, which does not touch this tip.
void Command7_MouseMove(int, int, float, float) {
    auto& view = qvrcontrol();
    if (contains(view.labelCaption(LabelId::Command7), "SPC")) {
        view.setToolTip(LabelId::Command7, "Batchfile " + BatchName + ".SPC (click to change to " +
                                               BatchName + ".SPX)");
    } else {
        view.setToolTip(LabelId::Command7, "Batchfile " + BatchName + ".SPX (click to change to " +
                                               BatchName + ".SPC)");
    }
}

}  // namespace QVRcontrol

}  // namespace Mod
