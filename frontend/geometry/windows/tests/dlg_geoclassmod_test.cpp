// The class modification over copies of the geometries our engine read and wrote: the line
// kinds on three files (every other line kept, each file still read back), the Modify kind
// on the test clock through the editor and the writer, its pause and resumption, the refusals
// and the questions that keep unsaved edits.

#include "frontend/geometry/windows/dlg_geoclassmod.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/class_mod.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/geometry/windows/tests/companion_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class ClassModTest : public geometry_test::CompanionTest {
  protected:
    // The example's folder with three geometries, copies of those our engine read and wrote,
    // c its batch's own.
    void prepareFolder() override {
        const std::pair<const char*, const char*> files[] = {{"rbs-au-si/ausg0101.geo", "a.geo"},
                                                             {"rbs-demo/rbs160.geo", "b.geo"},
                                                             {"rbs-au-si/ausi170.geo", "c.geo"}};
        for (const auto& [from, to] : files) copyInto(exampleRuns() + "/" + from, to);
        for (const char* f : {"ausg0101.geo", "ausi170.geo"}) fs::remove(fs::path(data) / f);
        write("ausi.spc", "ausi.dat 10.0 c ausi\n");
    }
    void SetUp() override {
        CompanionTest::SetUp();
        ClassModPattern = "*.geo";
    }
    // The main window's " GeoClassMod".
    DLG_GeoClassModForm& openClassMod() {
        driver.click(forms::the<::QVRcontrol>().Label18);
        EXPECT_TRUE(forms::isLoaded<DLG_GeoClassModForm>());
        return forms::the<DLG_GeoClassModForm>();
    }
    void kind(DLG_GeoClassModForm& d, const std::string& want) {
        while (d.Label7(0).Caption() != want) driver.click(d.Label7(0));
    }
};

TEST_F(ClassModTest, LineKindsEditEveryChosenFileAndNothingElse) {
    DLG_GeoClassModForm& d = openClassMod();
    EXPECT_EQ(d.Caption(), "Select Geometry files for Class Modification");
    EXPECT_EQ(d.Label2.Caption(), "3 Selectable Files");
    EXPECT_EQ(d.Command1.Caption(), "RUN");
    driver.click(d.Label10);
    EXPECT_EQ(d.Command1.Caption(), "RUNNQ");
    driver.click(d.Label9);
    ASSERT_EQ(d.List1.ListCount(), 3);
    std::map<std::string, std::vector<std::string>> before;
    for (const char* f : {"a.geo", "b.geo", "c.geo"}) before[f] = lines(f);

    // Append "xml fit" (no duplicates): added once at the end of each file.
    kind(d, "Append");
    d.Text2(0).setText("  xml fit ");
    driver.boxes.answerBox(vb::vbNo, "append the line if it already exists");
    driver.boxes.answerBox(vb::vbOK, "3 files modified");
    driver.click(d.Command1);
    for (const char* f : {"a.geo", "b.geo", "c.geo"}) {
        std::vector<std::string> want = before[f];
        want.push_back("xml fit");
        EXPECT_EQ(lines(f), want) << f;
        EXPECT_EQ(readGeo(std::string(f).substr(0, 1)), 0) << f << " still reads";
    }
    // Again, in another case and with blanks: nothing is added.
    d.Text2(0).setText("XML FIT");
    driver.boxes.answerBox(vb::vbNo, "append the line if it already exists");
    driver.boxes.answerBox(vb::vbOK, "0 files modified");
    driver.click(d.Command1);
    EXPECT_EQ(lines("b.geo").size(), before["b.geo"].size() + 1);

    // Two neighbouring copies, deleted in any case with CI.
    {
        TextLines t = *ReadTextLines(data + "/b.geo");
        t.lines.push_back("XML fit");
        ASSERT_TRUE(WriteTextLines(data + "/b.geo", t));
    }
    kind(d, "Delete");
    driver.click(d.Label7(3));
    EXPECT_EQ(d.Label7(3).Caption(), "CI");
    d.Text2(0).setText("xml FIT");
    driver.boxes.answerBox(vb::vbOK, "3 files modified");
    driver.click(d.Command1);
    for (const char* f : {"a.geo", "b.geo", "c.geo"}) EXPECT_EQ(lines(f), before[f]) << f;

    // Replace the type line in place.
    kind(d, "Replace");
    d.Text2(0).setText("IBM");
    d.Text2(1).setText("  CORNELL ");
    fs::permissions(data + "/c.geo", fs::perms::owner_read);
    driver.boxes.answerBox(vb::vbOK, "2 files modified");
    driver.click(d.Command1);
    EXPECT_EQ(d.Label8.Caption(), "Can't modify c.geo");
    EXPECT_EQ(lines("c.geo"), before["c.geo"]);
    std::vector<std::string> want = before["b.geo"];
    for (std::string& l : want)
        if (l == "IBM") l = "CORNELL";
    EXPECT_EQ(lines("b.geo"), want);
    EXPECT_EQ(readGeo("b"), 0);
    EXPECT_EQ(Geometry.GeoType, "CORNELL");
    EXPECT_TRUE(view().enabled(ListId::List2));
    fs::permissions(data + "/c.geo", fs::perms::owner_all);
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "dlg_geoclassmod.png").empty());
}

TEST_F(ClassModTest, ModifySetsTheFieldThroughTheEditorOnTheTimer) {
    copyInto(exampleRuns() + "/rbs-au-si/ausg0101.geo", "abc.v2.geo");
    DLG_GeoClassModForm& d = openClassMod();
    driver.click(d.Label10);  // NQ
    driver.click(d.Label9);
    ASSERT_EQ(d.List1.ListCount(), 4);
    d.Combo2.setListIndex(2);  // "Beam Energy"
    d.Text2(1).setText("1600");
    // b.geo is already at 1600 after its own edit.
    {
        TextLines t = *ReadTextLines(data + "/b.geo");
        t.lines[3] = "1600";
        ASSERT_TRUE(WriteTextLines(data + "/b.geo", t));
    }
    const std::string bBefore = read("b.geo");
    driver.click(d.Command1);
    EXPECT_FALSE(view().enabled(ListId::List2)) << "the geometry list waits for the sequence";
    EXPECT_FALSE(d.Command1.Enabled());
    for (int i = 0; i < 12 && d.Timer1.Enabled(); ++i) {
        driver.advance(250);
    }
    EXPECT_FALSE(d.Timer1.Enabled());
    EXPECT_TRUE(view().enabled(ListId::List2));
    EXPECT_EQ(read("b.geo"), bBefore) << "a file at the value already is left byte for byte";
    for (const char* f : {"a", "abc.v2.geo", "c"}) {
        EXPECT_EQ(readGeo(f), 0) << f;
        EXPECT_FLOAT_EQ(Geometry.Energy, 1600) << f;
        EXPECT_FLOAT_EQ(Geometry.ScatAngle, std::string(f) == "c" ? 170 : 170) << f;
    }
    EXPECT_FALSE(fs::exists(data + "/abc.geo")) << "the chosen file itself is changed";
    EXPECT_EQ(d.Command1.Caption(), "RUNNQ");

    // Cancel pauses; Continue goes on with the next file; a second Cancel starts again.
    d.Text2(1).setText("1700");
    driver.click(d.Command1);
    driver.advance(250);
    driver.click(d.Command3);
    EXPECT_EQ(d.Command1.Caption(), "ContinueNQ");
    EXPECT_TRUE(view().enabled(ListId::List2));
    const int paused = d.List1.ListIndex();
    driver.click(d.Command1);
    driver.advance(250);
    EXPECT_EQ(d.List1.ListIndex(), paused + 1);
    driver.click(d.Command3);
    driver.click(d.Command3);
    EXPECT_EQ(d.Command1.Caption(), "RUNNQ");
    driver.click(d.Command1);
    driver.advance(250);
    EXPECT_EQ(d.List1.ListIndex(), 0);

    // Closing during the sequence gives the geometry list back.
    EXPECT_FALSE(view().enabled(ListId::List2));
    driver.click(d.Command2);
    EXPECT_TRUE(view().enabled(ListId::List2));
}

TEST_F(ClassModTest, RefusalsAndTheUnsavedQuestion) {
    DLG_GeoClassModForm& d = openClassMod();
    driver.boxes.answerBox(vb::vbOK, "No geometry files are selected to modify - nothing to do!");
    driver.click(d.Command1);
    driver.click(d.Label9);
    driver.boxes.answerBox(vb::vbNo, "There is no text in the 'Modify To' textbox");
    driver.click(d.Command1);
    EXPECT_TRUE(d.Command1.Enabled());

    // An editor with unsaved edits: Cancel keeps them and starts nothing.
    retype(open("a").Text3, "1234");
    ASSERT_EQ(GeoUnsaved, "(Unsaved)");
    d.Text2(1).setText("1600");
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_FLOAT_EQ(Geometry.Energy, 1234);
    EXPECT_FALSE(d.Timer1.Enabled());
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    driver.click(d.Label7(3));
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());

    // "=" copies the current value of the first chosen file.
    driver.boxes.answerBox(vb::vbYes, "Discard Changes?");
    driver.click(forms::the<Geometry1Form>().Command2);
    d.Combo2.setListIndex(2);
    driver.click(d.Label7(3));
    EXPECT_EQ(d.Text2(0).Text(), "2000");
}

TEST_F(ClassModTest, FileChoiceWithShiftAndCtrl) {
    DLG_GeoClassModForm& d = openClassMod();
    auto clickFile = [&](int i, int code) {
        if (code) d.File1.KeyDown(code, 0);
        d.File1.setListIndex(i);  // raises Click
        if (code) d.File1.KeyUp(code, 0);
    };
    clickFile(0, 0);
    clickFile(2, 16);
    EXPECT_EQ(d.List1.ListCount(), 3) << "Shift with an anchor: the range";
    clickFile(1, 17);
    EXPECT_EQ(d.List1.ListCount(), 2) << "Ctrl takes a chosen file off";
    EXPECT_EQ(d.Label1.Caption(), "2 Selected Files");
}

}  // namespace
