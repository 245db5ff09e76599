// The pile-up page of the advanced geometry window ("More" in the geometry editor) as a user
// meets it on a shipped example: a value box is in view only with the box or label that names
// it, on the file's own pile-up model, after a model is chosen and after it is given up again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;

// The rbs-multilayer example: its geometry's head is nine lines, then its keyword lines.
const char* const kFolder = "rbs-multilayer";
const char* const kBatch = "mlay.spc";
const char* const kGeometry = "mlay170.geo";

class PileUpValueBoxes : public talvo_program::ProgramTest {
  protected:
    // The example's geometry with its keyword lines replaced (head kept) by `keywords`.
    void writeKeywords(const std::string& keywords) {
        const fs::path geo = fs::path(data) / kGeometry;
        std::ifstream in(geo, std::ios::binary);
        std::string text, line;
        for (int i = 0; i < 9 && std::getline(in, line); ++i) text += line + "\n";
        in.close();
        std::ofstream(geo, std::ios::binary) << text << keywords;
    }

    // The program started on the example, the batch opened, the geometry editor and "More",
    // and the pile-up page shown.
    Geometry2Form& openPileUpPage() {
        start();
        openBatch(kBatch);
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_NE(edit, nullptr);
        if (edit) edit->choose();
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        driver.click(forms::the<Geometry1Form>().Command1);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
        Geometry2Form& a = forms::the<Geometry2Form>();
        a.Topics.setTab(1);
        return a;
    }
};

// Each value box of the page and the control that tells what it holds.
struct Named {
    const char* box;
    forms::TextBox& (*text)(Geometry2Form&);
    forms::Control& (*caption)(Geometry2Form&);
};
const Named kNamed[] = {
    {"f", [](Geometry2Form& a) -> forms::TextBox& { return a.Text15; },
     [](Geometry2Form& a) -> forms::Control& { return a.Check6(8); }},
    {"LLD channel", [](Geometry2Form& a) -> forms::TextBox& { return a.Text14; },
     [](Geometry2Form& a) -> forms::Control& { return a.Check6(6); }},
    {"gamma or BLR", [](Geometry2Form& a) -> forms::TextBox& { return a.Text10; },
     [](Geometry2Form& a) -> forms::Control& { return a.Check6(7); }},
    {"R", [](Geometry2Form& a) -> forms::TextBox& { return a.Text23; },
     [](Geometry2Form& a) -> forms::Control& { return a.Label22; }},
    {"Tw", [](Geometry2Form& a) -> forms::TextBox& { return a.Text13; },
     [](Geometry2Form& a) -> forms::Control& { return a.Label13; }},
    {"Tpur", [](Geometry2Form& a) -> forms::TextBox& { return a.Text6; },
     [](Geometry2Form& a) -> forms::Control& { return a.Label4; }},
};

// The value boxes in view without the control that names them.
std::vector<std::string> unnamedBoxes(Geometry2Form& a) {
    std::vector<std::string> out;
    for (const Named& n : kNamed)
        if (n.text(a).Visible() && !n.caption(a).Visible()) out.push_back(n.box);
    return out;
}

struct FileCase {
    const char* name;
    const char* keywords;
    std::vector<const char*> shown;  // the value boxes the file's model puts in view
    // In view without their caption: the load keeps the f box that no model's layout takes
    // over, with its tip, while the f option box waits for a model.
    std::vector<const char*> unnamed = {};
};
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class PileUpValueBoxesOnFiles : public PileUpValueBoxes,
                                public ::testing::WithParamInterface<FileCase> {};

TEST_P(PileUpValueBoxesOnFiles, EveryBoxInViewHasItsCaptionAtLoad) {
    const FileCase& c = GetParam();
    copyExampleRun(kFolder);
    writeKeywords(c.keywords);
    Geometry2Form& a = openPileUpPage();
    EXPECT_EQ(unnamedBoxes(a), std::vector<std::string>(c.unnamed.begin(), c.unnamed.end()));
    std::vector<std::string> shown;
    for (const Named& n : kNamed)
        if (n.text(a).Visible()) shown.push_back(n.box);
    EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));
    EXPECT_FALSE(
        forms::testkit::saveScreenshot(a, std::string("advanced-pileup-boxes-") + c.name + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PileUpValueBoxesOnFiles,
    ::testing::Values(FileCase{"as_shipped", "zbl90\nbohr 1\n", {"f"}, {"f"}},
                      FileCase{"qh", "zbl90\nbohr 1\npile qh 1e-6 5e-7\n", {"f", "LLD channel", "Tw", "Tpur"}},
                      FileCase{"mg", "zbl90\nbohr 1\npile mg 1e-6 5e-7 1 500 10 2\n",
                               {"LLD channel", "gamma or BLR", "R", "Tw", "Tpur"}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A model chosen and given up again: its option boxes go, and their value boxes with them,
// while the two time boxes stay in view with their captions.
TEST_F(PileUpValueBoxes, AModelGivenUpTakesItsValueBoxesAlong) {
    copyExampleRun(kFolder);
    Geometry2Form& a = openPileUpPage();
    struct Step {
        int box;                         // the model box clicked
        std::int16_t model;              // the model then chosen
        std::vector<const char*> shown;  // the value boxes then in view
    };
    const Step steps[] = {
        {1, 1, {"f", "LLD channel", "gamma or BLR", "Tw", "Tpur"}},
        {1, -1, {"Tw", "Tpur"}},
        {5, 5, {"LLD channel", "gamma or BLR", "R", "Tw", "Tpur"}},
        {5, -1, {"Tw", "Tpur"}},
    };
    for (const Step& s : steps) {
        driver.click(a.Check6(s.box));
        vb::DoEvents();
        ASSERT_EQ(Mod::advgeompileup.model, s.model) << "box " << s.box;
        EXPECT_EQ(unnamedBoxes(a), std::vector<std::string>{}) << "box " << s.box << ", model " << s.model;
        std::vector<std::string> shown;
        for (const Named& n : kNamed)
            if (n.text(a).Visible()) shown.push_back(n.box);
        EXPECT_EQ(shown, std::vector<std::string>(s.shown.begin(), s.shown.end()))
            << "box " << s.box << ", model " << s.model;
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, "advanced-pileup-given-up.png").empty());
}

}  // namespace
