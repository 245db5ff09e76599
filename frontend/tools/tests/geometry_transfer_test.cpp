// The report values for the geometry editors without the editors: the calibration line's gain
// and offset, the solid angle's charges and text, the polynomial line's items and its check
// against the main window's lists, and which polynomial lines belong to which spectrum (our
// engine's report of the gold-on-silicon run with a polynomial for silicon, and hand-made ones).

#include <gtest/gtest.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/geometry_transfer.hpp"
#include "frontend/tools/results_report.hpp"
#include "frontend/tools/tests/results_fixture.hpp"

namespace {

using Mod::ListId;
using Strings = std::vector<std::string>;
namespace TR = Mod::TextResults;

// The form of a polynomial line: element symbol, fixed label, then five numbers. The same text is
// compared with a line of the report file in the last test, so the spacing and exponents here must
// match that file exactly.
const std::string kSiLine =
    "Si MS correction polynomial:  120  0.10000E+01  0.20000E-02 -0.10000E-05 -0.50000E-08";

class GeometryTransfer : public results_test::ResultsTest {
  protected:
    // Fills the main window's four lists that the transfer code looks through.
    void lists(const Strings& l1, const Strings& l2, const Strings& l3, const Strings& l5) {
        samples.list(ListId::List1).items = l1;
        samples.list(ListId::List2).items = l2;
        samples.list(ListId::List3).items = l3;
        samples.list(ListId::List5).items = l5;
        // Starts each list without a selection, so that an index of 0 found after a call proves
        // that the call selected the entry.
        for (ListId id : {ListId::List1, ListId::List2, ListId::List3, ListId::List5})
            samples.list(id).index = -1;
    }
};

TEST_F(GeometryTransfer, CalibrationLineGivesGainAndOffset) {
    double gain = 0, offset = 0;
    ASSERT_TRUE(TR::CalibrationGainOffset(
        "E = 0.20000E+01 ch + 0.10000E+02 keV, Charge = 0.10000E+02 puC,  Omega = 0.50000E+01 msr",
        gain, offset));
    EXPECT_EQ(gain, 2);
    EXPECT_EQ(offset, 10);
    // A negative offset still follows the plus sign, as "+ -0.12500E+02", so the sign has to be
    // read as part of the number. The line may also end early, since only the part up to the
    // offset is needed.
    ASSERT_TRUE(TR::CalibrationGainOffset("E = 0.25000E+01 ch + -0.12500E+02 keV, Charge", gain, offset));
    EXPECT_EQ(gain, 2.5);
    EXPECT_EQ(offset, -12.5);
    EXPECT_FALSE(TR::CalibrationGainOffset("", gain, offset));
}

// Follows the values of the solid angle step: the fitted charge from the report line, the
// collected charge from a text, the association that used the geometry, and the text of the
// result.
TEST_F(GeometryTransfer, SolidAngleTakesTheFittedAndTheCollectedCharge) {
    const std::string include = "Please select the line including the charge in the QVR Results window";
    struct Case {
        std::string line;
        int index;
        std::string message;
    };
    // A line needs more than a charge to pass. The second row fails on its index of -1 and the
    // fourth because it is no calibration line, though both contain a readable charge. The last
    // row is accepted as a line and fails on the number.
    const Case cases[] = {
        {"E = 0.2E+01 ch + 0.0E+00 keV, Charge = 0.12000E+02 puC,  Omega = 0.5E+01 msr", 3, ""},
        {"E = 0.2E+01 ch, Charge = 0.12000E+02 puC", -1, include},
        {"", 3, "Please select the line containing the fitted charge in the QVR Results window"},
        {"Detector calib file d.cal, Charge = 0.12000E+02 puC,  Omega = 0.5E+01 msr", 3, include},
        {"E = 0.2E+01 ch, Charge = abc puC", 3,
         "Something wrong with the charge in line E = 0.2E+01 ch, Charge = abc puC"},
    };
    for (const Case& c : cases) {
        float charge = 0;
        // The function returns its message, and an empty one means success. The charge is compared
        // only then, as a failed call promises no value.
        EXPECT_EQ(TR::SolidAngleCharge(c.line, c.index, charge), c.message) << c.line;
        if (c.message.empty()) {
            EXPECT_EQ(charge, 12);
        }
    }
    float collected = 0;
    // Blanks around the number are ignored. Zero, empty text and words are refused, and so is
    // 1E-13, which is positive but too small to be a usable charge.
    EXPECT_EQ(TR::CollectedChargeCheck(" 10 ", collected), "");
    EXPECT_EQ(collected, 10);
    for (const char* bad : {"0", "", "x", "1E-13"})
        EXPECT_EQ(TR::CollectedChargeCheck(bad, collected), std::string("Charge ") + bad + " is not valid");

    // The association measured with the geometry, not the one at the geometry's place.
    lists({"a.dat", "b.dat"}, {"g1", "g2"}, {"a.dat ==> g2", "b.dat ==> g1 (1)"}, {"10", "20"});
    // The name after the arrow decides, and a link mark such as " (1)" is not part of it. Going by
    // position would give 0 for g1 here, the reverse of the right answer.
    EXPECT_EQ(TR::AssociationUsing("g1"), 1);
    EXPECT_EQ(TR::AssociationUsing("g2"), 0);
    EXPECT_EQ(TR::AssociationUsing("g3"), -1);
    // The worked numbers of the case: solid angle 5 times fitted charge 12, divided by 20, the
    // List5 charge at the place of g1's association, gives 3.
    EXPECT_EQ(5.0f * 12 / 20, 3.0f);
    EXPECT_EQ(TR::SolidAngleText(3), "3");
    EXPECT_EQ(TR::SolidAngleText(1.2f), "1.2");
    // The text has no zero before the decimal point, unlike the numbers written to geometry files,
    // where 0.25 keeps it.
    EXPECT_EQ(TR::SolidAngleText(0.25f), ".25");
}

TEST_F(GeometryTransfer, PolynomialLineItemsAndItsCheck) {
    std::string symbol;
    std::array<std::string, 5> texts;
    ASSERT_TRUE(TR::PolynomialTexts(kSiLine, symbol, texts));
    EXPECT_EQ(symbol, "Si");
    // The items stay exactly as the report spells them, exponents included. Turning them into
    // numbers is left to AssignPolyPrelim.
    EXPECT_EQ(texts, (std::array<std::string, 5>{"120", "0.10000E+01", "0.20000E-02",
                                                 "-0.10000E-05", "-0.50000E-08"}));
    EXPECT_FALSE(TR::PolynomialTexts("Si MS correction polynomial:", symbol, texts))
        << "the search ends at the line's end";

    // The smallest consistent main window: one data file, one geometry, the association between
    // them and one charge. Each row changes only the line, the assignment number or List3.
    const Strings one = {"a.dat"}, geo = {"g1"}, assoc = {"a.dat ==> g1"}, charge = {"10"};
    struct Case {
        std::string line;
        int t;
        Strings l3;
        std::string message;
    };
    const Case cases[] = {
        {kSiLine, 0, assoc, ""},
        {"", 0, assoc,
         "Please select the line containing the correction polynomial in the QVR Results window"},
        {"Si MS correction: 120 1", 0, assoc,
         "Apparently the correction polynomial can't be found in the selected line: Si MS "
         "correction: 120 1"},
        {"Si MS correction polynomial: 120 1 x 2 3", 0, assoc,
         "Something wrong with the correction polynomial in line Si MS correction polynomial: "
         "120 1 x 2 3"},
        {kSiLine, 1, assoc, "Unexpected error:  illegal assignment number"},
        {kSiLine, 0, {"a.dat g1"},
         "Cannot find the data file in List3 stringa.dat g1 (AssignPolyPrelim message# 1)"},
        {kSiLine, 0, {"a.dat ==> g1 (1)"}, ""},  // a linked association
        {kSiLine, 0, {"A.dat ==> g1"},
         "Cannot find the data file A.dat in List1 (AssignPolyPrelim message# 3)"},
    };
    for (const Case& c : cases) {
        lists(one, geo, c.l3, charge);
        // The expected box and its answer must be queued before the call that shows it. Rows with
        // an empty message queue nothing.
        if (!c.message.empty()) dialogs.answerBox(vb::vbOK, c.message);
        std::array<float, 5> values{};
        EXPECT_EQ(TR::AssignPolyPrelim(c.line, c.t, values), c.message.empty()) << c.message;
        // A refused line leaves nothing further to compare, so values and selections are checked
        // for the successful rows only.
        if (!c.message.empty()) continue;
        EXPECT_EQ(values, (std::array<float, 5>{120, 1, 0.002f, -1e-6f, -5e-9f}));
        // Success also selects the entry in all four lists. They were set to -1 above, so 0 can
        // only come from the call.
        for (ListId id : {ListId::List1, ListId::List2, ListId::List3, ListId::List5})
            EXPECT_EQ(samples.listIndex(id), 0);
    }
    // With warnings off the message is suppressed, hence no queued answer, but the caller must
    // still learn of the failure from the return value.
    Mod::WarningsShown = false;
    std::array<float, 5> values{};
    EXPECT_FALSE(TR::AssignPolyPrelim("", 0, values)) << "no box, the failure all the same";

    Mod::ElementList.Nelts = 2;
    // Element names are kept from place 1 on, which leaves 0 free as the result for an element the
    // structure does not contain. The search ignores case, so "si" finds "Si" at 2.
    Mod::ElementList.Names.ReDim(0, 2);
    Mod::ElementList.Names(1) = "Au";
    Mod::ElementList.Names(2) = "Si";
    EXPECT_EQ(TR::StructureElement("si"), 2);
    EXPECT_EQ(TR::StructureElement("Xx"), 0);
    EXPECT_EQ(TR::PolyToolTip("NQ"),
              "Click to copy values to geometry files,   RightClick to do this for all the files in "
              "the sample, writing to spectrum.geo (don't query file save)");
    const std::string query = TR::PolyToolTip("Q");
    EXPECT_EQ(query.substr(query.size() - 18), " (query file save)");
}

TEST_F(GeometryTransfer, PolynomialLinesBelongToTheSpectrumBeforeThem) {
    // Our engine's report: the silicon polynomial follows the calibration line.
    report("aus01_mspoly.res", "aus01.res");
    Strings lines;
    ASSERT_EQ(Mod::ReadReportFile("aus01.res", lines), Mod::ReportRead::Read);
    // The scan remembers its place, so each call goes on where the last one stopped and returns
    // false once no spectrum is left.
    Mod::ReportScan engine(lines);
    TR::SpectrumPolynomials s;
    ASSERT_TRUE(TR::NextSpectrumPolynomials(engine, s));
    EXPECT_EQ(s.dataFile, "ausi.dat");
    EXPECT_EQ(s.geometryFile, "ausi170.geo");
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].text, kSiLine);
    // The stored line number counts from 1, therefore the subtraction before it is used as an
    // index.
    EXPECT_EQ(lines[static_cast<std::size_t>(s.lines[0].number - 1)], kSiLine);
    EXPECT_FALSE(TR::NextSpectrumPolynomials(engine, s));

    // Each File line opens a new spectrum and closes the one before. The first has no polynomial,
    // the second has two, and the third is closed by the end of the report.
    Mod::ReportScan made({"File: a.dat: x Geometry file g1.geo", "E = 1 ch",
                          "File: b.dat: y Geometry file g2.geo", "Si MS correction polynomial: 1 2 3 4 5",
                          "O MS correction polynomial: 6 7 8 9 10", "File: c.dat: z Geometry file g3.geo",
                          "Au MS correction polynomial: 1 1 1 1 1"});
    // The same record is passed in each time and still holds the silicon line of the engine
    // report. The 0 for a.dat shows that the lines are emptied for each spectrum instead of piling
    // up.
    std::vector<std::pair<std::string, std::size_t>> found;
    while (TR::NextSpectrumPolynomials(made, s)) found.push_back({s.dataFile, s.lines.size()});
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::size_t>>{
                         {"a.dat", 0}, {"b.dat", 2}, {"c.dat", 1}}));
}

}  // namespace
