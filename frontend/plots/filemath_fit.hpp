#pragma once
// Arithmetic on the fit plots' curves: two operands (the data or the fit of one of the
// sample's unlinked spectra, the File Math curve, the Poly Fit curve or a constant) combined
// channel by channel with +, -, * or / inside the ticked fit regions of interest, the
// combined charge of the result, and the result's file.

#include <array>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// Operand slots: 2s the data and 2s + 1 the fit of offered spectrum s (0 to 5), then these.
inline constexpr int kFitOperandFileMath = 12;
inline constexpr int kFitOperandPolyFit = 13;
inline constexpr int kFitOperandConstant = 14;
inline constexpr int kFitMaxOffered = 6;
// Channels 0 to 2047 of a result.
inline constexpr int kFitFileMathLength = 2048;

enum class FitFileMathOp { Plus = 0, Minus = 1, Times = 2, Divide = 3 };

// The association indices of the current sample's spectra that are linked to no other, in
// order, at most six.
std::vector<int> OfferedFitSpectra();

// One operand: its slot and, for the constant slot, the number in its box.
struct FitOperand {
    int Slot = 0;
    double Constant = 0;
};

// The operand at channel k as the fit plot draws it; a slot naming no offered spectrum, or a
// channel the curve lacks, gives 0.
double FitOperandValue(const FitOperand& operand, int k, const std::vector<int>& offered);
// The charge text a slot shows (the constant slot shows its box's text instead).
std::string FitOperandCharge(int slot, const std::vector<int>& offered);

// The combined charge: both included, a op b ("/" by 0 gives 0); only B's, b; else a or 0.
double FitCombinedCharge(double a, double b, bool includeA, bool includeB, FitFileMathOp op);

// The result over the ticked fit RoIs (FitRoIOn, bounds in either order, limited to channels
// 0..2047); 0 outside them, and where "/" meets a b of 0.
std::vector<double> FitFileMathResult(const FitOperand& a, const FitOperand& b, FitFileMathOp op,
                                      const std::array<bool, 6>& ticked,
                                      const std::vector<int>& offered);

// The text of the saved File Math curve: channels 0..2047, one number a line with its leading
// blank (" 0", " .5"), channels the curve lacks as 0.
std::string FitFileMathText();

}  // namespace Mod
