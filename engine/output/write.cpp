/*
 * Drives the writing of a sample's result files from shared state. WRITE branches first: in
 * stopping-fit mode it writes two files and returns. Otherwise it works in a fixed order, from
 * fitted cross sections and thicknesses in nm through profile tables and report to the spectra,
 * with flagfinal adding the first and last steps. The shared iong serves as the loop counter, so
 * its value changes during a call. The files built here are collected in a ResultText and replaced
 * at commit(); a stop therefore leaves earlier files new and the failing one as it was.
 */
#include "engine/output/write.hpp"

#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/fileswr.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/output/write_profile_tables.hpp"
#include "engine/output/write_spectrum_files.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// The (energy, cross section) pairs of element slot el of geometry g.
void cross_section_file(const std::string& name, std::int32_t el, std::int32_t g) {
    ResultText file(name);
    for (std::int32_t k = 1; k <= nnr(el, g); ++k)
        write_list(file.out(), xnr(k, el, g), ynr(k, el, g));
    // Values that are not finite or overflow their field stop the run here, before the old file is
    // replaced.
    file.commit();
}

void fitted_cross_sections() {
    if (qvr::fit_sigma) {
        const std::string name = result_file_name(ResultFile::CrossSample, is);
        samplelog::write(list_out("write writing " + name));
        console() << list_out("Write writing " + name) << '\n';
        cross_section_file(name, qvr::fit_sigma_index, qvr::fit_sigma_geom);
    }
    for (iong = 1; iong <= ngeom(is); ++iong) {
        // Only a SIMS response is fitted point by point; a table with fit switches in any
        // other geometry has no profiled element whose table the fit changed.
        if (!flag_fit_sigma_data(iong) || simselem(iong) < 1 || simselem(iong) > nels) continue;
        const std::string name = result_file_name(ResultFile::CrossGeometry, is, iong);
        samplelog::write(list_out("write writing " + name));
        console() << list_out("WRITE writing " + name) << '\n';
        cross_section_file(name, simselem(iong), iong);
    }
}

void layer_thicknesses_nm() {
    // Reallocated when the layer limit has changed; otherwise entries beyond nlays keep what they
    // held.
    if (!thick_nm.allocated() || thick_nm.size() != nlay_max) {
        thick_nm.deallocate();
        thick_nm.allocate(nlay_max);
    }
    const bool inclusions = flagsphere || flagcylinder;
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        const float rho = inclusions ? dens_void_entry()(l) : DENS(l);
        // An areal thickness over an atomic density: 1000 / 5 gives 200 nm.
        thick_nm(l) = thick(l) / rho;
    }
}

// The geometry whose fitsc line keeps the stopping-fit mode on: the current one when it is a
// spectrum of the sample, else the last spectrum.
std::int32_t stopping_fit_geometry() {
    // After a normal WRITE iong is one past the end: with two spectra it is 3, and geometry 2 is
    // taken.
    return iong >= 1 && iong <= ngeom(is) ? iong : ngeom(is);
}

void stopping_fit_files() {
    FText<12> prf, res, pdat;
    std::vector<FText<12>> fitted;
    FILESWR(prf, res, pdat, fitted);
    const std::int32_t g = stopping_fit_geometry();
    NameTable names;
    ERNOME(names, 5);
    const std::int32_t k = istopfit_3;
    // Checked before either file is begun, so a refused fit leaves both old files alone.
    if (nfitsc > innstop) {
        stop(fmt("(A,I5,A,I5,A)", " The stopping-curve fit has ", nfitsc,
                 " points; the stopping tables hold ", innstop, " (QVR.TCN)"));
    }

    ResultText report(res.str());
    std::ostream& out = report.out();
    WRITE_TIME_NOW(out, 12, res.str());
    write_fmt(out, "(/,'Stopping power fit of file ',A20,' initial guess in file ',A20)",
              file_stop(g, 1, 1).str(), file_stop(g, 2, 1).str());
    std::vector<float> coeff;
    for (std::int32_t c = 1; c <= 8; ++c) coeff.push_back(mcoeff(1, 1, k, c));
    write_fmt(out, "('[S](E) written to file ',A10,/,'Parameters ZBL90 a1-a8:',8(1X,E12.5))",
              names(1).str(), coeff);
    report.commit();

    ResultText table(names(1).str());
    for (std::int32_t i = 1; i <= nfitsc; ++i)
        write_list(table.out(), e_fitsc(i), nnstop(k, i, 1, 1));
    table.commit();
}

}  // namespace

// The one shared instance, built on the first call. Assigning to the returned reference installs a
// body; while it is empty, WRITE leaves the report at its run line.
ReportBody& report_body_entry() {
    static ReportBody body;
    return body;
}

void WRITE(float& temperature) {
    if (driver_state::flagfitsc) {
        stopping_fit_files();
        return;
    }
    if (flagfinal) fitted_cross_sections();
    layer_thicknesses_nm();

    FText<12> prf, res, pdat;
    std::vector<FText<12>> fitted;
    FILESWR(prf, res, pdat, fitted);
    WRITE_PROFILE_TABLES(pdat.str());

    say(list_out("write writing " + res.str()));
    ResultText report(res.str());
    WRITE_TIME_NOW(report.out(), 12, res.str());
    if (report_body_entry()) report_body_entry()(report.out(), temperature);
    report.commit();

    // Geometries count from 1 and the vector from 0, so geometry 1 takes fitted[0].
    for (iong = 1; iong <= ngeom(is); ++iong)
        WRITE_FITTED_SPECTRUM(iong, fitted[static_cast<std::size_t>(iong - 1)].str());
    if (flagfinal) {
        for (iong = 1; iong <= ngeom(is); ++iong) {
            if (!rbsflag(iong)) continue;
            FText<12> name;
            NOMEPART(name);
            WRITE_PARTIAL_SPECTRA(iong, name.str());
        }
    }
    // States the final value outright, whichever loops ran: 3 for two spectra, 1 for none.
    iong = ngeom(is) + 1;
}

}  // namespace qvr
