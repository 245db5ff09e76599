// The stopping-table builder: the models per entry, the corrections, molecules, the reaction
// grid of the detected particle, the fitted entry's nuclear part, and MSTAR with its fallback.

#include "engine/physics/allstoppings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/tests/allstoppings_fixture.hpp"
#include "engine/physics/zbl_stopping.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

// Electronic part alone, without scale factor or nuclear part, so each test applies those itself
// and can check where the builder does. ZBL00_SE answers through its first argument.
float zbl00(int iel, float e, int k) {
    float s = 0.0f;
    ZBL00_SE(s, iel, e, k);
    return s;
}

// Nuclear counterpart of zbl00, likewise unscaled. Kind k selects the particle set by particle(),
// so SetUp must have run first.
float nuclear(int iel, float e, int k) {
    float s = 0.0f;
    ZBL_SN(s, iel, e, k);
    return s;
}

// Shared set-up: geometry 1 with silicon as entry 1, gold as entry 2 and one molecule slot after
// them as entry 3. Kind 1 is a 4He beam, kind 2 a detected proton. The grid step is 2 keV, so
// entry 1000 is 2000 keV, and every entry starts on model 2.
class Builder : public ::testing::Test {
  protected:
    void SetUp() override {
        allocate_builder_state(1, {{14, 28.0855f, "Si"}, {79, 196.97f, "Au"}}, 1);
        particle(1, 1, 2, 4.002603f, "4He");
        particle(1, 2, 1, 1.007825f, "1H");
    }
    void TearDown() override {
        // The check is a global hook; put back to null here, a test's lambda cannot leak into the
        // next test.
        set_check_a1a8_se(nullptr);
        release_stopping_state();
    }
    TempDir dir;
};

TEST_F(Builder, DefaultModelsAreZbl00PlusNuclear) {
    // Only gold under the beam is scaled. The other three combinations keep factor 1, so a mix-up
    // of element or particle index shows up as a wrong value.
    scalese(1, 2, 1) = 1.5f;
    ALLSTOPPINGS(1);
    ALLSTOPPINGS(2);
    for (int k = 1; k <= 2; ++k) {
        for (int iel = 1; iel <= 2; ++iel) {
            const float scale = scalese(1, iel, k);
            for (int j : {1, 7, 250, 1000}) {
                const float e = j * 2.0f;
                // The scale multiplies the sum of both parts, not just the electronic one.
                const float want = (zbl00(iel, e, k) + nuclear(iel, e, k)) * scale;
                EXPECT_NEAR(qvr::nnstop(iel, j, 1, k), want, 1e-5f * want) << k << iel << j;
            }
            // Entry 0 holds a copy of entry 1 rather than a value calculated at zero energy.
            EXPECT_EQ(qvr::nnstop(iel, 0, 1, k), qvr::nnstop(iel, 1, 1, k));
        }
    }
    // The beam's table: helium, not protons.
    EXPECT_GT(qvr::nnstop(1, 500, 1, 1), 2.5f * qvr::nnstop(1, 500, 1, 2));
}

TEST_F(Builder, TableFileOfAnElement) {
    // The comma after 1000 must be accepted as a separator, and the first line that is not a pair
    // ends the table. The pair 5000 99 is therefore never used; if it were, the values above 3000
    // keV would rise instead of staying at 40.
    dir.write("si.stop", "0 10\n1000, 20\n3000 40\nend of table\n5000 99\n");
    qvr::zblmstar(1, 1, 1) = 5;
    qvr::file_stop(1, 1, 1) = dir.file("si.stop");
    scalese(1, 1, 1) = 2.0f;
    // With 4 keV steps the grid ends at 4000 keV, beyond the last table energy of 3000 keV, so the
    // entries past the table's end are tested too.
    qvr::xnnstop(1) = 4.0f;
    // An effective-charge file must not touch a table file's values.
    dir.write("q.dat", "0 1.5\n5000 1.5\n");
    qvr::f_charge_state(1, 1) = true;
    qvr::file_effective_charge(1, 1) = dir.file("q.dat");
    qvr::exp_par(6, 1) = 4000.0f;
    ALLSTOPPINGS(1);
    struct Point {
        int j;
        float value;
    };
    // Entry 1 is 4 keV: 10 + 10 x 4/1000 = 10.04, doubled by the scale. Entry 125 is 500 keV,
    // halfway between 10 and 20. Entry 750 falls exactly on 3000 keV, and from 751 on the last
    // value is held: 2 x 40 = 80. No nuclear part is added to a table file.
    const Point points[] = {{1, 2.0f * 10.04f}, {125, 2.0f * 15.0f}, {500, 2.0f * 30.0f},
                            {750, 80.0f},       {751, 80.0f},        {1000, 80.0f}};
    for (const Point& p : points) EXPECT_NEAR(qvr::nnstop(1, p.j, 1, 1), p.value, 1e-4f) << p.j;
    EXPECT_EQ(qvr::nnstop(1, 0, 1, 1), qvr::nnstop(1, 1, 1, 1));
}

TEST_F(Builder, TableFileFaults) {
    qvr::zblmstar(1, 1, 1) = 5;
    qvr::file_stop(1, 1, 1) = dir.file("missing.stop");
    EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }), " Can't open file " + dir.file("missing.stop"));

    // Energies 0 to 5000 make 5001 pairs, one more than the limit.
    std::string big;
    for (int i = 0; i <= 5000; ++i) big += std::to_string(i) + " 1\n";
    dir.write("big.stop", big);
    qvr::file_stop(1, 1, 1) = dir.file("big.stop");
    EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }),
              " More than 5000 points in stopping file " + dir.file("big.stop"));

    // The first line already ends the table, so reading stops with no pair at all; that is an
    // error, not a zero curve.
    dir.write("empty.stop", "no numbers\n");
    qvr::file_stop(1, 1, 1) = dir.file("empty.stop");
    EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }),
              " No stopping values in stopping file " + dir.file("empty.stop"));

    // A pair that reads but holds no energy or stopping a curve can have.
    for (const char* pair : {"2000 nan", "inf 15", "2000 -15", "-2000 15"}) {
        dir.write("bad.stop", std::string("1000 20\n") + pair + "\n");
        qvr::file_stop(1, 1, 1) = dir.file("bad.stop");
        EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }),
                  " Read error in file " + dir.file("bad.stop") + ", line 2: " + pair);
    }
}

TEST_F(Builder, MoleculeWithTableOrCoefficientFile) {
    // Molecule entries follow the elements, so the first one is entry 3 here.
    const int e = qvr::nelstot_final + 1;
    qvr::z(e) = 14;
    qvr::m(e) = 28.0855f;
    stop_mol(1) = true;
    f_stop_mol_iz1(1, 1, 1) = true;
    scalese(1, e, 1) = 3.0f;
    molnsub(1) = 1;
    molsubcomp(1, 1) = 1.0f;
    // One part with weight 1 and two elements: molflag points to entries 1 and 2, and molcomp
    // gives their fractions 0.25 and 0.75, which add up to 1.
    molnats(1, 1) = 2;
    molflag(1, 1, 1) = 1;
    molflag(1, 1, 2) = 2;
    molcomp(1, 1, 1) = 0.25f;
    molcomp(1, 1, 2) = 0.75f;

    dir.write("mol.stop", "0 100\n2000 300\n");
    qvr::file_stop(1, 1, e) = dir.file("mol.stop");
    // The check decides how the molecule's file is taken: false means a table of energies and
    // values, true means coefficients.
    set_check_a1a8_se([](const std::string&) { return false; });
    ALLSTOPPINGS(1);
    // Entry 500 is 1000 keV, halfway between 100 and 300. The scale of 3 set above would have
    // given 600.
    EXPECT_NEAR(qvr::nnstop(e, 500, 1, 1), 200.0f, 1e-3f);  // no scale, no nuclear part
    EXPECT_NEAR(qvr::nnstop(e, 1000, 1, 1), 300.0f, 1e-3f);

    // The same molecule with coefficients: ZBL90 on its own coefficients + Bragg's rule.
    for (int n = 1; n <= 8; ++n) qvr::mcoeff(1, 1, e, n) = qvr::mcoeff(1, 1, 1, n);
    qvr::vfermi(e) = qvr::vfermi(1);
    set_check_a1a8_se([](const std::string&) { return true; });
    // Marking the molecule as the fitted entry makes the builder also store its nuclear part in
    // nuclearstopping, which is checked separately below.
    qvr::flag_fitstop = true;
    qvr::iel_fitstop = e;
    ALLSTOPPINGS(1);
    for (int j : {10, 500, 1000}) {
        const float en = j * 2.0f;
        const float se = zbl90_helium(4.002603f, 14, en, zbl90_coefficients(1, 1));
        const float sum = 0.25f * zbl_nuclear(2, 4.002603f, 14, 28.0855f, en) +
                          0.75f * zbl_nuclear(2, 4.002603f, 79, 196.97f, en);
        // Unlike the table case, the scale of 3 multiplies the electronic and the nuclear part
        // here, and the stored nuclear part carries it as well.
        EXPECT_NEAR(qvr::nnstop(e, j, 1, 1), 3.0f * (se + sum), 1e-4f * 3.0f * (se + sum)) << j;
        EXPECT_NEAR(nuclearstopping(1, j, 1), 3.0f * sum, 1e-5f) << j;
    }

    // The shipped check is not built yet: it stops rather than guess.
    set_check_a1a8_se(nullptr);
    EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }),
              " CHECK_A1A8_SE is not available in this version");
}

TEST_F(Builder, ReactionProductGridAndRangeLetter) {
    // With this flag the detected particle's grid has its own offset and step: entry j is 500 + 3j
    // keV, so entry 1000 is 3500 keV.
    qvr::nraflag(1) = true;
    qvr::onnstop(1) = 500.0f;
    qvr::cnnstop(1) = 3.0f;
    ALLSTOPPINGS(2);
    for (int j : {0, 1, 400, 1000}) {
        const float en = 500.0f + j * 3.0f;
        const float want = zbl00(1, en, 2) + nuclear(1, en, 2);
        if (j == 0) {
            // The copy holds on the shifted grid too: entry 0 has the value of 503 keV, not that
            // of 500 keV.
            EXPECT_EQ(qvr::nnstop(1, 0, 1, 2), qvr::nnstop(1, 1, 1, 2));
        } else {
            EXPECT_NEAR(qvr::nnstop(1, j, 1, 2), want, 1e-5f * want) << j;
        }
    }

    // The cache letter follows the largest grid energy, 3500 keV: 2^15 x 0.1 < 3500, so q.
    EngineCopy home;
    // An empty file takes the module's place; the runs themselves are answered by RecordingModule,
    // so nothing is executed.
    std::ofstream(home.path() + "/SRModule.exe") << "";
    RecordingModule module;
    qvr::zblmstar = 4;
    ALLSTOPPINGS(2);
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/se/1HSiq.se"));
    // The beam's grid runs to 2000 keV: letter p.
    ALLSTOPPINGS(1);
    // 2^14 x 0.1 = 1638.4 lies below 2000 and 2^15 x 0.1 = 3276.8 above it, which gives p, one
    // letter before q.
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/se/4HeSip.se"));
}

TEST_F(Builder, FittedEntryKeepsTheBeamsNuclearPart) {
    qvr::flag_fitstop = true;
    qvr::iel_fitstop = 2;
    scalese(1, 2, 1) = 2.0f;
    ALLSTOPPINGS(1);
    // The second build, for the proton, must not replace the nuclear part stored by the beam's
    // build; both columns are compared after it.
    ALLSTOPPINGS(2);
    for (int j : {0, 3, 999}) {
        const float want = 2.0f * nuclear(2, j * 2.0f, 1);
        // The small constant keeps the tolerance above zero where the expected value is zero.
        // Entry 0 is compared with the value at zero energy, not with entry 1 as in nnstop.
        EXPECT_NEAR(nuclearstopping(1, j, 1), want, 1e-6f * want + 1e-12f) << j;
        EXPECT_EQ(nuclearstopping(1, j, 2), nuclearstopping(1, j, 1)) << j;
    }
}

TEST_F(Builder, EffectiveChargeBeforeTheNuclearPart) {
    // q = 1 over the whole grid for the helium beam: the electronic part becomes
    // S / (gamma^2 Z1^2), the nuclear part is added unchanged.
    dir.write("q.dat", "0 1\n3000 1\n");
    qvr::f_charge_state(1, 1) = true;
    qvr::file_effective_charge(1, 1) = dir.file("q.dat");
    qvr::exp_par(6, 1) = 2000.0f;
    ALLSTOPPINGS(1);
    for (int j : {100, 600}) {
        const float en = j * 2.0f;
        float g2 = 0.0f;
        EFFECTIVE_CHARGE_STATE(en, 1, 1, g2);
        // The 4 is Z1 squared for helium. Only the electronic part is divided; correcting the sum
        // instead would shrink the nuclear part as well.
        const float want = zbl00(1, en, 1) / (g2 * 4.0f) + nuclear(1, en, 1);
        EXPECT_NEAR(qvr::nnstop(1, j, 1, 1), want, 1e-4f * want) << j;
    }
}

// Adds a small made-up MSTAR data base whose answers can be worked out by hand, and puts silicon
// under the beam on model 3.
class BuilderMstar : public Builder {
  protected:
    void SetUp() override {
        Builder::SetUp();
        // Twenty energies evenly spaced in logarithm, from 0.001 to 10, then the silicon heading,
        // then twenty values 2 + 3E. A straight line in E gives a simple closed form for the
        // expected values between grid points.
        std::string db;
        for (int i = 0; i < 20; ++i)
            db += fmt("(ES23.16)", 0.001 * std::pow(10.0, 4.0 * i / 19.0)) + "\n";
        db += "14 'Silicon'\n";
        for (int i = 0; i < 20; ++i) {
            db += fmt("(ES23.16)", 2.0 + 3.0 * 0.001 * std::pow(10.0, 4.0 * i / 19.0)) + "\n";
        }
        // The base set-up has just pointed enginedir back to the build's folder, so the copy must
        // be made current again before MSTAR is used.
        home.activate();
        std::ofstream(home.path() + "/msdbs1.d") << db;
        // Must follow the writing of the file, so that nothing kept from an earlier data base is
        // used for this one.
        mstar_reset();
        qvr::zblmstar(1, 1, 1) = 3;
        // 1000 steps of 12 keV reach 12000 keV, past the data base's end at 10000 keV, so one
        // build covers both the lookup and the fallback.
        qvr::xnnstop(1) = 12.0f;
    }
    void TearDown() override {
        mstar_reset();
        Builder::TearDown();
    }
    EngineCopy home;
};

TEST_F(BuilderMstar, HeliumTablesAndFallbackAboveTheGrid) {
    EXPECT_NEAR(qvr::rho(1), 2.3212f, 1e-4f);
    EXPECT_NEAR(qvr::atrho(1), 4.977f, 1e-3f);
    ConsoleCapture console;
    ALLSTOPPINGS(1);
    int fallbacks = 0;
    for (int j = 1; j <= 1000; ++j) {
        const float en = j * 12.0f;
        float want = 0.0f;
        // Entry 833 is 9996 keV and still inside the data base; entry 834 is 10008 keV. That
        // leaves 1000 - 833 = 167 fallbacks.
        if (en > 10000.0f) {
            ++fallbacks;
            want = zbl00(1, en, 1) + nuclear(1, en, 1);
        } else {
            // Helium at E keV is looked up at 4 x E / 4000 MeV/u = E / 1000 MeV.
            want = static_cast<float>((2.0 + 3.0 * en / 1000.0) * qvr::rho(1) / qvr::atrho(1) *
                                      100.0) +
                   nuclear(1, en, 1);
        }
        ASSERT_NEAR(qvr::nnstop(1, j, 1, 1), want, 2e-5f * want) << j;
    }
    EXPECT_EQ(fallbacks, 167);
    // One message is expected for each point that falls back, not one for the whole build.
    std::string expected;
    for (int i = 0; i < fallbacks; ++i) {
        expected += "MSTAR stopping failed for some energy value. Used ZBL00.\n";
    }
    EXPECT_EQ(console.text(), expected);
    // After a fallback the entry's model is left at 2, although most points came from MSTAR. A
    // later build uses MSTAR only if the model is set to 3 again.
    EXPECT_EQ(qvr::zblmstar(1, 1, 1), 2);
}

TEST_F(BuilderMstar, WithoutAUsableDataBaseEveryPointComesFromZbl00) {
    std::string shipped;
    {
        std::ifstream f(std::string(QVR_BUILD_DIR) + "/qvr-home/msdbs1.d");
        shipped.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // An empty text would turn the first case into a test of an empty file rather than of the
    // shipped one.
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* what;
        const char* text;  // nullptr: no data base file at all
    };
    const Case cases[] = {
        {"the shipped comments", shipped.c_str()},
        {"a corrupt line", "1.0\n2.0\n3.0\n4.0\n1.2.3\n"},
        {"a grid of three energies", "1.0\n2.0\n3.0\n"},
        {"no file", nullptr},
    };
    std::string every_point;
    for (int j = 1; j <= 1000; ++j) {
        every_point += "MSTAR stopping failed for some energy value. Used ZBL00.\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string db = home.path() + "/msdbs1.d";
        if (c.text != nullptr) {
            std::ofstream(db) << c.text;
        } else {
            std::filesystem::remove(db);
        }
        mstar_reset();
        // Needed in every pass, because the previous build left the model at 2.
        qvr::zblmstar(1, 1, 1) = 3;
        // A factor other than 1 shows that points taken over by ZBL00 are still scaled, and scaled
        // only once.
        qvr::scalese(1, 1, 1) = 1.25f;
        ConsoleCapture console;
        ALLSTOPPINGS(1);
        EXPECT_EQ(console.text(), every_point);
        EXPECT_EQ(qvr::zblmstar(1, 1, 1), 2);
        for (int j : {1, 2, 500, 1000}) {
            const float en = j * 12.0f;
            const float want = (zbl00(1, en, 1) + nuclear(1, en, 1)) * 1.25f;
            EXPECT_NEAR(qvr::nnstop(1, j, 1, 1), want, 1e-5f * want) << j;
        }
        EXPECT_EQ(qvr::nnstop(1, 0, 1, 1), qvr::nnstop(1, 1, 1, 1));
    }
}

TEST_F(Builder, CacheFolderIsMadeWhateverTheModels) {
    EngineCopy home;
    // EngineCopy copies regular files only, so the folder cannot have come along with the copy.
    // The default model needs no cache, yet the build makes the folder.
    ASSERT_FALSE(std::filesystem::exists(home.path() + "/se"));
    ALLSTOPPINGS(1);
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/se"));
}

// The names the cache holds, sorted: "folder/file" for every file below the engine directory's
// folders, whatever their case.
std::vector<std::string> cache_names(const std::string& home) {
    std::vector<std::string> names;
    for (const auto& d : std::filesystem::directory_iterator(home)) {
        // Plain files in the engine directory are not part of the cache. A second folder that
        // differs only in case would add its files to the list.
        if (!d.is_directory()) continue;
        for (const auto& f : std::filesystem::directory_iterator(d.path())) {
            names.push_back(d.path().filename().string() + "/" + f.path().filename().string());
        }
    }
    // Directory iteration has no fixed order, so the lists are comparable only when sorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::string upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char value.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A cache copied from a system that spells it in capitals is the cache: a second call reads
// its curves back under the names found, runs no module and makes no second folder.
TEST_F(Builder, CurvesFoundUnderAnotherCaseAreReadBack) {
    for (const bool upper_files : {false, true}) {
        SCOPED_TRACE(upper_files ? "SE/4HESIP.SE" : "SE/4HeSip.se");
        EngineCopy home(upper_files ? "u" : "l");
        std::ofstream(home.path() + "/SRModule.exe") << "";
        RecordingModule module;
        qvr::zblmstar = 4;
        ALLSTOPPINGS(1);
        const std::size_t runs = module.runs.size();  // the curves for Si and for Au
        ASSERT_GT(runs, 0u);
        std::vector<float> first;
        for (int j = 0; j <= qvr::innstop; ++j) first.push_back(qvr::nnstop(2, j, 1, 1));

        namespace fs = std::filesystem;
        fs::rename(home.path() + "/se", home.path() + "/SE");
        if (upper_files) {
            for (const char* f : {"4HeSip.se", "4HeAup.se"}) {
                fs::rename(home.path() + "/SE/" + f, home.path() + "/SE/" + upper(f));
            }
        }
        const std::vector<std::string> before = cache_names(home.path());
        // Clearing the table makes sure that the values compared below come from the second build
        // and are not left over from the first.
        qvr::nnstop = 0.0f;
        ALLSTOPPINGS(1);
        EXPECT_EQ(module.runs.size(), runs);
        EXPECT_EQ(cache_names(home.path()), before);
        for (int j = 0; j <= qvr::innstop; ++j) {
            // Exact equality is intended: a curve read back must give the same table as the build
            // that made it.
            ASSERT_EQ(qvr::nnstop(2, j, 1, 1), first[static_cast<std::size_t>(j)]) << j;
        }

        // A damaged curve is made again and rewritten where it was found.
        const std::string si = home.path() + "/SE/" + (upper_files ? "4HESIP.SE" : "4HeSip.se");
        std::ofstream(si) << "damaged\n";
        ALLSTOPPINGS(1);
        // Only silicon's curve is made again, which takes half of the first build's runs; gold's
        // is still read from the cache.
        EXPECT_EQ(module.runs.size(), runs + runs / 2);
        EXPECT_EQ(cache_names(home.path()), before);
        // The damaged text is 8 bytes long, so a larger file proves that the curve was rewritten
        // under this very name.
        EXPECT_GT(fs::file_size(si), 100u);
    }
}

}  // namespace
}  // namespace qvr
