#pragma once
// The structure editor tests' state: the parser tests' element table, the data directory as
// FilePath and current directory, a batch of one sample, and a structure file written and
// read by our reader.

#include <string>
#include <vector>

#include "frontend/platform/system.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace editor_test {

class EditorTest : public parser_test::ParserTest {
  protected:
    void SetUp() override {
        ParserTest::SetUp();
        Mod::FilePath = data;
        platform::setCurrentDirectory(data);
        Mod::QVRverNum = 9505;
        Mod::NumSamples = 1;
        Mod::Samples.assign(2, Mod::SampleRec{});
        Mod::Samples[1].StructFile = "t";
        Mod::CurSample = 1;
    }
    void TearDown() override {
        Mod::setStructureEditorLines(nullptr);
        ParserTest::TearDown();
    }
    // The lines written as t.str and read into STRfile.
    Mod::StructureRec readFile(const std::vector<std::string>& lines) {
        write("t.str", parser_test::structureText(lines));
        return parser_test::readStructureT();
    }
};

}  // namespace editor_test
