// The data-and-fit window's cursor and read-out on the engine's fit of the nickel-gold
// example: the window opened by its toolbar key, its range typed into its boxes, the mouse
// moved over its picture. The fitted-spectrum file is read here on its own, line by line.

#include "frontend/plots/windows/plotfit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/tests/plotfit_test_setup.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;

class PlotfitCursor : public plotfittest::PlotfitProgram {
  protected:
    // The engine's fit of the example, read without the window, and the window opened on it.
    plotfit& openOnTheFit() {
        startOnExample("ni-au-on-si", "nias.spc");
        file = engineFit("niaf0101.dat");
        EXPECT_EQ(file.data.size(), 1024u) << "the example's 1024 channels";
        plotfit& w = openFit();
        EXPECT_EQ(Mod::NumFitSpectra, 1);
        return w;
    }
    // The batch's charge of the example's one spectrum, from nias.spc.
    float batchCharge() const {
        std::ifstream in(fs::path(data) / "nias.spc");
        std::string name;
        float charge = 0;
        in >> name >> charge;
        return charge;
    }
    // The channel of the gold signal's highest count in the file.
    // The engine's channel of the highest count (the file's channel column).
    int goldPeak() const {
        const auto at = std::max_element(file.data.begin(), file.data.end()) - file.data.begin();
        return static_cast<int>(file.channel[static_cast<std::size_t>(at)]);
    }
    // A box emptied and typed into, as a user selects its text and types over it.
    void retype(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
    }
    // Xmin, Xmax and Ymax typed (an empty Ymax asks for the automatic maximum), then "Apply".
    void range(plotfit& w, const std::string& xmin, const std::string& xmax, const std::string& ymax) {
        retype(w.Text2, xmin);
        retype(w.Text1, xmax);
        retype(w.Text3, ymax);
        driver.click(w.Command8);
        vb::DoEvents();
    }
    static void moveTo(plotfit& w, float x, float y) { plotfittest::MoveOver(w.Picture1, x, y); }
    static float number(const forms::Label& l) { return std::stof(l.Caption()); }

    plotfittest::FittedColumns file;
};

// Over the top of the gold peak, zoomed so that a channel spans several pixels, the mouse
// reads the peak's channel, its count and the file's data and fit there; the read-out
// follows the normalisation as the curves do.
TEST_F(PlotfitCursor, TheMouseOverTheGoldPeakReadsTheFilesChannelAndCounts) {
    plotfit& w = openOnTheFit();
    const int au = goldPeak();
    // 2000 keV helium scattered at 165 degrees off gold keeps 0.923 of its energy: 1846 keV,
    // channel 898 at 2 keV a channel above 50 keV; the film's gold lies just below.
    ASSERT_GE(au, 850);
    ASSERT_LE(au, 900);
    EXPECT_FALSE(w.Line1.Visible()) << "no cursor before the mouse came";

    range(w, std::to_string(au - 25), std::to_string(au + 25), "");
    ASSERT_GE(Mod::FitYmax, file.data[static_cast<std::size_t>(au) - 1]) << "the automatic maximum holds the peak";
    // The peak's own symbol in the drawing: the highest point of the data curve.
    std::vector<Primitive> drawn;
    w.Picture1.record(&drawn);
    w.GraphUpdate();
    w.Picture1.record(nullptr);
    const forms::Color dataColour = static_cast<forms::Color>(Mod::FitStyles(0).Colour);
    const Primitive* top = nullptr;
    for (const Primitive& p : drawn)
        if (p.kind == Primitive::Circle && p.color == dataColour && p.y1 > w.PlotTop + 300 &&
            (!top || p.y1 < top->y1))
            top = &p;  // the legend's symbol stands in the frame's top rows
    ASSERT_NE(top, nullptr) << "the data are drawn as symbols";

    const std::size_t from = driver.boxes.boxes.size();
    moveTo(w, top->x1, top->y1);
    EXPECT_EQ(driver.boxes.boxes.size(), from) << "a mouse move shows no box";
    EXPECT_EQ(w.Label1.Caption(), "Chan");
    EXPECT_EQ(w.Label2.Caption(), "Cts");
    EXPECT_EQ(w.Label3.Caption(), std::to_string(au));
    EXPECT_EQ(w.Label10(0).Caption(), "Chan: " + std::to_string(au));
    EXPECT_FLOAT_EQ(number(w.Label10(1)), file.data[static_cast<std::size_t>(au) - 1]);
    EXPECT_FLOAT_EQ(number(w.Label11(1)), file.fit[static_cast<std::size_t>(au) - 1]);
    // The count under the mouse is the peak's count, to the counts one pixel stands for.
    const float perPixel = (Mod::FitYmax - Mod::FitYmin) / w.PlotHeight *
                           static_cast<float>(w.Picture1.fromPxY(1) - w.Picture1.fromPxY(0));
    EXPECT_NEAR(number(w.Label4), file.data[static_cast<std::size_t>(au) - 1], perPixel + 1);
    // The cursor line stands at the mouse from the frame's top to its axis.
    ASSERT_TRUE(w.Line1.Visible());
    EXPECT_FLOAT_EQ(w.Line1.X1(), w.Line1.X2());
    EXPECT_LT(w.Line1.Y1(), w.Line1.Y2());
    EXPECT_FALSE(w.Label10(2).Visible()) << "one spectrum, one column";

    // Normalised to the charge box's 10 uC, the read-out scales with the curves, at once.
    const float ratio = 10 / batchCharge();
    ASSERT_GT(batchCharge(), 0);
    driver.click(w.Command10);
    vb::DoEvents();
    EXPECT_EQ(w.Command10.Caption(), "Raw Data");
    EXPECT_FLOAT_EQ(number(w.Label10(1)), file.data[static_cast<std::size_t>(au) - 1] * ratio);
    EXPECT_FLOAT_EQ(number(w.Label11(1)), file.fit[static_cast<std::size_t>(au) - 1] * ratio);
    shot(w, "plotfit-cursor-gold-peak.png");
}

// A count under the mouse beyond the program's whole numbers (a maximum near two thousand
// million and the mouse above the frame) gives the move's box; Cancel silences it.
TEST_F(PlotfitCursor, AnOverflowingCountGivesTheMoveBoxWhichCancelSilences) {
    plotfit& w = openOnTheFit();
    range(w, "0", "1024", "2100000000");
    ASSERT_FLOAT_EQ(Mod::FitYmax, 2.1e9f);
    driver.boxes.answerBox(vb::vbCancel, "Unexpected error,  probably overflow:  press Cancel to avoid this message");
    // Left of the frame, above its top: clear of the read-out's labels.
    moveTo(w, 500, w.PlotTop - 200);
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotFit.MouseMove");
    EXPECT_EQ(driver.boxes.boxes.back().style, vb::vbOKCancel);
    EXPECT_FALSE(Mod::WarningsShown);
    moveTo(w, 520, w.PlotTop - 200);
    EXPECT_EQ(driver.boxes.boxes.size(), 1u) << "silenced";
    // Inside the frame the count is a whole number again and the read-out goes on.
    moveTo(w, w.PlotLeft + w.PlotWidth / 2, w.PlotTop + w.PlotHeight / 2);
    EXPECT_NEAR(number(w.Label4), 1.05e9, 2.1e9 / 300);
    EXPECT_EQ(driver.boxes.boxes.size(), 1u);
}

}  // namespace
