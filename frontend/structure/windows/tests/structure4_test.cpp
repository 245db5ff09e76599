// The structure file editor driven as a user would: opening on a structure our reader read,
// the display of each kind of logical element, the range, molecule, density and formula
// boxes, the labels that act on the molecule text, the list click, resizing and unloading,
// and the main window's entries that open it. The companion windows are recording stand-ins.

#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/structure/windows/tests/structure4_fixture.hpp"

namespace {

using namespace structure4_test;

// The list shows the file in the editor's own number format: a blank in front of each number of a
// range and no zero before a decimal point, so "0 0.5" becomes " 0  .5". The density stays part of
// the molecule text and also fills the density box.
TEST_F(Structure4Test, OpensOnTheStructureAndKeepsCopiesOfTheProfile) {
    Structure4& w = open();
    EXPECT_EQ(w.Caption(), "Edit Structure File: t.str");
    EXPECT_EQ(lines(w), (std::vector<std::string>{" 100", " 3", "Si 1 O  2 2.2", " 0  25000",
                                                  " 0  1", "Ti", " 10  20", " 0  .5", "Au",
                                                  " 0  0", "s"}));
    EXPECT_EQ(w.LElt, 1);
    EXPECT_EQ(w.LogElt.Caption(), "Logical Element  1");
    EXPECT_EQ(w.Text3.Text(), "Si 1 O  2  2.2");
    EXPECT_EQ(w.ShownMolText, w.Text3.Text());
    EXPECT_EQ(w.Text2(0).Text(), "2.2");
    // Mass density of silica at 2.2e22 atoms/cm3: rho = n x mean mass x amu.
    EXPECT_NEAR(vb::Val(w.Text2(1).Text()),
                2.2 * (parser_test::kMassSi + 2 * parser_test::kMassO) / 3 * parser_test::kAmu,
                1e-4);
    EXPECT_EQ(w.Text1(0).Text(), "0");
    EXPECT_EQ(w.Text1(1).Text(), "25000");
    EXPECT_EQ(w.Text1(4).Text(), "100");
    EXPECT_TRUE(w.Command3(2).Enabled());
    EXPECT_TRUE(w.Command2.Visible());
    EXPECT_FALSE(w.Text1(5).Visible());
    EXPECT_EQ(w.List1.ListIndex(), 2);
    // Two copies are made on opening: the temporary one takes the editor's changes, and the kept
    // one holds the profile as it was found.
    EXPECT_EQ(read("temporaryQVR.PRF"), read("qvr.prf"));
    EXPECT_EQ(read("keepQVR.PRF"), read("qvr.prf"));
    EXPECT_EQ(Mod::PRFworkName, "temporaryQVR.PRF");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Structure4).Open);
    EXPECT_EQ(w.Text3.BackColor(), forms::vbWindowBackground);
    EXPECT_TRUE(rough.calls.empty()) << "no roughness, no inclusions";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure4-window.png").empty());
}

// Inside the main frame, as the program shows it, in the states that fill the window most.
TEST_F(Structure4Test, ControlsStayInsideAndTheirTextsFit) {
    // The check boxes of the special layer types carry captions they never show: the
    // labels beside them name the boxes.
    const std::vector<std::string> placeholders = {"Check1(0)", "Check1(1)", "Check1(2)",
                                                   "Check1(3)", "Check1(4)"};
    // A structure to photograph and measure, and the LE to show; the text in what names both the
    // trace and the screenshot file.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int le;
    };
    const Case cases[] = {
        {"structure4-layout-window.png", kT, 1},
        // A six-digit maximum thickness shows whole in its box.
        {"structure4-layout-max-thickness.png", {"100 100000", "1", "Si", "0 25000", "0 1"}, 1},
        {"structure4-layout-inclusions.png",
         {"100", "2", "Si", "0 1", "0 1", "sphere", "1", "100 1", "5 50", "0 0.3"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::testkit::showMainFrame();
        // The inclusions case brings its own profile with two columns, one for each entry the file
        // counts. The empty string makes open build a fitting profile instead.
        Structure4& w = open(c.lines, c.le == 2 ? "1\n100 1 1\n" : "");
        w.DisplayLE(c.le);
        EXPECT_FALSE(forms::testkit::saveScreenshot(w, c.what).empty());
        EXPECT_EQ(forms::testkit::layoutFaults(w, placeholders), std::vector<std::string>{});
        // The maximum has to be visible and complete in this case; otherwise the layout check
        // could pass without having measured the long number.
        if (std::string(c.what) == "structure4-layout-max-thickness.png") {
            EXPECT_TRUE(w.Text1(5).Visible());
            EXPECT_EQ(w.Text1(5).Text(), "100000");
        }
        closeWindows();
    }
}

TEST_F(Structure4Test, EachKindOfLogicalElementShowsItsOwnControls) {
    // A file, the number passed to DisplayLE and the checks for what is then shown. The checks are
    // functions because each kind of LE shows or hides different controls.
    struct Case {
        const char* what;
        std::vector<std::string> file;
        int n;
        std::function<void(Structure4&)> check;
    };
    // Three LEs and five roughness lines. The roughness is not in the count of 3, yet it is shown
    // as entry 4, one past the last LE.
    const std::vector<std::string> roughT = {
        "100", "3", "Si 1 O 2 2.2", "0 25000", "0 1", "Ti", "10 20", "0 0.5", "Au", "0 0", "s",
        "ROUGH Gauss", "1 0 0", "0.5 1", "10 0", "20 1"};
    // The inclusions are counted as the fourth LE. The host is the number of the LE that holds
    // them, with 0 for voids, and a cylinder has three numbers on its size line where a sphere has
    // two.
    const auto spheresOf = [](const char* host, const char* shape) {
        return std::vector<std::string>{"100", "4", "Si 1 O 2 2.2", "0 25000", "0 1", "Ti",
                                        "10 20", "0 0.5", "Au", "0 0", "s", shape, host,
                                        std::string(shape) == "cylinder" ? "100 1000 1" : "100 1",
                                        "5 50", "0 0.3"};
    };
    const std::vector<Case> cases = {
        {"t.str, LE 0", kT, 0,
         [](Structure4& w) {
             // Number 0 is below the first LE and falls back to LE 1. The next case does the same
             // from above: kT has three LEs and no roughness, so 4 names nothing either.
             EXPECT_EQ(w.LElt, 1);
             EXPECT_EQ(w.Text3.Text(), "Si 1 O  2  2.2");
         }},
        {"t.str, past the last LE", kT, 4,
         [](Structure4& w) {
             EXPECT_EQ(w.LElt, 1);
             EXPECT_EQ(w.LogElt.Caption(), "Logical Element  1");
         }},
        {"the substrate", kT, 3,
         [](Structure4& w) {
             EXPECT_EQ(w.Check1(0).Value(), forms::vbChecked);
             EXPECT_FALSE(w.Frame1.Visible());
             EXPECT_TRUE(w.Frame3.Visible());
             EXPECT_FALSE(w.Command5.Visible()) << "no density given";
             EXPECT_EQ(w.List1.ListIndex(), 8);
         }},
        {"roughness entry", roughT, 4,
         [](Structure4& w) {
             EXPECT_EQ(w.LElt, 4);
             // The roughness entry has no molecule, density or depth of its own: the molecule box
             // shows a fixed word, and the frames and the move buttons go away.
             EXPECT_EQ(w.Text3.Text(), "Roughness");
             EXPECT_EQ(w.Check1(4).Value(), forms::vbChecked);
             EXPECT_FALSE(w.Frame3.Visible());
             EXPECT_FALSE(w.Density.Visible());
             EXPECT_FALSE(w.Command4(4).Visible());
             EXPECT_FALSE(w.Command4(5).Visible());
             EXPECT_FALSE(w.Label6.Visible());
             EXPECT_EQ(w.List1.List(w.List1.ListIndex()), "Rough  Gauss");
             EXPECT_EQ(w.Command1(0).Caption(), "Delete roughness");
         }},
        {"spheres of LE 2", spheresOf("2", "sphere"), 4,
         [](Structure4& w) {
             // The entry shows the inclusions' own ranges, 5 to 50 and 0 to .3, in the boxes that
             // ordinary LEs use. Several buttons change their captions with it, and the wider one
             // must have room for the longer text.
             EXPECT_EQ(w.Text6.Text(), "Inclusions: LogElt 2");
             EXPECT_TRUE(w.Text6.Visible());
             EXPECT_EQ(w.Label4.Caption(), "SphIncl");
             EXPECT_TRUE(w.Label4.Visible());
             EXPECT_EQ(w.Check1(3).Value(), forms::vbChecked);
             EXPECT_FALSE(w.Text3.Visible());
             EXPECT_EQ(w.Text1(0).Text(), "5");
             EXPECT_EQ(w.Text1(3).Text(), ".3");
             EXPECT_TRUE(w.Text1(0).Enabled());
             EXPECT_EQ(w.Command3(3).Caption(), "Edit Inclusions or Roughness");
             EXPECT_EQ(w.Command3(3).Width(), 2775);
             EXPECT_EQ(w.Command1(6).Caption(), "Edit inclusions");
             EXPECT_EQ(w.List1.List(w.List1.ListIndex()), "sphere");
         }},
        {"voids", spheresOf("0", "sphere"), 4,
         [](Structure4& w) { EXPECT_EQ(w.Text6.Text(), "Voids"); }},
        {"cylinders", spheresOf("1", "cylinder"), 4,
         [](Structure4& w) { EXPECT_EQ(w.Label4.Caption(), "CylIncl"); }},
        {"one LE", {"100", "1", "Si", "0 1", "0 1"}, 1,
         [](Structure4& w) { EXPECT_FALSE(w.Command3(2).Enabled()); }},
        {"maximum thickness", {"100 50000", "1", "Si", "0 1", "0 1"}, 1,
         [](Structure4& w) {
             // A second number on the first line is the maximum thickness. Its box then takes the
             // place of the button that would otherwise bring it up.
             EXPECT_FALSE(w.Command2.Visible());
             EXPECT_TRUE(w.Text1(5).Visible());
             EXPECT_EQ(w.Text1(5).Text(), "50000");
             EXPECT_EQ(w.List1.List(0), " 100  50000");
         }},
        {"sub-molecules", {"100", "1", "( Si 1 O 2 ) 0.5 ( Ti 1 N 1 ) 0.5", "0 1", "0 1"}, 1,
         [](Structure4& w) {
             // With sub-molecules both density boxes are locked, the density button turns into the
             // help button "H", and the label that joins sub-molecules is enabled.
             EXPECT_EQ(w.Command5.Caption(), "H");
             EXPECT_FALSE(w.Text2(0).Enabled());
             EXPECT_FALSE(w.Text2(1).Enabled());
             EXPECT_TRUE(w.Label7(2).Enabled());
         }},
        {"inclusions and roughness",
         {"100", "3", "Si", "0 1", "0 1", "Ti", "10 20", "0 0.5", "sphere", "1", "100 1",
          "5 50", "0 0.3", "ROUGH Gauss", "1 0 0", "0.5 1", "10 0", "20 1"},
         3,
         [](Structure4& w) {
             // Here the spheres are LE 3 and the roughness is entry 4. DisplayLE is called a
             // second time from within the check, to go from one special entry straight to the
             // other.
             EXPECT_EQ(w.Text6.Text(), "Inclusions: LogElt 1");
             EXPECT_EQ(w.Text1(1).Text(), "50");
             EXPECT_TRUE(w.Text1(1).Enabled());
             EXPECT_FALSE(w.Check1(0).Enabled());
             int n = 4;
             w.DisplayLE(n);
             EXPECT_EQ(w.LElt, 4);
             EXPECT_EQ(w.Text3.Text(), "Roughness");
             EXPECT_EQ(w.List1.List(w.List1.ListIndex()), "Rough  Gauss");
             // Two head lines, three for each of Si and Ti and five for the spheres come first: 2
             // + 6 + 5 = 13.
             EXPECT_EQ(w.List1.ListIndex(), 13);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is assigned in place, so the pointer that SetUp gave to the links stays
        // valid while its calls and flags start afresh for the case.
        rough = RecordingRoughness{};
        Structure4& w = open(c.file);
        w.DisplayLE(c.n);
        c.check(w);
        closeWindows();
    }
}

TEST_F(Structure4Test, FormulaLogicalElementsShowTheirFileOnlyWhenItPasses) {
    write("f.frm", "a0*exp(-t/a1)\n0.5 0 1 1\n1 0 2 0\n");
    write("g.frm", "2t\n");
    const std::vector<std::string> file = {"100", "2", "Si", "0 1", "0 1", "Ti", "f", "f.frm"};
    Structure4& w = open(file, "1\n100 1 1\n");
    w.DisplayLE(2);
    EXPECT_EQ(w.Check1(2).Value(), forms::vbChecked);
    EXPECT_TRUE(w.Text6.Visible());
    EXPECT_EQ(w.Text6.Text(), "f.frm");
    EXPECT_FALSE(w.Frame3.Visible());
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_EQ(w.List1.List(6), "f");

    // Changing the record directly leaves the display as it is. Showing LE 1 and then LE 2 makes
    // the editor look at the file again, and the syntax error brings one box.
    Mod::STRedit.TRL.LogElt(2).FormulaFile = "g.frm";
    driver.boxes.answerBox(vb::vbOK, "Syntax error at 2'th item (t) in formula 2t in file g.frm");
    w.DisplayLE(1);
    w.DisplayLE(2);
    EXPECT_EQ(w.Check1(2).Value(), forms::vbUnchecked);
    EXPECT_FALSE(w.Text6.Visible());
    EXPECT_FALSE(w.Frame1.Visible());
}

// A box turns orange as soon as its text is typed and white again once Enter has stored the value.
// Storing also updates the record, the list line and the caption.
TEST_F(Structure4Test, RangeBoxesTakeABoundedValueOnEnter) {
    Structure4& w = open();
    w.DisplayLE(2);
    // A minimum at the maximum raises it.
    overtype(w.Text1(0), "30");
    EXPECT_EQ(w.Text1(0).BackColor(), kOrange);
    enter(w.Text1(0));
    // 30 is above the old maximum of 20, so the maximum becomes 30 + 1 = 31 and the range keeps a
    // positive width.
    EXPECT_EQ(w.Text1(1).Text(), "31");
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).DepthMin, 30);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).DepthMax, 31);
    EXPECT_EQ(w.List1.List(6), " 30  31");
    EXPECT_EQ(w.Text1(0).BackColor(), forms::vbWindowBackground);
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str (Unsaved)");

    // A value in another form is rewritten first and taken by the second Enter.
    overtype(w.Text1(0), "2.50");
    enter(w.Text1(0));
    EXPECT_EQ(w.Text1(0).Text(), "2.5");
    EXPECT_EQ(w.Text1(0).BackColor(), kOrange);
    // The first Enter has only rewritten 2.50 as 2.5: the record still holds 30, and the orange
    // colour says that the value is waiting.
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).DepthMin, 30);
    enter(w.Text1(0));
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).DepthMin, 2.5f);
    EXPECT_EQ(w.List1.List(6), " 2.5  31");

    // Typed back to the saved values: saved again.
    overtype(w.Text1(0), "10");
    enter(w.Text1(0));
    overtype(w.Text1(1), "20");
    enter(w.Text1(1));
    EXPECT_EQ(w.List1.List(6), " 10  20");
    // The caption loses its mark without a save, because the ranges are back at the 10 to 20 that
    // the file holds.
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str");

    // What is typed into a box, what the first Enter makes of it and what the second one stores. A
    // pointer to member picks the field of LE 2 to compare.
    struct Case {
        int box;
        const char* typed;
        const char* shown;
        float Mod::LogEltRec::*field;  // null: the thickness minimum
        float stored;
    };
    // Each text breaks a rule for its box: .001 is the least thickness, 1E+10 the greatest depth,
    // a concentration loses its minus sign, and 7 is cut to the greatest concentration, 1.
    const std::vector<Case> cases = {
        {4, "0.0001", ".001", nullptr, 0.001f},
        {0, "5e12", "1E+10", &Mod::LogEltRec::DepthMin, 1e10f},
        {2, "-0.3", ".3", &Mod::LogEltRec::ConcMin, 0.3f},
        {3, "7", "1", &Mod::LogEltRec::ConcMax, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        overtype(w.Text1(c.box), c.typed);
        enter(w.Text1(c.box));
        EXPECT_EQ(w.Text1(c.box).Text(), c.shown);
        enter(w.Text1(c.box));
        const float now = c.field ? Mod::STRedit.TRL.LogElt(2).*c.field : Mod::STRedit.MinThick;
        EXPECT_FLOAT_EQ(now, c.stored);
    }
    EXPECT_EQ(w.List1.List(0), " .001");

    // Concentration minimum at the maximum; depth maximum under the minimum.
    w.DisplayLE(2);
    // The minimum of 1 meets a maximum of 1. The maximum cannot give way as a depth does, since 1
    // is its upper limit, so it stays.
    overtype(w.Text1(2), "1");
    enter(w.Text1(2));
    EXPECT_EQ(w.Text1(3).Text(), "1");
    // The minimum is still the 1E+10 typed above. The box being edited wins: the maximum of 5
    // stands and the minimum drops to 5 - 1 = 4.
    overtype(w.Text1(1), "5");
    enter(w.Text1(1));
    EXPECT_EQ(w.Text1(0).Text(), "4");
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).DepthMin, 4);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).DepthMax, 5);
}

// The first Enter turns 0.5 into 0 in the box and leaves the stored 50000 alone; the second one
// stores the 0. A maximum of 0 means none, so the number leaves the first list line and the button
// comes back in place of the box.
TEST_F(Structure4Test, AMaximumThicknessUnderOneTFUSwitchesTheMaximumOff) {
    Structure4& w = open({"100 50000", "1", "Si", "0 1", "0 1"}, "1\n100 1\n");
    overtype(w.Text1(5), "0.5");
    enter(w.Text1(5));
    EXPECT_EQ(w.Text1(5).Text(), "0");
    EXPECT_EQ(Mod::STRedit.MaxThick, 50000);
    enter(w.Text1(5));
    EXPECT_EQ(Mod::STRedit.MaxThick, 0);
    EXPECT_EQ(Mod::STRedit.MinThick, 100);
    EXPECT_EQ(w.List1.List(0), " 100");
    EXPECT_FALSE(w.Text1(5).Visible());
    EXPECT_FALSE(w.Label2(5).Visible());
    EXPECT_TRUE(w.Command2.Visible());
}

TEST_F(Structure4Test, InclusionRangesFollowIntoTheOpenRoughnessWindow) {
    Structure4& w = open({"100", "2", "Si", "0 1", "0 1", "sphere", "1", "100 1", "5 50", "0 0.3"},
                         "1\n100 1 1\n");
    w.DisplayLE(2);
    // The recorder is told that it is open, because the ranges are passed on to a roughness window
    // that is showing. Clearing the calls removes those made while the editor loaded.
    rough.open = true;
    rough.calls.clear();
    overtype(w.Text1(0), "60");
    enter(w.Text1(0));
    // 60 is above the old maximum of 50, so both ends change, to 60 and 61, and both are sent on.
    // They are stored in the inclusion record and not in one of the LE records.
    EXPECT_EQ(Mod::STRedit.Incl.DepthMin, 60);
    EXPECT_EQ(Mod::STRedit.Incl.DepthMax, 61);
    EXPECT_EQ(w.List1.List(8), " 60  61");
    EXPECT_EQ(rough.calls, (std::vector<std::string>{"Text4(0) 60", "Text4(1) 61"}));
    // The molecule box does nothing on the inclusion LE.
    w.Text3.setText("Ga");
    int key = 13;
    // The handler is called directly, as the molecule box is hidden while the inclusions are
    // shown. LE 1 must keep Si, or Enter here would write into an LE that is not on the screen.
    w.Text3_KeyPress(key);
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(1).Formula, "Si");
}

TEST_F(Structure4Test, TheMoleculeBoxFiltersKeysAndTakesAMoleculeOnEnter) {
    Structure4& w = open();
    w.DisplayLE(2);
    int changes = 0;
    const auto previous = w.Text3.Change;
    // The wrapper counts the changes and passes them on to the editor's handler, so the box
    // behaves as before. It holds a reference to the local counter and is therefore replaced by
    // the previous handler at the end.
    w.Text3.Change = [&] {
        ++changes;
        w.Text3_Change();
    };
    w.Text3.setSelStart(static_cast<int>(w.Text3.Text().size()));
    driver.type(w.Text3, "[,+*");
    // Codes 3 and 22 are what Ctrl+C and Ctrl+V give in a key press. The handler refuses a key by
    // setting it to 0 through the reference.
    for (int k : {3, 22}) {
        int key = k;
        w.Text3_KeyPress(key);
        EXPECT_EQ(key, 0) << k;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(w.Text3.Text(), "Ti");
    driver.type(w.Text3, "()=?");
    // Four accepted characters give four changes; the refused ones before them gave none.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(w.Text3.Text(), "Ti()=?");

    // A text the parser refuses changes nothing.
    overtype(w.Text3, "Si 1 O");
    // One report for the Enter, naming how a molecule is written; the parser's own boxes
    // would only say the same again.
    driver.boxes.answerBox(vb::vbOK, "Error in molecule Si 1 O:  Parse_Mol error code = ");
    enter(w.Text3);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Structure4.Text3_KeyPress error");
    EXPECT_EQ(Mod::STRedit.TRL.LogElt(2).Formula, "Ti");
    EXPECT_EQ(w.List1.List(5), "Ti");

    overtype(w.Text3, "Ga 1 As 1");
    enter(w.Text3);
    // The editor spaces molecules in its own way, so the comparison is made on the squeezed text.
    EXPECT_EQ(squeezed(w.List1.List(5)), "Ga 1 As 1");
    EXPECT_GE(Mod::STRedit.TRL.LogElt(2).MolIndex, 1) << "LE 2 is a molecule now";
    EXPECT_EQ(w.Caption(), "Edit Structure File:  t.str (Unsaved)");
    EXPECT_EQ(w.Text3.BackColor(), forms::vbWindowBackground);
    EXPECT_EQ(squeezed(w.ShownMolText), "Ga 1 As 1");
    w.Text3.Change = previous;
}

TEST_F(Structure4Test, DensityBoxesConvertWhileTypedAndTakeTheAtomicDensity) {
    Structure4& w = open();
    const std::string mass = w.Text2(1).Text();
    // Setting one density box fills the other through the molecule's mean atomic mass, without an
    // Enter and without storing anything.
    w.Text2(0).setText("2");
    const std::string massOf2 = w.Text2(1).Text();
    EXPECT_NEAR(vb::Val(massOf2),
                2 * (parser_test::kMassSi + 2 * parser_test::kMassO) / 3 * parser_test::kAmu, 1e-4);
    w.Text2(0).setSelStart(1);
    // "2." has the same value as "2". Converting or rewriting at this moment would disturb a user
    // who is about to type the decimals.
    driver.type(w.Text2(0), ".");
    EXPECT_EQ(w.Text2(0).Text(), "2.");
    EXPECT_EQ(w.Text2(1).Text(), massOf2) << "no conversion while the decimals are typed";
    // Enter tidies "2." to "2", stores the density and writes it behind the molecule in the
    // molecule box.
    enter(w.Text2(0));
    EXPECT_EQ(w.Text2(0).Text(), "2");
    EXPECT_EQ(w.Text3.Text(), "Si 1 O  2  2");
    EXPECT_FLOAT_EQ(Mod::STRedit.TRL.LogElt(1).Density, 2);
    EXPECT_NE(mass, massOf2);

    // A mass density converts into the atomic density: n = rho / (mean mass x amu).
    w.Text2(1).setText("2.2");
    EXPECT_NEAR(vb::Val(w.Text2(0).Text()),
                2.2 / ((parser_test::kMassSi + 2 * parser_test::kMassO) / 3 * parser_test::kAmu),
                1e-3);

    // With a molecule text that does not parse nothing is converted or taken, and the keys
    // of the density raise no box: the molecule box is reported on its own Enter.
    w.Text3.setText("Si 1 Xx");
    w.Text2(0).setSelStart(static_cast<int>(w.Text2(0).Text().size()));
    driver.type(w.Text2(0), ".");
    enter(w.Text2(0));
    // The prompt after the << is evaluated only when the expectation fails, so front is not called
    // on an empty list.
    EXPECT_TRUE(driver.boxes.boxes.empty()) << driver.boxes.boxes.front().prompt;
    // Orange shows that the value was not taken, and the record keeps the 2 stored by the earlier
    // Enter.
    EXPECT_EQ(w.Text2(0).BackColor(), kOrange);
    EXPECT_FLOAT_EQ(Mod::STRedit.TRL.LogElt(1).Density, 2);
}

TEST_F(Structure4Test, LabelsNormaliseSplitUndoAndJoin) {
    Structure4& w = open({"100", "2", "Si 1 O 3", "0 1", "0 1", "Al", "0 1", "0 1"},
                         "1\n100 1 1\n");
    // Normalising turns the amounts into percentages: 1 and 3 add up to 4, which gives 25 and 75.
    // The result goes into the record as well as the box.
    driver.click(w.Label6);
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(1).Formula), "Si 25 O 75");
    EXPECT_EQ(w.Label6.Caption(), "N");

    // A text the parser refuses is not normalised (zero amounts are refused there).
    w.Text3.setText("Si 0 O 0");
    // One report: the parser's error text and what its own box said of the amount.
    driver.boxes.answerBox(vb::vbOK, "concentration not recognised");
    driver.click(w.Label6);
    EXPECT_EQ(w.Label6.Caption(), "N");
    EXPECT_EQ(w.Text3.Text(), "Si 0 O 0");
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(1).Formula), "Si 25 O 75");

    const bool warnings = Mod::WarningsShown;
    w.DisplayLE(2);
    w.Text3.setText("Si 1 O 2 Al 3");
    enter(w.Text3);
    const std::string shown = w.Text3.Text();
    // The split is made at the cursor, here just behind the amount of O. The search uses two
    // blanks because it runs on the text as the editor wrote it after Enter.
    w.Text3.setSelStart(static_cast<int>(shown.find("O  2") + 4));
    driver.click(w.Label7(0));
    // Each part is put in brackets and followed by the sum of its old amounts: 1 + 2 = 3 for Si
    // and O, and 3 for Al, whose own amount becomes 1. The next label undoes this.
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(2).Formula), "( Si 1 O 2 ) 3 ( Al 1 ) 3");
    EXPECT_EQ(Mod::WarningsShown, warnings);
    driver.click(w.Label7(1));
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(2).Formula), squeezed("Si 1 O 2 Al 3"));
    EXPECT_EQ(Mod::WarningsShown, warnings);

    w.Text3.setText("( Si 1 O 2 ) 2 ( Al 1 N 1 ) 1");
    enter(w.Text3);
    EXPECT_TRUE(w.Label7(2).Enabled());
    driver.click(w.Label7(2));
    // Joining multiplies the amounts by that of their sub-molecule: 2 x 1 = 2 for Si, 2 x 2 = 4
    // for O, while Al and N keep 1.
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(2).Formula), "Si 2 O 4 Al 1 N 1");
    EXPECT_FALSE(w.Label7(2).Enabled()) << "one sub-molecule now";

    w.Text3.setText("( Si 1 O 2 ) 2 ( Al 2 O 3 ) 1");
    enter(w.Text3);
    // Both sub-molecules contain O, so the joined text would name it twice and is refused. The
    // record keeps the form with brackets, and the warnings flag is as it was.
    driver.boxes.answerBox(vb::vbOK, "All elements in the molecule Si 2 O 4 Al 2 O 3 are not different!");
    driver.click(w.Label7(2));
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(2).Formula), "( Si 1 O 2 ) 2 ( Al 2 O 3 ) 1");
    EXPECT_EQ(Mod::WarningsShown, warnings);
}

TEST_F(Structure4Test, TheInclusionShapeLabelSwitchesTheShapeInTheRoughnessWindow) {
    Structure4& w = open({"100", "2", "Si", "0 1", "0 1", "sphere", "1", "100 1", "5 50", "0 0.3"},
                         "1\n100 1 1\n");
    // The load set the caption only, with the roughness window disabled.
    EXPECT_EQ(w.Label4.Caption(), "SphIncl");
    // The order matters: the window is loaded, then disabled while the editor sets up its caption,
    // then enabled again. Without the disabling, setting up would look like a click on the label.
    EXPECT_EQ(rough.calls.front(), "load");
    EXPECT_EQ(rough.calls.at(1), "disable");
    EXPECT_EQ(rough.calls.at(2), "enable");
    EXPECT_EQ(w.Check1(3).ToolTipText(),
              "QVRv9 Manual 14.2: If this box is checked the logical element is: Spherical "
              "Inclusions");
    w.DisplayLE(2);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure4-inclusions.png").empty());
    rough.calls.clear();
    // A click changes the shape and has the roughness window carry it out, with type 2 for
    // cylinders and type 1 for spheres.
    driver.click(w.Label4);
    EXPECT_EQ(w.Label4.Caption(), "CylIncl");
    EXPECT_EQ(rough.calls, (std::vector<std::string>{"show", "Combo2 2", "OK"}));
    rough.calls.clear();
    driver.click(w.Label4);
    EXPECT_EQ(rough.calls, (std::vector<std::string>{"show", "Combo2 1", "OK"}));
    // With the roughness window disabled a click changes the caption and the tips but calls
    // nothing, as during loading.
    rough.on = false;
    rough.calls.clear();
    driver.click(w.Label4);
    EXPECT_EQ(w.Label4.Caption(), "CylIncl");
    EXPECT_EQ(w.Label3(3).ToolTipText(),
              "QVRv9 Manual 14.2: If this box is checked the logical element is: Cylindrical "
              "Inclusions");
    EXPECT_TRUE(rough.calls.empty());
}

TEST_F(Structure4Test, TheFormulaBoxFindsAndChecksAFile) {
    Structure4& w = open();
    write("f.frm", "a0*exp(-t/a1)\n0.5 0 1 1\n1 0 2 0\n");
    // The blanks around the name are trimmed before the file is looked for.
    w.Text6.setText(" f.frm ");
    int key = 13;
    w.Text6_KeyPress(key);
    EXPECT_EQ(w.Text6.Text(), "f.frm");

    w.Text6.setText("g.frm");
    // The three answers follow the order of the dialogs: the missing file, the browse dialog,
    // which is cancelled, and the warning about that. The name typed stays in the box.
    driver.boxes.answerBox(vb::vbOK, "File g.frm does not exist");
    driver.boxes.answerFile(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Browsing cancelled for Formula file");
    w.Text6_KeyPress(key);
    ASSERT_EQ(driver.boxes.fileDialogs.size(), 1u);
    EXPECT_EQ(driver.boxes.fileDialogs[0].dialogTitle, "Browse for Formula File");
    EXPECT_EQ(driver.boxes.boxes.back().title, "Structure4.Text6_KeyPress warning");
    EXPECT_EQ(w.Text6.Text(), "g.frm");

    // A file chosen in the dialog is looked for in the data directory.
    vb::FileDialogAnswer chosen;
    chosen.fileName = (fs::path(data) / "f.frm").string();
    driver.boxes.answerBox(vb::vbOK, "File g.frm does not exist");
    driver.boxes.answerFile(chosen);
    w.Text6_KeyPress(key);
    // The dialog gives a full path, but the box takes the bare file name.
    EXPECT_EQ(w.Text6.Text(), "f.frm");
}

TEST_F(Structure4Test, ListClicksResizeAndUnload) {
    Structure4& w = open({"100", "4", "Si", "0 1", "0 1", "Ti", "10 20", "0 0.5", "Al", "0 0",
                          "0 1", "sphere", "1", "100 1", "5 50", "0 0.3"});
    for (auto [line, le] : std::vector<std::pair<int, int>>{{1, 1}, {7, 2}, {10, 3}, {12, 4}}) {
        driver.select(w.List1, line);
        EXPECT_EQ(w.LElt, le) << line;
    }
    // At both widths the list is 705 narrower than the left edge of the right-hand controls: 6600
    // - 705 = 5895 and 7600 - 705 = 6895.
    for (auto [width, left, list] :
         std::vector<std::tuple<float, float, float>>{{9000, 6600, 5895}, {10340, 7600, 6895}}) {
        w.setWidth(width);
        w.Form_Resize();
        EXPECT_EQ(w.LogElt.Left(), left);
        EXPECT_EQ(w.List1.Width(), list);
        EXPECT_EQ(w.Text3.Width(), list);
        EXPECT_EQ(w.Command4(0).Left(), left - 360);
    }
    w.Move(300, 450, 10340, 6675);
    // Unloading records the place for the next opening and takes the companion windows along, each
    // of the two simple ones once.
    forms::Unload<Structure4>();
    const Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure4);
    EXPECT_FALSE(place.Open);
    EXPECT_EQ(place.Left, 300);
    EXPECT_EQ(place.Top, 450);
    EXPECT_EQ(place.Width, 10340);
    EXPECT_EQ(selection.unloads, 1);
    EXPECT_EQ(leEditor.unloads, 1);
    EXPECT_EQ(rough.calls.back(), "unload");

    // The next opening takes the place back.
    Structure4& again = open();
    EXPECT_EQ(again.Left(), 300);
    EXPECT_EQ(again.Width(), 10340);
}

TEST_F(Structure4Test, AProfileThatDoesNotFitIsReplacedOnlyAfterAYes) {
    // Sample 2's own profile is broken: the editor does not look at it.
    Mod::NumSamples = 2;
    // Samples count from 1, so two samples need three entries and entry 0 is a filler.
    Mod::Samples.assign(3, Mod::SampleRec{});
    Mod::Samples[1].StructFile = Mod::Samples[2].StructFile = "t";
    write("t02.prf", "garbage\n");
    open();
    // This is the fitting profile for three LEs: one layer with 3 + 2 = 5 columns. Extra columns
    // are accepted, and no question is asked.
    EXPECT_EQ(read("qvr.prf"), "1\n100 1 1 1 1 1\n");
    closeWindows();

    driver.boxes.answerBox(vb::vbNo, "qvr.prf does not fit structure t.str. Replace it by a default profile (the "
                              "present one is kept as keepQVR.PRF)?");
    // A single column is too few for three LEs, so the editor asks. After a No it opens all the
    // same and leaves the profile as it is.
    open(kT, "1\n100 1\n");
    EXPECT_EQ(read("qvr.prf"), "1\n100 1\n");
    closeWindows();

    driver.boxes.answerBox(vb::vbYes, "qvr.prf does not fit structure t.str");
    open(kT, "1\n100 1\n");
    EXPECT_TRUE(Mod::PRFfitsStructure("qvr.prf", Mod::STRfile));
    // The copy is kept from before the replacement and so still has the single column, while the
    // working copy starts from the new default profile.
    EXPECT_EQ(read("keepQVR.PRF"), "1\n100 1\n");
    EXPECT_EQ(read("temporaryQVR.PRF"), read("qvr.prf"));
}

TEST_F(Structure4Test, TheMainWindowEntriesAreWiredToTheEditor) {
    // The hooks are shared by the whole program. Emptying them first shows that it is the install
    // call that wires the menus, and emptying them at the end leaves nothing wired behind.
    MainWindows::hooks() = {};
    EXPECT_FALSE(MainWindows::MenuWired("mnuNewStruc"));
    StructureWindows::InstallStructureLinks();
    EXPECT_TRUE(MainWindows::MenuWired("mnuNewStruc"));
    EXPECT_TRUE(MainWindows::MenuWired("mnuEditStructure"));
    write("t.str", "100\n1\nSi\n0 1\n0 1\n");
    write("qvr.prf", "1\n100 1\n");
    std::string name = "t";
    std::int16_t flag = 0;
    // The fixture's open goes through the menu. Here the structure is read by hand first, because
    // the hook is called directly and the editor works on the structure already in STRfile.
    Mod::QVRcontrol::ReadStructureFile(name, flag);
    MainWindows::hooks().structure4();
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    EXPECT_TRUE(forms::the<Structure4>().Visible());
    MainWindows::hooks() = {};
}

}  // namespace
