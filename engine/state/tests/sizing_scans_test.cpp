/*
 * Checks which elements, flags and counts the sizing scans draw from a structure file and its
 * geometry files, and which stop texts and console lines bad input gives. The tests write small
 * files into the fixture's working folder, build the batch arrays and run MAKEMOLS_ALLOC on the
 * structure. The geometry tests then set nelstot_final to nels and run READMS_ALLOC_1, which
 * appends its finds after the structure's elements. Results come back through shared globals, so
 * the order of these calls matters, and cases run in a loop also check that one scan leaves
 * nothing behind for the next.
 */
#include "engine/state/sizing_scans.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/state/tests/sizing_fixture.hpp"

namespace qvr {
namespace {

using testing::geometry_head;
using testing::SizingTest;

class StructureScan : public SizingTest {
  public:
    // Overwrites the s.str that SetUp wrote, which is also the structure name batch takes by
    // default. g1.geo is only a name here: no test of this class writes that file.
    void scan(const std::string& text) {
        write("s.str", text);
        batch({"g1.geo"});
        MAKEMOLS_ALLOC();
    }
    // Entries are numbered from 1, and nels counts the structure's elements alone. The order is
    // kept, so the comparisons check it too.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= nels; ++i) out.push_back(name(i));
        return out;
    }
};

TEST_F(StructureScan, ElementsOfTheMolecules) {
    struct Case {
        std::vector<std::string> molecules;
        std::vector<std::string> names;
    };
    // Elements are listed in order of first appearance and once only: "Si 1 O 2" followed by "Si
    // 1" gives Si, O. The letters d and T are stored as 2H and 3H. Groups in parentheses and their
    // repeat counts do not change the list.
    const std::vector<Case> cases = {
        {{"Si 1 O 2", "Si 1"}, {"Si", "O"}},
        {{"d 1 O 1"}, {"2H", "O"}},
        {{"( Si 1 O 2 ) 3"}, {"Si", "O"}},
        {{"( Si 1 ) 2 ( O 2 ) 3"}, {"Si", "O"}},
        {{"Si 1 ( O 2 N 1 ) 3"}, {"Si", "O", "N"}},
        {{"( Si 1 ) 2 C 2"}, {"Si", "C"}},
        {{"Si 1", "T 2"}, {"Si", "3H"}},
    };
    for (const Case& c : cases) {
        scan(structure(c.molecules));
        EXPECT_EQ(nmols, static_cast<std::int32_t>(c.molecules.size()));
        EXPECT_EQ(names(), c.names) << c.molecules[0];
        EXPECT_FALSE(flagformula);
        EXPECT_FALSE(flagsurface);
    }
}

// A molecule whose second line starts with f, in either case and after blanks, gets entries of its
// own even for elements already listed. Si from molecule 1 is entry 1, and molecule 2 adds Si and
// O as entries 2 and 3, which auxel marks.
TEST_F(StructureScan, FormulaMoleculeIsAppendedApart) {
    for (const std::string line_b : {"f", "F 1", "  f"}) {
        scan("0 1000\n2\nSi 1\n2.3\n0 0\nSi 1 O 2\n" + line_b + "\n0 0\n");
        EXPECT_EQ(names(), (std::vector<std::string>{"Si", "Si", "O"})) << line_b;
        EXPECT_FALSE(auxel(1));
        EXPECT_TRUE(auxel(2));
        EXPECT_TRUE(auxel(3));
        EXPECT_TRUE(flagformula);
        EXPECT_EQ(imol_formula, 2);
    }
}

// The inclusion block counts as one of the two molecules but adds no element, so nels stays 1. Its
// keyword is matched in any case.
TEST_F(StructureScan, InclusionAsLastMolecule) {
    for (const std::string word : {"Sphere", "sPhErE"}) {
        scan("0 1000\n2\nSi 1\n2.3\n0 0\n" + word + " 10\n1 2\n3 4\nx\n0 0\n");
        EXPECT_EQ(nels, 1);
        EXPECT_TRUE(flagsphere) << word;
        EXPECT_FALSE(flagcylinder);
    }
    scan("0 1000\n2\nSi 1\n2.3\n0 0\ncylinder 10\n1 2\n3 4\nx\n0 0\n");
    EXPECT_TRUE(flagcylinder);
}

TEST_F(StructureScan, Refusals) {
    struct Case {
        std::string text;
        std::string stop;
        std::string console;
    };
    // In order: an inclusion with a molecule after it, a name of 7 characters where 5 are allowed,
    // a group that is not closed, an element without its amount inside a group, and a file that
    // ends inside the first of two molecules. The last one stops with a single blank, so its
    // reason stands on the console alone.
    const std::vector<Case> cases = {
        {"0 1000\n3\nSi 1\n2.3\n0 0\nsphere 1\n1\n1\nx\n0\nO 1\n2.3\n0 0\n",
         " Structure file s.str, line 6: sphere 1 - the inclusion block must be the last molecule",
         " Structure file s.str                has a \"sphere\" not given as last molecule "
         "alloc\n"},
        {structure({"Silicon 1"}),
         " Structure file s.str, line 3: Silicon 1 - the element name Silicon has more than 5 "
         "characters",
         " Element name in a structure file with more than 5 characters alloc Silicon\n"},
        {structure({"( Si 1 O 2 3"}), "Sub-mol in a structure file is wrong has ( no ) alloc", ""},
        {structure({"( Si 1 O ) 2"}), "Sub-mol in a structure file is wrong alloc", ""},
        {"0 1000\n2\nSi 1\n2.3\n", " ",
         " Problem with structure file s.str                in sample alloc  1\n"},
    };
    for (const Case& c : cases) {
        // The captured console grows through the whole test, so its length is noted first and only
        // the text this case adds is compared.
        const std::string before = console_text();
        EXPECT_EQ(stop_text([&] { scan(c.text); }), c.stop) << c.text;
        EXPECT_EQ(console_text().substr(before.size()), c.console) << c.text;
    }
    batch({"g1.geo"}, "none.str");
    EXPECT_EQ(stop_text(MAKEMOLS_ALLOC), " ");
    EXPECT_NE(
        console_text().find(" Problem with structure file none.str             in sample alloc  1"),
        std::string::npos);
}

TEST_F(StructureScan, SurfaceSection) {
    struct Case {
        std::string tail;
        bool surface;
    };
    // The flag needs a whole section with nonzero values in certain places: the first number of
    // the first and second lines and the second number of the third. The 0 that ends "4 0" does no
    // harm, as the first case shows. A section cut short leaves the flag false.
    const std::vector<Case> cases = {
        {"surface\n2 3\n4 0\n1 2\n", true},
        {"SURFACE roughness\n2 3\n4 0\n1 2\n", true},
        {"surface\n0 3\n4 0\n1 2\n", false},
        {"surface\n2 3\n0 0\n1 2\n", false},
        {"surface\n2 3\n4 0\n1 0\n", false},
        {"surface\n2 3\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        scan(structure({"Si 1"}, c.tail));
        EXPECT_EQ(flagsurface, c.surface) << c.tail;
    }
}

TEST_F(StructureScan, NinetyThirdElementIsRefused) {
    // Four molecules of 23 new elements each fill the list.
    std::vector<std::string> molecules;
    for (int m = 0; m < 4; ++m) {
        std::string line;
        // Numbers the names without a gap or repeat, from E1 to E92 (23 * 3 + 23), since a
        // repeated name would not take a new entry.
        for (int e = 1; e <= 23; ++e) line += "E" + std::to_string(23 * m + e) + " 1 ";
        molecules.push_back(line);
    }
    scan(structure(molecules));
    EXPECT_EQ(nels, 92);
    molecules.push_back("Xx 1");
    EXPECT_EQ(
        stop_text([&] { scan(structure(molecules)); }),
        " More than 92 elements in structure file s.str and the geometry files of sample   1");
}

class GeometryScan : public SizingTest {
  public:
    // Structure Si, O and one geometry with these keyword lines.
    void scan(const std::string& keywords, const std::string& ions = "4He 4He") {
        write("g1.geo", geometry_head(ions) + keywords);
        batch({"g1.geo"});
        // Drops the array an earlier scan in the same test may have left. Tests that call the
        // scans once by hand do without this.
        nmols_stop.deallocate();
        MAKEMOLS_ALLOC();
        // The geometry scan counts on from this total, so it must be set after MAKEMOLS_ALLOC has
        // found nels and before READMS_ALLOC_1 runs.
        nelstot_final = nels;
        READMS_ALLOC_1();
    }
    // Entries nels + 1 to nelstot_final are those the geometry files brought in.
    std::vector<std::string> added() const {
        std::vector<std::string> out;
        for (std::int32_t i = nels + 1; i <= nelstot_final; ++i) out.push_back(name(i));
        return out;
    }
};

TEST_F(GeometryScan, ElementsOfFoilsAndLayers) {
    using V = std::vector<std::string>;
    struct Case {
        std::string keywords;
        std::string ions;
        V added;
    };
    // A dead layer puts Si after each of its elements, even though Si is already in the structure:
    // "Al 1 Au 1" gives Al, Si, Au, Si. Foils add only new names, so O is left out of "C 1 O 1".
    // With the ions "1H X" the foil lines carry a leading number before the pairs. A line starting
    // with a backslash is passed over, while an empty line ends the scan.
    const std::vector<Case> cases = {
        {"dead 50\nAl 1 Au 1\n", "4He 4He", V{"Al", "Si", "Au", "Si"}},
        {"beamfoil 1\nC 1 O 1\n", "4He 4He", V{"C"}},
        {"foil 2\n100 Be 1\n50 Al 1 C 1\n", "1H X", V{"Be", "Al", "C"}},
        {"foil 2\nAl 1 C 1\n", "4He 4He", V{"Al", "C"}},
        {"NIL 2\n", "4He 4He", V{}},
        {"Si\ndead 50\nAl 1\n", "4He 4He", V{"Al", "Si"}},
        {"\\ dead 50\ndead 5\nFe 1\n", "4He 4He", V{"Fe", "Si"}},
        {"\ndead 5\nFe 1\n", "4He 4He", V{}},
    };
    for (const Case& c : cases) {
        scan(c.keywords, c.ions);
        EXPECT_EQ(added(), c.added) << c.keywords;
        EXPECT_EQ(nelstot_final, nels + static_cast<std::int32_t>(c.added.size()));
    }
}

// The lines around element lines and layer lines are scanned as the keyword section reads
// them: a line it takes as a keyword line is scanned as one, whatever came before it.
TEST_F(GeometryScan, LinesTheKeywordSectionTakesAsKeywordLines) {
    using V = std::vector<std::string>;
    struct Case {
        std::string keywords;
        V added;
    };
    // The expected lists tell how a line was taken. In "dead 50", "foil 1 0", "Al 1" the result is
    // Al without a following Si, so Al was read as a foil's element and not as the dead layer's.
    const std::vector<Case> cases = {
        // After a one-word element line: its polynomial, or a keyword line of its own.
        {"Si\nbeamfoil 1\nC 1\n", V{"C"}},
        {"Si\nfoil 1\nAl 1\n", V{"Al"}},
        {"Si\nSi\ndead 5\nFe 1\n", V{"Fe", "Si"}},
        {"Si\n300 1 0 0 0\nbeamfoil 1\nC 1\n", V{"C"}},
        {"Si\n300 1 2\nbeamfoil 1\nC 1\n", V{"C"}},
        // co and elfit alone are no keyword lines that read more.
        {"co\nbeamfoil 1\nC 1\n", V{"C"}},
        {"CO\nbeamfoil 1\nC 1\n", V{"C"}},
        {"co 1.5\nbeamfoil 1\nC 1\n", V{"C"}},
        {"co 1 2\nbeamfoil 1\nC 1\n", V{"C"}},
        {"elfit\nbeamfoil 1\nC 1\n", V{"C"}},
        // An explicit double-scattering line's selection line.
        {"ds 100 5 2 1\n+Si\nbeamfoil 1\nC 1\n", V{"C"}},
        // A line of odd length after a beam foil or dead layer is the next keyword line.
        {"beamfoil 1\nSi\nbeamfoil 2\nN 1\n", V{"N"}},
        {"dead 50\nfoil 1 0\nAl 1\n", V{"Al"}},
        {"dead 50\n\n", V{}},
        // Without the thickness word the keyword section reads no composition line.
        {"beamfoil\nC 1\n", V{}},
        {"dead\nAl 1\n", V{}},
        {"foil\nAl 1\n", V{}},
    };
    for (const Case& c : cases) {
        scan(c.keywords);
        EXPECT_EQ(added(), c.added) << c.keywords;
    }
}

TEST_F(GeometryScan, ActiveLayerThicknesses) {
    write("Act.dat", "350\n1 2 3\n");
    struct Case {
        std::string keywords;
        std::int32_t thick;
    };
    // The thickness is the first number of the named file or the third number on the line. A
    // missing file, a word or 0 gives 1. The case giving 1 right after the one giving 5 shows that
    // the value is not carried over between scans.
    const std::vector<Case> cases = {
        {"ACTIVE Act.dat\n", 350}, {"active 30 50 5\n", 5}, {"active 30 50 x\n", 1},
        {"active gone.dat\n", 1},  {"active 30 50 0\n", 1},
    };
    for (const Case& c : cases) {
        scan(c.keywords);
        EXPECT_EQ(nthick_active, c.thick) << c.keywords;
        EXPECT_EQ(nelstot_final, nels) << c.keywords;  // Si is already an element
    }
}

TEST_F(GeometryScan, MolecularStoppingLines) {
    write("g2.geo", geometry_head() + "molstop a b\n");
    write("g1.geo", geometry_head() + "molfit 1 2\nmolfit 3 4\nmolstop x y\nelfit 1 2\n");
    batch({"g1.geo", "g2.geo"});
    MAKEMOLS_ALLOC();
    nelstot_final = nels;
    READMS_ALLOC_1();
    // Two molfit lines and one molstop line make 3; the elfit line is not counted.
    EXPECT_EQ(nmols_stop(1), 3);
    EXPECT_EQ(nmols_stop(2), 1);
    // The shared geometry index is left one past the last of the two geometries.
    EXPECT_EQ(iong, 3);
}

TEST_F(GeometryScan, HeadLines) {
    // A third ion name is refused here, while the head further down with numbers after its two
    // ions is read by IREADGEO_ALLOC without a stop.
    EXPECT_EQ(stop_text([&] { scan("", "4He 4He 1H"); }),
              "Something wrong with ion in/out line in the geometry file");
    // A readgeo line makes the head ten lines long in both head readers, in any case.
    for (const std::string word : {"ReadGeo", "readgeo"}) {
        write("g1.geo", word + " x.geo\n" + geometry_head("1H X") + "dead 1\nFe 1\n");
        batch({"g1.geo"});
        nmols_stop.deallocate();
        MAKEMOLS_ALLOC();
        nelstot_final = nels;
        READMS_ALLOC_1();
        // Si and O from the structure, then Fe and the Si that follows it in the dead layer. A
        // head taken one line too short or too long would miss the keyword.
        EXPECT_EQ(nelstot_final, 4) << word;
        TextFile geo;
        ASSERT_TRUE(geo.open("g1.geo"));
        EXPECT_EQ(IREADGEO_ALLOC(geo), "PIX");
        std::string next;
        // IREADGEO_ALLOC must leave the file just after the head, so the next line read is the
        // first keyword line.
        ASSERT_TRUE(geo.read_line(next));
        EXPECT_EQ(next, "dead 1");
    }
    // Comment lines in the head are passed over.
    write("g1.geo",
          "\\ note\n6\n1 1024\n\\ ions\n4He 4He 1 2 3 4\n2000\n15\nIBM\n165 0 15\n1\n2 10\nnil\n");
    TextFile geo;
    ASSERT_TRUE(geo.open("g1.geo"));
    EXPECT_EQ(IREADGEO_ALLOC(geo), "NON");
    std::string next;
    ASSERT_TRUE(geo.read_line(next));
    EXPECT_EQ(next, "nil");
}

TEST_F(GeometryScan, MissingGeometryFile) {
    write("g1.geo", geometry_head());
    batch({"g1.geo", "g2.geo"});
    MAKEMOLS_ALLOC();
    nelstot_final = nels;
    // The first geometry has a head and no keywords, so it passes; the stop comes from g2.geo,
    // which is never written.
    EXPECT_EQ(stop_text(READMS_ALLOC_1), " ");
    EXPECT_NE(console_text().find(
                  " Problem with geometry file g2.geo               number  2 of sample  1"),
              std::string::npos);
}

TEST_F(GeometryScan, NinetyThirdEntryIsRefused) {
    // 88 elements in the structure, four more in the beam foil fill the list.
    std::vector<std::string> molecules;
    for (int m = 0; m < 4; ++m) {
        std::string line;
        for (int e = 1; e <= 22; ++e) line += "E" + std::to_string(22 * m + e) + " 1 ";
        molecules.push_back(line);
    }
    // Replaces the Si and O structure for both scans below, since scan in this class writes only
    // g1.geo. The names run from E1 to E88.
    write("s.str", structure(molecules));
    scan("beamfoil 1\nAa 1 Bb 1 Cc 1 Dd 1\n");
    EXPECT_EQ(nelstot_final, 92);
    EXPECT_EQ(
        stop_text([&] { scan("beamfoil 1\nAa 1 Bb 1 Cc 1 Dd 1 Ee 1\n"); }),
        " More than 92 elements in structure file s.str and the geometry files of sample   1");
}

}  // namespace
}  // namespace qvr
