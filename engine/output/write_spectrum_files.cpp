/*
 * Writes the two text files of one spectrum, each opened under the given name, headed by the same
 * five header calls and committed after its last row. The fitted-spectrum file takes its layout
 * from the first technique flag that is set, tested in the order PIXE, NRP, SIMS, with plain
 * channel rows when none is. The partial-spectra file has one column per element plus the
 * background, and ends with a line of sums.
 */
#include "engine/output/write_spectrum_files.hpp"

#include <string>
#include <vector>

#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

void spectrum_header(std::ostream& out, std::int32_t ig, std::string_view name) {
    WRITE_TIME_NOW(out, 12, name);
    WRITE_BATCH(out);
    WRITE_STR(out);
    WRITE_FILE(out, ig);
    WRITE_GEO(out, ig);
}

void pixe_body(std::ostream& out, std::int32_t ig) {
    out << "element  data        error          fit\n";
    static constexpr struct {
        int slot;
        const char* format;
    } lines[] = {{1, "(A2,' K:',3(1X,E13.6))"},
                 {9, "(A2,' L:',3(1X,E13.6))"},
                 {21, "(A2,' M:',3(1X,E13.6))"}};
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        const PixeData& d = PIXEDATA(ig, iel);
        const PixeFit& f = PIXEFIT(ig, iel);
        for (const auto& line : lines) {
            const auto p = static_cast<std::size_t>(line.slot);
            // A line group is left out only when data and fit are both below 1. Data of 0.4 with a
            // fit of 3 is still listed, so a fitted line without measured counts stays visible.
            if (d.pixarea[p] < 1.0 && f.pixarea[p] < 1.0) continue;
            write_fmt(out, line.format, nname(iel).str(), d.pixarea[p], d.pixsigma[p],
                      static_cast<float>(f.pixarea[p]));
        }
    }
}

}  // namespace

void WRITE_FITTED_SPECTRUM(std::int32_t ig, std::string_view name) {
    ResultText file(name);
    std::ostream& out = file.out();
    spectrum_header(out, ig, name);
    const std::int32_t n = nchcompr(ig);
    if (pixeflag(ig)) {
        pixe_body(out, ig);
    } else if (nrpflag(ig)) {
        write_list(out, "energy data fit");
        for (std::int32_t i = 1; i <= n; ++i)
            write_fmt(out, "(3(1X,E15.8))", e0_nrp(ig, i), data(i, ig), totspc(i, ig));
    } else if (simsflag(ig)) {
        write_list(out, "depth data fit");
        for (std::int32_t i = 1; i <= n; ++i) {
            // The stored abscissa becomes a depth by a linear calibration, the first parameter as
            // gain and the second as offset: 200 with 0.5 and 3 gives 103.
            const float depth = e0_nrp(ig, i) * exp_par(1, ig) + exp_par(2, ig);
            // A flagged point gets no fit value, so its row has two numbers instead of three, and
            // a reader of the file must accept both lengths.
            if (sims_log_underflow_flag(i, ig)) {
                write_fmt(out, "(3(1X,E15.8))", depth, data(i, ig));
            } else {
                write_fmt(out, "(3(1X,E15.8))", depth, data(i, ig), totspc(i, ig));
            }
        }
    } else {
        write_list(out, "channel data fit");
        for (std::int32_t c = 1; c <= n; ++c)
            write_fmt(out, "(I5,2(1X,E12.5))", c, data(c, ig), totspc(c, ig));
    }
    file.commit();
}

void WRITE_PARTIAL_SPECTRA(std::int32_t ig, std::string_view name) {
    ResultText file(name);
    std::ostream& out = file.out();
    spectrum_header(out, ig, name);
    WRITE_ELS_ALL(out);
    write_list(out, "channel elements... background");
    std::vector<float> sums(static_cast<std::size_t>(nels), 0.0f);
    // One place more than the elements; the last one is kept for the background.
    std::vector<float> values(static_cast<std::size_t>(nels) + 1);
    for (std::int32_t c = 1; c <= nchcompr(ig); ++c) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            const float v = partial(k, c, ig);
            values[static_cast<std::size_t>(k - 1)] = v;
            sums[static_cast<std::size_t>(k - 1)] += v;
        }
        values.back() = back(c, ig);
        write_fmt(out, "(I6,93(1X,E12.5))", c, values);
    }
    float background = 0.0f;
    for (std::int32_t c = 1; c <= nchcompr_max; ++c) background += back(c, ig);
    // Appended last so that the sums stand in the same column order as the channel rows, elements
    // first and background at the end.
    sums.push_back(background);
    write_fmt(out, "('sum',93(1X,E12.5))", sums);
    file.commit();
}

}  // namespace qvr
