/*
 * Writes small formula files, runs Mod::checkFormula on them and compares the verdict and the
 * exact sequence of message boxes. The first line of a file is the formula in t; the lines after
 * it give a start value, two limits and a 0 or 1 flag for the parameters a0, a1 and so on. Replies
 * are queued before the call, and shown() then collects the prompts that really appeared. Other
 * tests cover missing files, repeated checks within one user action, Cancel, and
 * Mod::ParseFormula, which sorts single items into classes.
 */
#include "frontend/structure/formula_check.hpp"

#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"

namespace {

struct FormulaCase {
    std::string file;                 // the text of f.frm
    std::vector<std::string> boxes;  // the prompts, in order, each answered OK
    bool passed;
};

class FormulaCheck : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // checkFormula is given bare names, so the shared path must point to the directory where
        // write puts the files.
        Mod::FilePath = data;
    }
    // The complete prompts in order. A queued reply may name just part of a prompt, so this
    // comparison is what pins the full wording.
    std::vector<std::string> shown() const {
        std::vector<std::string> p;
        for (const auto& b : dialogs.boxes) p.push_back(b.prompt);
        return p;
    }
};

TEST_F(FormulaCheck, EveryFaultHasItsBox) {
    // A sign may open a formula or a parenthesis but not follow an operator: "t^(-1)" passes and
    // "t^-1" fails. "1e-5*t" is split at the minus, which leaves the unknown item 1e. Parameters
    // are counted, not numbered: a0 and a3 need two lines, not four. A start value that is no
    // number is still tested as 0, so "x 0 1 1" gives one box and "x 1 2 1" gives two.
    const std::vector<FormulaCase> cases = {
        {"a0*exp(-t/a1)\n0.5 0 1 1\n1 0 2 0\n", {}, true},
        {"sin(t)+sin(2*t)\n", {}, true},
        {"SIN T\n", {}, true},
        {"t^(-1)\n", {}, true},
        {"floor(t)+anint(t)*log10(t)**2\n", {}, true},
        {"t+\n", {}, true},
        {"-1 * t\n", {}, true},
        {"(t\n",
         {"Parentheses not matching in formula (t",
          "Syntax (nesting) error in formula (t in file f.frm.  Final nesting level is 1"},
         false},
        {"t)\n", {"Syntax (nesting) error in formula t) in file f.frm.  Final nesting level is -1"},
         false},
        {"2t\n", {"Syntax error at 2'th item (t) in formula 2t in file f.frm"}, false},
        {"t(t)\n", {"Syntax error at 2'th item (() in formula t(t) in file f.frm"}, false},
        {"()+t\n", {"Syntax error at 2'th item ()) in formula ()+t in file f.frm"}, false},
        {"t^-1\n", {"Syntax error at 3'th item (-) in formula t^-1 in file f.frm"}, false},
        {"1e-5*t\n", {"Unrecognised item 1e in formula 1e-5*t in file f.frm"}, false},
        {"tan(a0)\n1 0 2 0\n", {"No independent variable 't' in formula  TAN  (  A0  ) "}, false},
        // A formula without t is said to have none once.
        {"\n", {"No independent variable 't' in formula "}, false},
        {"x\n",
         {"No independent variable 't' in formula x",
          "Unrecognised item x in formula x in file f.frm"},
         false},
        {"A0+a3+a0*t\n0.5 0 1 1\n",
         {"Not enough parameter control lines in file f.frm.  There are only 1 and we need 2"},
         false},
        {"a0*t\n2 0 1 1\n",
         {"Starting value is not between limits in  1st  parameter line in formula file f.frm"},
         false},
        {"a0*t\n0.5 1 0 1\n", {"Starting value is not between limits in  1st  parameter line in formula file f.frm"},
         false},
        {"a0*t\n0.5 0 1 2\n",
         {"Flag  1st  parameter line in formula file f.frm is not 0 or 1."}, false},
        {"a0*t\n0.5 0 1 1.0\n", {}, true},
        {"a0*t\n-1 -5 5 0\n", {}, true},
        {"a0*t\nx 0 1 1\n",
         {" 1st  item in  1st  parameter line in formula file f.frm is not a valid number."},
         false},
        {"a0*t\nx 1 2 1\n",
         {" 1st  item in  1st  parameter line in formula file f.frm is not a valid number.",
          "Starting value is not between limits in  1st  parameter line in formula file f.frm"},
         false},
        {"q+t)\n",
         {"Unrecognised item q in formula q+t) in file f.frm",
          "Syntax (nesting) error in formula q+t) in file f.frm.  Final nesting level is -1"},
         false},
        {"t+" + std::string(299, '1') + "\n",
         {"Formula t+" + std::string(299, '1') +
          " too long: it has 301 characters and only 250 is allowed"},
         false},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.file);
        write("f.frm", c.file);
        dialogs.boxes.clear();
        for (const auto& p : c.boxes) dialogs.answerBox(vb::vbOK, p);
        EXPECT_EQ(Mod::checkFormula("f.frm"), c.passed);
        EXPECT_EQ(shown(), c.boxes);
        for (const auto& b : dialogs.boxes) {
            EXPECT_EQ(b.title, "checkFormula error");
            // OK and Cancel are both offered; the replies here are OK, so checking goes on and a
            // file can show several boxes.
            EXPECT_EQ(b.style, vb::vbOKCancel);
        }
    }
}

TEST_F(FormulaCheck, AMissingFileIsOnlyAWarning) {
    // This file exists, yet "d/f.frm" is reported below as missing: a name with a directory part
    // is not looked up.
    write("d/f.frm", "t\n");
    write("F.FRM", "t\n");
    for (const char* name : {"x.frm", "d/f.frm", "d\\f.frm"}) {
        SCOPED_TRACE(name);
        dialogs.answerBox(vb::vbOK,
                          std::string("The formula file ") + name + " does not appear to exist.");
        // A missing file counts as passed, so true does not mean that a formula was read.
        EXPECT_TRUE(Mod::checkFormula(name));
        EXPECT_EQ(dialogs.boxes.back().title, "checkFormula warning");
    }
    // Found without regard to case.
    EXPECT_TRUE(Mod::checkFormula("f.frm"));
}

// One action of the user that checks a file twice (a structure read twice) is told of its
// faults once; the next action, or the file changed, is told again.
TEST_F(FormulaCheck, OneActionIsToldOnceOfTheSameFile) {
    write("f.frm", "x\n");
    const std::vector<std::string> faults = {"No independent variable 't' in formula x",
                                             "Unrecognised item x in formula x in file f.frm"};
    const std::vector<std::string> changed = {"No independent variable 't' in formula y",
                                              "Unrecognised item y in formula y in file f.frm"};
    auto expect = [&](const std::vector<std::string>& prompts) {
        dialogs.boxes.clear();
        for (const auto& p : prompts) dialogs.answerBox(vb::vbOK, p);
    };
    vb::NoteUserAction();
    expect(faults);
    // The second round is silent but still returns false; the saved boxes do not change the
    // verdict.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(Mod::checkFormula("f.frm"));
    EXPECT_EQ(shown(), faults);
    vb::NoteUserAction();
    expect(faults);
    EXPECT_FALSE(Mod::checkFormula("f.frm"));
    EXPECT_EQ(shown(), faults) << "a new action";
    // No new user action is noted here. The changed content alone brings the boxes back.
    write("f.frm", "y\n");
    expect(changed);
    EXPECT_FALSE(Mod::checkFormula("f.frm"));
    EXPECT_EQ(shown(), changed) << "the file changed";
    write("f.frm", "t\n");
    EXPECT_TRUE(Mod::checkFormula("f.frm"));
}

TEST_F(FormulaCheck, CancelStopsTheCheck) {
    // The fault, a number directly followed by t, occurs twice. After Cancel at the first no
    // further box may appear.
    write("f.frm", "2t+3t\n");
    dialogs.answerBox(vb::vbCancel, "Syntax error at 2'th item (t)");
    EXPECT_FALSE(Mod::checkFormula("f.frm"));
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // The file is closed again: it can be replaced at once.
    write("f.frm", "t\n");
    EXPECT_TRUE(Mod::checkFormula("f.frm"));
}

TEST_F(FormulaCheck, ItemsAreClassedByLength) {
    // Classes: 0 number, 1 plus or minus, 2 power or division, 3 function, 4 parameter, 5 the
    // variable t, 6 and 7 the parentheses, -1 unknown. A parameter has one digit, so a10 is
    // unknown. "**" is unknown as a single item, although a whole formula containing it passes the
    // check above.
    const std::vector<std::pair<std::string, int>> items = {
        {"T", 5},     {"(", 6},   {")", 7},    {"+", 1},      {"-", 1},    {"^", 2},
        {"/", 2},     {"A9", 4},  {"a10", -1}, {"Floor", 3},  {"erfc", 3}, {"sinx", -1},
        {"2", 0},     {"2.5", 0}, {"1e5", 0},  {"1e", -1},    {"", -1},    {"x", -1},
        {"**", -1},   {".5", 0},  {"1.5d3", 0}};
    for (auto [item, cls] : items) {
        SCOPED_TRACE(item);
        // ParseFormula changes its argument to lower case, so it gets a copy, and the loop then
        // lowers item itself for the comparison. item is a copy too, which leaves the table as it
        // was.
        std::string text = item;
        EXPECT_EQ(Mod::ParseFormula(text), cls);
        for (char& ch : item)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
        EXPECT_EQ(text, item);
    }
}

}  // namespace
