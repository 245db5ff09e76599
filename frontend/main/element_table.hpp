#pragma once
// Filling the element table ElementData from isotopes.dat and pscoef.dat of the engine
// directory at start-up.

namespace Mod {

// Each returns 0 when the file was read, or is missing (the table then stays as it was), and
// otherwise the answer of the failure box (1 OK, 2 Cancel, which asks to end the program).
// A file that fails leaves the table as it was.
int ReadIsotopes();
int ReadPscoef();

}  // namespace Mod
