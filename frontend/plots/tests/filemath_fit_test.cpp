// Arithmetic on the fit plots' curves: which spectra are offered, the channel-by-channel
// result inside the ticked RoIs, the combined charge and the saved text.

#include "frontend/plots/filemath_fit.hpp"

#include <algorithm>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/tests/fit_fixture.hpp"

namespace {

using festate_test::StateTest;
using Mod::FitFileMathOp;

// Spectra 0 and 1 have 400 channels and closed-form contents, so each expected result can be
// worked out by hand. The third spectrum is the PIXE one of the standard sample.
class FileMathFit : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Has to come first: it fills the spectra with 100 channels, and called later it would
        // undo the longer ones set below.
        fitfixture::standardSample(view);
        // Longer spectra: data j, fit 2 for even j and 0 for odd j.
        fitfixture::setSpectrum(0, "tstf0101.dat", 400, 1, [](int j) { return float(j); },
                                [](int j) { return j % 2 ? 0.0f : 2.0f; });
        // The ratio 0.5 applies to counts and charge alike: the data of 8 enter the arithmetic as
        // 4.
        fitfixture::setSpectrum(1, "tstf0102.dat", 400, 0.5f, [](int) { return 8.0f; },
                                [](int) { return 1.0f; });
        // Holds spectrum indices counted from 0, as they were at set-up; a test that changes links
        // or associations must ask for them again.
        offered = Mod::OfferedFitSpectra();
    }
    // Ticks one RoI, counted from 0. RoI r has its bounds in FitRoIChannels(2r + 1) and (2r + 2),
    // so only(2) goes with 5 and 6.
    std::array<bool, 6> only(int r) {
        std::array<bool, 6> t{};
        t[r] = true;
        return t;
    }
    std::vector<int> offered;
};

TEST_F(FileMathFit, OfferedSpectraAreTheUnlinkedOnesUpToSix) {
    EXPECT_EQ(offered, (std::vector<int>{0, 1, 2}));
    // A linked spectrum drops out, but the others keep their own indices.
    Mod::Samples[1].Spectra[0].LinkNum = 2;
    EXPECT_EQ(Mod::OfferedFitSpectra(), (std::vector<int>{1, 2}));
    // Five more associations make eight, of which the first six are offered.
    for (int i = 0; i < 5; ++i) view.listAdd(Mod::ListId::List3, "more ==> g");
    Mod::Samples[1].Spectra.resize(8);
    Mod::Samples[1].Spectra[0].LinkNum = 0;
    EXPECT_EQ(Mod::OfferedFitSpectra(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(FileMathFit, MinusInsideTheRoIWhateverTheBoundOrder) {
    Mod::FitRoIChannels(5) = 300;
    Mod::FitRoIChannels(6) = 200;
    // Each offered spectrum has two slots, data at the even number and fit at the odd one. Slot 14
    // is the constant, whose value is the second member.
    const Mod::FitOperand a{0, 0}, b{2, 0};  // data of spectrum 0 minus data of spectrum 1
    auto result = Mod::FitFileMathResult(a, b, FitFileMathOp::Minus, only(2), offered);
    ASSERT_EQ(result.size(), 2048u);
    for (int k : {0, 199, 301, 2047}) EXPECT_EQ(result[k], 0) << k;
    // Both bounds belong to the RoI: channel 200 gives 200 - 0.5 * 8 = 196, while 199 and 301 stay
    // 0.
    for (int k : {200, 250, 300}) EXPECT_EQ(result[k], k - 0.5 * 8) << k;
    std::swap(Mod::FitRoIChannels(5), Mod::FitRoIChannels(6));
    EXPECT_EQ(Mod::FitFileMathResult(a, b, FitFileMathOp::Minus, only(2), offered), result);
}

TEST_F(FileMathFit, OperatorsConstantsAndChannelsBeyondTheCurves) {
    Mod::FitRoIChannels(1) = 395;
    // The RoI must be cut at the result's last channel, 2047, and channels above 400 have no
    // spectrum data.
    Mod::FitRoIChannels(2) = 2100;  // beyond the result and the spectra
    const Mod::FitOperand data{0, 0}, fit{1, 0}, constant{14, 4};
    auto divided = Mod::FitFileMathResult(data, fit, FitFileMathOp::Divide, only(0), offered);
    EXPECT_EQ(divided[396], 198);
    EXPECT_EQ(divided[397], 0) << "a b of 0 leaves the channel 0";
    EXPECT_EQ(divided[401], 0) << "beyond the spectrum both operands are 0";
    auto times = Mod::FitFileMathResult(constant, data, FitFileMathOp::Times, only(0), offered);
    EXPECT_EQ(times[398], 4 * 398);
    auto plus = Mod::FitFileMathResult(constant, data, FitFileMathOp::Plus, only(0), offered);
    // Past the spectrum the data count 0, so 4 + 0 is left up to the last channel; 394 lies just
    // below the RoI.
    EXPECT_EQ(plus[2047], 4);
    EXPECT_EQ(plus[394], 0);
    // A slot naming no offered spectrum counts 0.
    auto none = Mod::FitFileMathResult(Mod::FitOperand{10, 0}, constant, FitFileMathOp::Minus,
                                       only(0), offered);
    EXPECT_EQ(none[396], -4);
}

// With both flags set the operator is applied to 6 and 2; with one, that operand's charge is taken
// whatever the operator; with none the result is 0. Dividing by a charge of 0 also gives 0.
TEST_F(FileMathFit, CombinedCharge) {
    struct Case {
        bool a, b;
        FitFileMathOp op;
        double expected;
    };
    for (const Case& c : {Case{true, true, FitFileMathOp::Plus, 8}, Case{true, true, FitFileMathOp::Minus, 4},
                          Case{true, true, FitFileMathOp::Times, 12}, Case{true, true, FitFileMathOp::Divide, 3},
                          Case{true, false, FitFileMathOp::Minus, 6}, Case{true, false, FitFileMathOp::Divide, 6},
                          Case{false, true, FitFileMathOp::Minus, 2}, Case{false, true, FitFileMathOp::Times, 2},
                          Case{false, false, FitFileMathOp::Plus, 0}})
        EXPECT_EQ(Mod::FitCombinedCharge(6, 2, c.a, c.b, c.op), c.expected)
            << c.a << c.b << static_cast<int>(c.op);
    EXPECT_EQ(Mod::FitCombinedCharge(6, 0, true, true, FitFileMathOp::Divide), 0);
}

// The charge is multiplied by the ratio, so slot 3 gives 5 * 0.5 = 2.5. Slot 12 takes the File
// Math charge and scale, 4 * 0.5 = 2. The leading blank is the place of the sign.
TEST_F(FileMathFit, OperandChargesAsTheFitPlotDrawsThem) {
    EXPECT_EQ(Mod::FitOperandCharge(0, offered), " 5");
    EXPECT_EQ(Mod::FitOperandCharge(3, offered), " 2.5");  // drawn at half its counts
    Mod::FitFileMathCharge = 4;
    Mod::FitFileMathScale = 0.5f;
    EXPECT_EQ(Mod::FitOperandCharge(12, offered), " 2");
    EXPECT_EQ(Mod::FitOperandCharge(11, offered), " 0");
}

TEST_F(FileMathFit, SavedTextHas2048Lines) {
    // The curve ends at channel 10, yet the text must have all 2048 lines, with 0 for the channels
    // past its end. Fractions are written without a zero before the point.
    Mod::FitFileMathCurve.ReDim(0, 10);
    Mod::FitFileMathCurve(1) = 0.5;
    Mod::FitFileMathCurve(2) = -2.25;
    std::string text = Mod::FitFileMathText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2048);
    EXPECT_EQ(text.substr(0, 12), " 0\n .5\n-2.25");
    EXPECT_EQ(text.substr(text.size() - 3), " 0\n");
}

}  // namespace
