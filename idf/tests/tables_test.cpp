// The built-in tag and unit tables, their loaders, the row look-up and the
// row splitter.
#include "idf/src/tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idf/tests/store_fixture.hpp"

namespace {

using namespace sarnow_test;

class Tables : public ::testing::Test {
  protected:
    void SetUp() override {
        use_table_lines(TableKind::Tags, nullptr);
        use_table_lines(TableKind::Units, nullptr);
        refuse_scratch_file(false);
        NOPENTAGS_IDF = 0;
        OPENTAGS_IDF.clear();
    }
    void TearDown() override { SetUp(); }
    void initialise_ok() {
        INITIALISE_IDF();
        ASSERT_EQ(IDF_OK, -1) << IDF_ERROR.str();
        ASSERT_EQ(text(IDF_ERROR), blanks(300));
    }
    int32_t row_of(const std::string& name) {
        for (int32_t i = 1; i <= NTAGS_IDF; ++i)
            if (TAGNAMES_IDF(i) == name) return i;
        return 0;
    }
    void open_tags(std::vector<std::string> tags) {
        OPENTAGS_IDF = std::move(tags);
        NOPENTAGS_IDF = static_cast<int32_t>(OPENTAGS_IDF.size());
    }
};

TEST_F(Tables, TagTable) {
    initialise_ok();
    ASSERT_EQ(NTAGS_IDF, 275);
    int groups = 0, data = 0;
    for (int32_t i = 1; i <= NTAGS_IDF; ++i) (is_true(TAGISGROUP_IDF(i)) ? groups : data)++;
    EXPECT_EQ(groups, 150);
    EXPECT_EQ(data, 125);
    EXPECT_EQ(TAGNAMES_IDF(1), "?xml");
    EXPECT_EQ(NTAGCHILDREN_IDF(1), 2);
    EXPECT_EQ(TAGNAMES_IDF(2), "idf");
    EXPECT_EQ(TAGNAMES_IDF(3), "users");
    EXPECT_EQ(TAGNAMES_IDF(275), "qvr:iong");

    int32_t widest = 0, widest_row = 0, longest = 0, longest_row = 0;
    for (int32_t i = 1; i <= NTAGS_IDF; ++i) {
        if (NTAGCHILDREN_IDF(i) > widest) widest = NTAGCHILDREN_IDF(i), widest_row = i;
        if (NTAGVALUES_IDF(i) > longest) longest = NTAGVALUES_IDF(i), longest_row = i;
    }
    EXPECT_EQ(widest, 14);
    EXPECT_EQ(TAGNAMES_IDF(widest_row), "beam");
    EXPECT_EQ(MAXTAGCHILDREN_IDF, 14);
    EXPECT_EQ(longest, 11);
    EXPECT_EQ(TAGNAMES_IDF(longest_row), "detectortype");

    const int32_t sample = row_of("sample");
    EXPECT_EQ(NTAGCHILDREN_IDF(sample), 7);
    const Slots want = {"users",     "notes",  "0", "description", "elementsandmolecules",
                        "structure", "spectra"};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(TAGCHILDREN_IDF(sample)[k], want[k]);

    const int32_t x = row_of("x");
    EXPECT_EQ(x, 52);
    EXPECT_EQ(TAGTYPES_IDF(x), "ar");
    EXPECT_EQ(TAGKINDS_IDF(x), "0");
    EXPECT_EQ(TAGQUANTITIES_IDF(x), "");
    EXPECT_EQ(TAGTYPES_IDF(row_of("xline")), "ac");
    const int32_t value = row_of("value");
    EXPECT_EQ(TAGKINDS_IDF(value), "q");
    EXPECT_EQ(TAGQUANTITIES_IDF(value), "");
    EXPECT_EQ(NTAGATTRIBUTES_IDF(value), 7);
    const int32_t shape = row_of("shape");
    EXPECT_EQ(NTAGVALUES_IDF(shape), 5);
    EXPECT_EQ(TAGVALUES_IDF(shape)[4], "other");
    EXPECT_EQ(TAGQUANTITIES_IDF(row_of("layerdensity")),
              "density");  // written with a trailing blank
    EXPECT_EQ(TAGQUANTITIES_IDF(76), "angle");
    EXPECT_TRUE(is_true(TAGAMBIGUOUS_IDF(76)));
    EXPECT_EQ(TAGPARENTS_IDF(76), "beam");
    EXPECT_EQ(TAGCHILDREN_IDF(row_of("massabsorptioncoeffficient"))[5],
              "massabsorptioncoeffficientdata");

    int spreads = 0;
    for (int32_t i = 1; i <= NTAGS_IDF; ++i) {
        if (TAGKINDS_IDF(i) == "s") {
            ++spreads;
            EXPECT_EQ(NTAGATTRIBUTES_IDF(i), 8) << TAGNAMES_IDF(i);
            EXPECT_EQ(TAGATTRIBUTES_IDF(i)[7], "mode");
        } else if (TAGKINDS_IDF(i) == "q") {
            EXPECT_EQ(NTAGATTRIBUTES_IDF(i), 7) << TAGNAMES_IDF(i);
            EXPECT_EQ(TAGATTRIBUTES_IDF(i)[0], "units");
        } else {
            EXPECT_EQ(NTAGATTRIBUTES_IDF(i), 0) << TAGNAMES_IDF(i);
        }
        EXPECT_FALSE(is_true(TAGOPEN_IDF(i)));
    }
    EXPECT_EQ(spreads, 5);
}

TEST_F(Tables, UnitTable) {
    initialise_ok();
    ASSERT_EQ(NQUANTITIES_IDF, 26);
    int32_t widest = 0, widest_row = 0;
    for (int32_t q = 1; q <= NQUANTITIES_IDF; ++q)
        if (NQUANTITYUNITS_IDF(q) > widest) widest = NQUANTITYUNITS_IDF(q), widest_row = q;
    EXPECT_EQ(widest, 43);
    EXPECT_EQ(QUANTITIES_IDF(widest_row), "calibrationparameter");
    EXPECT_EQ(QUANTITYUNITS_IDF(widest_row)[42], "none");
    auto row = [](const std::string& name) {
        for (int32_t q = 1; q <= NQUANTITIES_IDF; ++q)
            if (QUANTITIES_IDF(q) == name) return q;
        return 0;
    };
    for (const char* name : {"pressure", "energy", "areal density"})
        EXPECT_NE(row(name), 0) << name;
    EXPECT_EQ(QUANTITYUNITS_IDF(row("timeinterval"))[1], "ms");
    EXPECT_EQ(QUANTITYUNITS_IDF(row("stoppingpower"))[17], "MeV/m");
    EXPECT_EQ(NQUANTITYUNITS_IDF(row("stoppingpower")), 27);
    const int32_t last = row("atomictransition");
    EXPECT_EQ(last, 26);
    EXPECT_EQ(NQUANTITYUNITS_IDF(last), 1);
    EXPECT_EQ(QUANTITYUNITS_IDF(last)[0], "0");
    EXPECT_EQ(QUANTITYUNITS_IDF(row("energy"))[2], "MeV");
}

TEST_F(Tables, SecondLoadGivesTheSameTables) {
    initialise_ok();
    const auto names = TAGNAMES_IDF.v;
    const auto children = TAGCHILDREN_IDF.v;
    const auto units = QUANTITYUNITS_IDF.v;
    initialise_ok();
    EXPECT_EQ(TAGNAMES_IDF.v, names);
    EXPECT_EQ(TAGCHILDREN_IDF.v, children);
    EXPECT_EQ(QUANTITYUNITS_IDF.v, units);
}

TEST_F(Tables, BuiltinLinesAreKeptAsWritten) {
    EXPECT_EQ(kBuiltinTagLines.size(), 25u + 296u);
    EXPECT_EQ(kBuiltinTagLines[5],
              "then, whether it is a \x7f"
              "group of tags (y) or a data tag (n);");
    EXPECT_EQ(kBuiltinTagLines[7], "\t0  is none");
    EXPECT_EQ(kBuiltinTagLines[25], "");
    EXPECT_EQ(kBuiltinTagLines.back(),
              "=====HERE ENDS GROUP QVR variables ======================HERE ENDS GROUP QVR "
              "variables =====");
    EXPECT_EQ(kBuiltinUnitLines.back(), "0");
    EXPECT_EQ(kBuiltinUnitLines[1], "DO NOT EDIT THIS FILE!!!!! IDF UNITS INCLUDED IN V1.02");
}

TEST_F(Tables, RowLookUpFollowsTheInnermostOpenTag) {
    initialise_ok();
    struct Case {
        std::vector<std::string> open;
        const char* name;
        int32_t row;
    } cases[] = {
        {{"idf", "sample", "spectra", "spectrum", "beam"}, "beamangularspread", 76},
        {{"energyspreaddefault"}, "beamangularspread", 188},
        {{"simulation", "energyspreadoverride"}, "beamangularspread", 232},
        {{}, "beamangularspread", 76},
        {{"spectrum"}, "beamangularspread", 0},
        {{}, " beam", 67},
        {{}, "Beam", 0},
        {{}, "nosuchtag", 0},
        {{"beam"}, "beamenergy", 71},
    };
    for (const Case& c : cases) {
        open_tags(c.open);
        EXPECT_EQ(GET_IDFNTAG_IDF(c.name), c.row) << c.name;
    }
}

TEST(Parse, SplitsAtBlanksAndTabs) {
    std::vector<std::string> words;
    std::string row = "a\tb  c";
    EXPECT_EQ(PARSE_IDF_A3000(row, static_cast<int32_t>(row.size()), 72, words), 3);
    EXPECT_EQ(words[0], "a");
    EXPECT_EQ(words[1], "b");
    EXPECT_EQ(words[2], "c");
    row = " \t  ";
    EXPECT_EQ(PARSE_IDF_A3000(row, static_cast<int32_t>(row.size()), 72, words), 0);
    EXPECT_EQ(words[2], "c");  // the list as it was
    row = "\t  abcdefgh x";
    EXPECT_EQ(PARSE_IDF_A3000(row, static_cast<int32_t>(row.size()), 4, words), 2);
    EXPECT_EQ(words[0], "abcd");
    EXPECT_EQ(words[1], "x");
    std::string many;
    for (int k = 0; k < 600; ++k) many += "w ";
    EXPECT_EQ(PARSE_IDF_A3000(many, static_cast<int32_t>(many.size()), 72, words), 600);
}

TEST_F(Tables, LoaderFailures) {
    const std::vector<std::string> head = {"=====HEADER START=====", "=====HEADER END====="};
    auto with = [&](std::vector<std::string> rows) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), rows.begin(), rows.end());
        return lines;
    };
    struct Case {
        std::vector<std::string> lines;
        bool refuse;
        const char* message;
    } cases[] = {
        {with({"idf y sample", "x n c"}), false,
         "file idf_tags has following entry wrong, will abort: x n c"},
        {with({"lonely"}), false, "file idf_tags has following entry wrong, will abort: lonely"},
        {with({"user n c 0", "", "user n c 0"}), false, "tag user duplicated in idf_tags"},
        {with({"x n c z"}), false, "Undefined error reading file idf_tags"},
        {with({"idf y"}), true, "scratch file for idf_tags could not be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DEALLOCATE_IDF_ALL();
        use_table_lines(TableKind::Tags, &c.lines);
        refuse_scratch_file(c.refuse);
        INITIALISE_IDF();
        EXPECT_EQ(IDF_OK, 0);
        EXPECT_EQ(IDF_ERROR.str(), c.message);
        EXPECT_FALSE(is_true(TAGS_DEFINED_IDF));
        EXPECT_FALSE(is_true(UNITS_DEFINED_IDF));
        EXPECT_EQ(NQUANTITIES_IDF, 0);
    }
    // a row that is refused leaves the arrays of an earlier load in place
    use_table_lines(TableKind::Tags, nullptr);
    refuse_scratch_file(false);
    initialise_ok();
    const std::vector<std::string> bad = with({"x n c"});
    use_table_lines(TableKind::Tags, &bad);
    INITIALISE_IDF();
    EXPECT_EQ(NTAGS_IDF, 275);
    EXPECT_FALSE(is_true(TAGS_DEFINED_IDF));
    EXPECT_TRUE(is_true(UNITS_DEFINED_IDF));
}

TEST_F(Tables, UnitLoaderAloneAndTheGuard) {
    initialise_ok();
    const std::vector<std::string> units = {"=====HEADER START=====",
                                            "=====HEADER END=====",
                                            "=ignored",
                                            "speed ",
                                            "m/s",
                                            "=odd",
                                            " ",
                                            "colour",
                                            "red"};
    use_table_lines(TableKind::Units, &units);
    DEFINE_UNITS_IDF();
    EXPECT_EQ(IDF_OK, kTrue);
    ASSERT_EQ(NQUANTITIES_IDF, 2);
    EXPECT_EQ(QUANTITIES_IDF(1), "speed");
    EXPECT_EQ(NQUANTITYUNITS_IDF(1), 2);
    EXPECT_EQ(QUANTITYUNITS_IDF(1)[1], "=odd");
    EXPECT_EQ(QUANTITYUNITS_IDF(2)[0], "red");
    EXPECT_EQ(QUANTITYUNITS_IDF(2)[1], "");

    UNITS_DEFINED_IDF = kFalse;
    EXPECT_FALSE(tables_guard_passes());
    EXPECT_EQ(IDF_ERROR.str(),
              "routine define_units_idf has not been successfully called beforehand");
}

}  // namespace
