// The foil dialog's values: its ordinals and captions, the reading of its calculator boxes,
// the calculator checked against the closed forms of the unit conversions, the slots a
// formula fills and the PIXE filter record moves.

#include "frontend/geometry/foil_dialog.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/geometry/tests/geo_file_fixture.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"

namespace {

using namespace Mod;

// The atomic mass unit in grams times 1e22 (g/cm3 per 1e22 atoms/cm3 of mass 1 amu).
constexpr double kAmu = 0.0166053886;

class FoilDialogTest : public geometry_test::GeoFileTest {
  protected:
    static SMolRec parsed(const std::string& formula) {
        std::string text = formula;
        SMolRec r;
        std::int16_t p = 0;
        EXPECT_LT(Parse_SMol(text, r, p), 1) << formula;
        return r;
    }
    static void setFilter(int k, double thickness, const std::string& formula) {
        PIXEfoil.Foil(k).Thickness = thickness;
        PIXEfoil.Foil(k).Composition = parsed(formula);
    }
};

TEST_F(FoilDialogTest, OrdinalsAndCaptions) {
    const struct {
        std::int16_t n;
        const char* ordinal;
    } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                 {11, "11th"}, {12, "12th"}, {13, "13th"}, {20, "20th"}};
    for (const auto& c : cases) EXPECT_EQ(FoilOrdinal(c.n), c.ordinal) << c.n;
    EXPECT_EQ(FoilDialogCaption(kFoilPIXE, "Add ", 2), "Add PIXE foil composition:  2nd from vacuum");
    EXPECT_EQ(FoilDialogCaption(kFoilPIXE, "Edit ", 0),
              "Edit PIXE foil composition:  0  ERROR: FoilNumber<1! from vacuum");
    EXPECT_EQ(FoilDialogCaption(kFoilBeam, "Add ", 2), "Add foil composition\"");
    EXPECT_EQ(FoilAcceptToolTip(kFoilPIXE, "Add ", 3), "Exit,  and add this molecule to the list");
    EXPECT_EQ(FoilAcceptToolTip(kFoilPIXE, "Edit ", 12),
              "Exit,  and edit this molecule (12th in the list)");
    EXPECT_EQ(FoilAcceptToolTip(kFoilERD, "Edit ", 1), "Accept");
    EXPECT_EQ(FilterCountCaption(1), "Detector foil:");
    EXPECT_EQ(FilterCountCaption(3), "3 Detector foils:");
    EXPECT_EQ(FilterListItem("1000", "Si"), "1000 Si 1");
    EXPECT_EQ(FilterListItem("1000", "Si 1 O 2"), "1000 Si 1 O 2");
}

TEST_F(FoilDialogTest, BoxNumbersAndTheKeysThatWait) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.5e3", 1500},    {"15e3", 15000},   {"-1.5E3", -1500}, {"2.5e-2", 0.025},
                 {" 12.5", 12.5},    {"abc", 0},        {"", 0},           {"7.", 7},
                 {"2e40", 2e37},     {"1.0e50", 1e36}};
    for (const auto& c : cases)
        EXPECT_NEAR(ReadFoilNumber(c.text), c.value, std::fabs(c.value) * 1e-12) << c.text;
    EXPECT_EQ(FoilNumberText(0.5), ".5");
    EXPECT_EQ(FoilNumberText(1234.5678901), "1234.568");

    const struct {
        int key;
        const char* text;
        bool atEnd;
        bool defers;
    } keys[] = {{'.', "12", true, true},  {'e', "12", true, true},  {'E', "12", true, true},
                {'0', "1.5", true, true}, {'0', "1.5", false, false}, {'0', "15", true, false},
                {'3', "1.5e", true, true}, {'3', "1.5", true, false}};
    for (const auto& k : keys)
        EXPECT_EQ(FoilKeyDefers(k.key, k.text, k.atEnd), k.defers)
            << static_cast<char>(k.key) << " after " << k.text;
}

// TFU is atoms; nm follow from the atomic density, ug/cm2 from the atoms' mass alone:
// 1 TFU of atoms of mass M (amu) weighs M x 1.66053886e-3 ug/cm2, whatever the density.
TEST_F(FoilDialogTest, TheCalculatorFollowsTheClosedForms) {
    SMolRec si = parsed("Si");
    const double M = 28.0855, N = 4.996;  // pscoef.dat of the test data
    std::array<std::string, 5> texts = {"0", "0", "0", "1000", "0"};
    FoilCalculate(kBoxAtomDensity, texts, si, HeldUnit::TFU);  // box 1 still "0"
    EXPECT_EQ(texts[kBoxNm], "-1") << "no atomic density: no length";

    texts[kBoxAtomDensity] = vb::ShortText(static_cast<float>(N));
    FoilCalculate(kBoxAtomDensity, texts, si, HeldUnit::TFU);
    EXPECT_NEAR(vb::Val(texts[kBoxRho]), N * M * kAmu, 1e-5);
    EXPECT_EQ(texts[kBoxTFU], "1000") << "the held unit stays";
    EXPECT_NEAR(vb::Val(texts[kBoxNm]), 1000 / N, 1e-3);
    EXPECT_NEAR(vb::Val(texts[kBoxUgCm2]), 1000 * M * 1.66053886e-3, 1e-4);

    // ug/cm2 typed: TFU comes back from the mass; nm from the mass density.
    texts[kBoxUgCm2] = "10";
    FoilCalculate(kBoxUgCm2, texts, si, HeldUnit::TFU);
    EXPECT_NEAR(vb::Val(texts[kBoxTFU]), 10 / (M * 1.66053886e-3), 0.01);
    EXPECT_NEAR(vb::Val(texts[kBoxNm]), 10 / (N * M * kAmu) * 10, 1e-3);

    // A doubled density with nm held keeps nm and doubles TFU; with none held nothing moves.
    texts[kBoxNm] = "100";
    FoilCalculate(kBoxNm, texts, si, HeldUnit::Nm);
    const double tfu = vb::Val(texts[kBoxTFU]);
    EXPECT_NEAR(tfu, 100 * N, 1e-2);
    texts[kBoxAtomDensity] = vb::ShortText(static_cast<float>(2 * N));
    FoilCalculate(kBoxAtomDensity, texts, si, HeldUnit::Nm);
    EXPECT_EQ(texts[kBoxNm], "100");
    EXPECT_NEAR(vb::Val(texts[kBoxTFU]), 2 * tfu, 1e-2);
    const std::array<std::string, 5> before = texts;
    texts[kBoxRho] = "1";
    FoilCalculate(kBoxRho, texts, si, HeldUnit::None);
    EXPECT_NEAR(si.Density, 1 / (M * kAmu), 1e-4);
    for (int i : {kBoxNm, kBoxTFU, kBoxUgCm2}) EXPECT_EQ(texts[i], before[i]) << i;

    // A thickness typed while a density box holds no number does nothing.
    texts[kBoxRho] = "x";
    texts[kBoxTFU] = "5";
    FoilCalculate(kBoxTFU, texts, si, HeldUnit::TFU);
    EXPECT_EQ(texts[kBoxNm], "100");
}

TEST_F(FoilDialogTest, SlotsTakeHalfTheItemsAtMostTen) {
    const struct {
        const char* formula;
        std::size_t slots;
        const char* firstAmount;
    } cases[] = {{"Si", 1, "1"},
                 {"Si 1 O 2", 2, "1"},
                 {"Si 1 O 2 Al 3 6.6", 3, "1"},
                 {"H 1 He 1 Li 1 Be 1 B 1 C 1 N 1 O 1 F 1 Ne 1 Na 1 Mg 1", 10, "1"},
                 {"Si 5", 1, "5"}};
    for (const auto& c : cases) {
        const std::vector<FoilSlotEntry> plan = FoilSlotPlan(c.formula);
        ASSERT_EQ(plan.size(), c.slots) << c.formula;
        EXPECT_EQ(plan[0].amount, c.firstAmount) << c.formula;
    }
    const std::vector<FoilSlotEntry> plan = FoilSlotPlan("13C 2 Qq 1 Au 3");
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_TRUE(plan[0].known);
    EXPECT_TRUE(plan[0].isotope);
    EXPECT_EQ(plan[0].Z, 6);
    EXPECT_FALSE(plan[1].known);
    EXPECT_TRUE(plan[2].known);
    EXPECT_FALSE(plan[2].isotope);
    EXPECT_EQ(plan[2].Z, 79);
    EXPECT_EQ(plan[2].amount, "3");
}

TEST_F(FoilDialogTest, FilterRecordsMoveAroundTheOneInHand) {
    auto setThree = [] {
        PIXEfoil = PIXEFoilList{};
        setFilter(1, 100, "Al");
        setFilter(2, 200, "Be");
        setFilter(3, 300, "C");
        PIXEfoil.nfoil = 3;
    };
    // After the second: the new one is 3, the old third 4. Above the second: the new one 2.
    const struct {
        int p;
        std::vector<double> thicknesses;
    } inserts[] = {{2, {100, 200, 0, 300}}, {1, {100, 0, 200, 300}}, {3, {100, 200, 300, 0}},
                   {0, {0, 100, 200, 300}}};
    for (const auto& c : inserts) {
        setThree();
        ASSERT_TRUE(InsertFilterRecord(c.p, 4)) << c.p;
        EXPECT_EQ(PIXEfoil.nfoil, 4);
        for (int k = 1; k <= 4; ++k)
            EXPECT_DOUBLE_EQ(PIXEfoil.Foil(k).Thickness, c.thicknesses[k - 1]) << c.p << " " << k;
        EXPECT_EQ(CompositionFormula(PIXEfoil.Foil(c.p + 1).Composition), "");
    }
    setThree();
    DeleteFilterRecord(0);
    EXPECT_EQ(PIXEfoil.nfoil, 2);
    EXPECT_DOUBLE_EQ(PIXEfoil.Foil(1).Thickness, 200);
    EXPECT_EQ(CompositionFormula(PIXEfoil.Foil(2).Composition), "C");
    EXPECT_DOUBLE_EQ(PIXEfoil.Foil(3).Thickness, 0);
    EXPECT_EQ(CompositionFormula(PIXEfoil.Foil(3).Composition), "");

    PIXEfoil.nfoil = kMaxPIXEFilters;
    EXPECT_FALSE(InsertFilterRecord(0, kMaxPIXEFilters + 1)) << "the list holds at most 20";
    EXPECT_EQ(PIXEfoil.nfoil, kMaxPIXEFilters);
}

}  // namespace
