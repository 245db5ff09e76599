#include "frontend/tools/structure_table.hpp"

#include <cmath>
#include <map>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/tools/results_report.hpp"

namespace Mod::TextResults {

namespace {

// The reading stopped: a molecule's lines are missing from the report.
struct ReportEnded {};

std::string magnitude(float v) {
    return vb::ShortText(std::fabs(v));
}

// The text between the first colon and "at.%" of an element line.
std::string atPercent(const std::string& line) {
    const std::size_t colon = line.find(':');
    const std::size_t at = LowerText(line).find("at.%");
    if (colon == std::string::npos || at == std::string::npos || at < colon) return {};
    return Trim(line.substr(colon + 1, at - colon - 1));
}

bool leadingNumber(const std::string& text) {
    return vb::IsNumeric(FirstItem(text));
}

class Reader {
  public:
    Reader(const std::vector<std::string>& report, std::string& notWritable)
        : scan_(report), notWritable_(notWritable) {
        std::string line;
        scan_.next("", "Logical elements", line);
    }
    std::string find(const std::string& key) {
        std::string line;
        if (!scan_.next(key, "", line)) throw ReportEnded{};
        return line;
    }
    std::string nextLine() { return find(""); }
    // A cell's value: the number at its start, marked when there is none.
    float value(const std::string& cell, const std::string& line) {
        if (!leadingNumber(cell) && notWritable_.empty())
            notWritable_ = "no number in line " + line;
        return static_cast<float>(vb::Val(cell));
    }

  private:
    ReportScan scan_;
    std::string& notWritable_;
};

// An element amount takes the fitted magnitude; one the fit varies stays negative.
void fittedAmount(float& amount, float value) {
    amount = amount < 0 ? -std::fabs(value) : value;
}

// A sub-molecule of a molecule of several is written as its own element text: that text
// takes the fitted amounts, "?=" kept on those the fit varies. The engine reads every amount of
// a sub-molecule as a share of its atoms, as the report gives them. A lone element has no
// amount in its text (a number after it would be read as its density).
void subMoleculeText(SMolRec& sm) {
    if (sm.nElt < 2) return;
    std::string text;
    for (int k = 1; k <= sm.nElt; ++k) {
        const float v = sm.conc(k);
        text +=
            " " + Trim(sm.EltName(k)) + " " + (v < 0 ? "?=" + Trim(vb::Str(-v)) : Trim(vb::Str(v)));
    }
    sm.EltName(0) = Trim(text);
}

// A logical element as the report lists it: a molecule of one sub-molecule with the names of
// its elements in the report's order, or another entry.
struct ReportLE {
    bool compound = false;
    std::vector<std::string> elements;
};

// The report's list of logical elements by their numbers. A structure may name a compound
// that the engine takes from its data base as one word (SiO2): the report then lists that
// logical element as a molecule of the elements it was split into.
std::map<int, ReportLE> reportLEs(const std::vector<std::string>& report) {
    std::map<int, ReportLE> out;
    std::size_t k = 0;
    while (k < report.size() && LowerText(report[k]).find("logical elements") == std::string::npos)
        ++k;
    ReportLE* current = nullptr;
    auto close = [&](bool subMolecules) {
        if (current && subMolecules) current->compound = false;
    };
    bool subMolecules = false;
    for (++k; k < report.size(); ++k) {
        const std::string line = Trim(report[k]);
        if (line.find("r(1e22at/cm3)") != std::string::npos ||
            line.find("Total amount") != std::string::npos)
            break;
        const std::size_t colon = line.find(':');
        const bool element = line.rfind("Element ", 0) == 0,
                   molecule = line.rfind("Molecule ", 0) == 0;
        if ((element || molecule) && colon != std::string::npos) {
            close(subMolecules);
            subMolecules = false;
            current = nullptr;
            const std::string number =
                Trim(line.substr(element ? 8 : 9, colon - (element ? 8 : 9)));
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
                continue;
            current = &out[std::stoi(number)];
            *current = ReportLE{molecule, {}};
            continue;
        }
        if (!current || !current->compound) continue;
        if (line.rfind("Sub-molecule", 0) == 0) subMolecules = true;
        if (colon != std::string::npos && LowerText(line).find("at.%") != std::string::npos)
            current->elements.push_back(Trim(line.substr(0, colon)));
    }
    close(subMolecules);
    return out;
}

std::string inclusionLines(const InclusionRec& c) {
    const std::string end = "\r\n";
    std::string text;
    if (c.InclType == 1) text += "SPHERE" + end + vb::Str(c.Radius) + "\t" + vb::Str(c.OrgFactor) + end;
    if (c.InclType == 2)
        text += "CYLINDER" + end + vb::Str(c.Radius) + "\t" + vb::Str(c.Height) + "\t" +
                vb::Str(c.OrgFactor) + end;
    text += vb::Str(static_cast<long long>(c.HostLE)) + end;
    text += vb::Str(c.DepthMin) + "\t" + vb::Str(c.DepthMax) + end;
    text += vb::Str(c.ConcMin) + "\t" + vb::Str(c.ConcMax) + end;
    return text;
}

}  // namespace

StructureTable BuildStructureTable(const StructureRec& structure,
                                   const std::optional<std::vector<std::string>>& report,
                                   const std::string& reportName, int sample) {
    StructureTable t;
    // A whole copy: the record copy of the structure model refuses a structure without
    // molecules.
    t.fitted = structure;
    StructureRec& s = t.fitted;
    const std::string n = std::to_string(sample);
    std::string row1 = "Sample\tStructure\t", row2 = "\t\t", row3 = n + "\t" + s.FileName + "\t";
    const int les = s.TRL.nLE;
    auto molecule = [&s](int i) -> MoleculeRec* {
        const LogEltRec& e = s.TRL.LogElt(i);
        if (e.MolIndex <= 0 || e.MolIndex > s.TRL.MRL.nMol) return nullptr;
        return &s.TRL.MRL.Mol(e.MolIndex);
    };
    const std::map<int, ReportLE> listed = report ? reportLEs(*report) : std::map<int, ReportLE>{};
    // A logical element the structure holds as one word that the report gives as the
    // elements of a compound: its columns are those elements.
    auto compound = [&](int i) -> const ReportLE* {
        const auto e = listed.find(i);
        if (molecule(i) || e == listed.end()) return nullptr;
        return e->second.compound && !e->second.elements.empty() ? &e->second : nullptr;
    };
    for (int i = 1; i <= les; ++i) {
        const std::string le = "LE" + std::to_string(i) + ",";
        MoleculeRec* mol = molecule(i);
        if (const ReportLE* c = compound(i)) {
            const LogEltRec& e = s.TRL.LogElt(i);
            row1 += le + "1\t" + Tabs(static_cast<int>(c->elements.size()));
            row2 += "SMol1\t";
            for (const std::string& name : c->elements) row2 += name + "\t";
            row3 += Trim(e.Name.empty() ? e.Formula : e.Name) + "\t" +
                    Tabs(static_cast<int>(c->elements.size()));
            continue;
        }
        if (!mol) {
            const LogEltRec& e = s.TRL.LogElt(i);
            row1 += le + "1\t";
            row2 += "SMol0\t";
            row3 += Trim(e.Name.empty() ? e.Formula : e.Name) + "\t";
            continue;
        }
        for (int m = 1; m <= mol->nSMol; ++m) {
            const SMolRec& sm = mol->SMol(m);
            row1 += le + std::to_string(m) + "\t" + Tabs(sm.nElt);
            row2 += "SMol" + std::to_string(m) + "\t";
            row3 += magnitude(mol->SMolConc(m)) + "\t";
            for (int k = 1; k <= sm.nElt; ++k) {
                row2 += sm.Elt(k) + "\t";
                row3 += magnitude(sm.conc(k)) + "\t";
            }
        }
    }
    std::string row4 = n + "\t" + reportName + "\t";
    bool inclusion = s.HasIncl != 0;
    if (!report) {
        row4 += "\t" + reportName + " apparently doesn't exist";
        t.notWritable = reportName + " apparently doesn't exist";
    } else {
        Reader read(*report, t.notWritable);
        try {
            for (int i = 1; i <= les; ++i) {
                MoleculeRec* mol = molecule(i);
                if (const ReportLE* c = compound(i)) {
                    // Its block read as a molecule's of one sub-molecule; the structure keeps
                    // the compound's name, so nothing of it is written back.
                    read.find("Molecule");
                    read.nextLine();
                    row4 += "0\t";
                    for (std::size_t k = 0; k < c->elements.size(); ++k)
                        row4 += atPercent(read.nextLine()) + "\t";
                    continue;
                }
                if (!mol) {
                    row4 += "1\t";
                    continue;
                }
                bool molPercent = false;
                for (int m = 1; m <= mol->nSMol; ++m) {
                    SMolRec& sm = mol->SMol(m);
                    std::string head;
                    if (m == 1) {
                        read.find("Molecule");
                        read.nextLine();
                        head = read.nextLine();
                        std::string word = FirstItem(head);
                        std::int16_t z = 0;
                        molPercent = !IsElement(word, z);
                    } else {
                        head = read.find("Sub-molecule");
                    }
                    int k = 1;
                    if (molPercent) {
                        const std::size_t at = LowerText(head).find("mol%:");
                        const std::string cell = at == std::string::npos ? std::string() : Trim(head.substr(at + 5));
                        row4 += cell + "\t";
                        sm.conc(0) = read.value(cell, head);
                        // The molecule's amount of the sub-molecule, which its text holds.
                        if (at != std::string::npos) fittedAmount(mol->SMolConc(m), sm.conc(0));
                        molPercent = at != std::string::npos;
                    } else {
                        row4 += "0\t";
                        if (sm.nElt >= 1) {
                            const std::string cell = atPercent(head);
                            row4 += cell + "\t";
                            fittedAmount(sm.conc(1), read.value(cell, head));
                        }
                        k = 2;
                    }
                    for (; k <= sm.nElt; ++k) {
                        const std::string line = read.nextLine();
                        const std::string cell = atPercent(line);
                        row4 += cell + "\t";
                        fittedAmount(sm.conc(k), read.value(cell, line));
                    }
                    if (mol->nSMol > 1) subMoleculeText(sm);
                }
                if (mol->nSMol > 1) {
                    double sum = 0;
                    for (int m = 1; m <= mol->nSMol; ++m) sum += std::fabs(mol->SMolConc(m));
                    mol->SMolConc(0) = static_cast<float>(sum);
                }
            }
        } catch (const ReportEnded&) {
            row4 += "\tFound error in " + reportName;
            t.notWritable = "Found error in " + reportName;
            inclusion = false;
        }
    }
    const std::string end = "\r\n";
    t.text = row1 + end + row2 + end + row3 + end + row4 + end;
    if (inclusion) t.text += inclusionLines(s.Incl);
    return t;
}

void StructureMouseDown(int button) {
    const std::string reportName = ReportFileName();
    std::optional<std::vector<std::string>> report;
    if (FileExists(reportName, 0)) {
        std::vector<std::string> lines;
        if (ReadReportFile(reportName, lines) == ReportRead::Read) report = lines;
    }
    const StructureTable t = BuildStructureTable(STRfile, report, reportName, CurSample);
    vb::clipboard().clear();
    if (button == 1) vb::clipboard().setText(t.text);
    if (button != 2) return;
    if (!t.notWritable.empty()) {
        vb::MsgBox("Structure file not updated: " + t.notWritable, vb::vbExclamation, "TextResults.Label7");
        return;
    }
    std::string path = STRfile.FileName;
    if (path.find('.') == std::string::npos) path += ".str";
    const std::string baseName = STRfile.BaseName;
    STRfile = t.fitted;
    STRfile.BaseName = baseName;
    WriteStructureFile(path);
}

}  // namespace Mod::TextResults
