#pragma once
// Arithmetic on the spectra plot's curves into its File Math buffer: two operands (one of the
// first six spectra the plot shows, the buffer itself, the Poly Fit curve or a constant; File
// B also the sum of the sample's spectra, with or without the buffer), one of seven
// operators, applied inside the ticked regions; the charge and live time each operand and the
// result carry; the buffer's spectrum file and its place in the sample; the combined charge
// written into the batch.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"

namespace Mod {

// Operand choices.
inline constexpr int kMathSpectra = 6;  // 0 to 5: the spectra, associations first
inline constexpr int kMathBuffer = 6;
inline constexpr int kMathPolyFit = 7;
inline constexpr int kMathConstant = 8;
inline constexpr int kMathSumAll = 9;        // File B only
inline constexpr int kMathIncludeBuffer = 10;  // File B only
// Operators: "+", "-", "*", "/", "P", "Z", "1".
inline constexpr int kMathOperators = 7;
inline constexpr int kMathFull = 6;  // the seventh region: the full range

// The spectrum record at position p (0 to 5) of the operand lists: the associations of the
// current sample, then the opened spectra; nullptr past them.
SpecViewRec* MathSpectrum(int p);
// How many spectrum positions are offered (at most six).
int MathSpectrumCount();

// The charge and live time a choice shows (0 to 8; the constant's box text, and "300", for
// 8; 9 and 10 are the window's own totals), trimmed plain number texts.
std::string MathChoiceCharge(int choice, const std::string& constantText);
std::string MathChoiceLiveTime(int choice);

// The combined charge and live time of the result from the operands' box values. tA and tB
// include the operands; "/" gives "0" and "0" unless both of B's values exceed 1e-10 in
// magnitude and B is included. The one-operand operators give the File A texts as they stand.
struct MathCombined {
    std::string Charge, LiveTime;
};
MathCombined MathCombine(int op, double QA, double QB, double LA, double LB, bool tA, bool tB,
                         const std::string& textQA, const std::string& textLA);

// "Sum all spectra": the charges (scale times charge) and live times of the List1 entries
// from the first on, up to the first that is not a data file of the current sample; only
// entries whose position is an association count. With the buffer for "Include FileMath".
void MathSumTotals(bool includeBuffer, float& charge, float& liveTime);

// What Apply reads of the window.
struct MathApplyInput {
    int A = 0;                     // 0 to 8
    int B = 0;                     // 0 to 9; 0 also while "Include FileMath" is chosen
    bool IncludeBuffer = false;    // "Include FileMath" chosen
    int Op = 0;                    // 0 to 6
    std::array<bool, 7> Regions{};  // RoI 0 to 5, then "Full"
    double ConstantA = 0, ConstantB = 0;
    bool FileBShown = true;  // the two-operand operators
    double Charge = 0, LiveTime = 0;
};

// A run-time error inside Apply, with its outer and inner counters.
struct MathApplyError {
    int i = 0, j = 0;
    std::string message() const;
};

// The channel count of File A's own curve, where a region with both bounds 0 ends.
int MathOperandChannels(int choice);

// Apply's computing steps: the full range into RoIChannels slots 13 and 14, the result, the
// buffer's charge, live time and calibration, and its channels 0 to FileMathChannels - 1
// (FileMathChannels capped at 2047). Throws MathApplyError; an error before the copy leaves
// FileMathData as it was.
void MathApply(const MathApplyInput& in);

// The lines of the buffer's spectrum file: the live time, then channels 1 to
// FileMathChannels - 1, each as Str writes it.
std::vector<std::string> MathFileLines();
// The data-format code the saved buffer is registered under: 6 for 1024 channels, else 35.
std::int16_t MathFileFormat();

// At most 8 characters before the first dot and 3 after it.
bool IsDosFileName(const std::string& name);

// Puts the saved file into the current sample: its place in List1 when it is listed (case
// counts), else appended to List1 as one more data file without association (warn is told
// when the geometry syntax needs DOS names and this is none). Returns the spectrum slot.
int MathAddToSample(const std::string& name, const std::function<void(const std::string&)>& warn);

// Assign Charge: the combined charge into the batch for the data file `name` (List1, the
// association, List5, the viewer record and the sample's spectrum). Returns the message box
// text of a refusal, empty on success; name becomes the association's data file.
std::string MathAssignCharge(std::string& name, const std::string& chargeText);

// Zeroes both File Math buffers' channels 0 to FileMathChannels and their charges and live
// time. A channel beyond a buffer stops it: returns that channel (the charges then stay),
// else -1.
int MathZeroBuffers();

// The spectra plot's polynomial-fit window as the arithmetic reaches it: its source list
// Option1; nothing while no window is installed.
struct PolyfitLinks {
    std::function<void(int entry, const std::string& caption)> EnableSource;
};
PolyfitLinks& polyfitLinks();

}  // namespace Mod
