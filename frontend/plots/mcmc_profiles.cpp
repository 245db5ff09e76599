/*
 * Fills the shared list McmcProfiles from the element files of the current sample. BuildMcmcList
 * empties the list, and for each file found Readmcmc fills the slot at McmcCount without moving
 * the count; the caller then shows a style, names the slot and advances. A file that fails partway
 * still takes its slot, with the points read before the bad line.
 */
#include "frontend/plots/mcmc_profiles.hpp"

#include <algorithm>
#include <cctype>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

std::array<McmcProfileRec, kMcmcSlots> McmcProfiles;
int McmcCount = 0;

// The arrays can be longer than the good points, since ReadPoint grows them before it knows
// whether the line splits: three good lines and a bad one leave four items, LastPoint 2 and a
// result of 3.
int McmcProfileRec::points() const {
    const std::size_t held = std::min({Lower.size(), Mean.size(), Upper.size(), Depth.size()});
    return std::max(0, std::min(LastPoint + 1, static_cast<int>(held)));
}

std::string McmcFileName(int sample, int element) {
    const std::string k = std::to_string(element);
    return "mcmc" + SampleCode(static_cast<std::int16_t>(sample)) + (k.size() < 2 ? "0" + k : k) + ".dat";
}

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The next item of rest: the text up to its first blank (all of it without one); rest then
// becomes what follows that blank, trimmed, or stays as it is when it holds no blank.
float NextItem(std::string& rest) {
    // Since the last item stays in rest, a short line repeats it: "100 20 18" gives depth 100,
    // mean 20, and 18 for both lower and upper.
    const auto blank = rest.find(' ');
    if (blank == std::string::npos) return static_cast<float>(vb::Val(rest));
    const float v = static_cast<float>(vb::Val(rest.substr(0, blank)));
    rest = Trim(rest.substr(blank + 1));
    return v;
}

// One line into point i; false when it holds no blank (a single item or nothing).
bool ReadPoint(const std::string& raw, McmcProfileRec& p, std::size_t i) {
    const std::string line = Trim(raw);
    // Sizing to i + 1 also cuts off what an earlier, longer file left in this slot, starting with
    // the first line.
    for (std::vector<float>* a : {&p.Lower, &p.Mean, &p.Upper, &p.Depth}) a->resize(i + 1, 0.0f);
    const auto blank = line.find(' ');
    if (blank == std::string::npos) return false;
    // The file's order is depth, mean, lower, upper, which differs from the order of the fields.
    p.Depth[i] = static_cast<float>(vb::Val(line.substr(0, blank)));
    std::string rest = Trim(line.substr(blank + 1));
    p.Mean[i] = NextItem(rest);
    p.Lower[i] = NextItem(rest);
    p.Upper[i] = NextItem(rest);
    return true;
}

}  // namespace

bool Readmcmc(const std::string& name, StructRoISide side, std::string* ymaxText) {
    // An empty name or a full list counts as success: nothing is read and no message appears.
    if (name.empty() || McmcCount > kMcmcSlots - 1) return true;
    McmcProfileRec& p = McmcProfiles[static_cast<std::size_t>(McmcCount)];
    const std::optional<std::vector<std::string>> lines = platform::readLines(PlotFit::DataPath(name));
    std::size_t i = 0;
    bool good = lines.has_value();
    if (good) {
        for (const std::string& line : *lines) {
            if (!ReadPoint(line, p, i)) {
                good = false;
                break;
            }
            ++i;
        }
    }
    // i counts the good lines only, so an unreadable or empty file gives -1 and points() returns
    // 0, whatever the arrays still hold from before.
    p.LastPoint = static_cast<int>(i) - 1;
    if (!good) {
        // With warnings off the box is skipped, but the result is still false; Cancel turns the
        // warnings off for later files as well.
        if (WarningsShown &&
            vb::MsgBox("Error reading file " + name + " (Cancel to silence this message)",
                       vb::vbOKCancel + vb::vbExclamation,
                       side == StructRoISide::Logical ? "PlotStructure.ReadMCMC file format error"
                                                      : "PlotStructureRE.ReadMCMC file format error") == vb::vbCancel)
            SetWarningsShown(false);
        return false;
    }
    StructRangeRec& range = structRanges(side);
    // A maximum of 0 or more was set already and is left alone. The box text changes only if some
    // upper bound raised the value.
    if (range.Ymax < 0) {
        bool raised = false;
        for (int j = 0; j < p.points(); ++j)
            if (p.Upper[static_cast<std::size_t>(j)] > range.Ymax) {
                range.Ymax = p.Upper[static_cast<std::size_t>(j)];
                raised = true;
            }
        if (raised && ymaxText) *ymaxText = vb::PlainText(range.Ymax);
    }
    return true;
}

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The files are numbered by logical element; the real-element curves match them only when
// each logical element is one real element, in the same order.
bool RealCurvesMatchLogical(int numCurves) {
    // The counts and table bounds are checked first because the loop reads items 1 to numCurves of
    // both tables.
    if (numCurves != STRfile.LEcount || !LEtable.dimensioned() || !ElementList.Names.dimensioned()) return false;
    if (numCurves > LEtable.UBound() || numCurves > ElementList.Names.UBound()) return false;
    // A MolIndex of 0 or more rules the match out, as does a name that differs by more than case
    // or outer blanks.
    for (int k = 1; k <= numCurves; ++k)
        if (LEtable(k).MolIndex >= 0 || !SameName(Trim(LEtable(k).Formula), Trim(ElementList.Names(k)))) return false;
    return true;
}

}  // namespace

bool McmcListFits(StructRoISide side, int numCurves) {
    return side == StructRoISide::Logical || RealCurvesMatchLogical(numCurves);
}

void BuildMcmcList(StructRoISide side, int numCurves, std::string* ymaxText) {
    // Emptied before the early returns, so a window the files do not fit sees no profiles left by
    // the other window.
    McmcCount = 0;
    if (BatchName.empty()) return;
    if (!McmcListFits(side, numCurves)) return;
    vb::Array<CurveStyle>& styles = side == StructRoISide::Logical ? StructStyles : StructREStyles;
    for (int k = 1; k <= numCurves && McmcCount < kMcmcSlots; ++k) {
        const std::string name = McmcFileName(CurSample, k);
        if (!FileExists(name, -1)) continue;
        Readmcmc(name, side, ymaxText);
        // Slots follow the files found, not the element numbers: with four curves and files for
        // elements 1 and 3 only, the profiles take slots 0 and 1 and the styles 4 and 5.
        const int slot = numCurves + McmcCount;
        if (styles.dimensioned() && slot <= styles.UBound()) styles(slot).Shown = true;
        const std::string molecule =
            LEtable.dimensioned() && k <= LEtable.UBound() ? LEtable(k).Formula : std::string();
        // The name uses element k while the index uses McmcCount, so it has to be set before the
        // count advances.
        McmcProfiles[static_cast<std::size_t>(McmcCount)].Name = "mcmc" + molecule;
        ++McmcCount;
    }
}

double McmcDepthInUnit(double depth, const DepthProfileTable& table, int unit) {
    // Units 2 and 3 are carried from column 0 to columns 1 and 2; any other unit returns the depth
    // unchanged.
    if (unit <= 1 || unit > 3) return depth;
    return CarryDepth(depth, table.Depth[0], table.Depth[static_cast<std::size_t>(unit - 1)], table.LastPoint);
}

}  // namespace Mod
