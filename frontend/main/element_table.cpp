#include "frontend/main/element_table.hpp"

#include <exception>
#include <stdexcept>
#include <string>

#include "frontend/main/element_data.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

namespace {

const char* const kTitle = "Talvo load error";

// One line of isotopes.dat: name, an optional bracket text, Z, then up to seven groups of
// isotope text, mass and a second value.
void readIsotopeLine(std::string line, ElementRec& rec) {
    std::string sep;
    rec.Name = NextItem(line, sep);
    std::string item = NextItem(line, sep);
    rec.LatinName.clear();
    if (item.find('(') != std::string::npos) {
        rec.LatinName = item;
        item = NextItem(line, sep);
    }
    rec.Z = vb::CInt(vb::Val(item));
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
        if (Trim(line).empty()) break;
    }
    rec.Symbol = symbol;
}

void requireNumber(const std::string& item) {
    if (!vb::IsNumeric(item)) throw std::runtime_error("not a number: " + item);
}

}  // namespace

int ReadIsotopes() {
    const std::string path = platform::joinPath(PathQVR, "isotopes.dat");
    if (!FileExists(path, -1)) return 0;
    try {
        auto lines = platform::readLines(platform::resolveCase(path));
        if (!lines) throw std::runtime_error("unreadable");
        auto table = ElementData;
        for (int z = 1; z <= kElementCount; ++z) {
            // The first line is a heading.
            if (static_cast<std::size_t>(z) >= lines->size())
                throw std::runtime_error("isotopes.dat ends early");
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
    int z = 1;
    try {
        auto lines = platform::readLines(platform::resolveCase(path));
        if (!lines) throw std::runtime_error("unreadable");
        auto table = ElementData;
        for (z = 1; z <= kElementCount; ++z) {
            if (static_cast<std::size_t>(z) > lines->size())
                throw std::runtime_error("pscoef.dat ends early");
            std::string line = (*lines)[static_cast<std::size_t>(z) - 1], sep;
            ElementRec& rec = table[z - 1];
            NextItem(line, sep);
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
