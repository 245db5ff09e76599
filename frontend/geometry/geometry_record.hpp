#pragma once
// The one geometry the front end holds: the measurement set-up of one spectrum as one .geo
// file describes it, the advanced options of its keyword section, and the operations that
// bring them into a known state. One instance of everything, shared by every window.
//
// short fields are 16-bit and hold -1 (true) or 0 (false) where they are flags; single
// fields are float; arrays shown with bounds 1..n are indexed from 1.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/runtime/array.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// The geometry record (type GeoRec). The windows' other spellings stand beside a field.
struct GeoRec {
    std::int16_t FileFormat = 0;  // data-format code of the measured spectrum file
    std::string FileName;         // as given to the reader, ".geo" added when it has no "."
    vb::Array<std::int16_t> RoIMin{1, 5};  // regions of interest, lower channels
    vb::Array<std::int16_t> RoIMax{1, 5};  // upper channels
    std::int16_t NRoI = 1;
    // The region line's leading "force": the engine then starts the first region at channel 1
    // whatever the line says.
    std::int16_t ForceRoI = 0;
    // The words after the data-format code on the format line (the channels the engine
    // compresses the spectrum to), as written.
    std::string FormatTail;
    std::string IncidentIon = "4He";
    std::string DetectedIon = "4He";  // also DetectedParticle; "X" PIXE, "G" PIGE
    // -1 any, 0 Qvr7, 1 Qvr8, 2 Qvr9, -2 pre-Qvr9, -3 post-Qvr7
    std::int16_t Syntax = -1;
    // 0 RBS, 1 ERDA, 2 NRA, 3 NDP, 4 PIXE, 5 PIGE, 6 SIMS, 7 Indirection
    std::int16_t AnalysisType = 0;
    std::string StruckIon;  // also StruckNucleus
    std::string Resultant1;
    std::string Resultant2;
    // incident, detected, struck, resultant 1, resultant 2 (also IncidentZ ... Resultant2A)
    vb::Array<std::int16_t> IonZ{1, 5};
    vb::Array<float> IonMass{1, 5};  // u
    vb::Array<std::int16_t> IonA{1, 5};
    float QValue = 0;  // keV (also Q)
    float Energy = 1500;  // keV
    float EnergyVar = 0;
    float FWHM = 15;       // keV
    float FWHMVarA = 0;    // third number of the FWHM line (also FWHMVar)
    float FWHMb = 0;       // second number (also FWHMLinear)
    float FWHMVarB = 0;    // fourth number (also FWHMLinearVar)
    std::string GeoType = "IBM";  // "IBM", "CORNELL" or "GENERAL" (also GeomType)
    float ScatAngle = 160;
    float ScatAngleVar = 0;
    float IncAngle = 0;
    float IncAngleVar = 0;
    float ExitAngle = 0;
    float ExitAngleVar = 0;
    std::int16_t AngleVar = 0;  // also AnglesVar
    float SolidAngle = 1.0f;  // msr
    float CalQuad = 0;  // keV per channel squared (also Quad)
    float Gain = 3.0f;      // keV per channel
    float Offset = 50.0f;   // keV
    std::string PIXECalFile = "PIXE.dcl";
    float PIXECalError = 0;  // per cent (also PIXErr)
    // The calibration line gave the error: the engine then takes it in place of its default.
    bool PIXECalErrorGiven = false;
    std::int16_t IsPIXE = 0;
    std::int16_t IsPIGE = 0;  // also IsNRP
    std::int16_t IsSIMS = 0;
    std::int16_t IsRBS = 0;
    std::string StragModel;  // "chu" or "bohr"
    std::int16_t StragGiven = -1;  // 1 after a STRAG directive (also StragSyntax)
    std::int16_t SyntaxUndetermined = 0;  // also SyntaxUnknown
    float StragFactor = 1.0f;
    float StragFactor2 = 0;  // also StragParam2
    std::int16_t XMLOption = 0;  // 0 none, 1 XML, 2 XML fit, 3 XML onlyfit (also XMLOutput)
    // -1 not given or bad, 0 OFF, 1 ON
    std::int16_t FlagVarCharge = -1;
    std::int16_t FlagVarQuad = -1;
    std::int16_t FlagVarConv = -1;
    std::int16_t FlagVarOffset = -1;
    std::int16_t FlagVarAny = 0;    // also FlagVarGiven
    std::int16_t FlagVarCalib = 0;  // also FlagVarCalGiven
    std::int16_t EffiGiven = 0;     // also EffiOn
    float Efficiency = 100;         // % (also EffiValue)
    std::string EffiFile;
    float ActiveThickness = 0;
    std::int16_t ActiveGiven = 0;  // also ActiveNumeric
    float NDPBackA = 0;            // also NDPBack1
    float NDPBackB = 0;            // also NDPBack2
    std::int16_t NDPBack = 0;      // also NDPBackOn
    std::int16_t CrossGiven = 0;   // also CrossFit
    std::string CrossElement;
    float CrossValue1 = 0;  // also CrossEmin
    float CrossValue2 = 0;  // also CrossEmax
    std::int16_t CrossHasValues = 0;  // also CrossRange
    std::int16_t Indirection = 0;
    std::string ReadgeoFile;  // also IndirectFile
    std::int16_t OvRoI = 0;   // also OverrideRoI, and so on for the five below
    std::int16_t OvEnergy = 0;
    std::int16_t OvAngles = 0;
    std::int16_t OvFWHM = 0;
    std::int16_t OvSolid = 0;
    std::int16_t OvCalib = 0;
    // The line map of the last file read (also Lines): entry 0 the line count as text;
    // entry i empty for a line the reader took over, else the raw line kept for the writer
    // (a blank line as two blanks).
    vb::Array<std::string> GeoLines{0, 0};
    // The keyword section as read, so that a save keeps the lines no edit touched in the
    // file's own order and form (the engine reads several directives by their order and by
    // forms the record does not hold). Per line the reader took over: the writer's block
    // that stands for it and the line as written; per block: its lines as the writer put
    // them out for the geometry just read. ReadBlocksTaken is set once the read completed.
    std::map<int, std::pair<int, std::string>> ReadLines;
    std::map<int, std::vector<std::string>> ReadBlocks;
    bool ReadBlocksTaken = false;
    int HeadEnd = 0;  // the line number of the last head line read
    // The nine head lines as read: their line numbers, their text as written and the line
    // the writer makes of the record as the editor shows it after the read. A save writes a
    // head line as the file had it while the writer's line for it is unchanged, so that the
    // values the record does not hold (and the engine's reading of them) stay.
    struct HeadLine {
        int at = 0;
        std::string raw;
        bool rendered = false;  // the writer wrote a line for it
        std::string text;
    };
    std::array<HeadLine, 9> HeadRead{};
    bool HeadReadTaken = false;
    // Blank lines that the engine takes as a foil's (empty) composition: they do not end the
    // keyword section.
    std::vector<int> InnerBlanks;
};

// One per-element record (type AdvGeomElement). Record 0 holds the defaults for all elements
// and the markers that some element has a setting; record k belongs to real element k of
// ElementList; the records after the real elements serve the logical elements that own a
// molecule. Records 1..NumStopExceptions also carry the stopping exceptions.
struct AdvGeomElement {
    std::string Element;
    std::int16_t NonRuth = 0;   // also NonR
    std::string NonRuthFile;    // or "(SigCalc matrix)" (also NonRFile)
    std::int16_t Allres = 0;    // also AllRes
    std::int16_t AutoLayer = 0;      // record 0: 1 on, 2 OFF (also AutoL1)
    std::int16_t AutoLayerRead = 0;  // record 0, as read (also AutoL2)
    std::int16_t NIL = 0;            // record 0 (also ActiveNil)
    float NILFactor = 0;             // record 0, 0 to 1; neither read nor written
    std::int16_t DepthOn = 0;        // also Depth
    std::string DepthFile;
    float DepthMultiplier = 1.0f;  // also DepthFactor
    float DepthOffset = 0;
    std::int16_t Straggle = 0;  // record 0: 1 GAUSS, 2 GAMMA (also StragShape)
    std::int16_t DepthUse = 0;  // also MDepthUse
    std::int16_t MSCorr = 0;    // a coefficient block is on (also CorrOn)
    std::int16_t MSDirtier = 0;         // the block has 3 numbers (also MSCorr)
    std::int16_t MSBrelTrickValue = 0;  // 8 numbers (also Poly8)
    std::int16_t MSBrelTrick = 0;       // 7 numbers (also Poly7)
    std::int16_t ThinFilm = 0;
    std::int16_t Spare = 0;
    std::int16_t MSCutoff = 0;  // first number of the block (also CorrKind)
    vb::Array<float> MSValues{1, 7};  // the block's following numbers (also CorrCoef)
    float ThinFilmC = 0;  // TFCoef(1..3) are these three
    float ThinFilmXmin = 0;
    float ThinFilmXmax = 0;
    std::int16_t StopCorrIn = 0;
    float StopFactorIn = 1.0f;
    std::int16_t StopCorrOut = 0;
    float StopFactorOut = 1.0f;
    std::string StopTable;   // "ZBL90", "ZBL00", "MSTAR" or "SR03" (also StopModel)
    std::string StopIon;     // also StopArg1
    std::string StopTarget;  // also StopArg2
    std::int16_t FitStop = 0;
    std::int16_t MolFit = 0;
    std::int16_t ElFit = 0;
    std::int16_t MolStop = 0;
    std::int16_t ElStop = 0;
    // FitStop, ElFit, MolFit, MolStop, ElStop files for the incident ion (1..5), then the
    // same for the detected particle (6..10) (FitStopFileIn ... ElStopFileOut).
    vb::Array<std::string> StopFitArgs{1, 10};
    std::int16_t MSGiven = 0;  // also Override
};

// A foil (type FoilRec): the ERD range foil, the dead layer, the beam foil, a PIXE filter.
struct FoilRec {
    double Thickness = 0;  // TFU, as written in the file (also Thick)
    double Spread = 0;     // the second number of a FOIL line (also Thick2)
    SMolRec Composition;   // also Comp
};

// The PIXE detector filters: Foil(1..nfoil) in use.
struct PIXEFoilList {
    vb::Array<FoilRec> Foil{0, 20};
    std::int16_t nfoil = 0;
    // The filter line of a file read with a count of 0, as written: the engine reads it as a
    // filter of no layers (its report lists that foil), so it is written again while no
    // filter is given. Empty when the file had no such line.
    std::string noFilterLine;
};

// The contents of one DEPTH parameter file, in the file's order of fields. (The DEPTH window
// calls ParFileName FileName, ParsedOK ReadOK, DirPath ProgDir, FoilInhomogeneity
// Inhomogeneity, Qreaction Q, ReactionLevel Level, DetectorDistance Distance and
// ChuStraggling Chu.)
struct DepthParRec {
    std::string DirPath;      // line 1: the folder that holds the program's own folder
    std::string ParFileName;  // a bare name in the data directory
    std::int16_t ParsedOK = 0;
    float Temperature = 0;        // K
    float FoilInhomogeneity = 0;  // microns
    float Qreaction = 0;          // MeV
    float ReactionLevel = 0;
    float DetectorDistance = 0;  // mm
    float EnergySpread = 0;      // keV
    float Divergence = 0;        // degrees
    std::int16_t CircularBeam = 0;
    std::int16_t CircularAperture = 0;
    std::int16_t ChuStraggling = 0;  // else Bohr
    float BeamWidth = 0;  // mm: the diameter of a circular spot
    float BeamHeight = 0;
    float ApertureWidth = 0;
    float ApertureHeight = 0;
};

// The DEPTH-program straggling settings.
struct MDepthParamsRec {
    std::string ParFile;
    std::int16_t MDepth = 0;  // 0 none, 1 WDEPTH, 2 MDEPTH, 3 DEPTH
    std::int16_t AllElements = 0;
    float Multiplier = 1.0f;
    float Offset = 0;        // keV (also OffsetKeV)
    std::int16_t Angular = 0;  // S_AS (also AngStrag)
    float AngularFactor = 1.0f;  // also AngStragFactor
    std::int16_t Pathlength = 0;  // X_AS (also PathStrag)
    float PathlengthFactor = 1.0f;  // also PathStragFactor
    std::int16_t Both = 0;  // F_AS (also BothStrag)
    float DPerror = 1.0f;  // %
    DepthParRec ParData;
};

// Pulse pile-up, one field per word of the engine's PILE line. (The reader's spellings:
// tw, tpur, lld, lldOn, pileSpeed for Tw, Tpur, LLDch, LLD, PileSpeed; for MG mgN, mgR,
// mgWidth, mgWidthGiven, mgFilter for MGfilter, R, BLRpar, BLR, BMS; mgb and mgbGiven for
// gamma and gammaOn (Amsel) or f and fOn (WG).)
struct PileUpRec {
    // 0 QH with PUR, 1 Amsel without PUR, 2 Amsel with PUR, 3 WG without PUR, 4 WG with
    // PUR, 5 MG; -1 none
    std::int16_t model = -1;
    float Tw = 0;      // microseconds
    float Tpur = 0.5f;  // microseconds
    float gamma = 0;   // kept by InitGeometry
    std::int16_t LLDch = 0;  // kept by InitGeometry
    // -2 PILE with one word, -1 none, 0 Qvr7 and below, 1 PUP, 2 PILE with a method
    std::int16_t syntax = -1;
    float f = 0;  // peaking factor, time to maximum f x Tw; kept by InitGeometry
    std::int16_t LLD = 0;
    std::int16_t fOn = 0;
    std::int16_t gammaOn = 0;
    std::int16_t MGfilter = 2;  // 1 CR-RC, 2 CR-2RC
    float R = 1000;
    std::int16_t BLR = 0;
    float BLRpar = 0;  // channels
    std::int16_t BMS = -1;  // on for the file's "1" (first pulse kept)
    std::int16_t PileSpeed = 0;
    float mgc = 0;  // the PUR coefficient of a WG line, carried
    std::int16_t mgcGiven = 0;
};

// The eighteen features whose syntax generations are marked (indices of SyntaxMarks).
enum SyntaxMark : int {
    SMPixeOrPige,
    SMGeneralGeom,
    SMGeoFileVariation,
    SMAutoL,
    SMDoubleScat,
    SMChuBohr,
    SMStrag,
    SMWDepth,
    SMFsxAs,
    SMBeamFoil,
    SMSRIM03,
    SMPileUp,
    SMResonance,
    SMLowE,
    SMXML,
    SMPIXEEffi,
    SMDeadFoil,
    SMNil,
    SyntaxMarkCount
};

// ---- the geometry data ----
extern GeoRec Geometry;
extern vb::Array<AdvGeomElement> AdvGeomElements;  // from 0
extern FoilRec ERDFoil;
extern FoilRec DeadLayerFoil;  // also DeadLayer
extern FoilRec BeamFoil;
extern PIXEFoilList PIXEfoil;
extern std::int16_t FoilNumber;  // the PIXE filter the foil dialog edits
// The foil the foil dialog edits: 2 ERD range foil, 3 dead layer, 4 beam foil, 5 PIXE
// filter; 0 while it is closed.
extern std::int16_t addfoiltag;
extern std::string AddFoilVerb;       // "Add " or "Edit ", set by the filter list's buttons
extern std::int16_t AddFoilNewItem;   // -1 while the dialog opens on a filter just appended
// What the particle picker is opened on: the button, its particle and the analysis type;
// SkipTypeUpdate is set while the picker sets the analysis type.
extern std::int16_t PickParticleIndex;
extern std::string PickParticleName;
extern std::int16_t PickAnalysisType;
extern bool SkipTypeUpdate;
extern std::int16_t NumStopExceptions;  // also NStopRows
extern MDepthParamsRec MDepthParams;
extern std::int16_t DSOn;
extern std::string DSFile;  // "'DSsf.DAT'" for FAST
extern std::string DSMode;  // "NORMAL", "PRECISE", "FULL", "FAST" or "FILE"
extern std::int16_t DSModeIndex;  // 0 NORMAL, 1 PRECISE, 2 FULL, 4 FAST, -1 FILE (also DSModeCode)
extern std::int16_t DSNoLow;
extern float DSFactor;
// A 0, E 1, N 2, U 3, M 4, L 5, B 6
extern std::int16_t ScreeningModel;
// 0 default, 1 NORES, 2 ALLRES, 3 ALLRES for selected elements (also ResonanceOption)
extern std::int16_t AdvGeomEnergySpread;
extern std::int16_t AdvGeomLowEnergy;  // LOW_E: 0 not given, 1 on, 2 OFF, 3 ALL
extern PileUpRec advgeompileup;
// Per feature the generations that accept it: bit 1 Qvr7, 2 Qvr8, 4 Qvr9; 0 not set.
extern std::array<std::int16_t, SyntaxMarkCount> SyntaxMarks;
extern std::int32_t SyntaxConflicts;  // features the installed generation rejects
extern std::int16_t ReadgeoNested;    // -1 while the reader reads the file of a READGEO line
extern std::int16_t GeoRelPath;  // the reader's name is one folder level and a file name
extern std::string GeoUnsaved;   // "(Unsaved)" after an edit, else empty

// ---- values of the main window that the geometry uses ----
extern std::int16_t SRIMfilesOK;    // the stopping module was found in order
extern std::int16_t NumParticles;   // the real elements known to the geometry windows
extern std::int16_t MaxFormatCode;  // the highest ordinary data-format code (also MaxFileFormat)
// The highest data-format code a geometry's head line may hold: every code the engine reads.
// It is above MaxFormatCode: a default format above that is a machine import's special type
// (36 is its own Durham type there), while a geometry's 36 is the engine's 10-column layout.
inline constexpr std::int16_t MaxGeometryFormatCode = 36;

// Resets the record passed (always Geometry) and all the geometry data above.
void InitGeometry(GeoRec& geo);
// One per-element record to its start: texts empty, numbers 0 (MSValues(5..7) as they
// were), DepthMultiplier, StopFactorIn and StopFactorOut 1.0.
void InitAdvGeomElt(AdvGeomElement& e);
// off -1 switches READGEO indirection off, 0 on; an empty file keeps the current one. The
// override flags and every element's correction flags are cleared.
void SetGeoIndirection(std::int16_t off, const std::string& file);
// The default file of the derivative being edited, as the editor read it: a derivative's head
// values that differ from its head are the ones it overrides, and an emptied box of a
// derivative takes the value back from it.
GeoRec& DerivativeDefault();

// The count of AdvGeomElements records that follow the real elements: one per logical
// element that owns a molecule, by its molecule number.
int LogicalElementRecords();

// The geometry data, the main-window values above and the seams the geometry installs
// (the syntax generation and the calibration of the shared state) back to their start.
void ResetGeometryState();

}  // namespace Mod

namespace Geometry1 {
// The defaults of a geometry that is created rather than read.
void InitialiseNewGeo();
}  // namespace Geometry1
