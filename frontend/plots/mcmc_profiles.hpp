#pragma once
// The uncertainty profiles of the best-structure plots: when the engine has run its Bayesian
// error estimate for a sample it leaves one file per logical element in the data directory,
// "mcmc" + sample code + element code + ".dat", each line a depth (1e15 atoms/cm2), the
// mean, the mean less and the mean plus one standard deviation (percent). Both
// best-structure windows share one list of them.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frontend/plots/depth_rois.hpp"

namespace Mod {

struct McmcProfileRec {
    std::vector<float> Lower, Mean, Upper;  // percent, points 0 to LastPoint
    std::vector<float> Depth;               // 1e15 atoms/cm2
    int LastPoint = 0;                      // the last point read (lines read - 1)
    std::string Name;                       // "mcmc" + the logical element's molecule text
    // The points the drawing may use: never more than the arrays hold.
    int points() const;
};

inline constexpr int kMcmcSlots = 21;
extern std::array<McmcProfileRec, kMcmcSlots> McmcProfiles;
extern int McmcCount;  // profiles 0 to McmcCount - 1 are current; the next read stores here

// "mcmc" + the sample's two-character code + the element number in two digits + ".dat".
std::string McmcFileName(int sample, int element);

// Reads the file `name` of the data directory into McmcProfiles[McmcCount] (McmcCount is
// left as it is). While the side's y maximum is automatic (negative) it rises to the largest
// upper bound, and ymaxText (the window's Ymax box) then shows it. A line the reader cannot
// split gives, while warnings are shown, the OK/Cancel box "Error reading file <name> (Cancel
// to silence this message)"; the points read before it are kept. False after such an error.
bool Readmcmc(const std::string& name, StructRoISide side, std::string* ymaxText = nullptr);

// The list of a window with `numCurves` element curves: every element file of the current
// sample that exists is read, the style slot after the element curves is shown, and the
// profile is named after its logical element. The real-element window takes the files only
// when each logical element is a single real element in the same order (the files are by
// logical element); otherwise its list stays empty.
void BuildMcmcList(StructRoISide side, int numCurves, std::string* ymaxText = nullptr);
// Whether a window of the side with numCurves curves shows the list: the logical-element
// window always, the real-element one only when its curves are the logical elements.
bool McmcListFits(StructRoISide side, int numCurves);

// A depth of a profile (1e15 atoms/cm2) in the unit shown, carried through the profile
// table's depth columns as every other depth of these plots.
double McmcDepthInUnit(double depth, const DepthProfileTable& table, int unit);

}  // namespace Mod
