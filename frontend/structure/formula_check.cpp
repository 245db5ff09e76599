/*
 * Judges a formula file by splitting its first line into items, walking them with a small state
 * machine, and then testing one control line for each parameter found. checkFormula is the entry:
 * it answers from lastCheck when nothing has changed, otherwise it runs checkFile and stores the
 * outcome. checkFile gets each item's class from ParseFormula and passes it to syntaxError with
 * the state the previous item left. A fault in an item or value clears the result and the walk
 * goes on, so one run can tell several; a Cancel in a box shown through cancelled ends the check
 * with False.
 */
#include "frontend/structure/formula_check.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

const char* const kErrorTitle = "checkFormula error";
constexpr std::size_t kMaxFormulaLength = 250;

// Longest first, so that a shorter name is never found inside a longer one already set apart.
constexpr std::array<std::string_view, 3> kFunctions5 = {"log10", "anint", "floor"};
constexpr std::array<std::string_view, 13> kFunctions4 = {
    "asin", "acos", "atan", "sinh", "cosh", "tanh", "sind",
    "cosd", "tand", "nint", "aint", "sqrt", "erfc"};
constexpr std::array<std::string_view, 7> kFunctions3 = {"sin", "cos", "tan", "log",
                                                         "exp", "abs", "erf"};

// Compares whole items and minds case, so the item must already be in lower case; ParseFormula
// folds it before asking.
template <std::size_t N>
bool inList(const std::string& item, const std::array<std::string_view, N>& list) {
    for (std::string_view f : list)
        if (item == f) return true;
    return false;
}

bool isFunction(const std::string& item) {
    return inList(item, kFunctions5) || inList(item, kFunctions4) || inList(item, kFunctions3);
}

// Every occurrence of search becomes replacement; the scan goes on behind each replacement,
// so the text between occurrences stays as it was. True when one was found.
bool setApart(std::string& text, std::string_view search, const std::string& replacement) {
    bool found = false;
    std::size_t at = 0;
    while ((at = text.find(search, at)) != std::string::npos) {
        text.replace(at, search.size(), replacement);
        // Stepping over the replacement is what ends the loop: " ^ " still contains "^" and would
        // otherwise be found again and again.
        at += replacement.size();
        found = true;
    }
    return found;
}

// The upper case hides a name from the later lower case searches. "sinh(t)" becomes " SINH (t)",
// so the search for "sin" passes it by, and so does the one for "t" inside a name such as " TAN ".
bool setApart(std::string& text, std::string_view search) {
    return setApart(text, search, " " + UpperText(std::string(search)) + " ");
}

// A box of the check with OK and Cancel; true when the answer was Cancel.
bool cancelled(const std::string& text) {
    return vb::MsgBox(text, vb::vbOKCancel, kErrorTitle) == vb::vbCancel;
}

// Each state names what the last item was. Start also holds after "(", because a bracket opens a
// fresh expression, and Off means that the order of the items is no longer judged.
enum class State { Start, Operand, Function, Close, Operator, Off };

// Whether an item of the class is a syntax error after the state, and the state it leaves.
bool syntaxError(std::int16_t cls, State state, State& next) {
    auto in = [state](std::initializer_list<State> states) {
        for (State s : states)
            if (s == state) return true;
        return false;
    };
    // The next state is set for a faulty item too, so the walk goes on from that item and one slip
    // is told once. "sin(t)" runs Function, Start, Operand, Close without an error; in "2 t" the
    // "t" comes after an Operand and is one.
    switch (cls) {
    case 0:
    case 4:
    case 5:
        next = State::Operand;
        return in({State::Operand, State::Close});
    case 1:
        next = State::Operator;
        // A sign is refused only right behind another operator: "-t" and "(-t)" pass, while "2*-t"
        // is an error at the "-".
        return in({State::Operator});
    case 2:
        next = State::Operator;
        // "*", "/" and "^" need a value on their left, so unlike a sign they may not open a
        // formula or follow "(".
        return in({State::Start, State::Function, State::Operator});
    case 3:
        next = State::Function;
        return in({State::Operand, State::Function, State::Close});
    case 6:
        next = State::Start;
        return in({State::Operand, State::Close});
    case 7:
        next = State::Close;
        return in({State::Start, State::Function, State::Operator});
    default:
        next = State::Off;
        return false;
    }
}

bool formulaFileListed(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return false;
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, name));
    // The name found on disk must equal the one asked for apart from case, so a path resolved to
    // some other name does not count as the file.
    return platform::fileExists(path) && LowerText(platform::nameOf(path)) == LowerText(name);
}

}  // namespace

std::int16_t ParseFormula(std::string& item) {
    // The caller's string is changed here, so the boxes of checkFile show the item in lower case.
    item = LowerText(item);
    if (item.size() == 1) {
        const char c = item[0];
        if (c == 't') return 5;
        if (c == '(') return 6;
        if (c == ')') return 7;
        if (c == '+' || c == '-') return 1;
        if (c == '*' || c == '/' || c == '^') return 2;
    } else if (item.size() == 2) {
        if (item[0] == 'a' && item[1] >= '0' && item[1] <= '9') return 4;
    } else if (item.size() >= 3) {
        if (isFunction(item)) return 3;
    }
    // Single digits and short numbers fall through the length branches to this test. The search
    // for a blank keeps a text of several parts from counting as one number, whatever IsNumeric
    // makes of it.
    if (!item.empty() && vb::IsNumeric(item) && item.find(' ') == std::string::npos) return 0;
    return -1;
}

namespace {

// Every fault of the file, each in a box of its own.
bool checkFile(const std::string& name) {
    if (!formulaFileListed(name)) {
        vb::MsgBox("The formula file " + name + " does not appear to exist.", vb::vbOKOnly,
                   "checkFormula warning");
        // A missing file is only a warning, so the result is True; one that exists but cannot be
        // read gives False below.
        return true;
    }
    auto lines = platform::readLines(platform::resolveCase(platform::joinPath(FilePath, name)));
    if (!lines) {
        vb::MsgBox("Can't open formula file " + name, vb::vbOKOnly, kErrorTitle);
        return false;
    }
    // An empty file is treated as an empty formula and is then reported as having no "t".
    const std::string line1 = lines->empty() ? std::string() : lines->front();
    const std::string lowerLine = LowerText(line1);
    std::string working = lowerLine;
    bool passed = true;

    if (line1.size() > kMaxFormulaLength) {
        vb::MsgBox("Formula " + lowerLine + " too long: it has " + std::to_string(line1.size()) +
                       " characters and only 250 is allowed",
                   vb::vbOKCancel, kErrorTitle);
        passed = false;
    }
    int level = 0;
    bool anyT = false;
    for (char c : working) {
        if (c == '(') ++level;
        if (c == ')') --level;
        if (c == 't') anyT = true;
    }
    // Only unclosed "(" are told here. A surplus ")" leaves the level below zero and is reported
    // after the item walk, which counts the level afresh.
    if (level > 0) {
        vb::MsgBox("Parentheses not matching in formula " + lowerLine, vb::vbOKCancel,
                   kErrorTitle);
        passed = false;
    }
    if (!anyT) {
        vb::MsgBox("No independent variable 't' in formula " + lowerLine, vb::vbOKCancel,
                   kErrorTitle);
        passed = false;
    }

    // The order matters: five letter names first, then four, then three, and single characters
    // last. "log10(t)" becomes " LOG10 (t)" before "log" is searched for.
    for (std::string_view f : kFunctions5) setApart(working, f);
    for (std::string_view f : kFunctions4) setApart(working, f);
    for (std::string_view f : kFunctions3) setApart(working, f);
    // Must come before "*" is set apart, or "**" would turn into two separate multiplication
    // signs.
    setApart(working, "**", " ^ ");
    // Counts the different parameters used, not their occurrences or the highest digit: "a3*t+a3"
    // needs one control line.
    int parameters = 0;
    for (char d = '0'; d <= '9'; ++d)
        if (setApart(working, std::string("a") + d)) ++parameters;
    for (std::string_view op : {"+", "-", "*", "/", "^"}) setApart(working, op);
    for (std::string_view op : {"t", "(", ")"}) setApart(working, op);

    // A formula without any t has been reported above: its items apart say it once more.
    if (anyT && working.find(" T ") == std::string::npos) {
        vb::MsgBox("No independent variable 't' in formula " + working, vb::vbOKCancel,
                   kErrorTitle);
        passed = false;
    }

    std::string rest = LowerText(working);
    State state = State::Start;
    level = 0;
    for (int k = 1; !Trim(rest).empty(); ++k) {
        std::string separator;
        std::string item = NextItem(rest, separator);
        const std::int16_t cls = ParseFormula(item);
        // The level is counted before the state is looked at, so the nesting test still works
        // after an unrecognised item has switched the syntax test off.
        if (cls == 6) ++level;
        if (cls == 7) --level;
        if (cls == -1) {
            passed = false;
            if (cancelled("Unrecognised item " + item + " in formula " + line1 + " in file " +
                          name))
                return false;
            // What follows an unknown item cannot be judged by order, so Off stays until the end
            // of the formula; further unknown items are still reported.
            state = State::Off;
            continue;
        }
        if (state == State::Off) continue;
        State next = state;
        if (syntaxError(cls, state, next)) {
            passed = false;
            if (cancelled("Syntax error at " + std::to_string(k) + "'th item (" + item +
                          ") in formula " + line1 + " in file " + name))
                return false;
        }
        state = next;
    }
    if (level != 0) {
        passed = false;
        if (cancelled("Syntax (nesting) error in formula " + line1 + " in file " + name +
                      ".  Final nesting level is " + std::to_string(level)))
            return false;
    }

    for (int l = 1; l <= parameters; ++l) {
        // Element 0 of lines is the formula, so control line l is element l. With two lines in the
        // file and two parameters, l = 2 fails and the box says there is 1 and 2 are needed.
        if (static_cast<std::size_t>(l) >= lines->size()) {
            vb::MsgBox("Not enough parameter control lines in file " + name +
                           ".  There are only " + std::to_string(l - 1) + " and we need " +
                           std::to_string(parameters),
                       vb::vbOKCancel, kErrorTitle);
            return false;
        }
        std::string line = (*lines)[static_cast<std::size_t>(l)];
        const std::string lineOrdinal = OrdinalText(static_cast<std::int16_t>(l));
        double values[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            std::string separator;
            const std::string item = NextItem(line, separator);
            if (!vb::IsNumeric(item)) {
                passed = false;
                if (cancelled(OrdinalText(static_cast<std::int16_t>(i + 1)) + " item in " +
                              lineOrdinal + " parameter line in formula file " + name +
                              " is not a valid number."))
                    return false;
            }
            // The value is taken even after a bad item, so the limit and flag tests below still
            // run on whatever Val makes of it.
            values[i] = vb::Val(item);
        }
        // A starting value equal to either limit passes.
        if (values[0] < values[1] || values[0] > values[2]) {
            passed = false;
            if (cancelled("Starting value is not between limits in " + lineOrdinal +
                          " parameter line in formula file " + name))
                return false;
        }
        if (values[3] != 0 && values[3] != 1) {
            passed = false;
            if (cancelled("Flag " + lineOrdinal + " parameter line in formula file " + name +
                          " is not 0 or 1."))
                return false;
        }
    }
    return passed;
}

// The last file checked and what the check found, in the user's action that checked it.
struct LastCheck {
    // One entry only: checking a second file replaces the first one's answer. An unset text stands
    // for a file that is not listed, which differs from an empty file.
    bool made = false;
    std::string name, path;
    std::optional<std::string> text;
    unsigned long action = 0;
    bool passed = false;
};
LastCheck lastCheck;

}  // namespace

bool checkFormula(const std::string& name, bool anew) {
    // One action may check the same file several times (a batch's structure read more than
    // once, its formula LE shown again): its faults are told once, and the file as it is
    // then gives the same answer. A file changed since, or the next action, is checked anew.
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, name));
    // The text is read at each call because comparing it is how a change of the file is noticed;
    // two unset texts are equal, so a missing file is also warned of once per action.
    std::optional<std::string> text;
    if (formulaFileListed(name)) text = platform::readText(path);
    const unsigned long action = vb::UserAction();
    if (!anew && lastCheck.made && lastCheck.name == name && lastCheck.path == path && lastCheck.text == text &&
        lastCheck.action == action)
        return lastCheck.passed;
    const bool passed = checkFile(name);
    lastCheck = {true, name, path, text, action, passed};
    return passed;
}

}  // namespace Mod
