/*
 * Runs BUFFERS, and then ISOTOPES, on small samples and checks what they leave in global arrays
 * and counters. The fixture writes both reference files into the test folder and puts a recorder
 * in datain_seam, so the load calls can be compared one by one. ISOTOPES builds on what BUFFERS
 * filled in, which is why its tests run BUFFERS first and lay isotope data over the result.
 */
#include "engine/driver/buffers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

// isotopes.dat with `records` element lines after the header; Fe's name ends at a tab, the
// others fill their 13 columns without one.
std::string isotopes_file(int records = 92) {
    std::string text = "Element\tZ\tIsotopes\n";
    for (int z = 1; z <= records; ++z) {
        if (z == 26) {
            text += "Fe\tIron 26 54Fe 53.939609\n";
        } else {
            // Adding 100 keeps the number at three digits, so these names exceed 13 characters and
            // must be cut: z = 1 writes Element101abcdef, stored as Element101abc.
            text += "Element" + std::to_string(100 + z) + "abcdef tail\n";
        }
    }
    return text;
}

// The isotope records of hydrogen to carbon: count, abundances, masses per element.
const char* rbssimnew =
    "1 2\n99.985 0.015\n1.007825 2.014102\n"
    "2 1\n100\n4.002603\n"
    "3 1\n100\n7.016003\n"
    "4 1\n100\n9.012183\n"
    "5 1\n100\n11.009305\n"
    "6 2\n98.9 1.1\n12.0 13.003355\n";

class Buffers : public testing::StructureTest {
  public:
    void SetUp() override {
        StructureTest::SetUp();
        saved_ = datain_seam;
        // The recorder captures this fixture, so TearDown has to put the saved function back
        // before the object is gone. It also notes iong at the moment of the call, because the
        // geometry travels in that global and not as an argument.
        datain_seam = [this](std::int32_t z, float mass, std::int32_t iel) {
            calls.emplace_back(z, mass, iel, stopping_state::iong);
        };
        write("isotopes.dat", isotopes_file());
        write("rbssimnew.dat", rbssimnew);
    }
    void TearDown() override {
        datain_seam = saved_;
        StructureTest::TearDown();
    }

    // Elements of the sample as the molecule builder leaves them.
    void elements(const std::vector<std::string>& names, std::int32_t geometries = 2) {
        allocate(geometries, 1, static_cast<std::int32_t>(names.size()));
        for (std::size_t v = 0; v < names.size(); ++v) {
            namefull(static_cast<std::int32_t>(v + 1)) = names[v];
        }
    }

    std::vector<std::tuple<std::int32_t, float, std::int32_t, std::int32_t>> calls;

  private:
    std::function<void(std::int32_t, float, std::int32_t)> saved_;
};

TEST_F(Buffers, ElementNamesOfIsotopesDat) {
    elements({});
    BUFFERS();
    EXPECT_EQ(name_elemento(26).str(), "Fe           ");
    EXPECT_EQ(name_elemento(1).str(), "Element101abc");
    EXPECT_EQ(name_elemento(92).str(), "Element192abc");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Buffers, BrokenIsotopesDatStops) {
    std::filesystem::remove(dir_ / "isotopes.dat");
    EXPECT_EQ(stop_text([] { BUFFERS(); }), "File isotopes.dat does not exist");
    write("isotopes.dat", isotopes_file(50));
    EXPECT_EQ(stop_text([] { BUFFERS(); }), " Read error in file isotopes.dat, line 52: ");
}

TEST_F(Buffers, ElementsAreIdentifiedAndLoadedPerGeometry) {
    elements({"D", "Si", "13C"});
    stopping_state::iong = 7;
    BUFFERS();
    EXPECT_EQ(z(1), 1);
    // The label D resolves to hydrogen with the second mass of its record in rbssimnew.dat, while
    // plain Si gets a mean mass and no isotope mark.
    EXPECT_EQ(m(1), 2.014102f);
    EXPECT_TRUE(whatisot(1));
    EXPECT_EQ(nname(1).str(), "H ");
    EXPECT_EQ(z(2), 14);
    EXPECT_EQ(m(2), 28.0855f);
    EXPECT_FALSE(whatisot(2));
    EXPECT_EQ(nname(2).str(), "Si");
    EXPECT_EQ(z(3), 6);
    EXPECT_EQ(m(3), 13.003355f);
    EXPECT_TRUE(whatisot(3));
    EXPECT_EQ(elmol(2), 0);
    // The element list keeps the names as the structure wrote them.
    EXPECT_EQ(namefull(1).trimmed(), "D");

    // Three elements times two geometries, with the geometry running fastest: index 1 is still
    // element 1, now in geometry 2, and index 5 is element 3 in geometry 2.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], std::make_tuple(1, 2.014102f, 1, 1));
    EXPECT_EQ(calls[1], std::make_tuple(1, 2.014102f, 1, 2));
    EXPECT_EQ(calls[2], std::make_tuple(14, 28.0855f, 2, 1));
    EXPECT_EQ(calls[5], std::make_tuple(6, 13.003355f, 3, 2));
    // Loading steps iong through the geometries, so the value held before the call must be back
    // afterwards.
    EXPECT_EQ(stopping_state::iong, 7);
}

TEST_F(Buffers, UnknownElementStops) {
    elements({"Si", "Qq"});
    const std::string text = stop_text([] { BUFFERS(); });
    EXPECT_NE(text.find("Qq"), std::string::npos);
    EXPECT_NE(text.find("s.str"), std::string::npos);
}

class Isotopes : public Buffers {
  public:
    // Si with the natural isotopes 28, 29, 30 and 13C, as the reference data leave them.
    void natural() {
        elements({"Si", "13C", "Ar"}, 1);
        // BUFFERS goes first because it sets the masses and isotope marks. The reference file of
        // this fixture ends at carbon, so silicon needs its isotopes entered by hand.
        BUFFERS();
        const float si_mass[] = {27.976927f, 28.976495f, 29.973770f};
        const float si_abun[] = {0.9223f, 0.0467f, 0.031f};
        for (int j = 1; j <= 3; ++j) {
            ISMASS(1, j) = si_mass[j - 1];
            ISABUN(1, j) = si_abun[j - 1];
        }
        ISMASS(2, 1) = 12.0f;
        ISABUN(2, 1) = 0.989f;
        ISMASS(2, 2) = 13.003355f;
        ISABUN(2, 2) = 0.011f;
        m(3) = 39.948f;  // Ar: no abundances given
    }
};

TEST_F(Isotopes, WithTheSwitchNaturalIsotopesAreUsed) {
    natural();
    use_isotopes = 1;
    ISOTOPES();
    ASSERT_EQ(nisotop(1), 3);
    float sum = 0.0f;
    for (int k = 1; k <= 3; ++k) sum += ABUN(1, k);
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_NEAR(ABUN(1, 1), 0.9223f / (0.9223f + 0.0467f + 0.031f), 1e-6f);
    EXPECT_EQ(MIST(1, 3), 29.973770f);
    // 13C is one isotope, whatever the switch.
    EXPECT_EQ(nisotop(2), 1);
    EXPECT_EQ(MIST(2, 1), 13.003355f);
    EXPECT_EQ(ABUN(2, 1), 1.0f);
    // No natural isotopes: the mean mass, so that the element still shows.
    EXPECT_EQ(nisotop(3), 1);
    EXPECT_EQ(MIST(3, 1), 39.948f);
    EXPECT_EQ(ABUN(3, 1), 1.0f);
    EXPECT_NE(console_text().find(" No natural isotopes for Ar: mean mass used"),
              std::string::npos);
}

TEST_F(Isotopes, WithoutTheSwitchTheMeanMassIsUsed) {
    natural();
    use_isotopes = 0;
    ISOTOPES();
    for (int v = 1; v <= 3; ++v) {
        EXPECT_EQ(nisotop(v), 1);
        // For 13C, m already holds the isotope mass 13.003355, so the same comparison fits it and
        // the elements with a mean mass.
        EXPECT_EQ(MIST(v, 1), m(v));
        EXPECT_EQ(ABUN(v, 1), 1.0f);
    }
    EXPECT_EQ(MIST(1, 1), 28.0855f);
}

}  // namespace
}  // namespace qvr
