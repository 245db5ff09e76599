// The procedures around the geometry editor: key filters, region tidying, box values and
// overrides, captions, the result-file test, blank stripping and the locking of derivatives.

#include "frontend/geometry/geometry_editor.hpp"

#include <gtest/gtest.h>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "geometry_fixture.hpp"

namespace {

using namespace Mod;

// The editor as a record of what the procedures told it.
struct RecordingEditor : GeoEditorHost {
    bool loaded() const override { return isLoaded; }
    void setCaption(const std::string& c) override { caption = c; }
    void setPIXEControls(bool p) override { pixe = p; }
    void selectFormat(std::int16_t code) override { format = code; }
    void lockControls(bool enabled) override {
        locks.push_back(enabled);
        labels.fill(enabled);
    }
    OvLabels ovLabels() const override { return labels; }
    void setOvLabels(const OvLabels& l) override { labels = l; }
    void setIndirectText(const std::string& t) override { indirect = t; }

    bool isLoaded = true;
    std::string caption, indirect = "untouched";
    bool pixe = false;
    int format = -1;
    std::vector<bool> locks;
    OvLabels labels{};
};

class EditorTest : public geometry_test::GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        setGeoEditor(&editor);
    }
    void TearDown() override {
        setGeoEditor(nullptr);
        GeometryTest::TearDown();
    }
    static bool label(const OvLabels& l, OvLabel which) { return l[static_cast<int>(which)]; }

    RecordingEditor editor;
};

TEST_F(EditorTest, KeyFiltersAcceptWhatEachKindOfBoxTakes) {
    struct Case {
        EntryKind kind;
        std::string text;
        int key;
        bool caretAtStart;
        bool accepted;
        std::string lastGood;
    };
    const Case cases[] = {
        {EntryKind::Unsigned, "15", '.', false, true, "15"},
        {EntryKind::Unsigned, "15.5", '.', false, false, "15.5"},  // a second "."
        {EntryKind::Unsigned, "15", 'a', false, false, "15"},      // a letter
        {EntryKind::Unsigned, "15", '-', true, false, "15"},       // no sign at all
        {EntryKind::Unsigned, "--5", '1', false, false, "-5"},     // "--": nothing
        {EntryKind::Unsigned, "15", 8, false, true, "15"},         // Backspace
        {EntryKind::Signed, "15", '-', true, true, "15"},          // "-" at the start
        {EntryKind::Signed, "15", '-', false, false, "15"},        // "-" elsewhere
        {EntryKind::Signed, "-15", '-', true, false, "-15"},       // a second "-"
        {EntryKind::Signed, "-1.5", '7', false, true, "-1.5"},
        {EntryKind::Integer, "12", '.', false, false, "12"},  // "." in a region box
        {EntryKind::Integer, "12", '-', true, false, "12"},
        {EntryKind::Integer, "12.7", '3', false, true, "12"},  // cut at the "."
        {EntryKind::Integer, "12", '3', false, true, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " + " + std::string(1, static_cast<char>(c.key)));
        KeyResult r = FilterKey(c.kind, c.key, c.text, c.caretAtStart);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.lastGood, c.lastGood);
        EXPECT_FALSE(r.rewrite);
        EXPECT_FALSE(r.clearOverride);
    }
    // An empty box drops its override first.
    EXPECT_TRUE(FilterKey(EntryKind::Unsigned, '5', "", true).clearOverride);
    // Return is refused and rewrites the text as the number it holds.
    KeyResult enter = FilterKey(EntryKind::Unsigned, 13, "15.", false);
    EXPECT_FALSE(enter.accepted);
    EXPECT_TRUE(enter.rewrite && enter.swallow);
    EXPECT_EQ(enter.newText, "15");
    EXPECT_EQ(FilterKey(EntryKind::Signed, 13, "-.5", false).newText, "-0.5");
    // Nine significant digits, all a single carries, still take a tenth (a leading zero or
    // a point is no digit of the value).
    EXPECT_TRUE(FilterKey(EntryKind::Unsigned, '1', "1234.56789", false).accepted);
    EXPECT_TRUE(FilterKey(EntryKind::Signed, '6', "0.00012345", false).accepted);
    // Ten: the next key cuts the text to the single it holds, with the digits that single
    // needs (1234.568 would be another single), and is refused.
    KeyResult cut = FilterKey(EntryKind::Unsigned, '1', "1234.567891", false);
    EXPECT_FALSE(cut.accepted);
    EXPECT_TRUE(cut.rewrite);
    EXPECT_EQ(cut.newText, "1234.5679");
    EXPECT_EQ(cut.lastGood, cut.newText);
    // A value in exponent form: an "E" after a digit, a sign right after it, then digits.
    EXPECT_TRUE(FilterKey(EntryKind::Signed, 'e', "1.23456", false).accepted);
    EXPECT_TRUE(FilterKey(EntryKind::Signed, '-', "1.23456e", false).accepted);
    EXPECT_TRUE(FilterKey(EntryKind::Unsigned, '6', "1.23456e-", false).accepted);
    KeyResult exp = FilterKey(EntryKind::Signed, '1', "1E-05", false);
    EXPECT_TRUE(exp.accepted);
    EXPECT_FALSE(exp.rewrite);
    EXPECT_FALSE(FilterKey(EntryKind::Signed, 'E', "1E-05", false).accepted);
    EXPECT_FALSE(FilterKey(EntryKind::Signed, '.', "1E-0", false).accepted);
    EXPECT_FALSE(FilterKey(EntryKind::Signed, 'E', "", true).accepted);
    EXPECT_FALSE(FilterKey(EntryKind::Integer, 'E', "12", false).accepted);
    EXPECT_EQ(FilterKey(EntryKind::Signed, 13, "1.23456e-6", false).newText, "1.23456E-06");
}

TEST_F(EditorTest, RegionCheckTidiesTheRowsInUse) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> in;
        std::vector<std::pair<std::string, std::string>> out;
    };
    const Case cases[] = {
        {{{"10", "100"}, {"0", "0"}, {"300", "400"}}, {{"10", "100"}, {"300", "400"}}},
        {{{"50", "100"}, {"20", "30"}}, {{"20", "100"}, {"20", "100"}}},
        {{{"500", "200"}}, {{"200", "500"}}},
        {{{"0", "0"}}, {{"1", "0"}}},
        {{{"10", "100"}, {"200", "300"}, {"0", "0"}}, {{"10", "100"}, {"200", "300"}}},
        {{{"100", "200"}, {"300", "400"}, {"300", "400"}},
         {{"100", "200"}, {"300", "400"}, {"300", "400"}}},
        {{{"abc", "100"}}, {{"1", "100"}}},  // not a number counts as 0
    };
    for (const Case& c : cases) {
        std::array<RoIRow, 5> rows{};
        for (std::size_t i = 0; i < c.in.size(); ++i) rows[i] = {c.in[i].first, c.in[i].second};
        std::int16_t n = static_cast<std::int16_t>(c.in.size());
        CheckRoIRows(rows, n);
        ASSERT_EQ(n, static_cast<int>(c.out.size())) << c.in[0].first;
        StoreRoIRows(rows, n);
        EXPECT_EQ(Geometry.NRoI, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(rows[i].min, c.out[i].first) << i;
            EXPECT_EQ(rows[i].max, c.out[i].second) << i;
            EXPECT_EQ(Geometry.RoIMin(i + 1), std::stoi(c.out[i].first));
            EXPECT_EQ(Geometry.RoIMax(i + 1), std::stoi(c.out[i].second));
        }
    }
    // Channels beyond 16 bits end at the limit instead of overflowing.
    std::array<RoIRow, 5> rows{};
    rows[0] = {"5", "99999"};
    std::int16_t n = 1;
    CheckRoIRows(rows, n);
    StoreRoIRows(rows, n);
    EXPECT_EQ(Geometry.RoIMax(1), 32767);
}

TEST_F(EditorTest, StoringABoxSetsItsFieldOverrideAndMarker) {
    GeoName = "t.geo";
    int box = 3;
    bool invalid = true;
    StoreBoxValue(box, 2100, invalid, nullptr);
    EXPECT_FALSE(invalid);
    EXPECT_FLOAT_EQ(Geometry.Energy, 2100);
    EXPECT_EQ(Geometry.OvEnergy, 0) << "not a derivative";
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    EXPECT_EQ(editor.caption, "Geometry t.geo (Unsaved)");
    EXPECT_EQ(GeoName, "t");

    box = 112;
    StoreBoxValue(box, 400.5, invalid, nullptr);
    EXPECT_EQ(Geometry.RoIMax(2), 400);  // half to even

    // A derivative: the group's flag and the box's label.
    Geometry.Indirection = -1;
    OvLabels labels{};
    for (int b : {5, 9, 104, 7}) {
        box = b;
        StoreBoxValue(box, 1, invalid, &labels);
    }
    EXPECT_EQ(Geometry.OvAngles, -1);
    EXPECT_EQ(Geometry.OvCalib, -1);
    EXPECT_EQ(Geometry.OvRoI, -1);
    EXPECT_EQ(Geometry.OvSolid, -1);
    EXPECT_TRUE(label(labels, OvLabel::Scat));
    EXPECT_TRUE(label(labels, OvLabel::Offset));
    EXPECT_TRUE(label(labels, OvLabel::Min3));
    EXPECT_FALSE(label(labels, OvLabel::Inc));
    box = 10;  // the Q value belongs to no group
    StoreBoxValue(box, 5, invalid, &labels);
    EXPECT_FLOAT_EQ(Geometry.QValue, 5);

    // An invalid box number stores nothing and becomes 0.
    GeoUnsaved.clear();
    box = 12;
    StoreBoxValue(box, 5, invalid, &labels);
    EXPECT_TRUE(invalid);
    EXPECT_EQ(box, 0);
    EXPECT_EQ(GeoUnsaved, "");
    double value = 1;
    box = 99;
    GetBoxValue(box, invalid, value);
    EXPECT_TRUE(invalid);
    EXPECT_EQ(value, 0);
}

TEST_F(EditorTest, EmptyingABoxOfADerivativeDropsItsOverride) {
    Geometry.Indirection = -1;
    OvLabels labels;
    labels.fill(true);
    Geometry.OvEnergy = -1;
    int box = 3;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvEnergy, 0);
    EXPECT_FALSE(label(labels, OvLabel::Energy));
    // A variation keeps the energy override.
    Geometry.OvEnergy = -1;
    Geometry.EnergyVar = 10;
    labels[static_cast<int>(OvLabel::Energy)] = true;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvEnergy, -1);
    EXPECT_FALSE(label(labels, OvLabel::Energy));
    // The resolution keeps its override while a FWHM variation or linear term is set.
    Geometry.OvFWHM = -1;
    Geometry.FWHMb = 0.1f;
    box = 4;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvFWHM, -1);

    // The angles stay overridden while another angle label is on.
    Geometry.OvAngles = -1;
    box = 5;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvAngles, -1);
    box = 6;
    ClearOverride(box, labels);
    box = 13;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvAngles, 0);
    // The solid angle and the calibration.
    Geometry.OvSolid = -1;
    Geometry.OvCalib = -1;
    box = 7;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvSolid, 0);
    for (int b : {8, 9}) {
        box = b;
        ClearOverride(box, labels);
    }
    EXPECT_EQ(Geometry.OvCalib, -1);
    box = 11;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvCalib, 0);
    // The regions: on while any region label is on.
    Geometry.OvRoI = -1;
    box = 101;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvRoI, -1);
    EXPECT_FALSE(label(labels, OvLabel::Min0));
    for (int i = 0; i < 5; ++i) {
        labels[static_cast<int>(OvLabel::Min0) + i] = false;
        labels[static_cast<int>(OvLabel::Max0) + i] = false;
    }
    labels[static_cast<int>(OvLabel::Max0)] = true;
    box = 111;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvRoI, 0);
    box = 77;
    ClearOverride(box, labels);
    EXPECT_EQ(box, 0);

    // Not a derivative: nothing changes.
    Geometry.Indirection = 0;
    Geometry.OvSolid = -1;
    labels[static_cast<int>(OvLabel::Solid)] = true;
    box = 7;
    ClearOverride(box, labels);
    EXPECT_EQ(Geometry.OvSolid, -1);
    EXPECT_TRUE(label(labels, OvLabel::Solid));
}

TEST_F(EditorTest, CaptionsNamesAndResultFiles) {
    GeoName = "x.geo";
    SetGeometryCaption("(Unsaved)");
    EXPECT_EQ(editor.caption, "Geometry x.geo (Unsaved)");
    EXPECT_EQ(GeoName, "x");
    SetGeometryCaption("(Unsaved)");
    EXPECT_EQ(editor.caption, "Geometry x.geo (Unsaved)") << "the extension is cut once";
    EXPECT_EQ(GeoFileCaption("t.geo"), "Geometry t.geo");
    EXPECT_EQ(GeoFileCaption("t"), "Geometry t.geo");
    EXPECT_EQ(GeoFileCaption(""), "Geometry file not found!");

    EXPECT_EQ(StripBlanks(" Si O 2 "), "SiO2");
    EXPECT_EQ(StripBlanks("Si\tO 2"), "Si\tO2");
    EXPECT_EQ(StripBlanks(""), "");

    BatchName = "MyBatch";
    EXPECT_FALSE(ResultFileExists(12));
    write("MYB12.RES", "");
    EXPECT_TRUE(ResultFileExists(12));
    EXPECT_FALSE(ResultFileExists(13));
    write("myb13.res.old", "");
    EXPECT_FALSE(ResultFileExists(13));
}

TEST_F(EditorTest, PIXEControlsSetTheDetectedParticleAndTheDefaultFormat) {
    DataFormatCode = {1, 28};
    MaxFormatCode = 35;
    Geometry.FileFormat = 1;
    dialogs.answerBox(vb::vbOK,
                      "Changing fileformat to defaultPIXE (=28).  Doubleclick to set default.");
    SetPIXEControls(true);
    EXPECT_EQ(Geometry.DetectedIon, "X");
    EXPECT_EQ(Geometry.FileFormat, 28);
    EXPECT_EQ(editor.format, 28);
    EXPECT_TRUE(editor.pixe);
    EXPECT_EQ(dialogs.boxes.back().title, "Geometry1.Combo5");
    // Another format stays; the particle captions come back.
    Geometry.FileFormat = 5;
    SetPIXEControls(true);
    EXPECT_EQ(Geometry.FileFormat, 5);
    SetPIXEControls(false);
    EXPECT_FALSE(editor.pixe);
    // No editor: nothing at all.
    editor.isLoaded = false;
    Geometry.DetectedIon = "4He";
    SetPIXEControls(true);
    EXPECT_EQ(Geometry.DetectedIon, "4He");
}

TEST_F(EditorTest, LockingFollowsTheVersionAndShowsTheOverrides) {
    std::vector<bool> others;
    RegisterGeoLock("Geometry2", [&others](bool e) { others.push_back(e); });
    EnableGeoOptions(false, "v9.4");
    EXPECT_TRUE(editor.locks.empty());
    EXPECT_TRUE(others.empty());

    write("base.geo", "x");
    Geometry.ReadgeoFile = data + "/base.geo";
    Geometry.OvEnergy = -1;
    Geometry.OvRoI = -1;
    EnableGeoOptions(false, "");
    ASSERT_EQ(editor.locks, std::vector<bool>{false});
    EXPECT_EQ(others, std::vector<bool>{false});
    EXPECT_EQ(editor.indirect, "base.geo") << "the bare name inside the data directory";
    EXPECT_TRUE(label(editor.labels, OvLabel::Energy));
    EXPECT_TRUE(label(editor.labels, OvLabel::Min0));
    EXPECT_TRUE(label(editor.labels, OvLabel::Max0));
    EXPECT_FALSE(label(editor.labels, OvLabel::Min1));
    EXPECT_FALSE(label(editor.labels, OvLabel::Solid));

    write("../other/base.geo", "x");
    Geometry.ReadgeoFile = (root / "other" / "base.geo").string();
    EnableGeoOptions(true, "v9.5b");
    EXPECT_EQ(editor.indirect, Geometry.ReadgeoFile) << "the full name elsewhere";
    EXPECT_TRUE(label(editor.labels, OvLabel::Solid));

    // A default file deleted meanwhile: empty on locking and on unlocking.
    std::filesystem::remove(root / "other" / "base.geo");
    EnableGeoOptions(false, "");
    EXPECT_EQ(editor.indirect, "");
    EXPECT_EQ(Geometry.ReadgeoFile, "");
    EnableGeoOptions(true, "");
    EXPECT_EQ(editor.indirect, "");
    UnregisterGeoLock("Geometry2");
    EnableGeoOptions(true, "");
    EXPECT_EQ(others.size(), 4u) << "no call after the window went";
}

}  // namespace
