#include "engine/driver/init.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/driver/changpar.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/real_index.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

float e0max = -std::numeric_limits<float>::max();

bool flagstopfile = false;

namespace {


// The default allowed changes of rows 1 to 5 come from the run control: the gain, offset,
// charge and quadratic changes of the technical file; row 3 takes no change.
void allowed_change_defaults(std::int32_t ng) {
    for (std::int32_t g = 1; g <= ng; ++g) {
        chpar(1, g) = chconv;
        chpar(2, g) = choff;
        chpar(3, g) = 0.0f;
        chpar(4, g) = chsolcha;
        chpar(5, g) = chquad;
        if (simsflag(g) || nrpflag(g)) chpar(4, g) = std::min(chsolcha, 0.05f);
        if (simsflag(g)) {
            // a depth-scale offset needs room far beyond a channel offset
            chpar(2, g) = std::max(choff, 1000.0f);
            if (runtype != 6) chpar(1, g) = 0.0f;
        }
    }
}

void inference_defaults() {
    mcmc_iter = 0;
    mcmc_kind = 0;
    mcmc_fake = 0;
    mcmc_errdata = 1;
    flagbi = false;
    mcmc_profile_search = false;
    // The technical file's three fit switches: number of layers, thicknesses, compositions.
    ivar_nlay = flag4par(9);
    ivar_thick = flag4par(10);
    ivar_comp = flag4par(11);
    if (runtype != 0) READMCMCBI();
    // Layer roughness model 1 fits each layer's roughness, so the layer count stays.
    if (rough_sw(1) == 1 && rough_model1 == 1) ivar_nlay = 0;
}

void geometry_defaults(std::int32_t ng) {
    for (std::int32_t g = 1; g <= ng; ++g) {
        flagbohr(g) = 0;
        flagfwhm(g) = 2;
        f_strag(g) = 1.0f;
        ifwhmx2(g) = 0;
        for (std::int32_t el = 1; el <= nels; ++el) {
            f_nonruth(el, g) = false;
            filenrut(el, g, 1) = "";
            filenrut(el, g, 2) = "";
            mscutoff(el, g) = 0;
            for (std::int32_t k = 1; k <= 4; ++k) mspoly(el, k, g) = 0.0f;
            free_mspoly(el, g) = 0;
            cpstf(el, g) = 0.0f;
            clpstf(el, g) = 0;
            chpstf(el, g) = 0;
        }
    }
}

void search_defaults(std::int32_t ng) {
    for (std::int32_t g = 1; g <= ng; ++g) {
        recalc_iong(g) = true;
        stop_mol(g) = false;
    }
    // stopping search off, its target 0, no molecule with a stopping of its own
    clear_stopping_fits();
    flagstopfile = false;
    fit_sigma = false;
    fit_sigma_index = 0;
    fit_sigma_geom = 0;
    // The bounds of a cross-section fit are optional on its line: a sample whose line gives
    // none must not inherit those of an earlier sample.
    fit_sigma_emin = 0.0f;
    fit_sigma_emax = 0.0f;
    xml_output = false;
    xml_onlyfit = false;
    xml_fit = false;
    // The head reader names the sample's neutron-depth geometry again while it reads them.
    ndp_iong = 0;
}

std::string geometry_name20(std::int32_t g) {
    return fixed_width(geoname(is, g).str(), 20);
}

// Opens the geometry file of spectrum g on its unit; a file that can't be opened ends the run.
void open_geometry_file(std::int32_t g) {
    const std::string path = platform::resolve_case_blind(trim(geoname(is, g).str()));
    geo_unit.close();
    if (!platform::file_exists(path) || !geo_unit.open(path)) {
        console() << fmt("(' Problem with geometry file ',A20,' number ',I2,' of sample ',I2)",
                         geometry_name20(g), g, is)
                  << '\n';
        stop(" ");
    }
}

// Half-width of the resolution kernel in channels where it falls to 1/100 of the peak.
std::int32_t kernel_half_width(std::int32_t g) {
    if (forceroi(g)) return xiniforce(g);
    const float gain = exp_par(1, g);
    // A falling calibration would put the windows' margins below channel 1.
    if (!(gain > 0.0f) || !std::isfinite(gain)) {
        stop(fmt("(' Geometry ',A20,': Something wrong with energy calibration')",
                 geometry_name20(g)));
    }
    const float width = std::sqrt(2.0f * std::log(100.0f)) * exp_par(10, g) / 2.35482f / gain;
    // The half-width is added to channel numbers: it must stay a channel count. A resolution
    // whose first term is negative (it grows with energy through the second) has no width at
    // the head's value: the margin, a distance, is then no channel at all, never one that
    // starts the fit window below it.
    constexpr FIndex most_channels = 1000000000;
    return std::max<std::int32_t>(
        0, static_cast<std::int32_t>(
               real_index(width + 0.5f, -most_channels, most_channels, "ifwhmx2ini")));
}

void first_geometry_loop(std::int32_t ng) {
    InitSeam& seam = init_seam();
    nspec_indep = static_cast<float>(ng);
    for (iong = 1; iong <= ng; ++iong) {
        const std::int32_t g = iong;
        rbsflag(g) = false;
        erdaflag(g) = false;
        nraflag(g) = false;
        ndpflag(g) = false;
        pixeflag(g) = false;

        open_geometry_file(g);
        seam.IREADGEO();

        ifwhmx2ini(g) = kernel_half_width(g);

        for (std::int32_t t = scalese.lbound(2); t <= scalese.ubound(2); ++t) {
            scalese(g, t, 1) = 1.0f;
            scalese(g, t, 2) = 1.0f;
        }
        for (std::int32_t el = 1; el <= nels; ++el) flagmsfit(el, g) = 0;
        // ZBL00 stopping for the beam and the detected particle unless the file says otherwise
        for (std::int32_t t = 1; t <= nelstot_final; ++t) {
            zblmstar(g, 1, t) = 2;
            zblmstar(g, 2, t) = 2;
        }

        seam.READMS();
        geo_unit.close();
        open_geometry_file(g);
        seam.READMS_STOP();
        geo_unit.close();

        if (flagfwhm(g) >= 2) {
            if (f_strag_function(g) == 1) {
                say(fmt("(' Geometry ',I3,1X,A20,' has Gaussian straggling')", g,
                        geometry_name20(g)));
            } else if (f_strag_function(g) == 2) {
                say(fmt("(' Geometry ',I3,1X,A20,' has gamma straggling')", g, geometry_name20(g)));
            }
        }
        if (fmultspec(is, g) != 0) nspec_indep -= 1.0f;
    }
}

void charges(std::int32_t ng) {
    for (std::int32_t g = 1; g <= ng; ++g) {
        if (realtime(g) != 0.0f && livetime(g) != 0.0f) {
            live_real(g) = livetime(g) / realtime(g);
            exp_par(4, g) = live_real(g) * carga(is, g) * omega(g);
        } else {
            live_real(g) = 1.0f;
            exp_par(4, g) = carga(is, g) * omega(g);
        }
    }
}

// The stopping coefficients searched for in one geometry serve every backscattering geometry
// of the same beam; the search runs in the one with the highest beam energy.
void share_stopping_search(std::int32_t ng) {
    const std::int32_t g0 = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t t = istopfit_3;
    for (std::int32_t k = 1; k <= 8; ++k) {
        xmcoeffx(k) = mcoeff(g0, p, t, k);
        dmcoeff(k) = 0.05f * mcoeff(g0, p, t, k);
    }
    const std::int32_t imol = t - nelstot_final;  // a molecule target, when positive
    float emax = exp_par(6, g0);
    for (std::int32_t h = 1; h <= ng; ++h) {
        if (h == g0 || !rbsflag(h)) continue;
        if (z1(h, 1) != z1(g0, 1) || m1(h, 1) != m1(g0, 1)) continue;
        if (stop_mol(g0)) {
            stop_mol(h) = true;
            for (std::int32_t k = 1; k <= 2; ++k) {
                file_stop(h, k, t) = file_stop(g0, k, t);
                if (imol >= 1 && imol <= nmols) {
                    f_stop_mol_iz1(h, k, imol) = f_stop_mol_iz1(g0, k, imol);
                }
            }
        }
        for (std::int32_t kind = 1; kind <= 2; ++kind) {
            for (std::int32_t k = 1; k <= 8; ++k) mcoeff(h, kind, t, k) = mcoeff(g0, kind, t, k);
        }
        zblmstar(h, 1, t) = 1;
        zblmstar(h, 2, t) = 1;
        if (exp_par(6, h) > emax) {
            emax = exp_par(6, h);
            fit_stop_geom = h;
        }
    }
}

void spectrum_links(std::int32_t ng) {
    for (std::int32_t g = 2; g <= ng; ++g) {
        const std::int32_t n = fchargespec(is, g);
        // A linked spectrum without charge has no ratio to give: the spectrum keeps its own.
        spec_cha(g) = (n != 0 && exp_par(4, n) != 0.0f) ? exp_par(4, g) / exp_par(4, n) : 1.0f;
        const std::int32_t c = fcalibspec(is, g);
        if (c != 0) {
            exp_par(5, g) = exp_par(5, c);
            exp_par(1, g) = exp_par(1, c);
            exp_par(2, g) = exp_par(2, c);
        }
    }
}

void erda_foil_double_scattering(std::int32_t g) {
    const std::int32_t recoil = erdaelem(g);
    for (std::int32_t k = 1; k <= nelsfoil(g, 1); ++k) {
        FText<5> name = namefoil(k, g, 1);
        const ElementId e = ID(name, 0);
        if (e.Z == z(recoil) && e.mass == m(recoil)) ds_erdafoil(g) = true;
    }
}

void second_geometry_loop(std::int32_t ng) {
    InitSeam& seam = init_seam();
    for (iong = 1; iong <= ng; ++iong) {
        const std::int32_t g = iong;
        if (simsflag(g)) {
            seam.INITSIMS();
            seam.INONRUT();
            continue;
        }
        seam.IANGLE_ONCE();
        seam.IANGLE();
        if (pixeflag(g)) {
            xnnstop(g) =
                (chpar(6, g) + exp_par(6, g) + exp_par(1, g)) / static_cast<float>(innstop);
        } else {
            if (nraflag(g)) seam.INITNRA();
            if (nrpflag(g)) seam.INITNRP();
            if (!nrpflag(g)) seam.ICONV();
            const bool elastic = rbsflag(g) || erdaflag(g);
            if (elastic) {
                seam.IKINEM_SIGMA_ONCE();
                seam.IKINEM_SIGMA();
            }
            if (erdaflag(g) && ffoil(g) && ds_flag(g)) erda_foil_double_scattering(g);
            seam.EMINFOILEMAXFOIL();
            if (elastic) {
                emax_inout(g, 1) =
                    2.0f * exp_par(10, g) + chpar(6, g) + exp_par(6, g) + exp_par(1, g);
                emax_inout(g, 2) = emaxfoil(g);
            }
            seam.INONRUT();
            seam.ZETA4STRAGG();
            if (nraflag(g)) seam.INONRUTNRATHETA();
            if (erdaflag(g) && (erda_1h(g) || erda_2h(g))) {
                seam.INONRERD();
                std::int32_t el = erdaelem(g);
                std::int32_t kind = 1;
                seam.INONRERD_WRITEX(el, kind);
            }
            for (std::int32_t el = 1; el <= nels; ++el) {
                for (std::int32_t kind = 1; kind <= 2; ++kind) {
                    if (!sigmacalc(el, g, kind)) continue;
                    std::int32_t e = el;
                    std::int32_t k = kind;
                    seam.INONRERD_WRITEX(e, k);
                }
            }
            // A resonance too narrow for the detector resolution is simulated as a thin layer
            // at the beam energy instead.
            for (std::int32_t el = 1; el <= nels; ++el) {
                if (!f_resonance(el, g) || fwhmconv(g, el) >= 2) continue;
                idepth(g, el) = 2;
                f_resonance(el, g) = false;
                depth(g, el, 1, 1) = exp_par(6, g);
                depth(g, el, 1, 2) = 0.0f;
                for (std::int32_t a = 1; a <= 2; ++a) {
                    for (std::int32_t b = 1; b <= 2; ++b) de_depth(g, el, a, b) = 0.1f;
                }
            }
            if (effi_flag(g)) seam.EFFICIENCY();
        }
        seam.ISTOP();
    }
}

void summed_windows(std::int32_t ng) {
    for (std::int32_t h = 1; h <= ng; ++h) {
        const std::int32_t n = fmultspec(is, h);
        if (pixeflag(h) || n == 0) continue;
        for (std::int32_t k = xini.lbound(2); k <= xini.ubound(2); ++k) {
            const std::int32_t lo = std::min(xini(h, k), xini(n, k));
            const std::int32_t hi = std::max(xfin(h, k), xfin(n, k));
            xini(h, k) = lo;
            xini(n, k) = lo;
            xfin(h, k) = hi;
            xfin(n, k) = hi;
        }
    }
}

void lowest_energies(std::int32_t ng) {
    InitSeam& seam = init_seam();
    for (iong = 1; iong <= ng; ++iong) {
        const std::int32_t g = iong;
        if (pixeflag(g)) continue;
        if (nraflag(g) || trans_geo(g)) {
            emin(g) = 0.0f;
        } else {
            std::int32_t first = xini(g, 1);
            emin(g) = seam.CHANNEL2E(first) - exp_par(1, g);
        }
    }
    seam.EMINEDOUT();
    iong = ng + 1;
}

// Index of the foil table entry nearest to an energy, held within the table.
std::int32_t foil_index(float energy, std::int32_t g) {
    const float x = (energy - bfoil(g)) / afoil(g) + 0.5f;
    return static_cast<std::int32_t>(held_index(x, 0, nfoilstep_max, "deltfoil"));
}

void third_geometry_loop(std::int32_t ng) {
    InitSeam& seam = init_seam();
    for (iong = 1; iong <= ng; ++iong) {
        const std::int32_t g = iong;
        if (fbeamfoil(g)) seam.BEAMFOIL();
        if (pixeflag(g)) continue;
        if (ffoil(g) || fdead(g) || fnil(g) || factive(g)) seam.FOIL();
        if (!(ffoil(g) || fdead(g))) continue;
        // A geometry whose foil table could not be built (no energy reaches the foil) keeps
        // its highest detected energy.
        if (!(afoil(g) > 0.0f) || !std::isfinite(emax_inout(g, 2))) continue;
        const std::int32_t j = foil_index(emax_inout(g, 2), g);
        emax_inout(g, 2) -= deltfoil(j, g, 1);
    }
}

}  // namespace

void INIT() {
    InitSeam& seam = init_seam();
    const std::int32_t ng = ngeom(is);

    allowed_change_defaults(ng);
    nlay_fitmax = nlay_max;
    seam.CHUCOEFF();
    inference_defaults();
    geometry_defaults(ng);

    seam.ENVVAR();
    seam.BUFFERS();
    seam.ISOTOPES();
    seam.MOL_DENSITY();

    search_defaults(ng);
    seam.GET_NCH_ORIGINAL();

    first_geometry_loop(ng);
    iong = ng + 1;

    charges(ng);

    CHANGPAR();
    if (talkflag == 'r') {
        seam.CHPAR_REPEAT();
        CHANGPAR_2();
    }

    if (fit_sigma_emin == 0.0f && fit_sigma_emax == 0.0f) {
        fit_sigma_emin = 1e-32f;
        fit_sigma_emax = 1e32f;
    }

    e0max = -std::numeric_limits<float>::max();
    for (std::int32_t g = 1; g <= ng; ++g) e0max = std::max(e0max, exp_par(6, g));

    if (fit_stopping) share_stopping_search(ng);

    seam.STOPC00();
    seam.NDATAIN();
    minthick = 0.0f;

    if (fit_stopping) say(list_out("stopping power search"));
    if (driver_state::flagfitsc) {
        say(list_out("Fitting of a stopping curve"));
        iong = ng + 1;
        return;
    }

    spectrum_links(ng);
    sigmacalc.fill(false);

    second_geometry_loop(ng);
    iong = ng + 1;

    if (fit_sigma) {
        const std::int32_t el = fit_sigma_index;
        const std::int32_t g = fit_sigma_geom;
        if (el >= 1 && el <= nels && g >= 1 && g <= ng) {
            const std::int32_t n = std::min(nnr(el, g), static_cast<std::int32_t>(innr.ubound(1)));
            for (std::int32_t k = 1; k <= n; ++k) innr(k) = k;
        }
    }

    // The fit keeps every molecule amount of a layer between 100 and 10000 times the
    // thickest minimum sublayer of the sample.
    xdmin_ref = minthick;
    molamnt_min = 33.22259f * minthick;
    molamnt_max = 3322.259f * minthick;

    summed_windows(ng);
    lowest_energies(ng);
    third_geometry_loop(ng);
    iong = ng + 1;

    if (runtype != 0) {
        if (ivar_nlay == 0) say(list_out("Number of layers constant in fit"));
        if (ivar_thick == 0) say(list_out("Layer thickness constant in fit"));
        if (ivar_comp == 0) say(list_out("Layer composition constant in fit"));
    }
}

}  // namespace qvr
