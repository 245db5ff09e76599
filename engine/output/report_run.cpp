/*
 * Writes the body of a sample's text report by sending a fixed sequence of sections to one output
 * stream. REPORT_BODY drives it: the run switches first, then a loop that moves the shared index
 * iong through the sample's spectra, then the stopping search, fit settings, structure sections
 * and signal areas. The sections read nearly everything from engine-wide state such as is, runtype
 * and the roughness switches, so that state must be final before the body runs. The structure
 * sections are reached through a replaceable function object, which keeps this code independent of
 * the code that prints them.
 */
#include "engine/output/report_run.hpp"

#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/spec.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/bestfit_geo.hpp"
#include "engine/output/fileswr.hpp"
#include "engine/output/report_experiment.hpp"
#include "engine/output/report_stopping.hpp"
#include "engine/output/write.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// A plain mutable global; at its starting value of 1 a multiplication by it changes nothing.
float x2_norm = 1.0f;

namespace {

// Ends the text with '\n' and not std::endl, so the stream is not flushed for each line. An empty
// text gives an empty line, whereas blank() puts out a blank item.
void line(std::ostream& os, const std::string& text) {
    os << text << '\n';
}

// A blank line: one blank item in free format.
void blank(std::ostream& os) {
    write_list(os, " ");
}

float degrees(float radians) {
    return radians / pi * 180.0f;
}

// An index outside 1..nmols gives eight blanks instead of reading molname out of range, so the
// fixed columns of the inclusion lines keep their width.
std::string molecule8(std::int32_t imol) {
    if (imol < 1 || imol > nmols) return std::string(8, ' ');
    return fmt("(A8)", molname(imol).str());
}

// The four roughness switches are tested independently, so one sample can produce several lines. A
// rough_model1 other than 1, 4 or 6 prints nothing even when its switch is on.
void roughness_lines(std::ostream& os) {
    if (rough_sw(1) == 1) {
        if (rough_model1 == 1) {
            std::string s = "  Roughness model 1.";
            if (f_gauss_rough)
                s += "  Forced fast Gaussian model";
            else if (f_gamma_rough)
                s += "  Forced slow gamma model";
            else
                s += "  QVR decided Gaussian or gamma model";
            line(os, s);
        } else if (rough_model1 == 4) {
            line(os, "  Roughness model 4.");
        } else if (rough_model1 == 6) {
            line(os, "  Density variation model.");
        }
    }
    if (rough_sw(2) == 1)
        write_fmt(os, "('  Roughness model 2. dAlpha_inc=',F8.5,' degrees.')",
                  degrees(roughpar(2, 1)));
    if (rough_sw(3) == 1) {
        // The third switch covers two models that share the parameters roughpar(3, 1) and
        // roughpar(3, 2); only the wording tells them apart, so a new model code would be reported
        // as intermixing until it gets a case here.
        if (rough_model3 == 1)
            write_fmt(os, "('  Roughness model 3. dX=',F8.3,' nm, L=',F8.1,' nm.')", roughpar(3, 1),
                      roughpar(3, 2));
        else
            write_fmt(os, "('  Intermixing model 5. dX=',F8.3,' nm, L=',F8.1,' nm.')",
                      roughpar(3, 1), roughpar(3, 2));
    }
    if (rough_sw(4) == 1)
        write_fmt(os,
                  "('  Surface roughness sigma=',E11.4,' nm, d=',E11.4,' nm, in layers ',I1,"
                  "' to ',I2)",
                  roughpar(4, 1), roughpar(4, 2), surf_lay1, surf_lay2);
    // Repeats the switches above with the chain's results, each written as the mcmrough value
    // followed by the mcsrough value in parentheses. A model added above needs its counterpart
    // here too.
    if (mcmc_profile_search) {
        if (rough_sw(1) == 1) {
            if (rough_model1 == 1)
                line(os, "  Roughness model 1 MCMC.");
            else if (rough_model1 == 4)
                line(os, "  Roughness model 4 MCMC.");
            else if (rough_model1 == 6)
                line(os, "  Density variation model MCMC.");
        }
        // The chain keeps the angle spread in radians, as the fit does; the line says degrees.
        if (rough_sw(2) == 1)
            write_fmt(os, "('  Roughness model 2 MCMC. dAlpha_inc=',F8.5,'(',F8.5,') degrees.')",
                      degrees(mcmrough(2, 1)), degrees(mcsrough(2, 1)));
        if (rough_sw(3) == 1)
            write_fmt(os,
                      "('  Roughness model 3 MCMC. dX=',F8.3,'(',F8.3,') nm, L=',F8.1,'(',F8.1,"
                      "') nm.')",
                      mcmrough(3, 1), mcsrough(3, 1), mcmrough(3, 2), mcsrough(3, 2));
        if (rough_sw(4) == 1)
            write_fmt(os,
                      "('  Surface asperities MCMC. sigma=',E11.4,'(',E11.4,') nm, d=',E11.4,'(',"
                      "E11.4,') nm.')",
                      mcmrough(4, 1), mcsrough(4, 1), mcmrough(4, 2), mcsrough(4, 2));
    }
    if (flagsphere) {
        // A void has no molecule, so incl_mol is read only for filled inclusions. Spheres and
        // cylinders share incl_radius and incl_korg; with both flags set, both lines print the
        // same values.
        if (f_void)
            write_fmt(os, "('  Void spheres. Radius=',E11.4,' nm. Organisation factor K=',F8.5)",
                      incl_radius, incl_korg);
        else
            write_fmt(os,
                      "('  Spheres with mol ',A8,' Radius=',E11.4,' nm. Organisation factor K=',"
                      "F8.5)",
                      molecule8(incl_mol), incl_radius, incl_korg);
    }
    if (flagcylinder) {
        if (f_void)
            write_fmt(os,
                      "('  Void cylinders. Radius=',E11.4,' nm height=',E11.4,' nm. Organisation "
                      "factor K=',F8.5)",
                      incl_radius, incl_height, incl_korg);
        else
            write_fmt(os,
                      "('  Cylinders with mol ',A8,' Radius=',E11.4,' nm, height=',E11.4,' nm. "
                      "Organisation factor K=',F8.5)",
                      molecule8(incl_mol), incl_radius, incl_height, incl_korg);
    }
}

// Prints one column per logical element and one row per listed geometry. The heading and the rows
// both run over 1..nels, which keeps a value under the right element, and the repeat count of 92
// in both formats bounds the columns that fit on one line.
void area_table(std::ostream& os, const FArray<float, 2>& area) {
    std::vector<FValue> names;
    for (std::int32_t iel = 1; iel <= nels; ++iel) names.emplace_back(namefull(iel).str());
    write_fmt(os, "('Geometry',92(1X,A9))", names);
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (trans_geo(g)) continue;
        // Transmission geometries are already gone here. An NRA geometry is kept only without
        // inverseenergy, unless its RBS or ERDA flag is set as well. Skipped geometries leave a
        // gap in the numbering: rows 1 and 3 mean that 2 was left out.
        if (!(rbsflag(g) || erdaflag(g) || (nraflag(g) && !inverseenergy(g)))) continue;
        std::vector<float> v;
        for (std::int32_t iel = 1; iel <= nels; ++iel) v.push_back(area(iel, g));
        write_fmt(os, "(6X,I2,5X,92(1X,E11.4))", g, v);
    }
}

}  // namespace

// The function-local static is built on the first call, so a module may install its section at any
// point of start-up. The reference is returned so that the installer can assign through it.
ReportSection& report_structure_entry() {
    static ReportSection section;
    return section;
}

void report_run_switches(std::ostream& os) {
    blank(os);
    line(os, "Batch " + std::string(trim(namebatch.str())) + " structure " +
                 std::string(trim(parname(is).str())) + ". The data switches were:");
    // With a file set per sample the name in use is namebatchx, so it is given in addition to the
    // batch name above.
    if (files_per_sample)
        line(os, "Batch SPX actually used was " + std::string(trim(namebatchx.str())) +
                     ". The data switches were:");
    line(os, use_isotopes != 0 ? "  Isotopic distribution was used."
                               : "  Average mass was used (no isotopic distribution).");
    // Smoothing and the x2 lines further down concern measured data, so a pure simulation (runtype
    // 0) omits them.
    if (runtype != 0)
        line(os, smooth_data != 0 ? "  Data was smoothed." : "  Data was not smoothed.");
    if (f_rough) roughness_lines(os);

    // A limit is mentioned only when it differs from its usual value: no line means inlays_std
    // here, and 1000 for the two limits below.
    if (inlays != inlays_std)
        write_fmt(os, "('  Simulation used a maximum of ',I5,' internal layers.')", inlays);
    if (icross != 1000)
        write_fmt(os, "('  Simulation used a maximum of ',I5,' cross section values.')", icross);
    if (innstop != 1000)
        write_fmt(os, "('  Simulation used a maximum of ',I5,' stopping power values.')", innstop);

    // This message goes to the console through say() and leaves the report itself unchanged.
    if (xml_output)
        say(" XML output not supported: no agreement between different code developers");

    if (runtype != 0) {
        std::string s = x2_normalised ? "  x2 is normalised" : "  x2 is not normalised";
        // x2_standard is the plain figure of merit, the one without the cut-off.
        if (x2_standard) {
            line(os, s + " and not standard");
        } else {
            line(os, s + " and standard");
            // The cut-off is shown only when it differs from log_cutoff_std; otherwise a blank
            // line takes its place, so this branch adds two lines either way.
            if (log_cutoff0 != log_cutoff_std)
                write_fmt(os, "(' with log_cutoff0=',E10.3)", log_cutoff0);
            else
                blank(os);
        }
    }
    blank(os);
}

// The temperature argument is printed as the final temperature Tf of the annealing, so the caller
// has to pass the value reached at the end of the fit. It is not used for a local search.
void report_fit_settings(std::ostream& os, float temperature) {
    if (simann_prf) write_fmt(os, "('SimAnn from QVR.PRF and QVR.TCN',/)");
    // Local search takes precedence: when it is set, the annealing parameters are not printed,
    // whatever fit_method says.
    if (local_search) {
        const std::string prf(trim(prf_name.str()));
        if (runtype == 6)
            line(os, "Custom local search optimisation, from " + prf + " and QVR.TCN");
        else
            line(os, "Local search optimisation only from " + prf);
        line(os, "");
        if (flag_prford) {
            line(os, "Fine constraints on fit imposed with file QVRPRF.ORD");
            line(os, "");
        }
    } else if (runtype != 0 && fit_method == 1) {
        line(os, "The simulated annealing parameters were:");
        static const char* const presets[] = {
            "  Ultra fast cooling:", "  Fast cooling:",       "  Normal cooling:",
            "  Slow cooling:",       "  Ultra slow cooling:", "  Custom cooling:"};
        // runtype counts from 1 and the table from 0, so runtype 3 picks "Normal cooling". Outside
        // 1..6 the label stays empty and the numbers are still printed, which keeps the index
        // inside the table.
        std::string s = runtype >= 1 && runtype <= 6 ? presets[runtype - 1] : "";
        s += fmt("(' T0 =',E11.4,', Tf =',E11.4,', Cooling factor:',F6.3)", anneal_t0, temperature,
                 anneal_cool);
        line(os, s);
        write_fmt(os, "('  Maximum number of functions proposed at each T:',I6,/)", anneal_moves);
    }
    if (flagbi) {
        std::string s = mcmc_fake != 0 ? "Markov Chain fake data, " : "Markov Chain raw data, ";
        // The codes 0 (misfit), 2 (no error) and anything else (data) are read the same way in the
        // branch without a chain below; change both together.
        if (mcmc_errdata == 0)
            s += fmt("('error from misfit, read from MCMC.BI: ',I7)", mcmc_iter);
        else if (mcmc_errdata == 2)
            s += fmt("('no error (4), read from MCMC.BI: ',I7)", mcmc_iter);
        else
            s += fmt("('error from data, read from MCMC.BI: ',I7)", mcmc_iter);
        // Another search kind names no search; the line still ends here so that the structure
        // sections start on a line of their own.
        if (mcmc_kind == 1) {
            line(os, s + ", depth profile search");
            line(os, "");
        } else if (mcmc_kind == 2) {
            line(os, s + ", layer thickness and composition search");
            line(os, "");
        } else {
            line(os, s);
        }
    } else if (runtype != 0) {
        line(os, mcmc_errdata == 0   ? "Error from misfit."
                 : mcmc_errdata == 2 ? "No error."
                                     : "Error from data.");
    }
}

void report_signal_areas(std::ostream& os) {
    // The areas appear only in the final pass, and then only if partial profiles or a verbosity of
    // at least 1 were requested for this sample.
    if (!((pbp_profile == 1 || verbosity(is) >= 1) && flagfinal)) return;
    line(os, "");
    line(os, "");
    line(os,
         "Signal areas (in counts) - Data, with the calculated partial spectra from other "
         "elements and backgroung subtracted");
    area_table(os, area_data);
    line(os, "");
    line(os, "Signal areas (in counts) - same as before, but backgroung not subtracted");
    area_table(os, area_data_raw);
}

// The order of the calls is the order of the sections in the report. Only the structure section is
// optional.
void REPORT_BODY(std::ostream& os, float temperature) {
    report_run_switches(os);

    FText<12> prf, res, pdat;
    std::vector<FText<12>> fitted;
    // Fills the file names before the loop; fitted must then hold at least one name per spectrum,
    // as the loop indexes it without a range check.
    FILESWR(prf, res, pdat, fitted);
    // iong is shared state, not a local counter: the spectrum sections read it to know which
    // spectrum they describe. The loop ends with iong beyond ngeom(is), so the sections after it
    // must use an index of their own, as the stopping search does with fit_stop_geom.
    for (iong = 1; iong <= ngeom(is); ++iong) {
        ReportCalibration cal = report_spectrum_block(os);
        // The geometry file needs the calibration that the spectrum block has just returned, so
        // the block comes first. Spectrum 1 uses fitted[0].
        WRITEBGSFGEO(fitted[static_cast<std::size_t>(iong - 1)].str(), cal);
    }
    report_stopping_search(os);
    report_fit_settings(os, temperature);
    // An empty std::function throws when called, hence the test; without an installed section the
    // report simply goes on.
    if (report_structure_entry()) report_structure_entry()(os);
    report_signal_areas(os);
}

void install_report_body() {
    report_body_entry() = REPORT_BODY;
}

}  // namespace qvr
