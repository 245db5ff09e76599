#include "engine/output/fileswr.hpp"

#include <algorithm>

#include "engine/fitting/mcmc_ini.hpp"
#include "engine/input/readms.hpp"
#include "engine/output/names.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void FILESWR(FText<12>& prf, FText<12>& res, FText<12>& pdat, std::vector<FText<12>>& fitted) {
    prf = result_file_name(ResultFile::FittedProfile, is);
    res = result_file_name(ResultFile::Report, is);
    pdat = result_file_name(ResultFile::ProfileTable, is);
    const std::int32_t n = ngeom(is);
    fitted.assign(static_cast<std::size_t>(n > 0 ? n : 0), FText<12>());
    for (std::int32_t g = 1; g <= n; ++g) {
        fitted[static_cast<std::size_t>(g - 1)] =
            result_file_name(ResultFile::FittedSpectrum, is, g);
    }
}

void NOMEPART(FText<12>& name) {
    name = result_file_name(ResultFile::PartialSpectra, is, iong);
}

void ERNOME(NameTable& nimi, std::int32_t code) {
    // The table holds 93 names; a sample with more molecules names the rest directly by the
    // naming rule (result_file_name), as the table would only be written past its end.
    constexpr std::int32_t slots = 93;
    switch (code) {
        case 1:
            if (chain_depth_grid_mode()) {
                for (std::int32_t j = 1; j <= std::min(nmols, slots); ++j)
                    nimi(j) = result_file_name(ResultFile::ChainMolecule, is, 0, j);
            } else {
                nimi(1) = result_file_name(ResultFile::Chain, is);
            }
            break;
        case 2:
            if (istopfit_3 >= 1 && istopfit_3 <= slots)
                nimi(istopfit_3) = result_file_name(ResultFile::ChainStopping, is);
            break;
        case 3:
            if (const std::int32_t el = qvr::fit_sigma_index; el >= 1 && el <= slots)
                nimi(el) = result_file_name(ResultFile::ChainCross, is, 0, el);
            break;
        case 4:
            nimi(1) = result_file_name(ResultFile::ChainRough, is);
            break;
        case 5:
            for (std::int32_t k = 1; k <= std::min(nels, slots); ++k)
                nimi(k) = result_file_name(ResultFile::ChainElementStopping, is, 0, k);
            break;
        case 6:
            for (std::int32_t j = 1; j <= std::min(nmols, slots); ++j)
                nimi(j) = result_file_name(ResultFile::ChainMoleculeStopping, is, 0, j);
            break;
        default:
            break;
    }
}

}  // namespace qvr
