/*
 * Scans the batch file once to learn how many samples it has and how many spectra the largest one
 * holds, then makes the batch arrays to those two sizes. The scan splits each line with PARSE, and
 * classify_batch_line judges the words that PARSE left behind, so the two calls must stay in that
 * order. Releasing the arrays has to come before another scan, since an array that is still
 * allocated makes its new request fail.
 */
#include "engine/state/batch_arrays.hpp"

#include <algorithm>

#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays_alloc.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::int32_t ngeom_max = 0;

FArray<float, 2> carga{"carga"};
FArray<std::int32_t, 1> ngeom_aux{"ngeom_aux"};
FArray<std::int32_t, 1> fmtcode{"fmtcode"};
FArray<std::int32_t, 2> fmultspec{"fmultspec"};
FArray<std::int32_t, 2> fchargespec{"fchargespec"};
FArray<std::int32_t, 2> fcalibspec{"fcalibspec"};
FArray<FText<132>, 2> allnames{"allnames"};
FArray<FText<132>, 2> geoname{"geoname"};
FArray<FText<132>, 1> parname{"parname"};
FArray<bool, 1> fspec{"fspec"};

BatchLine classify_batch_line() {
    if (nparts == 3) return BatchLine::spectrum;
    if (nparts == 4 || nparts == 5) {
        const std::string& fourth = parts(4).str();
        // The fourth word is looked at only here, where the count guarantees that it exists. One
        // opening bracket anywhere in it is enough to make the line a linked spectrum.
        if (fourth.find_first_of("(<[{") != std::string::npos) return BatchLine::linked;
        return BatchLine::sample;
    }
    return BatchLine::end;
}

void ALLOC_VARS_0() {
    // Cleared because the scan only ever raises it through std::max, so an earlier, larger value
    // would survive.
    ngeom_max = 0;
    TextFile file;
    if (!file.open(platform::resolve_case_blind(namebatch.trimmed()))) {
        stop(" Problem with batch file allo");
    }
    nspec = 0;
    std::int32_t k = 0;  // spectrum lines of the current sample; runs once per run, from 0
    // The whole input line is classified, as the batch reader sees it: a line cut shorter here
    // could be counted as another kind of line than the reader finds.
    bool more = true;
    while (more && read_a78(file)) {
        STANDARD_A132();
        PARSE();
        switch (classify_batch_line()) {
            case BatchLine::spectrum:
            case BatchLine::linked:
                // Lines of the kinds sample, spectrum, linked, sample take k through 1, 2, 3, 1,
                // which leaves nspec 2 and ngeom_max 3. Both samples then get three columns,
                // though the second uses one.
                ++k;
                ngeom_max = std::max(ngeom_max, k);
                break;
            case BatchLine::sample:
                ++nspec;
                k = 1;
                ngeom_max = std::max(ngeom_max, 1);
                break;
            case BatchLine::end:
                more = false;
                break;
        }
    }
    // Tested before any array is made, so the sample dimension is at least 1 below.
    if (nspec < 1) stop("Something wrong with batch file");
    file.close();

    using enum AllocStyle;
    allocate_styled(carga, own, 0.0f, nspec, ngeom_max);
    allocate_styled(ngeom, own, 0, nspec);
    allocate_styled(ngeom_aux, own, 0, nspec);
    allocate_styled(fmtcode, grouped, 0, ngeom_max);
    allocate_styled(fmultspec, grouped, 0, nspec, ngeom_max);
    allocate_styled(fchargespec, grouped, 0, nspec, ngeom_max);
    allocate_styled(fcalibspec, grouped, 0, nspec, ngeom_max);
    allocate_styled(allnames, grouped, FText<132>{}, nspec, ngeom_max);
    allocate_styled(geoname, grouped, FText<132>{}, nspec, ngeom_max);
    allocate_styled(parname, grouped, FText<132>{}, nspec);
    allocate_styled(fspec, grouped, false, nspec);
    allocate_styled(verbosity, grouped, 0, nspec);
}

void DEALLOC_VARS_SPEC() {
    carga.deallocate();
    ngeom.deallocate();
    fmtcode.deallocate();
    fmultspec.deallocate();
    fchargespec.deallocate();
    fcalibspec.deallocate();
    allnames.deallocate();
    geoname.deallocate();
    parname.deallocate();
    fspec.deallocate();
    verbosity.deallocate();
    // The batch reader has released it already; a reader that stopped half-way has not.
    ngeom_aux.deallocate();
}

}  // namespace qvr
