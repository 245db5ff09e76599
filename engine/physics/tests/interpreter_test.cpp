/*
 * Checks the formula interpreter from text to number, then its use over depth. INIT_FORMULA
 * normalises a text and compiles it to postfix code, EVALUATE runs that code on an array of
 * values, and DESTROYFUNC releases it. One formula is held at a time in shared state, so it must
 * be released before the next is compiled; the compile() helper and the TearDown methods see to
 * that. The depth tests compile a formula, let MAX_FORMUL find its maximum, and then check the
 * spread across a sublayer, which is divided by that maximum.
 */
#include "engine/physics/interpreter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;
namespace fi = qvr::interpreter;

// The order is the link to the values: EVALUATE takes t from the first place, a0 from the second
// and so on.
const std::array<FText<10>, 11> names = {"t",  "a0", "a1", "a2", "a3", "a4",
                                         "a5", "a6", "a7", "a8", "a9"};

using qvr::testing::SampleArrays;

// Compiles `text` after releasing any earlier formula; returns the status.
std::string compile(std::string& text) {
    // INIT_FORMULA stops the run if a formula is still held.
    fi::DESTROYFUNC();
    // The filler makes a status that was never set differ from both "ok" and "error".
    FText<5> status = "xxxxx";
    fi::INIT_FORMULA(text, names, status);
    return std::string(status.trimmed());
}

// For literals: the rewritten text is dropped with the local copy. Tests that look at the
// rewriting pass their own string.
std::string compile(const char* text) {
    std::string t = text;
    return compile(t);
}

// Values t, a0, a1, ... with the rest zero.
std::array<float, 11> values(std::initializer_list<float> v) {
    // Starts with all zeros. The list may hold at most 11 values, as the index isn't checked.
    std::array<float, 11> a{};
    std::size_t i = 0;
    for (const float x : v) a[i++] = x;
    return a;
}

struct ValueCase {
    const char* formula;
    std::array<float, 11> vars;
    float expected;
    // Zero asks for the exact result.
    float tolerance;
};

class Interpreter : public ::testing::Test {
  protected:
    // Also runs after a failed assertion, so a formula left behind can't stop the next test.
    void TearDown() override { fi::DESTROYFUNC(); }
};

TEST_F(Interpreter, FormulasEvaluate) {
    const float pi = 3.14159265f;
    // Blanks vanish before parsing, so "1 0" is 10. The leading minus binds more weakly than the
    // power: -2^2 is -4, (-2)^2 is 4. Halves round away from zero: nint(-2.5) is -3. erf(1)
    // appears twice, once against the true value within the error bound and once against the
    // approximation's own value.
    const std::vector<ValueCase> cases = {
        {"2**3", {}, 8.0f, 0.0f},
        {"2^3", {}, 8.0f, 0.0f},
        {"A0*T", values({2, 3}), 6.0f, 0.0f},
        {"1 - t / a0", values({1, 4}), 0.75f, 0.0f},
        {"1 0", {}, 10.0f, 0.0f},
        {"-t*a0", values({2, 3}), -6.0f, 0.0f},
        {"-t+a0", values({2, 3}), 1.0f, 0.0f},
        {"-(t*a0)", values({2, 3}), -6.0f, 0.0f},
        {"-2^2", {}, -4.0f, 0.0f},
        {"(-2)^2", {}, 4.0f, 0.0f},
        {"2^(-1)", {}, 0.5f, 0.0f},
        {"+t", values({7}), 7.0f, 0.0f},
        {"a0-t-a1", values({1, 10, 4}), 5.0f, 0.0f},  // left to right
        {"a0/t/a1", values({2, 12, 3}), 2.0f, 0.0f},
        {"t+a0*a1", values({1, 2, 3}), 7.0f, 0.0f},
        {"t*a0+a1*a2-a3", values({2, 3, 4, 5, 6}), 20.0f, 0.0f},
        {"a9-a8", values({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5}), 4.0f, 0.0f},
        {"1.5e-3*t", values({1000}), 1.5f, 1e-6f},
        {"1d2", {}, 100.0f, 0.0f},
        {"2.5E+1", {}, 25.0f, 0.0f},
        {".5+5.", {}, 5.5f, 0.0f},
        {"erf(2.5)", {}, 1.0f, 0.0f},
        {"erf(7)", {}, 1.0f, 0.0f},
        {"erf(-3)", {}, -1.0f, 0.0f},
        {"erf(1)", {}, 0.842701f, 3e-5f},  // the approximation's own error bound
        {"erf(1)", {}, 0.842717f, 1e-6f},
        {"erfc(0)", {}, 1.0f, 1e-6f},
        {"erfc(1)", {}, 0.157299f, 3e-5f},
        {"nint(2.5)", {}, 3.0f, 0.0f},
        {"nint(-2.5)", {}, -3.0f, 0.0f},
        {"anint(-0.5)", {}, -1.0f, 0.0f},
        {"aint(-1.7)", {}, -1.0f, 0.0f},
        {"floor(-1.2)", {}, -2.0f, 0.0f},
        {"floor(3)", {}, 3.0f, 0.0f},
        {"cosd(60)", {}, 0.5f, 1e-6f},
        {"sind(30)+tand(45)", {}, 1.5f, 1e-6f},
        {"log10(1000)", {}, 3.0f, 1e-6f},
        {"log(exp(2))", {}, 2.0f, 1e-6f},
        {"sqrt(abs(-16))", {}, 4.0f, 0.0f},
        {"sin(t)", values({pi / 2}), 1.0f, 1e-6f},
        {"cos(t)+tan(0)", values({pi}), -1.0f, 1e-6f},
        {"asin(1)*2", {}, pi, 1e-6f},
        {"acos(0)+atan(1)", {}, 3.0f * pi / 4.0f, 1e-6f},
        {"cosh(0)+sinh(0)+tanh(0)", {}, 1.0f, 0.0f},
        {"0.5", values({123, 456, 789}), 0.5f, 0.0f},
        {"((t))", values({3}), 3.0f, 0.0f},
        {"sin((t))*2", values({0}), 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Has to be an ASSERT, because evaluating after a failed compile throws.
        ASSERT_EQ(compile(c.formula), "ok") << c.formula;
        EXPECT_NEAR(fi::EVALUATE(c.vars.data()), c.expected, c.tolerance) << c.formula;
    }
}

TEST_F(Interpreter, BrokenFormulasAreErrors) {
    // Two operators in a row are refused, so "2^-1" fails where "2^(-1)" works. A chain of powers
    // needs brackets, and there is no implied multiplication, as in "2x" or "t(2)". With its blank
    // removed "t a0" becomes the unknown name "ta0", and 1e99 doesn't fit single precision.
    for (const char* f :
         {"2^-1", "--a0",  "((t)", "(t))", "(t)(a0)", "sin t", "a0^a1^a2", "t(2)",  "t+",
          "sin",  "",      "   ",  "t*",   "*t",      "(",     ")",        "()",    "x",
          "2x",   "1.5.3", "1e",   "t_1",  "a10",     "1e99",  "t,a0",     "sin()", "t a0"}) {
        EXPECT_EQ(compile(f), "error") << '"' << f << '"';
    }
}

TEST_F(Interpreter, NormalisationRewritesTheCallersText) {
    std::string text = "  A0 * T ** 2   ";
    ASSERT_EQ(compile(text), "ok");
    // Lower case, no blanks and ^ for the two stars. The string keeps its length of 16: six
    // characters of formula, then ten blanks.
    EXPECT_EQ(text, "a0*t^2          ");
    EXPECT_EQ(text.size(), 16u);

    std::string stars = "t***a0";  // the first pair of stars is the power
    EXPECT_EQ(compile(stars), "error");
    EXPECT_EQ(stars, "t^*a0 ");
}

TEST_F(Interpreter, PostfixCodeAndConstants) {
    ASSERT_EQ(compile("sin(t)"), "ok");
    // Postfix order: 31 loads t, the first variable, and 8 applies the sine.
    EXPECT_EQ(std::vector<int>(fi::compiled_code().begin(), fi::compiled_code().end()),
              (std::vector<int>{31, 8}));

    ASSERT_EQ(compile("1.5e-3*t"), "ok");
    // The minus sign of the exponent stays inside the number and isn't taken for an operator.
    EXPECT_EQ(std::vector<std::string>(fi::compiled_tokens().begin(), fi::compiled_tokens().end()),
              (std::vector<std::string>{"1.5e-3", "*", "t"}));
    ASSERT_EQ(fi::compiled_constants().size(), 1u);
    EXPECT_FLOAT_EQ(fi::compiled_constants()[0], 1.5e-3f);
    // The 1 is not a value: it loads the next entry of the constant list. Then 31 loads t and 5
    // multiplies.
    EXPECT_EQ(std::vector<int>(fi::compiled_code().begin(), fi::compiled_code().end()),
              (std::vector<int>{1, 31, 5}));

    ASSERT_EQ(compile("-a0^2+erfc(t)"), "ok");
    // a0 (32), the constant (1), power (7), negation (2), t (31), erfc (30), sum (3). The power
    // comes before the negation, which is why -a0^2 is negative.
    EXPECT_EQ(std::vector<int>(fi::compiled_code().begin(), fi::compiled_code().end()),
              (std::vector<int>{32, 1, 7, 2, 31, 30, 3}));
    EXPECT_EQ(std::vector<std::string>(fi::compiled_tokens().begin(), fi::compiled_tokens().end()),
              (std::vector<std::string>{"-", "a0", "^", "2", "+", "erfc", "(", "t", ")"}));
}

TEST_F(Interpreter, RepeatedEvaluationUsesTheConstantsAgain) {
    ASSERT_EQ(compile("2*t+3"), "ok");
    // Each call has to start at the first constant again. The results are 3, 5 and 7.
    for (int i = 0; i < 3; ++i) {
        const auto v = values({static_cast<float>(i)});
        EXPECT_EQ(fi::EVALUATE(v.data()), 2.0f * static_cast<float>(i) + 3.0f);
    }
}

TEST_F(Interpreter, StridedValues) {
    ASSERT_EQ(compile("t-a0"), "ok");
    const std::array<float, 4> v = {9, -1, 4, -1};
    // With a stride of 2, t is v[0] = 9 and a0 is v[2] = 4; the -1 entries are passed over.
    EXPECT_EQ(fi::EVALUATE(v.data(), 2), 5.0f);
}

TEST_F(Interpreter, IeeeResultsWithoutMessages) {
    ASSERT_EQ(compile("1/t"), "ok");
    auto v = values({0});
    // Division by zero and the root of a negative number come back as infinity and NaN, without a
    // stop, so callers have to expect them.
    EXPECT_TRUE(std::isinf(fi::EVALUATE(v.data())));
    ASSERT_EQ(compile("sqrt(t)"), "ok");
    v[0] = -1;
    EXPECT_TRUE(std::isnan(fi::EVALUATE(v.data())));
    ASSERT_EQ(compile("nint(t)+floor(t)"), "ok");
    v[0] = 1e30f;  // too large for a 32-bit integer: kept as it is
    EXPECT_EQ(fi::EVALUATE(v.data()), 2e30f);
}

TEST_F(Interpreter, FailedCompileIsNeverExecuted) {
    std::string text = "t+";
    ASSERT_EQ(compile(text), "error");
    // The failure is also kept in the shared flag, and EVALUATE then stops with the text of the
    // formula.
    EXPECT_EQ(fi::statusflag.str(), "error");
    const auto v = values({1});
    try {
        fi::EVALUATE(v.data());
        ADD_FAILURE() << "expected a stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), " Formula cannot be evaluated: t+");
    }
    std::string unbalanced = "((t)";  // refused before it is parsed
    ASSERT_EQ(compile(unbalanced), "error");
    try {
        fi::EVALUATE(v.data());
        ADD_FAILURE() << "expected a stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), " Formula cannot be evaluated: ((t)");
    }
    fi::DESTROYFUNC();
    // After a release the flag reads "ok" although there is nothing to run, so the flag alone
    // doesn't show that a formula is held.
    EXPECT_EQ(fi::statusflag.str(), "ok   ");
    EXPECT_THROW(fi::EVALUATE(v.data()), StopRun);  // nothing held
}

TEST_F(Interpreter, CompilingOverAHeldFormulaStops) {
    ASSERT_EQ(compile("t"), "ok");
    std::string again = "a0";
    FText<5> status;
    // The first formula is still held here; TearDown releases it.
    EXPECT_THROW(fi::INIT_FORMULA(again, names, status), StopRun);
}

TEST_F(Interpreter, RecogVariablesCompilesTheTextAsItStands) {
    fi::DESTROYFUNC();
    const std::array<FText<10>, 2> xy = {"x", "y"};
    fi::RECOG_VARIABLES("x*y-1", xy);
    // This entry has no status argument, so the result is read from the shared flag.
    EXPECT_EQ(fi::statusflag.str(), "ok   ");
    const std::array<float, 2> v = {3, 4};
    EXPECT_EQ(fi::EVALUATE(v.data()), 11.0f);

    fi::DESTROYFUNC();
    fi::RECOG_VARIABLES("X*y", xy);  // no case folding on this way in
    EXPECT_EQ(fi::statusflag.str(), "error");
}

TEST_F(Interpreter, FixedTextFormula) {
    FText<275> text = "A0 + T";
    FText<5> status;
    fi::DESTROYFUNC();
    fi::INIT_FORMULA(text, names, status);
    EXPECT_EQ(status.str(), "ok   ");
    EXPECT_TRUE(text == "a0+t");
    vals_formula.fill(0.0f);
    // vals_formula counts from 1: entry 1 is t and entry 2 is a0, giving 5 + 2 = 7.
    vals_formula(1) = 2;
    vals_formula(2) = 5;
    EXPECT_EQ(fi::EVALUATE(vals_formula), 7.0f);
}

TEST_F(Interpreter, EvaluationReadsTheValuesNotTheirFitRanges) {
    FText<275> text = "a0 + t";
    FText<5> status;
    fi::DESTROYFUNC();
    fi::INIT_FORMULA(text, names, status);
    ASSERT_EQ(status.str(), "ok   ");
    vals_formula.fill(0.0f);
    vals_formula(2, 1) = 5;  // a0 itself
    // Columns 2 and 3 hold the fit range. Their large values would show in the sum if EVALUATE
    // read across the row.
    vals_formula(2, 2) = 100;
    vals_formula(2, 3) = 200;
    vals_formula(1) = 2;
    EXPECT_EQ(vals_formula(2), 5.0f);  // one value alone is the first column
    EXPECT_EQ(fi::EVALUATE(vals_formula), 7.0f);
}

TEST(InterpreterErf, OddAndBounded) {
    for (const float x : {0.0f, 0.1f, 0.5f, 1.0f, 1.7f, 2.49f}) {
        EXPECT_EQ(fi::ERF(-x), -fi::ERF(x)) << x;
        EXPECT_NEAR(fi::ERF(x), std::erf(x), 3e-5f) << x;
    }
    // From 2.5 on the result is cut to exactly 1. The true value is 0.99959, outside the bound
    // used above, so the loop ends at 2.49.
    EXPECT_EQ(fi::ERF(2.5f), 1.0f);
    EXPECT_EQ(fi::ERF(-2.5f), -1.0f);
}

// ---- tabulation over depth ----

class FormulaOverDepth : public ::testing::Test {
  protected:
    void SetUp() override {
        // These depth settings are global, so they are saved here and put back in TearDown.
        // thick_min gets no value here; the tests that depend on it set their own.
        saved_maxthick_ = maxthick;
        saved_xdminx_ = xdminx;
        saved_thick_min_ = thick_min;
        maxthick = 20000.0f;
        xdminx = 1.0f;
        vals_formula.fill(0.0f);
    }
    void TearDown() override {
        maxthick = saved_maxthick_;
        xdminx = saved_xdminx_;
        thick_min = saved_thick_min_;
        fi::DESTROYFUNC();
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    static void use(const char* formula) { ASSERT_EQ(compile(formula), "ok") << formula; }

    float saved_maxthick_ = 0, saved_xdminx_ = 0, saved_thick_min_ = 0;
};

TEST_F(FormulaOverDepth, MaximumStopsOneStepShortOfTheLargestDepth) {
    use("t/20000");
    MAX_FORMUL();
    // The step is 20000 / 200001 and the last sample lies at 200000 steps, so t reaches 19999.9
    // and not 20000.
    EXPECT_NEAR(formula_max, 200000.0f / 200001.0f, 1e-6f);
    EXPECT_NEAR(vals_formula(1), 20000.0f * 200000.0f / 200001.0f, 0.01f);
}

TEST_F(FormulaOverDepth, MaximumIsClampedAndZeroBecomesHuge) {
    use("0");
    MAX_FORMUL();
    // A maximum that isn't positive is replaced by 1e20, so that a spread divided by it comes out
    // near zero. The formula "-t" below ends the same way.
    EXPECT_EQ(formula_max, 1e20f);
    use("2");
    MAX_FORMUL();
    // Values above 1 count as 1.
    EXPECT_EQ(formula_max, 1.0f);
    use("-t");
    MAX_FORMUL();
    EXPECT_EQ(formula_max, 1e20f);
    use("a0");
    vals_formula(2) = 0.25f;
    MAX_FORMUL();
    EXPECT_EQ(formula_max, 0.25f);
}

TEST_F(FormulaOverDepth, UnusableStepGivesNoSamples) {
    use("t");
    xdminx = 0.0f;  // infinite quotient
    MAX_FORMUL();
    // With no sample taken the result is the same 1e20 as for a formula without a positive value.
    EXPECT_EQ(formula_max, 1e20f);
}

TEST_F(FormulaOverDepth, SpreadAcrossASublayer) {
    use("t/20000");
    MAX_FORMUL();
    thick_min = 100.0f;
    // N = 11 samples h = 1100 / 12 apart; the spread is 10 h / 20000 / formula_max.
    const float spread = formula_spread(0.0f, 1100.0f);
    EXPECT_NEAR(spread, 10.0f * (1100.0f / 12.0f) / 20000.0f / (200000.0f / 200001.0f), 1e-5f);
    EXPECT_NEAR(spread, 0.045834f, 1e-5f);
    EXPECT_NEAR(vals_formula(1), 962.5f, 1e-3f);
}

TEST_F(FormulaOverDepth, VarFormulaReadsTheSublayerOfTheCurrentGeometry) {
    SampleArrays arrays(2, 1, 1, true);
    use("t/20000");
    MAX_FORMUL();
    thick_min = 100.0f;
    qvr::iong = 2;
    ntot(2, 4) = 1100.0f;
    // A different thickness for the other geometry, to show that the index iong is used.
    ntot(1, 4) = 5.0f;
    EXPECT_NEAR(VAR_FORMULA(0.0f, 4), 0.045834f, 1e-5f);
    EXPECT_NEAR(vals_formula(1), 962.5f, 1e-3f);
    // iong is global and has to be back at 1 for the tests that follow.
    qvr::iong = 1;
}

TEST_F(FormulaOverDepth, SampleCountFollowsTheMinimumThickness) {
    use("t");  // the last depth sampled tells the count: x0 + (N - 1/2) d / (N + 1)
    // Set by hand, since MAX_FORMUL isn't called here and only the depths matter.
    formula_max = 1.0f;
    struct Case {
        float thick_min;
        float d;
        int n;
    };
    // The count is d / thick_min, rounded and held between 10 and 100: 250 / 10 gives 25, 10.4
    // gives 10, 11.6 gives 12, 0.5 is raised to 10 and 500 is cut to 100. A thick_min of zero
    // gives 10.
    const std::vector<Case> cases = {
        {10.0f, 250.0f, 25}, {0.0f, 250.0f, 10},  {100.0f, 50.0f, 10},
        {1.0f, 500.0f, 100}, {10.0f, 104.0f, 10}, {10.0f, 116.0f, 12},
    };
    for (const auto& c : cases) {
        thick_min = c.thick_min;
        formula_spread(0.0f, c.d);
        const float h = c.d / static_cast<float>(c.n + 1);
        EXPECT_NEAR(vals_formula(1), (static_cast<float>(c.n) - 0.5f) * h, 1e-3f)
            << c.thick_min << " " << c.d;
    }
    thick_min = 10.0f;
    formula_spread(0.0f, 250.0f);
    // The same rule as a plain number: 24.5 * 250 / 26.
    EXPECT_NEAR(vals_formula(1), 235.577f, 1e-3f);
}

TEST_F(FormulaOverDepth, FormulaAboveOneHasNoSpread) {
    use("2");
    MAX_FORMUL();
    thick_min = 10.0f;
    EXPECT_EQ(formula_spread(100.0f, 250.0f), 0.0f);
    use("t/100");  // crosses 1 inside the sublayer: only the part below 1 counts
    MAX_FORMUL();
    EXPECT_EQ(formula_max, 1.0f);
    thick_min = 0.0f;
    // Ten samples 100 apart: the first gives 0.5, and from the second at 150 on they are all cut
    // to 1.
    const float s = formula_spread(0.0f, 1100.0f);
    EXPECT_NEAR(s, 1.0f - 50.0f / 100.0f, 1e-5f);  // first sample at h/2 = 50
}

TEST_F(FormulaOverDepth, NotANumberCountsAsOne) {
    use("sqrt(t-50)");  // not a number above the first samples only
    formula_max = 1.0f;
    thick_min = 0.0f;
    // Samples at 5, 15, ..., 95 of a sublayer of 110: NaN (1) below 50, sqrt(>=5) clamped to 1.
    EXPECT_EQ(formula_spread(0.0f, 110.0f), 0.0f);
}

}  // namespace
