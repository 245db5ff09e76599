#pragma once
// The geometry file tests' state: the geometry tests' state with the element table of the
// structure tests' isotopes.dat and pscoef.dat, warnings on, and helpers that read a file into
// a fresh geometry, write the geometry back and describe the record as text.

#include <string>
#include <vector>

#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_writer.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "geometry_fixture.hpp"

namespace geometry_test {

class GeoFileTest : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        Mod::ElementData = {};
        std::string dir = TALVO_TEST_DATA_DIR;
        Mod::PathQVR = dir.substr(0, dir.rfind("/frontend/")) + "/frontend/structure/tests/data";
        ASSERT_EQ(Mod::ReadIsotopes(), 0);
        ASSERT_EQ(Mod::ReadPscoef(), 0);
        Mod::PathQVR = engineHome();
        Mod::QVRverSyn = 9;
        Mod::SRIMfilesOK = -1;
        Mod::DPerrorGiven = 0;
        Mod::GeoStayInEditor = 0;
    }
    void TearDown() override {
        Mod::ElementData = {};
        GeometryTest::TearDown();
    }

    // InitGeometry, then ReadGeometry; returns failed (the caller's 0 when left).
    std::int16_t readGeo(const std::string& name) {
        Mod::InitGeometry(Mod::Geometry);
        std::int16_t failed = 0;
        Mod::ReadGeometry(name, failed);
        return failed;
    }
    // The geometry written as name (without directory), analysis from the record.
    bool writeGeo(const std::string& name) {
        Mod::dlg_FileName = name;
        Mod::GeoWriterHost host;
        return Geometry1::Check2_Click(
            Mod::Geometry.Indirection != 0 ? 7 : Mod::Geometry.AnalysisType, host);
    }
    // The lines of a file of the data directory.
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::string text = read(name), line;
        for (char ch : text) {
            if (ch == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += ch;
            }
        }
        if (!line.empty()) out.push_back(line);
        return out;
    }
    // The lines written after the nine head lines.
    std::vector<std::string> directives(const std::string& name) const {
        std::vector<std::string> l = lines(name);
        return l.size() > 9 ? std::vector<std::string>(l.begin() + 9, l.end())
                            : std::vector<std::string>{};
    }
};

// The record as text, one field a line, for comparing two reads of a geometry.
std::string describeGeometry();

}  // namespace geometry_test
