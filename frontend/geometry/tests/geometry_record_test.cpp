// The geometry record and the operations that bring it into a known state.

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/structure/structure_record.hpp"
#include "geometry_fixture.hpp"

namespace geometry_test {
namespace {

using namespace Mod;

// Only slot 0 and the count are filled: the whole formula text goes into EltName(0), while slots 1
// to n get no names here. DimSMol runs first so that the count and the text go into a composition
// already dimensioned for n elements.
void giveComposition(FoilRec& foil, const std::string& text, int n) {
    DimSMol(foil.Composition, n);
    foil.Composition.nElt = static_cast<std::int16_t>(n);
    foil.Composition.EltName(0) = text;
}

using RecordTest = GeometryTest;

// Fields are seeded with values that differ from their defaults before the call, so a later check
// can tell a field that InitGeometry rewrote from one that it left alone.
TEST_F(RecordTest, InitGeometrySizesTheElementRecordsAndResetsWhatIsNotKept) {
    setElements({"Si", "O", "Au"}, 1);
    Geometry.ExitAngle = 33;
    Geometry.StruckIon = "12C";
    Geometry.Resultant1 = "p";
    Geometry.IonZ(3) = 6;
    Geometry.IonMass(3) = 12.0f;
    Geometry.IonA(3) = 12;
    Geometry.NDPBackA = 2;
    Geometry.CrossElement = "O";
    Geometry.CrossValue2 = 3000;
    Geometry.Energy = 2000;
    Geometry.GeoType = "GENERAL";
    Geometry.FlagVarCharge = 1;
    Geometry.Indirection = -1;
    Geometry.OvEnergy = -1;
    // Six slots, 0 to 5, so that the upper bound of 0 checked later shows the kept lines were cut
    // back to one empty slot.
    Geometry.GeoLines.ReDim(0, 5);
    advgeompileup.gamma = 0.7f;
    advgeompileup.f = 1.8f;
    advgeompileup.LLDch = 40;
    advgeompileup.Tw = 2;
    advgeompileup.model = 3;
    advgeompileup.BMS = 0;
    DSOn = -1;
    ScreeningModel = 4;
    AdvGeomEnergySpread = 3;
    MDepthParams.MDepth = 1;
    MDepthParams.ParFile = "d.par";
    SyntaxMarks.fill(4);
    SyntaxConflicts = 7;
    NumStopExceptions = 2;

    InitGeometry(Geometry);

    // three real elements and one logical element that owns a molecule
    ASSERT_EQ(AdvGeomElements.LBound(), 0);
    // The upper bound is 3 real plus 1 logical element, 4, and record 0 comes on top of these. A
    // fatal check is used because the loop below indexes up to 4.
    ASSERT_EQ(AdvGeomElements.UBound(), 4);
    // Record 0 gets factors of 0, where the records of the elements get the neutral 1.
    // SetGeoIndirection restores the same split.
    EXPECT_EQ(AdvGeomElements(0).StopFactorIn, 0.0f);
    EXPECT_EQ(AdvGeomElements(0).StopFactorOut, 0.0f);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(AdvGeomElements(i).StopFactorIn, 1.0f) << i;
        EXPECT_EQ(AdvGeomElements(i).StopFactorOut, 1.0f) << i;
        EXPECT_EQ(AdvGeomElements(i).DepthMultiplier, 1.0f) << i;
    }
    // kept
    EXPECT_EQ(Geometry.ExitAngle, 33.0f);
    EXPECT_EQ(Geometry.StruckIon, "12C");
    EXPECT_EQ(Geometry.Resultant1, "p");
    EXPECT_EQ(Geometry.IonZ(3), 6);
    EXPECT_EQ(Geometry.IonMass(3), 12.0f);
    EXPECT_EQ(Geometry.IonA(3), 12);
    EXPECT_EQ(Geometry.NDPBackA, 2.0f);
    EXPECT_EQ(Geometry.CrossElement, "O");
    EXPECT_EQ(Geometry.CrossValue2, 3000.0f);
    // The pile-up record is reset only in part: gamma, f and LLDch survive, while Tw, model and
    // BMS go back to their defaults below.
    EXPECT_EQ(advgeompileup.gamma, 0.7f);
    EXPECT_EQ(advgeompileup.f, 1.8f);
    EXPECT_EQ(advgeompileup.LLDch, 40);
    // defaults
    EXPECT_EQ(Geometry.Energy, 1500.0f);
    EXPECT_EQ(Geometry.GeoType, "IBM");
    EXPECT_EQ(Geometry.IncidentIon, "4He");
    EXPECT_EQ(Geometry.DetectedIon, "4He");
    EXPECT_EQ(Geometry.Syntax, -1);
    EXPECT_EQ(Geometry.PIXECalFile, "PIXE.dcl");
    // The resting value is -1, not 0. HasGeoVariation counts a 0 in this flag as a variation, so a
    // reset to 0 would make a fresh geometry look varied.
    EXPECT_EQ(Geometry.FlagVarCharge, -1);
    EXPECT_EQ(Geometry.StragGiven, -1);
    EXPECT_EQ(Geometry.NRoI, 1);
    EXPECT_EQ(Geometry.Indirection, 0);
    EXPECT_EQ(Geometry.OvEnergy, 0);
    EXPECT_EQ(Geometry.GeoLines.UBound(), 0);
    EXPECT_EQ(Geometry.GeoLines(0), "");
    EXPECT_EQ(advgeompileup.Tw, 0.0f);
    EXPECT_EQ(advgeompileup.Tpur, 0.5f);
    EXPECT_EQ(advgeompileup.model, -1);
    EXPECT_EQ(advgeompileup.syntax, -1);
    EXPECT_EQ(advgeompileup.MGfilter, 2);
    EXPECT_EQ(advgeompileup.R, 1000.0f);
    EXPECT_EQ(advgeompileup.BMS, -1);
    EXPECT_EQ(DSOn, 0);
    EXPECT_EQ(ScreeningModel, 0);
    EXPECT_EQ(AdvGeomEnergySpread, 0);
    EXPECT_EQ(MDepthParams.MDepth, 0);
    EXPECT_EQ(MDepthParams.ParFile, "");
    EXPECT_EQ(MDepthParams.DPerror, 1.0f);
    EXPECT_EQ(NumStopExceptions, 0);
    EXPECT_EQ(SyntaxConflicts, 0);
    for (auto m : SyntaxMarks) EXPECT_EQ(m, 0);
}

// The element count decides: a foil with nElt above 0 loses thickness, spread and formula, and a
// foil with nElt 0 keeps its numbers. A thickness entered before any composition therefore
// survives a second InitGeometry.
TEST_F(RecordTest, FoilsWithElementsLoseTheirThicknessesEmptyOnesKeepThem) {
    setElements({"Si"});
    giveComposition(BeamFoil, "Al 1", 1);
    BeamFoil.Thickness = 100;
    BeamFoil.Spread = 5;
    giveComposition(DeadLayerFoil, "Si 1 O 2", 2);
    DeadLayerFoil.Thickness = 50;
    ERDFoil.Thickness = 7;  // no elements
    ERDFoil.Spread = 1;
    PIXEfoil.nfoil = 1;
    giveComposition(PIXEfoil.Foil(1), "Be 1", 1);
    PIXEfoil.Foil(1).Thickness = 12;

    InitGeometry(Geometry);

    EXPECT_EQ(BeamFoil.Thickness, 0.0);
    EXPECT_EQ(BeamFoil.Spread, 0.0);
    EXPECT_EQ(BeamFoil.Composition.EltName(0), "");
    EXPECT_EQ(DeadLayerFoil.Thickness, 0.0);
    // The formula is gone, but the composition must stay dimensioned to at least index 2, so later
    // code can index it without sizing it again.
    EXPECT_GE(DeadLayerFoil.Composition.EltName.UBound(), 2);
    EXPECT_EQ(ERDFoil.Thickness, 7.0);
    EXPECT_EQ(ERDFoil.Spread, 1.0);
    // The foil that keeps its thickness is still given a dimensioned composition, with index 1 at
    // the least.
    EXPECT_GE(ERDFoil.Composition.EltName.UBound(), 1);
    // the PIXE filters are not touched
    EXPECT_EQ(PIXEfoil.nfoil, 1);
    // Clearing the filters is left to InitialiseNewGeo, which sets nfoil to 0.
    EXPECT_EQ(PIXEfoil.Foil(1).Thickness, 12.0);
    EXPECT_EQ(PIXEfoil.Foil(1).Composition.EltName(0), "Be 1");
}

TEST_F(RecordTest, InitAdvGeomEltKeepsTheLastThreeCoefficients) {
    AdvGeomElement e;
    e.NonRuthFile = "x.r33";
    e.MSCorr = -1;
    e.StopFactorIn = 3;
    // Each coefficient holds its own index, so a shifted or swapped value would show as well as a
    // cleared one. Only 1 to 4 are zeroed; a caller cannot count on this function for a wholly
    // blank record.
    for (int i = 1; i <= 7; ++i) e.MSValues(i) = static_cast<float>(i);
    InitAdvGeomElt(e);
    EXPECT_EQ(e.NonRuthFile, "");
    EXPECT_EQ(e.MSCorr, 0);
    EXPECT_EQ(e.StopFactorIn, 1.0f);
    EXPECT_EQ(e.StopFactorOut, 1.0f);
    EXPECT_EQ(e.DepthMultiplier, 1.0f);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(e.MSValues(i), 0.0f) << i;
    for (int i = 5; i <= 7; ++i) EXPECT_EQ(e.MSValues(i), static_cast<float>(i)) << i;
}

// The first argument works inversely to the stored flag: passing 0 leaves Indirection at -1 (on),
// and passing -1 leaves it at 0 (off).
TEST_F(RecordTest, SetGeoIndirectionTurnsItOnAndClearsTheOverrides) {
    setElements({"Si", "O"});
    InitGeometry(Geometry);
    Geometry.ReadgeoFile = "base.geo";
    Geometry.OvRoI = Geometry.OvEnergy = Geometry.OvAngles = -1;
    Geometry.OvFWHM = Geometry.OvSolid = Geometry.OvCalib = -1;
    for (int i = 0; i <= 2; ++i) {
        AdvGeomElement& e = AdvGeomElements(i);
        e.MSGiven = e.MSCorr = e.MSDirtier = e.ThinFilm = -1;
        e.MSBrelTrick = e.MSBrelTrickValue = e.StopCorrIn = e.StopCorrOut = -1;
        e.StopFactorIn = e.StopFactorOut = 2.5f;
        // A control value: it is set like the flags above but must come through the call
        // unchanged.
        e.NonRuth = -1;
    }

    SetGeoIndirection(0, "");

    EXPECT_EQ(Geometry.Indirection, -1);
    // An empty name means no new file, so the stored one stays. A name that is not empty replaces
    // it, as the second call shows.
    EXPECT_EQ(Geometry.ReadgeoFile, "base.geo");
    // The flags are joined with a bitwise or, which gives 0 only when each of them is 0, so one
    // check covers them all.
    EXPECT_EQ(Geometry.OvRoI | Geometry.OvEnergy | Geometry.OvAngles | Geometry.OvFWHM |
                  Geometry.OvSolid | Geometry.OvCalib,
              0);
    for (int i = 0; i <= 2; ++i) {
        const AdvGeomElement& e = AdvGeomElements(i);
        EXPECT_EQ(e.MSGiven | e.MSCorr | e.MSDirtier | e.ThinFilm | e.MSBrelTrick |
                      e.MSBrelTrickValue | e.StopCorrIn | e.StopCorrOut,
                  0)
            << i;
        EXPECT_EQ(e.NonRuth, -1) << i;  // not an override
        const float factor = i == 0 ? 0.0f : 1.0f;
        EXPECT_EQ(e.StopFactorIn, factor) << i;
        EXPECT_EQ(e.StopFactorOut, factor) << i;
    }

    SetGeoIndirection(0, "other.geo");
    EXPECT_EQ(Geometry.ReadgeoFile, "other.geo");
    // Switching off with an empty name clears the flag but not the file name, which is there again
    // if indirection is turned back on.
    SetGeoIndirection(-1, "");
    EXPECT_EQ(Geometry.Indirection, 0);
    EXPECT_EQ(Geometry.ReadgeoFile, "other.geo");
}

// The reset follows the real elements and not the array's upper bound. With none of them it stops
// after record 0, so the logical element at index 1 keeps its -1 and its factor of 2.
TEST_F(RecordTest, WithNoRealElementsOnlyElementZeroIsTouched) {
    setElements({}, 1);
    InitGeometry(Geometry);
    ASSERT_EQ(AdvGeomElements.UBound(), 1);  // element 0 and the logical element
    AdvGeomElements(0).MSGiven = -1;
    AdvGeomElements(1).MSGiven = -1;
    AdvGeomElements(1).StopFactorIn = 2;
    SetGeoIndirection(0, "base.geo");
    EXPECT_EQ(AdvGeomElements(0).MSGiven, 0);
    EXPECT_EQ(AdvGeomElements(0).StopFactorIn, 0.0f);
    EXPECT_EQ(AdvGeomElements(1).MSGiven, -1);
    EXPECT_EQ(AdvGeomElements(1).StopFactorIn, 2.0f);
}

// The records are sized 0 to 1 although three elements are set, and record 1 has factors of 0
// where InitGeometry would give 1.
TEST_F(RecordTest, ANewGeometryHasTwoPlainElementRecords) {
    setElements({"Si", "O", "Au"});
    DSFile = "x.ds";
    advgeompileup.model = 5;
    Geometry1::InitialiseNewGeo();
    EXPECT_EQ(DSOn, 0);
    EXPECT_EQ(DSMode, "FILE");
    EXPECT_EQ(DSModeIndex, -1);
    EXPECT_EQ(DSFactor, 1.0f);
    EXPECT_EQ(DSFile, "");
    EXPECT_EQ(DSNoLow, -1);
    EXPECT_EQ(PIXEfoil.nfoil, 0);
    ASSERT_EQ(AdvGeomElements.UBound(), 1);
    // The default stopping table is named in record 0 alone; record 1 leaves it empty.
    EXPECT_EQ(AdvGeomElements(0).StopTable, "ZBL90");
    EXPECT_EQ(AdvGeomElements(1).StopTable, "");
    EXPECT_EQ(AdvGeomElements(1).StopFactorIn, 0.0f);
    EXPECT_EQ(AdvGeomElements(1).DepthMultiplier, 0.0f);
    // InitialiseNewGeo ends with model 2, whereas InitGeometry by itself leaves -1.
    EXPECT_EQ(advgeompileup.model, 2);
    EXPECT_EQ(MDepthParams.Multiplier, 1.0f);
    EXPECT_EQ(Geometry.Energy, 1500.0f);
}

TEST_F(RecordTest, TheSharedStateSeesTheRecordsSyntaxAndCalibration) {
    Geometry.Syntax = 2;
    EXPECT_EQ(GeometrySyntax(), 2);
    // The initialiser order is Offset, then Gain. The two numbers differ so that swapped members
    // would fail the checks.
    SetGeometryCalibration(GeometryCalibration{12.5f, 2.25f});
    EXPECT_EQ(Geometry.Offset, 12.5f);
    EXPECT_EQ(Geometry.Gain, 2.25f);
    // Writing to the record directly and reading through the accessor shows that the accessor
    // looks at the live Geometry and not at a copy stored by the setter.
    Geometry.Gain = 4;
    EXPECT_EQ(GetGeometryCalibration().Gain, 4.0f);
    EXPECT_EQ(GetGeometryCalibration().Offset, 12.5f);
    // A new session discards what was set above: the syntax goes from 2 to -1 and the gain from 4
    // to 3.
    BeginSession();
    EXPECT_EQ(GeometrySyntax(), -1);
    EXPECT_EQ(GetGeometryCalibration().Gain, 3.0f);
    EXPECT_EQ(SRIMfilesOK, 0);
    EXPECT_EQ(MaxFormatCode, 35);
}

}  // namespace
}  // namespace geometry_test
