// The DEPTH parameter editor's calculator against the closed forms of a circular and a
// rectangular aperture, and the program words of the DEPTH choices.

#include "frontend/geometry/depth_par_editor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace Mod;

TEST(DepthParEditor, AreaSolidAngleAndDistanceOfAnAperture) {
    struct Case {
        bool circular;
        float width, height, distance;
        double area;  // mm^2, closed form
    };
    const Case cases[] = {
        {true, 7, 0, 50, std::numbers::pi / 4 * 49},
        {true, 10, 99, 100, std::numbers::pi * 25},
        {false, 7, 3, 50, 21},
        {false, 2.5f, 4, 1, 10},
    };
    for (const Case& c : cases) {
        DepthParRec r;
        r.CircularAperture = c.circular ? -1 : 0;
        r.ApertureWidth = c.width;
        r.ApertureHeight = c.height;
        r.DetectorDistance = c.distance;
        EXPECT_NEAR(DepthParEditor::DetectorArea(r), c.area, c.area * 1e-6);
        const double omega = c.area * 1000 / (double(c.distance) * c.distance);
        EXPECT_NEAR(DepthParEditor::SolidAngle(r), omega, omega * 1e-6);
        // A solid angle half as large puts the detector sqrt(2) times as far.
        ASSERT_TRUE(DepthParEditor::SetSolidAngle(r, static_cast<float>(omega / 2)));
        EXPECT_NEAR(r.DetectorDistance, c.distance * std::sqrt(2.0), c.distance * 1e-5);
    }
    DepthParRec r;
    r.ApertureWidth = r.ApertureHeight = 3;
    EXPECT_EQ(DepthParEditor::SolidAngle(r), 0) << "no distance: no solid angle";
    r.DetectorDistance = 20;
    EXPECT_FALSE(DepthParEditor::SetSolidAngle(r, 0));
    EXPECT_FALSE(DepthParEditor::SetSolidAngle(r, -4));
    EXPECT_EQ(r.DetectorDistance, 20) << "a solid angle that is not above 0 moves nothing";
}

TEST(DepthParEditor, ProgramWords) {
    const std::pair<std::int16_t, const char*> words[] = {{0, ""}, {1, "Wdepth"}, {2, "Mdepth"}, {3, "Depth"}};
    for (const auto& [choice, expected] : words) {
        std::string word = "x";
        EXPECT_TRUE(DepthParEditor::ProgramWord(choice, word));
        EXPECT_EQ(word, expected);
    }
    std::string word;
    EXPECT_FALSE(DepthParEditor::ProgramWord(4, word));
    EXPECT_FALSE(DepthParEditor::ProgramWord(-1, word));
}

}  // namespace
