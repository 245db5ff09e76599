#pragma once
// For the C++ tests of the engine's and the front end's readers of compound.dat: the rows of
// the table the generator writes it from (tools/refdata/sources/compounds.dat), that is what
// the shipped data base must hold, independent of any reader of it.

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace refdata_test {

struct Compound {
    std::string name;
    std::vector<std::pair<std::string, int>> formula;  // symbol and count, in the formula's order
    double rho = 0;                                    // g/cm3
};

// The rows sorted by name in code-point order, as the data base holds them; `repository` is
// the checkout's root folder.
inline std::vector<Compound> CompoundTable(const std::string& repository) {
    std::ifstream in(repository + "/tools/refdata/sources/compounds.dat");
    std::vector<Compound> rows;
    std::string line;
    const std::regex part("([A-Z][a-z]?)([0-9]*)");
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Compound c;
        std::string formula;
        if (!(words >> c.name >> formula >> c.rho) || c.name[0] == '#') continue;
        for (std::sregex_iterator m(formula.begin(), formula.end(), part), end; m != end; ++m)
            c.formula.emplace_back((*m)[1], (*m)[2].length() ? std::stoi((*m)[2]) : 1);
        rows.push_back(c);
    }
    std::sort(rows.begin(), rows.end(),
              [](const Compound& a, const Compound& b) { return a.name < b.name; });
    return rows;
}

}  // namespace refdata_test
