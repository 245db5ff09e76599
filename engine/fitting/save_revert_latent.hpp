#pragma once
// Saved copies of the parameter classes of the Markov chain: a save copies the working values
// (and the per-spectrum figures chig into chi_iongx) after an accepted move, a revert copies
// them back (and chi_iongx into chig) after a rejected one, rebuilding what depends on them.
// `REVERT_LAYER` puts layers from..to back from their saved copies.
//
// Shared names used here: as in sl_sub.hpp.
#include <cstdint>

namespace qvr {

void SAVE_THICK();
void REVERT_THICK();
void SAVE_MOLAMNT();
void REVERT_MOLAMNT();
void SAVE_MOLCOMP(std::int32_t m, std::int32_t k);
void REVERT_MOLCOMP(std::int32_t m, std::int32_t k);
void SAVE_MOLSUBCOMP(std::int32_t m);
void REVERT_MOLSUBCOMP(std::int32_t m);
void SAVE_MOLDENS(std::int32_t m);
void REVERT_MOLDENS(std::int32_t m);
void SAVE_MCOEFF();
void REVERT_MCOEFF();
void SAVE_YNR(std::int32_t from, std::int32_t to);
void REVERT_YNR(std::int32_t from, std::int32_t to);
void SAVE_PAR_IONG_1(std::int32_t i);
void REVERT_PAR_IONG_1(std::int32_t i);
void SAVE_PAR_IONG_2(std::int32_t i);
void REVERT_PAR_IONG_2(std::int32_t i);
void SAVE_PAR_IONG_CORR(std::int32_t i);
void REVERT_PAR_IONG_CORR(std::int32_t i);
void SAVE_ROUGHPAR();
void REVERT_ROUGHPAR();
void SAVE_FORMULA();
void REVERT_FORMULA();
void SAVE_MSPOLY();
void REVERT_MSPOLY();
void REVERT_LAYER(std::int32_t from, std::int32_t to);

}  // namespace qvr
