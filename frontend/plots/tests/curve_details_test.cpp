// The spectra plot's curve-details list when the associations and opened spectra together
// pass 21 curves: the later curves edit slots 23 upward and never the File Math or Poly Fit
// slots; and the ends of the list for the wrapping and the stopping members.

#include "frontend/plots/curve_details.hpp"

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/structure/element_list.hpp"

namespace {

using festate_test::StateTest;

class CurveDetailsList : public StateTest {};

TEST_F(CurveDetailsList, CurvesPastTheTwentyFirstTakeSlotsAfterTheOverlays) {
    Mod::SpecView.assign(22, Mod::SpecViewRec{});
    for (int j = 0; j < 22; ++j) {
        Mod::SpecView[static_cast<std::size_t>(j)].DataFile = "s" + std::to_string(j) + ".dat";
        view.listAdd(Mod::ListId::List3, "s" + std::to_string(j) + ".dat ==> g");
    }
    Mod::SpecViewAux.assign(1, Mod::SpecViewRec{});
    Mod::SpecViewAux[0].DataFile = "extra.dat";
    Mod::LastOpened = 0;
    Mod::SpectraCurveDetails family;
    Mod::CurveDetails d(family);
    ASSERT_TRUE(d.load());
    const std::vector<Mod::CurveDetailsEntry>& e = d.entries();
    ASSERT_EQ(e.size(), 25u);
    EXPECT_EQ(e[20].Slot, 20);
    EXPECT_EQ(e[21].Slot, 23);  // the 22nd association
    EXPECT_EQ(e[22].Text, "extra.dat");
    EXPECT_EQ(e[22].Slot, 24);
    EXPECT_EQ(e[23].Slot, 21);
    EXPECT_EQ(e[24].Slot, 22);

    const Mod::CurveStyle fileMath = Mod::SpectraStyles(21);
    d.select(21);
    d.setLineStyle(3);
    d.setSymbol(4);
    EXPECT_EQ(Mod::SpectraStyles(23).LineStyle, 3);
    EXPECT_EQ(Mod::SpectraStyles(23).Symbol, 5);
    EXPECT_EQ(Mod::SpectraStyles(21).LineStyle, fileMath.LineStyle);
    EXPECT_EQ(&Mod::SpectraCurveStyle(21), &Mod::SpectraStyles(23));  // what the plot draws with

    // The title of the 22nd association goes to its own record.
    d.titleTyped("late");
    EXPECT_EQ(Mod::SpecView[21].Label, "late");
    EXPECT_EQ(Mod::FileMathName, "File Math");
}

TEST_F(CurveDetailsList, TheSeparatedSpectraListStopsAtItsEnds) {
    Mod::SepSpecCols = 2;
    Mod::SepSpecFile = "x.dat";
    Mod::SepSpecCurveDetails family;
    Mod::CurveDetails d(family);
    ASSERT_TRUE(d.load());
    d.previous();
    EXPECT_EQ(d.position(), 0);
    d.next();
    d.next();
    EXPECT_EQ(d.position(), 1);
    EXPECT_EQ(d.slot(), 2);
}

}  // namespace
