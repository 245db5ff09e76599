/*
 * Turns a structure record into the text lines of the editor's list, maps entry numbers to those
 * lines and back, bounds typed values, rebuilds molecule texts and looks after the profile files
 * used while the editor is open. The text and range functions depend on their arguments alone, but
 * ListLines, SelectedLine and ListClickLE share one line layout and must change together. The
 * profile functions share workingLayout, workingFolder and PRFworkName. OpenWorkingProfiles has to
 * run first, since it sets all three; FollowWorkingProfile and DropWorkingInclusion then keep the
 * layout in step with the working file, and CloseWorkingProfiles deletes the copies.
 */
#include "frontend/structure/structure_editor.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_edits.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/molecule_text.hpp"

namespace Mod {

// The one set of links is built at the first call and handed out by reference, so what one caller
// fills in the others see.
StructureEditorLinks& structureEditorLinks() {
    static StructureEditorLinks links;
    return links;
}

namespace StructureEditor {

namespace {

// The detour through float keeps whole numbers exact up to 16777216.
std::string plainInt(int v) {
    return vb::ShortText(static_cast<float>(v));
}

// The magnitude, "?=" in front of an unknown (negative) amount.
std::string amountText(float v) {
    return (v < 0 ? "?=" : "") + Plain(std::fabs(v));
}

// Each range line of the table: bounds, step.
struct PairRule {
    float low, high, step;
};
// Boxes come in pairs, the even one the minimum: 0/1, 2/3, and the rest. The step is how far
// BoundRange puts the partner from the typed value when the two collide.
PairRule ruleOf(int box) {
    if (box <= 1) return {0, 1e10f, 1};
    if (box <= 3) return {0, 1, 0.1f};
    return {0.001f, 1e10f, 1};
}

}  // namespace

std::string Padded(float v) {
    return vb::Str(v);
}

std::string Plain(float v) {
    return vb::ShortText(v);
}

std::string MoleculeLine(const LogEltRec& e, bool padded) {
    if (!e.DensityGiven) return e.Formula;
    return e.Formula + " " + (padded ? Padded(e.Density) : Plain(e.Density));
}

std::string RangeLine(float min, float max) {
    return Padded(min) + " " + Padded(max);
}

std::string ConcLine(const LogEltRec& e) {
    return RangeLine(e.ConcMin, e.ConcMax) + (e.ConcInDepth ? " d" : "");
}

std::string ThicknessLine(float min, float max) {
    return max != 0 ? RangeLine(min, max) : Padded(min);
}

std::vector<std::string> ListLines(const StructureRec& s) {
    std::vector<std::string> lines;
    lines.push_back(ThicknessLine(s.MinThick, s.MaxThick));
    lines.push_back(Padded(s.LEcount));
    for (int k = 1; k <= s.TRL.nLE; ++k) {
        const LogEltRec& e = s.TRL.LogElt(k);
        lines.push_back(MoleculeLine(e, false));
        if (e.IsFormula) {
            lines.push_back("f");
            lines.push_back(e.FormulaFile);
        } else {
            lines.push_back(RangeLine(e.DepthMin, e.DepthMax));
            // Substrate is asked first, so an LE with both flags set shows "s".
            lines.push_back(e.Substrate   ? std::string("s")
                            : e.PureLayer ? std::string("d")
                                          : ConcLine(e));
        }
    }
    const InclusionRec& in = s.Incl;
    // This block is five lines for either type, the number SelectedLine adds to reach the
    // roughness lines behind it. The height shares a line with the radius, so a cylinder adds no
    // line.
    if (s.HasIncl && in.InclType > 0) {
        lines.push_back(in.InclType == 1 ? "sphere" : "cylinder");
        lines.push_back(plainInt(in.HostLE));
        lines.push_back(Plain(in.Radius) + " " +
                        (in.InclType == 2 ? Plain(in.Height) + " " : std::string()) +
                        Plain(in.OrgFactor));
        lines.push_back(Plain(in.DepthMin) + " " + Plain(in.DepthMax));
        lines.push_back(Plain(in.ConcMin) + " " + Plain(in.ConcMax));
    }
    const RoughnessRec& r = s.Rough;
    if (r.RoughAny) {
        if (r.ModelsOn) {
            lines.push_back(std::string("Rough  ") +
                            (r.RoughDist == 1   ? "Gauss"
                             : r.RoughDist == 2 ? "Gamma" + GammaCountText(r)
                                                : ""));
            lines.push_back(plainInt(r.LayerModel) + " " + plainInt(r.Model2) + " " +
                            plainInt(r.Model35));
            lines.push_back(Plain(r.dq) + " " + plainInt(r.dqFit));
            lines.push_back(Plain(r.dX) + " " + plainInt(r.dXFit));
            lines.push_back(Plain(r.L) + " " + plainInt(r.LFit));
        }
        if (r.SurfaceOn) {
            lines.push_back("SURFACE");
            lines.push_back(Plain(r.SurfSD) + (r.SurfSDFit ? " 1" : " 0"));
            lines.push_back(Plain(r.SurfSep) + (r.SurfSepFit ? " 1" : " 0"));
            lines.push_back("1  " + plainInt(r.SurfLayers));
        }
    }
    return lines;
}

bool HasInclusions(const StructureRec& s) {
    return s.Incl.InclType > 0;
}

// Goes by HasIncl, while EntryOf and SelectedLine go by InclType; they agree only as long as both
// fields are set and cleared together.
bool IsInclusionLE(const StructureRec& s, int n) {
    return s.HasIncl && n == s.LEcount;
}

// With LEcount 3, inclusions and roughness, n = 1 and 2 are ordinary, 3 is the inclusion LE, 4 the
// roughness entry and 5 None. Without inclusions 3 is ordinary too. The caller's n is itself
// raised to 1.
Entry EntryOf(const StructureRec& s, int& n) {
    if (n < 1) n = 1;
    const int N = s.LEcount;
    const bool R = s.Rough.RoughAny != 0;
    const bool I = HasInclusions(s);
    if (n > N + (R ? 1 : 0)) return Entry::None;
    const int M = I ? N - 1 : N;
    if (n <= M) return Entry::Ordinary;
    if (I && n == N) return Entry::Inclusion;
    if (R && n == N + 1) return Entry::Roughness;
    return Entry::None;
}

int SelectedLine(const StructureRec& s, int n) {
    if (HasInclusions(s) && s.Rough.RoughAny && n == s.LEcount + 1)
        return 3 * s.LEcount - 1 + 5;  // behind the five inclusion lines
    return 3 * n - 1;
}

// The edited bound comes back in value only; min and max are the pair as passed in, apart from a
// partner that had to move. A caller storing the pair must take the edited side from value.
RangeEntry BoundRange(int box, const std::string& typed, float min, float max) {
    const PairRule rule = ruleOf(box);
    const bool editsMin = box % 2 == 0;
    RangeEntry r;
    // The sign is dropped, so "-5" counts as 5, and a text without a leading number counts as 0
    // before the lower bound is applied.
    float v = static_cast<float>(std::fabs(vb::Val(typed)));
    if (box == 2 || box == 3) v = std::min(v, 1.0f);
    // The limit is step + low because a minimum pushed one step below the smallest accepted
    // maximum then still reaches the lower bound: 1.001 - 1 = 0.001.
    if (box == 5) {
        // A maximum thickness under 1.001 TFU switches the maximum off.
        if (v < rule.step + rule.low) v = 0;
    } else if (v < rule.low) {
        v = rule.low;
    }
    if (v > rule.high) v = rule.high;
    if (!(v == 0 && min == 0)) {
        // A maximum of 0 is no limit and is not pushed. For box 0, typing 600 against a maximum of
        // 500 moves the maximum to 601; for box 2, typing .95 against .9 would give 1.05 and is
        // held at 1. The other way round, box 5 typed as 2 against a minimum of 5 moves the
        // minimum to 1.
        if (editsMin && max > 0 && v >= max) {
            max = std::min(v + rule.step, rule.high);
            r.partnerMoved = true;
            r.partnerText = Plain(max);
        } else if (!editsMin && v > 0 && v <= min) {
            min = std::max(v - rule.step, rule.low);
            r.partnerMoved = true;
            r.partnerText = Plain(min);
        }
    }
    r.value = v;
    r.min = min;
    r.max = max;
    r.text = Plain(v);
    // Typed as the box shows it, or with the leading zero the box leaves out.
    r.asTyped = typed == r.text || typed == vb::PlainText(v);
    return r;
}

bool MoleculeKeyAccepted(int key) {
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return true;
    switch (key) {
        case 8:
        case ' ':
        case '.':
        case '=':
        case '?':
        case '(':
        case ')': return true;
        default: return false;
    }
}

int ListClickLE(int listIndex, int leCount) {
    int k = static_cast<int>(vb::Int((listIndex + 1) / 3.0));
    if (k <= 0) k = 1;
    if (k > leCount) k = leCount;
    return k;
}

// A width of 10000 gives 660; widths up to 9340 give 0, never a negative offset.
int ResizeExtra(float windowWidth) {
    const double e = std::round(static_cast<double>(windowWidth) - 9090 - 250);
    return e < 0 ? 0 : static_cast<int>(e);
}

// Works in place, one sub-molecule after the other. When a zero total ends the run, the
// sub-molecules before it have already been scaled, while Formula and Name keep their old texts.
void NormaliseMolecule(MoleculeRec& mol) {
    std::string result;
    for (int j = 1; j <= mol.nSMol; ++j) {
        SMolRec& sm = mol.SMol(j);
        std::string T;
        for (int i = 1; i <= sm.nElt; ++i) {
            // Entry 0 holds the total and is summed only when it is practically zero. That happens
            // at the first element, before any amount is scaled; summing later would mix
            // percentages with raw amounts. Amounts 1 and 3 give the total 4 and become 25 and 75.
            if (sm.conc(0) < 1e-10f) {
                float sum = 0;
                for (int k = 1; k <= sm.nElt; ++k) sum += sm.conc(k);
                sm.conc(0) = sum;
                if (sm.conc(0) < 1e-10f) {
                    vb::MsgBox("Can't normalise this sub-molecule since all concentrations are zero!");
                    return;
                }
            }
            sm.conc(i) = sm.conc(i) * 100 / sm.conc(0);
            T += " " + sm.EltName(i) + " " + amountText(sm.conc(i));
        }
        // The sub-molecule's finished text is kept in entry 0 of the names, from where the
        // molecule text below takes it.
        sm.EltName(0) = Trim(T + " " + (sm.DensityGiven ? Plain(sm.Density) : std::string()));
        if (mol.SMolConc(0) < 1e-10f) {
            float sum = 0;
            for (int k = 1; k <= mol.nSMol; ++k) sum += mol.SMolConc(k);
            mol.SMolConc(0) = sum;
            if (mol.SMolConc(0) < 1e-10f) {
                vb::MsgBox(std::string("Can't normalise molecule ") +
                           " since all concentrations are zero!");
                return;
            }
        }
        // A single sub-molecule needs neither brackets nor an amount, and its SMolConc(1) stays
        // unscaled. A zero amount has ended the run above all the same.
        if (mol.nSMol == 1) {
            result = sm.EltName(0);
        } else {
            mol.SMolConc(j) = mol.SMolConc(j) * 100 / mol.SMolConc(0);
            result += " ( " + sm.EltName(0) + " ) " + amountText(mol.SMolConc(j));
        }
    }
    // Set only after the loop, because each pass divides by the old total: amounts 1 and 1 become
    // 50 and 50, but with 100 stored after the first pass the second would stay 1.
    if (mol.nSMol > 1) mol.SMolConc(0) = 100;
    mol.Formula = result;
    mol.Name = result;
}

// The products are written back into mol, not only into the text: an amount of 3 in a sub-molecule
// of amount 2 becomes 6. SMolConc keeps its values, so a second call on the same record would
// multiply again.
std::string JoinedText(MoleculeRec& mol) {
    std::string text;
    for (int k = 1; k <= mol.nSMol; ++k) {
        SMolRec& sm = mol.SMol(k);
        const float a = mol.SMolConc(k);
        for (int e = 1; e <= sm.nElt; ++e) {
            sm.conc(e) = a * sm.conc(e);
            text += " " + sm.EltName(e) + " " + ConcText(sm.conc(e));
        }
    }
    return text;
}

namespace {
// The inclusion and roughness columns of the working profile: the structure's when the
// editor opened it or last saved.
PRFlayout workingLayout;
// The folder the working copies were made in, for their removal at the editor's close.
std::string workingFolder;
}  // namespace

void OpenWorkingProfiles(const StructureRec& s) {
    workingLayout = LayoutOf(s);
    // Remembered apart from FilePath, so that the close deletes the copies where they were made
    // even if FilePath has changed since.
    workingFolder = FilePath;
    const std::string qvr = platform::joinPath(FilePath, "qvr.prf");
    const std::string temporary = platform::joinPath(FilePath, "temporaryQVR.PRF");
    const std::string keep = platform::joinPath(FilePath, "keepQVR.PRF");
    bool ask = false;
    std::int16_t code = 0;
    bool kept = false;
    if (!platform::fileExists(ProfileFilePath("qvr.prf"))) {
        WritePRFandORD("qvr.prf", true, "");
    } else if (!PRFfitsStructure("qvr.prf", s)) {
        // Any answer but Yes leaves qvr.prf as it is, and the working copies are then made from
        // the misfit file.
        const int answer = vb::MsgBox("qvr.prf does not fit structure " + s.FileName +
                                          ". Replace it by a default profile (the present one "
                                          "is kept as keepQVR.PRF)?",
                                      vb::vbYesNo, "Structure4");
        if (answer == vb::vbYes) {
            // The old file stays in keepQVR.PRF, so that a revert gives it back.
            CopyFiles(keep, qvr, ask, code);
            kept = true;
            WritePRFandORD("qvr.prf", true, "");
        }
    }
    // Copied only now, when qvr.prf has its final content. The keep copy is skipped if it already
    // holds the replaced file, which the new default would otherwise overwrite.
    CopyFiles(temporary, qvr, ask, code);
    if (!kept) CopyFiles(keep, qvr, ask, code);
    PRFworkName = "temporaryQVR.PRF";
}

void CloseWorkingProfiles() {
    // An empty folder means that no working copies are open, so a second close does nothing.
    if (workingFolder.empty()) return;
    for (const char* name : {"temporaryQVR.PRF", "keepQVR.PRF"})
        platform::deleteFile(platform::joinPath(workingFolder, name));
    workingFolder.clear();
    // A work name that has been set to another file in the meantime is left alone.
    if (PRFworkName == "temporaryQVR.PRF") PRFworkName.clear();
}

void FollowWorkingProfile(const StructureRec& saved) {
    PRFrec raw;
    const bool shown = WarningsShown;
    // Warnings are held back only for this read, and the former setting is restored before any
    // return.
    WarningsShown = false;
    const bool read = platform::fileExists(ProfileFilePath(PRFworkName)) && PRFsetrawOK(raw, PRFworkName);
    WarningsShown = shown;
    if (!read) return;
    PRFlayout before = workingLayout;
    // The LE count comes from the file because the LE commands have changed its columns since the
    // layout was noted. Inclusions and roughness take two columns each: 7 columns with both leave
    // 3 LEs.
    before.les = raw.numLE - (before.inclusion ? 2 : 0) - (before.roughness ? 2 : 0);
    // The list 1, 2, .. les tells PRFfollow that each LE keeps its place.
    std::vector<int> same;
    for (int j = 1; j <= before.les; ++j) same.push_back(j);
    const PRFlayout after = LayoutOf(saved);
    // The layout advances only on success; after a failure it still holds the columns from before.
    if (PRFfollow(before, same, after, PRFworkName)) workingLayout = after;
}

void DropWorkingInclusion() {
    if (!workingLayout.inclusion) return;
    PRFrec raw;
    const bool shown = WarningsShown;
    WarningsShown = false;
    const bool read = platform::fileExists(ProfileFilePath(PRFworkName)) && PRFsetrawOK(raw, PRFworkName);
    WarningsShown = shown;
    if (!read) return;
    const int les = raw.numLE - 2 - (workingLayout.roughness ? 2 : 0);
    // Fewer columns than the noted layout needs: the file does not have that layout, so nothing is
    // deleted.
    if (les < 0) return;
    // The fraction's column, then its flag's, which takes the same place.
    const auto at = static_cast<std::int16_t>(les + 1);
    if (!PRFdelLE(at) || !PRFdelLE(at)) return;
    // Must be cleared with the columns, or FollowWorkingProfile would subtract two columns that
    // are gone and count two LEs too few. It also makes a second call return at once.
    workingLayout.inclusion = false;
}

// Boxes 0, 3 and 5 exclude one another, as do 2 and 4; box 1 excludes none. The relation is
// symmetric, so a change to one case needs its counterpart in the other.
std::vector<int> ExcludedModels(int box) {
    switch (box) {
        case 0: return {3, 5};
        case 2: return {4};
        case 3: return {0, 5};
        case 4: return {2};
        case 5: return {0, 3};
        default: return {};
    }
}

float OrganisationFactor(float v) {
    if (v < 0.125f) return 0.125f;
    if (v > 1) return 1;
    return v;
}

// The value is bounded before it is ordered. A concentration maximum typed as 0 or 1.5 becomes 1;
// a minimum depth of 300 typed against a maximum of 200 comes back as v = 200, w = 300, so the
// caller has to show both boxes again.
void OrderInclusionRange(int box, float& v, float& w) {
    if (v < 0) v = 0;
    if (box == 3 && !(v > 0 && v <= 1)) v = 1;
    if ((box % 2 == 0 && v > w) || (box % 2 == 1 && v < w)) std::swap(v, w);
}

std::string SurfaceLayersTip(int n, int count) {
    if (n == 0) return "The current profile file has no layers defined.";
    return "All layers to layer number " + Plain(static_cast<float>(n)) +
           " are involved in surface roughness. The current profile file has " +
           Plain(static_cast<float>(count)) + " layers defined.";
}

// Column 0 of Values is the layer's thickness. A layer without that entry adds nothing, an n
// beyond the last layer gives the whole profile, and an n below 1 gives 0.
float LayersThickness(const PRFrec& profile, int n) {
    float sum = 0;
    for (int k = 1; k <= n && k <= profile.numLayers; ++k)
        if (profile.Values.contains(k, 0)) sum += profile.Values(k, 0);
    return sum;
}

std::string UltraRoughnessHelp() {
    const std::string cr = "\r";
    return "'Gurbich roughness' (QVR9.6a and above) is a model for when the sample is" + cr +
           "so rough the beam exits through asperities. This generates extra energy loss" + cr +
           "near the surface so that the surface signal cannot be sharp." + cr + " " + cr +
           "Roughness is assumed to be describable statistically and not correlated: this is " +
           cr + "a strong assumption but very frequently valid. A characteristic asperity height " +
           cr +
           "variance and average asperity separation are required as parameters of the model. " +
           cr + " " + cr +
           "The model is strictly valid for a pure material, but QVR extends it approximately " +
           cr +
           "to layered materials, with the selected layers generating an average stopping "
           "power. " +
           cr + cr +
           "Ordinary roughness is also usually present (except for homogeneous samples): " + cr +
           "in these cases use the other 'Roughness' pane too. " + cr + cr +
           "Model reference: see the Glossary entry." + cr + "\t" +
           "Implementation: the engine's own." + cr + cr + "See also Glossary entry";
}

}  // namespace StructureEditor
}  // namespace Mod
