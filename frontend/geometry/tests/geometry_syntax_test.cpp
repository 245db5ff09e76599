// Syntax generations of a geometry, their conflicts and help boxes, and the small geometry
// helpers: exit angle, variations, validity and kept comment lines.

#include "frontend/geometry/geometry_syntax.hpp"

#include <cmath>
#include <functional>

#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/files.hpp"
#include "geometry_fixture.hpp"

namespace geometry_test {
namespace {

using namespace Mod;

// The classifier, the conflict list and the report work on global state, so each test starts from
// one real element and a freshly initialised Geometry. GeoName is set because the title of the
// report box quotes it.
class SyntaxTest : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        // The elements come before InitGeometry, which sizes the element records from them.
        setElements({"Si"});
        InitGeometry(Geometry);
        GeoName = "g.geo";
    }
    // Only a composition is given and no thickness, so the syntax checks recognise a beam foil by
    // its composition alone. With a count of 1, the next InitGeometry clears the formula again.
    static void beamFoil() {
        DimSMol(BeamFoil.Composition, 1);
        BeamFoil.Composition.nElt = 1;
        BeamFoil.Composition.EltName(0) = "Al 1";
    }
};

// One row of the table. The generation is the installed one, the classification is what
// ClassifyGeometrySyntax returns, and the syntax is what CheckGeometrySyntax then stores. The two
// codes differ: classification 2 is stored as 1, 4 as 2, 6 as -3, and both 7 and 0 as -1.
struct ClassCase {
    const char* what;
    std::function<void()> set;
    int generation;
    int classification;
    int syntax;
    const char* label;
    const char* conflicts;
};

TEST_F(SyntaxTest, ClassifiesBySettingsAndListsWhatTheInstalledGenerationRejects) {
    const ClassCase cases[] = {
        {"plain RBS", [] {}, 9, 7, -1, "QVR syntax: any", ""},
        {"GENERAL with PUP",
         [] {
             // The lower-case spelling gives the same result as the upper-case one in the report
             // test: with pile-up syntax 1, both are inconsistent.
             Geometry.GeoType = "general";
             advgeompileup.syntax = 1;
         },
         9, 0, -1, "QVR syntax inconsistent", "PileUp"},
        {"beam foil and resonance, 8",
         [] {
             beamFoil();
             AdvGeomEnergySpread = 1;
         },
         8, 6, -3, "QVR syntax post-QVR7", ""},
        {"beam foil and resonance, 7",
         [] {
             // The classification equals that of the generation 8 row, since it depends on the
             // geometry alone. The installed generation changes only the list of conflicts, which
             // is empty for 8 and not for 7.
             beamFoil();
             AdvGeomEnergySpread = 2;
         },
         7, 6, -3, "QVR syntax post-QVR7", "BeamFoilResonance"},
        {"LOW_E OFF, 9", [] { AdvGeomLowEnergy = 2; }, 9, 2, 1, "QVR syntax QVR8", "Low_E"},
        {"plain LOW_E, 8", [] { AdvGeomLowEnergy = 1; }, 8, 4, 2, "QVR syntax QVR9", "Low_E"},
        {"QVR7 pile-up", [] { advgeompileup.syntax = 0; }, 9, 1, 0, "QVR syntax QVR7", "PileUp"},
        {"old PILE", [] { advgeompileup.syntax = -2; }, 8, 3, -2, "QVR syntax pre-QVR9", ""},
        {"GENERAL and beam foil, generation 6",
         [] {
             // An inconsistent geometry need not list conflicts: with generation 6 installed the
             // text stays empty although the classification is 0.
             Geometry.GeoType = "GENERAL";
             beamFoil();
             AdvGeomLowEnergy = 3;
         },
         6, 0, -1, "QVR syntax inconsistent", ""},
        {"SR03, STRAG GAMMA, AUTOL OFF, XML, FAST DS, WDEPTH, 7",
         [] {
             // The names are joined without separators and in the checker's own order, not the
             // order of these settings: AutoL comes first although AutoLayerRead is set third, and
             // XML comes last.
             AdvGeomElements(0).StopTable = "SR03";
             AdvGeomElements(0).Straggle = 2;
             AdvGeomElements(0).AutoLayerRead = 2;
             Geometry.XMLOption = 1;
             DSOn = -1;
             DSMode = "FAST";
             MDepthParams.MDepth = 1;
             Geometry.EnergyVar = 2;
             Geometry.EffiGiven = -1;
             Geometry.IsPIGE = -1;
             MDepthParams.Pathlength = -1;
         },
         7, 4, 2, "QVR syntax QVR9",
         "AutoLDoubleScatPIXEdetfficiencyfsx_asSTRAGcommandPixe_or_PigeSRIM03GeoFileVariation"
         "WDEPTHXML"},
    };
    WarningsShown = false;  // the report box is tested below
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are globals and would pile up from row to row; this call takes away those
        // of the previous row before the next are made.
        InitGeometry(Geometry);
        c.set();
        QVRverSyn = static_cast<std::int16_t>(c.generation);
        EXPECT_EQ(ClassifyGeometrySyntax(), c.classification);
        std::string text;
        // The return value must be true exactly when the expected text is not empty, which is
        // tested here by its first character.
        EXPECT_EQ(ListSyntaxConflicts(text), *c.conflicts != 0);
        EXPECT_EQ(text, c.conflicts);
        CheckGeometrySyntax();
        EXPECT_EQ(Geometry.Syntax, c.syntax);
        // Syntax -1 alone is ambiguous, as classifications 7 (any) and 0 (inconsistent) both store
        // it. This flag separates them: it is -1 for classifications 0 and 5, and 0 for the rest.
        EXPECT_EQ(Geometry.SyntaxUndetermined, c.classification == 0 || c.classification == 5 ? -1 : 0);
        EXPECT_EQ(Geometry1::CheckGeomSyntaxLbl(), c.label);
        // Inconsistent gives 0, a stored syntax of 0 or more gives 7 plus that number, and a
        // negative one gives -1. Syntax 2 becomes version 9, while -3 becomes -1.
        const int version = c.classification == 0 ? 0 : c.syntax >= 0 ? 7 + c.syntax : -1;
        EXPECT_EQ(SyntaxVersion, version);
    }
}

TEST_F(SyntaxTest, AFeatureNoGenerationAcceptsConflictsWithAnyInstalledOne) {
    QVRverSyn = 6;
    std::string text;
    SyntaxConflicts = 0;
    // The last argument is a bit number: bit 15 gives 0x8000. The name is appended to the caller's
    // text, which is also the return value.
    EXPECT_EQ(SyntaxConflictItem(0, text, "XML", 15), "XML");
    EXPECT_EQ(SyntaxConflicts, 0x8000);
    EXPECT_EQ(SyntaxConflictItem(2, text, "PileUp", 10), "XML");  // generation 6: no conflict
    // A code of -1 means that the feature fits any generation, so neither the text nor the mask
    // changes.
    EXPECT_EQ(SyntaxConflictItem(-1, text, "AutoL", 0), "XML");
    QVRverSyn = 9;
    // Under generation 9 the same code 2 does conflict. Bit 10 is 0x400, and 0x8000 with 0x400
    // makes 0x8400.
    EXPECT_EQ(SyntaxConflictItem(2, text, "PileUp", 10), "XMLPileUp");
    EXPECT_EQ(SyntaxConflicts, 0x8400);
    // Code 4 suits generation 9, so bit 10 is cleared, but the name already appended stays in the
    // text. The mask, not the text, reflects the latest outcome.
    EXPECT_EQ(SyntaxConflictItem(4, text, "PileUp", 10), "XMLPileUp");
    EXPECT_EQ(SyntaxConflicts, 0x8000);  // the bit is cleared
}

TEST_F(SyntaxTest, TheReportOffersTheHelpAndTheLabelGoesToTheEditor) {
    Geometry.GeoType = "GENERAL";
    advgeompileup.syntax = 1;
    QVRverSyn = 9;
    std::string label;
    // The callback holds a reference to the local label, so it is valid only while this test runs.
    Geometry1::SyntaxLabel = [&](const std::string& text) { label = text; };
    // The first box asks whether to avoid the details, so No is the answer that leads to the help.
    // One conflict bit is set, hence one help box follows.
    dialogs.answerBox(vb::vbNo, "PileUp . Do you want to AVOID further details?")
        .answerBox(vb::vbOK, SyntaxHelpTexts[10]);
    CheckGeometrySyntax();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].title, "Syntax error for Geometry file: g.geo");
    // 51 is Yes/No/Cancel (3) plus the exclamation icon (48).
    EXPECT_EQ(dialogs.boxes[0].style, 51);
    EXPECT_EQ(dialogs.boxes[1].prompt,
              "PileUp has complex syntax changes: use the syntax changer button to investigate. "
              "This is the last error.");
    EXPECT_EQ(dialogs.boxes[1].title, "Geometry file syntax error help");
    Geometry1::CheckGeomSyntaxLbl();
    EXPECT_EQ(label, "QVR syntax inconsistent");
    EXPECT_EQ(SyntaxVersion, 0);

    // Yes: no help; warnings off: no box at all
    dialogs.answerBox(vb::vbYes, "PileUp");
    CheckGeometrySyntax();
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    WarningsShown = false;
    CheckGeometrySyntax();
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    // With the boxes off the same report goes to the log, as the list of conflicts followed by the
    // title the box would have had.
    EXPECT_EQ(WarningLog.back(), "PileUp,  Syntax error for Geometry file: g.geo");
}

TEST_F(SyntaxTest, HelpBoxesSayHowManyAreLeftAndNoEndsThem) {
    // Bits 0 and 1 are set, so help texts 0 and 1 are shown, lowest bit first.
    SyntaxConflicts = 0x3;
    dialogs.answerBox(vb::vbYes).answerBox(vb::vbOK);
    ShowSyntaxHelp();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].prompt, std::string(SyntaxHelpTexts[0]) +
                                           ". Do you want to see the last error? ");
    EXPECT_EQ(dialogs.boxes[0].style, vb::vbYesNo);
    EXPECT_EQ(dialogs.boxes[1].prompt, "BeamFoil not available for v7. This is the last error.");
    EXPECT_EQ(dialogs.boxes[1].style, vb::vbOKOnly);

    // The mask is not set again: ShowSyntaxHelp leaves it as it was, so a second call starts over
    // at bit 0. The No ends it after one box, and the total goes from 2 to 3.
    dialogs.answerBox(vb::vbNo);
    ShowSyntaxHelp();
    EXPECT_EQ(dialogs.boxes.size(), 3u);

    SyntaxConflicts = 0x1;
    dialogs.answerBox(vb::vbOK);
    ShowSyntaxHelp();
    ASSERT_EQ(dialogs.boxes.size(), 4u);
    EXPECT_EQ(dialogs.boxes[3].prompt, std::string(SyntaxHelpTexts[0]) + ". This is the last error.");

    // Bits 0, 8 and 15. After the first box two errors are left, so the question speaks of the
    // rest; after the second only one is left, so it speaks of the last. The boxes of earlier
    // calls stay in the list, hence indices 4 to 6.
    SyntaxConflicts = 0x8101;
    dialogs.answerBox(vb::vbYes).answerBox(vb::vbYes).answerBox(vb::vbOK);
    ShowSyntaxHelp();
    ASSERT_EQ(dialogs.boxes.size(), 7u);
    EXPECT_EQ(dialogs.boxes[4].prompt, std::string(SyntaxHelpTexts[0]) +
                                           ". Do you want to see the rest of the errors? ");
    EXPECT_EQ(dialogs.boxes[5].prompt, std::string(SyntaxHelpTexts[8]) +
                                           ". Do you want to see the last error? ");
    EXPECT_EQ(dialogs.boxes[6].prompt, "XML only available for v9. This is the last error.");

    SyntaxConflicts = 0;
    ShowSyntaxHelp();
    EXPECT_EQ(dialogs.boxes.size(), 7u);
}

TEST_F(SyntaxTest, ExitAngleFollowsTheScatteringGeometry) {
    // The angles lie in one plane: 180 - 160 + 10 = 30. The geometry name is matched without
    // regard to case.
    EXPECT_FLOAT_EQ(ExitAngle("ibm", 160, 10, 0), 30);
    // With incidence 0 its cosine is 1, so the exit angle is just 180 - 160 = 20.
    EXPECT_NEAR(ExitAngle("CORNELL", 160, 0, 0), 20, 1e-4);
    // cos(exit) = cos(10 deg) cos(10 deg)
    const double expected = std::acos(std::cos(10 * M_PI / 180) * std::cos(10 * M_PI / 180)) * 180 / M_PI;
    EXPECT_NEAR(ExitAngle("Cornell", 170, 10, 0), expected, 1e-4);
    EXPECT_NEAR(ExitAngle("CORNELL", 170, 10, 0), 14.106, 1e-3);
    // GENERAL takes the exit angle as given in the last argument, while an unknown geometry name
    // gives 0 and ignores that argument.
    EXPECT_FLOAT_EQ(ExitAngle("GENERAL", 160, 10, 42.5f), 42.5f);
    EXPECT_EQ(ExitAngle("x", 160, 10, 42.5f), 0.0f);
}

// There are two independent routes to true: a FlagVar setting, or a variation amount other than
// zero. The call also writes FlagVarAny and FlagVarCalib into the record it is given.
TEST_F(SyntaxTest, VariationsAreAnyFlagVarOrANonZeroVariation) {
    GeoRec g;
    EXPECT_FALSE(HasGeoVariation(g));
    EXPECT_EQ(g.FlagVarAny, 0);
    g.FlagVarCharge = 0;  // FLAGVAR_CHARGE OFF
    EXPECT_TRUE(HasGeoVariation(g));
    EXPECT_EQ(g.FlagVarAny, -1);
    EXPECT_EQ(g.FlagVarCalib, 0);
    g = GeoRec{};
    // Offset belongs to the calibration, so FlagVarCalib is raised together with FlagVarAny; the
    // charge flag above raised only the latter.
    g.FlagVarOffset = 1;
    EXPECT_TRUE(HasGeoVariation(g));
    EXPECT_EQ(g.FlagVarCalib, -1);
    EXPECT_EQ(g.FlagVarAny, -1);
    g = GeoRec{};
    g.ExitAngleVar = 0.5f;
    EXPECT_TRUE(HasGeoVariation(g));
    // A variation amount alone returns true but leaves FlagVarAny at 0, so that field cannot stand
    // in for the return value.
    EXPECT_EQ(g.FlagVarAny, 0);
    g = GeoRec{};
    // A negative number counts too: the test is for nonzero, not for positive.
    g.AngleVar = -1;
    EXPECT_TRUE(HasGeoVariation(g));
}

TEST_F(SyntaxTest, IsGeomValidChecksTheValuesAndOnlyWarnsAboutAMissingFile) {
    GeoRec g;
    g.FileName = "ref.geo";
    write("ref.geo", "1\n");
    // Both switches are passed by reference. They say which kind of warning may be shown, and a
    // Cancel can turn them off for later calls.
    bool values = true, files = true;
    EXPECT_TRUE(IsGeomValid(g, values, files));

    g.Energy = 0.5f;
    dialogs.answerBox(vb::vbOK);
    EXPECT_FALSE(IsGeomValid(g, values, files));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The number is printed without its leading zero, so 0.5 reads .5.
    EXPECT_EQ(dialogs.boxes[0].prompt, "Energy of geometry file ref.geo is .5");
    EXPECT_EQ(dialogs.boxes[0].title,
              "IsGeomValid function: illegal value (press Cancel to turn off these warnings)");
    EXPECT_EQ(dialogs.boxes[0].style, vb::vbOKCancel + vb::vbExclamation);

    // after a Cancel the next failing value switches the value boxes off
    g.FWHM = 0;
    g.DetectedIon.clear();
    // Energy is still 0.5, so its box comes first and is cancelled. FWHM of 0 then fails and turns
    // the switch off without a box, and the empty ion stays silent too. The result is still false:
    // muting the boxes does not make the values valid.
    dialogs.answerBox(vb::vbCancel, "Energy");
    EXPECT_FALSE(IsGeomValid(g, values, files));
    EXPECT_FALSE(values);
    EXPECT_TRUE(files);
    EXPECT_EQ(dialogs.boxes.size(), 2u);

    // a missing file alone: its warnings, and still valid
    GeoRec missing;
    missing.FileName = "none";
    values = files = true;
    dialogs.answerBox(vb::vbOK, "File none.geo does not exist.")
        .answerBox(vb::vbCancel, "none.geo does not exist!");
    EXPECT_TRUE(IsGeomValid(missing, values, files));
    // Here the Cancel on the second file box turns the file switch off within the same call, and
    // the value switch is left alone.
    EXPECT_FALSE(files);
    EXPECT_TRUE(values);
    // No file check on an empty name: the box alone says the name is not set.
    missing.FileName.clear();
    files = true;
    dialogs.answerBox(vb::vbOK, "(filename not set!).geo does not exist!");
    EXPECT_TRUE(IsGeomValid(missing, values, files));
    // With the file warnings off the file is not looked for at all.
    missing.FileName = "none";
    files = false;
    const std::size_t shown = dialogs.boxes.size();
    EXPECT_TRUE(IsGeomValid(missing, values, files));
    EXPECT_EQ(dialogs.boxes.size(), shown);

    // the texts of the other values
    GeoRec bad;
    bad.FileName = "ref.geo";
    bad.FileFormat = 37;  // the first code the engine does not read
    bad.Gain = 0;
    bad.GeoType.clear();
    bad.IncidentIon.clear();
    // An OK lets the checks go on, so one call shows a box for each bad value, in the order queued
    // here.
    dialogs.answerBox(vb::vbOK, "FileFormat of geometry file ref.geo is 37")
        .answerBox(vb::vbOK, "Gain of geometry file ref.geo is 0")
        .answerBox(vb::vbOK, "'Geometry' of geometry file ref.geo is ")
        .answerBox(vb::vbOK, "The ion in the geometry file ref.geo is  not set.");
    EXPECT_FALSE(IsGeomValid(bad, values, files));
}

TEST_F(SyntaxTest, LinesAfterABlankLineAreKeptRawAndWrittenBackInOrder) {
    const std::string after = "  raw line, kept  \nPILE 1 2\n\\ back\n\t tabbed\n";
    // The first two lines end in CR LF and the others in LF, and neither ending may reach the
    // stored text. The blank fifth line is where normal reading stops.
    write("k.geo", "1\r\n/ a comment\r\n4He 4He\n1500\n\n" + after);
    const int in = vb::FreeFile();
    vb::Open(data + "/k.geo", vb::OpenMode::Input, in);
    vb::Array<std::string> map;
    map.ReDim(0, 0);
    // The counter is 1-based and names the next physical line; the map is indexed by the same
    // numbers and grows as lines are read.
    int n = 1;
    std::string line;
    std::vector<std::string> meaningful;
    while (NextGeoLine(n, in, line, map)) meaningful.push_back(line);
    vb::Close(in);
    EXPECT_EQ(meaningful, (std::vector<std::string>{"1", "4He 4He", "1500"}));
    EXPECT_EQ(line, "");
    EXPECT_EQ(n, 10);  // the next physical line
    ASSERT_EQ(map.UBound(), 9);
    // Lines handed to the caller leave an empty string at their index. This is what later stops
    // WriteGeoComments.
    EXPECT_EQ(map(1), "");
    EXPECT_EQ(map(2), "/ a comment");
    EXPECT_EQ(map(3), "");
    // The blank line is stored as two blanks, which keeps it distinct from the empty string of a
    // line handed to the caller.
    EXPECT_EQ(map(5), "  ");
    EXPECT_EQ(map(6), "  raw line, kept  ");
    EXPECT_EQ(map(7), "PILE 1 2");
    EXPECT_EQ(map(9), "\t tabbed");

    Geometry.GeoLines = map;
    const int out = vb::FreeFile();
    vb::Open(data + "/out.geo", vb::OpenMode::Output, out);
    int at = 5;
    WriteGeoComments(at, out);
    EXPECT_EQ(at, 10);
    at = 1;  // the comment follows line 1; line 3 stops the run
    WriteGeoComments(at, out);
    EXPECT_EQ(at, 3);
    vb::Close(out);
    // The raw tail comes before the comment only because the calls ran in that order.
    EXPECT_EQ(read("out.geo"), after + "/ a comment\n");
}

}  // namespace
}  // namespace geometry_test
