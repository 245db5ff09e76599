// The handlers of the advanced geometry window's per-element and stopping frames, and the
// connections to the editor and the directory chooser.

#include <algorithm>

#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/data_file_checks.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/outside_programs.hpp"
#include "frontend/geometry/windows/file_choice.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace {

using namespace Mod;

}  // namespace

// ---- the element selector ----

void Geometry2Form::Combo1_Click() {
    // Fills the element controls from record k, where row 0 is the blank, window-wide row and the
    // elements start at 1. A disabled list is being set by code, and a negative index means no row
    // is selected.
    if (!Combo1.Enabled() || Combo1.ListIndex() < 0) return;
    const int k = Combo1.ListIndex();
    if (!HasAdvGeomRecord(k)) return;
    // Showing a record is no edit. The marker is taken before the controls are filled and handed
    // back to the caption at the end, so that browsing through the elements does not make a saved
    // geometry look changed.
    const std::string unsaved = GeoUnsaved;
    // The choice comes from record 0 whichever element is selected. A negative AutoLayer selects
    // entry 0, and a value past the end of the list leaves the selection as it was.
    if (HasAdvGeomRecord(0) && AdvGeomElements(0).AutoLayer < Combo10.ListCount())
        Combo10.setListIndex(std::max<int>(0, AdvGeomElements(0).AutoLayer));
    FirstSelection(k, Combo1.List(k));
    AdvGeomElement& r = AdvGeomElements(k);

    setQuiet(Check1, r.NonRuth != 0);
    // Comes after setQuiet, which disables the box for a moment, so that this line has the last
    // word on whether the user can change it.
    Check1.setEnabled(Geometry.Indirection == 0);
    if (k >= 1 && r.NonRuth != 0) {
        Label3.setVisible(true);
        Text5.setVisible(true);
        Combo10.setVisible(true);
        setTextQuiet(Text5, FileTitleOf(r.NonRuthFile));
        const std::string folder = FolderOf(r.NonRuthFile);
        // The box shows only the title, so the folder is remembered separately for the next
        // browsing. It is taken over only if the file is really there; otherwise the earlier
        // folder stays.
        std::int16_t silent = -1;
        if (!folder.empty() && FileExists(r.NonRuthFile, silent))
            EBSFilePath = folder + "/";
        Text5.setToolTipText(Text5.Text() == "(SigCalc matrix)"
                                 ? "QVR will automatically use the SigmaCalc matrix file available "
                                   "to it"
                                 : "Use the BROWSE button to treewalk. Press return to enter.  "
                                   "File is checked when entered.");
    } else {
        Label3.setVisible(false);
        Text5.setVisible(false);
        // The window-wide AUTOL choice stays in view on the blank row where the load showed it.
        // Before any structure is read the element list has no names at all.
        const bool light = ElementList.Names.dimensioned() && HasLightElement();
        // For k equal to 0 the test of record k above has already proved that record 0 exists, so
        // it can be read here without another test.
        Combo10.setVisible(k == 0 && (AdvGeomElements(0).NonRuth != 0 || light));
    }

    setQuiet(Check2, r.StopCorrIn != 0);
    if (r.StopCorrIn != 0) setTextQuiet(Text2, vb::ShortText(r.StopFactorIn));
    // Row 0 can show the tick, as a summary of the elements, but has no factor of its own to edit;
    // its factor box therefore stays hidden.
    Text2.setVisible(r.StopCorrIn != 0 && k != 0);
    setQuiet(Check5, r.StopCorrOut != 0);
    if (r.StopCorrOut != 0) setTextQuiet(Text4, vb::ShortText(r.StopFactorOut));
    Text4.setVisible(r.StopCorrOut != 0 && k != 0);

    // The per-element parts of the straggling frame show the element's choices. The
    // low-energy list is no per-element choice: it keeps showing the geometry's option (an
    // element's DEPTH flag shown there would read as the option switched off).
    if (Combo9.ListIndex() > 1 && Check12.Value() == 0) setQuiet(Check13, r.DepthUse != 0);

    yieldSelection(k);

    if (Geometry.CrossGiven != 0) {
        // The tick belongs to the one element named in CrossElement. The bounds come before the
        // comparison so that a row without an entry in the name list is not looked up, and row 0
        // is never the chosen element.
        const bool mine = k <= ElementList.Names.UBound() && k >= 1 &&
                          ElementList.Names(k) == Geometry.CrossElement;
        setQuiet(Check23, mine);
    }
    SetGeometryCaption(unsaved);
}

void Geometry2Form::mnuNextAtom_Click() {
    const int n = Combo1.ListCount();
    // An empty list must return here, as the remainder below would divide by zero. With four rows,
    // row 3 goes on to (3 + 1) % 4 = 0, and no selection (-1) also leads to row 0.
    if (n == 0) return;
    Combo1.setListIndex((Combo1.ListIndex() + 1) % n);
}

void Geometry2Form::mnuPreviousAtom_Click() {
    const int n = Combo1.ListCount();
    // Row 0 and no selection both wrap to the last row: with four rows, 0 and -1 give 3, while 2
    // gives 1.
    if (n == 0) return;
    Combo1.setListIndex(Combo1.ListIndex() <= 0 ? n - 1 : Combo1.ListIndex() - 1);
}

// ---- the non-Rutherford file ----

void Geometry2Form::Check1_Click() {
    if (!Check1.Enabled()) return;
    const int k = Combo1.ListIndex();
    // A single row is only the blank one, so more than one is needed before there is an element to
    // correct. The tick is taken back quietly, which keeps this handler from running again.
    if (k < 0 || Combo1.ListCount() <= 1) {
        vb::MsgBox("No elements defined yet - please create structure first", vb::vbOKOnly,
                   "Error!");
        setQuiet(Check1, false);
        return;
    }
    if (!HasAdvGeomRecord(k)) return;
    AdvGeomElement& r = AdvGeomElements(k);
    if (Check1.Value() != 0) {
        // The dialog opens only while the file box is hidden. With the box already showing, the
        // element has its file and the tick leaves it unchanged.
        if (!Text5.Visible()) {
            std::string folder = EBSFilePath;
            if (!folder.empty() && !IsSeparator(folder.back())) folder += "/";
            // A remembered folder that no longer exists is forgotten, and the dialog then starts
            // in FilePath instead.
            if (!folder.empty() && !FileExists(folder, 0)) {
                EBSFilePath.clear();
                folder.clear();
            }
            if (!GeometryWindows::chooseOpenFile(CommonDialog1, "Non Rutherford Cross Section File",
                                folder.empty() ? FilePath : folder) ||
                CommonDialog1.FileTitle.empty()) {
                // Cancelling leaves the record untouched and the geometry unmarked, because the
                // return comes before the first assignment to the record.
                setQuiet(Check1, false);
                return;
            }
            // The record takes the full name and the box only the title. The folder is then kept
            // in EBSFilePath, from which the next dialog starts and the name for the check is put
            // together.
            r.NonRuthFile = Trim(CommonDialog1.FileName);
            setTextQuiet(Text5, Trim(CommonDialog1.FileTitle));
            r.NonRuth = -1;
            Label3.setVisible(true);
            Text5.setVisible(true);
            Combo10.setVisible(true);
            EBSFilePath = FolderOf(r.NonRuthFile) + "/";
            bool error = false;
            CheckNonRFile(EBSFilePath + Text5.Text(), error, Geometry.FileName);
        }
        Check23.setVisible(true);
    } else {
        Label3.setVisible(false);
        Text5.setVisible(false);
        Combo10.setVisible(false);
        // The file name is dropped along with the flag. As the file box is hidden too, ticking
        // again goes through the dialog rather than bringing the old file back.
        r.NonRuthFile.clear();
        r.NonRuth = 0;
        setTextQuiet(Text5, "");
        Check23.setVisible(false);
    }
    markUnsaved();
}

void Geometry2Form::Text5_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    bool error = false;
    // The name is checked before it is stored: if CheckNonRFile returns false, the record keeps
    // its previous file and flag. Keys other than Return only edit the text.
    if (!CheckNonRFile(Text5.Text(), error, Geometry.FileName)) return;
    const int k = Combo1.ListIndex();
    if (k >= 0 && HasAdvGeomRecord(k)) {
        AdvGeomElements(k).NonRuthFile = Text5.Text();
        AdvGeomElements(k).NonRuth = -1;
        markUnsaved();
        KeyOK = 0;
    }
}

void Geometry2Form::Text5_DblClick() {
    vb::MsgBox(CheckTwoColumnNonRFile(Text5.Text()), vb::vbOKOnly, "Non-Rutherford file checking");
}

void Geometry2Form::Check23_Click() {
    if (!Check23.Enabled()) return;
    const int k = Combo1.ListIndex();
    if (Check23.Value() != 0) {
        // The geometry holds one such element, so ticking this for a second one replaces the
        // first. Clearing the tick resets only the flag; the name stays but Combo1_Click does not
        // compare it while the flag is 0.
        Geometry.CrossGiven = -1;
        Geometry.CrossElement =
            k >= 0 && k <= ElementList.Names.UBound() ? ElementList.Names(k) : std::string();
    } else {
        Geometry.CrossGiven = 0;
    }
}

// ---- the stopping factors ----

void Geometry2Form::StopFactor_Click(bool in) {
    // One handler serves both directions: in selects Check2, Text2 and the StopCorrIn flag,
    // otherwise Check5, Text4 and StopCorrOut are used.
    forms::CheckBox& box = in ? Check2 : Check5;
    forms::TextBox& factor = in ? Text2 : Text4;
    if (!box.Enabled()) return;
    const int k = Combo1.ListIndex();
    // Row 0 stands for no single element, so a tick there is taken back with a request to select
    // one.
    if (k == 0 && box.Value() != 0) {
        box.setValue(0);
        ShowWarning("Please select a target element to enter a stopping power correction for.",
                    in ? "Geometry2.Check2" : "Geometry2.Check5");
        return;
    }
    if (k < 0 || !HasAdvGeomRecord(k)) {
        if (!in)
            ShowWarning("No elements defined yet - please create structure first",
                        "GEO2.Check5 Error!");
        setQuiet(box, false);
        return;
    }
    AdvGeomElement& r = AdvGeomElements(k);
    if (box.Value() != 0) {
        // StopFactorOn supplies the text only when the box comes into view, so a factor already on
        // display is not overwritten. Switching off clears the flag, while this handler leaves the
        // factor in the record.
        if (!factor.Visible()) {
            factor.setVisible(true);
            setTextQuiet(factor, StopFactorOn(k, in));
        }
    } else {
        factor.setVisible(false);
        (in ? r.StopCorrIn : r.StopCorrOut) = 0;
    }
    // Record 0 keeps summarising the elements, whichever way the flag changed.
    if (k != 0) UpdateStopSummary(in);
    markUnsaved();
}

void Geometry2Form::StopFactor_Change(bool in) {
    forms::TextBox& factor = in ? Text2 : Text4;
    // Text set by code finds the box disabled or KeyOK at 0 and is not stored. KeyOK is reset
    // after the entry is stored, so the next change needs its own accepted key.
    if (!factor.Enabled() || KeyOK == 0) return;
    const int k = Combo1.ListIndex();
    if (k < 0 || !HasAdvGeomRecord(k)) return;
    StoreTypedFactor(k, factor.Text(), in);
    markUnsaved();
    KeyOK = 0;
}

void Geometry2Form::Label17_Click() {
    vb::MsgBox(RealElementHelp(), vb::vbOKOnly, "Help for Real Element Corrections frame");
}

// ---- the stopping tabs ----

void Geometry2Form::SSTab1_Click(int) {
    if (!SSTab1.Enabled()) return;
    // The tab change that follows adding an exception skips the removal once. The flag is used up
    // here, so the next change of tab looks for rows marked "Exit" again.
    if (ExceptionJustAdded != 0) {
        ExceptionJustAdded = 0;
    } else {
        for (int r = 1; r <= 4; ++r)
            marked_[static_cast<std::size_t>(r)] = Combo2(r).Text() == "Exit";
        // Row 0 is the default table and is never marked, which is why the search begins at
        // element 1.
        if (std::any_of(marked_.begin() + 1, marked_.end(), [](bool m) { return m; }))
            RemoveMarkedStopExceptions(marked_);
    }
    if (NumStopExceptions < 0) NumStopExceptions = 0;
    // The layout is worked out after the removal, so that rows, captions and buttons follow the
    // number of exceptions that are left.
    const StopTabs t = StopTabsFor(NumStopExceptions);
    Command6(0).setVisible(t.exceptionButton);
    for (int r = 1; r <= 4; ++r) {
        const StopRow& row = t.rows[static_cast<std::size_t>(r)];
        showStopRow(r);
        SSTab1.setTabCaption(r, row.tabCaption);
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &Command6(r), &Combo2(r), &Combo4(r), &Combo5(r), &Label18(r), &Label19(r)})
            c->setVisible(row.shown);
        Command6(r).setCaption(row.button);
        if (!row.toolTip.empty()) Command6(r).setToolTipText(row.toolTip);
    }
    // Lifts the block that Command6_MouseDown sets when the row in view was marked for removal.
    AddExceptionOK = -1;
}

void Geometry2Form::Combo2_Click(int index) {
    forms::ComboBox& c = Combo2(index);
    if (!c.Enabled() || c.ListIndex() < 0) return;
    // Entry 0 means "Cancel" only on the exception rows; on row 0 it is an ordinary choice. The
    // old table name is written back with the list disabled so that the handler does not answer
    // its own change.
    if (index > 0 && c.ListIndex() == 0) {
        // "Cancel" leaves the exception's table as it was.
        const std::string table = HasAdvGeomRecord(index) ? AdvGeomElements(index).StopTable : "";
        c.setEnabled(false);
        c.setText(table);
        c.setEnabled(true);
        return;
    }
    // The record must exist before it is indexed, since a row can be chosen from before anything
    // was stored for it.
    EnsureStopRecords(index);
    AdvGeomElements(index).StopTable = c.Text();
    if (c.Text() == "SR03") CheckSRIM();
    markUnsaved();
}

void Geometry2Form::Combo4_Click(int index) {
    forms::ComboBox& c = Combo4(index);
    // These lists have no "Cancel" entry, so position 0 is stored like any other choice; only a
    // missing selection is passed over.
    if (!c.Enabled() || c.ListIndex() < 0) return;
    EnsureStopRecords(index);
    AdvGeomElements(index).StopIon = c.Text();
    markUnsaved();
}

void Geometry2Form::Combo5_Click(int index) {
    forms::ComboBox& c = Combo5(index);
    if (!c.Enabled() || c.ListIndex() < 0) return;
    EnsureStopRecords(index);
    AdvGeomElements(index).StopTarget = c.Text();
    markUnsaved();
}

void Geometry2Form::Command6_MouseDown(int index) {
    forms::CommandButton& b = Command6(index);
    if (!b.Enabled()) return;
    if (index == 0) {
        // Adding from the default row is always allowed, as there is no exception before it that
        // could be marked for removal.
        AddExceptionOK = -1;
        return;
    }
    const bool adds = b.Caption() == "X" || b.Caption() == "XD";
    if (index <= 3 && adds && Combo2(index).Text() == "Exit") {
        // A row marked for removal cannot be the last one before a new one; the tab handler
        // removes it, so the count is not lowered here as well.
        b.Move(120, 50, 4000, 800);
        b.setCaption("You cannot add an exception until there is a valid entry here");
        AddExceptionOK = 0;
    } else if (index == 4) {
        b.Move(120, 50, 4000, 800);
        b.setCaption("This version of Talvo is unable to add another exception.  Please use "
                     "Notepad instead.");
    }
}

void Geometry2Form::Command6_MouseUp(int index) {
    forms::CommandButton& b = Command6(index);
    if (!b.Enabled() || index == 0) return;
    // Besides row 4, only a button whose caption begins with "You cannot" is restored. Others keep
    // their place and caption, so a "D" or "XD" button is not turned into "X" by a mere click.
    if (index == 4 || (index <= 3 && Combo2(index).Text() == "Exit" &&
                       b.Caption().rfind("You cannot", 0) == 0)) {
        b.Move(3700, 480, 495, 375);
        b.setCaption("X");
    }
}

void Geometry2Form::Command6_Click(int index) {
    forms::CommandButton& b = Command6(index);
    if (!b.Enabled()) return;
    int target = -1;
    const std::string caption = b.Caption();
    // Adding from row 1 with one exception present raises the count to 2, fills record 2 and
    // selects tab 2. Row 4 cannot add, as there is no fifth row to go to.
    if (AddExceptionOK != 0 && (index == 0 || (index <= 3 && (caption == "X" || caption == "XD")))) {
        ++NumStopExceptions;
        // Has to come before the reference below is taken, because the new record must exist and
        // making room for it may move the others.
        EnsureStopRecords(NumStopExceptions);
        // A new exception names the first ion and element its row shows, so that a table
        // picked for it is never written without them.
        AdvGeomElement& e = AdvGeomElements(NumStopExceptions);
        e.StopTable.clear();
        e.StopIon = Geometry.IncidentIon;
        e.StopTarget = NumParticles > 0 && HasAdvGeomRecord(1) ? AdvGeomElements(1).Element : "";
        // Set before the tab is changed, since the tab handler reads it during that change.
        ExceptionJustAdded = -1;
        target = index + 1;
    } else if (caption == "D") {
        // "D" only marks the row. The text "Exit" is written with the list disabled, and the
        // exception is removed when the tab handler next runs and finds the mark.
        Combo2(index).setEnabled(false);
        Combo2(index).setText("Exit");
        Combo2(index).setEnabled(true);
        target = index;
    }
    // The tab handler runs when the selected tab changes.
    if (target >= 0) SSTab1.setTab(target);
}

// ---- connections ----

namespace GeometryWindows {

namespace {

// Lets the directory chooser reach this window without depending on it being open. Each override
// looks the form up anew and does nothing, or returns -1, when it is not loaded, so no pointer to
// an unloaded window is kept.
class BrowseHost : public Mod::AdvGeomBrowseHost {
  public:
    static Geometry2Form* form() {
        return forms::isLoaded<Geometry2Form>() ? &forms::the<Geometry2Form>() : nullptr;
    }
    int elementIndex() const override { return form() ? form()->Combo1.ListIndex() : -1; }
    void setBrowseToolTip(const std::string& tip) override {
        if (form()) form()->Command8.setToolTipText(tip);
    }
    void setFileText(const std::string& file) override {
        if (form()) form()->setTextQuiet(form()->Text5, file);
    }
    void setNonRChecked(bool on) override {
        // Set quietly, because Check1_Click would otherwise open its own file dialog while the
        // chooser is supplying the file.
        if (form()) form()->setQuiet(form()->Check1, on);
    }
    void showFileControls() override {
        if (!form()) return;
        form()->Label3.setVisible(true);
        form()->Text5.setVisible(true);
        form()->Combo10.setVisible(true);
        // The chooser changed the element's file: the geometry is no longer as saved.
        Mod::SetGeometryCaption("(Unsaved)");
    }
};

}  // namespace

void ShowGeometry2() {
    // Unloading first makes the next access load the form again, so its controls are filled from
    // the present record and not left from the last showing.
    if (forms::isLoaded<Geometry2Form>()) forms::Unload<Geometry2Form>();
    Geometry2Form& f = forms::the<Geometry2Form>();
    f.Show();
    f.setWindowState(0);
}

void InstallGeometry2() {
    // Static because setAdvGeomBrowse receives its address, which has to stay valid after this
    // function returns.
    static BrowseHost browse;
    Mod::setAdvGeomBrowse(&browse);
    Companions& c = companions();
    c.showGeometry2 = ShowGeometry2;
    c.geometry2Open = [] { return Mod::WindowRect(Mod::Win::Geometry2).Open; };
    c.geometry2Done = [] {
        // The editor's save takes the same path as the "Done" button. The loaded test keeps a save
        // from creating the window just to close it.
        if (forms::isLoaded<Geometry2Form>()) forms::the<Geometry2Form>().Command1_Click();
    };
    // The earlier function is copied before the member is replaced; calling the member from inside
    // the new one would make it call itself. The earlier one runs first and receives exitOnly,
    // while the two windows here are unloaded whatever its value.
    auto others = c.unloadCompanions;
    c.unloadCompanions = [others](bool exitOnly) {
        if (others) others(exitOnly);
        if (forms::isLoaded<Geometry2Form>()) forms::Unload<Geometry2Form>();
        if (forms::isLoaded<DepthParFile>()) forms::Unload<DepthParFile>();
    };
}

}  // namespace GeometryWindows
