/*
 * Builds result file names by joining a batch prefix, a kind word, two-character number codes and
 * an extension. The long form of result_file_name is a pure function of its arguments, while the
 * short form feeds it the shared namebatch and pbp_file. NAMES and FILEPEAKSEDGES take the sample
 * from the shared `is`, so the batch name, `is`, ngeom and nels have to be set before they run. A
 * number that has no code ends in stop() rather than in a malformed name.
 */
#include "engine/output/names.hpp"

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr std::int32_t ncode_max = 359;

void put_code(std::int32_t n, char* out) {
    // Zero is accepted and gives 00, which is what an omitted geometry or third code turns into
    // when a kind uses it.
    if (n < 0 || n > ncode_max) {
        stop(" Number " + std::to_string(n) + " has no two-character code (at most 359)");
    }
    const std::int32_t tens = n / 10;
    // 87 + 10 is 97, the ASCII letter a, so 123 has tens 12 and becomes c3, and 359 becomes z9.
    out[0] = static_cast<char>(tens < 10 ? '0' + tens : 87 + tens);
    out[1] = static_cast<char>('0' + n % 10);
}

std::string code(std::int32_t n) {
    std::string c(2, ' ');
    put_code(n, c.data());
    return c;
}

}  // namespace

std::string I3_2_A2(std::int32_t n) {
    return code(n);
}

void I3_2_A2(std::int32_t n, FText<2>& out) {
    put_code(n, &out[0]);
}

std::string batch_prefix(std::string_view batch) {
    // The cut to three characters comes first, so a period further on has no effect: ab.spx gives
    // ab, sample.spx gives sam, and an empty batch gives an empty prefix.
    std::string_view p = rtrim(batch.substr(0, std::min<std::size_t>(batch.size(), 3)));
    const std::size_t dot = p.find('.');
    if (dot != std::string_view::npos) p = p.substr(0, dot);
    return std::string(p);
}

std::string result_file_name(ResultFile kind, std::string_view batch, std::string_view pbp_base,
                             std::int32_t sample, std::int32_t geometry, std::int32_t third,
                             std::int32_t fourth) {
    const std::string pre = batch_prefix(batch);
    // The codes are made on demand, so a number that the chosen kind does not use is not
    // range-checked and cannot stop the run.
    const auto ss = [&] { return code(sample); };
    const auto gg = [&] { return code(geometry); };
    switch (kind) {
        case ResultFile::SampleLog:
            return pre + ss() + ".log";
        case ResultFile::ElementProfile:
            // Two prefix characters, three codes and the extension make 2 + 6 + 4 = 12 characters,
            // the width of the FText<12> names; a third prefix character would not fit.
            return pre.substr(0, 2) + ss() + gg() + code(third) + ".dat";
        case ResultFile::PeaksEdges:
            return pre + "peak" + ss() + ".pe";
        case ResultFile::Report:
            return pre + ss() + ".res";
        case ResultFile::FittedProfile:
            return pre + ss() + ".prf";
        case ResultFile::ProfileTable:
            return pre + "p" + ss() + ".dat";
        case ResultFile::FittedSpectrum:
            return pre + "f" + ss() + gg() + ".dat";
        case ResultFile::PartialSpectra:
            return pre + "x" + ss() + gg() + ".dat";
        case ResultFile::BestGeometry:
            return pre + "g" + ss() + gg() + ".geo";
        case ResultFile::BestStructure:
            return pre + "s" + ss() + ".str";
        case ResultFile::Verbosity3:
            return pre + "c" + ss() + gg() + code(third) + code(fourth) + ".dat";
        case ResultFile::CrossSample:
            // There is no batch prefix here or in the mcmc, stop, cros, rough, se and sm names, so
            // equal sample numbers of two batches give equal names.
            return "crosg" + ss() + ".dat";
        case ResultFile::CrossGeometry:
            return "crosg" + ss() + gg() + ".dat";
        case ResultFile::DoubleScattering:
            return pre + "ds" + ss() + gg() + ".dat";
        case ResultFile::DoubleScatteringErda:
            return pre + "ds" + ss() + gg() + "s.dat";
        case ResultFile::PointByPoint: {
            const std::string_view base =
                rtrim(pbp_base.substr(0, std::min<std::size_t>(pbp_base.size(), 12)));
            return std::string(base) + ss() + gg() + ".dat";
        }
        case ResultFile::ChainMolecule:
            return "mcmc" + ss() + code(third) + ".dat";
        case ResultFile::Chain:
            return "mcmc" + ss() + ".dat";
        case ResultFile::ChainStopping:
            return "stop" + ss() + ".dat";
        case ResultFile::ChainCross:
            return "cros" + ss() + code(third) + ".dat";
        case ResultFile::ChainRough:
            return "rough" + ss() + ".dat";
        case ResultFile::ChainElementStopping:
            return "se" + ss() + code(third) + ".dat";
        case ResultFile::ChainMoleculeStopping:
            return "sm" + ss() + code(third) + ".dat";
        case ResultFile::ResultBatch: {
            // The extension is what follows the last period of the file part of the name.
            const std::string_view name = rtrim(batch);
            const std::size_t slash = name.find_last_of("/\\");
            const std::size_t dot = name.rfind('.');
            // A period inside a directory name does not count: run.1/ab becomes run.1/ab.spx,
            // while ab.old becomes ab.spx.
            const bool has_ext =
                dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
            return std::string(has_ext ? name.substr(0, dot) : name) + ".spx";
        }
    }
    return {};
}

std::string result_file_name(ResultFile kind, std::int32_t sample, std::int32_t geometry,
                             std::int32_t third, std::int32_t fourth) {
    return result_file_name(kind, namebatch.str(), pbp_file.str(), sample, geometry, third, fourth);
}

void NAMES(FText<12>& logname) {
    logname = result_file_name(ResultFile::SampleLog, is);
    // Spectra and elements count from 1, matching both the filep indices and the codes in the
    // names.
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            filep(g, iel) = result_file_name(ResultFile::ElementProfile, is, g, iel);
        }
    }
}

void FILEPEAKSEDGES(FText<12>& name) {
    name = result_file_name(ResultFile::PeaksEdges, is);
}

}  // namespace qvr
