// The foil composition dialog as a user opens it from the advanced geometry window ("More",
// the ERD range foil's "Set composition") on a shipped example: every control carries the tool
// tip it was designed with, the ten element slots alike.

#include <gtest/gtest.h>

#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

// The single test here walks a chain of windows, each opened by a menu choice or click in the one
// before and asserted as loaded before its controls are touched. At the end of the chain it
// compares the dialog's tool tips with a table of literal texts, then checks the repeated element
// slots in a loop. Last it takes a screenshot and quits, expecting the dialog to be unloaded. The
// fixture adds nothing to ProgramTest and only gives the suite its name.
class FoilDialogTips : public talvo_program::ProgramTest {};

TEST_F(FoilDialogTips, EveryControlCarriesItsDesignedTip) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    // A failed ASSERT returns from the test at once, so a menu that was not found is never
    // dereferenced below.
    ASSERT_NE(edit, nullptr);
    edit->choose();
    // Pending events are run after each action, so the check that follows sees the window state
    // the action led to.
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    driver.click(forms::the<Geometry1Form>().Command1);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
    Geometry2Form& a = forms::the<Geometry2Form>();
    // The tab is selected before its controls are used; Check4 must then be enabled, and Command2
    // is checked for visibility only once Check4 has been clicked.
    a.Topics.setTab(3);
    ASSERT_TRUE(a.Check4.Enabled());
    driver.click(a.Check4);
    vb::DoEvents();
    ASSERT_TRUE(a.Command2.Visible());
    driver.click(a.Command2);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<AddFoilForm>()) << boxesSince();
    AddFoilForm& d = forms::the<AddFoilForm>();

    // Adjacent literals join into one string, so the space ending each piece belongs to the
    // expected tip. This text and the next differ only in the unit, nm against ug/cm2.
    const std::string nmAffected =
        "The thickness in nm is affected when the density changes: press return in the TFU "
        "textbox to effect this change. Thin Film Units (10^15 atoms/cm^2) are the units used by "
        "QVR.";
    const std::string ugAffected =
        "The thickness in ug/cm2 is affected when the density changes: press return in the TFU "
        "textbox to effect this change. Thin Film Units (10^15 atoms/cm^2) are the units used by "
        "QVR.";
    // Each row holds a reference to the live control, not a copy, so the table has to be used
    // while the dialog is still open.
    const struct {
        const char* what;
        const forms::Control& control;
        std::string tip;
    } tips[] = {
        {"Label2(0)", d.Label2(0),
         "Default density (in gms per cubic cm)  is calculated from linear combination of "
         "elemental densities.  This is of dubious accuracy and you may enter your own value!"},
        {"Label2(1)", d.Label2(1), "Density in 10^22 atoms per cubic cm  (units used by QVR)"},
        {"Label2(2)", d.Label2(2),
         "Calculator to convert thickness units. mg/cm2 are the most accessible, TFU can be very "
         "sensitive to composition (often unknown), nm are determined by density. Click on labels "
         "to change behaviour."},
        {"Label2(3)", d.Label2(3), nmAffected},
        {"Label2(4)", d.Label2(4), "Thin Film Units (10^15 atoms/cm^2) are the units used by QVR"},
        {"Label2(5)", d.Label2(5), ugAffected},
        {"Text3(0)", d.Text3(0),
         "This is an arbitrary value that allows one to specify linear thickness (in nm)"},
        {"Text3(1)", d.Text3(1), "These are the units used naturally by QVR"},
        {"Text3(2)", d.Text3(2), "Thickness in nm depends on density and is determined from TFU"},
        {"Text3(3)", d.Text3(3), "Thickness in TFU determines nm thickness  depending on density "},
        {"Text3(4)", d.Text3(4), "Thickness in TFU determines nm thickness  depending on density "},
        {"SelectButt", d.SelectButt, "Choose a molecule from the database"},
        {"Combo2", d.Combo2, "The database is compounds.dat in the QVR directory (usually C:\\QVR)"},
        {"Command1", d.Command1, "Choose this molecule and exit back to manual addfoil selection"},
        {"cancelbutt", d.cancelbutt, "Exit back to manual molecule definition ,  ignoring the database"},
        {"quitbutt", d.quitbutt, "Exit discarding changes"},
        // The load turns the name/formula switch once: the label and the box speak of the formula.
        {"Label1", d.Label1, "Editable molecule formula, click on this label to switch to molecule name"},
        {"Text2", d.Text2,
         "This editable window shows the formula of the molecule.  Press return to enter an edited "
         "molecule.  To show its name click on the label"},
    };
    // The comparison is exact, double spaces included. EXPECT lets the loop go on after a
    // mismatch, so one run reports every wrong tip by its row name.
    for (const auto& t : tips) EXPECT_EQ(t.control.ToolTipText(), t.tip) << t.what;
    // Indexes run from 0 to 9 but messages count from 1: a wrong tip on Combo1(3) is reported as
    // slot 4.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(d.Combo1(i).ToolTipText(),
                  "Up to 10 isotopic foils are allowed in PIXE.  Talvo does not allow isotopes")
            << "slot " << i + 1;
        EXPECT_EQ(d.Text1(i).ToolTipText(), "type relative concentration (real) for this element here")
            << "slot " << i + 1;
    }
    // The screenshot comes before the quit click, while the dialog is still loaded.
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "foil-dialog-tips.png").empty());
    driver.click(d.quitbutt);
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
}

}  // namespace
