/*
 * Checks how an element name becomes a symbol, charge number, mass number, mass and alias molecule
 * index. The Elements fixture points the global enginedir at a temporary folder with a small
 * isotope file and restores it afterwards; names with a mass number read their mass from there,
 * natural names from built-in tables. Tests of bad or missing files redirect enginedir once more
 * and catch the resulting StopRun through stop_text(). The alias test also fills the shared
 * molecule arrays, which ID searches. The last tests cover the splitting of names and the symbol
 * tables, and need no folder.
 */
#include "engine/physics/elements.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

// The element part of the isotope file for H to Si; the masses of H, He, C and Si are those
// the cases below expect, the others only fill their places.
const char* const isotope_fixture =
    "1 3\n0.999855 0.000145 0.0\n1.007825 2.014102 3.016049\n"
    "2 2\n0.000002 0.999998\n3.016029 4.002603\n"
    "3 2\n0.0759 0.9241\n6.015122 7.016004\n"
    "4 1\n1.0\n9.012182\n"
    "5 2\n0.199 0.801\n10.012937 11.009305\n"
    "6 2\n0.9893 0.0107\n12.0 13.003355\n"
    "7 2\n0.99632 0.00368\n14.003074 15.000109\n"
    "8 3\n0.99757 0.00038 0.00205\n15.994915 16.999132 17.99916\n"
    "9 1\n1.0\n18.998403\n"
    "10 3\n0.9048 0.0027 0.0925\n19.99244 20.993847 21.991386\n"
    "11 1\n1.0\n22.98977\n"
    "12 3\n0.7899 0.1 0.1101\n23.985042 24.985837 25.982593\n"
    "13 1\n1.0\n26.981538\n"
    "14 3\n0.922297 0.046832 0.030872\n27.976927 28.976495 29.97377\n";

// A folder that exists as long as the object does. Tests that need a second isotope file create
// another one beside the fixture's.
class TempDir {
  public:
    TempDir() {
        // The counter is shared by all objects of the process and the process number separates
        // parallel test runs, so no two folders coincide.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("qvr_elements_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code remove_all reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before ID opens the file. Binary mode keeps the line ends as written.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

  private:
    std::filesystem::path path_;
};

using qvr::testing::SampleArrays;

// Runs ID on a name that must end in a StopRun and returns its text. If nothing is thrown, the
// failure is recorded and the empty result fails the caller's comparison too.
std::string stop_text(FText<5>& name) {
    try {
        ID(name, 0);
    } catch (const StopRun& s) {
        return s.text();
    }
    ADD_FAILURE() << "expected the run to stop";
    return {};
}

class Elements : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = enginedir;
        dir_.write("rbssimnew.dat", isotope_fixture);
        // Set only after the file is written. The old value is kept because enginedir is global
        // and would otherwise leak into later tests.
        enginedir = dir_.str();
    }
    // Runs before dir_ is destroyed, so enginedir no longer names the folder when it is removed.
    void TearDown() override { enginedir = saved_; }

    TempDir dir_;
    FText<200> saved_;
};

TEST_F(Elements, NamesGiveSymbolNumberMassAndMassNumber) {
    struct Case {
        std::string in;
        std::string symbol;
        int Z;
        int A;
        float mass;
        // The caller's name after the call, since ID may rewrite it.
        std::string after;
    };
    // Case is folded for the symbol, but the caller's text stays, except that d and t become 2H
    // and 3H. A mass number selects the isotope mass: 1H has 1.007825 and plain H 1.008. An
    // isotope the file doesn't list, such as 5He, takes its mass number as mass. Two n in either
    // case give Z = 0, a single N gives 7. An unknown name returns Z = -1 with zero mass but still
    // its first two characters, so C13 leaves "C1".
    const std::vector<Case> cases = {
        {"Si", "Si", 14, 28, 28.0855f, "Si"},
        {"SiO2", "Si", 14, 28, 28.0855f, "SiO2"},
        {"SI", "Si", 14, 28, 28.0855f, "SI"},
        {"28Si", "Si", 14, 28, 27.976927f, "28Si"},
        {"29si", "Si", 14, 29, 28.976495f, "29si"},
        {"4HE", "He", 2, 4, 4.002603f, "4HE"},
        {"4he", "He", 2, 4, 4.002603f, "4he"},
        {"3He", "He", 2, 3, 3.016029f, "3He"},
        {"d", "H ", 1, 2, 2.014102f, "2H"},
        {"D", "H ", 1, 2, 2.014102f, "2H"},
        {"t", "H ", 1, 3, 3.016049f, "3H"},
        {"T", "H ", 1, 3, 3.016049f, "3H"},
        {"1H", "H ", 1, 1, 1.007825f, "1H"},
        {"H", "H ", 1, 1, 1.008f, "H"},
        {"nn", "N ", 0, 1, 1.0f, "nn"},
        {"NN", "N ", 0, 1, 1.0f, "NN"},
        {"Nn", "N ", 0, 1, 1.0f, "Nn"},
        {"nN", "N ", 0, 1, 1.0f, "nN"},
        {"N", "N ", 7, 14, 14.007f, "N"},
        {"5He", "He", 2, 5, 5.0f, "5He"},
        {"12c", "C ", 6, 12, 12.0f, "12c"},
        {"13C", "C ", 6, 13, 13.003355f, "13C"},
        {"U", "U ", 92, 238, 238.03f, "U"},
        {"C13", "C1", -1, 0, 0.0f, "C13"},
        {"123", "  ", -1, 0, 0.0f, "123"},
        {"", "  ", -1, 0, 0.0f, ""},
        {"Xx", "Xx", -1, 0, 0.0f, "Xx"},
        {"dd", "Dd", -1, 0, 0.0f, "dd"},
    };
    for (const auto& c : cases) {
        FText<5> name(c.in);
        const ElementId r = ID(name, 0);
        // str() keeps the padding, so a symbol of one letter compares with its trailing blank.
        EXPECT_EQ(r.symbol.str(), c.symbol) << c.in;
        EXPECT_EQ(r.Z, c.Z) << c.in;
        EXPECT_EQ(r.A, c.A) << c.in;
        EXPECT_EQ(r.mass, c.mass) << c.in;  // single precision, exactly as tabulated
        EXPECT_EQ(r.imol, 0) << c.in;
        EXPECT_TRUE(name == c.after) << c.in;
    }
}

TEST_F(Elements, NaturalNamesNeverOpenTheIsotopeFile) {
    // With no such folder, any attempt to open the file would stop the run.
    enginedir = "/nonexistent/engine/home";
    FText<5> name("Si");
    // imol starts at 9 to show that the call resets it to 0 when no alias matches.
    std::int32_t Z = 0, A = 0, imol = 9;
    float mass = 0;
    FText<2> symbol;
    ID(name, symbol, 3, Z, mass, A, imol);
    EXPECT_EQ(Z, 14);
    EXPECT_EQ(mass, 28.0855f);
    EXPECT_EQ(imol, 0);

    // The same folder with a mass number in the name does need the file, and so stops.
    FText<5> iso("28Si");
    EXPECT_EQ(stop_text(iso),
              " Can't find RBSSIMNEW.DAT. Is it in the right directory? Is the path OK?");
}

TEST_F(Elements, IsotopeFileIsFoundWhateverTheCaseOfItsName) {
    TempDir other;
    other.write("RBSSIMNEW.DAT", isotope_fixture);
    // This folder holds the upper-case name only, so a lookup of the lower-case name alone would
    // fail on a case-sensitive file system.
    enginedir = other.str();
    FText<5> name("13C");
    EXPECT_EQ(ID(name, 0).mass, 13.003355f);
}

TEST_F(Elements, TooManyIsotopesStop) {
    TempDir bad;
    // Eleven isotopes, one more than the limit. The bad record is the first one, so the search for
    // 2H meets it at once.
    bad.write("rbssimnew.dat", "1 11\n1 1 1 1 1 1 1 1 1 1 1\n1 2 3 4 5 6 7 8 9 10 11\n");
    enginedir = bad.str();
    FText<5> name("2H");
    const std::string text = stop_text(name);
    // rfind with position 0 tests for a prefix; the rest of the message is left open because the
    // folder name changes from run to run.
    EXPECT_EQ(text.rfind(" More than 10 isotopes for element 1 in file ", 0), 0u) << text;
}

TEST_F(Elements, TruncatedIsotopeFileIsAReadError) {
    TempDir bad;
    // The file ends after H, so the search for He passes a good record and then runs into the end
    // of the file.
    bad.write("rbssimnew.dat", "1 3\n0.9 0.1 0.0\n1.007825 2.014102 3.016049\n");
    enginedir = bad.str();
    FText<5> name("4He");
    const std::string text = stop_text(name);
    EXPECT_EQ(text.rfind(" Read error in file ", 0), 0u) << text;
}

TEST_F(Elements, AliasMoleculesSupplyTheirElement) {
    // Molecule 1: the alias "Qtz" of natural Si for sample element 2; molecule 2: an
    // ordinary molecule; molecule 3: the alias "Heavy" of 2H for sample element 3.
    SampleArrays arrays(1, 3, 3);
    // Fills one alias molecule: a single sublayer with a single atom type, its own name, the extra
    // name and the sample element it stands for.
    const auto alias = [](int f, const char* text, const char* extra, int iel, const char* full) {
        flag_molextra(f) = true;
        molnsub(f) = 1;
        molnats(f, 1) = 1;
        molname(f) = text;
        molname_extra(f) = extra;
        mol_extra_el(f) = iel;
        molfull(f, 1, 1) = full;
    };
    alias(1, "Si", "Qtz", 2, "Si");
    molname(2) = "Ti 1 O 2";
    molnsub(2) = 1;
    molnats(2, 1) = 2;
    alias(3, "2H", "Heavy", 3, "2H");

    struct Case {
        std::string in;
        int iel;
        int Z;
        int A;
        float mass;
        int imol;
    };
    // An iel of 0 matches no sample element, so those rows can only match by name. The Ti row asks
    // for sample element 1, which no alias claims, and falls back to the ordinary lookup with imol
    // 0.
    const std::vector<Case> cases = {
        {"Qtz", 0, 14, 28, 28.0855f, 1},   // by the alias
        {"si", 0, 14, 28, 28.0855f, 1},    // by the molecule's own name
        {"Xx", 2, 14, 28, 28.0855f, 1},    // by the sample element
        {"heavy", 0, 1, 2, 2.014102f, 3},  // symbol case before the comparison
        {"Xx", 3, 1, 2, 2.014102f, 3},    {"Ti", 1, 22, 48, 47.88f, 0},  // not an alias molecule
    };
    for (const auto& c : cases) {
        FText<5> name(c.in);
        const ElementId r = ID(name, c.iel);
        EXPECT_EQ(r.Z, c.Z) << c.in;
        EXPECT_EQ(r.A, c.A) << c.in;
        EXPECT_EQ(r.mass, c.mass) << c.in;
        EXPECT_EQ(r.imol, c.imol) << c.in;
        EXPECT_TRUE(name == c.in) << "the caller's name stays as written";
    }

    // Several matches: the last one wins, tested against the name the earlier ones left.
    mol_extra_el(3) = 2;
    FText<5> both("Qtz");
    // Molecule 1 matches and leaves Si, then molecule 3 matches through sample element 2 and
    // replaces it with 2H.
    const ElementId r = ID(both, 2);
    EXPECT_EQ(r.imol, 3);
    EXPECT_EQ(r.Z, 1);

    // A molecule of more than one element is never an alias.
    molnats(1, 1) = 2;
    mol_extra_el(3) = 3;
    FText<5> plain("Qtz");
    // Without the alias "Qtz" is looked up as an ordinary name, and no element has that symbol.
    EXPECT_EQ(ID(plain, 0).Z, -1);
}

TEST(ElementNames, FullnameSplitsMassNumberAndSymbol) {
    struct Case {
        std::string in;
        std::string symbol;
        int A;
    };
    // Digits alone give neither a symbol nor a mass number: "123" returns A = 0, not 123.
    const std::vector<Case> cases = {
        {"28Si", "Si", 28}, {"Si", "Si", 0}, {"4He", "He", 4},    {"12C", "C ", 12},
        {"123", "  ", 0},   {"", "  ", 0},   {"238U", "U ", 238},
    };
    for (const auto& c : cases) {
        FText<2> symbol;
        // The odd start value shows that A is set to 0 even when the name has no digits.
        std::int32_t A = -5;
        FULLNAME(FText<5>(c.in).str(), symbol, A);
        EXPECT_EQ(symbol.str(), c.symbol) << c.in;
        EXPECT_EQ(A, c.A) << c.in;
    }
}

TEST(ElementNames, FullnameEditPutsTheMassNumberLast) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"28Si", "Si28"}, {"12C", "C12"}, {"4He", "He4"},   {"Si", "Si"},
        {"123", "123"},   {"", ""},       {"238U", "U238"},
    };
    for (const auto& [in, out] : cases) {
        // Filled with x so that any position the call fails to blank shows up: "Si28" must leave
        // the fifth one empty.
        FText<5> edited("xxxxx");
        FULLNAME_EDIT(FText<5>(in).str(), edited);
        EXPECT_TRUE(edited == out) << in << " -> " << edited.str();
    }
}

TEST(ElementNames, SymbolTablesInThreeCases) {
    // The tables count from 0, so the entry for charge number Z is at Z - 1: Si with 14 is at 13.
    EXPECT_EQ(ELE1[13].str(), "SI");
    EXPECT_EQ(ELE2[13].str(), "si");
    EXPECT_EQ(ELE3[13].str(), "Si");
    EXPECT_EQ(ELE3[0].str(), "H ");
    EXPECT_EQ(ELE3[91].str(), "U ");
    EXPECT_EQ(element_number(FText<2>("fe")), 26);
    EXPECT_EQ(element_number(FText<2>("FE")), 26);
    // Lower case first and upper case second occurs in none of the three tables, so it isn't
    // found.
    EXPECT_EQ(element_number(FText<2>("fE")), -1);
    // The natural mass table matches the standard atomic weights it was copied from at a few
    // independent points.
    EXPECT_EQ(IMAS[25], 56);
    EXPECT_NEAR(MASS[25], 55.845f, 1e-4);
    EXPECT_EQ(IMAS[78], 197);
    EXPECT_NEAR(MASS[78], 196.97f, 1e-4);
}

}  // namespace
