/*
 * Holds the shared state of one geometry and brings it to a known start at three depths.
 * InitGeometry clears it before a read but carries some fields over, ResetGeometryState puts back
 * the program's start values, and InitialiseNewGeo runs InitGeometry and then lays its own start
 * values on top. The per-element records are sized from the current structure, so the element list
 * and STRfile must be up to date before InitGeometry runs. SetGeoIndirection is its last step
 * because it walks the records sized just before.
 */
#include "frontend/geometry/geometry_record.hpp"

#include <algorithm>

#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

// The start values given in these definitions are written out again in ResetGeometryState, so a
// changed start value or a new variable has to be entered in both places.
GeoRec Geometry;
// Bounds 0 to 0 mean one record, so index 0 exists even before a structure has sized the array.
vb::Array<AdvGeomElement> AdvGeomElements{0, 0};
FoilRec ERDFoil;
FoilRec DeadLayerFoil;
FoilRec BeamFoil;
PIXEFoilList PIXEfoil;
std::int16_t FoilNumber = 0;
std::int16_t addfoiltag = 0;
std::string AddFoilVerb;
std::int16_t AddFoilNewItem = 0;
std::int16_t PickParticleIndex = 0;
std::string PickParticleName;
std::int16_t PickAnalysisType = 0;
bool SkipTypeUpdate = false;
std::int16_t NumStopExceptions = 0;
MDepthParamsRec MDepthParams;
std::int16_t DSOn = 0;
std::string DSFile;
std::string DSMode;
std::int16_t DSModeIndex = 0;
std::int16_t DSNoLow = 0;
float DSFactor = 1.0f;
std::int16_t ScreeningModel = 0;
std::int16_t AdvGeomEnergySpread = 0;
std::int16_t AdvGeomLowEnergy = 0;
PileUpRec advgeompileup;
std::array<std::int16_t, SyntaxMarkCount> SyntaxMarks{};
std::int32_t SyntaxConflicts = 0;
std::int16_t ReadgeoNested = 0;
std::int16_t GeoRelPath = 0;
std::string GeoUnsaved;

std::int16_t SRIMfilesOK = 0;
std::int16_t NumParticles = 0;
std::int16_t MaxFormatCode = 35;

namespace {

// The composition's arrays emptied to its own count; a foil that had elements loses its
// thicknesses, an empty one keeps them.
void resetFoil(FoilRec& foil) {
    // Taken before the composition is replaced, because the count decides below whether the
    // thicknesses go too.
    const int n = foil.Composition.nElt;
    // Emptied whole: a composition, name or density left from the geometry read before would
    // be shown (and written) as this geometry's.
    foil.Composition = SMolRec{};
    DimSMol(foil.Composition, std::max(n, 1));
    if (n > 0) {
        foil.Thickness = 0;
        foil.Spread = 0;
    }
}

// The DEPTH-program settings to their start; the parsed parameter file stays.
void resetDepthSettings() {
    // Set field by field, since assigning a whole new record would also drop the parsed data that
    // has to stay.
    MDepthParams.DPerror = 1.0f;
    MDepthParams.ParFile.clear();
    MDepthParams.MDepth = 0;
    MDepthParams.AngularFactor = 1.0f;
    MDepthParams.Offset = 0;
    MDepthParams.PathlengthFactor = 1.0f;
    MDepthParams.Multiplier = 1.0f;
    MDepthParams.Angular = 0;
    MDepthParams.Both = 0;
    MDepthParams.AllElements = 0;
    MDepthParams.Pathlength = 0;
}

}  // namespace

// Gives the larger of the molecule count and the highest MolIndex in use. With nMol 2 and a
// logical element whose MolIndex is 4 the result is 4, so that a record exists for that index.
int LogicalElementRecords() {
    const TargetRecList& list = STRfile.TRL;
    int n = std::max<int>(list.MRL.nMol, 0);
    if (list.LogElt.dimensioned()) {
        // The lower of the two limits keeps the loop inside the array when nLE is larger than its
        // upper bound.
        const int last = std::min<int>(list.nLE, list.LogElt.UBound());
        for (int i = list.LogElt.LBound(); i <= last; ++i)
            n = std::max<int>(n, list.LogElt(i).MolIndex);
    }
    return n;
}

// Returns a record to its defaults but carries MSValues 5 to 7 over. They are taken out before the
// record is replaced, and an array with bounds other than 1 to 7 is redimensioned first so that
// those indexes exist.
void InitAdvGeomElt(AdvGeomElement& e) {
    vb::Array<float> values = e.MSValues;
    if (!values.dimensioned() || values.LBound() != 1 || values.UBound() != 7)
        values.ReDim(1, 7);
    e = AdvGeomElement{};
    for (int i = 5; i <= 7; ++i) e.MSValues(i) = values(i);
}

// Only the record fields are reset in geo; the foils, pile-up, element records and syntax marks
// are shared state and are reset whichever record is passed. The indirection step likewise works
// on Geometry, not on geo.
void InitGeometry(GeoRec& geo) {
    // The depth-error line is written only for a value read from this geometry's file.
    DPerrorGiven = 0;
    // 1. the record, but for the fields that stay
    GeoRec fresh;
    // A field of GeoRec survives only if it is copied here; one added to the record later is reset
    // by default.
    fresh.StruckIon = geo.StruckIon;
    fresh.Resultant1 = geo.Resultant1;
    fresh.Resultant2 = geo.Resultant2;
    fresh.IonZ = geo.IonZ;
    fresh.IonMass = geo.IonMass;
    fresh.IonA = geo.IonA;
    fresh.ExitAngle = geo.ExitAngle;
    fresh.NDPBackA = geo.NDPBackA;
    fresh.NDPBackB = geo.NDPBackB;
    fresh.CrossElement = geo.CrossElement;
    fresh.CrossValue1 = geo.CrossValue1;
    fresh.CrossValue2 = geo.CrossValue2;
    geo = std::move(fresh);

    // 2. the foils; the PIXE filters stay
    resetFoil(DeadLayerFoil);
    resetFoil(BeamFoil);
    resetFoil(ERDFoil);

    // 3. pile-up; gamma, f, LLDch and mgc stay
    advgeompileup.syntax = -1;
    advgeompileup.Tw = 0;
    advgeompileup.LLD = 0;
    advgeompileup.model = -1;
    advgeompileup.gammaOn = 0;
    advgeompileup.fOn = 0;
    advgeompileup.mgcGiven = 0;
    advgeompileup.MGfilter = 2;
    advgeompileup.R = 1000;
    advgeompileup.BLRpar = 0;
    advgeompileup.BLR = 0;
    advgeompileup.BMS = -1;
    advgeompileup.PileSpeed = 0;
    advgeompileup.Tpur = 0.5f;

    // 4.
    ScreeningModel = 0;
    DSOn = 0;
    DSFactor = 1.0f;
    AdvGeomLowEnergy = 0;
    AdvGeomEnergySpread = 0;

    // 5. the real elements, then the logical elements that own a molecule
    AdvGeomElements.ReDim(0, std::max<int>(ElementList.Nelts, 0) + LogicalElementRecords());
    // The upper bound is included: 3 real elements and 2 logical records give indexes 0 to 5, with
    // 0 the marker record, 1 to 3 the real elements and 4 and 5 the logical ones.
    for (int i = 0; i <= AdvGeomElements.UBound(); ++i) InitAdvGeomElt(AdvGeomElements(i));

    // 6.
    NumStopExceptions = 0;
    resetDepthSettings();

    // 7.
    SyntaxMarks.fill(0);
    SyntaxConflicts = 0;

    // 8.
    SetGeoIndirection(-1, "");
}

// One record for the whole program, built on the first call. Callers get a reference, so what they
// assign stays for the next caller.
GeoRec& DerivativeDefault() {
    static GeoRec record;
    return record;
}

// Any nonzero off stores Indirection 0, and off 0 stores -1. An empty file name leaves ReadgeoFile
// as it is, while the override marks and the elements' correction factors are cleared in both
// cases.
void SetGeoIndirection(std::int16_t off, const std::string& file) {
    Geometry.Indirection = off != 0 ? 0 : -1;
    Geometry.ReadgeoFile = file.empty() ? Geometry.ReadgeoFile : file;
    Geometry.OvAngles = 0;
    Geometry.OvCalib = 0;
    Geometry.OvEnergy = 0;
    Geometry.OvFWHM = 0;
    Geometry.OvRoI = 0;
    Geometry.OvSolid = 0;
    // Stops at the real elements: with Nelts 3 and an upper bound of 5, records 4 and 5 keep their
    // values.
    const int last = std::min<int>(std::max<int>(ElementList.Nelts, 0), AdvGeomElements.UBound());
    for (int i = 0; i <= last; ++i) {
        AdvGeomElement& e = AdvGeomElements(i);
        e.MSGiven = 0;
        e.StopFactorIn = 1.0f;
        e.StopFactorOut = 1.0f;
        e.MSCorr = 0;
        e.MSDirtier = 0;
        e.ThinFilm = 0;
        e.MSBrelTrickValue = 0;
        e.MSBrelTrick = 0;
        e.StopCorrIn = 0;
        e.StopCorrOut = 0;
        // Record 0 carries no factor of its own: it only marks that some element has one.
        AdvGeomElements(0).StopFactorIn = 0;
        // The first pass gives record 0 the factor 1 like the others, and it is put back to 0
        // within that same pass.
        AdvGeomElements(0).StopFactorOut = 0;
    }
}

// Unlike InitGeometry this keeps no field of the old geometry, and it also installs the hooks
// through which other code reaches the syntax and calibration.
void ResetGeometryState() {
    Geometry = GeoRec{};
    DerivativeDefault() = GeoRec{};
    AdvGeomElements.ReDim(0, 0);
    ERDFoil = FoilRec{};
    DeadLayerFoil = FoilRec{};
    BeamFoil = FoilRec{};
    PIXEfoil = PIXEFoilList{};
    FoilNumber = 0;
    addfoiltag = 0;
    AddFoilVerb.clear();
    AddFoilNewItem = 0;
    PickParticleIndex = 0;
    PickParticleName.clear();
    PickAnalysisType = 0;
    SkipTypeUpdate = false;
    NumStopExceptions = 0;
    MDepthParams = MDepthParamsRec{};
    DSOn = 0;
    DSFile.clear();
    DSMode.clear();
    DSModeIndex = 0;
    DSNoLow = 0;
    DSFactor = 1.0f;
    ScreeningModel = 0;
    AdvGeomEnergySpread = 0;
    AdvGeomLowEnergy = 0;
    advgeompileup = PileUpRec{};
    SyntaxMarks.fill(0);
    SyntaxConflicts = 0;
    ReadgeoNested = 0;
    GeoRelPath = 0;
    GeoUnsaved.clear();
    SyntaxVersion = -1;
    Geometry1::SyntaxLabel = nullptr;

    SRIMfilesOK = 0;
    NumParticles = 0;
    MaxFormatCode = 35;

    // The hooks look at Geometry when they are called, so they stay valid after InitGeometry has
    // replaced its contents.
    GeometrySyntax = [] { return Geometry.Syntax; };
    SetGeometryCalibration = [](const GeometryCalibration& c) {
        Geometry.Offset = c.Offset;
        Geometry.Gain = c.Gain;
    };
    GetGeometryCalibration = [] { return GeometryCalibration{Geometry.Offset, Geometry.Gain}; };
}

}  // namespace Mod

namespace Geometry1 {

void InitialiseNewGeo() {
    using namespace Mod;
    DSOn = 0;
    DSMode = "FILE";
    DSModeIndex = -1;
    DSFactor = 1.0f;
    DSFile.clear();
    DSNoLow = -1;
    InitGeometry(Geometry);
    PIXEfoil.nfoil = 0;
    NumStopExceptions = 0;
    // Two plain records: no InitAdvGeomElt, so every field is empty or 0.
    AdvGeomElements.ReDim(0, 1);
    for (int i = 0; i <= 1; ++i) {
        AdvGeomElement& e = AdvGeomElements(i);
        e.DepthMultiplier = 0;
        e.StopFactorIn = 0;
        e.StopFactorOut = 0;
    }
    AdvGeomElements(0).StopTable = "ZBL90";
    // Has to follow InitGeometry, which sets the model to -1.
    advgeompileup.model = 2;
    resetDepthSettings();
}

}  // namespace Geometry1
