// Read, write, read again: the records agree field by field, a second write is the same
// file byte for byte, and the kept lines stand where they stood. On fixtures written here, the
// shipped examples' geometry files and a best-fit geometry our engine wrote.

#include <functional>
#include <sstream>

#include "frontend/geometry/geometry_syntax.hpp"
#include "geo_file_fixture.hpp"

namespace geometry_test {

using namespace Mod;

namespace {

template <class T>
void put(std::ostringstream& out, const char* name, const T& v) {
    out << name << '=' << v << '\n';
}

void describeFoil(std::ostringstream& out, const char* name, const FoilRec& f) {
    out << name << ' ' << f.Thickness << ' ' << f.Spread << ' ' << f.Composition.nElt;
    for (int i = 1; i <= f.Composition.nElt; ++i)
        out << ' ' << f.Composition.EltName(i) << ':' << f.Composition.conc(i);
    out << '\n';
}

}  // namespace

std::string describeGeometry() {
    std::ostringstream out;
    const GeoRec& g = Geometry;
#define F(field) put(out, #field, g.field)
    F(FileFormat), F(NRoI), F(IncidentIon), F(DetectedIon), F(AnalysisType), F(StruckIon);
    F(Resultant1), F(Resultant2), F(QValue), F(Energy), F(EnergyVar), F(FWHM), F(FWHMVarA);
    F(FWHMb), F(FWHMVarB), F(GeoType), F(ScatAngle), F(ScatAngleVar), F(IncAngle);
    F(IncAngleVar), F(ExitAngle), F(ExitAngleVar), F(AngleVar), F(SolidAngle), F(CalQuad);
    F(Gain), F(Offset), F(PIXECalFile), F(PIXECalError), F(IsPIXE), F(IsPIGE), F(IsSIMS);
    F(IsRBS), F(StragModel), F(StragGiven), F(StragFactor), F(StragFactor2), F(XMLOption);
    F(FlagVarCharge), F(FlagVarQuad), F(FlagVarConv), F(FlagVarOffset), F(EffiGiven);
    F(Efficiency), F(EffiFile), F(ActiveThickness), F(ActiveGiven), F(NDPBack), F(CrossGiven);
    F(Indirection), F(ReadgeoFile), F(OvRoI), F(OvEnergy), F(OvAngles), F(OvFWHM), F(OvSolid);
    F(OvCalib), F(Syntax);
#undef F
    for (int i = 1; i <= g.NRoI; ++i) out << "RoI " << g.RoIMin(i) << ' ' << g.RoIMax(i) << '\n';
    for (int i = 1; i <= 5; ++i) out << "Ion " << g.IonZ(i) << ' ' << g.IonA(i) << '\n';
    for (int i = 0; i <= AdvGeomElements.UBound(); ++i) {
        const AdvGeomElement& e = AdvGeomElements(i);
        out << "El" << i << ' ' << e.NonRuth << e.NonRuthFile << ' ' << e.Allres << e.AutoLayer
            << e.NIL << ' ' << e.DepthOn << e.DepthFile << e.DepthMultiplier << ' ' << e.Straggle
            << e.DepthUse << ' ' << e.MSCorr << e.MSDirtier << e.MSBrelTrick << e.MSBrelTrickValue
            << ' ' << e.MSCutoff << ' ' << e.ThinFilm << ' ' << e.ThinFilmC << ' ' << e.ThinFilmXmin
            << ' ' << e.ThinFilmXmax << ' ' << e.StopCorrIn << e.StopFactorIn << ' '
            << e.StopCorrOut << e.StopFactorOut << ' ' << e.StopTable << '/' << e.StopIon << '/'
            << e.StopTarget << ' ' << e.MSGiven;
        for (int k = 1; k <= 7; ++k) out << ' ' << e.MSValues(k);
        out << '\n';
    }
    describeFoil(out, "ERD", ERDFoil);
    describeFoil(out, "Dead", DeadLayerFoil);
    describeFoil(out, "Beam", BeamFoil);
    for (int i = 1; i <= PIXEfoil.nfoil; ++i) describeFoil(out, "PIXE", PIXEfoil.Foil(i));
    const PileUpRec& p = advgeompileup;
    out << "pile " << p.model << ' ' << p.syntax << ' ' << p.Tw << ' ' << p.Tpur << ' ' << p.gamma
        << p.gammaOn << ' ' << p.f << p.fOn << ' ' << p.MGfilter << ' ' << p.R << ' ' << p.BLR
        << p.BLRpar << ' ' << p.BMS << ' ' << p.LLD << p.LLDch << '\n';
    const MDepthParamsRec& d = MDepthParams;
    out << "depth " << d.MDepth << d.ParFile << d.AllElements << ' ' << d.Multiplier << ' '
        << d.Offset << ' ' << d.Angular << d.AngularFactor << ' ' << d.Pathlength
        << d.PathlengthFactor << ' ' << d.Both << ' ' << d.DPerror << DPerrorGiven << '\n';
    out << "ds " << DSOn << DSMode << DSModeIndex << DSFile << DSNoLow << DSFactor << '\n';
    out << "options " << ScreeningModel << AdvGeomEnergySpread << AdvGeomLowEnergy << ' '
        << NumStopExceptions << '\n';
    return out.str();
}

namespace {

class RoundTripTest : public GeoFileTest {
  protected:
    void SetUp() override {
        GeoFileTest::SetUp();
        setElements({"Si", "O", "Au"});
    }
    // Reads name, writes it as name2, reads that and writes it as name3; returns the text of
    // name2 after checking that both reads agree and both writes are equal.
    std::string roundTrip(const std::string& name) {
        EXPECT_EQ(readGeo(name + ".geo"), 0);
        const std::string first = describeGeometry();
        EXPECT_TRUE(writeGeo(name + "2.geo"));
        EXPECT_EQ(readGeo(name + "2.geo"), 0);
        EXPECT_EQ(describeGeometry(), first);
        EXPECT_TRUE(writeGeo(name + "3.geo"));
        EXPECT_EQ(read(name + "3.geo"), read(name + "2.geo"));
        return read(name + "2.geo");
    }
    void copyFixture(const std::string& name) {
        fs::copy_file(fs::path(TALVO_TEST_DATA_DIR) / name, fs::path(data) / name,
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(RoundTripTest, AFileOfManyDirectivesKeepsItsCommentsInPlace) {
    write("a.geo",
          "0\n1 1024\n4He 4He\n2000  0\n15\nIBM\n0 170\n1.5\n2.1  40\n"
          "\\ comments between directives\n"
          "AUTOL ON\n"
          "DS precise nolow\n"
          "\\ straggling\n"
          "CHU 1.2 0.5\n"
          "STRAG gamma\n"
          "Si\n"
          "100 1.1 0.9\n"
          "4He Si 1.05\n"
          "\\ thin film of oxygen\n"
          "O 0.9 10 20\n"
          "DPERROR 2.5\n"
          "X_AS 2\n"
          "S_AS\n"
          "FOIL 1000 50\n"
          "Si 1 N 1\n"
          " MSTAR 4He Si\n"
          "ALLRES Si Au\n"
          "PILE MG 2e-6 0.5e-6 1 500 10 2\n"
          "LLD 50\n"
          "beamfoil 300\n"
          "Al 2 O 3\n"
          "\\ the end\n");
    const std::string text = roundTrip("a");
    // "AUTOL ON" and the three-word chu line are lines the engine takes without effect: kept
    // as written, not switched on.
    EXPECT_EQ(AdvGeomElements(0).AutoLayer, 0);
    EXPECT_EQ(Geometry.StragModel, "");
    EXPECT_EQ(AdvGeomElements(1).MSCorr, -1);
    EXPECT_FLOAT_EQ(AdvGeomElements(1).StopFactorIn, 1.05f);
    EXPECT_EQ(AdvGeomElements(2).ThinFilm, -1);
    EXPECT_FLOAT_EQ(MDepthParams.DPerror, 2.5f);
    EXPECT_EQ(MDepthParams.Angular, -1);
    EXPECT_EQ(MDepthParams.Pathlength, -1);
    EXPECT_EQ(AdvGeomEnergySpread, 3);
    EXPECT_FLOAT_EQ(advgeompileup.BLRpar, 10.0f / 2.1f);
    // Saved with no edit: the head and the keyword section as the file had them, line for
    // line (leading blanks included) and in their order.
    const std::vector<std::string> head = {"0",   "1 1024", "4He 4He", "2000  0", "15",
                                           "IBM", "0 170",  "1.5",     "2.1  40"};
    const std::vector<std::string> section = {"\\ comments between directives",
                                              "AUTOL ON",
                                              "DS precise nolow",
                                              "\\ straggling",
                                              "CHU 1.2 0.5",
                                              "STRAG gamma",
                                              "Si",
                                              "100 1.1 0.9",
                                              "4He Si 1.05",
                                              "\\ thin film of oxygen",
                                              "O 0.9 10 20",
                                              "DPERROR 2.5",
                                              "X_AS 2",
                                              "S_AS",
                                              "FOIL 1000 50",
                                              "Si 1 N 1",
                                              " MSTAR 4He Si",
                                              "ALLRES Si Au",
                                              "PILE MG 2e-6 0.5e-6 1 500 10 2",
                                              "LLD 50",
                                              "beamfoil 300",
                                              "Al 2 O 3",
                                              "\\ the end"};
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), section.begin(), section.end());
    EXPECT_EQ(lines("a2.geo"), expected);

    // Edited options go out in the writer's form at the place of their first line; a new
    // option before the first line of a later step; the rest stays as it was.
    ASSERT_EQ(readGeo("a2.geo"), 0);
    MDepthParams.DPerror = 3.5f;
    Geometry.StragModel = "bohr";
    Geometry.StragFactor = 1;
    advgeompileup.LLDch = 60;
    ASSERT_TRUE(writeGeo("a4.geo"));
    std::vector<std::string> edited = expected;
    edited[9 + 11] = "dperror 3.5 ";
    edited[9 + 19] = "LLD  60 ";
    edited.insert(edited.begin() + 9 + 5, "bohr  1");
    EXPECT_EQ(lines("a4.geo"), edited);
}

// A derivative holds its values in its own head, as the engine reads it: what differs from
// the default file's head is what it overrides. Written again, it is the file as it was; the
// default file's keyword section is not the derivative's.
TEST_F(RoundTripTest, ADerivativeKeepsItsOverrides) {
    write("b0.geo", "0\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2 40\nchu 1.5\n");
    const std::string derivative =
        "READGEO b0.geo\n0\n1 1024\n4He 4He\n2500  5\n15\nIBM\n0 170\n1\n0.001 2.2 35\n"
        "zbl90\n";
    write("b.geo", derivative);
    const std::string text = roundTrip("b");
    EXPECT_EQ(Geometry.Indirection, -1);
    EXPECT_EQ(Geometry.OvEnergy, -1);
    EXPECT_EQ(Geometry.OvCalib, -1);
    EXPECT_EQ(Geometry.OvAngles, 0);
    EXPECT_FLOAT_EQ(Geometry.Energy, 2500);
    EXPECT_FLOAT_EQ(Geometry.CalQuad, 0.001f);
    EXPECT_EQ(Geometry.StragModel, "") << "the engine reads no chu line for b.geo";
    EXPECT_EQ(text, derivative);
}

TEST_F(RoundTripTest, StoppingFitsOnRealAndLogicalElements) {
    setElements({"Si", "O", "Au"}, 1);
    STRfile.TRL.LogElt(1).Name = "Si O2";
    write("sf.dat", "x\n");
    write("s.geo",
          "0\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2 40\n"
          "ELFIT 4He sio2 sf.dat\nFITSTOP 4He Au sf.dat\n");
    const std::string text = roundTrip("s");
    EXPECT_EQ(AdvGeomElements(4).ElFit, -1);  // the record after the three real elements
    EXPECT_EQ(AdvGeomElements(4).StopFitArgs(2), "sf.dat");
    EXPECT_EQ(AdvGeomElements(3).FitStop, -1);
    EXPECT_EQ(AdvGeomElements(0).ElFit, -1);
    EXPECT_EQ(directives("s2.geo"),
              (std::vector<std::string>{"ELFIT 4He sio2 sf.dat", "FITSTOP 4He Au sf.dat"}));
    // Written anew (in the places of the lines read), the fits name the logical element as
    // the structure spells it.
    ASSERT_EQ(readGeo("s2.geo"), 0);
    Geometry.ReadBlocksTaken = false;
    ASSERT_TRUE(writeGeo("s4.geo"));
    EXPECT_EQ(directives("s4.geo"),
              (std::vector<std::string>{"Elfit 4He SiO2 sf.dat", "Fitstop 4He Au sf.dat"}));
}

TEST_F(RoundTripTest, ShippedExamplesAndAnEngineWrittenGeometry) {
    struct Case {
        const char* file;
        float energy, angle, gain, offset;
        std::int16_t format, roiMin, roiMax;
    };
    // The values as the files give them.
    const Case cases[] = {{"nias.geo", 2000, 165, 2, 50, 6, 300, 950},
                          {"ausi170.geo", 2000, 170, 2, 0, 8, 1, 1024},
                          {"rbs160.geo", 2000, 160, 2, 50, 4, 100, 900},
                          {"ausg0101.geo", 2000, 170, 2, 0, 8, 1, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        copyFixture(c.file);
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).size() - 4);
        const std::string text = roundTrip(stem);
        EXPECT_FLOAT_EQ(Geometry.Energy, c.energy);
        EXPECT_FLOAT_EQ(Geometry.ScatAngle, c.angle);
        EXPECT_FLOAT_EQ(Geometry.Gain, c.gain);
        EXPECT_FLOAT_EQ(Geometry.Offset, c.offset);
        EXPECT_EQ(Geometry.FileFormat, c.format);
        EXPECT_EQ(Geometry.RoIMin(1), c.roiMin);
        EXPECT_EQ(Geometry.RoIMax(1), c.roiMax);
        EXPECT_EQ(Geometry.IsRBS, -1);
    }
    // What the writer cannot hold stays as written.
    EXPECT_NE(read("nias2.geo").find("\nlld off\n"), std::string::npos);
}

// An edited head line goes out in the writer's form and keeps what the record does not
// hold: the channels to compress to after the format code, the region line's "force". The
// other head lines and the comment lines among them stay as written.
struct HeadEdit {
    const char* name;
    const char* head;  // the nine head lines
    std::function<void()> edit;
    int line;             // the head line edited, 0-based among the file's lines
    const char* written;  // what the save writes there
};

void PrintTo(const HeadEdit& e, std::ostream* os) {
    *os << e.name;
}

class HeadEditTest : public RoundTripTest, public ::testing::WithParamInterface<HeadEdit> {};

TEST_P(HeadEditTest, TheEditedLineKeepsWhatTheRecordDoesNotHold) {
    const HeadEdit& e = GetParam();
    write("PIXE.dcl", "\n");  // the PIXE row's calibration file
    write("h.geo", e.head);
    ASSERT_EQ(readGeo("h.geo"), 0);
    e.edit();
    ASSERT_TRUE(writeGeo("h2.geo"));
    std::vector<std::string> expected = lines("h.geo");
    expected[static_cast<std::size_t>(e.line)] = e.written;
    EXPECT_EQ(lines("h2.geo"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HeadEditTest,
    ::testing::Values(
        HeadEdit{"format_code_keeps_the_channels",
                 "8 512\n\\ windows\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n",
                 [] { Geometry.FileFormat = 4; }, 0, " 4 512"},
        HeadEdit{"region_keeps_force",
                 "8\nforce 10 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n\\ gain\n2.0 0\n",
                 [] { Geometry.RoIMax(1) = 900; }, 1, "force  10  900 "},
        HeadEdit{"energy_alone_changes",
                 "8 512\nforce 10 1024\n\\ beam\n4He   4He\n2000\n15\nibm\n0 170\n1\n2.0 0\n",
                 [] { Geometry.Energy = 1500; }, 4, "1500"},
        HeadEdit{"pixe_calibration_file_without_an_error",
                 "26\n1 1024\n1H X\n2000\n15\nIBM\n0 170\n1\nPIXE.dcl\nfoil  1\n 100  Be 1\n",
                 [] { Geometry.PIXECalFile = "other.dcl"; }, 8, "other.dcl"}),
    [](const ::testing::TestParamInfo<HeadEdit>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace geometry_test
