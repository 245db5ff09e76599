/*
 * Checks the densities and stopping shares of layers that hold voids or filled inclusions against
 * values worked out by hand. Each test picks the kind of inclusion with voids() or filled(),
 * writes molecule amounts and volume fractions into the shared sample arrays, and then calls the
 * density or stopping functions directly. Stopping look-ups also depend on reallayer, which ties
 * an internal layer to its sample layer. The last two tests cover look-ups that fail, which return
 * a small value and leave a diagnostic file in the working directory.
 */
#include "engine/simulation/inclusions_dens.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/composition.hpp"
#include "engine/simulation/tests/inclusions_fixture.hpp"

namespace qvr::incltest {
namespace {

class InclusionDensities : public InclusionFixture {};

std::string read_all(const char* name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(InclusionDensities, VoidsThinTheFullLayer) {
    voids();
    molamnt(1, 1) = 1.0f;
    molamnt(2, 1) = 0.0f;
    fvol_sphere(1) = 0.3f;
    // 30 percent of the volume is empty, so the layer density drops to 0.7 * 5 = 3.5 while the
    // matrix keeps its 5.
    EXPECT_NEAR(DENS_VOID(1), 3.5, 1e-6);
    EXPECT_NEAR(DENS_NONSPHERE(1), 5.0, 1e-6);
    // A layer of both molecules: the matrix of a void layer is the whole composition.
    molamnt(1, 2) = 0.5f;
    molamnt(2, 2) = 0.5f;
    fvol_sphere(2) = 0.2f;
    EXPECT_NEAR(DENS_NONSPHERE(2), 6.5, 1e-6);
    EXPECT_NEAR(DENS_VOID(2), 0.8 * 6.5, 1e-6);
    // Internal layer 5 must point to sample layer 2 before the stopping look-up. Voids add no
    // stopping, so the matrix carries the full 100 and the inclusion share is exactly zero.
    reallayer(5) = 2;
    EXPECT_NEAR(SE_NONSPHERE(100, 5, 1), 100.0, 1e-4);
    EXPECT_EQ(SE_SPHERE(100, 5, 1), 0.0f);
}

TEST_F(InclusionDensities, FilledInclusionsShareTheAtomsByVolume) {
    filled(2);
    flagsphere = true;
    driver_state::nlays = 1;
    molamnt(1, 1) = 1.0f;
    molamnt(2, 1) = 0.0f;
    fvol_sphere(1) = 0.25f;
    // Puts the real density functions into the entry point table before MOLLAYERM runs; the
    // fixture's TearDown restores the table.
    sim_entry_points().DENS_NONSPHERE = [](std::int32_t l) { return DENS_NONSPHERE(l); };
    sim_entry_points().DENS_SPHERE = [] { return DENS_SPHERE(); };
    MOLLAYERM();
    // Inclusion atoms: 8 * 0.25 per volume against 5 * 0.75 of the matrix.
    const double share = 8.0 * 0.25 / (8.0 * 0.25 + 5.0 * 0.75);
    EXPECT_NEAR(molamnt(2, 1), share, 1e-6);
    EXPECT_NEAR(molamnt(2, 1), 0.347826, 1e-6);
    // MOLLAYERM has now mixed molecule 2 into the layer, but the matrix density must still leave
    // it out. The layer density is the sum by volume, 8 * 0.25 + 5 * 0.75 = 5.75.
    EXPECT_NEAR(DENS_NONSPHERE(1), 5.0, 1e-5);
    EXPECT_NEAR(DENS_SPHERE(), 8.0, 1e-6);
    EXPECT_NEAR(DENS_VOID(1), 5.75, 1e-5);
}

TEST_F(InclusionDensities, LayerOfInclusionMaterialOnly) {
    filled(2);
    molamnt(1, 1) = 0.0f;
    molamnt(2, 1) = 1.0f;
    const struct {
        float f;
        double dens_void;
    } cases[] = {{0.0f, 0.0}, {0.4f, 8.0 * 0.4}, {1.0f, 8.0}};
    for (const auto& c : cases) {
        fvol_sphere(1) = c.f;
        // With no matrix atoms there is nothing to average over, so the result is an exact zero at
        // every volume fraction, not a quotient of two zeros.
        EXPECT_EQ(DENS_NONSPHERE(1), 0.0f);
        EXPECT_NEAR(DENS_VOID(1), c.dens_void, 1e-6) << c.f;
    }
    // Without inclusions the layer density is that of its matrix.
    molamnt(1, 2) = 0.6f;
    molamnt(2, 2) = 0.4f;
    fvol_sphere(2) = 0.0f;
    // Molecule 2 stays out of the matrix density even at volume fraction 0, and the sum is divided
    // by the remaining 0.6, which gives 5.
    EXPECT_NEAR(DENS_NONSPHERE(2), 0.6 * 5.0 / 0.6, 1e-5);
    EXPECT_FLOAT_EQ(DENS_VOID(2), DENS_NONSPHERE(2));
}

TEST_F(InclusionDensities, StoppingSplitsTheBraggSum) {
    filled(2);
    // Molecule 2 of two parts, 0.5 element 1 and 0.5 element 2.
    molnsub(2) = 2;
    molsubcomp(2, 1) = 0.5f;
    molsubcomp(2, 2) = 0.5f;
    molnats(2, 1) = 1;
    molflag(2, 1, 1) = 1;
    molcomp(2, 1, 1) = 1.0f;
    molnats(2, 2) = 1;
    molflag(2, 2, 1) = 2;
    molcomp(2, 2, 1) = 1.0f;
    // Only direction 1 is overwritten. Direction 2 keeps the fixture's flat 100, which the last
    // check relies on.
    for (std::int32_t k = 0; k <= innstop; ++k) {
        nnstop(1, k, 1, 1) = 30.0f;
        nnstop(2, k, 1, 1) = 70.0f;
    }
    molamnt(1, 1) = 0.6f;
    molamnt(2, 1) = 0.4f;
    reallayer(4) = 1;
    MOLLAYERM_LAY(1);
    // The atom fractions are 0.6 + 0.4 * 0.5 = 0.8 and 0.2, so the sum is 24 + 14 = 38. The
    // inclusions take 0.4 * 50 = 20 of it and the matrix 0.6 * 30 = 18.
    const double bragg = amnt(1, 1) * 30.0 + amnt(2, 1) * 70.0;
    EXPECT_NEAR(SE_SPHERE(10, 4, 1), 0.4 * 50.0, 1e-4);
    EXPECT_NEAR(SE_NONSPHERE(10, 4, 1) + SE_SPHERE(10, 4, 1), bragg, 1e-4);
    // A table of the molecule's own replaces the sum over its atoms.
    f_stop_mol_iz1(1, 1, 2) = true;
    // Molecule tables follow the element tables, so molecule 2 sits at nelstot_final + 2.
    for (std::int32_t k = 0; k <= innstop; ++k) nnstop(nelstot_final + 2, k, 1, 1) = 123.0f;
    EXPECT_NEAR(SE_SPHERE(10, 4, 1), 0.4 * 123.0, 1e-4);
    // The outgoing particle has tables of its own.
    EXPECT_NEAR(SE_SPHERE(10, 4, 2), 0.4 * 100.0, 1e-4);
}

TEST_F(InclusionDensities, LookUpsOutsideTheGridOrSample) {
    voids();
    molamnt(1, 1) = 1.0f;
    reallayer(3) = 1;
    reallayer(4) = 0;
    // Each table entry equals its grid point, so the value returned tells which point was read.
    for (std::int32_t k = 0; k <= innstop; ++k) nnstop(1, k, 1, 1) = static_cast<float>(k);
    EXPECT_NEAR(SE_NONSPHERE(1500, 3, 1), 1500.0, 1e-3);  // beyond 1000 still in the table
    EXPECT_FALSE(std::filesystem::exists("egt1000"));
    const struct {
        std::int32_t k;
        const char* file;
    } cases[] = {{innstop + 1, "egt1000"}, {-1, "elt0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SE_NONSPHERE(c.k, 3, 1), 0.000001f) << c.k;
        EXPECT_EQ(SE_SPHERE(c.k, 3, 1), 0.000001f) << c.k;
        std::istringstream line(read_all(c.file));
        std::int32_t v[5] = {};
        for (auto& x : v) line >> x;
        EXPECT_EQ(v[0], is);
        EXPECT_EQ(v[1], iong);
        EXPECT_EQ(v[2], c.k);
        EXPECT_EQ(v[3], 3);
        EXPECT_EQ(v[4], 1);
        // Both look-ups above failed for the same spectrum, yet the file may hold just one line of
        // five numbers.
        std::string rest;
        EXPECT_FALSE(line >> rest) << "one line only in " << c.file;
    }
    EXPECT_EQ(SE_NONSPHERE(10, 4, 1), 0.000001f);  // internal layer outside the sample
    EXPECT_EQ(SE_SPHERE(10, 4, 1), 0.000001f);
}

TEST_F(InclusionDensities, DiagnosticFileHoldsTheFirstLookUpOfASpectrum) {
    voids();
    molamnt(1, 1) = 1.0f;
    reallayer(3) = 1;
    reallayer(6) = 1;
    const auto fields = [] {
        std::istringstream line(read_all("elt0"));
        std::vector<std::int32_t> v;
        for (std::int32_t x = 0; line >> x;) v.push_back(x);
        return v;
    };
    SE_NONSPHERE(-5, 3, 1);
    SE_SPHERE(-7, 6, 2);  // same sample and spectrum: the first line stays
    EXPECT_EQ(fields(), (std::vector<std::int32_t>{1, 1, -5, 3, 1}));
    // A new spectrum number makes the next failed look-up replace the file: five fields are
    // expected, not ten.
    iong = 2;
    SE_SPHERE(-7, 6, 1);
    iong = 1;
    EXPECT_EQ(fields(), (std::vector<std::int32_t>{1, 2, -7, 6, 1}));
}

}  // namespace
}  // namespace qvr::incltest
