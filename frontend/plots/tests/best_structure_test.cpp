// The best-structure profile tables: hand-made tables in the engine's layout and the table our
// engine wrote for the demo sample read into the two sets, the count checks and read errors,
// the legend titles, the automatic ranges; the Apply, zoom and unit rules checked against the
// depths of the table's own columns; weight percent from the element masses; the "P" text.

#include "frontend/plots/best_structure.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

using festate_test::StateTest;
using Mod::StructRoISide;

// A table as the engine writes it: header, batch, structure, count line, molecule lines (or
// one symbol line), the column titles, then the rows.
std::string Table(const std::string& header, const std::string& countLine, int moleculeLines,
                  const std::vector<std::string>& rows) {
    std::string t = header + "\nbatch ab.spc\nstr ab.str\n" + countLine + "\n";
    for (int i = 0; i < moleculeLines; ++i) t += "  1.0 M" + std::to_string(i) + "\n";
    t += "total_thick(1e15at/cm2) ...molecules... total_thick(nm) r(1e22at/cm3) total_thick(ug/cm2)\n";
    for (const std::string& r : rows) t += r + "\n";
    return t;
}

std::vector<std::string> Rows(int n) {
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(std::to_string(10 * i) + " 50 50 " + std::to_string(2 * i) + " 5 " + std::to_string(i));
    return rows;
}

class BestStructure : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
        Mod::BatchName = "ab";
        Mod::CurSample = 1;
        logical({"Au", "Si"});
        real({"Au", "Si"});
    }
    static void logical(const std::vector<std::string>& names) {
        Mod::STRfile.LEcount = static_cast<std::int16_t>(names.size());
        Mod::LEtable.ReDim(0, 21);
        for (std::size_t i = 0; i < names.size(); ++i) {
            Mod::LEtable(static_cast<int>(i) + 1).Name = names[i];
            Mod::LEtable(static_cast<int>(i) + 1).Formula = names[i];
        }
    }
    static void real(const std::vector<std::string>& names) {
        Mod::ElementList.Nelts = static_cast<std::int16_t>(names.size());
        Mod::ElementList.Names.ReDim(0, static_cast<int>(names.size()) + 1);
        for (std::size_t i = 0; i < names.size(); ++i) Mod::ElementList.Names(static_cast<int>(i) + 1) = names[i];
    }
    void read(const std::string& name, StructRoISide side = StructRoISide::Logical) {
        Mod::structPlotSet(side).FileName = name;
        Mod::ReadPlotStructure(side, side == StructRoISide::Logical ? w : wr, &boxes);
    }

    Mod::StructWindowState w, wr;
    Mod::StructReadBoxes boxes;
};

TEST_F(BestStructure, EngineTableReadByPosition) {
    const std::string source = TALVO_TEST_DATA_DIR;
    std::filesystem::copy_file(source.substr(0, source.rfind("/plots/")) + "/main/tests/data/ausi/ausp01.dat",
                               std::filesystem::path(data) / "ausp01.dat");
    read("ausp01.dat");
    const Mod::StructPlotRec& s = Mod::StructPlot;
    EXPECT_EQ(w.NumCurves, 2);
    ASSERT_EQ(s.LastPoint, 4);
    EXPECT_EQ(w.NumPoints, 5);
    // Row 2 of the file: 0.100000E+02 0.1000E+03 0.0000E+00 0.1694E+01 0.5904E+01 0.3271E+01
    EXPECT_FLOAT_EQ(s.depth(1, 2), 10);
    EXPECT_FLOAT_EQ(s.conc(0, 2), 100);
    EXPECT_FLOAT_EQ(s.conc(1, 2), 0);
    EXPECT_FLOAT_EQ(s.depth(3, 2), 1.694f);
    EXPECT_FLOAT_EQ(s.depth(2, 2), 3.271f);
    EXPECT_FLOAT_EQ(s.depth(1, 4), 10010);
    EXPECT_FLOAT_EQ(s.depth(3, 4), 2011);
    EXPECT_FLOAT_EQ(s.depth(2, 4), 469.6f);
    EXPECT_FLOAT_EQ(w.PlotDepth[4], 10010);
    EXPECT_EQ(w.PlotDepth.size(), 8u);
    EXPECT_EQ(s.Names[1], "Au");
    EXPECT_EQ(s.Names[2], "Si");
    // The first read chose the ranges: the last row's depth and the largest concentration.
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 10010);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], 0);
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 100);
    EXPECT_EQ(boxes.Text1, "10010");
    EXPECT_EQ(boxes.Text3, "100");
}

// The numbers of each data row of a table file, read independently of the reader.
std::vector<std::vector<double>> FileRows(const std::string& path, std::size_t head) {
    std::ifstream in(path);
    std::vector<std::vector<double>> rows;
    std::string line;
    for (std::size_t i = 0; std::getline(in, line); ++i) {
        if (i < head) continue;
        std::istringstream items(line);
        rows.emplace_back();
        for (double x; items >> x;) rows.back().push_back(x);
    }
    return rows;
}

TEST_F(BestStructure, EngineTablesOfACompoundStructure) {
    const std::string dir = std::string(TALVO_TEST_DATA_DIR) + "/sio2";
    for (const char* f : {"ausp01.dat", "auspe01.dat"})
        std::filesystem::copy_file(dir + "/" + f, std::filesystem::path(data) / f);
    logical({"Au", "Si 1 O 2"});
    real({"Au", "Si", "O"});
    read("ausp01.dat");
    read("auspe01.dat", StructRoISide::Real);
    struct Case {
        StructRoISide side;
        const char* file;
        std::size_t head;
        int curves;
        int numCurves;
    };
    for (const Case& c : {Case{StructRoISide::Logical, "ausp01.dat", 7, 2, w.NumCurves},
                          Case{StructRoISide::Real, "auspe01.dat", 6, 3, wr.NumCurves}}) {
        const Mod::StructPlotRec& s = Mod::structPlotSet(c.side);
        const std::vector<std::vector<double>> rows = FileRows(dir + "/" + c.file, c.head);
        EXPECT_EQ(c.numCurves, c.curves) << c.file;
        ASSERT_EQ(s.LastPoint, static_cast<int>(rows.size()) - 1) << c.file;
        for (int i = 0; i <= s.LastPoint; ++i) {
            const std::vector<double>& r = rows[static_cast<std::size_t>(i)];
            ASSERT_EQ(r.size(), static_cast<std::size_t>(c.curves) + 4);
            EXPECT_FLOAT_EQ(s.depth(1, i), static_cast<float>(r[0])) << c.file << " " << i;
            EXPECT_FLOAT_EQ(s.depth(3, i), static_cast<float>(r[static_cast<std::size_t>(c.curves) + 1]));
            EXPECT_FLOAT_EQ(s.depth(2, i), static_cast<float>(r[static_cast<std::size_t>(c.curves) + 3]));
            for (int k = 0; k < c.curves; ++k)
                EXPECT_FLOAT_EQ(s.conc(k, i), static_cast<float>(r[static_cast<std::size_t>(k) + 1]));
        }
    }
    EXPECT_EQ(Mod::StructREPlot.Names[3], "O");
    // Silica is 46.74 % silicon by weight: the oxide rows in weight percent.
    const std::vector<std::vector<float>> wt =
        Mod::WeightPercent(Mod::StructREPlot.Conc, {196.967, 28.0855, 15.999}, 3, 5);
    EXPECT_NEAR(wt[1][4], 46.74, 0.01);
    EXPECT_NEAR(wt[2][4], 53.26, 0.01);
    EXPECT_NEAR(wt[0][2], 100, 1e-4);
}

TEST_F(BestStructure, TablesAndTheirFaults) {
    // Any number of rows: the point arrays follow the table.
    for (int n : {201, 450}) {
        write("abp01.dat", Table("QVR v9.6i run", "molecules  2", 2, Rows(n)));
        read("abp01.dat");
        EXPECT_EQ(Mod::StructPlot.LastPoint, n - 1);
        EXPECT_FLOAT_EQ(Mod::StructPlot.depth(2, n - 1), static_cast<float>(n - 1));
    }
    // A count that differs from the structure keeps data, count and ranges.
    const Mod::StructRangeRec before = Mod::StructRange;
    write("abp01.dat", Table("QVR v9.6i run", "molecules  3", 3, Rows(3)));
    dialogs.answerBox(vb::vbOK);
    read("abp01.dat");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt.rfind("numLogEls<>numLE (2, molecules) in profile file abp01.dat: conflicts "
                                            "with current structure file, should reload (press Cancel",
                                            0),
              0u);
    EXPECT_EQ(dialogs.boxes[0].title, "PlotStructure Fatal Error");
    EXPECT_EQ(Mod::StructPlot.LastPoint, 449);
    EXPECT_EQ(w.NumCurves, 2);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], before.Xmax[1]);

    // The real-element window: a plain box, shown with warnings off too.
    Mod::WarningsShown = false;
    real({"Au", "Si", "O"});
    write("abpe01.dat", Table("QVR v9.6i run", "elements  4", 1, Rows(3)));
    dialogs.answerBox(vb::vbOK);
    read("abpe01.dat", StructRoISide::Real);
    EXPECT_EQ(dialogs.boxes.back().prompt,
              "numRealEls<>numRE (3, elements) in profile file abpe01.dat: conflicts with current structure "
              "file, should reload");
    EXPECT_EQ(dialogs.boxes.back().title, "PlotStructureRE Fatal Error");
    Mod::WarningsShown = true;

    // 21 curves is a read error; nothing changes.
    write("abp01.dat", Table("QVR v9.6i run", "molecules  21", 21, Rows(3)));
    dialogs.answerBox(vb::vbOK, "Error reading file abp01.dat (Cancel to silence this message)");
    read("abp01.dat");
    EXPECT_EQ(dialogs.boxes.back().title, "Read PlotStructure error");
    EXPECT_EQ(Mod::StructPlot.LastPoint, 449);

    // The interactive simulation's header reads like the engine's.
    write("abp01.dat", Table("IBA Morvessa simulation table", "molecules  2", 2, Rows(4)));
    read("abp01.dat");
    EXPECT_EQ(Mod::StructPlot.LastPoint, 3);
    EXPECT_FLOAT_EQ(Mod::StructPlot.conc(1, 3), 50);
}

TEST_F(BestStructure, HeaderlessTablesBlankLinesAndColumnOrder) {
    // No header at the first read: no curves, depths from items 1, 2 (nm) and 4 (ug/cm2).
    write("abp01.dat", "0 0 7 0\n100 20 9 40\n\n300 60 5 120 77\n");
    read("abp01.dat");
    const Mod::StructPlotRec& s = Mod::StructPlot;
    EXPECT_EQ(w.NumCurves, 0);
    ASSERT_EQ(s.LastPoint, 3);
    EXPECT_FLOAT_EQ(s.depth(1, 1), 100);
    EXPECT_FLOAT_EQ(s.depth(3, 1), 20);
    EXPECT_FLOAT_EQ(s.depth(2, 1), 40);
    for (int u = 1; u <= 3; ++u) EXPECT_FLOAT_EQ(s.depth(u, 2), 0) << u;  // the blank line
    EXPECT_FLOAT_EQ(s.depth(2, 3), 120);
    // Too short a name reads nothing; so does a missing table, without a box (the real
    // window's Refresh gives the one warning).
    read("abp1.da");
    EXPECT_EQ(Mod::StructPlot.LastPoint, 3);
    read("abpe1.dat", StructRoISide::Real);
    read("abpe.dat", StructRoISide::Real);  // 8 characters: nothing
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BestStructure, AutomaticRanges) {
    // Concentrations at most 1 except on the last row; an earlier row deeper than the last.
    write("abp01.dat", Table("QVR", "molecules  2", 2,
                             {"0 0.5 0.2 0 5 0", "900 1 0.3 10 5 20", "400 90 90 30 5 60"}));
    read("abp01.dat");
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 1);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 400);
    // Every range set: the read changes none of them and writes no box.
    Mod::StructRange.Xmax[1] = 50;
    Mod::StructRange.Xmin[1] = 5;
    Mod::StructRange.Ymax = 7;
    boxes = {};
    read("abp01.dat");
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 50);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], 5);
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 7);
    EXPECT_FALSE(boxes.Text1.has_value());
    EXPECT_FALSE(boxes.Text3.has_value());
}

TEST_F(BestStructure, LegendTitlesFromTheUsersStructure) {
    write("abp01.dat", Table("QVR", "molecules  2", 2, Rows(3)));
    Mod::STRfile.FileName = "sam1.str";
    Mod::STRfile.BaseName = "sam1.str";
    read("abp01.dat");
    EXPECT_EQ(Mod::StructPlot.Names[1], "Au");  // no legend file: display names
    write("sam1.ini", "Gold layer\n");
    read("abp01.dat");
    EXPECT_EQ(Mod::StructPlot.Names[1], "Gold layer");
    EXPECT_EQ(Mod::StructPlot.Names[2], "Si");
    // The sample's best-fit structure loaded after the user's: titles still from sam1.ini.
    Mod::STRfile.FileName = "abS01.str";
    write("abS01.ini", "wrong\nwrong\n");
    read("abp01.dat");
    EXPECT_EQ(Mod::StructPlot.Names[1], "Gold layer");
}

// Si at density 5 (1e22 at/cm3): 1 nm = 5e15 at/cm2; 1e15 Si atoms weigh 0.046637 ug.
// Layers of 1000 and 2000e15 at/cm2, as the engine writes them: two rows per layer.
void SiliconTable(BestStructure&, Mod::StructPlotRec& s) {
    s.LastPoint = 4;
    s.Depth[0] = {0, 1e-6f, 1000, 1000.0001f, 3000};
    s.Depth[2] = {0, 0, 200, 200, 600};
    s.Depth[1] = {0, 0, 46.637f, 46.637f, 139.91f};
    s.Conc = {{0, 100, 100, 100, 100}};
}

TEST_F(BestStructure, ApplyCarriesTheRangeThroughTheDepthColumns) {
    SiliconTable(*this, Mod::StructPlot);
    w.DepthUnit = 1;
    struct Case {
        const char *xmax, *xmin;
        float lo, hi;
    };
    const Case cases[] = {{"5", "0", 0, 10},     {"abc", "0", 0, 10},   {"100", "-3", 0, 100},
                          {"10", "50", 10, 50},  {"105", "100", 100, 110}, {"29.5", "20", 20, 29.5f}};
    for (const Case& c : cases) {
        Mod::StructApplyBoxes b{c.xmax, c.xmin, "100"};
        Mod::ApplyStructRange(StructRoISide::Logical, w, b, true);
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], c.lo) << c.xmax << " " << c.xmin;
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], c.hi) << c.xmax << " " << c.xmin;
        EXPECT_DOUBLE_EQ(vb::Val(b.Text1), c.hi);
    }
    Mod::StructApplyBoxes b{"3000", "500", "-1"};
    Mod::ApplyStructRange(StructRoISide::Logical, w, b, true);
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 0);
    EXPECT_EQ(b.Text3, "0");
    // The same stretch in nm (500 / 5 and the last row's 600 nm) and in ug/cm2.
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[3], 100);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[3], 600);
    EXPECT_NEAR(Mod::StructRange.Xmin[2], 23.319, 1e-3);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[2], 139.91f);
    // Without the table file only the unit shown changes.
    Mod::StructApplyBoxes c{"2000", "1000", "10"};
    Mod::ApplyStructRange(StructRoISide::Logical, w, c, false);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 2000);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[3], 600);
}

TEST_F(BestStructure, UnitButtonCarriesTheRoIEdges) {
    SiliconTable(*this, Mod::StructPlot);
    Mod::RoIfDepths(1) = 500;
    Mod::RoIfDepths(2) = 1250;
    Mod::RoIfDepths(3) = 6000;  // beyond the last row: the last row's ratio
    w.DepthUnit = 1;
    Mod::ChangeDepthUnit(StructRoISide::Logical, w, 3);
    EXPECT_EQ(w.DepthUnit, 3);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(1), 100);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 250);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(3), 1200);
    EXPECT_FLOAT_EQ(w.PlotDepth[4], 600);
    EXPECT_FLOAT_EQ(w.PrevDepth[4], 3000);
    EXPECT_FLOAT_EQ(w.DepthRatio[4], 0.2f);
    Mod::ChangeDepthUnit(StructRoISide::Logical, w, 1);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 1250);

    // Left presses 1 -> 2 -> 3 -> 1; a right press goes back.
    std::vector<std::string> captions;
    int u = 1;
    for (int i = 0; i < 3; ++i) captions.push_back(Mod::kDepthUnitCaptions[static_cast<std::size_t>((u = Mod::NextDepthUnit(u, 1)) - 1)]);
    EXPECT_EQ(captions, (std::vector<std::string>{"ug/cm^2", "nm", "10^15 atoms/cm^2"}));
    for (int start = 1; start <= 3; ++start) EXPECT_EQ(Mod::NextDepthUnit(Mod::NextDepthUnit(start, 1), 2), start);
    EXPECT_EQ(Mod::NextConcUnit(Mod::NextConcUnit(1)), 1);
}

TEST_F(BestStructure, ZoomAndShiftSteps) {
    struct Case {
        Mod::StructZoom step;
        float lo, hi, newLo, newHi;
    };
    const Case cases[] = {{Mod::StructZoom::Right, 0, 100, 50, 150},  {Mod::StructZoom::Left, 20, 120, 0, 100},
                          {Mod::StructZoom::DoubleX, 0, 100, 0, 200}, {Mod::StructZoom::HalveX, 0, 100, 25, 75},
                          {Mod::StructZoom::HalveX, 10, 11, 11, 13}};
    for (const Case& c : cases) {
        Mod::StructRangeRec r;
        r.Xmin[2] = c.lo;
        r.Xmax[2] = c.hi;
        r.Xmin[1] = 7;
        Mod::StepStructRange(r, 2, c.step);
        EXPECT_FLOAT_EQ(r.Xmin[2], c.newLo) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ(r.Xmax[2], c.newHi) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ(r.Xmin[1], 7);  // the other units keep theirs
    }
    Mod::StructRangeRec r;
    r.Ymax = 0.3f;
    Mod::StepStructRange(r, 1, Mod::StructZoom::HalveY);
    EXPECT_FLOAT_EQ(r.Ymax, 0.15f);
    Mod::StepStructRange(r, 1, Mod::StructZoom::DoubleY);
    Mod::StepStructRange(r, 1, Mod::StructZoom::DoubleY);
    EXPECT_FLOAT_EQ(r.Ymax, 0.6f);
}

TEST_F(BestStructure, WeightPercentFromTheMasses) {
    const std::vector<std::vector<float>> conc = {{50, 0, 100}, {50, 0, 0}};
    const std::vector<std::vector<float>> wt = Mod::WeightPercent(conc, {28.0855, 15.999}, 2, 3);
    EXPECT_NEAR(wt[0][0], 100 * 28.0855 / (28.0855 + 15.999), 1e-4);  // 63.7 %
    EXPECT_NEAR(wt[1][0], 100 * 15.999 / (28.0855 + 15.999), 1e-4);   // 36.3 %
    EXPECT_FLOAT_EQ(wt[0][1], 0);  // no atoms: 0
    EXPECT_FLOAT_EQ(wt[0][2], 100);

    // The real elements' masses come from the element table.
    Mod::PathQVR = std::string(TALVO_TEST_DATA_DIR).substr(0, std::string(TALVO_TEST_DATA_DIR).rfind("/plots/")) +
                   "/structure/tests/data";
    ASSERT_EQ(Mod::ReadIsotopes(), 0);
    ASSERT_EQ(Mod::ReadPscoef(), 0);
    real({"Si", "O"});
    const std::vector<double> masses = Mod::StructCurveMasses(StructRoISide::Real, 2);
    EXPECT_NEAR(masses[0], 28.0855, 0.01);
    EXPECT_NEAR(masses[1], 15.999, 0.01);
    Mod::ElementData = {};
}

TEST(ProfileClipboard, ItemsByTabsLinesByCarriageReturns) {
    EXPECT_EQ(Mod::ProfileClipboardText({"1 2 3"}), "1\t2\t3\t\r");
    EXPECT_EQ(Mod::ProfileClipboardText({"  10  0.5", ""}), "10\t0.5\t\r\r");
}

}  // namespace
