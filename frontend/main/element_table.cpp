/*
 * Loads the text files isotopes.dat, pscoef.dat and compound.dat from the PathQVR folder into the
 * shared ElementData and CompoundList. Each reader works on a local table or list and assigns it
 * to the shared one after the last record has parsed, so a failure part way leaves the earlier
 * data in place. Compound text is flattened into fields by freeFields, handed out in order by
 * FieldReader and turned into a record by readCompound. That step takes element symbols from
 * ElementData, so the isotope table has to be loaded before the compounds.
 */
#include "frontend/main/element_table.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontend/main/element_data.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

namespace {

const char* const kTitle = "Talvo load error";

// One line of isotopes.dat: name, an optional bracket text, Z, then up to seven groups of
// isotope text, mass and a second value.
void readIsotopeLine(std::string line, ElementRec& rec) {
    // Each NextItem call takes the next item off the front of line, so the order of the calls
    // below is the column order of the file.
    std::string sep;
    rec.Name = NextItem(line, sep);
    std::string item = NextItem(line, sep);
    rec.LatinName.clear();
    // The bracket text is recognised by its "(". Without one, the item already read is Z and must
    // not be skipped.
    if (item.find('(') != std::string::npos) {
        rec.LatinName = item;
        item = NextItem(line, sep);
    }
    rec.Z = vb::CInt(vb::Val(item));
    // rec arrives with the values of the current table, so the count and the joined names are
    // reset before the groups add to them. Mass entries above the final nIso keep their earlier
    // values; nIso tells how many are current.
    rec.nIso = 0;
    rec.IsoNames.clear();
    std::string symbol;
    for (int g = 1; g <= 7; ++g) {
        const std::string iso = NextItem(line, sep);
        rec.IsoMass[g] = static_cast<float>(vb::Val(NextItem(line, sep)));
        rec.IsoAbund[g] = static_cast<float>(vb::Val(NextItem(line, sep)));
        ++rec.nIso;
        rec.IsoNames += iso;
        std::string rest = symbol;
        // The symbol comes from the first isotope text of at most five characters, as what
        // LeadingNumber leaves in rest. Longer texts before that point get mass number 0. Once the
        // symbol is known, later texts are parsed whatever their length, and their rest is
        // dropped.
        if (symbol.empty()) {
            if (iso.size() <= 5) {
                rec.IsoA[g] = QVRcontrol::LeadingNumber(iso, rest);
                symbol = rest;
            } else {
                rec.IsoA[g] = 0;
            }
        } else {
            rec.IsoA[g] = QVRcontrol::LeadingNumber(iso, rest);
        }
        // The test stands after the group is stored, so a line without isotope groups still counts
        // one group, with an empty name.
        if (Trim(line).empty()) break;
    }
    rec.Symbol = symbol;
}

// Val alone would turn unreadable text into 0; throwing here makes the whole table load fail
// instead.
void requireNumber(const std::string& item) {
    if (!vb::IsNumeric(item)) throw std::runtime_error("not a number: " + item);
}

// The fields of a free-format file: runs of commas, blanks, tabs and line ends separate them;
// a text in double quotes is one field without its quotes (to the line's end when the closing
// quote is missing).
std::vector<std::string> freeFields(const std::vector<std::string>& lines) {
    // For example, the line "Al2 O3",2,Al 2 gives the four fields Al2 O3, 2, Al and 2. A run of
    // separators yields no empty field, while a pair of quotes with nothing between them does
    // yield one.
    std::vector<std::string> fields;
    auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    for (const std::string& line : lines) {
        std::size_t i = 0;
        while (i < line.size()) {
            if (separator(line[i])) {
                ++i;
            } else if (line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                const std::size_t end = close == std::string::npos ? line.size() : close;
                fields.push_back(line.substr(i + 1, end - i - 1));
                // Characters that follow the closing quote directly are dropped up to the next
                // separator: "ab"cd gives the field ab.
                i = end + 1;
                while (i < line.size() && !separator(line[i])) ++i;
            } else {
                const std::size_t start = i;
                while (i < line.size() && !separator(line[i])) ++i;
                fields.push_back(line.substr(start, i - start));
            }
        }
    }
    return fields;
}

// A forward cursor over the fields. Line ends are already gone, so a record may span several
// lines, and one field too many or too few shifts everything read after it.
class FieldReader {
  public:
    explicit FieldReader(std::vector<std::string> fields) : fields_(std::move(fields)) {}
    bool atEnd() const { return next_ >= fields_.size(); }
    std::string text() {
        if (atEnd()) throw vb::RuntimeError(vb::errInputPastEnd, "Input past end of file");
        return fields_[next_++];
    }
    // The field is consumed before it is tested, so after a type mismatch the cursor stands behind
    // the bad field.
    double number() {
        const std::string item = text();
        if (!vb::IsNumeric(item)) throw vb::RuntimeError(vb::errTypeMismatch, "Type mismatch");
        return vb::Val(item);
    }

  private:
    std::vector<std::string> fields_;
    std::size_t next_ = 0;
};

// One record of compound.dat.
SMolRec readCompound(FieldReader& in) {
    SMolRec rec;
    rec.Name = in.text();
    const std::int16_t n = vb::CInt(in.number());
    if (n < 0) throw vb::RuntimeError(vb::errInvalidCall, "negative element count");
    // The arrays are sized before any entry is written; entries 1 to n hold the components and
    // entry 0 the totals.
    DimSMol(rec, n);
    rec.nElt = n;
    std::string text;
    for (int i = 1; i <= n; ++i) {
        std::string name = in.text();
        const float amount = static_cast<float>(in.number());
        // The amount is stored before the name is identified, so it is kept even when the loop
        // skips the rest for an unknown name.
        rec.conc(i) = amount;
        // A copy of the particle and the analysis type: a compound changes neither.
        ParticleRec particle;
        std::int16_t analysisType = 0, Z = 0, A = 0, notFound = 0;
        float mass = 0;
        assignZA(name, Z, mass, A, notFound, particle, analysisType);
        // A name that names no element keeps its entries empty; its amount still counts.
        if (Z < 1 || Z > kElementCount) continue;
        rec.Elt(i) = Trim(ElementData[static_cast<std::size_t>(Z) - 1].Symbol);
        // The component as the identification names it, and its mass number only for an
        // isotope (-1 marks the natural element); the formula is written in symbols.
        rec.EltName(i) = particle.Name.empty() ? name : particle.Name;
        rec.Z(i) = Z;
        rec.A(i) = particle.IsoIndex != 0 ? A : std::int16_t{-1};
        rec.AMASS(i) = mass;
        text += " " + rec.Elt(i) + " " + vb::PlainText(amount);
    }
    // EltName(0) carries the formula text, symbols and amounts in file order, without the
    // components that were not identified.
    rec.EltName(0) = Trim(text);
    // Entry 0 holds the sums as the density conversions compute them, so that they accept
    // the record; a single element counts with amount 1.
    if (n == 1) {
        // Whatever amount the file gives for a single element, the total becomes 1: an amount of 2
        // leaves conc(1) at 2 and conc(0) at 1.
        rec.Elt(0) = rec.Elt(1);
        rec.Z(0) = rec.Z(1);
        rec.A(0) = rec.A(1);
        rec.AMASS(0) = rec.AMASS(1);
        rec.conc(0) = 1;
    } else if (n > 1) {
        double S = 0, T = 0;
        ConcentrationSums(rec, S, T);
        rec.conc(0) = static_cast<float>(S);
        // The mean mass is T divided by S, so a sum of zero or less skips the division and
        // AMASS(0) stays as DimSMol left it.
        if (S > 0) rec.AMASS(0) = static_cast<float>(T / S);
    }
    rec.Density = static_cast<float>(in.number());
    // Density2Rho comes last because it works on the finished record: the totals in entry 0 and
    // the density just read.
    Density2Rho(rec);
    return rec;
}

}  // namespace

// Reads one record and ignores any fields after it. Unlike ReadCompounds it catches nothing, so a
// short or non-numeric text reaches the caller as an exception.
SMolRec ReadCompoundText(const std::vector<std::string>& lines) {
    FieldReader in(freeFields(lines));
    return readCompound(in);
}

int ReadCompounds(std::string& file) {
    // Set before any test, so that the caller has the path on each way out.
    file = platform::joinPath(PathQVR, "compound.dat");
    if (!FileExists(file, -1)) return 0;
    try {
        auto lines = platform::readLines(platform::resolveCase(file));
        if (!lines) throw vb::RuntimeError(vb::errPathFileAccess, "Path/File access error");
        FieldReader in(freeFields(*lines));
        vb::Array<SMolRec> list;
        int count = 0;
        while (!in.atEnd()) {
            // The list grows before each record, so one empty entry follows the last.
            list.ReDimPreserve(count + 1);
            // With three records the last pass has count 2: entry 3 is made empty, entry 2 is
            // filled, and CompoundListLast ends as 2. A file without any fields never enters the
            // loop and gives an empty list with CompoundListLast -1.
            DimSMol(list(count + 1), 0);
            list(count) = readCompound(in);
            ++count;
        }
        CompoundList = std::move(list);
        CompoundListLast = static_cast<std::int16_t>(count - 1);
        return 0;
    } catch (const vb::RuntimeError& e) {
        return e.Number();
    } catch (const std::exception&) {
        return vb::errInvalidCall;
    }
}

int ReadIsotopes() {
    const std::string path = platform::joinPath(PathQVR, "isotopes.dat");
    if (!FileExists(path, -1)) return 0;
    try {
        auto lines = platform::readLines(platform::resolveCase(path));
        if (!lines) throw std::runtime_error("unreadable");
        // A full copy, so that the many fields this file does not supply survive the assignment
        // back.
        auto table = ElementData;
        for (int z = 1; z <= kElementCount; ++z) {
            // The first line is a heading.
            if (static_cast<std::size_t>(z) >= lines->size())
                throw std::runtime_error("isotopes.dat ends early");
            // Element z is on line index z because of the heading, yet in table slot z - 1. The
            // file therefore needs at least kElementCount + 1 lines.
            readIsotopeLine((*lines)[static_cast<std::size_t>(z)], table[z - 1]);
        }
        ElementData = table;
        return 0;
    } catch (const std::exception&) {
        return vb::MsgBox("Unexpected error handling Isotopes.dat file (Cancel to exit Talvo)",
                          vb::vbOKCancel, kTitle);
    }
}

int ReadPscoef() {
    const std::string path = platform::joinPath(PathQVR, "pscoef.dat");
    if (!FileExists(path, -1)) return 0;
    // Declared outside the try block so that the failure box can name the line that was being
    // read.
    int z = 1;
    try {
        auto lines = platform::readLines(platform::resolveCase(path));
        if (!lines) throw std::runtime_error("unreadable");
        auto table = ElementData;
        for (z = 1; z <= kElementCount; ++z) {
            if (static_cast<std::size_t>(z) > lines->size())
                throw std::runtime_error("pscoef.dat ends early");
            // There is no heading here, so element z stands at line index z - 1, the same index as
            // its table slot.
            std::string line = (*lines)[static_cast<std::size_t>(z) - 1], sep;
            ElementRec& rec = table[z - 1];
            // The first item of the line is read and discarded.
            NextItem(line, sep);
            // Slot 0 of the isotope arrays belongs to this file; ReadIsotopes fills slots 1 to 7,
            // so neither reader overwrites the other. Int drops the fraction before CInt, which
            // would round: 55.9 gives 55, not 56.
            rec.IsoA[0] = vb::CInt(vb::Int(vb::Val(NextItem(line, sep))));
            rec.IsoMass[0] = static_cast<float>(vb::Val(NextItem(line, sep)));
            std::string item = NextItem(line, sep);
            requireNumber(item);
            rec.AMass = static_cast<float>(vb::Val(item));
            item = NextItem(line, sep);
            requireNumber(item);
            rec.Rho = static_cast<float>(vb::Val(item));
            item = NextItem(line, sep);
            requireNumber(item);
            rec.Density = static_cast<float>(vb::Val(item));
        }
        ElementData = table;
        return 0;
    } catch (const std::exception&) {
        return vb::MsgBox("Error in pscoef.dat file, line number (Z) =" + std::to_string(z) +
                              " (Cancel to exit Talvo)",
                          vb::vbOKCancel, kTitle);
    }
}

}  // namespace Mod
