/*
 * Checks how a molecule line of the structure file is replaced from two data bases, compound.dat
 * for named compounds and element_extra.dat for extra element symbols. Most tests go through
 * stored(), which runs CHECK_COMPOUND and then CHECK_COMPOUND_EXTRA on the same text, so the
 * second sees what the first left. One test runs READSTR to check that the replaced line, the line
 * as typed, the flag and the old symbol reach the molecule arrays.
 */
#include "engine/input/compound.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/readstr.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/physics/parse.hpp"
#include "engine/state/arrays.hpp"

namespace qvr {
namespace {

using DataBases = testing::StructureTest;

// An entry is a quoted name, the number of elements, one line per element, and a closing number
// that ends up last in the replaced line.
const std::string quartz = "\"Quartz\"\n2\n\"Si\" 1\n\"O\" 2\n2.65\n";
const std::string water = "\"Water\"\n2\n\"H\" 2\n\"O\" 1\n1.0\n";

// The molecule line as the structure reader stores it: both data bases in turn.
std::string stored(const std::string& line, bool* flag = nullptr) {
    FText<1000> text(line);
    CHECK_COMPOUND(text);
    bool extra = false;
    CHECK_COMPOUND_EXTRA(text, 1, extra);
    if (flag != nullptr) *flag = extra;
    // Only trailing blanks are cut, because the leading blank of a replaced line is part of the
    // expected result.
    return std::string(rtrim(text.str()));
}

TEST_F(DataBases, CompoundNamesBecomeTheirElements) {
    struct Case {
        std::string data_base, line, result;
    };
    // The whole line must equal the name, apart from case and outer blanks, so "WATER 2" is not
    // replaced. Commas, tabs and runs of blanks separate alike, and text after the closing number
    // is dropped. The result has one capital, its first letter, which is why oxygen appears as o.
    const Case cases[] = {
        {quartz + water, "WATER", " H 2 o 1 1.0"},
        {quartz + water, "  water  ", " H 2 o 1 1.0"},
        {"\"Water\"\n2\n\"H\",2\n\"O\",1\n1.0\n", "WATER", " H 2 o 1 1.0"},
        {"\"Water\"\n2\n\"H\"\t2\n\"O\"  1\n1.0 g/cm3\n", "Water", " H 2 o 1 1.0"},
        {quartz + water, "WATER 2", "Water 2"},
        {"\"Water\"\n0\n1.0\n", "water", " 1.0"},
        {quartz + water, "SI 1 O 2", "Si 1 o 2"},
        {"", "AL 2 O 3", "Al 2 o 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        write("compound.dat", c.data_base);
        EXPECT_EQ(stored(c.line), c.result);
    }
}

TEST_F(DataBases, MissingDataBasesLeaveTheLineAsItWas) {
    bool flag = true;
    EXPECT_EQ(stored("WATER", &flag), "Water");
    EXPECT_FALSE(flag);
}

TEST_F(DataBases, BrokenCompoundEntriesAreReadErrors) {
    struct Case {
        std::string data_base, stop;
    };
    // The third entry is not the one asked for, yet it stops the reading: entries are passed over
    // by their element count, so a cut one fails wherever it stands.
    const Case cases[] = {
        {"\"Water\"\nx\n", " Read error in file compound.dat, line 2: x"},
        {"\"Water\"\n2\n\"H\" 2\n", " Read error in file compound.dat, line 4: "},
        {"\"Other\"\n3\n\"H\" 2\n", " Read error in file compound.dat, line 4: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data_base);
        write("compound.dat", c.data_base);
        EXPECT_EQ(stop_text([] { stored("WATER"); }), c.stop);
    }
}

TEST_F(DataBases, ExtraElementSymbols) {
    write("element_extra.dat", "Yy\nXx 13C more\nlongsymbol 28Si\n");
    struct Case {
        std::string line, result;
        bool flag;
        std::string before;
    };
    // Unlike a compound name, a symbol must start in column 1 and stand alone, so " XX" and "XX 1"
    // stay. The definition keeps the case of the data base, and words after it are dropped.
    const Case cases[] = {
        {"XX", "13C", true, "Xx"},        {" XX", " Xx", false, ""}, {"XX 1", "Xx 1", false, ""},
        {"yy", "", true, "Yy"},            // no definition: the line turns blank
        {"LONGS", "28Si", true, "Longs"},  // both words cut to 5 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared so that a line without a match shows that no old symbol was stored.
        molname_extra(1) = "";
        bool flag = false;
        EXPECT_EQ(stored(c.line, &flag), c.result);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(molname_extra(1).trimmed(), c.before);
    }
}

TEST_F(DataBases, SizingScanNeedsOnlyTheFlag) {
    write("element_extra.dat", "Xx 13C\n");
    release_vars_1();  // the scan runs before the molecule arrays exist
    bool flag = false;
    EXPECT_EQ(stored("XX", &flag), "13C");
    EXPECT_TRUE(flag);
}

TEST_F(DataBases, SharedLineIsKept) {
    write("compound.dat", water);
    write("element_extra.dat", "Xx 13C\n");
    // a78 and a78_file hold the caller's current line and its source; reading a data base in
    // between must leave both as they were.
    set_a78("the caller's line", "caller");
    stored("water");
    stored("XX");
    EXPECT_EQ(a78.trimmed(), "the caller's line");
    EXPECT_EQ(a78_file, "caller");
}

TEST_F(DataBases, StructureReaderStoresTheReplacedLines) {
    write("compound.dat", water);
    write("element_extra.dat", "Xx 13C\n");
    write("s.str", "10 1000\n2\nWATER\n0 0\n0 0\nXX\n0 0\n0 0\n");
    READSTR();
    EXPECT_EQ(molname(1).trimmed(), " H 2 o 1 1.0");
    // mol_n keeps the line as typed, while molname holds its replacement.
    EXPECT_EQ(mol_n(1).trimmed(), "WATER");
    EXPECT_FALSE(flag_molextra(1));
    EXPECT_EQ(molname(2).trimmed(), "13C");
    EXPECT_TRUE(flag_molextra(2));
    EXPECT_EQ(molname_extra(2).trimmed(), "Xx");
}

TEST_F(DataBases, DataBasesAreFoundCaseBlind) {
    write("COMPOUND.DAT", water);
    write("Element_Extra.dat", "Xx 13C\n");
    EXPECT_EQ(stored("water"), " H 2 o 1 1.0");
    EXPECT_EQ(stored("xx"), "13C");
}

TEST_F(DataBases, WithoutEngineDirectoryTheWorkingDirectoryIsUsed) {
    enginedir = "";
    write("compound.dat", water);
    EXPECT_EQ(stored("water"), " H 2 o 1 1.0");
}

}  // namespace
}  // namespace qvr
