// The spectrum viewer's polynomial fit over a region of interest that the user typed, on the
// fit example our engine ran: the curve drawn is the least-squares polynomial of the order
// chosen, also where the region lies at high channels (a second order over the gold peak is a
// parabola, not a straight line).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"

namespace {

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

// The least-squares polynomial in t = (x - mid) / half, solved in long double: well scaled,
// and independent of the program's own normal equations in raw channels.
std::vector<long double> centredFit(const std::vector<std::pair<double, double>>& points, int degree,
                                    double mid, double half) {
    const int m = degree + 1;
    std::vector<std::vector<long double>> a(m, std::vector<long double>(m + 1, 0));
    for (const auto& [x, y] : points) {
        const long double t = (x - mid) / half;
        std::vector<long double> pw(2 * m, 1);
        for (int k = 1; k < 2 * m; ++k) pw[k] = pw[k - 1] * t;
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) a[i][j] += pw[i + j];
            a[i][m] += y * pw[i];
        }
    }
    for (int i = 0; i < m; ++i) {
        int g = i;
        for (int j = i + 1; j < m; ++j)
            if (std::fabs(a[j][i]) > std::fabs(a[g][i])) g = j;
        std::swap(a[i], a[g]);
        for (int j = i + 1; j < m; ++j) {
            const long double e = a[j][i] / a[i][i];
            for (int k = i; k <= m; ++k) a[j][k] -= e * a[i][k];
        }
    }
    std::vector<long double> c(m, 0);
    for (int r = m - 1; r >= 0; --r) {
        long double s = a[r][m];
        for (int i = r + 1; i < m; ++i) s -= a[r][i] * c[i];
        c[r] = s / a[r][r];
    }
    return c;
}

class PolyFitOverRoI : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        press("spec");
        ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    }
    void choose(const std::string& menu) {
        forms::Menu* entry = forms::the<Plotspectra>().findMenu(menu);
        ASSERT_NE(entry, nullptr) << menu;
        ASSERT_TRUE(entry->choose()) << menu;
        vb::DoEvents();
    }
};

TEST_F(PolyFitOverRoI, TheCurveIsTheLeastSquaresPolynomialOfTheOrderChosen) {
    struct Case {
        int first, last, order;
        const char* what;
    };
    const Case cases[] = {
        {860, 900, 2, "second order over the gold peak"},
        {400, 500, 3, "third order over the nickel edge"},
        {50, 250, 4, "fourth order over the low channels"},
    };
    choose("mnuROIs");
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    ROIs& rois = forms::the<ROIs>();
    choose("mnupolyfit");
    ASSERT_TRUE(forms::isLoaded<Polyfit>());
    Polyfit& fit = forms::the<Polyfit>();
    ASSERT_TRUE(fit.Visible());
    driver.click(fit.Check1(0));
    ASSERT_NE(fit.Check1(0).Value(), 0);
    const std::size_t from = user.shown.size();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // RoI 0 typed in the RoI window, each bound stored with Enter.
        const std::pair<int, int> bounds[] = {{0, k.first}, {1, k.last}};
        for (auto [box, value] : bounds) {
            rois.Text4(box).setText("");
            driver.type(rois.Text4(box), std::to_string(value));
            driver.key(rois.Text4(box), kReturn);
        }
        ASSERT_EQ(Mod::RoIChannels(1), k.first);
        ASSERT_EQ(Mod::RoIChannels(2), k.last);
        driver.click(fit.Option2(k.order));
        driver.click(fit.Command1);
        vb::DoEvents();
        EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

        // The points fitted: the viewer's first spectrum over the RoI, as the viewer holds it.
        ASSERT_FALSE(Mod::SpecView.empty());
        const Mod::SpecViewRec& spectrum = Mod::SpecView[0];
        std::vector<std::pair<double, double>> points;
        double peak = 0;
        for (int c = k.first; c <= k.last; ++c) {
            points.emplace_back(c, spectrum.Data(c));
            peak = std::max(peak, static_cast<double>(spectrum.Data(c)));
        }
        const double mid = (k.first + k.last) / 2.0, half = (k.last - k.first) / 2.0;
        const std::vector<long double> c = centredFit(points, k.order, mid, half);
        // The curve the viewer drew, from the coefficients as Singles: within a count.
        double worst = 0;
        for (int ch = k.first; ch <= k.last; ++ch) {
            const long double t = (ch - mid) / half;
            long double expected = 0, p = 1;
            for (long double ci : c) {
                expected += ci * p;
                p *= t;
            }
            worst = std::max(worst, std::abs(Mod::PolyFitCurve(ch) - static_cast<double>(expected)));
        }
        EXPECT_LE(worst, 1.0) << "largest difference from the least-squares curve, counts up to " << peak;
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(forms::the<Plotspectra>(), "poly-fit-roi0.png").empty());
}

}  // namespace
