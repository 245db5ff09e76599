#pragma once
// The depth regions of interest of the best-structure plots (by logical and by real
// elements) and of the elemental-profile plot: the program-wide stores of six RoIs each,
// the amount of an element between two depths of a profile, the recompute of one RoI row
// and the tab-separated export of the tables. The plots are reached through small views
// that they install while open; the profiles they read are handed over as data.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// ---- the stores: RoI r (0 to 5) keeps its first depth in slot 2r + 1 and its last in slot
// 2r + 2 (in either order), its tick in slot r of the On array (-1 ticked, 0 not) ----
extern vb::Array<float> RoIfDepths;         // 0 to 12; also called StructRoIEdges
extern vb::Array<std::int16_t> RoIfOn;      // 0 to 6; also called StructRoIOn
extern std::int16_t RoIfNextBound;          // 1 to 12; also called StructRoINext
extern std::int16_t RoIfFirstCol;           // the first element column shown
extern vb::Array<float> RoIfrDepths;        // also called StructRERoIEdges
extern vb::Array<std::int16_t> RoIfrOn;     // also called StructRERoIOn
extern std::int16_t RoIfrNextBound;         // also called StructRERoINext
extern std::int16_t RoIfrFirstCol;
extern vb::Array<float> ElRoIDepths;        // 0 to 12, whole numbers; also called ElemRoIEdges
extern vb::Array<std::int16_t> ElRoIOn;     // 0 to 6; also called ElemRoIOn
extern std::int16_t ElRoINextBound;         // 1 to 12; also called ElemRoINext
extern std::int16_t ElRoIFirstFile;         // the first profile column shown

// The three depth units of the best-structure plots' unit button, by unit number 1 to 3.
extern const std::array<const char*, 3> kDepthUnitCaptions;  // "10^15 atoms/cm^2", "ug/cm^2", "nm"

// Every store above back to zero (next bounds 0).
void ResetDepthRoIs();

// ---- the best-structure RoIs ----

// A best-structure profile table as the RoI windows read it: rows 0 to LastPoint, row 0 the
// surface, then the top and bottom row of every layer (so the even rows are the surface and
// the layer bottoms, and a layer carries the concentrations of its bottom row).
struct DepthProfileTable {
    int LastPoint = 0;
    // Depth(unit - 1)[row] for the units 1 (1e15 atoms/cm2), 2 (ug/cm2), 3 (nm).
    std::array<std::vector<float>, 3> Depth;
    // Conc[curve][row], percent.
    std::vector<std::vector<float>> Conc;

    float depth(int unit, int row) const;  // 0 where the table holds nothing
    float conc(int curve, int row) const;
};

// The amount (1e15 atoms/cm2) of curve `curve` between the depths lo <= hi, given in unit
// `unit`: each layer adds its thickness inside the range times its concentration. The range
// is cut at the deepest boundary; above the surface nothing is added.
double StructRoIAmount(const DepthProfileTable& t, int unit, int curve, double lo, double hi);

// A best-structure plot as its RoI window sees it.
class DepthRoIPlotView {
  public:
    virtual ~DepthRoIPlotView() = default;
    // The caption of the depth-unit button Command10(0), one of kDepthUnitCaptions.
    virtual std::string unitCaption() const = 0;
    // The pointer over the plot's picture (11 hourglass, 2 cross-hair).
    virtual void setPicturePointer(int pointer) = 0;
    // Inverts the hidden Check1, whose change redraws the RoI rectangles.
    virtual void toggleRoIRedraw() = 0;
    // The profile table the plot read.
    virtual const DepthProfileTable& profile() const = 0;
};

// Which of the two twin windows: by logical elements (ROIf) or by real elements (ROIfr).
enum class StructRoISide { Logical, Real };

// The plot in use for a side (nullptr: not open); returns the previous one.
DepthRoIPlotView* setStructurePlot(StructRoISide side, DepthRoIPlotView* plot);
DepthRoIPlotView* structurePlot(StructRoISide side);

// The store of a side, by reference.
struct StructRoIStore {
    vb::Array<float>& Depths;
    vb::Array<std::int16_t>& On;
    std::int16_t& NextBound;
    std::int16_t& FirstCol;
};
StructRoIStore structRoIStore(StructRoISide side);

// The columns of a side: the logical elements of the structure (LEtable, STRfile.LEcount)
// or the real elements (ElementList).
std::vector<std::string> StructRoIColumns(StructRoISide side);

// The controls of ROIf / ROIfr that the recompute reads and writes.
struct StructRoITable {
    std::array<std::string, 36> Cells;    // Label5(6r + k)
    std::array<std::string, 6> Headers;   // Label4(4 + k)
    std::array<std::string, 12> BoundText;  // Text4(k)
    std::array<bool, 12> BoundEnabled{};
    std::array<int, 6> Tick{};  // Check3(r): 1 ticked
    // After a recompute: the box that shows the value just read (it gets the caret), -1 none.
    int CaretBox = -1;

    StructRoITable();
};

// Text4Change(box, noReorder): stores the depth typed in box, orders the RoI's pair unless
// noReorder, rewrites both boxes and recomputes the amounts of the RoI. windowPointer sets
// the window's own mouse pointer. A failure shows "Unknown error,  index = <box>".
void StructRoIText4Change(StructRoISide side, StructRoITable& t, int box, bool noReorder,
                          const std::function<void(int)>& windowPointer = {});

// "ROI", "First", "Last" and the six headers, each followed by a tab.
std::string StructRoITitle(const StructRoITable& t);
// The rows of the ticked RoIs (number, the bound texts, the six cells, each followed by a
// tab), each ended by a line feed and followed by prefix, the last prefix cut off.
std::string StructRoIValues(const StructRoITable& t, const std::string& prefix);
// The clipboard table of Edit > Copy: header and rows, fields separated by tabs.
std::string StructRoICopy(const StructRoITable& t);

// ---- the elemental-profile RoIs ----

// One elemental profile as the RoI window reads it: points 0 to NumPoints - 1.
struct ElemRoIProfile {
    std::vector<float> Conc;      // percent
    std::vector<float> DepthTFU;  // 1e15 atoms/cm2
    std::vector<float> DepthNm;   // 0 for a profile without nm depths
    int NumPoints = 0;
    std::string FileName;
    std::string Title;  // the column header
};

// The amount (percent x 1e15 atoms/cm2) of a profile between lo and hi: the concentration
// of point j holds on the step from point j - 1 to j. With nm the steps are compared on the
// nm depths and each overlap converted by its step's own ratio; a step of no nm width adds
// nothing.
double ElemRoIAmount(const ElemRoIProfile& p, bool nm, double lo, double hi);

class ElemRoIPlotView {
  public:
    virtual ~ElemRoIPlotView() = default;
    // The depth-unit button Command10: "(nm)" while depths are in 1e15 atoms/cm2,
    // "10^15 atoms/cm^2" while they are in nm.
    virtual std::string unitCaption() const = 0;
    virtual void setPicturePointer(int pointer) = 0;
    virtual void toggleRoIRedraw() = 0;
    // The loaded profiles (NumElemCurves of them).
    virtual const std::vector<ElemRoIProfile>& curves() const = 0;
};
ElemRoIPlotView* setElementsPlot(ElemRoIPlotView* plot);
ElemRoIPlotView* elementsPlot();

// The controls of ROIel that the recompute reads and writes.
struct ElemRoITable {
    std::array<std::string, 72> Cells;    // Label5(12r + c)
    std::array<std::string, 12> Headers;  // Label4(4 + c)
    std::array<std::string, 12> BoundText;  // Text4(k)
    std::array<int, 6> Tick{};

    ElemRoITable();
};

// The recompute of the row of box index (its bound rounded half to even into the store).
void ElemRoIText4Change(ElemRoITable& t, int index,
                        const std::function<void(int)>& windowPointer = {});
// The export: the shown columns (from ElRoIFirstFile, at most twelve) in every line.
std::string ElemRoITitle();
std::string ElemRoITitle2();
std::string ElemRoIValues(const ElemRoITable& t);

// The help text of the elemental-profile RoI window.
std::string ElemRoIHelpText();

// Recording fakes of the plot views, for tests and programs without the plots.
class RecordingDepthRoIPlot : public DepthRoIPlotView {
  public:
    std::string unitCaption() const override { return Unit; }
    void setPicturePointer(int pointer) override { pointers.push_back(pointer); }
    void toggleRoIRedraw() override {
        Check1 = !Check1;
        ++roiRedraws;
    }
    const DepthProfileTable& profile() const override { return Table; }

    std::string Unit = "10^15 atoms/cm^2";
    DepthProfileTable Table;
    bool Check1 = false;
    int roiRedraws = 0;
    std::vector<int> pointers;
};

class RecordingElemRoIPlot : public ElemRoIPlotView {
  public:
    std::string unitCaption() const override { return Unit; }
    void setPicturePointer(int pointer) override { pointers.push_back(pointer); }
    void toggleRoIRedraw() override {
        Check1 = !Check1;
        ++roiRedraws;
    }
    const std::vector<ElemRoIProfile>& curves() const override { return Curves; }

    std::string Unit = "(nm)";
    std::vector<ElemRoIProfile> Curves;
    bool Check1 = false;
    int roiRedraws = 0;
    std::vector<int> pointers;
};

}  // namespace Mod
