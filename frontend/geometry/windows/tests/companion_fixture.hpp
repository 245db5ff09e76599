#pragma once
// The state of the editor companions' tests: the geometry file tests' state, the editor
// installed with its companions, a structure of gold on silicon, and a driver whose every
// scripted answer must be used.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/tests/geo_file_fixture.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace geometry_test {

class CompanionTest : public GeoFileTest {
  protected:
    void SetUp() override {
        GeoFileTest::SetUp();
        forms::testkit::ensureApplication();
        GeometryWindows::companions() = {};
        GeometryWindows::Install();
        setElements({"Au", "Si"});
        Mod::NumParticles = 2;
    }
    void TearDown() override {
        forms::Forms::reset();
        Mod::setGeoEditor(nullptr);
        GeometryWindows::companions() = {};
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        GeoFileTest::TearDown();
    }
    forms::testkit::Driver user;
};

}  // namespace geometry_test
