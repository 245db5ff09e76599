// A one-letter element ("H", "N", "O") is identified in its two-column form ("H "); the texts
// the structure model keeps of it carry no blank at their end, on a read, a parse and a new LE.

#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/structure/le_list.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;

class OneLetterElement : public ParserTest {
  protected:
    void SetUp() override {
        ParserTest::SetUp();
        Mod::FilePath = data;
        Mod::QVRverNum = 9505;
        Mod::CurSample = 1;
    }
};

// Typed text, the formula and the text with density the parser gives, and its length.
struct Case {
    const char* typed;
    const char* formula;
    const char* text;
};

TEST_F(OneLetterElement, TheParserGivesTheElementWithoutATrailingBlank) {
    const Case cases[] = {
        {"H", "H", "H"},
        {"n", "N", "N"},
        {"  O  ", "O", "O"},
        {"N 0.05", "N", "N 0.05"},
        {"13C", "13C", "13C"},
        {"Si", "Si", "Si"},
        {"Si 2.5", "Si", "Si 2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string t = c.typed;
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        EXPECT_LE(Mod::Parse_Mol(t, m, P), 0);
        EXPECT_EQ(m.Formula, c.formula);
        EXPECT_EQ(m.Text, c.text);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Read from a file: the LE's formula is the symbol, and a new LE is the first element that is
// no LE yet, not a second hydrogen.
TEST_F(OneLetterElement, AReadOneLetterLEIsTakenWhenANewLEIsMade) {
    write("t.str", structureText({"100", "3", "H", "0 10", "0 1", "N 0.05", "0 10", "0 1", "Si",
                                  "0 1e5", "s"}));
    const Mod::StructureRec s = readStructureT();
    ASSERT_EQ(s.TRL.nLE, 3);
    EXPECT_EQ(s.TRL.LogElt(1).Formula, "H");
    EXPECT_EQ(s.TRL.LogElt(2).Formula, "N");
    EXPECT_FLOAT_EQ(s.TRL.LogElt(2).Density, 0.05f);
    EXPECT_EQ(s.TRL.LogElt(3).Formula, "Si");

    Mod::LogEltRec fresh;
    ASSERT_TRUE(Mod::MakeNewLE(fresh, s.TRL));
    EXPECT_EQ(fresh.Formula, "He");
    EXPECT_EQ(fresh.Z, 2);

    // Written back, each molecule line is the symbol as the engine reads it.
    Mod::STRfile = s;
    ASSERT_TRUE(Mod::WriteStructureFile("w.str"));
    const std::string written = read("w.str");
    EXPECT_NE(written.find("\nH\n"), std::string::npos) << written;
    // The density in the file's number form.
    EXPECT_NE(written.find("\nN .05\n"), std::string::npos) << written;
}

}  // namespace
