/*
 * Writes the report's text for one spectrum, reading the shared state arrays at the index iong
 * and, for a few values, the sample index `is`. Both indices must be set before a call, since the
 * helpers take no spectrum argument. report_spectrum_block fixes the order of the lines: it calls
 * the helpers for files, compression, resolution, double scattering, foils and cross sections, and
 * writes the technique, geometry and calibration lines itself. The calibration is worked out once,
 * printed, and handed back to the caller. Options that are off mostly leave no line, so the length
 * of the block varies.
 */
#include "engine/output/report_experiment.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/data_formats.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_stopping.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/interp.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/change_x_scale.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

void line(std::ostream& os, const std::string& text) {
    os << text << '\n';
}

std::string trimmed(std::string_view s) {
    return std::string(trim(s));
}

// The angles in the state arrays are in radians; the report converts them just for printing.
float degrees(float radians) {
    return radians / pi * 180.0f;
}

// The label of the data format, from the readers' own table, so that the report names what
// the reader reads.
std::string format_label(std::int32_t code) {
    // The label also depends on the spectrum's original channel count, not on its compressed one.
    return data_format_label(code, nch_original(iong));
}

void file_line(std::ostream& os) {
    line(os, "File: " + trimmed(namedata(iong).str()) + format_label(fmtcode(iong)) +
                 " Geometry file " + trimmed(geoname(is, iong).str()));
}

// Builds one long line piece by piece and writes it at the end, except when there is no pile-up
// correction, where a short line goes out at once.
void compression_line(std::ostream& os) {
    std::string s = fmt("('Compressed to ',I5,' channels, ')", nchcompr(iong));
    // A pile-up time at or below about 1e-15 s counts as switched off, so the test is a threshold
    // and not a comparison with zero.
    if (pilupfct(iong) <= 1.0001e-15f) {
        line(os, s + "no pileup correction");
        return;
    }
    static const char* const labels[] = {"QH", "GA", "WG", "MG"};
    // A type outside 1 to 4 gets two blanks, which keeps the label's two-character field and
    // avoids reading beyond the table.
    const std::int32_t t = pile_type(iong);
    const std::string label = t >= 1 && t <= 4 ? labels[t - 1] : "  ";
    // Times are held in seconds and shown in microseconds, so 5e-7 prints as 0.5 us.
    s += fmt("('pileup ',A2,' Tw=',E12.5,'us')", label, pilupfct(iong) * 1e6f);
    if (t == 2) s += fmt("(', gamma=',F6.3)", gamma_amsel(iong));
    if (pile_pur(iong))
        s += fmt("(', Tpur=',E12.5,'us')", pur(iong) * 1e6f);
    else
        s += ", no PUR";
    if (t == 3) s += fmt("(', Tp=',F6.3,'Tw')", TpTw(iong));
    // The filter, R, BLR and lost-pulse texts belong to type 4 (MG) alone; type 2 adds gamma and
    // type 3 adds Tp in units of Tw.
    if (t == 4) {
        if (crrc_molodtsov(iong) == 1) s += ", CR-RC filter ";
        if (crrc_molodtsov(iong) == 2) s += ", CR-2RC filter ";
        s += fmt("(', R=',E12.5)", r_molodtsov(iong));
        if (blr(iong) != 0.0f)
            s += fmt("(', BLR=',E12.5,'keV')", blr(iong));
        else
            s += ", no BLR";
        s += pur_1stlost(iong) ? " 1st pulse of a bimodal signal lost,"
                               : " 1st pulse of a bimodal signal not lost,";
    }
    // A name that is empty or starts with a blank means that no pile-up file was given.
    const std::string& pu = filepu(iong).str();
    if (!pu.empty() && pu[0] != ' ')
        s += fmt("(' from file ',A12)", pu);
    else
        s += " ";
    line(os, s);
}

// Reports the detector width and straggling in up to three stages: a SIMS line that ends the
// function, the convolution line chosen by flagfwhm, and then the depth-file lines. The last stage
// does not depend on flagfwhm, so both kinds of line can appear for one spectrum.
void resolution_lines(std::ostream& os) {
    // For SIMS the same two parameters, 10 and 11, are lengths in nm and nm/nm instead of
    // energies, so the keV texts below must not be reached.
    if (simsflag(iong)) {
        std::string s = fmt("('Detector FWHM ',E12.5)", exp_par(10, iong));
        if (exp_par(11, iong) != 0.0f)
            s += fmt("(' nm, straggling ',E12.5,' nm/nm')", exp_par(11, iong));
        else
            s += " nm, no straggling";
        line(os, s);
        return;
    }
    const std::int32_t f = flagfwhm(iong);
    if (f == 0) {
        line(os, "No detector FWHM convolution");
    } else if (f >= 1 && f <= 3) {
        std::string s = fmt("('Detector FWHM ',E12.5)", exp_par(10, iong));
        if (exp_par(11, iong) != 0.0f) s += fmt("('+',E12.5,' E_det')", exp_par(11, iong));
        // Mode 1 has no straggling; modes 2 and 3 share the text that names the Bohr or Chu model,
        // its shape, and a scaling factor when that differs from 1.
        if (f == 1) {
            s += " keV, no straggling";
        } else {
            s += flagbohr(iong) != 0 ? " keV, Bohr straggling" : " keV, Chu straggling";
            if (f_strag_function(iong) == 1) s += " Gauss.";
            if (f_strag_function(iong) == 2) s += " gamma.";
            if (f_strag(iong) != 1.0f)
                s += fmt("(' Scaling factor ',E12.5)", f_strag(iong));
            else
                s += " ";
        }
        line(os, s);
    }
    if (md_flag(iong)) {
        std::string s =
            (wd_flag(iong) ? "WDEPTH was used based on file " : "MDEPTH was used based on file ") +
            trimmed(fmdepth(iong).str());
        // The values of all elements are condensed into one pair of numbers. With factors 1.0 and
        // 1.2 and constants 0 and -2, fsum is 2.2 and csum is -2, so the line shows factor 1.2 and
        // constant 2.
        float fsum = 0.0f, csum = 0.0f, fmax = 0.0f, cmax = 0.0f;
        bool other = false;
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            fsum += f_depth(iong, iel);
            csum += cte_depth(iong, iel);
            // The maximum starts from the first element and not from zero, so factors that are all
            // negative still show one of their own values. The constant below is compared by
            // magnitude and loses its sign.
            fmax = iel == 1 ? f_depth(iong, iel) : std::max(fmax, f_depth(iong, iel));
            cmax = std::max(cmax, std::fabs(cte_depth(iong, iel)));
            // Code 4 marks an element that uses the depth file. One element with another code is
            // enough to make the line list those that do; when all have code 4 the list is left
            // out.
            if (fwhmconv(iong, iel) != 4) other = true;
        }
        if (fsum != 0.0f) {
            if (csum != 0.0f)
                s += fmt("(' Scaling factor ',E12.5,' Constant ',E12.5,' keV')", fmax, cmax);
            else
                s += fmt("(' Scaling factor ',E12.5)", fmax);
        }
        if (other) {
            s += " for elements: ";
            for (std::int32_t iel = 1; iel <= nels; ++iel)
                if (fwhmconv(iong, iel) == 4) s += fmt("(A5,' ')", namefull(iel).str());
        }
        line(os, s + " ");
        if (f_x_as(iong))
            write_fmt(os, "('Scattering angle spread effect on cross section with factor ',E11.4)",
                      factor_x_as(iong));
        if (f_s_as(iong)) {
            write_fmt(os, "('Stopping power angular spread effect with factor ',E11.4)",
                      factor_s_as(iong));
            write_fmt(os,
                      "('Scattering angle spread effect on kinematic factor with factor ',E11.4)",
                      factor_x_as(iong));
        }
    } else {
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            // Code 3 marks an element with a straggling file of its own. These lines appear only
            // when md_flag is off.
            if (fwhmconv(iong, iel) != 3) continue;
            std::string s =
                "Straggling for " + namefull(iel).str() + " in file " + fdepth(iong, iel).str();
            if (f_depth(iong, iel) != 0.0f && cte_depth(iong, iel) != 0.0f)
                s += fmt("(' Scaling factor ',E12.5,' Constant ',E12.5,' keV')", f_depth(iong, iel),
                         cte_depth(iong, iel));
            else if (f_depth(iong, iel) != 0.0f)
                s += fmt("(' Scaling factor ',E12.5)", f_depth(iong, iel));
            line(os, s);
        }
    }
}

// Q rounded to the nearest keV on both sides of zero.
std::int32_t rounded_q() {
    const float q = qnra(iong);
    // The cast drops the fraction towards zero, so a negative value is negated before the half is
    // added: -2.6 becomes 3.1, then 3, then -3. Adding 0.5 to -2.6 directly would give -2.
    return q >= 0.0f ? static_cast<std::int32_t>(q + 0.5f) : -static_cast<std::int32_t>(-q + 0.5f);
}

// Formats the first n elements of layer `lay` of the current spectrum as symbol and percentage
// pairs; a fraction of 0.25 prints as 25.0. Names are cut to two characters to fit the A2 field.
// With n zero the result is an empty string, so the caller's line ends after its own text.
std::string composition(const FArray<FText<5>, 3>& names, const FArray<float, 3>& cp,
                        std::int32_t lay, std::int32_t n) {
    // Names and numbers alternate in the list because the format repeats a name field followed by
    // a number field; the order of the two pushes must match it.
    std::vector<FValue> v;
    for (std::int32_t k = 1; k <= n; ++k) {
        v.emplace_back(names(k, iong, lay).str().substr(0, 2));
        v.emplace_back(cp(k, iong, lay) * 100.0f);
    }
    return n > 0 ? fmt("(92(1X,A2,1X,F5.1))", v) : "";
}

// Writes the layers in front of and inside the detector, each group under its own flag: beam foil,
// foil, dead layer, energy-loss note and active layer. Thicknesses are in 1e15 at/cm2.
void foil_lines(std::ostream& os) {
    if (fbeamfoil(iong)) {
        write_fmt(os, "('Beam foil with ',I2,' layers:')", nlaybeamfoil(iong));
        for (std::int32_t l = 1; l <= nlaybeamfoil(iong); ++l)
            line(os, fmt("('  thick:',E10.3,' 1e15at/cm2, comp:')", thbeamfoil(iong, l)) +
                         composition(namebeamfoil, cpbeamfoil, l, nelsbeamfoil(iong, l)));
    }
    if (ffoil(iong)) {
        write_fmt(os, "('Foil with ',I2,' layers:')", nlayfoil(iong));
        // The inhomogeneities are summed before any layer is written, so that one inhomogeneous
        // layer gives every layer of the foil the extra column, with zeros where it does not
        // apply.
        float inh = 0.0f;
        for (std::int32_t l = 1; l <= nlayfoil(iong); ++l) inh += inhfoil(iong, l);
        for (std::int32_t l = 1; l <= nlayfoil(iong); ++l) {
            std::string s = inh > 0.0f
                                ? fmt("('  thick:',E10.3,' inhom:',E10.3,' 1e15at/cm2, comp:')",
                                      thfoil(iong, l), inhfoil(iong, l))
                                : fmt("('  thick:',E10.3,' 1e15at/cm2, comp:')", thfoil(iong, l));
            line(os, s + composition(namefoil, cpfoil, l, nelsfoil(iong, l)));
        }
    }
    if (fdead(iong)) {
        // The dead layer is a single layer whose arrays have no layer index, so composition(),
        // which takes three-index arrays, cannot be used and the pairs are built here.
        std::vector<FValue> v;
        for (std::int32_t k = 1; k <= nelsdead(iong); ++k) {
            v.emplace_back(namedead(k, iong).str().substr(0, 2));
            v.emplace_back(cpdead(k, iong) * 100.0f);
        }
        line(os, fmt("('Dead layer thick:',E10.3,' 1e15at/cm2, comp:')", thdead(iong)) +
                     (v.empty() ? "" : fmt("(92(1X,A2,1X,F5.1))", v)));
    }
    if (fnil(iong))
        line(os,
             "Non-ionising energy loss due to nuclear collisions in active layer taken into "
             "account");
    if (factive(iong)) {
        // One point means a single thickness. With more, either a file gives the distribution or
        // the first and last points describe a uniform one; the lower bound of 1 on the last index
        // keeps a count of zero from reading slot 0.
        const std::int32_t n = loop_deltfoil_n(iong);
        if (n == 1)
            write_fmt(os, "('Active layer thick:',E10.3,' 1e15at/cm2, comp: Si')",
                      thick_active(iong, 1));
        else if (flag_thick_active(iong))
            line(os, "Active layer dsitribution, given in file " +
                         trimmed(file_thick_active(iong).str()) + " comp: Si");
        else
            write_fmt(os,
                      "('Active layer dsitribution, uniform with ',I2,' points from',E10.3,' to ',"
                      "E10.3,' 1e15at/cm2, comp: Si')",
                      n, thick_active(iong, 1), thick_active(iong, std::max(n, 1)));
    }
}

// Describes how double scattering was obtained. The calculated case and the file case have
// separate flags, and the scaling, cut-off and trajectory notes below are tested on their own, so
// they can appear without either of them.
void double_scattering_lines(std::ostream& os) {
    if (ds_flag(iong)) {
        const std::string numeric =
            fmt("('Double scattering calculated: ',I4,' directions, ',F5.1,' scattering angle "
                "cutoff, ',"
                "F5.2,' path cutoff, ',F6.2,' coarseness factor')",
                np(iong), degrees(a_cutoff(iong)), p_cutoff(iong), xdmin_ds(iong));
        // Manual settings print their numbers. Automatic ones print a word instead, apart from the
        // one reject value that is shown by its numbers.
        if (!auto_ds(iong)) {
            line(os, numeric);
        } else if (ds_fast(iong)) {
            line(os, "Double scattering calculated: fast");
        } else {
            // The reject value selects the word by exact float comparison, so it has to be stored
            // from the same constants. A value that matches none of them prints seven blanks in
            // place of the word.
            const float r = ds_reject(iong);
            std::string label;
            if (r == 1e-5f) label = "full";
            if (r == 0.01f) label = "precise";
            if (r == 0.03f) label = "normal";
            if (r == 0.001834f) {
                line(os, numeric);
            } else {
                std::string s = fmt("('Double scattering calculated: ',A7)", fixed_width(label, 7));
                if (auto_ds_nolow(iong)) s += " nolow";
                line(os, s);
            }
        }
    }
    if (ds_f_flag(iong))
        line(os, "Double scattering read from file " + trimmed(ds_file(iong).str()));
    if (ds_corr(iong) != 1.0f)
        write_fmt(os, "('Scaling factor for double scattering ',E12.5)", ds_corr(iong));
    if (ds_npl(iong)) line(os, "Particle loss not calculated");
    if (ds_nco(iong)) line(os, "No cut-off on pathlength as compared to single scattering");
    // The cut-off is reported when it is more than 1 % away from 1.5: 1.51 is off by 0.7 % and
    // stays silent, 1.52 is off by 1.3 % and is printed.
    if (std::fabs(ds_co(iong) - 1.5f) / 1.5f > 0.01f)
        write_fmt(os, "('Final cut-off on pathlength as compared to single scattering:',E10.3)",
                  ds_co(iong));
    if (dsms(iong))
        line(os,
             "Multiple scattering correction for double scattering in ultra-thin film calculated");
    if (ds_ngr(iong))
        line(os,
             "No trajectories with scattering angle smaller than the cutoff angle were calculated");
}

// Lists the sources of the cross sections. A SIMS spectrum has one sensitivity line for its
// element and returns; other spectra go through the elements twice, first for files in slot 1 and
// then for interpolated data in slots 1 and 2.
void cross_section_lines(std::ostream& os) {
    if (simsflag(iong)) {
        const std::int32_t el = simselem(iong);
        // simselem is checked against 1..nels before it is used as an index; outside that range
        // the name becomes five blanks and the file name is empty.
        const std::string name = el >= 1 && el <= nels ? namefull(el).str() : std::string(5, ' ');
        const std::string file = el >= 1 && el <= nels ? trimmed(filenrut(el, iong, 1).str()) : "";
        std::string s = "Sensitivity for " + name + " from file " + file;
        if (flag_function_data(iong)) {
            std::vector<float> v;
            for (std::int32_t j = 1; j <= 3; ++j) v.push_back(vals_sigma_function(iong, j, 1));
            s += " function params" + fmt("(10(1X,E11.4))", v);
        }
        line(os, s);
        return;
    }
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        // The first character of the name carries information: a non-blank one means a file that
        // was given, a leading blank before other text means a file that was created, and a wholly
        // blank name writes nothing. Trimming the name before this test would lose the difference.
        const std::string& f = filenrut(iel, iong, 1).str();
        if (!f.empty() && f[0] != ' ')
            line(os, "Non-Rutherford cross section for " + namefull(iel).str() + " from file " +
                         trimmed(f));
        else if (!trim(f).empty())
            line(os, "Non-Rutherford cross section for " + namefull(iel).str() + " created: file " +
                         trimmed(f));
    }
    for (std::int32_t iel = 1; iel <= nels; ++iel)
        for (std::int32_t k = 1; k <= 2; ++k)
            if (sigmacalc(iel, iong, k))
                line(os, "Non-Rutherford cross section for " + namefull(iel).str() +
                             " interpolated from file " +
                             trimmed(sigmacalcfile(iel, iong, k).str()) + " is in file " +
                             trimmed(filenrut(iel, iong, k).str()));
}

// The last fit window; a spectrum without windows shows the first slot.
std::int32_t last_window() {
    // The upper bound caps the window index at 5, so a count of 7 reads window 5 and a count of 0
    // reads window 1.
    return std::clamp(nrois(iong), 1, 5);
}

}  // namespace

// FULLNAME splits the element's full name into the symbol and a number; the number is needed for
// the call and then dropped.
std::string report_element_symbol(std::int32_t iel) {
    FText<2> symbol;
    std::int32_t a = 0;
    FULLNAME(namefull(iel).str(), symbol, a);
    return symbol.str();
}

// Passes the compression factor and the fitted parameters 2, 1 and 5 of the spectrum to
// change_x_scale, which delivers the four coefficients through its last arguments. It reads the
// current state on each call, so a result kept from before a parameter change is out of date.
ReportCalibration report_calibration() {
    ReportCalibration c;
    change_x_scale(xcmprfct(iong), false, exp_par(2, iong), exp_par(1, iong), exp_par(5, iong),
                   0.0f, c.c0, c.c1, c.c2, c.c3);
    return c;
}

// Parameter 6 is the energy at the sample, after any beam foil. Without a foil that is the answer;
// with one, the energy in front of the foil is either the stored e0 or, when parameter 6 is
// flagged, found by interpolating back through the foil.
float report_beam_energy() {
    if (!fbeamfoil(iong)) return exp_par(6, iong);
    const float e0 = e0_beamfoil(iong);
    if (!flag4par_iong(6, iong)) return e0;
    const float e = exp_par(6, iong);
    // Slot 0 of de_beamfoil pairs with e0, slots 1 and -1 with e0 plus and minus chpar. With e0
    // 2000, chpar 10, slot 0 at 1900 and slot 1 at 1911, an energy of 1905.5 behind the foil gives
    // 2005 in front of it.
    if (e > de_beamfoil(iong, 0))
        return INTERP2PTS(de_beamfoil(iong, 0), e0, de_beamfoil(iong, 1), e0 + chpar(6, iong), e);
    return INTERP2PTS(de_beamfoil(iong, 0), e0, de_beamfoil(iong, -1), e0 - chpar(6, iong), e);
}

// The order of the calls is the order of the printed lines, and the calibration and beam energy
// are computed before the technique line because that line and the later ones use them.
ReportCalibration report_spectrum_block(std::ostream& os) {
    file_line(os);
    compression_line(os);
    if (autolayer(iong)) line(os, "Autolayer option was used.");
    resolution_lines(os);

    const ReportCalibration cal = report_calibration();
    const float f = xcmprfct(iong);
    // Channels are stored on the compressed scale; multiplying by the compression factor gives
    // file channels, with the fraction dropped. With a factor of 2, channel 50 prints as 100. The
    // range runs from the start of the first window to the end of the last, so gaps between
    // windows do not show.
    const auto first = static_cast<std::int32_t>(static_cast<float>(xini(iong, 1)) * f);
    const auto width = static_cast<std::int32_t>(static_cast<float>(ifwhmx2(iong)) * f);
    const auto last = static_cast<std::int32_t>(static_cast<float>(xfin(iong, last_window())) * f);
    const float e = report_beam_energy();

    std::string t = trans_geo(iong) ? "Transmission " : "";
    // Stays true for the techniques that may need the extra beam-foil line further down; the last
    // branch clears it.
    bool beam = true;
    const std::string ion1 = ionfull(iong, 1).str();
    if (rbsflag(iong)) {
        line(os, t + fmt("('RBS: ',F8.1,' keV ',A,' ROI= ',I4,'+',I3,':',I4)", e, ion1, first,
                         width, last));
    } else if (erdaflag(iong)) {
        // The NDP test needs both flags and must come before the plain NRA test, which would
        // otherwise take these spectra as well.
        line(os, t + fmt("('ERDA: ',F8.1,' keV ',A,' on ',A,' ROI= ',I4,'+',I3,':',I4)", e, ion1,
                         ionfull(iong, 2).str(), first, width, last));
    } else if (nraflag(iong) && ndpflag(iong)) {
        line(os,
             t + fmt("('NDP: ',A,'(n,',A,')',A,' Q=',I6,' keV Detect:',A,' Sigma = ',E12.5,' mb')",
                     namenra(iong, 1).str(), namenra(iong, 3).str(), namenra(iong, 4).str(),
                     rounded_q(), namenra(iong, 5).str(), sigmandp(iong)));
        write_fmt(os, "('Background:',E12.5,'x10^(',E12.5,'ch). ROI= ',I4,'+',I3,':',I4)",
                  ndpback(1), ndpback(2), first, width, last);
    } else if (nraflag(iong)) {
        line(os, t + fmt("('NRA: ',A,'(',A,1X,F8.1,' keV,',A,')',A,' Q=',I6,' keV Detect:',A,' "
                         "ROI= ',I4,'+',"
                         "I3,':',I4)",
                         namenra(iong, 1).str(), namenra(iong, 2).str(), e, namenra(iong, 3).str(),
                         namenra(iong, 4).str(), rounded_q(), namenra(iong, 5).str(), first, width,
                         last));
    } else if (pixeflag(iong)) {
        line(os, t + fmt("('PIXE: ',F8.1,' keV ',A)", e, ion1));
    } else {
        beam = false;
        // These limits are the stored channel numbers, without the compression factor that the
        // other techniques apply.
        const std::int32_t a = xini(iong, 1), b = xfin(iong, last_window());
        if (nrpflag(iong))
            line(os, t + fmt("('NRP: ',A,' with energies given in data file. ROI= ',I4,':',I4)",
                             ion1, a, b));
        else if (simsflag(iong))
            line(os,
                 t + fmt("('\"SIMS\" with energies given in data file. ROI= ',I4,':',I4)", a, b));
        else if (!t.empty())
            line(os, t);
    }
    // The technique lines that show a beam energy give it in front of the foil, so the energy
    // reaching the sample gets a line of its own.
    if (beam && fbeamfoil(iong))
        write_fmt(os, "('Beam energy after beam foil (before sample): ',F8.1,' keV ')",
                  exp_par(6, iong));

    if (!simsflag(iong)) {
        static const char* const kinds[] = {
            "IBM geometry: ", "Cornell geometry: ", "General geometry: "};
        const std::int32_t g = geometry(iong);
        // A geometry code outside 1 to 3 writes no angle line. The angles print as incidence,
        // scattering and exit, which are parameters 8, 7 and 9.
        if (g >= 1 && g <= 3)
            line(os,
                 kinds[g - 1] + fmt("('angle of incidence = ',F7.2,', scattering angle = ',F7.2,"
                                    "', exit angle = ',F7.2)",
                                    degrees(exp_par(8, iong)), degrees(exp_par(7, iong)),
                                    degrees(exp_par(9, iong))));
    }

    // Parameter 4 holds the product of charge and solid angle, so 20 with an omega of 4 msr is a
    // charge of 5. omega must not be zero. For SIMS the same two numbers are printed as Norm1 and
    // Norm2.
    const float charge = exp_par(4, iong) / omega(iong);
    if (pixeflag(iong))
        line(os,
             "Detector calib file " + trimmed(pixecalibfile(iong).str()) +
                 fmt("(', Charge =',E12.5,' puC,  Omega =',E12.5,' msr')", charge, omega(iong)));
    else if (simsflag(iong))
        write_fmt(os, "('t =',E12.5,' ch +',E12.5,' nm, Norm1 =',E12.5,' ,  Norm2 =',E12.5)",
                  cal.c1, cal.c0, charge, omega(iong));
    else if (cal.c2 != 0.0f)
        write_fmt(os,
                  "('E =',E12.5,' ch^2 +',E12.5,' ch +',E12.5,' keV, Charge =',E12.5,' puC,  Omega "
                  "=',E12.5,"
                  "' msr')",
                  cal.c2, cal.c1, cal.c0, charge, omega(iong));
    else
        write_fmt(
            os, "('E =',E12.5,' ch +',E12.5,' keV, Charge =',E12.5,' puC,  Omega =',E12.5,' msr')",
            cal.c1, cal.c0, charge, omega(iong));

    // The first letter alone selects the screening text; any other character writes no line.
    switch (f_screen(iong).str()[0]) {
        case 'e':
            line(os, "L'Ecuyer screening");
            break;
        case 'a':
            line(os, "Andersen screening");
            break;
        case 'n':
            line(os, "No screening");
            break;
        case 'm':
            line(os, "Moliere potential screening");
            break;
        case 'u':
            line(os, "Universal potential screening");
            break;
        case 'l':
            line(os, "Lenz-Jensen potential screening");
            break;
        case 'b':
            line(os, "Bohr potential screening");
            break;
        default:
            break;
    }

    double_scattering_lines(os);
    if (f_lld(iong)) write_fmt(os, "('LLD channel ',I3,' for pileup calculation')", lld(iong));
    if (effi_flag(iong)) {
        // For NRP the efficiency is one number, held in slot 1; other techniques name the file it
        // came from.
        if (nrpflag(iong))
            write_fmt(os, "('Detector efficiency is ',E12.5)", effi(1, iong));
        else
            line(os, "Detector efficiency file " + trimmed(effi_file(iong).str()));
    }
    foil_lines(os);

    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        // A cutoff of zero means that the element has no multiple-scattering polynomial. The four
        // coefficients go in as one list, which fills the repeated field of the format.
        if (mscutoff(iel, iong) != 0) {
            std::vector<float> p;
            for (std::int32_t j = 1; j <= 4; ++j) p.push_back(mspoly(iel, j, iong));
            line(os,
                 report_element_symbol(iel) +
                     fmt("(' MS correction polynomial: ',I4,4(1X,E12.5))", mscutoff(iel, iong), p));
        }
        // A zero first channel likewise means that there is no thin-film correction for this
        // element.
        if (clpstf(iel, iong) != 0)
            write_fmt(os, "('Thin film in channels ',I5,' to ',I5,' PS correction factor: ',E11.4)",
                      clpstf(iel, iong), chpstf(iel, iong), cpstf(iel, iong));
    }
    if (f_ebsfiles(iong))
        line(os, "This detector can take the non-Rutherford cross sections given in file " +
                     trimmed(file_ebsfiles(iong).str()));
    cross_section_lines(os);

    if (nores(iong)) line(os, "No \"resonance\" resolution convolution done on any element");
    // The setting for all elements replaces the list by element, so the single flags are read only
    // when it is off.
    if (allres(iong)) {
        line(os, "\"Resonance\" resolution convolution done on all elements");
    } else {
        for (std::int32_t iel = 1; iel <= nels; ++iel)
            if (f_resonance(iel, iong))
                line(os, "\"Resonance\" resolution convolution done on " + namefull(iel).str());
    }
    if (noautolayer(iong)) line(os, "Autolayer option turned off by user");
    if (flag_lowe(iong)) line(os, "Low energy correction applied");

    report_stopping_lines(os);

    // A spectrum attached to another one shows that spectrum's number in place of a chi-squared
    // value.
    if (fmultspec(is, iong) != 0) {
        write_fmt(os, "('Simulation attached to spectrum ',I2,/)", fmultspec(is, iong));
    } else {
        // The stored value is scaled by x2_norm only when normalisation is on; the scaling affects
        // the printed number and leaves chig0x as it is.
        const float x2 = x2_normalised ? chig0x(iong) * x2_norm : chig0x(iong);
        write_fmt(os, "('Partial chisquared ',E11.4,/)", x2);
    }
    return cal;
}

}  // namespace qvr
