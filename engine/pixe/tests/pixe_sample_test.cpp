/*
 * Checks how the flat arrays of a PixeBlock become lists of foils, which compositions are refused,
 * and how foils become per-layer records. The plain tests fill a BlockBuilder, pass the result of
 * make() to rebuild_sample or rebuild_filter, and read errors back as text through stop_text. The
 * fixture tests skip the block and hand their own foils to build_layer_records, with the set-up,
 * presence flags and stopping tables from SetUp. Those three must agree with each other and cover
 * the elements of the foils, because they are indexed by atomic number.
 */
#include "engine/pixe/pixe_sample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/pixe/pixe_absorption.hpp"
#include "engine/pixe/pixe_stopping.hpp"
#include "engine/pixe/tests/pixe_model_fixture.hpp"

namespace qvr::pixetest {
namespace {

// The amounts form one row per layer over the shared element list, and a sample layer drops the
// elements whose amount is 0. Row 2, 6, 0 therefore gives two elements, a total of 8 and atomic
// fractions 2/8 and 6/8.
TEST(PixeSampleModel, LayerCompoundsFromTheBlock) {
    BlockBuilder b;
    b.z = {14, 26, 8};
    b.m = {28.086f, 55.847f, 15.999f};
    b.amnt = {2.0f, 6.0f, 0.0f,   // layer 1: Si, Fe
              0.0f, 0.0f, 3.0f};  // layer 2: O only
    b.thick = {100.0f, 250.0f};
    PixeBlock& block = b.make();
    std::vector<Foil> mat;
    rebuild_sample(block, mat);
    ASSERT_EQ(mat.size(), 2u);
    EXPECT_EQ(block.setup.max_z, 26);
    const Compound& c = mat[0].compound;
    ASSERT_EQ(c.nelem, 2);
    EXPECT_EQ(mat[0].nelem, 2);
    EXPECT_EQ(mat[0].thickness, 100.0);
    EXPECT_EQ(c.total, 8.0);
    EXPECT_NEAR(c.X[0], 0.25, 1e-12);
    EXPECT_NEAR(c.X[1], 0.75, 1e-12);
    // Mass fraction is amount times mass over the layer's sum: 56.172 / 391.254 = 0.14357. The
    // tolerance is wider than for X because the block holds its masses in single precision.
    const double w_si = 2.0 * 28.086 / (2.0 * 28.086 + 6.0 * 55.847);
    EXPECT_NEAR(c.W[0], w_si, 1e-6);
    EXPECT_NEAR(c.W[0], 0.14357, 1e-5);
    EXPECT_NEAR(c.W[1], 0.85643, 1e-5);
    EXPECT_EQ(c.elements[1].z, 26);
    // Mass number 56 and isotope mass 55.935 are not among the block's inputs; they follow from
    // the atomic number, while mass keeps the 55.847 that was passed in.
    EXPECT_EQ(c.elements[1].a, 56);
    EXPECT_DOUBLE_EQ(c.elements[1].isotope_mass, 55.935);
    EXPECT_NEAR(c.elements[1].mass, 55.847, 1e-5);
    const Compound& o = mat[1].compound;
    ASSERT_EQ(o.nelem, 1);
    EXPECT_EQ(o.elements[0].z, 8);
    EXPECT_EQ(o.X[0], 1.0);
    EXPECT_EQ(o.W[0], 1.0);
}

// Foil i reads nelsfilter[i] slots starting at i * stride, so slot 2 of the first row is padding
// and the second foil starts at index 3. Unlike a sample layer, a filter foil keeps zero amounts,
// so 5, 0, 5 gives three elements with fractions 0.5, 0, 0.5.
TEST(PixeSampleModel, FilterKeepsZeroAmounts) {
    BlockBuilder b;
    b.stride = 3;
    b.nelsfilter = {2, 3};
    b.zfilter = {13, 0, 0, 6, 1, 29};
    b.mfilter = {26.982f, 0, 0, 12.011f, 1.008f, 63.546f};
    b.amntfilter = {1.0f, 0, 0, 5.0f, 0.0f, 5.0f};
    b.zfilter[1] = 8;
    b.amntfilter[1] = 0.0f;  // kept, fraction 0
    b.thickfilter = {1.0e4f, 2.0e4f};
    FilterRecord f;
    rebuild_filter(b.make(), f);
    ASSERT_EQ(f.foils.size(), 2u);
    EXPECT_EQ(f.nfoil, 2);
    EXPECT_EQ(f.max_z, 29);
    EXPECT_EQ(f.geometric_factor, 1.0);
    EXPECT_EQ(f.foils[0].compound.nelem, 2);
    EXPECT_EQ(f.foils[0].compound.X[1], 0.0);
    EXPECT_EQ(f.foils[0].compound.X[0], 1.0);
    EXPECT_EQ(f.foils[1].compound.nelem, 3);
    EXPECT_EQ(f.foils[1].compound.X[1], 0.0);
    EXPECT_EQ(f.foils[1].compound.X[2], 0.5);
    EXPECT_EQ(f.foils[1].thickness, 2.0e4);
    // The flags are indexed by atomic number, hence max_z + 1 = 30 entries. Hydrogen and oxygen
    // are flagged although their amount is 0.
    ASSERT_EQ(f.present.size(), 30u);
    for (int z = 0; z <= 29; ++z) {
        const bool in = z == 1 || z == 6 || z == 8 || z == 13 || z == 29;
        EXPECT_EQ(f.present[static_cast<std::size_t>(z)], in ? 1 : 0) << z;
    }
}

TEST(PixeSampleModel, Failures) {
    const std::string none = " ERROR: At least 1 element in each foil needed";
    {
        BlockBuilder b;
        // The second row is all zeros: one usable layer does not make up for one without elements.
        b.z = {14, 26};
        b.m = {28.086f, 55.847f};
        b.amnt = {1.0f, 1.0f, 0.0f, 0.0f};
        b.thick = {1.0f, 1.0f};
        std::vector<Foil> mat;
        EXPECT_EQ(stop_text([&] { rebuild_sample(b.make(), mat); }), none);
    }
    {
        BlockBuilder b;
        b.thick = {1.0f};
        std::vector<Foil> mat;
        EXPECT_EQ(stop_text([&] { rebuild_sample(b.make(), mat); }), none);
    }
    {
        BlockBuilder b;
        b.z = {93};
        b.m = {237.0f};
        b.amnt = {1.0f};
        b.thick = {1.0f};
        std::vector<Foil> mat;
        EXPECT_EQ(stop_text([&] { rebuild_sample(b.make(), mat); }),
                  "ERROR: Data for Atomic number '93' not available.");
    }
    {
        // Zero amounts are kept in a filter, so this foil has two elements but a total of 0, by
        // which no fraction could be formed. The second call has usable amounts but a count of 0,
        // and the count decides.
        BlockBuilder b;
        b.stride = 2;
        b.nelsfilter = {2};
        b.zfilter = {6, 8};
        b.mfilter = {12.0f, 16.0f};
        b.amntfilter = {0.0f, 0.0f};
        b.thickfilter = {1.0f};
        FilterRecord f;
        EXPECT_EQ(stop_text([&] { rebuild_filter(b.make(), f); }), none);
        b.nelsfilter = {0};
        b.amntfilter = {1.0f, 1.0f};
        EXPECT_EQ(stop_text([&] { rebuild_filter(b.make(), f); }), none);
    }
    // MaxZ sizes the flag vector, so atomic number 29 with MaxZ 26 has to be refused before it is
    // used as an index.
    const std::vector<Foil> foils = {foil(1.0, compound({{26, 1.0}})),
                                     foil(1.0, compound({{8, 1.0}, {29, 1.0}}))};
    EXPECT_EQ(stop_text([&] { createPresentElems(26, 2, foils); }),
              " ERROR: in createPresentElems(): 29 > MaxZ (=26)");
    const auto present = createPresentElems(29, 2, foils);
    ASSERT_EQ(present.size(), 30u);
    EXPECT_EQ(present[8] + present[26] + present[29], 3);
    EXPECT_EQ(std::count(present.begin(), present.end(), 1), 3);
}

// Sample layers over the shipped data bases and stopping tables of a 4He beam.
class PixeLayerRecords : public ::testing::Test {
  protected:
    // The values depend on each other: max_z = 79 needs 80 flags, the tables are built for the
    // flagged elements, and cos_ratio has to follow the two cosines. The argument 8.0 is twice the
    // mass number of the ion.
    void SetUp() override {
        setup.ion_z = 2;
        setup.ion_a = 4;
        setup.iso_mass = 4.0026;
        setup.kev = 2000.0;
        setup.energy_bound = 100.0;
        setup.cos_inc = std::cos(10.0 * M_PI / 180.0);
        setup.cos_exit = std::cos(45.0 * M_PI / 180.0);
        setup.cos_ratio = setup.cos_inc / setup.cos_exit;
        setup.max_z = 79;
        present.assign(80, 0);
        for (const int z : {6, 8, 14, 26, 79}) present[static_cast<std::size_t>(z)] = 1;
        build_stopping_tables(engine_dir(), setup, 79, present, 8.0, stopping);
    }
    PixeSetup setup;
    std::vector<std::int32_t> present;
    std::vector<StoppingTable> stopping;
};

TEST_F(PixeLayerRecords, DepthsEnergiesAndTheLayerWhereTheIonStops) {
    const auto& data = shipped();
    // Layer 2 is far thicker than the range of 2 MeV helium.
    std::vector<Foil> mat = {foil(500.0, compound({{14, 1.0}, {8, 2.0}})),
                             foil(1.0e6, compound({{26, 1.0}})), foil(10.0, compound({{79, 1.0}})),
                             foil(10.0, compound({{14, 1.0}})), foil(10.0, compound({{6, 1.0}}))};
    std::vector<LayerCalc> lyr;
    // Record 0 stands before the first layer and holds the beam energy as its exit energy, from
    // which layer 1 starts; five layers therefore give six records. The return value is the number
    // of the last layer the ion reaches.
    const auto reached =
        build_layer_records(setup, mat, data.energies, data.absorption, stopping, present, 5, lyr);
    ASSERT_EQ(lyr.size(), 6u);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(lyr[0].exit_energy, 2000.0);
    EXPECT_EQ(lyr[0].eff_thickness, 0.0);
    EXPECT_EQ(lyr[0].front_depth, 0.0);
    EXPECT_EQ(lyr[1].entrance_energy, 2000.0);
    // Thickness is measured along the slanted beam: 500 / cos(10 degrees) = 507.7.
    EXPECT_NEAR(lyr[1].eff_thickness, 500.0 / setup.cos_inc, 1e-9);
    EXPECT_EQ(lyr[2].entrance_energy, lyr[1].exit_energy);
    EXPECT_EQ(lyr[2].front_depth, lyr[1].eff_thickness);
    EXPECT_LT(lyr[2].eff_thickness, 1.0e6 / setup.cos_inc);
    EXPECT_NEAR(lyr[2].exit_energy, 100.0, 1e-9);
    // The record points into mat, so mat has to outlive the records and must not reallocate.
    EXPECT_EQ(lyr[2].layer, &mat[1]);
    for (std::size_t i = 3; i <= 5; ++i) {
        EXPECT_EQ(lyr[i].nESx, 0);
        EXPECT_TRUE(lyr[i].ESxArray.empty());
        EXPECT_EQ(lyr[i].entrance_energy, 0.0);
        EXPECT_EQ(lyr[i].eff_thickness, 0.0);
        EXPECT_EQ(lyr[i].layer, nullptr);
        EXPECT_TRUE(lyr[i].Trans.empty());
    }
}

TEST_F(PixeLayerRecords, ElementPartsTransmissionsAndAttenuation) {
    const auto& data = shipped();
    std::vector<Foil> mat = {foil(2000.0, compound({{6, 1.0}, {8, 1.0}, {26, 1.0}, {79, 1.0}}))};
    std::vector<LayerCalc> lyr;
    build_layer_records(setup, mat, data.energies, data.absorption, stopping, present, 1, lyr);
    const LayerCalc& r = lyr[1];
    ASSERT_EQ(r.nelem, 4);
    // Carbon and oxygen are not used for lines, yet they keep their slots with zeros, so an index
    // means the same element here as in the compound.
    EXPECT_EQ(r.TrcUse, (std::vector<std::int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(r.TrcAtnum, (std::vector<std::int32_t>{0, 0, 26, 79}));
    EXPECT_EQ(r.NeedSFC, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(r.ResYldArray[0].z, 0);
    EXPECT_EQ(r.ResYldArray[3].z, 79);
    EXPECT_EQ(r.ResYldArray[3].energies, data.energies[79]);
    EXPECT_EQ(r.SecResArray[2].flags, (std::array<std::int32_t, 8>{1, 1, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(r.nTrans, 80);
    ASSERT_EQ(r.Trans.size(), 80u);
    // Transmission through the whole layer on the way out, from a zeroed table.
    const double mu =
        compound_attenuation(data.absorption, mat[0].compound, data.energies[26][cell::Ka12]);
    // The way out is 2000 / cos(45 degrees) = 2828.4 long, not the path of the incoming beam.
    EXPECT_NEAR(r.Trans[26][cell::Ka12], std::exp(-mu * 2000.0 / setup.cos_exit), 1e-14);
    EXPECT_EQ(r.SecResArray[2].attenuation[cell::Ka12], mu);
    EXPECT_EQ(r.Trans[26][cell::La12], 0.0);  // iron has no L group here
    EXPECT_EQ(r.Trans[26][0], 0.0);
    // Every element present in the sample gets its transmission, in this layer or not.
    EXPECT_GT(r.Trans[14][cell::Ka12], 0.0);
    EXPECT_LT(r.Trans[14][cell::Ka12], 1.0);
    for (const double v : r.Trans[27]) EXPECT_EQ(v, 0.0);  // not present
    // The slicing scale is the largest K or L value; gold's M lines attenuate more.
    double kl = 0.0, m = 0.0;
    for (const auto& sec : r.SecResArray) {
        // Cells 0 and 20 belong to neither maximum. Because mu_max leaves the M cells out, the
        // steeper absorption of gold's M lines does not make the slicing finer.
        for (int c = 1; c <= 19; ++c)
            kl = std::max(kl, sec.attenuation[static_cast<std::size_t>(c)]);
        for (int c = 21; c <= 23; ++c)
            m = std::max(m, sec.attenuation[static_cast<std::size_t>(c)]);
    }
    EXPECT_EQ(r.mu_max, kl);
    EXPECT_GT(m, kl);
}

}  // namespace
}  // namespace qvr::pixetest
