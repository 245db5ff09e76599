// The geometry file reader: head lines, errors through the one exit, READGEO derivatives and
// the keyword directives.

#include <functional>

#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/warnings.hpp"
#include "geo_file_fixture.hpp"

namespace geometry_test {
namespace {

using namespace Mod;

const std::vector<std::string> kHead = {"0",   "50 400", "4He 4He", "1500",        "15",
                                        "IBM", "0 160",  "2.2",     "0.001 2.5 30"};

// The standard head with line k (1-based) replaced, then the directive lines.
std::string geoText(const std::vector<std::pair<int, std::string>>& changes = {},
                    const std::vector<std::string>& more = {}) {
    std::vector<std::string> head = kHead;
    for (const auto& [k, text] : changes) head[static_cast<std::size_t>(k - 1)] = text;
    std::string out;
    for (const auto& l : head) out += l + "\n";
    for (const auto& l : more) out += l + "\n";
    return out;
}

using ReaderTest = GeoFileTest;

TEST_F(ReaderTest, TheNineHeadLinesFillTheRecord) {
    write("t.geo", geoText());
    EXPECT_EQ(readGeo("t"), 0);
    const GeoRec& g = Geometry;
    EXPECT_EQ(g.FileFormat, 0);
    EXPECT_EQ(g.NRoI, 1);
    EXPECT_EQ(g.RoIMin(1), 50);
    EXPECT_EQ(g.RoIMax(1), 400);
    EXPECT_EQ(g.AnalysisType, 0);
    EXPECT_EQ(g.IsRBS, -1);
    EXPECT_EQ(g.IncidentIon, "4He");
    EXPECT_FLOAT_EQ(g.Energy, 1500);
    EXPECT_FLOAT_EQ(g.FWHM, 15);
    EXPECT_EQ(g.GeoType, "IBM");
    EXPECT_FLOAT_EQ(g.ScatAngle, 160);
    EXPECT_FLOAT_EQ(g.ExitAngle, 20);  // IBM: 180 - 160 + 0
    EXPECT_FLOAT_EQ(g.SolidAngle, 2.2f);
    EXPECT_FLOAT_EQ(g.CalQuad, 0.001f);
    EXPECT_FLOAT_EQ(g.Gain, 2.5f);
    EXPECT_FLOAT_EQ(g.Offset, 30);
    EXPECT_EQ(g.Syntax, -1);
    EXPECT_EQ(GeoName, "t.geo");
    EXPECT_EQ(g.FileName, "t.geo");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ReaderTest, HeadVariants) {
    write("PIXE.dcl", "calibration\n");
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        std::vector<std::string> boxes;  // prompt parts, each answered OK
        std::int16_t failed;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"PIXE",
         {{3, "4He X"}, {9, "PIXE.dcl"}},
         {"Setting filetype 0 to type 26: AXIL PIXE!"},
         0,
         [] {
             EXPECT_EQ(Geometry.AnalysisType, 4);
             EXPECT_EQ(Geometry.IsPIXE, -1);
             EXPECT_EQ(Geometry.FileFormat, 26);
             EXPECT_EQ(Geometry.PIXECalFile, "PIXE.dcl");
         }},
        {"PIGE",
         {{1, "32"}, {3, "1H 28Si"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.AnalysisType, 5);
             EXPECT_EQ(Geometry.IsPIGE, -1);
             EXPECT_EQ(Geometry.DetectedIon, "G");
             EXPECT_EQ(Geometry.StruckIon, "28Si");
             EXPECT_EQ(Geometry.IonZ(3), 14);
         }},
        {"RoI of 3",
         {{2, "1 2 3"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.NRoI, 2);
             EXPECT_EQ(Geometry.RoIMin(2), 3);
             EXPECT_EQ(Geometry.RoIMax(2), 0);
         }},
        {"RoI of 11",
         {{2, "1 2 3 4 5 6 7 8 9 10 11"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.NRoI, 5);
             EXPECT_EQ(Geometry.RoIMax(5), 10);
         }},
        {"angles of 1",
         {{7, "160"}},
         {"Unrecognised string 160 in angles line of geo file t.geo :  bad assignments"},
         -1,
         [] {}},
        // The engine reads the angles by the type line's geometry: an IBM line of five
        // words gives the two angles and their variations, a third word of three is passed
        // over; a general geometry takes its variations from six words on.
        {"angles of 5",
         {{7, "0 160 1 2 3"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.GeoType, "IBM");
             EXPECT_EQ(Geometry.AngleVar, -1);
             EXPECT_FLOAT_EQ(Geometry.IncAngleVar, 1);
             EXPECT_FLOAT_EQ(Geometry.ScatAngleVar, 2);
         }},
        {"angles of 3",
         {{7, "5 160 30"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.GeoType, "IBM");
             EXPECT_FLOAT_EQ(Geometry.ExitAngle, 25);  // 180 - 160 + 5
         }},
        {"general angles of 4",
         {{6, "g"}, {7, "5 160 30 1"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.GeoType, "GENERAL");
             EXPECT_FLOAT_EQ(Geometry.ExitAngle, 30);
             EXPECT_EQ(Geometry.AngleVar, 0);
         }},
        {"type general",
         {{6, "general"}, {7, "0 160 20"}},
         {},
         0,
         [] { EXPECT_EQ(Geometry.GeoType, "GENERAL"); }},
        {"type G",
         {{6, "G"}, {7, "0 160 20"}},
         {},
         0,
         [] { EXPECT_EQ(Geometry.GeoType, "GENERAL"); }},
        {"type ibm", {{6, "ibm"}}, {}, 0, [] { EXPECT_EQ(Geometry.GeoType, "IBM"); }},
        {"type xyz",
         {{6, "xyz"}},
         {"Geometry type not recognised, using IBM"},
         0,
         [] { EXPECT_EQ(Geometry.GeoType, "IBM"); }},
        {"one calibration number",
         {{9, "2.5"}},
         {},
         0,
         [] {
             EXPECT_FLOAT_EQ(Geometry.Gain, 2.5f);
             EXPECT_FLOAT_EQ(Geometry.Offset, 0);
             EXPECT_FLOAT_EQ(Geometry.CalQuad, 0);
         }},
        {"format 40",
         {{1, "40"}},
         {"Filetype 40 not recognised"},
         0,
         [] { EXPECT_EQ(Geometry.FileFormat, 40); }},
        {"format 36, the engine's ten columns",
         {{1, "36"}},
         {},
         0,
         [] { EXPECT_EQ(Geometry.FileFormat, 36); }},
        {"format 37",
         {{1, "37"}},
         {"Filetype 37 not recognised"},
         0,
         [] { EXPECT_EQ(Geometry.FileFormat, 37); }},
        {"NRA",
         {{3, "12C 2H 13C 1H 2722 1H"}},
         {},
         0,
         [] {
             EXPECT_EQ(Geometry.AnalysisType, 2);
             EXPECT_EQ(Geometry.StruckIon, "12C");
             EXPECT_EQ(Geometry.Resultant1, "13C");
             EXPECT_FLOAT_EQ(Geometry.QValue, 2722);
             EXPECT_EQ(Geometry.DetectedIon, "1H");
         }},
        {"particles of 4",
         {{3, "4He 4He 1H 1H"}},
         {"(ReadGeom1) Error in Geometry t.geo"},
         -1,
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("t.geo", geoText(c.changes));
        for (const std::string& p : c.boxes) dialogs.answerBox(vb::vbOK, p);
        const std::size_t before = dialogs.boxes.size();
        EXPECT_EQ(readGeo("t"), c.failed);
        EXPECT_EQ(dialogs.boxes.size() - before, c.boxes.size());
        c.check();
        ASSERT_TRUE(dialogs.done());
    }
    EXPECT_EQ(dialogs.boxes[1].title, "ReadGeometry warning: Angles error:  Please Check");
    EXPECT_EQ(dialogs.boxes[2].title, "ReadGeometry error: t.geo line 7");
}

TEST_F(ReaderTest, ErrorsEndTheReadThroughOneExit) {
    const std::string premature = "(ReadGeom5) Error in Geometry  t.geo at line number: ";
    // Comments only.
    write("t.geo", "\\ one\n/ two\n");
    dialogs.answerBox(vb::vbOK, premature + "3: file terminates too soon! ");
    EXPECT_EQ(readGeo("t"), -1);
    EXPECT_EQ(dialogs.boxes.back().title,
              "ReadGeometry warning: Incomplete geo file:  Please Check");
    EXPECT_EQ(GeoName, "");
    // A blank line inside the head.
    write("t.geo", "0\n50 400\n4He 4He\n\n15\nIBM\n0 160\n2.2\n2 30\n");
    dialogs.answerBox(vb::vbOK, premature);
    EXPECT_EQ(readGeo("t"), -1);
    EXPECT_EQ(Geometry.Syntax, -1);
    EXPECT_EQ(Geometry.GeoLines(5), "15");  // kept raw after the blank
    // A missing file: the existence warning, then the reader's; failed unchanged.
    dialogs.answerBox(vb::vbOK, "does not exist.");
    dialogs.answerBox(vb::vbOK, "Geometry file " + data + "/none.geo not found");
    EXPECT_EQ(readGeo("none"), 0);
    EXPECT_EQ(dialogs.boxes.back().title, "ReadGeometry read error for file none.geo");
    // A path of two folder levels outside a READGEO read.
    write("sub/x/t.geo", geoText());
    dialogs.answerBox(vb::vbOK, "Geometry file is pathname,  not filename");
    std::int16_t failed = 7;
    InitGeometry(Geometry);
    ReadGeometry("sub/x/t.geo", failed);
    EXPECT_EQ(failed, 7);
    // One folder level is a name relative to the data folder.
    write("sub/t.geo", geoText());
    EXPECT_EQ(readGeo("sub/t.geo"), 0);
    EXPECT_EQ(GeoRelPath, -1);
}

TEST_F(ReaderTest, PrematureEndWarnsOnlyOnce) {
    // A dead layer whose composition line never comes.
    write("t.geo", geoText({}, {"DEAD 100"}));
    dialogs.answerBox(vb::vbOK, "line number: 11: file terminates too soon!");
    EXPECT_EQ(readGeo("t"), -1);
}

// A derivative is read as the engine reads it: its own head and keyword section (nothing of
// the default file's keyword section), the groups whose head values differ from the default
// file's marked as overridden. The lines an older editor wrote for its overrides, which the
// engine's keyword section does not read so, stay as written.
TEST_F(ReaderTest, DerivativesAreReadAsTheEngineReadsThem) {
    write("base.geo", geoText({}, {"chu 1.5"}));
    write("d.geo", "READGEO base.geo\n" + geoText({{4, "2100  3"}, {8, "4"}}) +
                       "Energy 2000  3\nCalib 3 40\nROI 1 100 200 300\nSolid 5\n"
                       "Angles 10 150\nFWHM 20\nMSpoly Si\n300 1 2\n");
    EXPECT_EQ(readGeo("d"), 0);
    const GeoRec& g = Geometry;
    EXPECT_EQ(g.Indirection, -1);
    EXPECT_EQ(g.ReadgeoFile, "base.geo");
    EXPECT_EQ(GeoName, "d.geo");
    EXPECT_EQ(g.StragModel, "") << "the engine reads no straggling line for d.geo";
    EXPECT_FLOAT_EQ(g.Energy, 2100);
    EXPECT_FLOAT_EQ(g.EnergyVar, 3);
    EXPECT_FLOAT_EQ(g.SolidAngle, 4);
    EXPECT_EQ(g.OvEnergy, -1);
    EXPECT_EQ(g.OvSolid, -1);
    for (std::int16_t f : {g.OvCalib, g.OvRoI, g.OvAngles, g.OvFWHM}) EXPECT_EQ(f, 0);
    EXPECT_FLOAT_EQ(DerivativeDefault().Energy, 1500) << "the default file's head";
    EXPECT_FLOAT_EQ(DerivativeDefault().StragFactor, 1.5f);
    const std::string text = read("d.geo");
    ASSERT_TRUE(writeGeo("d.geo"));
    EXPECT_EQ(read("d.geo"), text) << "saved with no edit";
}

// The head lines of the default file the engine's readgeo reader applies over the
// derivative's head (here the default is a derivative an older editor wrote, with its
// override line): shown as the engine takes them (taken from the default), with one warning.
TEST_F(ReaderTest, TheDefaultFilesReadgeoLinesAreAppliedAsTheEngineAppliesThem) {
    write("root.geo", geoText());
    write("base.geo", "READGEO root.geo\n" + geoText({}, {"Energy 1800"}));
    write("d.geo", "READGEO base.geo\n" + geoText({{4, "2100"}}));
    dialogs.answerBox(vb::vbOK, "base.geo holds lines that the engine applies");
    EXPECT_EQ(readGeo("d"), 0);
    EXPECT_FLOAT_EQ(Geometry.Energy, 1800);
    EXPECT_EQ(Geometry.OvEnergy, 0);
    EXPECT_EQ(Geometry.Indirection, -1);
}

TEST_F(ReaderTest, DerivativeCyclesAndMissingDefaultsEndInTheReadgeoError) {
    const std::string error = "apparently does not exist. Many undesired defaults will be used.";
    // A file that is not there the engine passes over: the head below the line is the
    // file's own, as for a head file of keyword lines.
    write("d.geo", "READGEO gone.geo\n" + geoText());
    dialogs.answerBox(vb::vbOK, "d.geo begins with \"READGEO gone.geo\"");
    EXPECT_EQ(readGeo("d"), 0);
    EXPECT_EQ(dialogs.boxes.back().title, "ReadGeometry: readgeo head file");

    write("self.geo", "READGEO self.geo\n" + geoText());
    dialogs.answerBox(vb::vbOK, "Indirected GEO file, self.geo " + error);
    EXPECT_EQ(readGeo("self"), -1);

    // A names B, B names A: the inner read of A fails, the outer one goes on.
    write("a.geo", "READGEO b.geo\n" + geoText());
    write("b.geo", "READGEO a.geo\n" + geoText());
    dialogs.answerBox(vb::vbOK, "Indirected GEO file, a.geo " + error);
    EXPECT_EQ(readGeo("a"), 0);
    EXPECT_EQ(GeoName, "a.geo");
    EXPECT_EQ(ReadgeoNested, 0);
}

// A filter count of 0 is a geometry without a filter, as the engine reads it: it opens with
// no filter (the filters of a geometry read before it gone), and the line is kept as written.
// A negative count or none fails the read.
TEST_F(ReaderTest, PixeFilterCounts) {
    write("PIXE.dcl", "c\n");
    write("t.geo", geoText({{1, "26"}, {3, "1H X"}, {9, "PIXE.dcl"}}, {"FOIL 1", "100 Be"}));
    ASSERT_EQ(readGeo("t"), 0);
    ASSERT_EQ(PIXEfoil.nfoil, 1);
    write("t.geo", geoText({{1, "26"}, {3, "1H X"}, {9, "PIXE.dcl 3"}}, {"FOIL  0"}));
    EXPECT_EQ(readGeo("t"), 0);
    EXPECT_EQ(PIXEfoil.nfoil, 0);
    EXPECT_EQ(PIXEfoil.noFilterLine, "FOIL  0");
    EXPECT_FLOAT_EQ(Geometry.PIXECalError, 3);
    write("t.geo", geoText({{1, "26"}, {3, "1H X"}, {9, "PIXE.dcl"}}, {"FOIL 1", "100 Be"}));
    ASSERT_EQ(readGeo("t"), 0);
    write("t.geo", geoText({{1, "26"}, {3, "1H X"}, {9, "PIXE.dcl"}}));
    EXPECT_EQ(readGeo("t"), 0);
    EXPECT_EQ(PIXEfoil.nfoil, 0) << "no filter line, no filter";
    EXPECT_EQ(PIXEfoil.noFilterLine, "");
    for (const char* bad : {"FOIL -1", "FOIL none"}) {
        SCOPED_TRACE(bad);
        write("t.geo", geoText({{1, "26"}, {3, "1H X"}, {9, "PIXE.dcl"}}, {bad}));
        dialogs.answerBox(vb::vbOK, "There must be at least one PIXE detector foil definition");
        EXPECT_EQ(readGeo("t"), -1);
        EXPECT_EQ(dialogs.boxes.back().title, "PIXE geometry file error");
    }

    write("t.geo",
          geoText({{1, "26"}, {3, "1H X"}, {9, "PIXE.dcl"}},
                  {"FOIL 2", "100 Be", "\\ between", "20.5 C 1 H 2", "beamfoil 50", "Al"}));
    EXPECT_EQ(readGeo("t"), 0);
    EXPECT_EQ(PIXEfoil.nfoil, 2);
    EXPECT_DOUBLE_EQ(PIXEfoil.Foil(2).Thickness, 20.5);
    EXPECT_EQ(PIXEfoil.Foil(2).Composition.nElt, 2);
    EXPECT_EQ(PIXEfoil.Foil(1).Composition.EltName(1), "Be");
    EXPECT_EQ(BeamFoil.Composition.EltName(1), "Al");
    EXPECT_EQ(SyntaxMarks[SMBeamFoil], 6);  // as the classification after the read sets it
}

// One directive file of the standard head and the given lines, three real elements.
class DirectiveTest : public GeoFileTest {
  protected:
    void SetUp() override {
        GeoFileTest::SetUp();
        setElements({"Si", "O", "Au"});
        SetWarningsShown(false);
    }
    void readLines(const std::vector<std::string>& more) {
        write("t.geo", geoText({}, more));
        ASSERT_EQ(readGeo("t"), 0);
    }
};

TEST_F(DirectiveTest, DoubleScattering) {
    readLines({"ds fast"});
    EXPECT_EQ(DSMode, "FAST");
    EXPECT_EQ(DSFile, "'DSsf.DAT'");
    EXPECT_EQ(DSOn, -1);
    readLines({"DS f.dat 2"});
    EXPECT_EQ(DSMode, "FILE");
    EXPECT_EQ(DSFile, "f.dat");
    EXPECT_FLOAT_EQ(DSFactor, 2);
    readLines({"ds fast nolow 1.2"});
    EXPECT_EQ(DSNoLow, -1);
    EXPECT_FLOAT_EQ(DSFactor, 1.2f);
    // Forms the engine reads otherwise than the record could say stay as written: the file
    // form takes no factor after a third word, and the explicit form (points, angle, path,
    // coarseness) keeps its element-selection line with it.
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"DS f.dat NOLOW 2"},
          std::vector<std::string>{"ds 500 20 2 1.5", "+Si -O"}}) {
        DSOn = 0;
        readLines(lines);
        EXPECT_EQ(DSOn, 0) << lines[0];
        for (std::size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(Geometry.GeoLines(10 + static_cast<int>(k)), lines[k]);
    }
    readLines({"DS"});
    EXPECT_EQ(DSMode, "NORMAL");
    EXPECT_FLOAT_EQ(DSFactor, 1);
}

// Lines the engine reads in a way the record cannot hold (or consumes without effect) stay
// in the line map as written, change nothing in the record, and leave the next line to be
// read as the directive it is (here "bohr 2", which must not become a coefficient line).
TEST_F(DirectiveTest, FormsTheRecordCannotHoldStayAsWritten) {
    const char* const lines[] = {"autol on",
                                 "bohr",
                                 "chu 1 2",
                                 "pile",
                                 "pile off",
                                 "pile xy 1e-6",
                                 "zbl00 4he au si",
                                 "sr03 si",
                                 "srim si",
                                 "nores au",
                                 "allres si xx",
                                 "DEPTH xx f.dat",
                                 "strag gauss x",
                                 "lld 12.5",
                                 "lld off",
                                 "screen q",
                                 "x_as 1 2",
                                 "low_e xyz",
                                 "flagvar_charge maybe",
                                 "cros au 1000",
                                 "nil 0.7",
                                 "active 30 50 5",
                                 "dsms",
                                 "ngr",
                                 "npl",
                                 "nco",
                                 "co 1.8",
                                 "k_as 1.1",
                                 "tschalar off",
                                 "path_sigma xs",
                                 "ebsfiles list",
                                 "cha_eff in f.dat",
                                 "efficiency f.dat",
                                 "fitsc a.dat b.dat",
                                 "dept si f.dat",
                                 "DS f.dat NOLOW 2",
                                 "ds normal 1 2"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        readLines({line, "bohr 2"});
        EXPECT_EQ(Geometry.GeoLines(10), line);
        EXPECT_EQ(Geometry.GeoLines(11), "") << "the next line is read as a directive";
        EXPECT_EQ(Geometry.StragModel, "bohr");
        EXPECT_FLOAT_EQ(Geometry.StragFactor, 2);
        EXPECT_EQ(AdvGeomElements(0).AutoLayer, 0);
        EXPECT_EQ(AdvGeomEnergySpread, 0);
        EXPECT_EQ(NumStopExceptions, 0);
        EXPECT_EQ(AdvGeomElements(0).StopTable, "");
        EXPECT_EQ(advgeompileup.model, -1);
        EXPECT_EQ(DSOn, 0);
        EXPECT_EQ(AdvGeomElements(0).MSCorr, 0);
    }
}

TEST_F(DirectiveTest, PileUp) {
    // A time without a method: our engine runs no pile-up, the older generations' form is
    // marked for the syntax check and the line is kept as written.
    readLines({"PILE 2e-6"});
    EXPECT_EQ(advgeompileup.model, -1);
    EXPECT_EQ(advgeompileup.syntax, -2);
    EXPECT_EQ(Geometry.GeoLines(10), "PILE 2e-6");
    readLines({"PILE GA 1e-6"});
    EXPECT_EQ(advgeompileup.model, 1);
    EXPECT_EQ(advgeompileup.syntax, 2);
    readLines({"PILE GA 1e-6 0"});
    EXPECT_EQ(advgeompileup.model, 1);
    readLines({"PILE GA 1e-6 0.5e-6 0.3"});
    EXPECT_EQ(advgeompileup.model, 2);
    EXPECT_FLOAT_EQ(advgeompileup.Tpur, 0.5f);
    EXPECT_FLOAT_EQ(advgeompileup.gamma, 0.3f);
    EXPECT_EQ(advgeompileup.gammaOn, -1);
    // MG: filter, R, baseline restorer in keV (gain 2.5), 2 for the first pulse lost.
    readLines({"pile mg 2e-6 .5e-6 1 500 10 2"});
    EXPECT_EQ(advgeompileup.model, 5);
    EXPECT_EQ(advgeompileup.MGfilter, 1);
    EXPECT_FLOAT_EQ(advgeompileup.R, 500);
    EXPECT_EQ(advgeompileup.BLR, -1);
    EXPECT_FLOAT_EQ(advgeompileup.BLRpar, 4);
    EXPECT_EQ(advgeompileup.BMS, 0);
    readLines({"PUP 2e-6 wg 0.5e-6"});
    EXPECT_EQ(advgeompileup.syntax, 1);
    EXPECT_EQ(advgeompileup.model, 4);
    EXPECT_FLOAT_EQ(advgeompileup.Tpur, 0.5f);
    readLines({"LLD 120", "lld off"});
    EXPECT_EQ(advgeompileup.LLD, -1);
    EXPECT_EQ(advgeompileup.LLDch, 120);
    EXPECT_EQ(Geometry.GeoLines(11), "lld off");  // kept: the record has no switch for it
}

TEST_F(DirectiveTest, DepthProgramsAndStraggleFactors) {
    readLines({"MDEPTH p.par"});
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(AdvGeomElements(i).DepthUse, -1) << i;
    EXPECT_EQ(MDepthParams.MDepth, 2);
    EXPECT_EQ(MDepthParams.AllElements, -1);
    readLines({"WDEPTH p.par Si O 2 5"});
    EXPECT_EQ(MDepthParams.MDepth, 1);
    EXPECT_EQ(MDepthParams.AllElements, 0);
    EXPECT_EQ(AdvGeomElements(1).DepthUse, -1);
    EXPECT_EQ(AdvGeomElements(2).DepthUse, -1);
    EXPECT_EQ(AdvGeomElements(3).DepthUse, 0);
    EXPECT_FLOAT_EQ(MDepthParams.Multiplier, 2);
    EXPECT_FLOAT_EQ(MDepthParams.Offset, 5);
    readLines({"X_AS 2"});
    EXPECT_EQ(MDepthParams.Angular, -1);
    EXPECT_FLOAT_EQ(MDepthParams.AngularFactor, 2);
    EXPECT_EQ(MDepthParams.Pathlength, 0);
    readLines({"S_AS"});
    EXPECT_EQ(MDepthParams.Pathlength, -1);
    EXPECT_FLOAT_EQ(MDepthParams.PathlengthFactor, 1);
    EXPECT_EQ(MDepthParams.Angular, 0);
    readLines({"F_AS 3"});
    EXPECT_EQ(MDepthParams.Both, -1);
    EXPECT_EQ(MDepthParams.Angular, -1);
    EXPECT_EQ(MDepthParams.Pathlength, -1);
    EXPECT_FLOAT_EQ(MDepthParams.AngularFactor, 3);
    EXPECT_FLOAT_EQ(MDepthParams.PathlengthFactor, 1);
    readLines({"DPERROR -1"});
    EXPECT_FLOAT_EQ(MDepthParams.DPerror, 1e10f);
    EXPECT_EQ(DPerrorGiven, -1);
    readLines({"DPERROR x"});
    EXPECT_FLOAT_EQ(MDepthParams.DPerror, 1);
    EXPECT_EQ(DPerrorGiven, 0);
    // A new geometry does not take over the depth-error line of the one read before it.
    readLines({"DPERROR 2"});
    EXPECT_EQ(DPerrorGiven, -1);
    InitGeometry(Geometry);
    EXPECT_EQ(DPerrorGiven, 0);
    readLines({"DEPTH O d.out 1.5"});
    EXPECT_EQ(AdvGeomElements(2).DepthOn, -1);
    EXPECT_EQ(AdvGeomElements(2).DepthFile, "d.out");
    EXPECT_FLOAT_EQ(AdvGeomElements(2).DepthMultiplier, 1.5f);
}

TEST_F(DirectiveTest, ElementLinesAndUnknownWords) {
    readLines({"frobnicate", "1 2 3", "Si", "100 1.1 0.9", "Au xs-1.r33", "4He O 1.1",
               "O 0.9 10 20", "1 2", "a b c d e f"});
    const auto& L = Geometry.GeoLines;
    EXPECT_EQ(L(10), "frobnicate");
    EXPECT_EQ(L(11), "1 2 3");
    EXPECT_EQ(AdvGeomElements(0).MSDirtier, -1);
    EXPECT_EQ(AdvGeomElements(0).MSCutoff, 1);
    EXPECT_FLOAT_EQ(AdvGeomElements(0).MSValues(2), 3);
    EXPECT_EQ(L(12), "");
    EXPECT_EQ(L(13), "");
    EXPECT_EQ(AdvGeomElements(1).MSCorr, -1);
    EXPECT_EQ(AdvGeomElements(1).MSCutoff, 100);
    EXPECT_EQ(AdvGeomElements(3).NonRuth, -1);
    EXPECT_EQ(AdvGeomElements(3).NonRuthFile, "xs-1.r33");
    EXPECT_EQ(AdvGeomElements(2).StopCorrIn, -1);
    EXPECT_FLOAT_EQ(AdvGeomElements(2).StopFactorIn, 1.1f);
    EXPECT_EQ(AdvGeomElements(2).ThinFilm, -1);
    EXPECT_FLOAT_EQ(AdvGeomElements(2).ThinFilmXmax, 20);
    EXPECT_EQ(L(17), "1 2");
    EXPECT_EQ(L(18), "a b c d e f");
}

TEST_F(DirectiveTest, OtherDirectives) {
    readLines({"AUTOL OFF", "CHU 1.2", "STRAG gamma", "SCREEN N", " MSTAR 4He Si", "ZBL00",
               "ALLRES Si Au", "LOW_E ALL", "XML onlyfit", "FLAGVAR_CHARGE OFF", "FLAGVAR_QUAD ON",
               "NIL", "ACTIVE 25", "CROSS Au 1000 2000", "NDPBACK 1 2"});
    EXPECT_EQ(AdvGeomElements(0).AutoLayer, 2);
    EXPECT_EQ(Geometry.StragModel, "chu");
    EXPECT_FLOAT_EQ(Geometry.StragFactor, 1.2f);
    EXPECT_EQ(AdvGeomElements(0).Straggle, 2);
    EXPECT_EQ(ScreeningModel, 2);
    EXPECT_EQ(NumStopExceptions, 1);
    EXPECT_EQ(AdvGeomElements(1).StopTable, "MSTAR");
    EXPECT_EQ(AdvGeomElements(1).StopTarget, "Si");
    EXPECT_EQ(AdvGeomElements(0).StopTable, "ZBL00");
    EXPECT_EQ(AdvGeomEnergySpread, 3);
    EXPECT_EQ(AdvGeomElements(1).Allres, -1);
    EXPECT_EQ(AdvGeomElements(2).Allres, 0);
    EXPECT_EQ(AdvGeomLowEnergy, 3);
    EXPECT_EQ(Geometry.XMLOption, 3);
    EXPECT_EQ(Geometry.FlagVarCharge, 0);
    EXPECT_EQ(Geometry.FlagVarQuad, 1);
    EXPECT_EQ(Geometry.FlagVarCalib, -1);
    EXPECT_EQ(AdvGeomElements(0).NIL, -1);
    EXPECT_EQ(Geometry.ActiveGiven, -1);
    EXPECT_EQ(Geometry.CrossElement, "Au");  // the last element of the list
    EXPECT_EQ(Geometry.CrossHasValues, -1);
    EXPECT_FLOAT_EQ(Geometry.CrossValue2, 2000);
    EXPECT_EQ(Geometry.NDPBack, -1);
    for (int i = 10; i <= 24; ++i) EXPECT_EQ(Geometry.GeoLines(i), "") << i;
}

TEST_F(DirectiveTest, PileSpeedMarker) {
    write("PILESPEED", "1\n");
    readLines({});
    EXPECT_EQ(advgeompileup.PileSpeed, -1);
    write("PILESPEED", "0\n");
    readLines({});
    EXPECT_EQ(advgeompileup.PileSpeed, 0);
}

}  // namespace
}  // namespace geometry_test
