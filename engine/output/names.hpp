#pragma once
// Names of the files the engine writes for a sample. Every result name follows one rule: a
// short prefix of the batch name, a kind letter or word, the two-character codes of the sample,
// the spectrum (geometry) and where needed an element, isotope or molecule, and a fixed
// extension. `result_file_name` is the one place that knows the rule; every writer asks it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/ftext.hpp"

namespace qvr {

// Two-character code of n: 01 .. 99 as digits, 100 .. 359 as a letter a .. z for the tens
// followed by the units digit. Stops the run for a number that has no code.
std::string I3_2_A2(std::int32_t n);
void I3_2_A2(std::int32_t n, FText<2>& code);

// Up to three characters of the batch name, cut before a period among them.
std::string batch_prefix(std::string_view batch);

enum class ResultFile {
    SampleLog,              // prefix SS .log
    ElementProfile,         // first two of prefix SS GG EE .dat
    PeaksEdges,             // prefix peak SS .pe
    Report,                 // prefix SS .res
    FittedProfile,          // prefix SS .prf
    ProfileTable,           // prefix p SS .dat
    FittedSpectrum,         // prefix f SS GG .dat
    PartialSpectra,         // prefix x SS GG .dat
    BestGeometry,           // prefix g SS GG .geo
    BestStructure,          // prefix s SS .str
    Verbosity3,             // prefix c SS GG EE II .dat
    CrossSample,            // crosg SS .dat
    CrossGeometry,          // crosg SS GG .dat
    DoubleScattering,       // prefix ds SS GG .dat
    DoubleScatteringErda,   // prefix ds SS GG s.dat
    PointByPoint,           // base name of non_ruth.cor SS GG .dat
    ChainMolecule,          // mcmc SS MM .dat
    Chain,                  // mcmc SS .dat
    ChainStopping,          // stop SS .dat
    ChainCross,             // cros SS CC .dat
    ChainRough,             // rough SS .dat
    ChainElementStopping,   // se SS EE .dat
    ChainMoleculeStopping,  // sm SS MM .dat
    ResultBatch,            // the batch name with the extension .spx
};

// The name of a result file of sample `sample` built from the batch name `namebatch` (and, for
// the point-by-point profile, the base name `pbp_file`). `geometry` is the spectrum and `third`,
// `fourth` the further codes (element, isotope, molecule or cross-section slot) where the kind
// has them; unused ones are ignored.
std::string result_file_name(ResultFile kind, std::int32_t sample, std::int32_t geometry = 0,
                             std::int32_t third = 0, std::int32_t fourth = 0);

// The same with the batch name and base name given (for callers and tests that hold their own).
std::string result_file_name(ResultFile kind, std::string_view batch, std::string_view pbp_base,
                             std::int32_t sample, std::int32_t geometry, std::int32_t third,
                             std::int32_t fourth);

// The sample log name of the current sample; also fills `filep`(iong, iel) for every geometry
// and element of the sample.
void NAMES(FText<12>& logname);
// The name of the current sample's peaks-and-edges file.
void FILEPEAKSEDGES(FText<12>& name);

}  // namespace qvr
