// Associations of the main window on files in a data directory of the test's own: the charge
// read by the geometry's format, Associate and Associate All with their refusals, the link
// renumbering of every removal, the selectors and the simulation batch.

#include "frontend/main/associations.hpp"

#include <gtest/gtest.h>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_writer.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/run/new_sim_batch.hpp"

namespace {

using Mod::ListId;

// One-sample batch named "b" on top of the show-sample fixture. Samples gets two slots because
// samples count from 1, so rec() is slot 1 and slot 0 stays unused.
class Associations : public show_sample_test::ShowSampleTest {
  protected:
    void SetUp() override {
        // The base set-up runs first; the lines after it put this fixture's own state over
        // whatever it prepared.
        ShowSampleTest::SetUp();
        Mod::CurSample = 1;
        Mod::NumSamples = 1;
        Mod::Samples.assign(2, Mod::SampleRec{});
        view.list(ListId::Combo1).items = {"1"};
        view.list(ListId::Combo1).index = 0;
        startCaption("Talvo Control");
        Mod::BatchName = "b";
    }
    std::vector<std::string>& items(ListId id) { return view.list(id).items; }
    // Only sets the index and runs no click handler, so a test that wants the reaction calls the
    // handler itself.
    void select(ListId id, int index) { view.list(id).index = index; }
    Mod::SampleRec& rec() { return Mod::Samples[1]; }
    // The lists of a sample whose data files and geometries wait for associations.
    void waiting(const std::vector<std::string>& dataFiles, const std::vector<std::string>& geos) {
        items(ListId::List1) = dataFiles;
        items(ListId::List2) = geos;
        // The pending count must agree with List1, because the tests check how associating and
        // removing change it.
        rec().PendingDataFiles = static_cast<std::int16_t>(dataFiles.size());
    }
    std::string dir(const std::string& name) { return platform::joinPath(data, name); }
};

// ---- Associate ----

TEST_F(Associations, AssociateReadsTheChargeByTheGeometrysFormat) {
    struct Case {
        int format;
        std::string dataText;
        float charge, live, real;
        std::string list5;
    };
    // For format 0 the charge is the second line divided by 1000: 20000 gives 20 and 1000 gives 1,
    // while 0 gives the default 10. Format 1 takes it from the text behind "LCharge". The last two
    // rows expect the default too, but List5 shows it with three decimals.
    const Case cases[] = {
        // The times are the engine's: channel 1 and channel 2 (not below channel 1), both 0
        // when unusable; code 1 takes its "Ltime" and "RTime" (that case only) lines.
        {0, "300\n20000\n5\n", 20, 0, 0, "20"},
        {0, "300\n1000\n5\n", 1, 300, 1000, "1"},
        {0, "300\n0\n5\n", 10, 300, 0, "10"},
        {1, "Run 7, LCharge 3.5 uC\nLtime 12 secs, rtime 13 secs\n1\n", 3.5f, 12, 0, "3.5"},
        {7, "250 1 2 3\n", 10, 250, 0, "10.000"},
        {8, "x\n", 10, 0, 0, "10.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        // Each case starts with a fresh record and empty lists. The pair "d.dat ==> g" is the same
        // every time, and a pair already in List3 would be refused.
        Mod::Samples.assign(2, Mod::SampleRec{});
        for (ListId id : {ListId::List3, ListId::List5}) items(id).clear();
        geo("g", c.format);
        write("d.dat", c.dataText);
        waiting({"d.dat"}, {"g"});
        select(ListId::List1, 0);
        select(ListId::List2, 0);
        view.shownSamples.clear();
        Mod::QVRcontrol::Command1_Click();
        ASSERT_EQ(items(ListId::List3), std::vector<std::string>{"d.dat ==> g"});
        EXPECT_EQ(items(ListId::List5), std::vector<std::string>{c.list5});
        ASSERT_EQ(rec().NumSpectra, 1);
        const Mod::SpectrumRec& sp = rec().Spectra[0];
        EXPECT_EQ(sp.DataFile, "d.dat");
        EXPECT_EQ(sp.GeoFile, "g");
        EXPECT_FLOAT_EQ(sp.Charge, c.charge);
        EXPECT_FLOAT_EQ(sp.LiveTime, c.live);
        EXPECT_FLOAT_EQ(sp.RealTime, c.real);
        EXPECT_EQ(sp.Format, c.format);
        // The expected channel count is asked of NumChannels, so the test ties the record to the
        // format without repeating a table of counts.
        EXPECT_EQ(sp.Channels, Mod::NumChannels(static_cast<std::int16_t>(c.format)));
        EXPECT_EQ(rec().PendingDataFiles, 0);
        EXPECT_TRUE(rec().AllDataAssociated);
        EXPECT_EQ(view.caption(), "Talvo Control - b.SPC - Unsaved");
        // One entry means the sample was shown exactly once after the association, with 0 as the
        // argument.
        EXPECT_EQ(view.shownSamples, std::vector<std::int16_t>{0});
    }
}

TEST_F(Associations, AssociateWithoutTheChargeMarkerAddsNothing) {
    geo("g", 1);
    write("d.dat", "Run 7\nLtime 12 secs, rtime 13 secs\n1\n");
    waiting({"d.dat"}, {"g"});
    select(ListId::List1, 0);
    select(ListId::List2, 0);
    // Two boxes are expected in this order: the reader reports the missing marker, then the caller
    // reports the file as a whole.
    dialogs.answerBox(vb::vbOK, "cannot find delimiters LCharge")
        .answerBox(vb::vbOK, "File error on " + dir("d.dat"));
    Mod::QVRcontrol::Command1_Click();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].prompt, "File error on " + dir("d.dat"));
    // The title names Command3 although Command1 was pressed; the test pins the text as it is.
    EXPECT_EQ(dialogs.boxes[1].title, "QVRcontrol.Command3_click");
    EXPECT_TRUE(items(ListId::List3).empty());
    EXPECT_TRUE(items(ListId::List5).empty());
    // A failed read must leave no half-made association: no line, no charge, no record, and the
    // data file still pending.
    EXPECT_EQ(rec().NumSpectra, 0);
    EXPECT_EQ(rec().PendingDataFiles, 1);
}

TEST_F(Associations, AssociateRefusalsAndNoGeometry) {
    geo("g", 0);
    write("d.dat", "1\n2000\n");
    waiting({"d.dat"}, {"g"});
    select(ListId::List1, 0);
    // No geometry selected: nothing added, the sample shown.
    Mod::QVRcontrol::Command1_Click();
    EXPECT_TRUE(items(ListId::List3).empty());
    EXPECT_EQ(rec().PendingDataFiles, 1);
    EXPECT_EQ(view.shownSamples.size(), 1u);
    // The same pair twice.
    select(ListId::List2, 0);
    Mod::QVRcontrol::Command1_Click();
    dialogs.answerBox(vb::vbOK, "Association already on List");
    Mod::QVRcontrol::Command1_Click();
    EXPECT_EQ(dialogs.boxes.back().title, "Oops!");
    EXPECT_EQ(items(ListId::List3).size(), 1u);
    // No data file selected: nothing at all.
    select(ListId::List1, -1);
    view.shownSamples.clear();
    Mod::QVRcontrol::Command1_Click();
    EXPECT_TRUE(view.shownSamples.empty());
}

// ---- Associate All ----

TEST_F(Associations, AssociateAllPairsByTheListCounts) {
    for (const char* g : {"g1", "g2", "g3"}) geo(g, 0);
    for (const char* d : {"a.dat", "b.dat", "c.dat"}) write(d, "1\n5000\n");
    // The three accepted shapes: several data files on one geometry, one data file on several
    // geometries, and equal counts paired by position.
    struct Case {
        std::vector<std::string> data, geos;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"a.dat", "b.dat", "c.dat"}, {"g1"}, {"a.dat ==> g1", "b.dat ==> g1", "c.dat ==> g1"}},
        {{"a.dat"}, {"g1", "g2", "g3"}, {"a.dat ==> g1", "a.dat ==> g2", "a.dat ==> g3"}},
        {{"a.dat", "b.dat"}, {"g1", "g2"}, {"a.dat ==> g1", "b.dat ==> g2"}},
    };
    for (const Case& c : cases) {
        Mod::Samples.assign(2, Mod::SampleRec{});
        items(ListId::List3).clear();
        items(ListId::List5).clear();
        waiting(c.data, c.geos);
        Mod::QVRcontrol::Command3_Click();
        EXPECT_EQ(items(ListId::List3), c.lines);
        // Each data file holds 5000 in its second line, so each association shows a charge of 5,
        // and List5 has as many entries as List3.
        EXPECT_EQ(items(ListId::List5), std::vector<std::string>(c.lines.size(), "5"));
        ASSERT_EQ(rec().NumSpectra, static_cast<int>(c.lines.size()));
        EXPECT_FLOAT_EQ(rec().Spectra[0].Charge, 5);
        EXPECT_EQ(rec().PendingDataFiles, 0);
        // The press of the left button runs it again from the Click: nothing changes.
        Mod::QVRcontrol::Command3_Click();
        EXPECT_EQ(items(ListId::List3), c.lines);
    }
}

TEST_F(Associations, AssociateAllRefusals) {
    for (const char* g : {"g1", "g2", "g3"}) geo(g, 0);
    // Two data files against three geometries fit none of the accepted shapes. The data files are
    // not written, since the refusal comes from the counts alone.
    waiting({"a.dat", "b.dat"}, {"g1", "g2", "g3"});
    dialogs.answerBox(vb::vbOK,
                      "Associate All needs equal numbers of spectra and geometries,  or only one "
                      "geometry");
    Mod::QVRcontrol::Command3_Click();
    EXPECT_TRUE(items(ListId::List3).empty());
    // Associations present and their count differing from both lists.
    items(ListId::List3) = {"a.dat ==> g1"};
    dialogs.answerBox(vb::vbOK, "Associate All requires no existing associations");
    Mod::QVRcontrol::Command3_Click();
    EXPECT_EQ(dialogs.boxes.back().title, "QVRcontrol.AssociateAll warning");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbExclamation);
    EXPECT_EQ(items(ListId::List3).size(), 1u);
}

TEST_F(Associations, RightPressPairsEveryDataFileWithTheSelectedGeometry) {
    for (const char* g : {"g1", "g2"}) geo(g, 0);
    for (const char* d : {"a.dat", "b.dat"}) write(d, "1\n3000\n");
    waiting({"a.dat", "b.dat"}, {"g1", "g2"});
    // An earlier pairing is replaced, not added to.
    Mod::QVRcontrol::Command3_Click();
    // Marks the batch as saved again after the first click. The caption checked below then shows
    // that the right press itself does not add the unsaved mark.
    Mod::SetBatchCaption(true);
    select(ListId::List2, 1);
    view.shownSamples.clear();
    // Button 2 is the right button. It uses the geometry selected in List2 for both data files,
    // where the plain click paired them by position.
    Mod::QVRcontrol::Command3_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(items(ListId::List3), (std::vector<std::string>{"a.dat ==> g2", "b.dat ==> g2"}));
    EXPECT_EQ(items(ListId::List5), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(rec().NumSpectra, 2);
    EXPECT_EQ(view.caption(), "Talvo Control - b.SPC");
    EXPECT_TRUE(view.shownSamples.empty());
}

TEST_F(Associations, AssociateAllStopsAtAMissingGeometry) {
    geo("g1", 0);
    write("a.dat", "1\n3000\n");
    write("b.dat", "1\n3000\n");
    // "gone" is listed but has no geometry file, so the first pair succeeds and the second fails
    // while its geometry is read.
    waiting({"a.dat", "b.dat"}, {"g1", "gone"});
    dialogs.answerBox(vb::vbOK, "File error on " + dir("gone.geo"));
    Mod::QVRcontrol::Command3_Click();
    // The records and the lines agree where it stopped.
    EXPECT_EQ(items(ListId::List3), (std::vector<std::string>{"a.dat ==> g1", "b.dat ==> gone"}));
    // The failing pair keeps both its line and its record. What matters is that the two stay equal
    // in number, because the lists and Spectra are matched by index.
    EXPECT_EQ(rec().NumSpectra, 2);
    EXPECT_EQ(rec().Spectra[1].GeoFile, "gone");
}

// ---- links and removals ----

class Links : public Associations {
  protected:
    // a (none), b (1), c (2), d (2), e (4), with the brackets given.
    void fiveLinked(const std::string& bracket = "(") {
        // A link is the 1-based number of an earlier association: b links to a, c and d both to b,
        // and e to d. 0 means no link.
        const std::vector<std::pair<std::string, int>> spec = {
            {"a", 0}, {"b", 1}, {"c", 2}, {"d", 2}, {"e", 4}};
        Mod::SampleRec& s = rec();
        s.Spectra.clear();
        items(ListId::List1).clear();
        items(ListId::List3).clear();
        items(ListId::List5).clear();
        for (const auto& [name, link] : spec) {
            Mod::SpectrumRec sp;
            sp.DataFile = name + ".dat";
            sp.GeoFile = "geo1";
            sp.LinkNum = static_cast<std::int16_t>(link);
            // An unlinked record carries a space instead of a bracket, the same value a removal
            // has to restore.
            sp.LinkChar = link ? bracket : " ";
            s.Spectra.push_back(sp);
            items(ListId::List1).push_back(sp.DataFile);
            // The line is built from the record's own bracket and number, so list and records
            // agree before the action under test.
            items(ListId::List3).push_back(sp.DataFile + " ==> geo1" +
                                           Mod::LinkMarker(sp.LinkChar, link));
            // Names stand in for charges here, so a test can see exactly which row was removed
            // from List5.
            items(ListId::List5).push_back(name);
        }
        s.NumSpectra = 5;
        items(ListId::List2) = {"geo1"};
    }
    // Reads the numbers from the records, not from the lines, so that a test can check both sides
    // of a renumbering.
    std::vector<int> links() {
        std::vector<int> out;
        for (int i = 0; i < rec().NumSpectra; ++i) out.push_back(rec().Spectra[i].LinkNum);
        return out;
    }
};

TEST_F(Links, BreakRenumbersTheLinksBehind) {
    for (const std::string bracket : {"(", "[", "{", "<"}) {
        SCOPED_TRACE(bracket);
        fiveLinked(bracket);
        // Index 1 is b, association number 2, the one that c and d link to.
        select(ListId::List3, 1);
        Mod::QVRcontrol::mnuRemoveAssociation_Click();
        const std::string close = bracket == "(" ? ")" : bracket == "[" ? "]" : bracket == "{" ? "}" : ">";
        EXPECT_EQ(items(ListId::List3),
                  (std::vector<std::string>{"a.dat ==> geo1", "c.dat ==> geo1",
                                            "d.dat ==> geo1 " + bracket + "2" + close,
                                            "e.dat ==> geo1 " + bracket + "3" + close}));
        EXPECT_EQ(items(ListId::List5), (std::vector<std::string>{"a", "c", "d", "e"}));
        // With b gone, c loses its link and moves up to number 2. So d keeps 2, which now means c,
        // and e goes from 4 to 3 because d has moved up as well.
        EXPECT_EQ(links(), (std::vector<int>{0, 0, 2, 3}));
        EXPECT_EQ(rec().Spectra[1].LinkChar, " ");
        EXPECT_EQ(rec().Spectra[2].LinkChar, bracket);
        // b.dat is listed but in no association any more.
        EXPECT_EQ(rec().PendingDataFiles, 1);
        EXPECT_FALSE(rec().AllDataAssociated);
    }
    EXPECT_EQ(view.caption(), "Talvo Control - b.SPC - Unsaved");
}

TEST_F(Links, RemovingADataFileOfTwoNeighboursRenumbersTwice) {
    fiveLinked();
    // b and c share one data file: removing it removes both.
    rec().Spectra[2].DataFile = "b.dat";
    items(ListId::List3)[2] = "b.dat ==> geo1 (2)";
    // Drops c.dat from the data files, because both associations now use b.dat, which List1 names
    // once.
    items(ListId::List1).erase(items(ListId::List1).begin() + 2);
    select(ListId::List1, 1);
    Mod::QVRcontrol::mnuRemoveFile_Click();
    // After b: c unlinked, d (2), e (3); after c (now number 2): d unlinked, e (2).
    EXPECT_EQ(items(ListId::List3),
              (std::vector<std::string>{"a.dat ==> geo1", "d.dat ==> geo1", "e.dat ==> geo1 (2)"}));
    // Removing rows one at a time is what gives these numbers: the second removal has to work on
    // links already renumbered by the first.
    EXPECT_EQ(links(), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(items(ListId::List1), (std::vector<std::string>{"a.dat", "d.dat", "e.dat"}));
    EXPECT_EQ(items(ListId::List5), (std::vector<std::string>{"a", "d", "e"}));
}

TEST_F(Links, DeleteGeometryIgnoresCase) {
    fiveLinked();
    // One association of another geometry stays, with its link gone.
    rec().Spectra[0].GeoFile = "other";
    items(ListId::List3)[0] = "a.dat ==> other";
    // The geometry is listed in capitals while the records and lines say "geo1". The four
    // associations must still be found and removed.
    items(ListId::List2) = {"other", "GEO1"};
    select(ListId::List2, 1);
    Mod::QVRcontrol::mnuRemoveGeometry_Click();
    EXPECT_EQ(items(ListId::List3), std::vector<std::string>{"a.dat ==> other"});
    EXPECT_EQ(rec().NumSpectra, 1);
    EXPECT_EQ(items(ListId::List2), std::vector<std::string>{"other"});
    EXPECT_EQ(items(ListId::List5), std::vector<std::string>{"a"});
}

TEST_F(Links, RefusalsOfBreakAndLink) {
    fiveLinked();
    // Nothing is selected in List3 yet, so both Break and Link refuse and ask for a selection.
    dialogs.answerBox(vb::vbOK, "Please select an Association to break from the Associations box");
    Mod::QVRcontrol::mnuRemoveAssociation_Click();
    dialogs.answerBox(vb::vbOK,
                      "Please select an Association to make a link with from the Associations box");
    Mod::QVRcontrol::Command2_Click();
    // Break the first, then Link on the new first.
    select(ListId::List3, 0);
    Mod::QVRcontrol::mnuRemoveAssociation_Click();
    // The selection is set again after the removal, which shortened the list. The new first row
    // has nothing above it to link to.
    select(ListId::List3, 0);
    dialogs.answerBox(vb::vbOK, "Links go 'up' only. Please choose 'lower' Association");
    Mod::QVRcontrol::Command2_Click();
    for (const auto& b : dialogs.boxes) EXPECT_EQ(b.title, "Sorry!");
    EXPECT_EQ(items(ListId::List3).size(), 4u);
    // The link dialog is opened for a lower association.
    int shown = 0;
    // Replaces the opening of the link window by a counter, so the test needs no real dialog.
    Mod::associationWindows().showLinks = [&shown] { ++shown; };
    select(ListId::List3, 2);
    Mod::QVRcontrol::Command2_Click();
    // The hook holds a reference to the local counter and must be cleared before the test returns,
    // or a later call would write to a dead variable.
    Mod::associationWindows().showLinks = nullptr;
    EXPECT_EQ(shown, 1);
}

TEST_F(Links, FindList3Index) {
    fiveLinked();
    // Changes only the record and leaves the line alone. The index found is still 0, which shows
    // that the search goes by the text in List3. The folder, the extension and the case of the
    // name asked for are ignored.
    rec().Spectra[0].GeoFile = "x";
    EXPECT_EQ(Mod::QVRcontrol::Find_List3Index("dir/GEO1.geo"), 0);
    items(ListId::List3)[0] = "a.dat ==> y";
    // Once the first line names another geometry, the next matching line is found; a name on no
    // line gives -1.
    EXPECT_EQ(Mod::QVRcontrol::Find_List3Index("dir/GEO1.geo"), 1);
    EXPECT_EQ(Mod::QVRcontrol::Find_List3Index("zz"), -1);
}

TEST_F(Links, MarkersKeepTheTextBeforeThem) {
    // Only the marker at the end is replaced; the bracketed number in the file name has to
    // survive. Number 0 removes the marker, also one of two digits, and a line without a marker
    // gets one appended.
    EXPECT_EQ(Mod::WithLinkMarker("a(1).dat ==> g (3)", "(", 2), "a(1).dat ==> g (2)");
    EXPECT_EQ(Mod::WithLinkMarker("a.dat ==> g [12]", " ", 0), "a.dat ==> g");
    EXPECT_EQ(Mod::WithLinkMarker("a.dat ==> g", "<", 4), "a.dat ==> g <4>");
    EXPECT_EQ(Mod::AssociationGeoPart("a.dat ==>  Geo1  {3}"), "Geo1");
    EXPECT_EQ(Mod::AssociationDataPart("a.dat ==> Geo1 {3}"), "a.dat");
}

// ---- selectors ----

TEST_F(Associations, KeyDownSelectsTheNeighbourAndDisarms) {
    view.list(ListId::Combo1).items = {"1", "2", "3"};
    Mod::NumSamples = 3;
    Mod::QVRcontrol::SampleClickArmed = true;
    Mod::QVRcontrol::Combo1Clipboard = false;
    // Key 38 is the up arrow and raises the index, from 0 to 1. Key 40 is the down arrow: the
    // first press returns to 0 and the second is held there.
    Mod::QVRcontrol::Combo1_KeyDown(38);
    EXPECT_EQ(view.listIndex(ListId::Combo1), 1);
    EXPECT_FALSE(Mod::QVRcontrol::SampleClickArmed);
    EXPECT_TRUE(Mod::QVRcontrol::Combo1Clipboard);
    Mod::QVRcontrol::Combo1_KeyDown(40);
    Mod::QVRcontrol::Combo1_KeyDown(40);
    EXPECT_EQ(view.listIndex(ListId::Combo1), 0);
    // The disarmed click does nothing but arm again.
    view.shownSamples.clear();
    Mod::QVRcontrol::Combo1_Click();
    EXPECT_TRUE(Mod::QVRcontrol::SampleClickArmed);
    EXPECT_TRUE(view.shownSamples.empty());
    EXPECT_TRUE(view.enabled(ListId::Combo1));
}

TEST_F(Associations, SwitchingSamplesKeepsTheUnsavedMarkAndTheWaitingNames) {
    Mod::Samples.assign(3, Mod::SampleRec{});
    Mod::NumSamples = 2;
    view.list(ListId::Combo1).items = {"1", "2"};
    waiting({"w.dat"}, {"wg"});
    Mod::SetBatchCaption(false);
    // An unarmed click would only arm the selector again, so it has to be armed for the switch to
    // take place.
    Mod::QVRcontrol::SampleClickArmed = true;
    view.list(ListId::Combo1).index = 1;
    Mod::QVRcontrol::Combo1_Click();
    // List positions count from 0 and samples from 1, so index 1 selects sample 2.
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(Mod::BatchName, "b");
    EXPECT_EQ(view.caption(), "Talvo Control - b.SPC - Unsaved");
    // Sample 2 has no names of its own, and those waiting for sample 1 must not stay on screen.
    EXPECT_TRUE(items(ListId::List1).empty());
    EXPECT_EQ(view.label(Mod::LabelId::Label12).caption, "Sample: ");
    view.list(ListId::Combo1).index = 0;
    Mod::QVRcontrol::Combo1_Click();
    Mod::QVRcontrol::Combo1_Click();  // a second visit lists them once
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(items(ListId::List1), std::vector<std::string>{"w.dat"});
    EXPECT_EQ(items(ListId::List2), std::vector<std::string>{"wg"});
    // Three clicks show the sample three times; choosing the sample that is already current shows
    // it again too.
    EXPECT_EQ(view.shownSamples, (std::vector<std::int16_t>{0, 0, 0}));
}

TEST_F(Associations, VerbosityForEverySample) {
    Mod::Samples.assign(4, Mod::SampleRec{});
    Mod::NumSamples = 3;
    Mod::VerbosityAllSame = true;
    view.list(ListId::Combo3).index = 2;
    Mod::QVRcontrol::Combo3_Click();
    // Slots 1 to 3 are the real samples. The value stored is the list index itself.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Mod::Samples[k].Verbosity, 2);
    const std::string tip = Mod::Combo3ToolTip;
    // The closing sentence is 27 characters long, so this compares just the end of the tip.
    EXPECT_EQ(tip.substr(tip.size() - 27), "See QVR9 Manual section 8.4");
    EXPECT_EQ(view.caption(), "Talvo Control - b.SPC - Unsaved");
    // Only the current sample otherwise.
    Mod::VerbosityAllSame = false;
    view.list(ListId::Combo3).index = 1;
    Mod::QVRcontrol::Combo3_Click();
    EXPECT_EQ(Mod::Samples[1].Verbosity, 1);
    // Sample 2 keeps the 2 from the first click, which shows that the second one touched only the
    // current sample.
    EXPECT_EQ(Mod::Samples[2].Verbosity, 2);
}

// ---- the simulation batch ----

// The geometry editor as far as a new geometry needs it: its format and its writer.
struct WritingEditor : Mod::GeoEditorHost {
    // Nothing is opened: the procedure only needs the call to return.
    void open(bool) override {}
    void selectFormat(std::int16_t code) override { Mod::Geometry.FileFormat = code; }
    bool write() override {
        // Writes through the real geometry writer with a default host, so the test gets a true
        // geometry file on disk to read back.
        Mod::GeoWriterHost host;
        return Geometry1::Check2_Click(0, host);
    }
};

TEST_F(Associations, NewSimBatchMakesASavedOneSampleBatch) {
    WritingEditor editor;
    // The editor is a local object whose address is kept globally, so it has to be taken out again
    // at the end of the test.
    Mod::setGeoEditor(&editor);
    Mod::InitGeometry(Mod::Geometry);
    // Clears the name "b" set by the fixture, so that the batch starts without one.
    Mod::BatchName.clear();
    Mod::NewSimBatchProcedure();
    EXPECT_EQ(Mod::BatchName, "Sim");
    EXPECT_EQ(Mod::NumSamples, 1);
    ASSERT_EQ(rec().NumSpectra, 1);
    EXPECT_EQ(rec().Spectra[0].DataFile, "null.txt");
    EXPECT_EQ(rec().Spectra[0].GeoFile, "null");
    EXPECT_FLOAT_EQ(rec().Spectra[0].Charge, 10);
    // The batch writer keeps structure names without their extension.
    EXPECT_EQ(rec().StructFile, "null");
    EXPECT_EQ(read("null.str"), "100\n1\nSi\n0 25000\n0 1\n");
    EXPECT_EQ(items(ListId::List5), std::vector<std::string>{"10"});
    // Resets the geometry in memory before reading. The format checked below then comes from the
    // file, not from what the writer left behind.
    Mod::InitGeometry(Mod::Geometry);
    std::int16_t failed = 0;
    Mod::ReadGeometry("null", failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Mod::Geometry.FileFormat, 0);
    ASSERT_TRUE(exists("Sim.spc"));
    EXPECT_NE(read("Sim.spc").find("null.txt"), std::string::npos);
    EXPECT_EQ(Mod::BatchUnsaved, "");
    // With Sim.spc there, the next is Sim1.
    Mod::NewSimBatchProcedure();
    EXPECT_EQ(Mod::BatchName, "Sim1");
    EXPECT_TRUE(exists("Sim1.spc"));
    Mod::setGeoEditor(nullptr);
}

}  // namespace
