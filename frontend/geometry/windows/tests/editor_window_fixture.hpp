#pragma once
// The geometry windows' tests: the geometry file state with the editor installed, the
// example's gold-on-silicon structure, the geometries our engine read and wrote in the data
// directory, and helpers that open the editor and "More" and type over a box.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/tests/geo_file_fixture.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace geometry_test {

class EditorWindowTest : public GeoFileTest {
  protected:
    void SetUp() override {
        GeoFileTest::SetUp();
        forms::testkit::ensureApplication();
        GeometryWindows::companions() = {};
        GeometryWindows::Install();
        setElements({"Au", "Si"});
        Mod::NumParticles = 2;
        const std::string dir = TALVO_TEST_DATA_DIR;
        const std::filesystem::path geo = dir.substr(0, dir.rfind("/windows/")) + "/tests/data";
        for (const char* f : {"ausi170.geo", "ausg0101.geo"})
            std::filesystem::copy_file(geo / f, std::filesystem::path(data) / f);
    }
    void TearDown() override {
        forms::Forms::reset();
        Mod::setGeoEditor(nullptr);
        GeometryWindows::companions() = {};
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        GeoFileTest::TearDown();
    }
    Geometry1Form& open(const std::string& name) {
        GeometryWindows::OpenEditor(name);
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
        return forms::the<Geometry1Form>();
    }
    // The editor on a file, then "More".
    Geometry2Form& more(const std::string& name) {
        user.click(open(name).Command1);
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>());
        return forms::the<Geometry2Form>();
    }
    // The whole text selected, then typed over (with a leading Backspace: retype).
    void overtype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        user.type(box, text);
    }
    void retype(forms::TextBox& box, const std::string& text) { overtype(box, "\b" + text); }

    forms::testkit::Driver user;
};

}  // namespace geometry_test
