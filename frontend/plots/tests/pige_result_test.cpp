// The PIGE result reader on the engine's layout, on numbered files and on faulty ones: the
// record afterwards and the warning each fault gives.

#include "frontend/plots/pige_result.hpp"

#include <filesystem>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/plot_data.hpp"

namespace {

// The engine's first line and its four name lines; the geometry's name holds "energy".
const std::string kEngineHead =
    " QVR 1.0  19-Dec-2026 16:31:07  Filename: alf0101.dat \n"
    "batch alm\n"
    "str alm\n"
    "file alm.dat\n"
    "geo energy1.geo\n"
    " energy data fit\n";

class PIGEReader : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
        rec = Mod::FitSpectrumRec{};
    }
    void read(const std::string& name, const std::string& text) {
        write(name, text);
        rec.FileName = name;
        Mod::PlotPIGE::ReadPIGE(rec, plotOn);
    }
    // A warning of the reader naming the file.
    void expectWarning(const std::string& name) {
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().prompt,
                  "Can't Open " + name + " (press Cancel to not show this warning)");
        EXPECT_EQ(dialogs.boxes.back().title, "PlotPIGEFit.ReadPIGE error");
    }
    Mod::FitSpectrumRec rec;
    bool plotOn = false;
};

TEST_F(PIGEReader, EngineLayoutNumbersTheLinesFromOne) {
    read("alf0101.dat", kEngineHead +
                            "  0.10000000E+04  0.25000000E+02  0.24500000E+02\n"
                            "  0.10100000E+04  0.30000000E+02  0.29000000E+02\n"
                            "  0.10200000E+04  0.31000000E+02  0.30500000E+02\n");
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(rec.nchan, 3);
    EXPECT_TRUE(plotOn);
    // Point p at index p - 1: the three points fill indices 0 to 2, which the plot walks;
    // the element after the last holds 0.
    ASSERT_EQ(rec.Data.UBound(), 3);
    const float energy[] = {1000, 1010, 1020}, dat[] = {25, 30, 31}, fit[] = {24.5, 29, 30.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(rec.Extra(i), energy[i]);
        EXPECT_FLOAT_EQ(rec.Data(i), dat[i]);
        EXPECT_FLOAT_EQ(rec.Fit(i), fit[i]);
    }
    EXPECT_FLOAT_EQ(rec.Data(3), 0);
    EXPECT_FLOAT_EQ(rec.Fit(3), 0);
}

// A yield curve our engine wrote for a resonance scan, 990 to 1020 keV in 0.2 keV steps:
// 151 points, every value as it stands in the file (exponents with a minus included).
TEST_F(PIGEReader, ReadsTheEnginesResonanceScan) {
    std::filesystem::copy_file(TALVO_TEST_DATA_DIR "/nrp_almf0101.dat",
                               std::filesystem::path(data) / "almf0101.dat");
    rec.FileName = "almf0101.dat";
    Mod::PlotPIGE::ReadPIGE(rec, plotOn);
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(rec.nchan, 151);
    EXPECT_FLOAT_EQ(rec.Extra(0), 990);
    EXPECT_NEAR(rec.Extra(150), 1020, 1e-3);
    EXPECT_NEAR(rec.Extra(75), 1005, 1e-2);  // the steps of 0.2 keV
    EXPECT_FLOAT_EQ(rec.Data(0), 1);
    EXPECT_FLOAT_EQ(rec.Fit(1), 0.92075419e-6f);
    // The yield peaks near 1003.8 keV, where the beam meets the resonance at the marker.
    int peak = 0;
    for (int i = 0; i < 151; ++i)
        if (rec.Fit(i) > rec.Fit(peak)) peak = i;
    EXPECT_NEAR(rec.Extra(peak), 1003.8, 1.0);
}

TEST_F(PIGEReader, NumberedLayoutPlacesPointsByNumber) {
    read("n.dat", "energy\n1 1000 25 24.5\n2 1010 30 29\n3 1020 31\n");
    ASSERT_EQ(rec.nchan, 3);
    EXPECT_FLOAT_EQ(rec.Extra(1), 1010);
    EXPECT_FLOAT_EQ(rec.Data(1), 30);
    EXPECT_FLOAT_EQ(rec.Fit(1), 29);
    EXPECT_FLOAT_EQ(rec.Data(2), 31);
    EXPECT_FLOAT_EQ(rec.Fit(2), 0);  // a missing item counts 0
}

TEST_F(PIGEReader, FaultsWarnAndKeepThePointCount) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
    } cases[] = {
        {"zero.dat", "energy\n1 1000 25 24.5\n0 1010 30 29\n"},
        {"blank.dat", "energy\n1 1000 25 24.5\n\n2 1010 30 29\n"},
        {"jump.dat", "energy\n1 1000 25 24.5\n4 1010 30 29\n"},
        // Later lines are compared as they stand: a capital initial is no heading.
        {"capital.dat", "title\nEnergy data fit\n1000 25 24.5\n"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.nchan = 7;
        plotOn = false;
        dialogs.answerBox(vb::vbOK);
        rec.FileName = c.name;
        if (c.text) write(c.name, c.text);
        Mod::PlotPIGE::ReadPIGE(rec, plotOn);
        expectWarning(c.name);
        EXPECT_EQ(rec.nchan, 7);
        EXPECT_FALSE(plotOn);
    }
}

// The engine writes the file when it simulates or fits the spectrum: before that there is
// nothing to read, no box, and no points to draw.
TEST_F(PIGEReader, ASpectrumNotSimulatedYetGivesNoBox) {
    rec.nchan = 7;
    plotOn = false;
    rec.FileName = "almf0101.dat";
    Mod::PlotPIGE::ReadPIGE(rec, plotOn);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(rec.nchan, 0);
    EXPECT_FALSE(plotOn);
}

TEST_F(PIGEReader, HeadingOnTheFirstLineIsFoundInAnyCase) {
    read("first.dat", "ENERGY DATA FIT\n1000 25 24.5\n");
    EXPECT_EQ(rec.nchan, 1);
}

TEST_F(PIGEReader, ShortFileKeepsTheFileMathChannels) {
    Mod::FileMathData.Counts.ReDim(0, 2047);
    Mod::FileMathData.Counts(2000) = 42;
    read("alf0101.dat", kEngineHead + "1000 25 24.5\n1010 30 29\n1020 31 30.5\n");
    ASSERT_EQ(rec.nchan, 3);
    EXPECT_EQ(Mod::FileMathData.Counts.UBound(), 2047);
    EXPECT_DOUBLE_EQ(Mod::FileMathData.Counts(2000), 42);
}

}  // namespace
