// The structure file editor's commands: the roughness and inclusion windows, exit, save,
// save as, check, revert; adding, deleting, stepping through and moving LEs with the working
// profile's columns in step; the maximum thickness, density and profile buttons and the
// special layer marks.

#include <exception>
#include <utility>
#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/profile/prf_edits.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/formula_check.hpp"
#include "frontend/structure/le_list.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace SE = Mod::StructureEditor;

namespace {

std::string dataFile(const char* name) {
    return platform::joinPath(Mod::FilePath, name);
}

// qvr.prf of the data directory, found without regard to case.
bool profileExists(const std::string& name) {
    return platform::fileExists(Mod::ProfileFilePath(name));
}

// The target comes first and the source second: copyProfile("qvr.prf", "keepQVR.PRF") overwrites
// qvr.prf.
void copyProfile(const char* target, const char* source) {
    bool ask = false;
    std::int16_t code = 0;
    Mod::CopyFiles(dataFile(target), dataFile(source), ask, code);
}

// The editor's lines read into STRfile; true when the reader took them.
bool readEditorLines() {
    std::string name = Mod::kEditorLinesName;
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(name, error);
    return error == 0;
}

// The same with the reader's warnings held back (its notes are the program's, not the user's).
bool readEditorLinesQuietly() {
    // The flag goes back to what it was, not to true, so a caller that already runs with warnings
    // off stays quiet afterwards.
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(false);
    const bool read = readEditorLines();
    Mod::SetWarningsShown(shown);
    return read;
}

// STRfile written under its own name with warnings off; true when the file was written.
bool writeSTRfile() {
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(false);
    Mod::dlg_FileName = Mod::STRfile.FileName;
    std::string empty;
    const bool written = Mod::QVRcontrol::WriteStructureFile(empty);
    Mod::SetWarningsShown(shown);
    return written;
}

// Each molecule LE's molecule names that LE again after records changed places.
void renumberMolecules(Mod::TargetRecList& list) {
    for (int k = 1; k <= list.nLE; ++k) {
        // MolIndex leads from an LE to its molecule and LEindex leads back. After LEs 2 and 3
        // trade places, an LE with MolIndex 1 that now stands third gets LEindex(1) = 3. An LE
        // with index 0 is passed over, and dimensioned() is asked before UBound().
        const int m = list.LogElt(k).MolIndex;
        if (m > 0 && m <= list.MRL.nMol && list.MRL.LEindex.dimensioned() &&
            m <= list.MRL.LEindex.UBound())
            list.MRL.LEindex(m) = static_cast<std::int16_t>(k);
    }
}

}  // namespace

// ---- Command1 ----

void Structure4::Command1_Click(int index) {
    // Cases that end in break open the roughness window and go on to focus it at the bottom; the
    // others return at once, which matters for cases 1 and 7, where the editor may already be
    // unloaded.
    Mod::RoughnessWindowLink* rough = Mod::structureEditorLinks().roughness;
    switch (index) {
        case 0:
            if (!rough) return;
            rough->show();
            if (Command1(0).Caption().find("Add") == std::string::npos) rough->uncheckModels();
            break;
        case 6:
        case 8:
            if (!rough) return;
            rough->show();
            break;
        case 1: Unload(); return;
        case 2: save(); return;
        case 3: saveAs(); return;
        case 4: check(); return;
        case 5: Mod::ShowTFUHelp("Structure4"); return;
        case 7: revert(); return;
        default: return;
    }
    if (rough && rough->isOpen()) rough->focus();
}

bool Structure4::save() {
    // The typed boxes are taken first because the structure is read from the list lines, and a
    // value still only in a box is not on them yet.
    takeTypedBoxes();
    // Only lines the reader took are written, and the profile follows only a written file.
    if (!readEditorLinesQuietly() || !writeSTRfile()) return false;
    MarkStr4Unsaved(true);
    SE::FollowWorkingProfile(Mod::STRfile);
    copyProfile("qvr.prf", "temporaryQVR.PRF");
    // This call gets both the structure the run profiles have fitted so far and the new one.
    // runProfilesFit is brought up to date only afterwards, since doing it first would hand over
    // the same structure twice.
    Mod::PRFfollowRunProfiles(runProfilesFit, Mod::STRfile, true);
    Mod::AssignStructure(runProfilesFit, Mod::STRfile);
    return true;
}

void Structure4::saveAs() {
    const Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    takeTypedBoxes();
    // The lines are read before the dialog opens, so STRfile is up to date by then, and lines the
    // reader refuses end the command. The reader's warnings are not held back here, as they are in
    // save().
    if (!links.showSaveDialog || !readEditorLines()) return;
    // An empty name after the dialog is the sign that nothing was saved, so a name from an earlier
    // save must be cleared first. showSaveDialog may return while its window is still open, and
    // the DoEvents loop waits for it to close.
    Mod::dlg_FileName.clear();
    links.showSaveDialog();
    while (Mod::WindowRect(Mod::Win::DLG_Save_Struc).Open) vb::DoEvents();
    if (Mod::dlg_FileName.empty()) return;
    Mod::STRfile.FileName = Mod::dlg_FileName;
    Mod::STRedit.FileName = Mod::dlg_FileName;
    MarkStr4Unsaved(true);
    Mod::SetBatchCaption(false);
    SE::FollowWorkingProfile(Mod::STRfile);
    copyProfile("qvr.prf", "temporaryQVR.PRF");
    Mod::PRFfollowRunProfiles(runProfilesFit, Mod::STRfile, true);
    Mod::AssignStructure(runProfilesFit, Mod::STRfile);
}

void Structure4::check() {
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(true);
    int enter = 13;
    Text3_KeyPress(enter);
    Mod::StructureRec& s = Mod::STRedit;
    setCaption("Edit Structure File: " + s.FileName);
    for (int i = 0; i <= 5; ++i) {
        int code = 13;
        Text1_KeyDown(i, code, 0);
    }
    const int style = vb::vbOKCancel + vb::vbExclamation;
    if (static_cast<int>(vb::Val(List1.List(1))) != s.LEcount)
        vb::MsgBox("Code problem:  wrong number of logical elements on the list", style,
                   "Check Warning");
    for (int i = 1; i <= s.MolCount + s.EltCount && i <= s.TRL.nLE; ++i) {
        std::string line = List1.List(3 * i - 1);
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        if (Mod::Parse_Mol(line, m, P) > 0)
            vb::MsgBox(Mod::OrdinalText(static_cast<std::int16_t>(i)) + " molecule doesn't parse",
                       style, "Check Warning");
        if (Mod::SqueezeBlanks(m.Formula) != Mod::SqueezeBlanks(s.TRL.LogElt(i).Formula))
            vb::MsgBox("Code problem: " + Mod::OrdinalText(static_cast<std::int16_t>(i)) +
                           " molecule doesn't match memory",
                       style, "Check Warning");
    }
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    MarkStr4Unsaved(Mod::StructuresMatch(Mod::STRedit, Mod::STRfile));
    Mod::SetWarningsShown(shown);
}

void Structure4::revert() {
    // Two questions may follow one another. The first comes when STRfile no longer matches
    // STRkeep, the structure as opened; answering No there goes on to the second, about STRedit
    // against STRfile. Cancel at either keeps the window open with nothing changed.
    const bool unsaved = Mod::StructuresDiffer(Mod::STRedit, Mod::STRfile, false);
    if (Mod::StructuresDiffer(STRkeep, Mod::STRfile, false)) {
        const int answer = vb::MsgBox(
            std::string("Do you want to revert to Structure file as you opened it") +
                (unsaved ? " (you have also made unsaved changes)" : "") + "?",
            vb::vbYesNoCancel, "Structure4.Command1.Exit (revert to original?)");
        if (answer == vb::vbCancel) return;
        if (answer == vb::vbYes) {
            // Both records go back before the write, since writeSTRfile writes STRfile and takes
            // the file name from it. The profile is restored only after the structure file was
            // written, so the two files do not part when the write fails.
            Mod::AssignStructure(Mod::STRedit, STRkeep);
            Mod::AssignStructure(Mod::STRfile, STRkeep);
            // A structure that could not be written back keeps the window open.
            if (!writeSTRfile()) return;
            MarkStr4Unsaved(true);
            copyProfile("qvr.prf", "keepQVR.PRF");
            Unload();
            return;
        }
    }
    if (unsaved) {
        const int answer = vb::MsgBox("Discard changes since you saved last?", vb::vbYesNoCancel,
                                      "Structure4.Command1.Exit discarding changes?");
        if (answer == vb::vbCancel) return;
        // Changes that could not be saved are not dropped with the window.
        if (answer == vb::vbNo && !save()) return;
    }
    Unload();
}

// ---- the other buttons ----

void Structure4::Command2_Click() {
    // Undoes what takeRange does at an upper thickness of 0 or less, when it hides the box and its
    // label and shows this button instead. The box is filled from the record while disabled, a
    // state in which its Enter and leave handlers do nothing.
    Command2.setVisible(false);
    Label2(5).setVisible(true);
    Text1(5).setVisible(true);
    Text1(5).setEnabled(false);
    Text1(5).setText(SE::Plain(Mod::STRedit.MaxThick));
    Text1(5).setEnabled(true);
}

// Index 0 adds an LE in front of the shown one, 2 deletes it and 3 opens its editor. For an
// ordinary LE, add and delete change the list lines first, have the reader turn them into STRfile
// and copy that into STRedit, so the list and not the record is the source here.
void Structure4::Command3_Click(int index) {
    try {
        Mod::StructureRec& s = Mod::STRedit;
        Mod::RoughnessWindowLink* rough = Mod::structureEditorLinks().roughness;
        if (index == 0) {
            if (profileExists("qvr.prf")) Mod::PRFaddLE(static_cast<std::int16_t>(LElt - 1));
            const int at = List1.ListIndex();
            if (at < 0) return;
            // The new LE is pure silicon, which the user then edits; the engine takes a
            // structure that holds an element in two LEs.
            const std::string symbol = "Si";
            // With the list disabled List1_Click returns at once, so neither clearing the
            // selection nor inserting lines moves LElt to another LE halfway through.
            List1.setEnabled(false);
            List1.setListIndex(-1);
            List1.AddItem(symbol, at);
            List1.AddItem("0 0", at + 1);
            List1.AddItem("0 0", at + 2);
            List1.setList(1, SE::Plain(static_cast<float>(vb::Val(List1.List(1)) + 1)));
            // The record follows the list before the new LE is shown. The silicon is the
            // program's own placeholder, so the reader's note that two LEs now hold the same
            // element is not shown: the user has not chosen it (Check still notes it).
            if (readEditorLinesQuietly()) Mod::AssignStructure(s, Mod::STRfile);
            List1.setEnabled(true);
            List1.setListIndex(at);
            Text2(0).setBackColor(forms::vbWindowBackground);
            Text2(1).setBackColor(forms::vbWindowBackground);
            // False is passed outright: STRedit was just assigned from STRfile, so comparing the
            // two, as other commands do, would find no change.
            MarkStr4Unsaved(false);
            SetFocus();
        } else if (index == 2) {
            // The entry past the last LE is the roughness, which has no block of its own to
            // remove, so clearing RoughAny and redrawing is all that is done.
            if (LElt > s.LEcount) {
                s.Rough.RoughAny = 0;
                ReDrawStructure4();
                return;
            }
            if (SE::IsInclusionLE(s, LElt)) {
                if (!rough) return;
                // The profile loses the inclusion's columns with the inclusion.
                SE::DropWorkingInclusion();
                rough->setInclusionType(0);
                rough->ok();
                ReDrawStructure4();
                rough->exit();
                // The caption says the deletion is not saved yet, as for any other LE.
                MarkStr4Unsaved(Mod::StructuresMatch(Mod::STRedit, Mod::STRfile));
                return;
            }
            // The last LE cannot be deleted, so the structure keeps at least one.
            if (s.LEcount == 1) return;
            if (profileExists(Mod::PRFworkName)) Mod::PRFdelLE(LElt);
            int at = List1.ListIndex();
            if (at < 0) return;
            List1.setEnabled(false);
            List1.setListIndex(-1);
            for (int k = 0; k < 3; ++k) List1.RemoveItem(at);
            List1.setList(1, SE::Plain(static_cast<float>(vb::Val(List1.List(1)) - 1)));
            if (readEditorLines()) Mod::AssignStructure(s, Mod::STRfile);
            List1.setEnabled(true);
            // After the removal at points to what followed the deleted LE. If that LE ended the
            // list, at is now one past the end: 8 lines less 3 leave 5, at goes from 5 to 4, and
            // that line belongs to the LE before.
            if (at >= List1.ListCount()) --at;
            List1.setListIndex(at);
            Text2(0).setBackColor(forms::vbWindowBackground);
            Text2(1).setBackColor(forms::vbWindowBackground);
            MarkStr4Unsaved(false);
        } else if (index == 3) {
            if (SE::IsInclusionLE(s, LElt)) {
                if (!rough) return;
                rough->show();
                rough->focus();
            } else if (Mod::structureEditorLinks().showLogicalElementEditor) {
                Mod::structureEditorLinks().showLogicalElementEditor();
            }
        }
    } catch (const forms::VbError& e) {
        vb::MsgBox("Unexpected error: Err#=" + std::to_string(e.Number()) + " (" + e.what() + ")",
                   vb::vbOKOnly, "Structure4.Command3_Click");
    } catch (const std::exception& e) {
        vb::MsgBox(std::string("Unexpected error: Err#=") + std::to_string(vb::errSubscript) +
                       " (" + e.what() + ")",
                   vb::vbOKOnly, "Structure4.Command3_Click");
    }
}

void Structure4::Command4_Click(int index) {
    if (index < 0 || index > 5) return;
    Mod::StructureRec& s = Mod::STRedit;
    try {
        // Buttons 0 and 2 step back, 1 and 3 step forward, 4 moves the shown LE up and 5 moves it
        // down.
        if (index == 0 || index == 2) {
            if (LElt < 2) {
                LElt = 1;
                return;
            }
            --LElt;
        } else if (index == 1 || index == 3) {
            // The furthest step is LEcount, or one more when there is roughness, whose entry
            // follows the LEs: with LEcount 4 and roughness, LElt stops at 5.
            LElt = static_cast<std::int16_t>(
                std::min<int>(LElt + 1, s.LEcount + (s.Rough.RoughAny ? 1 : 0)));
        } else {
            const bool up = index == 4;
            // For LE 3, up gives a = 2 and down gives a = 3, so the pair to swap is a and a + 1
            // either way.
            const int a = up ? LElt - 1 : LElt;  // the upper of the two records
            const bool possible = up ? (LElt >= 2 && LElt <= s.LEcount) : LElt < s.LEcount;
            if (possible) {
                // The inclusion LE has no record to trade places with.
                if (a < 1 || a + 1 > s.TRL.nLE)
                    throw std::out_of_range("no such logical element record");
                // The swap and the renumbering are done on a copy, so STRedit never holds swapped
                // records with molecule links that still point the old way.
                Mod::StructureRec copy = s;
                std::swap(copy.TRL.LogElt(a), copy.TRL.LogElt(a + 1));
                renumberMolecules(copy.TRL);
                Mod::AssignStructure(s, copy);
                // Worked out before the redraw and stored after it, so the moved LE stays the
                // shown one whatever ReDrawStructure4 does to LElt.
                const int moved = up ? LElt - 1 : LElt + 1;
                ReDrawStructure4();
                LElt = static_cast<std::int16_t>(moved);
                if (profileExists("qvr.prf"))
                    Mod::PRFswap(static_cast<std::int16_t>(a), static_cast<std::int16_t>(a + 1));
            }
        }
        List1.setEnabled(false);
        DisplayLE(LElt);
        List1.setEnabled(true);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbCritical,
                   "Structure4.Command4_Click: error number = " + std::to_string(vb::errSubscript));
    }
}

void Structure4::Command5_Click() {
    if (Command5.Caption() == "H") {
        const std::string cr = "\r";
        vb::MsgBox(
            std::string("Sub-molecules present:  see definition in QVRmanual ") + "4.2.5" + "." +
                cr + cr +
                "Elements or molecules have a default density supplied from a linear "
                "combination of the usual bulk density of elements" +
                cr + "QVR allows the user to override these default densities" + cr +
                "     This is done by supplying a different value (QVR uses units of "
                "10^22.atoms/cc)" +
                cr + "     eg: 'Si 1 O 2 6.6' to get a silica density of 2.2g/cc" + cr + cr +
                "QVR also allows the user to specify the molecule including sub-molecules" + cr +
                "     eg: '( Ga 1 As 1 ) 9 ( Al 1 As 1 ) ?=1'" + cr +
                "     keeping the population of the groups III and V lattices constant during "
                "fitting of the Al content" +
                cr +
                "But in this case QVR calculates the molecule density from the sub-molecule "
                "densities" +
                cr + "     and does not permit the molecule density itself to be manipulated" + cr +
                "     For this case please use the 'EditMolecule' button" + cr,
            vb::vbOKOnly, "Structure4.Command5 (help for logical element density facility)");
        return;
    }
    Mod::LogEltRec* e = shownLE();
    if (!e) return;
    Mod::MoleculeRec m;
    std::int16_t P = 0;
    std::string text = Text3.Text();
    std::vector<Mod::MoleculeBox> held;
    if (Mod::Parse_MolHeld(text, m, P, held) > 0 || m.nSMol > 1) return;
    Mod::SMolRec sm;
    std::int32_t code = 0;
    // Only a density written in the text may be cut off. In Si 1 O 2 6.6 the last word is the
    // density and goes, leaving Si 1 O 2; without this test the 2 of a plain Si 1 O 2 would be
    // lost.
    if (!IsDensityExplicit(sm, code, false)) return;
    std::string t = Mod::Trim(Text3.Text());
    const std::size_t blank = t.rfind(' ');
    if (blank != std::string::npos) t = Mod::Trim(t.substr(0, blank));
    Text3.setText(t);
    e->DensityGiven = 0;
    int enter = 13;
    Text3_KeyPress(enter);
}

void Structure4::Command6_Click() {
    PRFfollows = !PRFfollows;
    if (PRFfollows) {
        Command6.setCaption("QVR.PRF follows");
        Command6.setToolTipText(
            "The profile file follows the structure file by default,  but you can switch this "
            "off.  Click toggles.");
    } else {
        Command6.setCaption("QVR.PRF is fixed");
        Command6.setToolTipText(
            "The profile file stays unchanged when the structure file changes,  but you can "
            "make it follow.  Click toggles.");
    }
}

// ---- special layer marks ----

void Structure4::Check1_Click(int index) {
    // uncheck() disables a box while it changes the value, and this test is what keeps those
    // changes from running the handler again.
    if (index < 0 || index > 4 || !Check1(index).Enabled()) return;
    Mod::StructureRec& s = Mod::STRedit;
    Mod::LogEltRec* e = shownLE();
    if (!e) return;
    Text6.setVisible(false);
    Label3(4).setVisible(false);
    Label4.setVisible(false);
    Check1(4).setVisible(false);
    Label3(3).setVisible(true);
    Check1(3).setVisible(true);
    Check1(3).setEnabled(false);
    const std::string C = SE::ConcLine(*e);
    const std::string D = SE::RangeLine(e->DepthMin, e->DepthMax);
    const bool set = Check1(index).Value() == forms::vbChecked;
    std::string mark, second = D;
    const auto uncheck = [this](int i) {
        Check1(i).setEnabled(false);
        Check1(i).setValue(forms::vbUnchecked);
        Check1(i).setEnabled(true);
    };
    if (index == 0 || index == 1) {
        (index == 0 ? e->Substrate : e->PureLayer) = vb::CBoolInt(set);
        mark = index == 0 ? "s" : "d";
        Frame1.setVisible(!set);
        Frame3.setVisible(true);
    } else if (index == 2) {
        // A formula mark without its file is not taken: the LE is shown as it was.
        const auto declineFormula = [&] {
            e->IsFormula = 0;
            uncheck(2);
            Text6.setVisible(false);
            Label3(3).setVisible(true);
            Check1(3).setVisible(true);
            // The frames as the LE's other marks have them.
            Frame1.setVisible(!e->Substrate && !e->PureLayer);
            Frame3.setVisible(true);
        };
        // The file box shows the LE's file, or nothing until one is chosen.
        Text6.setText(e->FormulaFile);
        Text6.setVisible(set);
        Label3(3).setVisible(!set);
        Check1(3).setVisible(!set);
        e->IsFormula = vb::CBoolInt(set);
        Frame1.setVisible(!set);
        Frame3.setVisible(!set);
        if (set && e->FormulaFile.empty()) {
            platform::setCurrentDirectory(Mod::FilePath);
            CommonDialog1.DialogTitle = "Formula File";
            CommonDialog1.Flags = 0;
            CommonDialog1.CancelError = true;
            try {
                CommonDialog1.ShowOpen();
            } catch (const forms::VbError&) {
                // Returning before the list is touched is enough to undo the click: the two list
                // lines are written only further down, so only the record's flag and the controls
                // need putting back.
                declineFormula();
                return;
            }
            const std::string name = Mod::Trim(CommonDialog1.FileTitle);
            Text6.setText(name);
            bool passed = Mod::checkFormula(name);
            while (!passed) {
                const char* const title = "Structure4.check1:  bad format in formula file";
                const int answer = vb::MsgBox("Do you want to fix the errors in file " + name + "?",
                                              vb::vbYesNoCancel, title);
                // No leaves passed false and FormulaFile empty, so the test after this block
                // declines the mark. Yes opens the file and goes round until the check passes.
                if (answer == vb::vbNo) break;
                if (answer == vb::vbCancel) {
                    declineFormula();
                    return;
                }
                // The user's own editor on the file, started with the file as one argument.
                vb::viewer().show(platform::joinPath(Mod::FilePath, name));
                vb::MsgBox("Pausing until you are ready ... (press OK to continue)", vb::vbOKOnly,
                           title);
                // The user's OK asks for the file to be checked anew, with every fault told.
                passed = Mod::checkFormula(name, true);
            }
            if (passed) e->FormulaFile = name;
        }
        // A formula LE needs its file: without one the mark is not taken.
        if (set && e->FormulaFile.empty()) {
            declineFormula();
            return;
        }
        if (!e->FormulaFile.empty() &&
            !platform::fileExists(platform::resolveCase(dataFile(e->FormulaFile.c_str()))))
            vb::MsgBox("Formula file " + e->FormulaFile + " appears not to exist", vb::vbOKOnly,
                       "Structure4.Check1");
        Text6.setText(e->FormulaFile);
        mark = e->FormulaFile;
        second = set ? "f" : D;
    }
    const int r = 3 * LElt;
    if (r + 1 >= List1.ListCount()) return;
    if (set) {
        List1.setList(r + 1, mark);
        List1.setList(r, second);
        // One mark per LE: the line holds only one.
        if (index != 0) e->Substrate = 0;
        if (index != 1) e->PureLayer = 0;
        if (index != 2) e->IsFormula = 0;
        for (int i = 0; i <= 4; ++i)
            if (i != index) uncheck(i);
        Check1(3).setEnabled(false);
    } else {
        List1.setList(r + 1, C);
        List1.setList(r, D);
    }
    // One LE at most is the substrate and one the formula, so setting either takes it from the
    // others. The mark of index 1 may stand on several LEs and is left out.
    if (set && (index == 0 || index == 2)) {
        for (int k = 1; k <= s.TRL.nLE; ++k) {
            if (k == LElt) continue;
            Mod::LogEltRec& other = s.TRL.LogElt(k);
            if (index == 0 && other.Substrate) {
                other.Substrate = 0;
                if (3 * k + 1 < List1.ListCount())
                    List1.setList(3 * k + 1, SE::ConcLine(other));
            }
            if (index == 2 && other.IsFormula) {
                // A formula had replaced both lines, so both are rebuilt; a substrate had replaced
                // only the concentration line. The flag is cleared first, so ConcLine gets the LE
                // without its mark.
                other.IsFormula = 0;
                if (3 * k + 1 < List1.ListCount()) {
                    List1.setList(3 * k + 1, SE::ConcLine(other));
                    List1.setList(3 * k, SE::RangeLine(other.DepthMin, other.DepthMax));
                }
            }
        }
    }
}
