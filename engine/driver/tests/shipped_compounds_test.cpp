// The compound data base the build puts into the engine directory, read as a run reads it:
// a molecule line that names a compound becomes the compound's elements, counts and density,
// which the molecule builder turns into the molecule.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "engine/driver/makemols.hpp"
#include "engine/input/compound.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/physics/elements.hpp"
#include "engine/state/arrays.hpp"
#include "tools/refdata/tests/compound_table.hpp"

namespace qvr {
namespace {

namespace fs = std::filesystem;

using ShippedCompounds = testing::StructureTest;

const fs::path repository = fs::path(QVR_TEST_DATA_DIR) / ".." / ".." / ".." / "..";

TEST_F(ShippedCompounds, EveryCompoundOfTheSourceTableBecomesItsMolecule) {
    enginedir = (repository / "data").string();
    const auto compounds = refdata_test::CompoundTable(repository.string());
    ASSERT_GT(compounds.size(), 20u);
    for (const refdata_test::Compound& c : compounds) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int32_t>(c.formula.size());
        allocate(1, 1, n);
        // The structure reader's two look-ups, on the name in capitals: case does not matter.
        std::string name = c.name;
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        FText<1000> line(name);
        CHECK_COMPOUND(line);
        bool extra = true;
        CHECK_COMPOUND_EXTRA(line, 1, extra);
        EXPECT_FALSE(extra);
        molname(1) = line.str();
        MAKEMOLS();

        ASSERT_EQ(molnsub(1), 1);
        ASSERT_EQ(molnats(1, 1), n);
        int atoms = 0;
        double mass = 0;
        for (const auto& [symbol, count] : c.formula) {
            atoms += count;
            mass += count * MASS[static_cast<std::size_t>(element_number(FText<2>(symbol)) - 1)];
        }
        for (std::int32_t p = 1; p <= n; ++p) {
            const auto& [symbol, count] = c.formula[static_cast<std::size_t>(p - 1)];
            EXPECT_EQ(molfull(1, 1, p).trimmed(), symbol);
            EXPECT_FLOAT_EQ(molcomp(1, 1, p), static_cast<float>(count) / atoms);
        }
        // The given density, in 1e22 atoms/cm3: atoms per formula unit x rho x NA / M.
        EXPECT_FALSE(f_calc_molatrho(1, 1));
        EXPECT_NEAR(molatrho(1, 1) / (atoms * c.rho * 60.2214076 / mass), 1.0, 1e-3);
    }
}

}  // namespace
}  // namespace qvr
