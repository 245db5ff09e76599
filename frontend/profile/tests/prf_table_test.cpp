// The tabular editor's rows, typed rows, marks and change arithmetic, the flag matrix with its
// window, and the preparation of the flag files from the run's start profile.

#include "frontend/profile/prf_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/main/shared_state.hpp"
#include "frontend/profile/ord_editors.hpp"
#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace {

namespace fs = std::filesystem;
namespace PT = Mod::PrfTable;

// Sets up no structure, so tests that need one call structure() first. VarMatrixTest builds on
// this class.
class PrfTableTest : public profile_test::ProfileTest {};

TEST_F(PrfTableTest, RowsShowTheLayersWithoutTheInclusionFlag) {
    structure(2);
    Mod::PRFrec r = record({{100, 1, 0}, {200, .5f, .5f}, {300, 0, 1}}, 2);
    // A row shows the layer number, the thickness, two blanks and then the remaining columns with
    // a blank after each. RowWithoutNumber takes off the number, which leaves the part that is
    // typed.
    EXPECT_EQ(PT::LayerRow(r, 1), "1 100  1 0 ");
    EXPECT_EQ(PT::LayerRow(r, 2), "2 200  .5 .5 ");
    EXPECT_EQ(PT::RowWithoutNumber(PT::LayerRow(r, 3)), "300  0 1 ");
    // With inclusions (LE 3 the inclusion fraction, column 4 its flag) and roughness with
    // its variation column (5 and 6), the flag column stays hidden.
    Mod::PRFrec q = record({{50, .7f, .2f, .1f, 1, 4, 1}}, 3);
    // These three flags, together with the number of LEs, decide the column positions. With three
    // LEs the inclusion flag is column 4, the roughness 5 and its variation 6; without inclusions
    // the roughness would move down to 4.
    q.inclFL = -1;
    q.roughFL = -1;
    q.roughVarFL = -1;
    EXPECT_EQ(PT::RoughColumn(q), 5);
    EXPECT_EQ(PT::RoughVarColumn(q), 6);
    EXPECT_EQ(PT::InclFlagColumn(q), 4);
    // The record has seven values but the row shows six: the 1 of column 4 is left out, and the
    // closing 4 1 are roughness and variation.
    EXPECT_EQ(PT::LayerRow(q, 1), "1 50  .7 .2 .1 4 1 ");
    // The row entered as shown, with or without its closing blank, changes nothing, the
    // hidden flag included.
    for (const std::string& shown :
         {std::string("50  .7 .2 .1 4 1 "), std::string("50  .7 .2 .1 4 1")}) {
        // A row cannot tell the editor about the hidden flag, so text equal to the shown row has
        // to leave the record untouched. Otherwise merely confirming a row would clear the flag.
        PT::TypeRow(q, 1, shown);
        const std::vector<float> kept = {50, .7f, .2f, .1f, 1, 4, 1};
        for (int j = 0; j <= 6; ++j) EXPECT_FLOAT_EQ(q.Values(1, j), kept[j]) << j;
    }
    // A typed row fills the shown columns in order; the hidden flag takes 0.
    PT::TypeRow(q, 1, "60 .5 .3 .2 7");
    // The five numbers go to columns 0, 1, 2, 3 and 5. Column 4 is skipped and set to 0, and
    // column 6 gets 0 because no number was typed for it.
    const std::vector<float> want = {60, .5f, .3f, .2f, 0, 7, 0};
    for (int j = 0; j <= 6; ++j) EXPECT_FLOAT_EQ(q.Values(1, j), want[j]) << j;
}

TEST_F(PrfTableTest, LogicalElementRowsEndWithTheInclusionRow) {
    structure(3, true);
    // Only the two ordinary LEs have names. The third is the inclusion, and its row is made up
    // from the inclusion settings instead.
    Mod::STRfile.TRL.LogElt.ReDim(0, 2);
    Mod::STRfile.TRL.LogElt(1).Name = "Au";
    Mod::STRfile.TRL.LogElt(2).Name = "Si";
    Mod::STRfile.Incl.InclType = 1;
    Mod::PRFrec r = record({{100, 1, 0, 0, 0}}, 3);
    EXPECT_EQ(PT::LERows(r, Mod::STRfile),
              (std::vector<std::string>{"1 Au", "2 Si", "Inclusions type  void (spheres)"}));
    Mod::STRfile.Incl.InclType = 2;
    // InclType picks the shape, 1 for spheres and 2 for cylinders. HostLE picks the name of the
    // filling, so 2 gives the name of LogElt(2), Si, in place of void.
    Mod::STRfile.Incl.HostLE = 2;
    EXPECT_EQ(PT::LERows(r, Mod::STRfile).back(), "Inclusions type  Si (cylinders)");
}

TEST_F(PrfTableTest, RoughnessMarksFollowTheirOwnRows) {
    // One LE, so column 2 is the roughness and column 3 its variation mark.
    Mod::PRFrec r = record({{10, 1, 5, 0}, {20, 1, 5, 0}, {30, 1, 5, 0}}, 1);
    r.roughFL = -1;
    r.roughVarFL = -1;
    // This list counts layers from 0, unlike the layer lists of ApplyThickness and ApplyLE: its
    // second entry belongs to layer 2.
    PT::MarkRoughVariation(r, {true, true, false});
    EXPECT_EQ(r.Values(1, 3), 0) << "the first layer is never marked";
    EXPECT_EQ(r.Values(2, 3), 1);
    EXPECT_EQ(r.Values(3, 3), 0);
    // Without the variation column the mark for layer 3 must be ignored, since column 3 would then
    // not belong to the roughness.
    r.roughVarFL = 0;
    PT::MarkRoughVariation(r, {false, false, true});
    EXPECT_EQ(r.Values(3, 3), 0) << "no variation column, no mark";
}

TEST_F(PrfTableTest, ChangeBoxesShowTheNormalFormAndApplyIt) {
    struct Case {
        std::string typed, shown;
        float value;
    };
    // The normal form has a digit before the point, no exponent and no needless leading zeros, but
    // it keeps the zeros typed at the end, as in 7.250. Text that is no number turns into 000 with
    // the value 0.
    const Case cases[] = {{".5", "0.5", .5f},         {"0.5", "0.5", .5f},    {"1e3", "1000", 1000},
                          {"250", "250", 250},        {"-0.5", "-0.5", -.5f}, {"abc", "000", 0},
                          {"007.250", "7.250", 7.25f}};
    for (const Case& c : cases) {
        // Starts at a value that none of the cases yields, so that a result left unset would be
        // noticed.
        float x = -1;
        EXPECT_EQ(PT::NormalForm(c.typed, x), c.shown) << c.typed;
        EXPECT_FLOAT_EQ(x, c.value) << c.typed;
    }
    Mod::PRFrec r = record({{100, 1, 2}, {200, 3, 4}, {300, 5, 6}}, 2);
    // Entry 0 is unused and the others match the layer numbers, so this selects layers 1 and 3.
    const std::vector<bool> layers = {false, true, false, true};
    // With no mode set the value replaces the old one. The first switch adds it, the first two
    // together change by a share, and the third, used for LEs, changes by a factor.
    PT::ChangeModes to, byTFU{true, false, false}, byPercent{true, true, false};
    PT::ApplyThickness(r, layers, to, 250);
    EXPECT_EQ(r.Values(1, 0), 250);
    EXPECT_EQ(r.Values(2, 0), 200);
    EXPECT_EQ(r.Values(3, 0), 250);
    PT::ApplyThickness(r, layers, byTFU, 10);
    EXPECT_EQ(r.Values(1, 0), 260);
    // The share is passed as a fraction, not as a percentage: 260 * (1 - 0.5) = 130. The thickness
    // went from 300 to 250, to 260 and then here.
    PT::ApplyThickness(r, layers, byPercent, -.5f);
    EXPECT_EQ(r.Values(3, 0), 130) << "-0.5 halves";
    // The LE list leaves entry 0 unused as well, so this selects LE 2 and sets it to 2 in layers 1
    // and 3.
    PT::ApplyLE(r, layers, {false, false, true}, to, 2);
    EXPECT_EQ(r.Values(1, 2), 2);
    EXPECT_EQ(r.Values(3, 2), 2);
    EXPECT_EQ(r.Values(2, 2), 4) << "an unselected layer keeps its amount";
    EXPECT_EQ(r.Values(1, 1), 1) << "an unselected LE keeps its amount";
    // The factor is added to 1 before multiplying, so layer 3 goes from 5 to 5 * (1 + 1) = 10.
    PT::ApplyLE(r, layers, {false, true, false}, PT::ChangeModes{false, false, true}, 1);
    EXPECT_EQ(r.Values(3, 1), 10) << "factor 1 doubles";
    const std::vector<float> before = {r.Values(1, 1), r.Values(1, 2)};
    // Layers are selected but no LE is, so the value 9 must not reach any amount.
    PT::ApplyLE(r, layers, {false, false, false}, to, 9);
    EXPECT_EQ(r.Values(1, 1), before[0]);
    EXPECT_EQ(r.Values(1, 2), before[1]);
}

// Values a single cannot carry in the seven digits a row shows: a row entered as shown, a
// row typed anew and a thickness set in the change box are saved with the digits of the file
// or of the keys.
TEST_F(PrfTableTest, EnteredRowsAndSetValuesAreSavedWithTheirOwnDigits) {
    structure(2);
    const std::string fine = "2\n10.123456 1 1.23456e-6\n123456.789 0 1\n";
    write("fine.prf", fine);
    Mod::PRFrec rec;
    ASSERT_TRUE(Mod::LoadPRFrec("fine.prf", rec));
    // The row shows seven digits, so the file's 123456.789 appears as 123456.8. Saving what is
    // shown would lose the rest.
    EXPECT_EQ(PT::LayerRow(rec, 2), "2 123456.8  0 1 ");
    // Each row is entered just as it is shown. The editor recognises it as unchanged and keeps the
    // text read from the file.
    for (int k = 1; k <= 2; ++k) PT::TypeRow(rec, k, PT::RowWithoutNumber(PT::LayerRow(rec, k)));
    rec.PRFname = "saved.prf";
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    // The items are the file's own text, down to the small e of the exponent; only the spacing is
    // the writer's.
    EXPECT_EQ(read("saved.prf"), " 2 \n10.123456 1 1.23456e-6 \n123456.789 0 1 \n \n");

    // These rows differ from what is shown, so the typed text takes over, including the plus sign
    // and the missing zero before the point.
    PT::TypeRow(rec, 1, "20.123456 1 2.5e-7");
    PT::TypeRow(rec, 2, "+123456.789 .25 1");
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    EXPECT_EQ(read("saved.prf"), " 2 \n20.123456 1 2.5e-7 \n+123456.789 .25 1 \n \n");

    const std::vector<bool> second = {false, false, true};
    float x = 0;
    // The normal form gives both the number and its text. Both are passed on, because the number
    // alone could not restore the last digits.
    ASSERT_EQ(PT::NormalForm("234567.891", x), "234567.891");
    PT::ApplyThickness(rec, second, PT::ChangeModes{}, x, "234567.891");
    PT::ApplyLE(rec, second, {false, true, false}, PT::ChangeModes{}, .123456789f, "0.123456789");
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    // Only the two items that were set have new text; layer 1 and the last amount keep theirs.
    EXPECT_EQ(read("saved.prf"), " 2 \n20.123456 1 2.5e-7 \n234567.891 0.123456789 1 \n \n");
    // A value computed from the typed one is no longer the text: its short form is written.
    PT::ApplyThickness(rec, second, PT::ChangeModes{true, false, false}, 1, "1");
    // The sum of 234567.891 and 1 matches neither text, so it is written in seven digits as
    // 234568.9. The amount beside it was not touched and keeps its nine decimals.
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    EXPECT_EQ(read("saved.prf"), " 2 \n20.123456 1 2.5e-7 \n234568.9 0.123456789 1 \n \n");
}

TEST_F(PrfTableTest, SaveTargetsAndTheirTexts) {
    EXPECT_EQ(PT::SaveTarget("QVR.PRF", false), "QVR.PRF");
    EXPECT_EQ(PT::SaveTarget("qvr.prf", false), "qvr.prf");
    // The second argument asks for the general file as well. The result is one text for display,
    // which SaveFiles splits again at the word between the names, so the two functions must agree
    // on that form.
    EXPECT_EQ(PT::SaveTarget("abc01.prf", true), "QVR.PRF and abc01.prf");
    EXPECT_EQ(PT::SaveFiles("QVR.PRF and abc01.prf"),
              (std::vector<std::string>{"QVR.PRF", "abc01.prf"}));
    const PT::SaveTips t = PT::SaveTipTexts("QVR.PRF", "QVR.PRF", true, 1, "abc01.prf");
    EXPECT_EQ(t.caption, "PRFed: textboxes write *.PRF");
    EXPECT_EQ(t.save,
              "Save profile file to QVR.PRF (no exit); with roughness column. If QVR is in "
              "rep-mode it will simulate spectra for this structure.");
    EXPECT_EQ(t.mode,
              "Carriage Return in text boxes saves QVR.PRF (click to change)To save to "
              "abc01.prf rightclick 'C' button.");
    EXPECT_EQ(PT::SaveTipTexts("x.prf", "x.prf", false, 0, "p").caption, "Profile file editor");
    // The switches mean the same as in the change boxes: none gives to (TFU), the first two by
    // (%), and the third by (factor).
    EXPECT_EQ(PT::ThicknessLabel({}, true).caption, "Change selected layers to (TFU) :-");
    EXPECT_EQ(PT::ThicknessLabel({true, true, false}, false).caption,
              "Change selected layer by (%) :-");
    EXPECT_EQ(PT::LELabel({false, false, true}, false).caption,
              "Change selected LE by (factor) :-");
}

// The matrix of a profile: 3 layers, 2 LEs, roughness without variation column.
class VarMatrixTest : public PrfTableTest {
  protected:
    // Builds structure and record together so that their columns agree, with each value at 1. With
    // inclusions there are two ordinary LEs and the inclusion as a third.
    Mod::VarMatrix matrix(int layers, bool inclusions, bool rough) {
        const int les = inclusions ? 3 : 2;
        structure(les, inclusions, rough ? 1 : -1);
        std::vector<std::vector<float>> rows;
        // Index of the last column. With inclusions and roughness it is 3 + 1 + 1 = 5, so a row
        // has six values, the thickness included.
        const int C = les + (inclusions ? 1 : 0) + (rough ? 1 : 0);
        for (int l = 0; l < layers; ++l) rows.push_back(std::vector<float>(C + 1, 1.0f));
        rec = record(rows, les);
        // The record's flags have to match the structure before Load, which works out the columns
        // of the matrix from both.
        rec.inclFL = inclusions ? -1 : 0;
        rec.roughFL = rough ? -1 : 0;
        rec.roughVarFL = 0;
        Mod::VarMatrix m;
        m.Load(rec, Mod::STRfile);
        return m;
    }
    // Kept after matrix() returns so that a test can change the mode or flags, load them again and
    // save the edits into the same record.
    Mod::PRFrec rec;
};

TEST_F(VarMatrixTest, WindowShowsTenRowsAndScrolls) {
    Mod::VarMatrix m = matrix(12, false, false);
    EXPECT_TRUE(m.ManyLayers);
    EXPECT_EQ(m.N, 2);
    EXPECT_EQ(m.lastCol(), 2);
    // A cell number is ten times the window row plus the column: 92 is row 9, column 2, the last
    // one shown. Number 3 is row 0, column 3, which lies beyond the last column.
    EXPECT_TRUE(m.shown(92));
    EXPECT_FALSE(m.shown(3));
    // Jumps to the end. Layers are counted from 0 here, so with twelve layers and ten rows the top
    // one is 12 - 10 = 2.
    m.scrollRows(3);
    EXPECT_EQ(m.TopLayer, 2) << "the last ten layers, 3 to 12";
    EXPECT_EQ(m.layerOf(0), 2);
    // Already at the end, so this must not push the window past the last layer.
    m.scrollRows(1);
    EXPECT_EQ(m.TopLayer, 2);
    m.scrollRows(2);
    // Move Down from row 9 scrolls one layer at a time, then stays.
    m.FocusCell = 90;
    // The focus stays in row 9 while the layers pass under it. No action is chosen yet, so these
    // moves change no flags.
    m.move(1, 0);
    m.move(1, 0);
    m.move(1, 0);
    EXPECT_EQ(m.TopLayer, 2);
    EXPECT_EQ(m.FocusCell, 90);
    // A column header covers the shown rows only.
    m.TopLayer = 0;
    m.actionButton(Mod::VarMatrix::Set);
    m.columnHeader(1);
    for (int l = 0; l < 10; ++l) EXPECT_TRUE(m.CellFlags[l][1]) << l;
    // CellFlags counts layers, not window rows, so the eleventh and twelfth layers keep their
    // flags although the header covers their column.
    EXPECT_FALSE(m.CellFlags[10][1]);
    EXPECT_FALSE(m.CellFlags[11][1]);
}

TEST_F(VarMatrixTest, ImmediateAndMultipleModes) {
    Mod::VarMatrix m = matrix(3, false, false);
    EXPECT_FALSE(m.ManyLayers);
    m.cellClick(0);
    EXPECT_FALSE(m.CellFlags[0][0]) << "None changes nothing";
    m.actionButton(Mod::VarMatrix::Set);
    m.cellClick(0);
    // In immediate mode a move applies the chosen action to the cell it arrives at, so one click
    // and two moves set all three layers.
    m.move(1, 0);
    m.move(1, 0);
    for (int l = 0; l < 3; ++l) EXPECT_TRUE(m.CellFlags[l][0]) << l;
    m.actionButton(Mod::VarMatrix::Invert);
    // The focus is already in the last row. The action is applied to that cell again, so Invert
    // clears it.
    m.move(1, 0);
    EXPECT_FALSE(m.CellFlags[2][0]);
    m.move(1, 0);
    EXPECT_TRUE(m.CellFlags[2][0]) << "the move that cannot leave flips it back";
    // Multiple: clicks select; the action buttons apply to the selection.
    m.toggleMode();
    m.cellClick(1);
    // Cell 12 is row 1, column 2. Clicking now only adds it to the selection and leaves the flags
    // alone.
    m.cellClick(12);
    EXPECT_FALSE(m.CellFlags[0][1]);
    m.actionButton(Mod::VarMatrix::Set);
    EXPECT_TRUE(m.CellFlags[0][1]);
    EXPECT_TRUE(m.CellFlags[1][2]);
    // With a selection the button acts once on the selected cells and does not become the action
    // for later clicks.
    EXPECT_EQ(m.Chosen, Mod::VarMatrix::Invert) << "the chosen action stays";
    m.toggleMode();
    // The selection is still marked after returning to immediate mode.
    EXPECT_TRUE(m.Bold[1]);
    EXPECT_TRUE(m.Bold[12]);
}

TEST_F(VarMatrixTest, ReducedViewPointsAtInclusionAndRoughness) {
    struct Case {
        bool inclusions, rough;
        std::vector<std::string> headers;
        std::vector<int> columns;
    };
    // LEs 1..3 with the inclusion fraction 3, its flag 4, roughness 5.
    const Case cases[] = {{false, false, {"T"}, {0}},
                          {false, true, {"T", "R"}, {0, 3}},
                          {true, true, {"T", "I", "R"}, {0, 3, 5}}};
    for (const Case& c : cases) {
        Mod::VarMatrix m = matrix(3, c.inclusions, c.rough);
        // The reduced view has one column each for thickness, inclusion and roughness. PRFfromORD
        // turns its column number into the record's: with both present, 2 becomes 5 because the
        // inclusion flag in column 4 has no header.
        m.toggleView();
        EXPECT_FALSE(m.ShowLEs);
        // Stops here on a mismatch, since the loop below uses lastCol() to index the expected
        // lists.
        ASSERT_EQ(m.lastCol() + 1, static_cast<int>(c.headers.size()));
        for (int g = 0; g <= m.lastCol(); ++g) {
            EXPECT_EQ(m.headerCaption(g), c.headers[g]) << g;
            EXPECT_EQ(m.PRFfromORD(g), c.columns[g]) << g;
        }
    }
}

TEST_F(VarMatrixTest, SaveOutsideManualModeKeepsTheEditsAsManual) {
    Mod::VarMatrix m = matrix(3, false, false);
    rec.PRFname = "QVR.PRF";
    rec.QVRPRFordFL = 0;
    // Default mode sets the flags from the amounts. These are all 1, so each flag is set, and the
    // second Load brings them into the matrix.
    Mod::SetPRFvarFlags(rec);
    m.Load(rec, Mod::STRfile);
    m.actionButton(Mod::VarMatrix::Clear);
    // Cell 11 is layer 1, column 1, counted from 0, which is VarFlags(1, 1) in the record.
    m.cellClick(11);
    technical.open = true;
    m.Save(rec);
    // The mode has to change with the edit. In default mode the amount 1 would set this flag again
    // at the next write, and the edit would be lost.
    EXPECT_EQ(rec.QVRPRFordFL, 2);
    EXPECT_EQ(rec.VarFlags(1, 1), 0);
    EXPECT_NE(rec.VarFlags(0, 1), 0);
    ASSERT_EQ(technical.listIndex, 2) << "the technical combo shows Manual";
    // The file read back holds the edit.
    Mod::PRFrec back = rec;
    // The flags are dimensioned anew so that the values checked come from the file and not from
    // the copied record.
    back.VarFlags.ReDim(0, 3, 0, 2);
    Mod::ReadPRFord(back, 0);
    EXPECT_EQ(back.VarFlags(1, 1), 0);
    EXPECT_NE(back.VarFlags(2, 1), 0);
}

TEST_F(PrfTableTest, SourceOfTheFlagFiles) {
    // While the setup window is open the name at the end of its label decides. Otherwise
    // NotFromSPX is looked at first: 0 means b.SPX whatever FromQVRprf holds. If it is -1,
    // FromQVRprf chooses between QVR.PRF for -1 and bs.PRF for 0.
    struct Case {
        bool setupOpen;
        std::string label;
        std::int16_t common, notFromSPX;
        std::string source;
    };
    const Case cases[] = {{true, "Search from bs.PRF", -1, -1, "bs.PRF"},
                          {true, "Sim from x.PRF", -1, -1, "x.PRF"},
                          {false, "", -1, -1, "QVR.PRF"},
                          {false, "", 0, -1, "bs.PRF"},
                          {false, "", -1, 0, "b.SPX"},
                          {false, "", 0, 0, "b.SPX"}};
    for (const Case& c : cases) {
        Mod::Techen.FromQVRprf = c.common;
        Mod::Techen.NotFromSPX = c.notFromSPX;
        EXPECT_EQ(Mod::OrdSource::Source(c.setupOpen, c.label), c.source) << c.label;
    }
}

TEST_F(PrfTableTest, PreparingAsksBeforeReplacingQVRPRF) {
    structure(2);
    Mod::BatchName = "abc";
    Mod::NumSamples = 1;
    Mod::CurSample = 1;
    Mod::Samples.assign(2, Mod::SampleRec{});
    // Two items in the row, where two LEs need three, so the profile does not fit the structure.
    const std::string misfit = "1\n100 1\n";
    write("QVR.PRF", misfit);
    vb::ScriptedDialogs& boxes = dialogs;
    // setDialogs returns the handler in use before, which is put back near the end of the test.
    vb::Dialogs* before = vb::setDialogs(&boxes);
    boxes.answerBox(vb::vbNo, "Replace QVR.PRF by a default profile?");
    Mod::OrdSource::Prepare("QVR.PRF");
    EXPECT_EQ(read("QVR.PRF"), misfit) << "No changes no file";
    EXPECT_FALSE(fs::exists(fs::path(data) / "QVRPRF.ORD"));
    boxes.answerBox(vb::vbYes, "Replace QVR.PRF by a default profile?");
    // After Yes the default takes the place of the misfit, and the flag file is made in the same
    // call.
    Mod::OrdSource::Prepare("QVR.PRF");
    EXPECT_TRUE(Mod::PRFfitsStructure("QVR.PRF", Mod::STRfile));
    EXPECT_TRUE(fs::exists(fs::path(data) / "QVRPRF.ORD"));
    // A sample profile that fits is copied over QVR.PRF after the question, its flags too.
    const std::string own = "2\n10 1 0\n20 0 1\n";
    write("abc01.prf", own);
    write("abcPRF01.ord", "0\n1 1 0\n1 0 1\n");
    boxes.answerBox(vb::vbYes, "Replace QVR.PRF by abc01.PRF?");
    // This source stands for the current sample's own profile: batch abc and sample 1 give
    // abc01.prf. Its flags in abcPRF01.ord go with it, so that QVR.PRF and QVRPRF.ORD belong
    // together afterwards.
    Mod::OrdSource::Prepare("bs.PRF");
    EXPECT_EQ(read("QVR.PRF"), own);
    EXPECT_EQ(read("QVRPRF.ORD"), read("abcPRF01.ord"));
    const std::string now = read("QVR.PRF");
    // With this source QVR.PRF is left alone. No reply is queued for it, and done() below confirms
    // that the earlier ones were used up.
    Mod::OrdSource::Prepare("x.PRF");
    EXPECT_EQ(read("QVR.PRF"), now);
    EXPECT_TRUE(boxes.done());
    vb::setDialogs(before);
    EXPECT_EQ(Mod::OrdSource::Caption(), "Setup abcPRF01.ORD");
    fs::remove(fs::path(data) / "abc01.prf");
    // Removing the sample's profile is enough to switch the caption to the general flag file.
    EXPECT_EQ(Mod::OrdSource::Caption(), "Setup QVRPRF.ORD");
}

}  // namespace
