#pragma once
// Depth-profile formulas. A formula text over named variables (the structure set-up passes t,
// a0 .. a9) is compiled once into a postfix code and then evaluated, in single precision, as
// often as the simulation needs. One compiled formula is held at a time.
//
// Calling order: DESTROYFUNC, INIT_FORMULA, any number of EVALUATE, DESTROYFUNC again before
// the next INIT_FORMULA. A formula whose compile ended with "error" is never executed:
// EVALUATE stops the run instead of running an incomplete code.
//
// Grammar: sum = term {(+|-) term}; term = factor {(*|/) factor}; factor = [-|+] primary
// [^ primary]; primary = function operand | operand; operand = ( sum ) | variable | number.
// So -a^b is -(a^b), 2^(-1) is accepted and 2^-1 is not, and every token must be used:
// a0^a1^a2 and t(2) are errors.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/runtime/ftext.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// Values of the formula variables t, a0 .. a9 with the fit range of each, an 11 x 3 table
// stored column by column: vals_formula(i, 1) is the value, (i, 2) and (i, 3) its lower and
// upper limit from the formula file. The evaluation reads column 1 as its 11 variable values,
// and vals_formula(i) names that column alone, so the structure set-up, the fit and the
// evaluation all move the same numbers. Element 1 is the depth (1e15 at/cm2) at which the
// formula is sampled, elements 2 to 11 the parameters the fit may move.
struct FormulaValues {
    static constexpr std::ptrdiff_t nvars = 11;
    StaticArray<float, 33> cells;

    float& operator()(std::ptrdiff_t i) { return cells(checked(i)); }
    float operator()(std::ptrdiff_t i) const { return cells(checked(i)); }
    float& operator()(std::ptrdiff_t i, std::ptrdiff_t c) { return cells(cell(i, c)); }
    float operator()(std::ptrdiff_t i, std::ptrdiff_t c) const { return cells(cell(i, c)); }
    // Sets the whole table, limits included.
    void fill(float value) { cells.fill(value); }
    // Column 1, the values the evaluation reads.
    const float* begin() const { return cells.begin(); }

  private:
    static std::ptrdiff_t checked(std::ptrdiff_t i) {
#ifdef QVR_CHECK_BOUNDS
        if (i < 1 || i > nvars) {
            stop(" Index out of bounds: vals_formula of 11, index " + std::to_string(i));
        }
#endif
        return i;
    }
    static std::ptrdiff_t cell(std::ptrdiff_t i, std::ptrdiff_t c) {
#ifdef QVR_CHECK_BOUNDS
        if (c < 1 || c > 3) {
            stop(" Index out of bounds: vals_formula column of 3, index " + std::to_string(c));
        }
#endif
        return checked(i) + nvars * (c - 1);
    }
};
extern FormulaValues vals_formula;
// Largest value of the formula clamped to 0 .. 1 over the depth range (1e20 when it is 0);
// set by MAX_FORMUL.
extern float formula_max;

namespace interpreter {

// "ok" after DESTROYFUNC and at start, "error" after any compile error.
extern FText<5> statusflag;

// Postfix codes: 1 constant, 2 negate, 3 add, 4 subtract, 5 multiply, 6 divide, 7 power,
// 8 .. 30 the functions in the order of `function_names`, 30 + i variable i.
inline constexpr std::int32_t code_constant = 1;
inline constexpr std::int32_t code_negate = 2;
inline constexpr std::int32_t code_power = 7;
inline constexpr std::int32_t code_first_function = 8;
inline constexpr std::int32_t code_first_variable = 31;

// Normalises `func` in place (letters lower case, every ** turned into ^, all blanks removed,
// the text blank-padded to its former length), compiles it over the variable names and sets
// `status` to "ok" or "error". A formula must not be held already.
void INIT_FORMULA(std::string& func, std::span<const FText<10>> names, FText<5>& status);
template <std::size_t N>
void INIT_FORMULA(FText<N>& func, std::span<const FText<10>> names, FText<5>& status) {
    std::string text = func.str();
    INIT_FORMULA(text, names, status);
    func = text;
}

// Compiles `func` as it stands (no normalisation) over the names; the status is left in
// `statusflag`.
void RECOG_VARIABLES(std::string_view func, std::span<const FText<10>> names);

// The value of the compiled formula for the variable values vars(1), vars(1 + stride), ...
float EVALUATE(const float* vars, std::ptrdiff_t stride = 1);
template <std::size_t N>
float EVALUATE(const StaticArray<float, N>& vars) {
    return EVALUATE(vars.begin());
}
inline float EVALUATE(const FormulaValues& vars) {
    return EVALUATE(vars.begin());
}

// Frees the compiled formula and returns to the empty state.
void DESTROYFUNC();

// The error function of the formulas (absolute error about 2.5e-5): exactly +-1 from
// |x| = 2.5 on.
float ERF(float x);

// The compiled code and the constants of the formula held (empty when none is).
std::span<const std::int32_t> compiled_code();
std::span<const float> compiled_constants();
// The tokens of the formula held.
std::span<const std::string> compiled_tokens();

}  // namespace interpreter

// The tabulation of the formula over depth reads these run and structure values.
extern float thick_min;  // minimum layer thickness of the structure file, >= 0

// Samples the formula from depth 0 in steps of about xdminx / 10 up to maxthick and stores the
// largest clamped value in formula_max.
void MAX_FORMUL();
// Spread (largest minus smallest clamped value) of the formula across sublayer j of the
// current geometry, whose top lies at depth x0, divided by formula_max.
float VAR_FORMULA(float x0, std::int32_t j);
// The same for a sublayer of thickness d.
float formula_spread(float x0, float d);

}  // namespace qvr
