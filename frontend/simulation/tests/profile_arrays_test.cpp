// The Simulation window's profile arrays: the profile file both ways, engine-written files,
// damaged counts and values, the default profile, the link resolution and the step
// conversion, checked against values worked out by hand from the file texts.

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"

namespace {

using namespace Simulation;
using sim_test::LE;

const LE kSi{"Si", 28.0855f, 4.994f};
const LE kO{"O", 15.999f, 4.28f};
const LE kAu{"Au", 196.97f, 5.9f};

class ProfileArraysTest : public sim_test::SimTest {
  protected:
    // Reads a profile file of the data directory; the path as ReadPRF leaves it.
    std::string readFile(const std::string& name, const std::string& text) {
        write(name, text);
        std::string path = name;
        ReadPRF(path);
        return path;
    }
};

TEST_F(ProfileArraysTest, WrittenFileHoldsRowsStepsAndWholeNumberLinks) {
    setStructure({kSi, kO});
    NumLayers = 1;
    PRFarr.ReDim(0, 1, 0, 7);
    PRFarrSS.ReDim(0, 1, 0, 7);
    PRFarrEq.ReDim(0, 1, 0, 7);
    PRFarr(1, 0) = 1000;
    PRFarr(1, 1) = 1;
    PRFarr(1, 2) = 0.5f;
    PRFarrSS(1, 0) = 100;
    PRFarrSS(1, 1) = 0.25f;
    PRFarrSS(1, 2) = 2;
    PRFarrEq(1, 0) = 1;
    PRFarrEq(1, 1) = 1;
    PRFarrEq(1, 2) = 2;
    std::string path = "qvr.prf";
    writePRFs(path);
    EXPECT_EQ(path, "qvr.prf");
    EXPECT_EQ(read("qvr.prf"),
              "1\n1000  1  0.50\n \nPRFarrSS:  the step size array\n100  0.25  2\n \n"
              "PRFarrEq:  the flags array for linking array element step sizes\n1  1  2\n");

    // Read back: the steps and links of the blocks, and an amount that two decimals would
    // change written whole, with the nine digits that give back the single the window held
    // (".3333333" is another single), so that the file keeps what the window held.
    PRFarr(1, 2) = 1.0f / 3.0f;
    writePRFs(path);
    EXPECT_EQ(read("qvr.prf").rfind("1\n1000  1  .33333334\n", 0), 0u) << read("qvr.prf");
    // What the window held is gone before the file is read back.
    for (auto* a : {&PRFarr, &PRFarrSS, &PRFarrEq}) a->Erase();
    NumLayers = 0;
    setStructure({kSi, kO});
    EXPECT_EQ(readFile("qvr.prf", read("qvr.prf")), "qvr.prf");
    ASSERT_EQ(NumLayers, 1);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(PRFarrSS(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(PRFarrSS(1, 2), 2.0f);
    EXPECT_FLOAT_EQ(PRFarrEq(1, 2), 2.0f);
    // Row 0: the layer count and the elements' masses.
    EXPECT_FLOAT_EQ(PRFarr(0, 0), 1);
    EXPECT_FLOAT_EQ(PRFarr(0, 1), kSi.mass);
    EXPECT_FLOAT_EQ(PRFarr(0, 2), kO.mass);
    // The mean mass and density of the layer, weighted by the amounts 1 and 1/3.
    const double third = 1.0 / 3.0;
    EXPECT_NEAR(PRFarr(1, 5), (kSi.mass + third * kO.mass) / (1 + third), 1e-4);
    EXPECT_NEAR(PRFarr(1, 6), (kSi.density + third * kO.density) / (1 + third), 1e-5);
    EXPECT_NEAR(DisplayArr(1, 5), (1 + third) / 100, 1e-7);
}

TEST_F(ProfileArraysTest, EngineWrittenFileLinksEverythingToTheFirstLayerAndElement) {
    setStructure({kSi, kO, kAu});
    EXPECT_EQ(readFile("abc01.prf", "2\n1000 2 1 1\n3000 1 1 1\n"), "abc01.prf");
    ASSERT_EQ(NumLayers, 2);
    EXPECT_FLOAT_EQ(PRFarr(2, 0), 3000);
    EXPECT_FLOAT_EQ(PRFarr(2, 3), 1);
    // 10 mol% of element 1 of layer 1: a tenth of its amount sum 4 (layer 2's own would be
    // a tenth of 3).
    const float step = 0.4f;
    for (int r = 1; r <= 2; ++r) {
        EXPECT_FLOAT_EQ(PRFarrSS(r, 0), 100) << r;
        for (int c = 0; c <= 3; ++c) EXPECT_FLOAT_EQ(PRFarrEq(r, c), 1) << r << "," << c;
        for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(PRFarrSS(r, k), step) << r << "," << k;
    }
}

TEST_F(ProfileArraysTest, LayerCountIsBoundByTheFileLength) {
    setStructure({kSi});
    struct Case {
        const char* text;
        int layers;
    };
    const Case cases[] = {
        {"0\n1000 1\n", 1},
        {"-3\n1000 1\n", 1},
        {"5\n1000 1\n2000 1\n", 2},
        {"4\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readFile("x.prf", c.text), "x.prf") << c.text;
        EXPECT_EQ(NumLayers, c.layers) << c.text;
    }
}

TEST_F(ProfileArraysTest, NegativeValuesReadAsZeroAndAnEmptyLayerLosesItsThickness) {
    setStructure({kSi, kO});
    readFile("x.prf", "2\n-1000 -1 2\n500 0 1e-20\n");
    EXPECT_FLOAT_EQ(PRFarr(1, 0), 0);
    EXPECT_FLOAT_EQ(PRFarr(1, 1), 0);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 2);
    EXPECT_FLOAT_EQ(PRFarr(2, 0), 0) << "amounts summing below 1e-16";
    EXPECT_FLOAT_EQ(DisplayArr(2, 5), 0.01f) << "the sum taken as 1";
}

TEST_F(ProfileArraysTest, SecondRoughnessColumnSetsTheRoughnessFitFlagAndIsWrittenBack) {
    setStructure({kSi, kO});
    RoughFlag = true;
    readFile("x.prf", "1\n1000 1 1 50 1\n");
    EXPECT_TRUE(RoughFitFlag);
    EXPECT_FLOAT_EQ(PRFarr(1, 3), 50);
    EXPECT_FLOAT_EQ(PRFarr(1, 4), 1);
    std::string path = "x.prf";
    writePRFs(path);
    EXPECT_EQ(read("x.prf").substr(0, 20), "1\n1000  1  1  50  1\n");

    // The rule counts the thickness too: a row with its roughness alone sets the flag as
    // well, as the engine reads such a row as roughness and its variation flag.
    readFile("y.prf", "1\n1000 1 1 50\n");
    EXPECT_TRUE(RoughFitFlag);
    readFile("z.prf", "1\n1000 1 1\n");
    EXPECT_FALSE(RoughFitFlag) << "no roughness column";
}

TEST_F(ProfileArraysTest, MissingFileIsReportedAndClearsThePath) {
    setStructure({kSi});
    dialogs.answerBox(vb::vbOK);
    std::string path = "none.prf";
    ReadPRF(path);
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt,
              "ReadPRF error in file 'none.prf '  before reading PRFarr at line number -1");
}

TEST_F(ProfileArraysTest, FailedWriteKeepsTheFormerFileAndClearsThePath) {
    setStructure({kSi});
    write("qvr.prf", "former\n");
    readFile("other.prf", "1\n1000 1\n");
    PRFWriter = [](const std::string&, std::string_view, bool& atOpen) {
        atOpen = false;
        return std::string("No space left on device");
    };
    dialogs.answerBox(vb::vbOK);
    std::string path = "qvr.prf";
    writePRFs(path);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(read("qvr.prf"), "former\n");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt, "writePRFs error for filename 'qvr.prf with error number: 57");
    EXPECT_EQ(dialogs.boxes[0].title, "Error: No space left on device");

    // The real writer into a folder that is not there fails before any file is made.
    PRFWriter = ReplaceWriter;
    dialogs.answerBox(vb::vbOK);
    path = "nofolder/qvr.prf";
    writePRFs(path);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(dialogs.boxes.back().prompt.substr(0, 28), "writePRFs error for filename");
    EXPECT_NE(dialogs.boxes.back().prompt.find("error number: 75"), std::string::npos);

    std::string none;
    writePRFs(none);  // an empty path does nothing
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

// What the arrays hold beyond their file: nothing right after a read or a write of it; a value,
// a step or a link changed since; everything, for another file or after a failed write.
TEST_F(ProfileArraysTest, UnsavedValuesAreWhatDiffersFromTheFileLastReadOrWritten) {
    setStructure({kSi, kO});
    std::string path = readFile("qvr.prf", "2\n10 1 0\n10000 0 1\n");
    ASSERT_EQ(path, "qvr.prf");
    EXPECT_FALSE(ProfileUnsaved("qvr.prf"));
    EXPECT_TRUE(ProfileUnsaved("aus01.prf")) << "another file holds nothing of these";
    EXPECT_FALSE(ProfileUnsaved("")) << "no file, nothing to save";

    PRFarrSS(1, 0) = 250;
    EXPECT_TRUE(ProfileUnsaved("qvr.prf"));
    writePRFs(path);
    EXPECT_FALSE(ProfileUnsaved("qvr.prf"));

    const float link = PRFarrEq(2, 1);
    PRFarrEq(2, 1) = link + 1;
    EXPECT_TRUE(ProfileUnsaved("qvr.prf"));
    PRFarrEq(2, 1) = link;
    EXPECT_FALSE(ProfileUnsaved("qvr.prf")) << "changed back, the file holds it again";

    PRFarr(1, 0) = 20;
    PRFWriter = [](const std::string&, std::string_view, bool& atOpen) {
        atOpen = false;
        return std::string("No space left on device");
    };
    dialogs.answerBox(vb::vbOK);
    std::string failing = "qvr.prf";
    writePRFs(failing);
    EXPECT_TRUE(ProfileUnsaved("qvr.prf")) << "a failed write saved nothing";
    PRFWriter = ReplaceWriter;
}

TEST_F(ProfileArraysTest, DefaultProfileGivesEachElementALayerAndTheSubstrateTheLast) {
    setStructure({kAu, kO, {"Si", 28.0855f, 4.994f, true}});
    RoughFlag = true;
    DefaultProfile();
    ASSERT_EQ(NumLayers, 3);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_FLOAT_EQ(PRFarr(r, 0), 1000);
        EXPECT_FLOAT_EQ(PRFarrSS(r, 0), 100);
        EXPECT_FLOAT_EQ(PRFarrSS(r, 1), 0);
        for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(PRFarr(r, k), 1);
        for (int k = 2; k <= 3; ++k) EXPECT_FLOAT_EQ(PRFarrSS(r, k), 10);
        EXPECT_FLOAT_EQ(PRFarrEq(r, 0), static_cast<float>(r));
        for (int c = 1; c <= 4; ++c) EXPECT_FLOAT_EQ(PRFarrEq(r, c), static_cast<float>(c));
    }
    EXPECT_FLOAT_EQ(PRFarr(3, 0), 1e10f);
    EXPECT_FLOAT_EQ(PRFarr(3, 3), 1);
    EXPECT_FLOAT_EQ(PRFarr(3, 1), 0);
    EXPECT_FLOAT_EQ(PRFarr(3, 4), 0) << "no roughness in the substrate";
    for (int c = 0; c <= 4; ++c) {
        EXPECT_FLOAT_EQ(PRFarrSS(3, c), 0) << c;
        EXPECT_FLOAT_EQ(PRFarrEq(3, c), 0) << c;
    }

    // Written and read back as the window does, the substrate layer links to layer 1.
    std::string path = "qvr.prf";
    writePRFs(path);
    EXPECT_EQ(read("qvr.prf").rfind("3\n1000  1  1  1  0\n1000  1  1  1  0\n"
                                    "10000000000  0  0  1  0\n \n",
                                    0),
              0u)
        << read("qvr.prf");
}

TEST_F(ProfileArraysTest, DefaultAmountsEndInZeroWithInclusions) {
    setStructure({kSi, kO, kAu});
    EXPECT_EQ(DefaultAmountsText(), " 1 1 1");
    setStructure({kSi, kO, kAu}, 1, 0);
    EXPECT_EQ(DefaultAmountsText(), " 1 1 0");
    setStructure({kSi});
    EXPECT_EQ(DefaultAmountsText(), " 1");
}

TEST_F(ProfileArraysTest, InclusionColumnTakesTheMaterialsPropertiesAndVoidsNone) {
    // Si and O, the third column inclusions of O; then voids.
    setStructure({kSi, kO, {"incl", 0, 0}}, 1, 2);
    NumLayers = 1;
    PRFarr.ReDim(0, 1, 0, 8);
    DisplayArr.ReDim(0, 1, 0, 8);
    PRFarr(1, 0) = 100;
    PRFarr(1, 1) = 3;
    PRFarr(1, 3) = 1;
    LayerAverages(1);
    EXPECT_NEAR(PRFarr(1, 6), (3 * kSi.mass + kO.mass) / 4, 1e-4);
    EXPECT_NEAR(PRFarr(1, 7), (3 * kSi.density + kO.density) / 4, 1e-5);
    Mod::STRfile.Incl.HostLE = 0;
    LayerAverages(1);
    EXPECT_NEAR(PRFarr(1, 6), 3 * kSi.mass / 4, 1e-4) << "voids count in the sum only";
}

TEST_F(ProfileArraysTest, LinksAreBoundedChainedAndCopyTheirStepSizes) {
    setStructure({kSi, kO, kAu, kSi});
    NumLayers = 3;
    PRFarrSS.ReDim(0, 3, 0, 9);
    PRFarrEq.ReDim(0, 3, 0, 9);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c <= 4; ++c) PRFarrSS(r, c) = static_cast<float>(10 * r + c);
    // Layer 1: not set everywhere; layer 2: beyond itself; layer 3 -> 2 -> 1 in the
    // thickness links, element 4 -> 3 -> 2 in the element links.
    PRFarrEq(2, 0) = 1;
    PRFarrEq(2, 1) = 7;
    PRFarrEq(2, 2) = 9;
    PRFarrEq(2, 3) = 3;
    PRFarrEq(2, 4) = 4;
    PRFarrEq(3, 0) = 2;
    PRFarrEq(3, 1) = 3;
    PRFarrEq(3, 2) = 2;
    PRFarrEq(3, 3) = 2;
    PRFarrEq(3, 4) = 3;
    NormaliseLinks(0);
    const float want[4][5] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 2, 2, 3, 4}, {1, 3, 2, 2, 2}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c <= 4; ++c) EXPECT_FLOAT_EQ(PRFarrEq(r, c), want[r][c]) << r << "," << c;
    // Every thickness step that of layer 1; the element steps follow the group link.
    for (int r = 1; r <= 3; ++r) EXPECT_FLOAT_EQ(PRFarrSS(r, 0), 10) << r;
    EXPECT_FLOAT_EQ(PRFarrSS(2, 1), 21);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 2), 22);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 4), 24);
    EXPECT_FLOAT_EQ(PRFarrSS(3, 1), 31);
    EXPECT_FLOAT_EQ(PRFarrSS(3, 4), 32) << "element 4 -> 3 -> 2 of the group layer 3";

    // Mode 2 runs the element pass only: the thickness chain stays as it is.
    PRFarrEq(2, 0) = 1;
    PRFarrEq(3, 0) = 2;
    PRFarrEq(3, 4) = 3;
    NormaliseLinks(2);
    EXPECT_FLOAT_EQ(PRFarrEq(3, 0), 2);
    EXPECT_FLOAT_EQ(PRFarrEq(3, 4), 2);
    NormaliseLinks(1);
    EXPECT_FLOAT_EQ(PRFarrEq(3, 0), 1);
}

TEST_F(ProfileArraysTest, MolStepIsTheLayersAmountSumShareOfAPresentElement) {
    setStructure({kSi, kO});
    readFile("x.prf", "1\n1000 3 0\n");
    std::string text;
    float raw = -1;
    SelLE = 1;
    StepMolToRaw(1, 10, 3, text, raw);
    EXPECT_FLOAT_EQ(raw, 10 * 3.0f / 100);
    EXPECT_NE(text.find(".300"), std::string::npos) << text;
    SelLE = 2;
    StepMolToRaw(1, 10, 3, text, raw);
    EXPECT_FLOAT_EQ(raw, 0) << "an element absent from the layer";
}

TEST_F(ProfileArraysTest, LayerThicknessesInTheThreeUnits) {
    setStructure({kSi});
    readFile("x.prf", "1\n1000 1\n");
    LayerThicknesses();
    EXPECT_FLOAT_EQ(LayerSumArr(1, 0), 1000);
    EXPECT_NEAR(LayerSumArr(1, 1), 1000 * 0.0166053886 * kSi.mass / 10, 1e-3);
    EXPECT_NEAR(LayerSumArr(1, 2), 1000 / kSi.density, 1e-3);
}

}  // namespace
