// The marks of a logical element's range lines and the sections after the logical elements,
// read as the engine reads them, and written back so that the engine reads the same
// structure again.

#include <sstream>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;

class StructureMarks : public ParserTest {
  protected:
    void SetUp() override {
        ParserTest::SetUp();
        Mod::FilePath = data;
        Mod::QVRverNum = 9505;
        Mod::CurSample = 1;
        Mod::PRFfile.numLayers = 3;
    }
    std::int16_t readLines(const std::vector<std::string>& lines, std::string name = "t") {
        write(name + ".str", structureText(lines));
        std::int16_t flag = 99;
        Mod::QVRcontrol::ReadStructureFile(name, flag);
        return flag;
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(read(name));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    const Mod::LogEltRec& le(int i) const { return Mod::STRfile.TRL.LogElt(i); }
};

// Si with the given concentration line, then O.
std::vector<std::string> siWithConcLine(const std::string& conc) {
    return {"100", "2", "Si", "0 1000", conc, "O", "0 0", "0 1"};
}

// The first word of the line decides its kind, and a third word d carries the limits in
// depth, as in the engine; nothing else on the line changes what it is.
TEST_F(StructureMarks, TheConcentrationLineIsReadByItsFirstWordAsTheEngineReadsIt) {
    struct Case {
        const char* line;
        bool substrate, pure, inDepth;
        float min, max;
    };
    const Case cases[] = {
        {"0.2 0.8 d", false, false, true, 0.2f, 0.8f},
        {"0.2 0.8 D", false, false, true, 0.2f, 0.8f},
        {"0.2 0.8 depth", false, false, true, 0.2f, 0.8f},
        {"0.2 0.8 d x", false, false, false, 0.2f, 0.8f},
        {"0.2 0.8 s", false, false, false, 0.2f, 0.8f},
        {"0.2 0.8", false, false, false, 0.2f, 0.8f},
        {"s d", true, false, false, 0, 0},
        {"d s", false, true, false, 0, 0},
        {"S", true, false, false, 0, 0},
        {"D", false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(readLines(siWithConcLine(c.line)), 0);
        EXPECT_EQ(le(1).Substrate != 0, c.substrate);
        EXPECT_EQ(le(1).PureLayer != 0, c.pure);
        EXPECT_EQ(le(1).ConcInDepth != 0, c.inDepth);
        EXPECT_FLOAT_EQ(le(1).ConcMin, c.min);
        EXPECT_FLOAT_EQ(le(1).ConcMax, c.max);
        // The second LE is read in step.
        EXPECT_EQ(le(2).Formula, "O");
        EXPECT_FLOAT_EQ(le(2).ConcMax, 1);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A depth line with a word f after its numbers is a depth line to the engine, not the formula
// mark: the LE keeps its depths and its concentration line follows.
TEST_F(StructureMarks, OnlyAFirstWordFMarksAFormulaLE) {
    ASSERT_EQ(readLines({"100", "2", "Si", "10 1000 f", "0.1 0.9", "O", "0 0", "0 1"}), 0);
    EXPECT_EQ(le(1).IsFormula, 0);
    EXPECT_FLOAT_EQ(le(1).DepthMin, 10);
    EXPECT_FLOAT_EQ(le(1).DepthMax, 1000);
    EXPECT_FLOAT_EQ(le(1).ConcMin, 0.1f);
    EXPECT_FLOAT_EQ(le(1).ConcMax, 0.9f);
    EXPECT_EQ(le(2).Formula, "O");
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Read, written and read again: the word d stays on the concentration line of the file, of the
// element-selection editor's file and of the structure file editor's lines.
TEST_F(StructureMarks, LimitsInDepthAreWrittenBackWithTheirWord) {
    ASSERT_EQ(readLines(siWithConcLine("0.2 0.8 d"), "src"), 0);
    const Mod::StructureRec first = Mod::STRfile;
    Mod::StructureName = "w";
    ASSERT_TRUE(Mod::WriteStructureFile(std::string("w.str")));
    const std::vector<std::string> w = lines("w.str");
    ASSERT_GE(w.size(), 5u);
    EXPECT_EQ(w[4], " .2  .8 d");
    ASSERT_EQ(readLines(w, "again"), 0);
    EXPECT_NE(le(1).ConcInDepth, 0);
    EXPECT_EQ(le(1).PureLayer, 0);
    EXPECT_FLOAT_EQ(le(1).ConcMin, 0.2f);
    EXPECT_FLOAT_EQ(le(1).ConcMax, 0.8f);

    const std::vector<std::string> editor = Mod::StructureEditor::ListLines(first);
    ASSERT_GE(editor.size(), 5u);
    EXPECT_TRUE(editor[4].ends_with(" d")) << editor[4];

    // A record that lost the word is another structure.
    Mod::StructureRec other = first;
    other.TRL.LogElt(1).ConcInDepth = 0;
    EXPECT_FALSE(Mod::StructuresMatch(first, other));
    EXPECT_TRUE(Mod::StructuresDiffer(first, other, false));
}

// The engine passes over lines after the logical elements that open no section, and finds the
// surface section after a roughness section further on; with no roughness model on it reads
// no parameter lines.
TEST_F(StructureMarks, SectionsAreFoundAsTheEngineFindsThem) {
    const std::vector<std::string> les = {"100", "1", "Si", "0 1", "0 1"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = les;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    ASSERT_EQ(readLines(with({"   ", "ROUGH gauss", "1 0 0", "25 1", "0 0", "0 0"})), 0);
    EXPECT_NE(Mod::STRfile.Rough.ModelsOn, 0);
    EXPECT_EQ(Mod::STRfile.Rough.LayerModel, 1);
    EXPECT_FLOAT_EQ(Mod::STRfile.Rough.dq, 25);
    EXPECT_EQ(Mod::STRfile.Rough.dqFit, 1);
    EXPECT_EQ(Mod::STRfile.Rough.RoughDist, 1);

    ASSERT_EQ(readLines(with({"comment", "SURFACE", "5 1", "10 0", "1 3"})), 0);
    EXPECT_NE(Mod::STRfile.Rough.SurfaceOn, 0);
    EXPECT_FLOAT_EQ(Mod::STRfile.Rough.SurfSD, 5);
    EXPECT_EQ(Mod::STRfile.Rough.SurfLayers, 3);

    ASSERT_EQ(readLines(with({"ROUGH", "0 0 0", "SURFACE", "5 1", "10 0", "1 2"})), 0);
    EXPECT_NE(Mod::STRfile.Rough.SurfaceOn, 0);
    EXPECT_FLOAT_EQ(Mod::STRfile.Rough.SurfSep, 10);
    EXPECT_EQ(Mod::STRfile.Rough.SurfLayers, 2);
    EXPECT_FLOAT_EQ(Mod::STRfile.Rough.dq, 0);

    ASSERT_EQ(readLines(with({"ROUGH gauss", "1 0 0", "25 1", "0 0", "0 0", "   ", "SURFACE", "5 0",
                              "10 1", "1 1"})),
              0);
    EXPECT_EQ(Mod::STRfile.Rough.LayerModel, 1);
    EXPECT_NE(Mod::STRfile.Rough.SurfaceOn, 0);
    EXPECT_NE(Mod::STRfile.Rough.SurfSepFit, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
