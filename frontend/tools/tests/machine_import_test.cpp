// The import of machine files: what each header key puts into the boxes, the counts and their
// statistics, the geometry record the boxes make, the spectrum and geometry lines, the label
// clicks, and the general store's list, warnings and sample bookkeeping.

#include "frontend/tools/machine_import.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

namespace I = Mod::Import;
using Lines = std::vector<std::string>;
using I::MachineType;

// Takes the frame by value and returns the filled copy, so the caller's frame stays as it was. The
// counts are dropped, because the header tests look at the boxes only.
I::ImportFrame readInto(I::ImportFrame f, const Lines& lines, MachineType type,
                        const std::string& name = "run7.nec") {
    I::CountState counts;
    I::ReadMachineLines(lines, type, name, f, counts);
    return f;
}

TEST(MachineHeader, EachKeyFillsItsBox) {
    // One header situation: the lines of the file, the machine that wrote them, how the boxes
    // stood before, and what they must hold afterwards. The machine type matters, since the same
    // key can fill different boxes or none.
    struct Case {
        const char* what;
        Lines lines;
        MachineType type;
        std::function<void(I::ImportFrame&)> before;  // boxes and italics before the reading
        std::function<void(const I::ImportFrame&)> check;
    };
    const auto none = [](I::ImportFrame&) {};
    const Case cases[] = {
        {"live time and its percentage", {"Identifier run 12 LT = 300 RT 400"},
         MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // The percentage is live time over real time: 300 / 400 gives 75. Without a usable
             // real time there is nothing to divide by, and the box keeps its old value.
             EXPECT_EQ(f.Text[0], "300");
             EXPECT_EQ(f.Text[1], "75");
         }},
        {"a real time of 0 keeps the percentage", {"Identifier LT = 300 RT 0"},
         MachineType::Swallow, [](I::ImportFrame& f) { f.Text[1] = "42"; },
         [](const I::ImportFrame& f) {
             EXPECT_EQ(f.Text[0], "300");
             EXPECT_EQ(f.Text[1], "42");
         }},
        {"identifier wins over date", {"Identifier Date LT = 10 RT 40"}, MachineType::Durham,
         none,
         [](const I::ImportFrame& f) {
             // The line holds both words. The times are read, 10 / 40 giving 25, and the captions
             // stay bare, so only the Identifier rule ran.
             EXPECT_EQ(f.Text[1], "25");
             EXPECT_EQ(f.TimeCaption, "Collection time:");
             EXPECT_EQ(f.DateCaption, "Collection date:");
         }},
        {"date with a letter before the time", {"Date: x12:05:07 3/3/2016"},
         MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // A letter stuck to the front of the time is dropped before the caption is made.
             EXPECT_EQ(f.TimeCaption, "Collection time: 12:05:07");
             EXPECT_EQ(f.DateCaption, "Collection date: 3/3/2016");
         }},
        {"date without a date", {"Date 12:05:07"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             EXPECT_EQ(f.TimeCaption, "Collection time: 12:05:07");
             EXPECT_EQ(f.DateCaption, "Collection date: ");
         }},
        {"calibration", {"Conversion  2.5 10 keV"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // The gain is a single word, whereas the offset box takes the rest of the line, with
             // the unit still in it.
             EXPECT_EQ(f.Text[2], "2.5");
             EXPECT_EQ(f.Text[3], "10 keV");
         }},
        {"a beam line read by its MeV", {"Beam MeV 2.0"}, MachineType::Swallow,
         [](I::ImportFrame& f) { f.Text[4] = "7Li"; },
         [](const I::ImportFrame& f) {
             // The machine gives MeV and the box holds keV, so 2.0 becomes 2000. A line read for
             // its energy does not touch the ion box.
             EXPECT_EQ(f.Text[5], "2000");
             EXPECT_EQ(f.Text[4], "7Li");
         }},
        {"ions", {"Beam He++"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[4], "4He"); }},
        {"protons", {"Beam H+"}, MachineType::Durham, none,
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[4], "1H"); }},
        {"another beam text keeps the box", {"Conversion 2 Beam he"}, MachineType::Swallow,
         [](I::ImportFrame& f) { f.Text[4] = "12C"; },
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[4], "12C"); }},
        {"another beam text, no conversion line", {"Beam he"}, MachineType::Swallow,
         [](I::ImportFrame& f) { f.Text[4] = "12C"; },
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[4], "12C"); }},
        {"theta gives the incidence (Swallow)", {"Theta 7"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // A Swallow file's theta goes into its own box and also into the incidence angle, box
             // 10. For Durham, in the next row, box 10 keeps what it held.
             EXPECT_EQ(f.Text[6], "7");
             EXPECT_EQ(f.Text[10], "7");
         }},
        {"theta alone (Durham)", {"Theta 7"}, MachineType::Durham,
         [](I::ImportFrame& f) { f.Text[10] = "3"; },
         [](const I::ImportFrame& f) {
             EXPECT_EQ(f.Text[6], "7");
             EXPECT_EQ(f.Text[10], "3");
         }},
        {"psi gives the exit text (Swallow)", {"Psi 12.5 deg"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // Box 7 gets the number alone and box 11 the text as it stands, including "deg".
             EXPECT_EQ(f.Text[7], "12.5");
             EXPECT_EQ(f.Text[11], "12.5 deg");
         }},
        {"phi gives the scattering angle", {"Phi 10"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[9], "170"); }},
        {"phi that is no number", {"Phi abc"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[9], "180"); }},
        {"italic scattering angle", {"Phi 10"}, MachineType::Swallow,
         [](I::ImportFrame& f) {
             // The angle from phi is 180 minus its value, so 10 would give 170, and a text that is
             // no number counts as 0 and gives 180. An italic label means that the file's value is
             // ignored, so 165 stays.
             f.Text[9] = "165";
             f.Italic[9] = true;
         },
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[9], "165"); }},
        {"phi is no key for Durham", {"Phi 10 FWHM 2"}, MachineType::Durham,
         [](I::ImportFrame& f) { f.Text[9] = "150"; },
         [](const I::ImportFrame& f) {
             // The FWHM on the same line is still found, so an unknown key is passed over without
             // giving up the rest of the line.
             EXPECT_EQ(f.Text[9], "150");
             EXPECT_EQ(f.Text[12], "2");
         }},
        {"solid angle, resolution", {"Omega 5.2", "FWHM x"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // A resolution that is no number is stored as 0, not left empty.
             EXPECT_EQ(f.Text[8], "5.2");
             EXPECT_EQ(f.Text[12], "0");
         }},
        {"italic resolution", {"FWHM 18"}, MachineType::Swallow,
         [](I::ImportFrame& f) {
             f.Text[12] = "15";
             f.Italic[12] = true;
         },
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[12], "15"); }},
        {"geometry word in any case", {"Geometry ibm"}, MachineType::Durham, none,
         [](const I::ImportFrame& f) { EXPECT_EQ(f.GeometryItem, 1); }},
        {"unknown geometry word", {"Geometry xyz"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) {
             // An unknown word falls back to item 0 of the geometry list.
             EXPECT_EQ(f.GeometryItem, 0);
             EXPECT_FALSE(f.Framed[11]) << "the exit angle is framed only for General";
         }},
        {"charge", {"Charge 10.25"}, MachineType::Swallow, none,
         [](const I::ImportFrame& f) { EXPECT_EQ(f.Text[14], "10.25"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Order matters: the loaded frame sets the defaults, the case then changes boxes and
        // italics, and only then are the lines read.
        I::ImportFrame f = I::LoadedFrame();
        c.before(f);
        c.check(readInto(f, c.lines, c.type));
    }
}

TEST(MachineCounts, HeaderEndAndStatistics) {
    // A machine file with the counts it must yield. The header of a Swallow file ends with the
    // charge, that of a Durham file with the geometry line. In the Durham row the 12 after
    // "Charge" is therefore already a count, and the charge box stays empty.
    struct Case {
        const char* what;
        Lines lines;
        MachineType type;
        std::vector<std::int32_t> counts;  // the counts in the order of the file
        std::int32_t max;
        // Counted from 1: for 0 4 0 6 it is 4, and for 0 4 0 0 0 it is 2, as trailing zeros count
        // as channels but not as the last filled one.
        std::int16_t lastNonZero;
        std::string charge;  // Text2(14) after the reading ("" untouched)
    };
    const Case cases[] = {
        {"words are skipped", {"Charge 3", "5 x 7 9"}, MachineType::Swallow, {5, 7, 9}, 9, 3, "3"},
        {"the Swallow charge on the geometry line", {"Geometry IBM Charge 5", "1 2"},
         MachineType::Swallow, {1, 2}, 2, 2, "5"},
        {"Durham: a charge line after the geometry counts", {"Geometry IBM", "Charge 12", "3 4"},
         MachineType::Durham, {12, 3, 4}, 12, 3, ""},
        {"the last count is a channel", {"Charge 1", "0 4 0 6"}, MachineType::Swallow,
         {0, 4, 0, 6}, 6, 4, "1"},
        {"zeros at the end", {"Charge 1", "0 4\t0 0", "0"}, MachineType::Swallow,
         {0, 4, 0, 0, 0}, 4, 2, "1"},
        {"ties round to even", {"Charge 1", "2.5 3.5 1e1"}, MachineType::Swallow, {2, 4, 10}, 10,
         3, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        I::ImportFrame f = I::LoadedFrame();
        // Halves go to the even neighbour, both for this time, 299.5 to 300, and for counts, where
        // 2.5 becomes 2 and 3.5 becomes 4.
        f.Text[0] = "299.5";
        I::CountState s;
        I::ReadMachineLines(c.lines, c.type, "x.nec", f, s);
        // The expected total is summed from the row itself, in 64 bits, so a new row needs no
        // total worked out by hand.
        std::int64_t total = 0;
        for (std::int32_t v : c.counts) total += v;
        // Two values stand before the counts: the total at 0 and the live time at 1. Count number
        // k, starting from 1, is therefore at k + 1.
        ASSERT_EQ(s.CountStore.size(), c.counts.size() + 2);
        for (std::size_t k = 0; k < c.counts.size(); ++k) EXPECT_EQ(s.CountStore[k + 2], c.counts[k]);
        EXPECT_EQ(s.CountStore[0], total);
        EXPECT_EQ(s.CountStore[1], 300) << "the live time rounded half to even";
        EXPECT_EQ(s.NumChannels, static_cast<std::int16_t>(c.counts.size()));
        EXPECT_EQ(s.MaxCounts, c.max);
        EXPECT_EQ(s.LastNonZero, c.lastNonZero);
        EXPECT_EQ(f.Text[15], std::to_string(c.counts.size()));
        EXPECT_EQ(f.Text[16], std::to_string(c.lastNonZero));
        EXPECT_EQ(f.Text[17], std::to_string(total));
        EXPECT_EQ(f.Text[18], std::to_string(c.max));
        EXPECT_EQ(f.Text[14], c.charge);
        EXPECT_TRUE(I::CountsShown(f));
    }
}

// The frame and the count state are reused for three files in a row, as in a session where one
// file is read after another.
TEST(MachineCounts, SecondFileAloneAndFileWithoutCounts) {
    I::ImportFrame f = I::LoadedFrame();
    f.Text[0] = "100";
    I::CountState s;
    // The first file is larger in number, total and highest count, so anything left over from it
    // would show in the results of the second.
    I::ReadMachineLines({"Charge 1", "100 200 300"}, MachineType::Swallow, "a.nec", f, s);
    I::ReadMachineLines({"Charge 1", "1 2"}, MachineType::Swallow, "b.nec", f, s);
    EXPECT_EQ(f.Text[15], "2");
    EXPECT_EQ(f.Text[17], "3");
    EXPECT_EQ(f.Text[18], "2");

    // A file that ends with its header gives -1 channels. The total box still shows 3 from the
    // file before, so callers should ask CountsShown instead of judging by that box. The stored
    // live time is 0 although box 0 still says 100.
    I::ReadMachineLines({"Charge 1"}, MachineType::Swallow, "c.nec", f, s);
    EXPECT_EQ(f.Text[15], "-1");
    EXPECT_EQ(f.Text[17], "3") << "the total of a file without counts is not shown";
    EXPECT_EQ(s.CountStore[1], 0) << "no live time without counts";
    EXPECT_FALSE(I::CountsShown(f));
}

// The names are cut at the first dot, so "a.b.c" gives "a". The spectrum name always follows the
// file, while the geometry name can be held by an italic label.
TEST(MachineCounts, NamesOfGeometryAndSpectrum) {
    struct Case {
        std::string file;
        bool italic;
        std::string before;
        std::string geometry, spectrum;
    };
    const Case cases[] = {
        {"run7", false, "old", "run7", "run7"},
        {"ausi.nec", false, "", "ausi", "ausi"},
        {"a.b.c", false, "", "a", "a"},
        {"run8.nec", true, "kept", "kept", "run8"},
        {"run9.nec", true, "", "run9", "run9"},
    };
    for (const Case& c : cases) {
        I::ImportFrame f = I::LoadedFrame();
        f.Text[19] = c.before;
        // An italic label protects a name that is there, not an empty box: "kept" survives, but in
        // the last row the box is filled from the file.
        f.Italic[19] = c.italic;
        f = readInto(f, {"Charge 1", "1"}, MachineType::Swallow, c.file);
        EXPECT_EQ(f.Text[19], c.geometry) << c.file;
        EXPECT_EQ(f.Text[20], c.spectrum) << c.file;
        EXPECT_EQ(f.LabelTip[19], c.italic ? I::kIgnoredTip : I::kUsedTip);
        EXPECT_EQ(f.LabelTip[0], I::kAdvisoryTip);
    }
}

TEST(ImportGeometry, BoxesGiveTheRecord) {
    // The upper channel is channels divided by compression, less 1: 2048 / 4 - 1 = 511. The format
    // follows from the same quotient, 2048 giving 25, 1024 giving 6 and 512 giving 0. A quotient
    // of 256 has no format here, and the record keeps its old one.
    struct Case {
        const char* channels;
        const char* compress;
        std::int16_t format;  // 17: kept from before
        std::int16_t upper;
    };
    const Case cases[] = {
        {"2048", "1", 25, 2047}, {"2048", "2", 6, 1023}, {"2048", "4", 0, 511},
        {"1024", "1", 6, 1023},  {"512", "1", 0, 511},   {"512", "2", 17, 255},
        {"1024", "4", 17, 255},
    };
    for (const Case& c : cases) {
        I::ImportFrame f = I::LoadedFrame();
        f.ChannelsText = c.channels;
        f.CompressText = c.compress;
        f.Text[2] = "2";
        f.Text[3] = "10";
        f.Text[4] = "4He";
        f.Text[5] = "2000";
        f.Text[8] = "5";
        f.Text[9] = "170";
        f.Text[10] = "0";
        f.Text[11] = "99";
        f.Text[12] = "0.5";
        f.Text[19] = "g1";
        I::GeometryWordChosen(f, 1);
        Mod::GeoRec g = I::EmptyImportGeometry();
        // Values the boxes never hold are put in first. A format of 17 afterwards means that it
        // was not written, and an exit angle of 33 would mean the same.
        g.FileFormat = 17;
        g.ExitAngle = 33;
        std::int16_t channels = 0, compress = 0;
        I::BoxesToGeometry(f, g, channels, compress);
        SCOPED_TRACE(std::string(c.channels) + "/" + c.compress);
        EXPECT_EQ(channels, std::stoi(c.channels));
        EXPECT_EQ(compress, std::stoi(c.compress));
        EXPECT_EQ(g.FileFormat, c.format);
        EXPECT_EQ(g.RoIMin(1), 1);
        EXPECT_EQ(g.RoIMax(1), c.upper);
        EXPECT_EQ(g.FileName, "g1");
        EXPECT_EQ(g.IncidentIon, "4He");
        EXPECT_EQ(g.Energy, 2000.0f);
        EXPECT_EQ(g.Gain, 2.0f);
        EXPECT_EQ(g.Offset, 10.0f);
        EXPECT_EQ(g.ScatAngle, 170.0f);
        EXPECT_EQ(g.IncAngle, 0.0f);
        EXPECT_EQ(g.SolidAngle, 5.0f);
        EXPECT_EQ(g.FWHM, 0.5f);
        EXPECT_EQ(g.GeoType, "IBM");
        // The exit angle is copied even though the word chosen is IBM. Whether it matters is
        // decided later, by the comparison and by the file writer.
        EXPECT_EQ(g.ExitAngle, 99.0f) << "the exit angle box, written for a General geometry";
    }
}

// A complete IBM geometry that the tests below copy and alter in one place. Its numbers match the
// boxes of the question test, apart from the energy changed there.
Mod::GeoRec validGeometry() {
    Mod::GeoRec g = I::EmptyImportGeometry();
    g.FileName = "g1";
    g.FileFormat = 25;
    g.RoIMin(1) = 1;
    g.RoIMax(1) = 2047;
    g.IncidentIon = g.DetectedIon = "4He";
    g.Energy = 2000;
    g.FWHM = 15;
    g.GeoType = "IBM";
    g.ScatAngle = 170;
    g.SolidAngle = 5;
    g.Gain = 2;
    g.Offset = 10;
    return g;
}

TEST(ImportGeometry, ChangedFields) {
    // One change per row, so a field left out of the comparison fails under its own name. The
    // comparison is exact: "4he" differs from "4He", and an energy off by 0.001 is a change.
    const std::vector<std::pair<const char*, std::function<void(Mod::GeoRec&)>>> changes = {
        {"format", [](Mod::GeoRec& g) { g.FileFormat = 6; }},
        {"lower channel", [](Mod::GeoRec& g) { g.RoIMin(1) = 2; }},
        {"upper channel", [](Mod::GeoRec& g) { g.RoIMax(1) = 1023; }},
        {"ion", [](Mod::GeoRec& g) { g.IncidentIon = "4he"; }},
        {"energy", [](Mod::GeoRec& g) { g.Energy = 2000.001f; }},
        {"fwhm", [](Mod::GeoRec& g) { g.FWHM = 16; }},
        {"word", [](Mod::GeoRec& g) { g.GeoType = "Cornell"; }},
        {"incidence", [](Mod::GeoRec& g) { g.IncAngle = 5; }},
        {"scattering", [](Mod::GeoRec& g) { g.ScatAngle = 160; }},
        {"solid angle", [](Mod::GeoRec& g) { g.SolidAngle = 4; }},
        {"gain", [](Mod::GeoRec& g) { g.Gain = 2.5f; }},
        {"offset", [](Mod::GeoRec& g) { g.Offset = 0; }},
    };
    const Mod::GeoRec a = validGeometry();
    for (const auto& [what, change] : changes) {
        // Each row starts from a new copy, so changes cannot add up and hide one that goes
        // unnoticed.
        Mod::GeoRec b = a;
        change(b);
        EXPECT_TRUE(I::GeometryChanged(a, b)) << what;
    }
    Mod::GeoRec same = a;
    same.FileName = "other";
    // Neither the name, the detected ion nor an IBM geometry's exit angle may count as a change,
    // since that would raise a question the user cannot make sense of.
    same.DetectedIon = "1H";
    same.ExitAngle = 40;
    EXPECT_FALSE(I::GeometryChanged(a, same)) << "fields outside the geometry file's head";
    // A General geometry's file holds its exit angle.
    Mod::GeoRec general = a;
    // The same difference in exit angle counts once the word is General. Both records need that
    // word, or the changed word alone would give the result.
    general.GeoType = "General";
    Mod::GeoRec turned = general;
    turned.ExitAngle = 40;
    EXPECT_TRUE(I::GeometryChanged(general, turned));
}

class ImportQuestion : public festate_test::StateTest {};

TEST_F(ImportQuestion, KeepTheChangedGeometry) {
    I::ImportFrame f = I::LoadedFrame();
    f.Text = {"300", "95", "2", "10", "4He", "2000", "", "", "5", "170", "0", "",
              "15", "", "10", "2048", "", "", "", "g1", "g1", "nec"};
    I::GeometryWordChosen(f, 1);
    // What the user is asked and what follows. Yes keeps the new geometry, No goes on with the old
    // one, and Cancel returns false so that the caller stops. With the query off, or no valid
    // geometry kept before, there is no question and the kept record stays as it was.
    struct Case {
        bool keptValid;
        bool query;
        int answer;  // 0: no question
        bool result, kept;
    };
    const Case cases[] = {
        {true, true, vb::vbYes, true, true},   {true, true, vb::vbNo, true, false},
        {true, true, vb::vbCancel, false, false}, {true, false, 0, true, false},
        {false, true, 0, true, false},
    };
    for (const Case& c : cases) {
        Mod::GeoRec kept = validGeometry();
        // Makes the kept record differ from the boxes, which say 2000. Equal records would give no
        // reason to ask.
        kept.Energy = 1500;
        if (!c.keptValid) kept = I::EmptyImportGeometry();
        const Mod::GeoRec before = kept;
        Mod::GeoRec fresh = I::EmptyImportGeometry();
        // An answer is queued only for the rows that expect a question.
        if (c.answer) dialogs.answerBox(c.answer, "Geometry has changed,  do you want to keep");
        EXPECT_EQ(I::OfferNewGeometry(f, fresh, kept, c.query), c.result);
        EXPECT_EQ(fresh.DetectedIon, "4He") << "the detected particle follows the ion";
        EXPECT_EQ(fresh.Energy, 2000.0f);
        // The kept record equals the new one exactly when the user chose to keep it. The check
        // below confirms that it is otherwise untouched, not merely different.
        EXPECT_EQ(!I::GeometryChanged(kept, fresh), c.kept);
        if (!c.kept) {
            EXPECT_FALSE(I::GeometryChanged(kept, before));
        }
    }
}

TEST(ImportFiles, SpectrumLines) {
    // Count k of the file is k, so a channel's sum is a sum of consecutive whole numbers.
    auto counting = [](int n, std::int32_t live) {
        I::CountState s;
        // Built in the layout the reader leaves: total, live time, then the counts. The total is
        // left at 0, as the lines checked here do not depend on it.
        s.CountStore = {0, live};
        for (int k = 1; k <= n; ++k) s.CountStore.push_back(k);
        // A file without counts is marked by -1, the value the reader gives, not by 0.
        s.NumChannels = static_cast<std::int16_t>(n > 0 ? n : -1);
        return s;
    };
    auto number = [](long long v) { return " " + std::to_string(v) + " "; };
    // The number of lines is channels over compression, whatever the file holds. Too few counts
    // are filled up with zeros, and those beyond the last line are left out: 600 counts at 512
    // channels and compression 2 still give 256 lines.
    struct Case {
        int channels, compress, counts;
        std::size_t lines;
        int reached;  // channels 1 .. reached hold counts, the rest is filler
    };
    const Case cases[] = {
        {2048, 1, 2048, 2048, 2047}, {2048, 2, 2048, 1024, 1023}, {1024, 1, 512, 1024, 512},
        {512, 2, 600, 256, 255},     {1024, 4, 10, 256, 2},       {2048, 1, 0, 2048, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + "/" + std::to_string(c.compress) + " with " +
                     std::to_string(c.counts));
        const auto lines =
            I::SpectrumLines(counting(c.counts, c.counts ? 77 : 0), c.channels, c.compress, 80);
        ASSERT_EQ(lines.size(), c.lines);
        // The first line carries the live time in place of a channel. With the real time on the
        // second, the counts only begin to show at index 2.
        EXPECT_EQ(lines[0], number(c.counts ? 77 : 0));
        // The second value is the real time the engine reads there; a file without counts has
        // neither time.
        EXPECT_EQ(lines[1], c.counts ? number(80) : "0");
        const long long d = c.compress;
        for (int j = 2; j < static_cast<int>(lines.size()); ++j) {
            if (j > c.reached) {
                // Filler is a bare 0, whereas a summed value has a blank on each side, so the two
                // can be told apart in the text.
                ASSERT_EQ(lines[static_cast<std::size_t>(j)], "0") << j;
                continue;
            }
            // Counts j*d .. j*d + d - 1, those beyond the file's last count left out.
            const long long first = j * d, last = std::min<long long>(j * d + d - 1, c.counts);
            // The sum of consecutive whole numbers: first plus last, times how many, over 2. For
            // channel 2 at compression 4 with 10 counts this is (8 + 10) * 3 / 2 = 27, and without
            // compression it is the count itself.
            ASSERT_EQ(lines[static_cast<std::size_t>(j)], number((first + last) * (last - first + 1) / 2))
                << j;
        }
    }
    // The partly filled channel of the last case but one: counts 8, 9, 10 (11 lies beyond).
    EXPECT_EQ(I::SpectrumLines(counting(10, 1), 1024, 4, 1)[2], " 27 ");
}

TEST(ImportFiles, GeometryFileHead) {
    Mod::GeoRec g = validGeometry();
    // Chosen to show that numbers below 1 keep their leading zero in the file.
    g.FWHM = 0.5f;
    g.IncAngle = 0;
    const std::vector<std::string> expected = {" 25", " 1 2047", "4He 4He", "2000", "0.5",
                                               "IBM", "0  170", "5", "2  10"};
    // The spacing is part of what is checked: a blank before the format and the channel range, and
    // two blanks between the angles and between gain and offset.
    EXPECT_EQ(I::GeometryFileLines(g), expected);
    g.Offset = -12.5f;
    g.Gain = 0.25f;
    g.FileFormat = 0;
    g.RoIMax(1) = 511;
    EXPECT_EQ(I::GeometryFileLines(g)[8], "0.25  -12.5");
    EXPECT_EQ(I::GeometryFileLines(g)[1], " 1 511");
    // A General geometry: the exit angle third on the angle line.
    g.GeoType = "General";
    g.IncAngle = 10;
    g.ScatAngle = 165;
    g.ExitAngle = 5;
    // For an IBM geometry the line ends after the scattering angle. Here the exit angle follows,
    // so the word and the number of angles must change together.
    EXPECT_EQ(I::GeometryFileLines(g)[6], "10  165  5");
    // The extension is added only to a name that has none. A name with a dot is used as it is.
    EXPECT_EQ(I::GeometryFileName("run7"), "run7.geo");
    EXPECT_EQ(I::GeometryFileName("run7.g1"), "run7.g1");
}

TEST(ImportFiles, ValuesTheGeometryNeedsAreAskedFor) {
    // Boxes the engine runs: an IBM geometry of 4He at 2000 keV.
    auto runnable = [] {
        // Each row below spoils one box of this frame, so the frame itself must need nothing,
        // which is checked first. The boxes not set here come from the loaded frame.
        I::ImportFrame f = I::LoadedFrame();
        f.Text[2] = "2";
        f.Text[4] = "4He";
        f.Text[5] = "2000";
        f.Text[8] = "5";
        f.Text[9] = "165";
        f.Text[10] = "0";
        f.Text[19] = "g1";
        I::GeometryWordChosen(f, 1);
        return f;
    };
    EXPECT_EQ(I::GeometryValueRequest(runnable()).box, -1);
    // The limits are part of the range: 2 and 180 pass as scattering angles, 1.5 and 181 do not.
    // Missing text and a number out of range give different requests, and a name of blanks counts
    // as missing.
    struct Case {
        int box;
        const char* text;
        int item;     // geometry word
        int asked;    // the box asked for, -1 none
        // Left empty where the wording is not compared. Such a row still checks which box is asked
        // for and whether there is a text at all.
        const char* request;
    };
    const Case cases[] = {
        {9, "", 1, 9, "The machine file gives no Scattering Angle (degrees): please type it in its box, then store again."},
        {9, "0", 1, 9, "Scattering Angle (degrees) is 0: the geometry file needs a number from 2 to 180; please correct its box, then store again."},
        {9, "1.5", 1, 9, ""},
        {9, "2", 1, -1, ""},
        {9, "180", 1, -1, ""},
        {9, "181", 1, 9, ""},
        {9, "x", 1, 9, ""},
        {10, "", 1, 10, "The machine file gives no Incidence Angle (degrees): please type it in its box, then store again."},
        {10, "-180", 1, -1, ""},
        {10, "190", 1, 10, ""},
        {4, "", 1, 4, "The machine file gives no Beam Type: please type the beam's ion (such as 4He) in its box, then store again."},
        {4, "4He 1H", 1, 4, ""},
        {5, "0", 1, 5, "Beam Energy (keV) is 0: the geometry file needs a number above 0; please correct its box, then store again."},
        {2, "", 1, 2, ""},
        {8, "-1", 1, 8, ""},
        // The exit angle only for a General geometry.
        {11, "", 1, -1, ""},
        {11, "", 2, 11, "The machine file gives no Exit Angle (degrees): please type it in its box, then store again."},
        {11, "15", 2, -1, ""},
        {11, "400", 2, 11, ""},
        {19, "", 1, 19, "Please supply a geometry name to write to!"},
        {19, "  ", 1, 19, ""},
    };
    for (const Case& c : cases) {
        I::ImportFrame f = runnable();
        f.Text[static_cast<std::size_t>(c.box)] = c.text;
        // The word is chosen after the box is filled, because it decides whether the exit angle is
        // needed. An empty box 11 passes with item 1 and is asked for with item 2.
        I::GeometryWordChosen(f, c.item);
        const I::BoxRequest r = I::GeometryValueRequest(f);
        SCOPED_TRACE(std::to_string(c.box) + " '" + c.text + "'");
        EXPECT_EQ(r.box, c.asked);
        if (*c.request) {
            EXPECT_EQ(r.text, c.request);
        }
        // A request has a text exactly when it names a box, so callers may test either.
        EXPECT_EQ(r.text.empty(), c.asked < 0);
    }
}

TEST(ImportFiles, ChargeAndRealTime) {
    // The collected charge as the batch holds it, whatever the live fraction (the engine
    // applies that from the file's two times); the real time is the live time over its
    // percentage, rounded to whole seconds.
    struct Case {
        const char *charge, *live, *percent, *text;
        std::int32_t real;
    };
    // The real time is 100 times live time over percentage: 285 at 95 percent gives 300. An empty
    // or zero percentage gives 0 instead of a division by zero. The charge is never scaled by the
    // percentage, and a text that is no number becomes "0".
    const Case cases[] = {{"10", "95", "95", "10", 100}, {"10", "285", "95", "10", 300},
                          {"2.5", "300", "75", "2.5", 400}, {"x", "90", "", "0", 0},
                          {"15.5", "1000", "100", "15.5", 1000}, {"10", "100", "0", "10", 0},
                          {"10", "", "50", "10", 0}};
    for (const Case& c : cases) {
        I::ImportFrame f;
        f.Text[14] = c.charge;
        f.Text[0] = c.live;
        f.Text[1] = c.percent;
        EXPECT_EQ(I::ImportCharge(f), c.text) << c.charge << " " << c.percent;
        EXPECT_EQ(I::ImportRealTime(f), c.real) << c.live << " " << c.percent;
    }
}

TEST(ImportLabels, ItalicsAndTips) {
    I::ImportFrame f = I::LoadedFrame();
    for (int i : {2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 19}) EXPECT_TRUE(f.Framed[static_cast<std::size_t>(i)]) << i;
    for (int i : {0, 1, 6, 7, 16, 17, 18, 20, 21}) EXPECT_FALSE(f.Framed[static_cast<std::size_t>(i)]) << i;

    // Label 19 works as a switch for the whole frame. Going to italic it takes along only the
    // framed labels among 0 to 15, as the unframed ones have no value for the geometry file.
    I::LabelClick(f, 19);
    for (std::size_t i = 0; i <= 15; ++i) EXPECT_EQ(f.Italic[i], f.Framed[i]) << i;
    EXPECT_TRUE(f.Italic[19]);
    f.Italic[0] = true;  // an unframed label italic by other means
    // On the way back all labels from 0 to 15 become upright, framed or not, so a stray italic
    // does not survive the second click.
    I::LabelClick(f, 19);
    for (std::size_t i = 0; i <= 15; ++i) EXPECT_FALSE(f.Italic[i]) << i;

    // A click on a single framed label turns its italic on or off, and the tip changes with it to
    // say whether the value is ignored or used.
    I::LabelClick(f, 9);
    EXPECT_TRUE(f.Italic[9]);
    EXPECT_EQ(f.LabelTip[9], I::kIgnoredTip);
    I::LabelClick(f, 9);
    EXPECT_FALSE(f.Italic[9]);
    EXPECT_EQ(f.LabelTip[9], I::kUsedTip);

    // Without a frame: upright, and a tip about the file becomes the plain one.
    f.Italic[6] = true;
    f.LabelTip[6] = I::kAdvisoryTip;
    I::LabelClick(f, 6);
    EXPECT_FALSE(f.Italic[6]);
    EXPECT_EQ(f.LabelTip[6], I::kAdvisoryTip);
    I::LabelClick(f, 7);
    EXPECT_EQ(f.LabelTip[7], "This will be ignored in the Geo file");

    // The exit angle is framed only for "General".
    I::GeometryWordChosen(f, 0);
    // Label 19 is upright at this point, so this click turns the italics on again. The exit angle
    // has lost its frame and stays upright, while its framed neighbour follows.
    I::LabelClick(f, 19);
    EXPECT_FALSE(f.Italic[11]);
    EXPECT_TRUE(f.Italic[12]);
}

// Prepares one sample in an open batch for the store tests and puts back the global syntax
// function afterwards.
class GeneralStore : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        saved = Mod::GeometrySyntax;
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
        Mod::Samples.assign(2, Mod::SampleRec{});
    }
    void TearDown() override {
        // Restored before the base class cleans up, so the function installed by a test does not
        // reach later tests.
        Mod::GeometrySyntax = saved;
        StateTest::TearDown();
    }
    std::function<std::int16_t()> saved;
};

TEST_F(GeneralStore, ListsNewNamesAndWarnsOfLongOnes) {
    const std::vector<std::string> names = {"a.dat",     "A.DAT",        "abcdefghi.dat",
                                            "abc.defg",  "abcdefghi",    "abcdefgh.dat",
                                            "abcdefgh"};
    // Syntax 1 warns of names beyond eight characters plus three for the extension, and syntax 2
    // does not. The names added are the same in both, so a warning never keeps a file out.
    for (std::int16_t syntax : {1, 2}) {
        // One name is already listed. "a.dat" is therefore skipped, while "A.DAT" is added because
        // case counts, which makes six new names out of seven.
        view.list(Mod::ListId::List1).items = {"a.dat"};
        Mod::Samples[1] = Mod::SampleRec{};
        Mod::WarningsShown = true;
        // Captured by value, since the function stays in a global beyond this turn of the loop.
        Mod::GeometrySyntax = [syntax] { return syntax; };
        if (syntax < 2)
            for (const char* warned : {"abcdefghi.dat", "abc.defg", "abcdefghi"})
                dialogs.answerBox(vb::vbOK,
                                  std::string(warned) + " - Non DOS compatible Filenames will cause problems");
        I::StoreSelection(names, 4);
        const std::vector<std::string> listed = {"a.dat",     "A.DAT",        "abcdefghi.dat",
                                                 "abc.defg",  "abcdefghi",    "abcdefgh.dat",
                                                 "abcdefgh"};
        EXPECT_EQ(view.list(Mod::ListId::List1).items, listed) << syntax;
        EXPECT_EQ(Mod::Samples[1].PendingDataFiles, 6) << "one for each name added";
        // True only if all queued boxes were shown. With syntax 2 nothing is queued, so the check
        // then guards against leftovers.
        EXPECT_TRUE(dialogs.done()) << syntax;
    }
    ASSERT_GE(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[0].title, "Read data files Warning");
}

TEST_F(GeneralStore, SampleRecordsOfAddedFiles) {
    Mod::SampleRec& s = Mod::Samples[1];
    // Three spectra and no waiting files yet. The first file becomes number 1 and goes to index 4,
    // the second to index 5. With the third, the waiting files equal the spectra and the records
    // are not extended, so x3.dat is counted but gets no record.
    s.NumSpectra = 3;
    s.Spectra.resize(3);
    I::RecordDataFile("x1.dat", 6);
    I::RecordDataFile("x2.dat", 25);
    I::RecordDataFile("x3.dat", 0);
    EXPECT_EQ(s.PendingDataFiles, 3);
    // Extended while the spectra outnumber the waiting files: indexes 3 + 1 and 3 + 2.
    ASSERT_EQ(s.Spectra.size(), 6u);
    EXPECT_EQ(s.Spectra[4].DataFile, "x1.dat");
    EXPECT_EQ(s.Spectra[4].Format, 6);
    EXPECT_EQ(s.Spectra[5].DataFile, "x2.dat");
    EXPECT_EQ(s.Spectra[5].Format, 25);

    // Without samples the call returns before it counts, so the number of waiting files stays at
    // 3.
    Mod::NumSamples = 0;
    I::RecordDataFile("x4.dat", 0);
    EXPECT_EQ(s.PendingDataFiles, 3) << "no batch, no record";
}

}  // namespace
