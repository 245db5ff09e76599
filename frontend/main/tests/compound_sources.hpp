#pragma once
// The rows of the compound table that the reference-data generator writes compound.dat from
// (tools/refdata/sources/compounds.dat): what the shipped data base must hold, independent of
// any reader of it.

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace compound_sources {

struct Compound {
    std::string name;
    std::vector<std::pair<std::string, int>> formula;  // symbol and count, in the formula's order
    double rho = 0;                                     // g/cm3
};

// The repository's root, from the test data folder of any front-end test program.
inline std::string repository() {
    const std::string dir = TALVO_TEST_DATA_DIR;
    return dir.substr(0, dir.rfind("/frontend/"));
}

// The rows sorted by name in code-point order, as the data base holds them.
inline std::vector<Compound> rows() {
    std::ifstream in(repository() + "/tools/refdata/sources/compounds.dat");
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

}  // namespace compound_sources
