#pragma once
// Target elements of the nuclear-reaction, resonance and SIMS geometries. Each routine works on
// the current geometry iong of sample is: it finds the sample element whose mass equals the
// geometry's target mass exactly (the last one when several do) and stops the run when the
// structure has none. INITNRA also sets the reaction's kinematic coefficients anra, bnra and
// cnra: the emitted particle leaves with E3 = (a sqrt(E) + sqrt(a^2 E + b + c E))^2 for a
// beam of energy E.

namespace qvr {

void INITNRA();
void INITNRP();
void INITSIMS();

}  // namespace qvr
