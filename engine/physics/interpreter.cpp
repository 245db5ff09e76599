#include "engine/physics/interpreter.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"

namespace qvr {

FormulaValues vals_formula;
float formula_max = 0.0f;
float thick_min = 0.0f;

namespace interpreter {

FText<5> statusflag = "ok";

namespace {

constexpr std::array<std::string_view, 23> function_names = {
    "sin",  "cos",  "tan",  "asin", "acos",  "atan",  "sinh", "cosh",
    "tanh", "sind", "cosd", "tand", "log",   "log10", "nint", "anint",
    "aint", "exp",  "sqrt", "abs",  "floor", "erf",   "erfc"};

constexpr std::string_view operator_chars = "+-*/^()";

bool is_operator_char(char c) {
    return operator_chars.find(c) != std::string_view::npos;
}

// The formula held: tokens, variable names, postfix code and constants, and the evaluation
// stack, all sized when the formula is compiled and only read while it is evaluated.
struct Formula {
    bool held = false;
    bool runnable = false;  // compiled without error
    std::string text;
    std::vector<std::string> stokens;
    std::vector<FText<10>> varnames;
    std::vector<std::int32_t> operations;
    std::vector<float> number;
    std::vector<float> pdata;
    std::int32_t leading_vars = 0;  // variable pushes at the start of the code
    bool leading_run = true;
};

Formula formula;

void set_error() {
    statusflag = "error";
}

// Recursive-descent compiler over the token list. The cursor may step one past the last
// token; there the current token is empty, which no rule accepts as an operand, so a formula
// that ends early is an error and nothing past the end is ever read.
class Compiler {
  public:
    explicit Compiler(Formula& f) : f_(f) {}

    void run() {
        cursor_ = 0;
        sum();
        if (cursor_ < f_.stokens.size()) set_error();  // tokens left over
    }

  private:
    const std::string& current() const {
        static const std::string end_marker;
        return cursor_ < f_.stokens.size() ? f_.stokens[cursor_] : end_marker;
    }
    bool at(std::string_view tok) const { return current() == tok; }
    void advance() {
        if (cursor_ < f_.stokens.size()) ++cursor_;
    }

    void emit(std::int32_t code) {
        if (code >= code_first_variable && f_.leading_run) {
            ++f_.leading_vars;
        } else if (code < code_first_variable) {
            f_.leading_run = false;
        }
        f_.operations.push_back(code);
    }

    void sum() {
        term();
        while (at("+") || at("-")) {
            const char op = current()[0];
            advance();
            term();
            emit(op == '+' ? 3 : 4);
        }
    }

    void term() {
        factor();
        while (at("*") || at("/")) {
            const char op = current()[0];
            advance();
            factor();
            emit(op == '*' ? 5 : 6);
        }
    }

    void factor() {
        if (at("-")) {
            advance();
            primary();
            if (at("^")) pow();
            emit(code_negate);
            return;
        }
        if (at("+")) {
            advance();
            f_.leading_run = false;
        }
        primary();
        if (at("^")) pow();
    }

    // One "^" and its exponent, a primary.
    void pow() {
        advance();
        primary();
        emit(code_power);
    }

    void primary() {
        const std::string& tok = current();
        for (std::size_t i = 0; i < function_names.size(); ++i) {
            if (tok == function_names[i]) {
                advance();
                operand();
                emit(code_first_function + static_cast<std::int32_t>(i));
                return;
            }
        }
        operand();
    }

    void operand() {
        const std::string& tok = current();
        if (tok == "(") {
            advance();
            sum();
            if (!at(")")) {
                set_error();
                return;
            }
            advance();
            if (at("(")) set_error();  // a bracket directly after a bracket: (a)(b)
            return;
        }
        if (tok.empty() || (tok.size() == 1 && is_operator_char(tok[0]))) {
            set_error();
            return;
        }
        variable_or_number();
    }

    void variable_or_number() {
        const std::string& tok = current();
        for (std::size_t i = 0; i < f_.varnames.size(); ++i) {
            if (f_.varnames[i] == std::string_view(tok)) {
                emit(code_first_variable + static_cast<std::int32_t>(i));
                advance();
                return;
            }
        }
        float value = 0.0f;
        if (!read_number(tok, value)) {
            set_error();
            return;
        }
        f_.number.push_back(value);
        emit(code_constant);
        advance();
    }

    // A real in free-format form: digits with an optional decimal point (at least one digit),
    // then an optional exponent of e or d, an optional sign and digits.
    static bool read_number(const std::string& tok, float& value) {
        std::size_t i = 0;
        const std::size_t n = tok.size();
        std::size_t digits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++digits;
        if (i < n && tok[i] == '.') {
            ++i;
            while (i < n && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++digits;
        }
        if (digits == 0) return false;
        if (i < n && (tok[i] == 'e' || tok[i] == 'd')) {
            ++i;
            if (i < n && (tok[i] == '+' || tok[i] == '-')) ++i;
            std::size_t exp_digits = 0;
            while (i < n && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++exp_digits;
            if (exp_digits == 0) return false;
        }
        if (i != n) return false;
        std::string c = tok;
        std::replace(c.begin(), c.end(), 'd', 'e');
        errno = 0;
        const float v = std::strtof(c.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(v)) return false;
        value = v;
        return true;
    }

    Formula& f_;
    std::size_t cursor_ = 0;
};

// Splits the text into tokens: names start with a letter and run to the next operator
// character; numbers start with a digit or a point and also run across the sign of an
// exponent; anything else is a token of one character.
void tokenize(std::string_view text, std::vector<std::string>& tokens) {
    tokens.clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        std::size_t j = i + 1;
        if (c >= 'a' && c <= 'z') {
            while (j < n && !is_operator_char(text[j]) && text[j] != ' ') ++j;
        } else if (c == '.' || (c >= '0' && c <= '9')) {
            while (j < n) {
                const char next = text[j];
                const char last = text[j - 1];
                if ((!is_operator_char(next) && next != ' ') || next == 'e' || next == 'd' ||
                    last == 'e' || last == 'd') {
                    ++j;
                } else {
                    break;
                }
            }
        }
        // Tokens hold at most 255 characters.
        tokens.emplace_back(text.substr(i, std::min<std::size_t>(j - i, 255)));
        i = j;
    }
}

// False when an operation of the code would find too few operands, when the code does not
// leave exactly one value, or when it does not use every constant: a guard that the grammar
// above never lets such a code through.
bool code_is_consistent(const Formula& f) {
    long depth = 0;
    std::size_t constants = 0;
    for (const std::int32_t op : f.operations) {
        if (op == code_constant) {
            ++depth;
            ++constants;
        } else if (op >= code_first_variable) {
            ++depth;
        } else if (op >= 3 && op <= 7) {
            if (depth < 2) return false;
            --depth;
        } else if (depth < 1) {
            return false;
        }
    }
    return depth == 1 && constants == f.number.size();
}

void tokens_analyzer(std::string_view func) {
    Formula& f = formula;
    f.text.assign(rtrim(func));
    tokenize(f.text, f.stokens);
    const auto open = std::count(f.stokens.begin(), f.stokens.end(), "(");
    const auto close = std::count(f.stokens.begin(), f.stokens.end(), ")");
    if (open != close) {
        set_error();
        return;
    }
    f.operations.reserve(f.stokens.size());
    f.number.reserve(f.stokens.size());
    Compiler(f).run();
    if (!(statusflag == "error") && !code_is_consistent(f)) set_error();
    f.pdata.assign(f.stokens.size() + 1, 0.0f);
    f.runnable = !(statusflag == "error");
}

void begin_compile(std::span<const FText<10>> names) {
    if (formula.held) stop(" Allocation failed: stokens");
    formula.held = true;
    formula.varnames.assign(names.begin(), names.end());
    formula.leading_run = true;
    formula.leading_vars = 0;
}

}  // namespace

void INIT_FORMULA(std::string& func, std::span<const FText<10>> names, FText<5>& status) {
    // Letters to lower case and every ** to ^, then all blanks out; the caller's text keeps
    // its length.
    const std::size_t width = func.size();
    std::string t;
    t.reserve(width);
    for (std::size_t i = 0; i < width; ++i) {
        char c = func[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c == '*' && !t.empty() && t.back() == '*') {
            t.back() = '^';
            continue;
        }
        t.push_back(c);
    }
    std::erase(t, ' ');
    t.resize(width, ' ');
    func = t;

    begin_compile(names);
    tokens_analyzer(func);
    status = statusflag;
}

void RECOG_VARIABLES(std::string_view func, std::span<const FText<10>> names) {
    begin_compile(names);
    tokens_analyzer(func);
}

void DESTROYFUNC() {
    formula = Formula{};
    statusflag = "ok";
}

float ERF(float x) {
    const float s = x < 0.0f ? -1.0f : 1.0f;
    const float a = std::fabs(x);
    if (a >= 2.5f) return s;
    const float t = 1.0f / (1.0f + 0.47047f * a);
    return s * (1.0f - t * (0.3480242f + t * (-0.0958798f + 0.7478556f * t)) * std::exp(-a * a));
}

namespace {

// Whole part through a 32-bit integer where it fits.
float via_int32(float v) {
    if (std::fabs(v) < 2147483520.0f) return static_cast<float>(static_cast<std::int32_t>(v));
    return v;
}

inline float apply_function(std::int32_t code, float v) {
    switch (code) {
        case 8:
            return std::sin(v);
        case 9:
            return std::cos(v);
        case 10:
            return std::tan(v);
        case 11:
            return std::asin(v);
        case 12:
            return std::acos(v);
        case 13:
            return std::atan(v);
        case 14:
            return std::sinh(v);
        case 15:
            return std::cosh(v);
        case 16:
            return std::tanh(v);
        case 17:
            return static_cast<float>(std::sin(static_cast<double>(v) * 0.017453292519943295));
        case 18:
            return static_cast<float>(std::cos(static_cast<double>(v) * 0.017453292519943295));
        case 19:
            return static_cast<float>(std::tan(static_cast<double>(v) * 0.017453292519943295));
        case 20:
            return std::log(v);
        case 21:
            return std::log10(v);
        case 22:
            return via_int32(std::round(v));
        case 23:
            return std::round(v);
        case 24:
            return std::trunc(v);
        case 25:
            return std::exp(v);
        case 26:
            return std::sqrt(v);
        case 27:
            return std::fabs(v);
        case 28:
            return via_int32(std::floor(v));
        case 29:
            return ERF(v);
        case 30:
            return 1.0f - ERF(v);
        default:
            return v;
    }
}

}  // namespace

float EVALUATE(const float* vars, std::ptrdiff_t stride) {
    Formula& f = formula;
    if (!f.runnable) stop(" Formula cannot be evaluated: " + f.text);
    // The top of the stack stays in `top`; below it, stack[0 .. sp - 1] (stack[0] only takes
    // the empty value the first push moves down).
    float* stack = f.pdata.data();
    const std::int32_t* code = f.operations.data();
    const std::size_t ncode = f.operations.size();
    const float* constant = f.number.data();
    float top = 0.0f;
    std::ptrdiff_t sp = 0;
    std::size_t k = 0;
    // The variables the code opens with go onto the stack in one run.
    for (; k < static_cast<std::size_t>(f.leading_vars); ++k) {
        stack[sp++] = top;
        top = vars[(code[k] - code_first_variable) * stride];
    }
    for (; k < ncode; ++k) {
        const std::int32_t op = code[k];
        switch (op) {
            case 1:
                stack[sp++] = top;
                top = *constant++;
                break;
            case 2:
                top = -top;
                break;
            case 3:
                top = stack[--sp] + top;
                break;
            case 4:
                top = stack[--sp] - top;
                break;
            case 5:
                top = stack[--sp] * top;
                break;
            case 6:
                top = stack[--sp] / top;
                break;
            case 7:
                top = std::pow(stack[--sp], top);
                break;
            default:
                if (op >= code_first_variable) {
                    stack[sp++] = top;
                    top = vars[(op - code_first_variable) * stride];
                } else {
                    top = apply_function(op, top);
                }
        }
    }
    return top;
}

std::span<const std::int32_t> compiled_code() {
    return formula.operations;
}
std::span<const float> compiled_constants() {
    return formula.number;
}
std::span<const std::string> compiled_tokens() {
    return formula.stokens;
}

}  // namespace interpreter

namespace {

inline float clamped(float v) {
    if (std::isnan(v)) return 1.0f;
    return std::max(std::min(v, 1.0f), 0.0f);
}

}  // namespace

void MAX_FORMUL() {
    const float h0 = xdminx / 10.0f;
    const float q = maxthick / h0;
    // A quotient that is not finite, or too large for a count, gives no samples.
    if (!std::isfinite(q) || q >= 2147483520.0f || q < 0.0f) {
        formula_max = 1e20f;
        return;
    }
    const std::int32_t n = static_cast<std::int32_t>(q) + 1;
    const float h = maxthick / static_cast<float>(n);
    float best = 0.0f;
    for (std::int32_t k = 0; k < n; ++k) {
        vals_formula(1) = static_cast<float>(k) * h;
        best = std::max(best, clamped(interpreter::EVALUATE(vals_formula)));
    }
    formula_max = best == 0.0f ? 1e20f : best;
}

float formula_spread(float x0, float d) {
    const float q = d / thick_min + 0.5f;
    std::int32_t n = 10;
    if (std::isfinite(q)) {
        n = q >= 100.0f ? 100 : std::max(static_cast<std::int32_t>(std::max(q, 0.0f)), 10);
    }
    const float h = d / static_cast<float>(n + 1);
    vals_formula(1) = x0 + h / 2.0f;
    float lo = clamped(interpreter::EVALUATE(vals_formula));
    float hi = lo;
    for (std::int32_t k = 2; k <= n; ++k) {
        vals_formula(1) = vals_formula(1) + h;
        const float v = clamped(interpreter::EVALUATE(vals_formula));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return std::fabs(hi - lo) / formula_max;
}

float VAR_FORMULA(float x0, std::int32_t j) {
    return formula_spread(x0, ntot(iong, j));
}

}  // namespace qvr
