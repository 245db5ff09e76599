// Reading a geometry file beside the one the editors hold.

#include "frontend/geometry/geometry_snapshot.hpp"

#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/main/shared_state.hpp"

namespace Mod {

namespace {

// Value copies of the shared geometry data, so nothing done to the globals after take() can reach
// them. take() fills the fields by position: their order here must match its list, and two
// neighbours of one type, such as foilNumber and stopExceptions, would swap without a compile
// error. A new shared value needs a field, an entry in take() and a line in restore().
struct GeometryData {
    GeoRec geometry;
    vb::Array<AdvGeomElement> adv;
    FoilRec erd, dead, beam;
    PIXEFoilList pixe;
    std::int16_t foilNumber, stopExceptions;
    MDepthParamsRec depth;
    std::int16_t dsOn, dsModeIndex, dsNoLow;
    std::string dsFile, dsMode;
    float dsFactor;
    std::int16_t screening, spread, lowEnergy;
    PileUpRec pileup;
    std::array<std::int16_t, SyntaxMarkCount> marks;
    std::int32_t conflicts;
    std::int16_t relPath;
    std::string unsaved, name;

    static GeometryData take() {
        return {Geometry,
                AdvGeomElements,
                ERDFoil,
                DeadLayerFoil,
                BeamFoil,
                PIXEfoil,
                FoilNumber,
                NumStopExceptions,
                MDepthParams,
                DSOn,
                DSModeIndex,
                DSNoLow,
                DSFile,
                DSMode,
                DSFactor,
                ScreeningModel,
                AdvGeomEnergySpread,
                AdvGeomLowEnergy,
                advgeompileup,
                SyntaxMarks,
                SyntaxConflicts,
                GeoRelPath,
                GeoUnsaved,
                GeoName};
    }
    // Copies instead of moving, so the snapshot stays whole after the call.
    void restore() const {
        Geometry = geometry;
        AdvGeomElements = adv;
        ERDFoil = erd;
        DeadLayerFoil = dead;
        BeamFoil = beam;
        PIXEfoil = pixe;
        FoilNumber = foilNumber;
        NumStopExceptions = stopExceptions;
        MDepthParams = depth;
        DSOn = dsOn;
        DSModeIndex = dsModeIndex;
        DSNoLow = dsNoLow;
        DSFile = dsFile;
        DSMode = dsMode;
        DSFactor = dsFactor;
        ScreeningModel = screening;
        AdvGeomEnergySpread = spread;
        AdvGeomLowEnergy = lowEnergy;
        advgeompileup = pileup;
        SyntaxMarks = marks;
        SyntaxConflicts = conflicts;
        GeoRelPath = relPath;
        GeoUnsaved = unsaved;
        GeoName = name;
    }
};

}  // namespace

// The reader works on the shared globals, so they are lent to it and put back afterwards. geo must
// not be Geometry itself, since the final restore would overwrite the result.
void ReadGeometryInto(const std::string& name, GeoRec& geo, std::int16_t& failed) {
    const GeometryData saved = GeometryData::take();
    try {
        InitGeometry(Geometry);
        ReadGeometry(name, failed);
        // Has to come before the restore. It runs whatever failed says, and only the record is
        // handed out: foils and per-element settings of the file are dropped.
        geo = Geometry;
    } catch (...) {
        // An exception from the reader leaves geo untouched and still finds the editors' data back
        // in place.
        saved.restore();
        throw;
    }
    saved.restore();
}

}  // namespace Mod
