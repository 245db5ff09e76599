// The geometry file writer: the checks before writing, the head lines, the derivative shape,
// the directive lines and what a finished save changes.

#include <functional>

#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "geo_file_fixture.hpp"

namespace geometry_test {
namespace {

using namespace Mod;

// Fills a foil's composition by way of Parse_SMol, where a result above 0 counts as a failure. The
// text is copied first because the parser is handed a variable it may change, not the caller's
// constant. ASSERT_LE leaves this helper only: the calling test is marked as failed but runs on
// with whatever the foil holds.
void composition(FoilRec& foil, const std::string& text) {
    std::string t = text;
    std::int16_t P = 0;
    ASSERT_LE(Parse_SMol(t, foil.Composition, P), 0) << text;
}

// Base of the writer tests. The writer works on global state (Geometry, the foils,
// AdvGeomElements, dlg_FileName), so a test sets globals, saves through writeAs and compares the
// file read back. With the three elements set here, index 1 is Si, 2 is O and 3 is Au; index 0 of
// AdvGeomElements stands for all elements.
class WriterTest : public GeoFileTest {
  protected:
    // Gain and Offset are set after InitGeometry so that its values cannot replace them. They give
    // the calibration line "2  30" that closes most of the expected heads.
    void SetUp() override {
        GeoFileTest::SetUp();
        setElements({"Si", "O", "Au"});
        InitGeometry(Geometry);
        Geometry.Gain = 2;
        Geometry.Offset = 30;
    }
    // The name travels through the global dlg_FileName, and the result tells whether the save went
    // through. The analysis number picks the kind of geometry: 0 is RBS, 2 NRA, 4 PIXE, 6 SIMS and
    // 7 a derivative.
    bool writeAs(const std::string& name, int analysis) {
        dlg_FileName = name;
        return Geometry1::Check2_Click(analysis, host);
    }
    // The plain host lets an existing file be written over without a question, and the table tests
    // rely on that when they save under one name again and again. Tests that need other answers
    // derive a host of their own.
    GeoWriterHost host;
};

TEST_F(WriterTest, HeadLines) {
    struct Case {
        const char* what;
        int analysis;
        // Runs after the geometry is reset, so a case states just what differs from the initial
        // values.
        std::function<void()> setup;
        // The whole expected file, not a part of it: a directive line after the head would fail
        // the comparison too.
        std::vector<std::string> head;
    };
    const std::vector<Case> cases = {
        {"regions and RBS",
         0,
         [] {
             // The count decides how many pairs are written: two regions give four numbers on the
             // second head line.
             Geometry.NRoI = 2;
             Geometry.RoIMin(1) = 1, Geometry.RoIMax(1) = 512;
             Geometry.RoIMin(2) = 600, Geometry.RoIMax(2) = 700;
             Geometry.DetectedIon = "1H";  // RBS writes the incident particle twice
         },
         {" 0", " 1  512  600  700 ", "4He 4He", "1500", "15", "IBM", "0  160", "1", "2  30"}},
        {"no regions, variations, GENERAL",
         0,
         [] {
             // A count of 0 leaves the second head line empty but present, so the lines after it
             // keep their positions. A region state nobody touched is written as " 0  0 " instead,
             // as the NRA case shows.
             Geometry.NRoI = 0;
             Geometry.EnergyVar = 0.5f;
             // The type is shortened to "g" here, while "ibm" in the NRA case is written just as
             // it was typed.
             Geometry.GeoType = "General";
             Geometry.IncAngle = 10;
             Geometry.ExitAngle = 30;
             // A flag, with -1 for on. It adds the angle variations to the geometry line: 10, 160
             // and 30 are the angles, then 1 is IncAngleVar and the two zeros are variations left
             // unset.
             Geometry.AngleVar = -1;
             Geometry.IncAngleVar = 1;
             Geometry.FWHMb = 2;
             // A quadratic term goes in front of gain and offset, giving "0.001  2 30" in place of
             // "2  30".
             Geometry.CalQuad = 0.001f;
         },
         {" 0", "", "4He 4He", "1500  0.5", "15  2  0  0", "g", "10  160  30  1  0  0", "1",
          "0.001  2 30"}},
        {"NRA",
         2,
         [] {
             // The NRA particle line holds struck ion, incident ion, both resultants, the Q value
             // and the detected ion, in that order.
             Geometry.StruckIon = "12C";
             Geometry.IncidentIon = "2H";
             Geometry.Resultant1 = "13C";
             Geometry.Resultant2 = "1H";
             Geometry.QValue = 2722;
             Geometry.DetectedIon = "1H";
             Geometry.GeoType = "ibm";
         },
         {" 0", " 0  0 ", "12C 2H 13C 1H  2722 1H", "1500", "15", "ibm", "0  160", "1", "2  30"}},
        // A SIMS geometry keeps its particle line: the engine reads the head by position.
        {"SIMS",
         6,
         [] { Geometry.FileFormat = 33; },
         {" 33", " 0  0 ", "4He 4He", "1500", "15", "IBM", "0  160", "1", "2  30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the globals, so without this reset the regions or ions of one case would
        // show up in the next.
        InitGeometry(Geometry);
        Geometry.Gain = 2;
        Geometry.Offset = 30;
        c.setup();
        // All cases write h.geo. The assertion stops the test on a failed save, as the comparison
        // would otherwise read the lines of the case before.
        ASSERT_TRUE(writeAs("h.geo", c.analysis));
        EXPECT_EQ(lines("h.geo"), c.head);
    }
}

// 4He is neither 13C nor 1H, which brings up a message but does not stop the save.
TEST_F(WriterTest, NraWhoseDetectedParticleIsNoResultantIsStillWritten) {
    Geometry.StruckIon = "12C", Geometry.IncidentIon = "2H", Geometry.Resultant1 = "13C";
    Geometry.Resultant2 = "1H", Geometry.DetectedIon = "4He";
    // Answers are queued before the save, because the box opens inside the call.
    dialogs.answerBox(vb::vbOK,
                      "Error in NRA geometry. Detected Particle MUST be one of the resultants");
    ASSERT_TRUE(writeAs("n.geo", 2));
    EXPECT_EQ(dialogs.boxes.back().title, "Error");
    // Nine lines are a complete head, so the message costs the file none of them.
    EXPECT_EQ(lines("n.geo").size(), 9u);
}

TEST_F(WriterTest, PixeWritesItsFiltersAndAtMostTheBeamFoil) {
    Geometry.IncidentIon = "1H", Geometry.DetectedIon = "X", Geometry.FileFormat = 26;
    // The error follows the calibration file name on the last head line. No name is set in this
    // test, and "PIXE.dcl" is what gets written.
    Geometry.PIXECalError = 3;
    // The count governs how many entries of the list are written, starting at index 1. The first
    // filter shares its line with nothing but its own thickness and composition, after the line
    // "foil  2".
    PIXEfoil.nfoil = 2;
    PIXEfoil.Foil(1).Thickness = 100;
    composition(PIXEfoil.Foil(1), "Be");
    PIXEfoil.Foil(2).Thickness = 20.5;
    composition(PIXEfoil.Foil(2), "C 1 H 2");
    composition(ERDFoil, "Al");  // no other directive is written for PIXE
    // In an RBS geometry this flag yields a ds line, as the directive cases show. The expected
    // list has none, so it must be ignored here along with the ERD foil.
    DSOn = -1;
    BeamFoil.Thickness = 50;
    composition(BeamFoil, "Al 1 O 1.5");
    ASSERT_TRUE(writeAs("p.geo", 4));
    const std::vector<std::string> expected = {
        " 26",          " 0  0 ",     "1H X",
        "1500",         "15",         "IBM",
        "0  160",       "1",          "PIXE.dcl" + std::string(6, ' ') + " 3 ",
        "foil  2",      " 100  Be 1", " 20.5  C  1 H  2",
        "beamfoil  50", "Al 1 O 1.5 "};
    EXPECT_EQ(lines("p.geo"), expected);
}

// Without a filter a PIXE geometry has no filter line, as the engine reads it; a zero count
// the file had is written again as it was.
TEST_F(WriterTest, PixeWithoutAFilterWritesNoFilterCount) {
    Geometry.IncidentIon = "1H", Geometry.DetectedIon = "X", Geometry.FileFormat = 28;
    Geometry.PIXECalFile = "eff.dat";
    PIXEfoil.nfoil = 0;
    ASSERT_TRUE(writeAs("p.geo", 4));
    const std::vector<std::string> head = {" 28", " 0  0 ", "1H X", "1500", "15",
                                           "IBM", "0  160", "1",    "eff.dat"};
    EXPECT_EQ(lines("p.geo"), head);
    // The remembered text is written back word for word as the last line, although the filter
    // count is still 0.
    PIXEfoil.noFilterLine = "foil 0";
    ASSERT_TRUE(writeAs("p.geo", 4));
    std::vector<std::string> kept = head;
    kept.push_back("foil 0");
    EXPECT_EQ(lines("p.geo"), kept);
}

TEST_F(WriterTest, DirectiveLines) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        // What follows the head. An empty list means that the setting writes no directive at all.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"ds file without a name", [] { DSOn = -1, DSMode = "FILE", DSFile = ""; }, {"ds normal"}},
        {"ds nolow",
         [] { DSOn = -1, DSMode = "FILE", DSFile = "", DSNoLow = -1; },
         {"ds normal nolow"}},
        {"ds fast",
         [] { DSOn = -1, DSMode = "FAST", DSFactor = 2, DSNoLow = 0; },
         {"ds fast" + std::string(7, ' ') + " 2"}},
        // The engine takes chu and bohr with their factor only.
        {"chu with factor 1", [] { Geometry.StragModel = "chu"; }, {"chu  1"}},
        {"chu with two numbers",
         [] { Geometry.StragModel = "chu", Geometry.StragFactor2 = 0.5f; },
         {"chu  1 .5"}},
        {"strag and autol",
         [] { AdvGeomElements(0).Straggle = 2, AdvGeomElements(0).AutoLayer = 1; },
         {"autol", "strag gamma"}},
        {"MSTAR for all", [] { AdvGeomElements(0).StopTable = "MSTAR"; }, {" MSTAR"}},
        // ZBL90 is no default of the engine (ZBL00 is): the bare keyword is written.
        {"ZBL90 for all", [] { AdvGeomElements(0).StopTable = "ZBL90"; }, {" ZBL90"}},
        {"ERD foil and dead layer",
         [] {
             // The thickness and the composition take a line each. The 0 after 100 is a second
             // value that this case leaves unset.
             ERDFoil.Thickness = 100;
             composition(ERDFoil, "Si");
             DeadLayerFoil.Thickness = 5;
             composition(DeadLayerFoil, "Si");
         },
         {"foil  100 0", "Si  1", "dead  5", "Si 1"}},
        {"WDEPTH for two of three",
         [] {
             // Si and O are marked for the calculation and Au is not, so the line has to name the
             // two. The multiplier of 2 comes after the names.
             MDepthParams.MDepth = 1, MDepthParams.ParFile = "p.par";
             AdvGeomElements(1).DepthUse = -1, AdvGeomElements(2).DepthUse = -1;
             MDepthParams.Multiplier = 2;
         },
         {"WDEPTH p.par Si O  2 "}},
        {"both straggles",
         [] { MDepthParams.Both = -1, MDepthParams.Angular = -1, MDepthParams.Pathlength = -1; },
         {"f_as"}},
        {"angular and path length",
         [] {
             // With just these two flags each effect has its own line and the factor follows x_as.
             // Adding the Both flag, as in the case above, replaces the pair by the single f_as.
             MDepthParams.Angular = -1, MDepthParams.AngularFactor = 2;
             MDepthParams.Pathlength = -1;
         },
         {"x_as  2 ", "s_as"}},
        {"screening 0", [] { ScreeningModel = 0; }, {}},
        {"screening n", [] { ScreeningModel = 2; }, {"screen n"}},
        {"low_e on", [] { AdvGeomLowEnergy = 1; }, {"low_e"}},
        {"low_e off", [] { AdvGeomLowEnergy = 2, QVRverSyn = 8; }, {"low_e off"}},
        {"low_e all", [] { AdvGeomLowEnergy = 3, QVRverSyn = 8; }, {"low_e all"}},
        {"low_e window default", [] { AdvGeomLowEnergy = 4, QVRverSyn = 8; }, {}},
        {"MG pile-up",
         [] {
             // The two times are given in units of 1e-6: 2 becomes "2e-6" and 0.5 becomes ".5e-6".
             PileUpRec& p = advgeompileup;
             p.syntax = 2, p.model = 5, p.Tw = 2, p.Tpur = 0.5f, p.MGfilter = 1, p.R = 500;
             // BLRpar is written scaled by the gain, which is why this case sets one: 2.5 times 4
             // gives the 10 on the line.
             p.BLR = -1, p.BLRpar = 2.5f, p.BMS = 0;
             Geometry.Gain = 4;
         },
         {"pile mg  2e-6  .5e-6 1 500 10 2"}},
        {"one-word PILE",
         [] {
             // The negative syntax number gives the one-word form, which carries the time Tw and
             // no model name.
             advgeompileup.syntax = -2, advgeompileup.model = 0, advgeompileup.Tw = 2,
             QVRverSyn = 8;
         },
         {"pile  2e-6"}},
        {"element blocks",
         [] {
             // Si accounts for the first three expected lines: its cross-section file, then its
             // name, then the cutoff of 100 with the two values. O accounts for the last three.
             AdvGeomElement& si = AdvGeomElements(1);
             si.NonRuth = -1, si.NonRuthFile = "si.r33";
             si.MSCorr = -1, si.MSDirtier = -1, si.MSCutoff = 100, si.MSValues(1) = 1.1f;
             si.MSValues(2) = 0.9f;
             AdvGeomElement& o = AdvGeomElements(2);
             o.ThinFilm = -1, o.ThinFilmC = 0.9f, o.ThinFilmXmin = 10, o.ThinFilmXmax = 20;
             // This correction belongs to a particle as well as an element, so its line starts
             // with 4He before naming O.
             o.StopCorrIn = -1, o.StopFactorIn = 1.1f;
             o.DepthOn = -1, o.DepthFile = "o.dep", o.DepthMultiplier = 1.5f;
         },
         {"Si si.r33", "Si", " 100  1.1  .9", "O  .9  10  20", "4He O  1.1",
          "DEPTH O o.dep  1.5   0 "}},
        {"dperror and allres of two",
         [] {
             DPerrorGiven = -1, MDepthParams.DPerror = 2;
             // Mode 3 names the elements that carry the Allres mark. Indexes 1 and 3 are marked,
             // hence Si and Au without O.
             AdvGeomEnergySpread = 3;
             AdvGeomElements(1).Allres = -1, AdvGeomElements(3).Allres = -1;
         },
         {"dperror 2 ", "allres Si Au"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This has to clear the directive settings as well as the head: the ds cases never turn
        // DSOn off, yet the chu case after them expects a single line.
        InitGeometry(Geometry);
        // Set again for each case, since several setups change the generation to 8. It must come
        // before the setup or it would undo that choice.
        QVRverSyn = 9;
        c.setup();
        ASSERT_TRUE(writeAs("d.geo", 0));
        EXPECT_EQ(directives("d.geo"), c.lines);
    }
}

TEST_F(WriterTest, AnIllegalLowEnergyValueIsReportedAndWritingGoesOn) {
    AdvGeomLowEnergy = 7;
    QVRverSyn = 8;  // generation 9 does not read LOW_E with a word
    // A second setting is turned on so that something is left to write after the bad value. Its
    // line alone in the file shows that the bad value writes nothing and does not end the save.
    ScreeningModel = 1;
    dialogs.answerBox(vb::vbOK, "Code Error:  Illegal option found for AdvGeomLowEnergy: 7");
    ASSERT_TRUE(writeAs("d.geo", 0));
    EXPECT_EQ(dialogs.boxes.back().title, "Geometry1.Check2");
    EXPECT_EQ(directives("d.geo"), std::vector<std::string>{"screen e"});
}

TEST_F(WriterTest, ChecksBeforeWriting) {
    // Generation 7 reads 8.3 names only.
    Geometry.Syntax = 0;
    dialogs.answerBox(vb::vbOK,
                      "Non DOS names not allowed in this version. Please use another name");
    EXPECT_FALSE(writeAs("a b.geo", 0));
    // The expected text may be a part of the message, here its first words. This name fails by its
    // extension, five letters where three are allowed.
    dialogs.answerBox(vb::vbOK, "Non DOS names");
    EXPECT_FALSE(writeAs("abcde.fghij", 0));
    EXPECT_FALSE(fs::exists(fs::path(data) / "a b.geo"));
    // The folder name has nine letters, one more than 8.3 allows, while the file name has exactly
    // eight. The save can succeed only if the folder is left out of the check.
    fs::create_directories(fs::path(data) / "subfolder");
    EXPECT_TRUE(writeAs("subfolder/abcdefgh.geo", 0));  // the folder part is not looked at
    Geometry.Syntax = -1;
    EXPECT_TRUE(writeAs("a long name of a geometry.geo", 0));

    // Save As onto an existing bare name asks first; Cancel writes nothing.
    struct AskingHost : GeoWriterHost {
        // Makes the writer ask before it replaces a file, which the plain host does not.
        bool checkFile() const override { return true; }
    } asking;
    write("old.geo", "old\n");
    dialogs.answerBox(vb::vbCancel, "Over write old.geo?");
    dlg_FileName = "old.geo";
    EXPECT_FALSE(Geometry1::Check2_Click(0, asking));
    EXPECT_EQ(dialogs.boxes.back().title, "Please Check");
    EXPECT_EQ(read("old.geo"), "old\n");
    // The same file name behind a folder part: the asking host is used again, but no box is
    // expected and the save goes ahead.
    write("sub/old.geo", "old\n");
    dlg_FileName = "sub/old.geo";
    EXPECT_TRUE(Geometry1::Check2_Click(0, asking));
}

TEST_F(WriterTest, ASyntaxConflictAnsweredYesWritesNothing) {
    write("c.geo", "old\n");
    GeoUnsaved = "(Unsaved)";
    Geometry.GeoType = "GENERAL";
    // Together with the GENERAL type these pile-up settings raise the syntax conflict. They stay
    // in place for the second save, so the answer alone decides between the two outcomes.
    advgeompileup.syntax = 1, advgeompileup.model = 1, advgeompileup.Tw = 2;
    GeoName = "c.geo";
    // Two boxes in this order: Yes to the question opens the list of problems, which is then
    // closed with OK.
    dialogs.answerBox(vb::vbYes, "Syntax conflict: do you want to see the problems?");
    dialogs.answerBox(vb::vbOK, "PileUp has complex syntax changes");
    EXPECT_FALSE(writeAs("c.geo", 0));
    // Tells the caller to stay in the editor. The second save has to set it back to 0.
    EXPECT_EQ(GeoStayInEditor, -1);
    EXPECT_EQ(read("c.geo"), "old\n");
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    EXPECT_EQ(dialogs.boxes[0].title, "Geometry File " + data + "/c.geo write routine");
    // No: the file is written and the flag cleared.
    dialogs.answerBox(vb::vbNo, "Syntax conflict");
    EXPECT_TRUE(writeAs("c.geo", 0));
    EXPECT_EQ(GeoStayInEditor, 0);
    EXPECT_EQ(GeoUnsaved, "");
}

TEST_F(WriterTest, AFailedWriteKeepsTheOldFileAndTheUnsavedMark) {
    write("f.geo", "old contents\n");
    GeoUnsaved = "(Unsaved)";
    Geometry.IncidentIon = "1H", Geometry.DetectedIon = "X";
    PIXEfoil.nfoil = 21;  // one filter more than the list holds
    dialogs.answerBox(vb::vbOK, "geometry file write error");
    EXPECT_FALSE(writeAs("f.geo", 4));
    // The failure arises while the file is being written, not in the checks before it, and the
    // earlier contents must still be there.
    EXPECT_EQ(read("f.geo"), "old contents\n");
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
}

TEST_F(WriterTest, AFinishedSaveUpdatesTheEditorAndTheBatch) {
    // Says yes to adding the file to the list and to keeping the advanced window open, and records
    // what the editor is told to show.
    struct Host : GeoWriterHost {
        bool list2AddFile() const override { return true; }
        bool keepAdvGeomOpen() const override { return true; }
        void setEditorCaption(const std::string& c) override { caption = c; }
        void showEditor(bool advanced) override { shownWithAdvanced = advanced; }
        std::string caption;
        bool shownWithAdvanced = false;
    } h;
    // The sample and spectrum numbers used here start at 1, so two entries are needed to reach
    // number 1.
    Samples.resize(2);
    Samples[1].Spectra.resize(2);
    Samples[1].NumGeoFiles = 1;
    Samples[1].AllGeoAssociated = true;
    CurSample = 1;
    // The extension is in capitals so that its removal is tested without regard to case: the name
    // ends up as "new", while the caption keeps "new.geo".
    GeoName = "new.GEO";
    GeoUnsaved = "(Unsaved)";
    dlg_FileName = "new.geo";
    ASSERT_TRUE(Geometry1::Check2_Click(0, h));
    EXPECT_EQ(GeoName, "new");
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_EQ(h.caption, "Geometry new.geo");
    EXPECT_TRUE(h.shownWithAdvanced);
    EXPECT_EQ(view.list(ListId::List2).items, std::vector<std::string>{"new"});
    EXPECT_EQ(Samples[1].Spectra[1].GeoFile, "new");
    // The mark was set to true above. The save gives the spectrum this geometry and has to take
    // the mark back.
    EXPECT_FALSE(Samples[1].AllGeoAssociated);
    // Listed already: nothing added.
    ASSERT_TRUE(Geometry1::Check2_Click(0, h));
    EXPECT_EQ(view.list(ListId::List2).items.size(), 1u);
}

// A derivative holds every value the editor shows, its head and its keyword section, as the
// engine reads it: nothing but the READGEO line tells it from a geometry of its own.
TEST_F(WriterTest, TheDerivativeShapeLandsInTheDataFolder) {
    // The working directory is made different from the data folder, so a file written relative to
    // it would be noticed by the check on root below.
    platform::setCurrentDirectory(root.string());
    SetGeoIndirection(0, "base.geo");
    // One value is marked as overriding the default file, but the complete head is expected after
    // the READGEO line, with 2100 in the energy's place.
    Geometry.OvEnergy = -1;
    Geometry.Energy = 2100;
    Geometry.StragModel = "bohr";
    Geometry.StragFactor = 1;
    GeoUnsaved = "(Unsaved)";
    // The folder part of the name is dropped: the file is read back as deriv.geo directly in the
    // data folder.
    ASSERT_TRUE(writeAs("sub/deriv.geo", 7));
    const std::vector<std::string> expected = {
        "READGEO base.geo", " 0", " 0  0 ", "4He 4He", "2100", "15", "IBM",
        "0  160",           "1",  "2  30",  "bohr  1"};
    EXPECT_EQ(lines("deriv.geo"), expected);
    EXPECT_FALSE(fs::exists(root / "deriv.geo"));
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");  // the derivative shape leaves the mark
}

// Under the name of its own default file a derivative would replace that file with one that
// names itself: refused, whatever case or path names it, and the file kept.
TEST_F(WriterTest, ADerivativeIsNotWrittenOverItsDefaultFile) {
    for (const char* name : {"base.geo", "BASE.geo"}) {
        SCOPED_TRACE(name);
        // Written anew on each pass, so the second name is tested against an intact default file
        // whatever the first one did.
        std::ofstream(FilePath + "/base.geo") << "8\n1 1024\n";
        // The default is given with its full path and the save name without one, so the two must
        // be compared as files and not as text.
        SetGeoIndirection(0, FilePath + "/base.geo");
        dialogs.answerBox(vb::vbOK, "cannot be saved as its own default geometry file");
        EXPECT_FALSE(writeAs(name, 7));
        EXPECT_EQ(lines("base.geo"), (std::vector<std::string>{"8", "1 1024"}));
    }
}

// A derivative without a default file would be written as an unreadable file over the
// geometry the user had: it is refused and the file kept.
TEST_F(WriterTest, ADerivativeWithoutItsDefaultFileIsNotWritten) {
    platform::setCurrentDirectory(root.string());
    std::ofstream(FilePath + "/ausi170.geo") << "8\n1 1024\n";
    SetGeoIndirection(0, "");
    GeoUnsaved = "(Unsaved)";
    dialogs.answerBox(vb::vbOK, "names no default geometry file");
    EXPECT_FALSE(writeAs("ausi170.geo", 7));
    EXPECT_EQ(lines("ausi170.geo"), (std::vector<std::string>{"8", "1 1024"}));
    // A refused save must leave the mark, or the editor would take the changes for saved.
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
}

}  // namespace
}  // namespace geometry_test
