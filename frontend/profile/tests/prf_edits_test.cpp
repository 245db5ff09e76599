/*
 * Checks the edits made to profiles, both directly in a file and in a loaded record, and how a
 * profile is carried over when its structure changes. The file cases write a profile, apply one
 * edit and compare the complete text, so column order, spacing and the digits of each number are
 * all pinned. The record cases compare the edited arrays with an untouched copy, because values,
 * fractions and variation flags have to move together. The last cases first match the logical
 * elements (LEs) of an old and a new structure, then use such a column map to rearrange the
 * profile and, where it applies, its flag file.
 */
#include "frontend/profile/prf_edits.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using profile_test::ProfileTest;

// Holds the starting profile for the file edits: two layers with a thickness in column 0 and two
// amounts in columns 1 and 2.
class PrfEditsTest : public ProfileTest {
  protected:
    // The text after the bar is a comment. Successful edits drop it, so its survival shows that a
    // refused edit did not rewrite the file.
    const std::string raw = "2\n100 1 0 | Si O\n50 0 1\n";
};

TEST_F(PrfEditsTest, ColumnEditsOfTheFile) {
    // Column 0 is the thickness and can be edited like the others. Adding at n puts a column of
    // zeros after column n, so "add 0" turns "100 1 0" into "100 0 1 0".
    struct Case {
        const char* what;
        std::function<bool()> edit;
        const char* result;
    } cases[] = {
        {"add 2", [] { return Mod::PRFaddLE(2, "p.prf"); }, "2\n 100  1  0  0 \n 50  0  1  0 \n"},
        {"add 0", [] { return Mod::PRFaddLE(0, "p.prf"); }, "2\n 100  0  1  0 \n 50  0  0  1 \n"},
        {"del 0", [] { return Mod::PRFdelLE(0, "p.prf"); }, "2\n 1  0 \n 0  1 \n"},
        {"del 1", [] { return Mod::PRFdelLE(1, "p.prf"); }, "2\n 100  0 \n 50  1 \n"},
        {"del 2", [] { return Mod::PRFdelLE(2, "p.prf"); }, "2\n 100  1 \n 50  0 \n"},
        {"swap 1 2", [] { return Mod::PRFswap(1, 2, "p.prf"); }, "2\n 100  0  1 \n 50  1  0 \n"},
        {"swap 0 2", [] { return Mod::PRFswap(0, 2, "p.prf"); }, "2\n 0  1  100 \n 1  0  50 \n"},
    };
    // The file is written again for each case, since the edit before it has replaced the text.
    for (const auto& c : cases) {
        write("p.prf", raw);
        EXPECT_TRUE(c.edit()) << c.what;
        EXPECT_EQ(read("p.prf"), c.result) << c.what;
    }
    // Negative values and exponents as the engine reads them.
    write("p.prf", "1\n100 -.25 1E-05\n");
    EXPECT_TRUE(Mod::PRFaddLE(2, "p.prf"));
    // A number without a sign is written with a blank in front and each number with a blank after
    // it. Hence "-.25" has one blank before it and "1E-05" has two.
    EXPECT_EQ(read("p.prf"), "1\n 100 -.25  1E-05  0 \n");
    // Every value keeps the digits the file held, beyond what a single's short form shows.
    write("p.prf", "1\n123456.789 0.123456789 1.23456e-6\n");
    EXPECT_TRUE(Mod::PRFaddLE(2, "p.prf"));
    EXPECT_EQ(read("p.prf"), "1\n 123456.789  0.123456789  1.23456e-6  0 \n");
    // The swap moves the texts themselves, so both numbers keep their digits in their new columns.
    EXPECT_TRUE(Mod::PRFswap(0, 1, "p.prf"));
    EXPECT_EQ(read("p.prf"), "1\n 0.123456789  123456.789  1.23456e-6  0 \n");
}

TEST_F(PrfEditsTest, OutOfRangeEditsLeaveTheFile) {
    struct Case {
        const char* what;
        std::function<bool()> edit;
        const char* message;
        const char* title;
    } cases[] = {
        {"add 3", [] { return Mod::PRFaddLE(3, "p.prf"); },
         "insertion point not within profile file range, {0, 2}", "PRFaddLE"},
        {"add -1", [] { return Mod::PRFaddLE(-1, "p.prf"); },
         "insertion point not within profile file range, {0, 2}", "PRFaddLE"},
        {"del 3", [] { return Mod::PRFdelLE(3, "p.prf"); },
         "deletion point not within profile file range, {0, 2}", "PRFdelLE"},
        {"swap 3 1", [] { return Mod::PRFswap(3, 1, "p.prf"); },
         "First logical element, #3, not within profile file range, {0, 2}", "PRFswap"},
        {"swap 1 4", [] { return Mod::PRFswap(1, 4, "p.prf"); },
         "Second logical element, #4, not within profile file range, {0, 2}", "PRFswap"},
    };
    for (const auto& c : cases) {
        write("p.prf", raw);
        dialogs.answerBox(vb::vbOK, c.message);
        EXPECT_FALSE(c.edit()) << c.what;
        EXPECT_EQ(dialogs.boxes.back().title, c.title);
        // The file must equal the original text including its comment, so a refused edit may not
        // even normalise the spacing.
        EXPECT_EQ(read("p.prf"), raw) << c.what;
    }
}

TEST_F(PrfEditsTest, RawRead) {
    write("p.prf", raw);
    Mod::PRFrec rec;
    ASSERT_TRUE(Mod::PRFsetrawOK(rec, "p.prf"));
    EXPECT_EQ(rec.numLayers, 2);
    EXPECT_EQ(rec.numLE, 2);  // the comment is no column
    // Layers are numbered from 1 and columns from 0, so (2, 0) is the thickness of the second
    // layer.
    EXPECT_EQ(rec.Values(2, 0), 50);
    EXPECT_EQ(rec.Values(2, 2), 1);

    dialogs.answerBox(vb::vbOK, "Profile file, x.prf appears not to exist");
    EXPECT_FALSE(Mod::PRFsetrawOK(rec, "x.prf"));
    EXPECT_EQ(dialogs.boxes.back().title, "PRFsetrawOK");
    // A profile counts as corrupted when it has fewer layer lines than it declares, as with 3
    // declared and 1 present, or when it declares none.
    for (const char* text : {"3\n100 1 0\n", "1\n", "0\n100 1 0\n"}) {
        write("x.prf", text);
        dialogs.answerBox(vb::vbOK, "Corrupted profile file, x.prf");
        EXPECT_FALSE(Mod::PRFsetrawOK(rec, "x.prf")) << text;
        EXPECT_EQ(dialogs.boxes.back().title, "PRFsetrawOK");
    }
    // A missing file met by an edit names the edit.
    dialogs.answerBox(vb::vbOK, "Profile file, x2.prf appears not to exist");
    EXPECT_FALSE(Mod::PRFdelLE(1, "x2.prf"));
    EXPECT_EQ(dialogs.boxes.back().title, "PRFdelLE");
    // The failed edit must not leave a new file behind under the missing name.
    EXPECT_FALSE(exists("x2.prf"));

    // Without a name: the working profile, then QVR.PRF.
    write("QVR.PRF", raw);
    // No working profile has been named yet, so the edit goes to QVR.PRF.
    EXPECT_TRUE(Mod::PRFdelLE(1));
    EXPECT_EQ(read("QVR.PRF"), "2\n 100  0 \n 50  1 \n");
    Mod::PRFworkName = "temporaryQVR.PRF";
    write("temporaryQVR.PRF", raw);
    EXPECT_TRUE(Mod::PRFswap(1, 2));
    EXPECT_EQ(read("temporaryQVR.PRF"), "2\n 100  0  1 \n 50  1  0 \n");
    // QVR.PRF still shows the earlier deletion and not the swap, so only the working profile was
    // edited.
    EXPECT_EQ(read("QVR.PRF"), "2\n 100  0 \n 50  1 \n");
}

// Supplies a record whose values, fractions and flags differ from one layer to the next, so an
// array that failed to move with the others shows up.
class PrfRecordEditsTest : public ProfileTest {
  protected:
    // Three layers with roughness and its variation column, flags that tell the rows apart.
    Mod::PRFrec threeLayers() {
        structure(2, false, 1);
        Mod::PRFrec rec = record({{100, 1, 0, 5, 1}, {200, 0, 1, 6, 0}, {300, 1, 1, 7, 1}}, 2);
        rec.roughFL = -1;
        rec.roughVarFL = -1;
        // Values and fractions number layers from 1, but the flags number them from 0, so layer r
        // has its flags in row r - 1. The flags alternate: column 0 holds -1 for layer 1 and 0 for
        // layer 2. Neighbouring layers therefore differ in each column, and a missed shift by one
        // row is noticed.
        for (int r = 1; r <= 3; ++r) {
            for (int j = 0; j <= 4; ++j) {
                rec.Fractions(r, j) = rec.Values(r, j) / 10;
                rec.VarFlags(r - 1, j) = (j + r) % 2 ? -1 : 0;
            }
        }
        return rec;
    }
};

TEST_F(PrfRecordEditsTest, DeletingALayerMovesWholeRows) {
    const Mod::PRFrec old = threeLayers();
    Mod::PRFrec rec = threeLayers();
    // The second argument is the position to delete and the third the position to insert at, with
    // -1 for the one not wanted. The last argument chooses layers when true and columns when
    // false.
    ASSERT_TRUE(Mod::EditPRFrec(rec, 2, -1, true));
    EXPECT_EQ(rec.numLayers, 2);
    for (int j = 0; j <= 4; ++j) {
        EXPECT_EQ(rec.Values(1, j), old.Values(1, j)) << j;
        EXPECT_EQ(rec.Values(2, j), old.Values(3, j)) << j;
        EXPECT_EQ(rec.Fractions(2, j), old.Fractions(3, j)) << j;
        // Layer 3 has become layer 2, so its flags move from row 2 to row 1.
        EXPECT_EQ(rec.VarFlags(1, j), old.VarFlags(2, j)) << j;
        // The row left free at the end is cleared and not left with a second copy of layer 3.
        EXPECT_EQ(rec.Values(3, j), 0) << j;
    }
}

TEST_F(PrfRecordEditsTest, InsertingALayer) {
    const Mod::PRFrec old = threeLayers();
    Mod::PRFrec rec = threeLayers();
    ASSERT_TRUE(Mod::EditPRFrec(rec, -1, 1, true));
    EXPECT_EQ(rec.numLayers, 4);
    // The arrays have to grow with the count, or the old layer 3 would have no row 4 to move into.
    EXPECT_EQ(rec.Values.UBound(1), 4);
    EXPECT_EQ(rec.VarFlags.UBound(1), 4);
    for (int j = 0; j <= 4; ++j) {
        // The new layer starts with zeros in its values and flags, and the old layers each move
        // down by one.
        EXPECT_EQ(rec.Values(1, j), 0) << j;
        EXPECT_EQ(rec.VarFlags(0, j), 0) << j;
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(rec.Values(r + 1, j), old.Values(r, j)) << r << j;
            EXPECT_EQ(rec.Fractions(r + 1, j), old.Fractions(r, j)) << r << j;
            EXPECT_EQ(rec.VarFlags(r, j), old.VarFlags(r - 1, j)) << r << j;
        }
    }
    // Positions out of range change nothing.
    Mod::PRFrec same = threeLayers();
    // A layer is inserted before an existing one, so with three layers position 4 is refused and
    // cannot be used to append.
    EXPECT_FALSE(Mod::EditPRFrec(same, -1, 4, true));
    // Deleting and inserting in the same call is refused too.
    EXPECT_FALSE(Mod::EditPRFrec(same, 1, 2, true));
    EXPECT_EQ(same.numLayers, 3);
    EXPECT_EQ(same.Values(3, 0), 300);
}

// The digits a layer was read with go with it when a layer is added or deleted above it.
TEST_F(PrfRecordEditsTest, AMovedLayerKeepsTheDigitsItWasReadWith) {
    structure(2);
    write("fine.prf", "2\n10.123456 1 1.23456e-6\n123456.789 0 1\n");
    Mod::PRFrec rec;
    ASSERT_TRUE(Mod::LoadPRFrec("fine.prf", rec));
    ASSERT_TRUE(Mod::EditPRFrec(rec, -1, 1, true));
    // The record is saved under another name, so the text compared below comes from the record and
    // not from the file it was loaded from.
    rec.PRFname = "saved.prf";
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    // Digits such as 123456.789 must come from the text kept with each layer, as a
    // single-precision value could not hold them. The new layer has no such text and is written as
    // zeros.
    EXPECT_EQ(read("saved.prf"), " 3 \n0 0 0 \n10.123456 1 1.23456e-6 \n123456.789 0 1 \n \n");
    // The layer of thickness 10.123456 is second after the insertion above, so this deletes it,
    // and the last layer's text moves up with its values.
    ASSERT_TRUE(Mod::EditPRFrec(rec, 2, -1, true));
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    EXPECT_EQ(read("saved.prf"), " 2 \n0 0 0 \n123456.789 0 1 \n \n");
    // A column added before the second logical element moves the texts after it.
    ASSERT_TRUE(Mod::EditPRFrec(rec, -1, 2, false));
    ASSERT_EQ(Mod::WritePRFrec(rec), 0);
    // The new zero stands between the first amount, 0, and the second, 1, which has moved one
    // column to the right.
    EXPECT_EQ(read("saved.prf"), " 2 \n0 0 0 0 \n123456.789 0 0 1 \n \n");
}

TEST_F(PrfRecordEditsTest, InsertingAColumnBeforeTheExtraColumns) {
    // A, B and the inclusion LE, roughness with its variation column.
    structure(3, true, 1);
    Mod::PRFrec rec = record({{100, 1, 2, .2f, 1, 30, 1}, {50, 3, 4, .4f, 0, 20, 0}}, 3);
    rec.inclFL = rec.roughFL = rec.roughVarFL = -1;
    // Three logical elements, the inclusion's flag, the roughness and its flag make 6; the
    // thickness in column 0 is not counted.
    ASSERT_EQ(Mod::PRFcolumns(rec), 6);
    const Mod::PRFrec old = rec;
    ASSERT_TRUE(Mod::EditPRFrec(rec, -1, 2, false));
    EXPECT_EQ(rec.numLE, 4);
    EXPECT_EQ(Mod::PRFcolumns(rec), 7);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(rec.Values(r, 0), old.Values(r, 0));
        EXPECT_EQ(rec.Values(r, 1), old.Values(r, 1));
        EXPECT_EQ(rec.Values(r, 2), 0);
        // The extra columns must shift together with the elements. The roughness, for example,
        // moves from column 5 to column 6; if it stayed, it would be read as the inclusion's flag.
        for (int j = 2; j <= 6; ++j) EXPECT_EQ(rec.Values(r, j + 1), old.Values(r, j)) << r << j;
    }
}

TEST_F(PrfRecordEditsTest, ArrayEditsAndRange) {
    // The array starts with two layers in rows 1 and 2, and row 0 is not counted in the row count.
    vb::Array2D<float> a(0, 2, 0, 1);
    a(1, 0) = 1;
    a(2, 0) = 2;
    std::int16_t rows = 2, cols = 1;
    EXPECT_FALSE(Mod::EditPRFarray(a, rows, cols, -1, 3, true));
    EXPECT_EQ(rows, 2);
    // The row count is passed by reference and goes from 2 to 3. The 2 that stood in row 2 is now
    // in row 3, with a zero row in its old place.
    EXPECT_TRUE(Mod::EditPRFarray(a, rows, cols, -1, 2, true));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(a(2, 0), 0);
    EXPECT_EQ(a(3, 0), 2);
    // Deleting row 1 removes the value 1. The zero row moves up to row 1, the value 2 to row 2,
    // and row 3 is cleared.
    EXPECT_TRUE(Mod::EditPRFarray(a, rows, cols, 1, -1, true));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(a(1, 0), 0);
    EXPECT_EQ(a(2, 0), 2);
    EXPECT_EQ(a(3, 0), 0);
    // Both ends belong to the range, so 2 is within 0 to 2 while -1 and 3 are not.
    EXPECT_TRUE(Mod::OutOfRange(-1, 0, 2));
    EXPECT_TRUE(Mod::OutOfRange(3, 0, 2));
    EXPECT_FALSE(Mod::OutOfRange(2, 0, 2));
}

TEST_F(PrfRecordEditsTest, Normalise) {
    structure(3, true);  // A, B and the inclusion LE
    Mod::PRFrec rec =
        record({{100, 1, 3, .2f, 0}, {50, 4e-5f, 5e-5f, .5f, 0}, {40, 2, 2, 0, 0}}, 3);
    rec.inclFL = -1;
    Mod::NormalisePRF(rec);
    // The inclusion is left out of the sum, so layer 1 divides by 1 + 3 = 4 and gives .25 and .75.
    // The inclusion's .2 is carried over unchanged.
    EXPECT_FLOAT_EQ(rec.Fractions(1, 1), .25f);
    EXPECT_FLOAT_EQ(rec.Fractions(1, 2), .75f);
    EXPECT_FLOAT_EQ(rec.Fractions(1, 3), .2f);
    // 4e-5 + 5e-5 is 9e-5, below the limit, so the fractions become 0 and are not scaled up. The
    // inclusion's fraction in the same layer is still kept.
    EXPECT_EQ(rec.Fractions(2, 1), 0);  // amounts summing below 1e-4
    EXPECT_EQ(rec.Fractions(2, 2), 0);
    EXPECT_FLOAT_EQ(rec.Fractions(2, 3), .5f);
    // Each element's amount over the profile: 100 x .25 + 40 x .5 and 100 x .75 + 40 x .5.
    EXPECT_FLOAT_EQ(rec.Fractions(0, 1), 45);
    EXPECT_FLOAT_EQ(rec.Fractions(0, 2), 95);
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(rec.Fractions(r, 0), 0);
}

}  // namespace

namespace {

// A structure of ordinary LEs: a name alone is an element, "107Ag/Ag" an isotope of its
// element, "=..." a molecule.
Mod::StructureRec les(const std::vector<std::string>& names) {
    Mod::StructureRec s;
    s.TRL.nLE = static_cast<std::int16_t>(names.size());
    s.LEcount = s.TRL.nLE;
    // The logical elements are numbered from 1, and so are filled at i + 1.
    s.TRL.LogElt.ReDim(0, s.TRL.nLE);
    int molecules = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Mod::LogEltRec& e = s.TRL.LogElt(static_cast<int>(i) + 1);
        std::string n = names[i];
        // -1 marks an LE that is not a molecule; molecules get 1, 2 and so on in the order they
        // appear.
        e.MolIndex = -1;
        if (n[0] == '=') {
            n = n.substr(1);
            e.MolIndex = static_cast<std::int16_t>(++molecules);
        } else if (const std::size_t slash = n.find('/'); slash != std::string::npos) {
            // The symbol has to be taken before the name is cut at the slash. "107Ag/Ag" gives the
            // symbol Ag, and 107Ag as formula and name.
            e.Symbol = n.substr(slash + 1);
            e.Isotope = -1;
            n = n.substr(0, slash);
        }
        e.Formula = e.Name = n;
    }
    return s;
}

}  // namespace

TEST_F(PrfEditsTest, EachLETakesTheColumnOfTheLEItWasBefore) {
    // Entry i of the result belongs to the i-th LE of the new structure and holds the old column
    // it takes, counted from 1, or 0 for a new LE. A column is given out once: of two silver
    // isotopes the first takes column 2 and the second gets 0. A molecule whose formula changed
    // keeps its column by its place, but Cu in the place of Ag does not.
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        std::vector<int> from;
    } cases[] = {
        {"an isotope for its element, appended", {"Au", "Ag", "Ti"}, {"Au", "Ti", "107Ag/Ag"}, {1, 3, 2}},
        {"and back", {"Au", "107Ag/Ag"}, {"Ag", "Au"}, {2, 1}},
        {"moved", {"Au", "Si", "O"}, {"Si", "O", "Au"}, {2, 3, 1}},
        {"added", {"Au", "Si"}, {"Au", "H", "Si"}, {1, 0, 2}},
        {"deleted", {"Au", "H", "Si"}, {"Au", "Si"}, {1, 3}},
        {"one element for another is a new LE", {"Au", "Ag"}, {"Au", "Cu"}, {1, 0}},
        {"a molecule edited in place", {"Au", "=Si 1 O 2"}, {"Au", "=Si 1 O 1.9"}, {1, 2}},
        {"two isotopes of one element", {"Si", "Ag"}, {"Si", "107Ag/Ag", "109Ag/Ag"}, {1, 2, 0}},
        {"blanks do not count", {"Si 1  O 2"}, {"Si 1 O 2"}, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mod::LEcolumnMap(les(c.before), les(c.after)), c.from) << c.what;
}

TEST_F(PrfEditsTest, AProfileFollowsItsStructuresLayout) {
    using L = Mod::PRFlayout;
    // A layout is the number of LEs without the inclusion, then whether inclusions and roughness
    // are present, each adding a value and a flag. With the map {2, 0, 1} the layer "10 1 0"
    // becomes "10 0 0 1": old column 2, a zero for the new LE, then old column 1.
    struct Case {
        const char* what;
        L before;
        std::vector<int> from;
        L after;
        const char* file;
        const char* result;  // nullptr: the file as it was
        bool ok;
    } cases[] = {
        {"moved and a new LE", {2, false, false}, {2, 0, 1}, {3, false, false},
         "2\n10 1 0\n20 0 1\n", "2\n 10  0  0  1 \n 20  1  0  0 \n", true},
        {"roughness added", {2, false, false}, {1, 2}, {2, false, true},
         "2\n10 1 0\n20 0 1\n", "2\n 10  1  0  0  0 \n 20  0  1  0  0 \n", true},
        {"inclusions added, the roughness kept after them", {2, false, true}, {1, 2}, {2, true, true},
         "1\n10 1 0 5 1\n", "1\n 10  1  0  0  0  5  1 \n", true},
        {"inclusions kept, an LE deleted", {2, true, false}, {2}, {1, true, false},
         "1\n10 1 3 .5 1\n", "1\n 10  3  .5  1 \n", true},
        {"roughness dropped", {2, false, true}, {1, 2}, {2, false, false},
         "1\n10 1 0 5 1\n", "1\n 10  1  0 \n", true},
        {"a roughness column without its flag", {2, false, true}, {1, 2}, {2, false, true},
         "1\n10 1 0 5\n", "1\n 10  1  0  5  0 \n", true},
        {"already in the new layout", {2, false, false}, {1, 2}, {2, false, true},
         "1\n10 1 0 0 0\n", nullptr, true},
        {"neither layout", {2, false, false}, {1, 2}, {3, false, false},
         "1\n10 1 0 0 0 0 0\n", nullptr, false},
    };
    for (const Case& c : cases) {
        write("qvr.prf", c.file);
        // A file already in the new layout counts as success and stays as it is, so following
        // twice does not add columns twice. One that fits neither layout is refused and also left
        // alone.
        EXPECT_EQ(Mod::PRFfollow(c.before, c.from, c.after), c.ok) << c.what;
        EXPECT_EQ(read("qvr.prf"), c.result ? c.result : c.file) << c.what;
    }
    EXPECT_EQ(dialogs.boxes.size(), 0u) << "no box for a file left alone";
    // No profile: nothing to follow, and none is made.
    std::filesystem::remove(std::filesystem::path(data) / "qvr.prf");
    // A missing profile counts as success, unlike in the direct edits, which report it.
    EXPECT_TRUE(Mod::PRFfollow({2, false, false}, {1, 0, 2}, {3, false, false}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "qvr.prf"));
}

TEST_F(PrfEditsTest, TheFlagFileFollowsQvrPrfUnlessTheEngineMarkedItAutomatic) {
    const Mod::PRFlayout two{2, false, false}, three{3, false, false};
    // The flag file has the profile's columns, so the same map applies: flags "1 1 0" become "1 0
    // 1 0", with 0 for the new LE. The word "auto" after the layer count marks the engine's own
    // flags, which stay untouched.
    struct Case {
        const char* what;
        const char* profile;
        const char* flags;
        const char* result;
    } cases[] = {
        {"the user's flags", "qvr.prf", "2\n1 1 0\n1 0 1\n", "2\n 1  0  1  0 \n 1  1  0  0 \n"},
        {"the engine's automatic flags", "qvr.prf", "  2 auto\n 1 1 0\n 1 0 1\n", nullptr},
        {"beside another profile", "other.prf", "2\n1 1 0\n1 0 1\n", nullptr},
    };
    for (const Case& c : cases) {
        write(c.profile, "2\n10 1 0\n20 0 1\n");
        write("QVRPRF.ORD", c.flags);
        EXPECT_TRUE(Mod::PRFfollow(two, {2, 1, 0}, three, c.profile)) << c.what;
        // The profile is rearranged in all three cases; only the treatment of the flag file
        // differs.
        EXPECT_EQ(read(c.profile), "2\n 10  0  1  0 \n 20  1  0  0 \n") << c.what;
        EXPECT_EQ(read("QVRPRF.ORD"), c.result ? c.result : c.flags) << c.what;
    }
}
