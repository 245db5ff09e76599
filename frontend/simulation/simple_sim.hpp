#pragma once
// The simple simulator's state that outlives its window (the engine state, the report's
// stamps, the start-profile mode it came from), the rules of its engine-state machine and
// its captions, the charge links of the current sample, the working copy of the profile its
// editors change, and the editors and file tools as the window calls them.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/runtime/array.hpp"

namespace Simulation {

// The fields of the one simulator window; they keep their values while it is closed and
// opened again within one run.
struct SimpleSimState {
    bool Initialising = false;
    // 0 profile QVR.PRF, 1 each sample's own profile, 2 the result batch.
    std::int16_t StartProfileMode = 0;
    bool FromQVRPRF = false;
    bool LoadCancelled = false;
    std::string StructFileInUse;
    // Elements 0 to the sample's number of spectra: 1 for a spectrum whose charge follows the
    // one it is linked to.
    std::vector<float> ChargeLinkFactor;
    std::int16_t QVRstate = 0;
    // Modification times of the watched report in nanoseconds since 1970 (0: no file).
    std::int64_t TimeNow = 0;
    std::int64_t TimeThen = 0;
    std::string ResultFile;
    // The reference copy of the profile record taken when the window opens (PRFfileRef).
    Mod::PRFrec PRFfileRef;
    // How many times the window has written the profile the engine simulates from (each
    // write makes a running engine simulate once more).
    int ProfileWrites = 0;
    // The files a result-batch commit has already copied over (their originals kept as .bak).
    std::set<std::string> BackedUp;
};
SimpleSimState& simpleSim();
// The profile file editor, shown without waiting ("PRFed"); empty while it is not there.
extern std::function<void()> prfRoughness;
// The charge dialog driven as a procedure on the selected association: the text into its box,
// then its OK (the charge list, the spectrum's record, an open viewer, the batch marked
// unsaved). Empty: the simulator stores the charge itself.
extern std::function<void(const std::string&)> chargeDialog;
// Back to the start values (a new run, a test's clean slate).
void ResetSimpleSim();

// "QVR Controller : QVR state is " and the word of the state; the word alone is empty for a
// code outside the table.
std::string Frame3Caption(std::int16_t code);
// The state's tooltip; empty for a code outside the table.
std::string Frame3TTT(std::int16_t code);

// The state after a check: no engine gives -3 when the state was 1, -1, 2 or -2 (it vanished
// while it worked or before obeying), else 0; a running engine with its report unchanged
// gives the absolute value; a rewritten report gives 3.
std::int16_t CheckedState(std::int16_t previous, std::int16_t engines, bool reportChanged);
// "Stop Simulation" ends the process itself only in these states; else it tells it to end.
bool StopEndsProcess(std::int16_t state);

// The factors of the current sample's spectra: element k is 1 when spectrum k is linked by
// "(", "<" or "[", 0 for "{" and for no link; one element more than spectra, 0.
std::vector<float> ChargeLinkFactors(const Mod::SampleRec& sample);

// The modification time of a file of the data directory in nanoseconds; 0 when it is missing.
std::int64_t ReportTime(const std::string& name);

// Copies source over target through the front end's write rule; the first copy over each
// target (recorded in backedUp) keeps its former contents as target + ".bak". The reason of
// a failure, else empty; a missing source copies nothing and is no failure.
std::string CopyKeepingOriginal(const std::string& target, const std::string& source,
                                std::set<std::string>& backedUp);

// The editors' working copy of the profile.
struct SimpleSimProfile {
    std::int16_t numLayers = 0;
    std::int16_t numLEcols = 0;
    std::int16_t numCols = 0;
    std::int16_t curLayer = 1;
    std::int16_t curLE = 1;
    bool EnteringPending = false;
    vb::Array2D<float> LayerValues;
    vb::Array2D<float> LayerFractions;
};
SimpleSimProfile& simpleSimProfile();
// The working copy taken from a profile record: its counts and its values (the record's
// value array is first widened or narrowed to the rows and columns it holds, contents kept).
void TakeWorkingCopy(Mod::PRFrec& record);

// ---- the editors' texts and entry rules ----

// "#0" for n of 0 or less, else "#0." and n zeros.
std::string DecimalsFormat(int n);
// v with n decimals, trailing zeros and a bare point removed ("0" for zero).
std::string DecimalsText(float v, int n);
// What a box shows of v: the decimals text where it reads back as v, else every digit v
// needs (the decimals chosen never show a value the profile does not hold).
std::string BoxValueText(float v, int n);
// "No inclusions", "Spherical inclusions", "Cylindrical inclusions" (empty for another
// type), then " (" name ")" when name is not empty.
std::string InclusionText(int type, const std::string& name);
// The working copy's columns: the roughness column after the amounts and the inclusions'
// flag (taken from the record's flags, so that a profile without its roughness-fit column
// is told apart); -1 without roughness.
int RoughnessColumn(const Mod::PRFrec& record);

// A typed box: squeezed and every item written back as the shortest text of the single it
// means. True when the text already was in that form (an empty text counts as accepted).
bool CanonicalEntry(std::string& text);

// The roughness entry: at or above half the limit (1 for model 6, else 100) warn; at or
// above the limit the box shows half of it and nothing is stored; else store (a fraction for
// model 6, else percent of the thickness in TFU).
struct RoughnessEntry {
    bool warn = false;
    bool store = false;
    float value = 0;          // what goes into the roughness column
    std::string replacement;  // the box's new text when nothing is stored
};
RoughnessEntry RoughnessEntryOf(float typed, int model, float thickness);

// The amounts of a raw composition text for the first count LEs: missing items 0, further
// items ignored.
std::vector<float> CompositionItems(const std::string& text, int count);
// The atomic-percent entry with inclusions: its first n - 1 items and the one number after
// them, divided by 100. False when other than exactly one number follows.
bool PercentWithInclusions(const std::string& text, int n, std::string& rebuilt);

// The inclusions' variation flag toggled: (v + 1) rounded, halves to even, modulo 2.
float ToggledFlag(float v);
// The number of surface-roughness layers typed as v: its whole part, within 1 and layers.
int SurfaceLayers(float v, int layers);

// ---- layers of the working copy ----

// A copy of row p inserted as row at of a matrix of rows 0..layers, columns 0..columns: the
// rows from at on move one down. False, and nothing changed, when p or at lie outside
// 0..layers + 1.
bool CopyLayerRow(vb::Array2D<float>& values, int layers, int columns, int p, int at);
// Row p removed, the rows after it moving up. False, nothing changed, for a single layer or
// p outside 1..layers.
bool DeleteLayerRow(vb::Array2D<float>& values, int layers, int columns, int p);

// ---- charges of linked spectra ----

// A spectrum of the current sample as the charge chain sees it: its charge, the number
// (from 1) of the spectrum it is linked to (0 none) and its link factor (1 for "(", "<" and
// "[", 0 for "{" and no link).
struct ChargeLink {
    float charge = 0;
    int linkNum = 0;
    float factor = 0;
};
// Spectrum a gets the charge; every later spectrum linked to a spectrum whose charge changed,
// with factor 1, is scaled by that spectrum's ratio of new to old charge (1 when the old one
// was not above 0), and passes its own change on; factor-0 spectra keep their charge.
// Returns the indices changed, in the order they were set.
std::vector<int> ChainCharges(std::vector<ChargeLink>& spectra, int a, float charge);

// What the window asks of its editors, file tools and geometry frame. The window installs
// its own; tests put a recording one in its place.
class SimpleSimParts {
  public:
    virtual ~SimpleSimParts() = default;
    // Mode 100 disables the boxes, -1 enables them all and turns them white, 0 to 6 sets one.
    virtual void SetBoxEnabled(int mode, bool value) = 0;
    virtual void SyncPRFfile() = 0;
    virtual void WriteComp() = 0;
    virtual void WriteCompAt() = 0;
    virtual void setFrame1() = 0;
    virtual void ShowContentRaw() = 0;
    virtual void ShowContentPct() = 0;
    virtual void FillLEList() = 0;
    virtual void Combo1_Click() = 0;
    virtual void Combo2_Click() = 0;
    // Enters every box still in the changed colour; ends with the commit when none is left.
    virtual void EnterPendingEdits() = 0;
    // False while a box shows the changed colour.
    virtual bool NoPendingEdits() = 0;
    // The file tools' buttons (0 "Load QVR.PRF").
    virtual void Command2_Click(int index) = 0;
    // The geometry choice of the geometry list.
    virtual void Combo3_Click() = 0;
};

}  // namespace Simulation
