/*
 * Checks how a region's limits are put in order and which values the plot globals hold when a
 * session starts. One test stores the same two channels in opposite order in two arrays and
 * expects the same low and high from both. The other changes some globals, calls BeginSession and
 * compares names, ranges, flags, array bounds, styles and axes with their start values. The
 * changes have to come before that call, or a value that was not reset could pass unnoticed.
 */
#include "frontend/plots/plot_data.hpp"

#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_styles.hpp"

namespace {

using festate_test::StateTest;

class PlotData : public StateTest {};

TEST_F(PlotData, RoIRangeIsLowHighWhateverTheOrder) {
    // Regions count from 0, and region n owns elements 2n + 1 and 2n + 2: region 1 has 3 and 4,
    // region 5 has 11 and 12.
    Mod::RoIChannels(3) = 500;
    Mod::RoIChannels(4) = 300;
    Mod::FitRoIChannels(11) = 300;
    Mod::FitRoIChannels(12) = 500;
    for (const auto& range :
         {Mod::RoIRange(Mod::RoIChannels, 1), Mod::RoIRange(Mod::FitRoIChannels, 5)}) {
        EXPECT_EQ(range.Low, 300);
        EXPECT_EQ(range.High, 500);
    }
}

TEST_F(PlotData, StartValues) {
    // Changes that the start of a session must undo.
    Mod::FileMathName = "x";
    Mod::PrintLayout = 3;
    Mod::Xmax = 10;
    Mod::SpectraStyles(6).Shown = false;
    Mod::RoIOn(2) = -1;
    Mod::FitSpectra.ReDim(0, 9);
    Mod::BeginSession();

    EXPECT_EQ(Mod::FileMathName, "File Math");
    EXPECT_EQ(Mod::PolyFitName, "Poly Fit");
    EXPECT_EQ(Mod::FitFileMathName, "File Math");
    EXPECT_EQ(Mod::FitPolyFitName, "Poly Fit");
    EXPECT_FLOAT_EQ(Mod::FitXmin[0], -2.2f);
    EXPECT_FLOAT_EQ(Mod::FitXmax[0], -1.1f);
    EXPECT_FLOAT_EQ(Mod::Xmin, -2.2f);
    EXPECT_FLOAT_EQ(Mod::Xmax, -1.1f);
    EXPECT_FLOAT_EQ(Mod::Ymin, -2.2f);
    EXPECT_FLOAT_EQ(Mod::Ymax, -1.1f);
    EXPECT_EQ(Mod::PrintLayout, 0);
    EXPECT_TRUE(Mod::SpecPlotKeep.AutoRange);
    EXPECT_FALSE(Mod::SpecPlotKeep.LogY);
    EXPECT_EQ(Mod::RoIOn(2), 0);
    EXPECT_EQ(Mod::RoIChannels.UBound(), 14);
    EXPECT_EQ(Mod::FitRoIChannels.UBound(), 12);
    EXPECT_EQ(Mod::PolyFitCurve.UBound(), 2048);
    EXPECT_EQ(Mod::FitPolyFitCurve.UBound(), 2048);
    EXPECT_EQ(Mod::FitSpectra.UBound(), 0);
    EXPECT_EQ(Mod::NumFitSpectra, 0);

    const Mod::CurveStyle& s6 = Mod::SpectraStyles(6);
    // The lowest byte is red: 0x12B7FF splits into blue 0x12 = 18, green 0xB7 = 183 and red 0xFF =
    // 255.
    EXPECT_EQ(s6.Colour, 0x0012B7FFu);
    EXPECT_EQ(vb::RedOf(s6.Colour), 255);
    EXPECT_EQ(vb::GreenOf(s6.Colour), 183);
    EXPECT_EQ(vb::BlueOf(s6.Colour), 18);
    EXPECT_EQ(s6.LineStyle, 5);
    EXPECT_EQ(s6.LineWidth, 1);
    EXPECT_EQ(s6.Symbol, 1);
    EXPECT_TRUE(s6.Shown);
    EXPECT_EQ(Mod::SpectraStyles(1).Colour, vb::vbBlue);
    EXPECT_EQ(Mod::SpectraStyles(10).Colour, vb::vbBlack);
    EXPECT_FALSE(Mod::SpectraStyles(21).Shown);
    EXPECT_FALSE(Mod::SpectraStyles(22).Shown);
    EXPECT_EQ(Mod::SpectraStyles.UBound(), 22);
    EXPECT_EQ(Mod::StructStyles(0).LineStyle, 0);
    EXPECT_EQ(Mod::StructStyles(0).Symbol, 6);
    EXPECT_EQ(Mod::StructStyles(0).Colour, vb::vbRed);
    EXPECT_EQ(Mod::FitStyles.LBound(), 0);
    EXPECT_EQ(Mod::FitStyles.UBound(), 42);
    EXPECT_EQ(Mod::FitStyles(2).Colour, vb::vbGreen);
    EXPECT_EQ(Mod::ElemStyles.UBound(), 22);
    EXPECT_EQ(Mod::SepSpecStyles.UBound(), 22);
    // This array has no bounds until something sizes it, so the test asks whether it is
    // dimensioned and not for its upper bound.
    EXPECT_FALSE(Mod::PIGEStyles.dimensioned());

    EXPECT_EQ(Mod::StructAxes.AxesWidth, 3);
    EXPECT_EQ(Mod::StructREAxes.AxesWidth, 3);
    for (const Mod::AxesStyle* a : {&Mod::SpectraAxes, &Mod::FitAxes, &Mod::SepSpecAxes,
                                    &Mod::ElemAxes, &Mod::StructAxes, &Mod::StructREAxes}) {
        // The two structure plots have axes of width 3, checked above; the other four have 2.
        if (a != &Mod::StructAxes && a != &Mod::StructREAxes) {
            EXPECT_EQ(a->AxesWidth, 2);
        }
        EXPECT_TRUE(a->Legend);
        EXPECT_EQ(a->SymbolSpacing, 1);
        EXPECT_EQ(a->TicSpacing, 0);
    }
}

}  // namespace
