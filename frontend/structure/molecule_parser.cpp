#include "frontend/structure/molecule_parser.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_list_parser.hpp"

namespace Mod {

namespace {

bool isParen(char c) {
    return c == '(' || c == ')';
}

std::vector<std::string> itemsOf(const std::string& text) {
    std::vector<std::string> items;
    std::string rest = text;
    while (!Trim(rest).empty()) {
        std::string sep;
        items.push_back(NextItem(rest, sep));
    }
    return items;
}

std::string squeezed(const std::string& text) {
    std::string blank = " ";
    return SqueezeChar(text, blank);
}

// A concentration after a group: "?=" and a number is an unknown one, stored negated.
bool readConc(const std::string& item, float& value) {
    std::string number = item;
    bool unknown = item.find('?') != std::string::npos;
    if (unknown) number = item.size() > 2 ? item.substr(2) : std::string();
    if (!vb::IsNumeric(number)) return false;
    value = static_cast<float>(vb::Val(number));
    if (unknown) value = -value;
    return true;
}

// A bare amount: read as a concentration, a non-number giving 0.
float readBareAmount(const std::string& item) {
    float v = 0;
    return readConc(item, v) ? v : 0.0f;
}

// The groups outside parentheses: in front of the first "(", and behind each ")" up to the
// next "(" or the end.
std::vector<std::string> outsideGroups(const std::string& text) {
    std::vector<std::string> groups(1);
    bool outside = true;
    for (char c : text) {
        if (c == '(') {
            outside = false;
        } else if (c == ')') {
            outside = true;
            groups.emplace_back();
        } else if (outside) {
            groups.back() += c;
        }
    }
    return groups;
}

std::string plain(float v) {
    return vb::PlainText(v);
}

// A molecule text that is the name of a compound of the engine's data base (compared as the
// engine compares it: trimmed, in any case) stands for that compound's elements and density.
// The engine looks the whole line up before it reads any element, and never a sub-molecule.
// The record keeps the name as written for its text, so that the line is written back as it
// stood; its density comes with the name, as an element's comes from the element table.
bool compoundNamed(const std::string& text, SMolRec& R) {
    if (!CompoundList.dimensioned()) return false;
    const std::string wanted = LowerText(Trim(text));
    if (wanted.empty()) return false;
    for (int i = 0; i <= CompoundListLast && i <= CompoundList.UBound(); ++i) {
        const SMolRec& c = CompoundList(i);
        if (c.nElt < 1 || LowerText(Trim(c.Name)) != wanted) continue;
        AssignSMol(R, c);
        R.EltName(0) = Trim(text);
        R.Formula = Trim(text);
        R.DensityGiven = vb::vbFalse;
        return true;
    }
    return false;
}

void bareElementsBox(const std::string& T) {
    vb::MsgBox("WARNING: Bare elements are not allowed: error in molecule '" + T +
                   "'.  QVR will crash: get Talvo to save this file (it will correct the "
                   "syntax)!",
               vb::vbOKOnly, "Parse_Mol Warning");
}

std::int32_t concFailure(std::string& T, const std::string& item, const std::string& T0,
                         std::int16_t P, std::int32_t flags) {
    vb::MsgBox("Unrecognised concentration '" + item + "' in molecule " + T0 +
                   ".  chrpos=" + std::to_string(P),
               vb::vbOKOnly, "Parse_Mol: unrecognised concentration");
    T = item;
    return flags | kMolConcBit;
}

// Takes the boxes shown while it lives; the file, colour, font and printer dialogs go on to
// the dialogs that were in use.
class BoxHolder : public vb::Dialogs {
  public:
    explicit BoxHolder(std::vector<MoleculeBox>& held)
        : held_(held), outer_(vb::dialogs()), previous_(vb::setDialogs(this)) {}
    ~BoxHolder() override { vb::setDialogs(previous_); }
    BoxHolder(const BoxHolder&) = delete;
    BoxHolder& operator=(const BoxHolder&) = delete;
    int msgBox(const std::string& prompt, int style, const std::string& title) override {
        held_.push_back({title, prompt, style});
        return vb::defaultAnswer(style);
    }
    std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override {
        return outer_.fileDialog(spec);
    }
    std::optional<std::uint32_t> colorDialog(std::uint32_t initial) override {
        return outer_.colorDialog(initial);
    }
    std::optional<vb::FontSpec> fontDialog(const vb::FontSpec& initial) override {
        return outer_.fontDialog(initial);
    }
    std::optional<std::string> printerDialog() override { return outer_.printerDialog(); }

  private:
    std::vector<MoleculeBox>& held_;
    vb::Dialogs& outer_;
    vb::Dialogs* previous_;
};

}  // namespace

const char* const kMoleculeForm =
    "A molecule is written as element names, each followed by its amount, all separated by "
    "blanks: \"Si 1 O 2\" for SiO2; sub-molecules go in parentheses, each followed by its "
    "amount: \"( Si 1 O 2 ) 1 ( Ti 1 N 1 ) 2\".";

std::int32_t Parse_MolHeld(std::string& text, MoleculeRec& M, std::int16_t& P,
                           std::vector<MoleculeBox>& held) {
    const std::size_t logged = WarningLog.size();
    std::function<void(const std::string&)> listener = std::move(WarningListener);
    WarningListener = nullptr;
    std::int32_t code = 0;
    try {
        BoxHolder holder(held);
        code = Parse_Mol(text, M, P);
    } catch (...) {
        WarningListener = std::move(listener);
        throw;
    }
    WarningListener = std::move(listener);
    if (WarningLog.size() > logged) WarningLog.resize(logged);
    return code;
}

void ShowHeldBoxes(const std::vector<MoleculeBox>& held) {
    for (const MoleculeBox& b : held) vb::MsgBox(b.prompt, b.style, b.title);
}

std::string MoleculeReport(const std::string& errorText, const std::vector<MoleculeBox>& held) {
    std::string report = errorText;
    // The parser's first box names the part that failed; the ones after it follow from it.
    if (!held.empty()) {
        std::string first = held.front().prompt;
        const std::size_t suffix = first.find(" (press Cancel");
        if (suffix != std::string::npos) first.erase(suffix);
        report += "\n" + first;
    }
    return report + "\n\n" + kMoleculeForm;
}

std::int32_t Parse_Mol(std::string& T, MoleculeRec& M, std::int16_t& P) {
    T = squeezed(T);
    const std::string T0 = T;
    std::int32_t flags = 0;
    int nSub = 1;
    int nQ = 0;
    int nOpen = 0;
    P = 0;

    if (T.find('(') != std::string::npos) {
        // Spacing: every parenthesis needs a blank on each side (the end of the text counts
        // as none); the leading one is mended silently.
        if (T[0] == '(' && (T.size() < 2 || T[1] != ' ')) T.insert(1, " ");
        const std::size_t L = T.size();
        for (std::size_t i = 1; i < L && i < T.size(); ++i) {
            if (!isParen(T[i])) continue;
            bool before = T[i - 1] == ' ';
            bool after = i + 1 < T.size() && T[i + 1] == ' ';
            if (before && after) continue;
            if (!before) T.insert(i++, " ");
            if (!after) T.insert(i + 1, " ");
            vb::MsgBox("WARNING: parentheses must be preceded and followed by a space: error in "
                       "molecule '" +
                           T + "'.  Talvo has corrected, please store corrected file.",
                       vb::vbOKOnly | vb::vbExclamation, "Parse_Mol: parenthesis error");
            flags |= kMolSpacingBit;
        }

        // Counting. Once the parentheses do not pair up the text cannot be cut into groups.
        int nClose = 0;
        for (char c : T) {
            if (c == '(') ++nOpen;
            if (c == ')') ++nClose;
        }
        nSub = nOpen;
        if (nClose != nOpen) {
            vb::MsgBox("FATAL: unmatched parentheses: error in molecule '" + T + "'",
                       vb::vbOKOnly, "Parse_Mol: fatal parentheses error");
            std::size_t last = T.rfind(')');
            if (last != std::string::npos) T = T.substr(last + 1);
            T = squeezed(T);
            return flags | kMolUnmatchedBit;
        }

        // Scan: "=" only after "?", parentheses spaced, no nesting.
        const std::string scan = T;
        std::size_t inserted = 0;  // blanks inserted into T so far
        int depth = 0;
        for (std::size_t idx = 0; idx < scan.size(); ++idx) {
            const char c = scan[idx];
            const char prev = idx == 0 ? ' ' : scan[idx - 1];
            ++P;
            if (c == '=' && prev != '?') {
                const std::string rest = scan.substr(idx);
                vb::MsgBox("Unrecognised concentration '" + rest + "' in molecule " + T0 +
                               ".  chrpos=" + std::to_string(P),
                           vb::vbOKOnly, "Parse_Mol: unrecognised concentration");
                T = rest;
                return flags | kMolConcBit;
            }
            if (c == '?') ++nQ;
            if (isParen(prev) && c != ' ') {
                vb::MsgBox("FATAL: parentheses must be followed by a space: error in molecule '" +
                               T + "'",
                           vb::vbOKOnly, "Parse_Mol: fatal parenthesis error");
                T.insert(idx + inserted++, " ");
                flags |= kMolSpacingBit;
            }
            if (isParen(c) && prev != ' ') {
                vb::MsgBox("FATAL: parentheses must be preceded by a space: error in molecule '" +
                               T + "'",
                           vb::vbOKOnly, "Parse_Mol: fatal parenthesis error");
                T.insert(idx + inserted++, " ");
                flags |= kMolSpacingBit;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (depth > 1 || depth < 0) {
                vb::MsgBox("FATAL: nesting parentheses is not allowed: error in molecule '" + T +
                               "'",
                           vb::vbOKOnly, "Parse_Mol: fatal parentheses error");
                // Nested groups cannot be cut into sub-molecules: the parse ends here.
                T = squeezed(scan.substr(idx + 1));
                return flags | kMolNestedBit;
            }
        }

        // Bare NAME AMOUNT pairs beside a single pair of parentheses are sub-molecules too.
        for (const std::string& g : outsideGroups(T)) {
            if (nSub != 1) break;
            nSub += static_cast<int>(itemsOf(g).size()) / 2;
        }
        if (nOpen == 1 && nSub == 1) {
            if (WarningsShown)
                vb::MsgBox("FATAL: One sub-molecule is not allowed: error in molecule '" + T + "'",
                           vb::vbOKOnly, "Parse_Mol: fatal parentheses error");
            T = squeezed(T.substr(T.find(')') + 1));
            return flags | kMolSinglePairBit;
        }
        if (nOpen < nSub) {
            bareElementsBox(T);
            flags |= kMolSpacingBit;
        }
    }

    T = squeezed(T);
    if (T.size() > 132 && QVRverNum < 9505) {
        ShowWarning("WARNING:  length of molecule " + T + " exceeds 132 characters.  Length = " +
                        std::to_string(T.size()) + ".  Note that QVR will truncate this string.",
                    "Parse_Mol: fatal length error for QVR versions below 9.5e");
        flags |= kMolSpacingBit;
    }

    vb::Array<std::int16_t> counts(0, nSub);
    EmptyMol(M, static_cast<std::int16_t>(nSub), counts);
    M.Name = T;
    P = 0;

    if (nSub == 1) {
        M.SMol(1).EltName(0) = T;
    } else {
        // Cut the text into groups, left to right; k is the current sub-molecule.
        int k = 0;
        std::size_t pos = 0;
        auto tooMany = [&]() {
            bareElementsBox(T);
            return flags | kMolSpacingBit;
        };
        while (true) {
            pos = T.find_first_not_of(' ', pos);
            if (pos == std::string::npos) break;
            if (T[pos] == '(') {
                std::size_t close = T.find(')', pos + 1);
                if (close == std::string::npos) return flags | kMolUnmatchedBit;
                std::string inner = T.substr(pos + 1, close - pos - 1);
                pos = close + 1;
                if (++k > nSub) return tooMany();
                std::vector<std::string> items = itemsOf(inner);
                if (items.empty()) {
                    vb::MsgBox("Empty sub-molecule is not allowed: error in molecule '" + T + "'",
                               vb::vbOKOnly, "Parse_Mol: parentheses error");
                    flags |= kMolEmptyBit;
                } else if (items.size() == 1) {
                    flags |= kMolOneItemMarks;
                } else if (items.size() == 2) {
                    inner = items[0];
                }
                M.SMol(k).EltName(0) = inner;
                std::size_t next = T.find_first_not_of(' ', pos);
                if (next != std::string::npos && T[next] == '(')
                    return concFailure(T, "", T0, P, flags);
                continue;
            }
            std::size_t open = T.find('(', pos);
            std::string group =
                T.substr(pos, open == std::string::npos ? std::string::npos : open - pos);
            pos = open == std::string::npos ? T.size() : open;
            std::vector<std::string> items = itemsOf(group);
            std::size_t first = 0;
            if (k >= 1 || items.size() == 1) {
                float c = 0;
                if (!readConc(items[0], c)) return concFailure(T, items[0], T0, P, flags);
                M.SMolConc(k) = c;
                first = 1;
                if (k >= 1 && items.size() == 2) {
                    M.Density = static_cast<float>(vb::Val(items[1]));
                    M.DensityGiven = vb::vbTrue;
                    first = 2;
                }
            }
            for (std::size_t j = first; j < items.size(); j += 2) {
                if (++k > nSub) return tooMany();
                // A number in NAME position (a density behind bare pairs) leaves its
                // sub-molecule empty, which then fails as such.
                if (!vb::IsNumeric(items[j])) M.SMol(k).EltName(0) = items[j];
                M.SMolConc(k) = readBareAmount(j + 1 < items.size() ? items[j + 1] : "");
            }
        }
    }

    for (int i = 1; i <= nSub; ++i) M.SMol(i).EltName(0) = squeezed(M.SMol(i).EltName(0));
    for (int i = 1; i <= nSub; ++i) {
        SMolRec work;
        std::string text = M.SMol(i).EltName(0);
        std::int16_t pos = 0;
        if (nSub == 1 && compoundNamed(text, work)) {
            AssignSMol(M.SMol(i), work);
            continue;
        }
        std::int32_t r = Parse_SMol(text, work, pos);
        if (r > 0) {
            ShowWarning("FATAL: Unrecognised submolecule " + M.SMol(i).EltName(0) +
                            " in molecule " + T,
                        "Parse_Mol error");
            return flags | r;
        }
        AssignSMol(M.SMol(i), work);
    }

    {
        std::int16_t count = static_cast<std::int16_t>(nSub);
        std::int16_t different = vb::vbTrue;
        vb::Array<std::string> texts(0, nSub);
        for (int i = 1; i <= nSub; ++i) texts(i) = SqueezeBlanks(M.SMol(i).EltName(0));
        AllDifferent(count, texts, different);
        if (!different) {
            vb::MsgBox("All elements in the molecule " + T0 + " are not different!", vb::vbOKOnly,
                       "Parse_Mol: elements not unique");
            P = 0;
            return flags | kMolNotUniqueBit;
        }
    }

    double sum = 0;
    for (int i = 1; i <= nSub; ++i) sum += std::fabs(M.SMolConc(i));
    M.SMolConc(0) = static_cast<float>(sum);
    std::string F;
    if (nSub == 1) {
        const SMolRec& s = M.SMol(1);
        // A one-letter element comes back from identification in its two-column form ("H ");
        // the molecule's text carries no blank at its end, so that it reads, counts and
        // compares as the user typed it.
        F = Trim(s.EltName(0));
        M.SMolConc(0) = s.conc(0);
        M.Density = s.Density;
        M.DensityGiven = s.DensityGiven;
        M.Rho = s.Rho;
    } else {
        for (int i = 1; i <= nSub; ++i) {
            const SMolRec& s = M.SMol(i);
            F += " ( " + s.EltName(0);
            if (s.nElt == 1) F += " 1 ";
            if (s.DensityGiven) F += " " + plain(s.Density);
            F += " ) ";
            const float c = M.SMolConc(i);
            F += c >= 0 ? plain(c) + " " : "?=" + plain(-c);
        }
        F = squeezed(F);
    }
    M.Formula = F;
    M.Text = F;
    if (M.DensityGiven) M.Text += " " + plain(M.Density);
    M.Name = nSub == 1 ? M.SMol(1).Name : F;
    bool anyDensity = false;
    for (int i = 1; i <= nSub; ++i) anyDensity = anyDensity || M.SMol(i).DensityGiven;
    M.DensityGiven = vb::CBoolInt(anyDensity);
    M.SMol(0).DensityGiven = vb::CBoolInt(anyDensity);

    // Several sub-molecules whose amounts are all zero have no mean: rejected as an element
    // list with amounts summing to zero is.
    if (CalcMolDensity(M) == -1 && nSub > 1) return flags | kMolConcBit;
    P = static_cast<std::int16_t>(nQ);
    return MolStatusValue(flags);
}

}  // namespace Mod
