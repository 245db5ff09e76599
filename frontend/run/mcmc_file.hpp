#pragma once
// The Bayesian-inference settings file of the data directory: the engine runs the error
// estimate after a fit exactly when "mcmc.bi" exists; "mcmc.nbi" keeps the same four values
// while the estimate is off. The values are TCNdummy.BI: chain length (at least 10), output
// type 0..2, data treatment 0..1, error treatment 0..1.

#include <array>
#include <cstdint>
#include <string>

namespace Mod {

// The one line of the file: each value printed as a number is (a blank or "-", the digits,
// a blank), with no line end: " 10000  1  0  1 ".
std::string McmcBiText(const std::array<std::int32_t, 4>& values);

// Checks TCNdummy.BI and writes it as the file `name` of the data directory, through a
// temporary file, so that a refused or failed write leaves the old file whole. Illegal
// values and write failures are told in boxes titled "QVRsetup warning". True when written.
bool WriteMcmcBi(const std::string& name);

// Reads "mcmc.bi" of the data directory and stores its four values in TCNdummy.BI only when
// all pass the checks; otherwise a box names the first failing value (or the file could not
// be read) and nothing changes. True when stored.
bool ReadMcmcBi();

// The chain-length text as the reader and the chain-length box limit it: its first 10
// characters, and "20" and the last 8 of them when the first two read above 20, so that the
// value stays within 32 bits.
std::string LimitChainText(const std::string& text);

// Whether a file of the data directory has this name in any letter case.
bool McmcFileExists(const std::string& name);

// The Yes/No switch of the estimate, as far as the files go. On: "mcmc.bi" from "mcmc.nbi"
// (renamed) or written from TCNdummy, no "mcmc.nbi" left, and the values read back. Off:
// "mcmc.bi" (written first when missing) renamed to "mcmc.nbi". A failure shows "Can't
// open/move mcmc.bi" (title "Please Check") and gives false.
bool SwitchMcmcFiles(bool on);

}  // namespace Mod
