// ALLOCATE_IDF_TAGS: turns the counts into an empty document tree.
//
// Every step releases the list standing in its place, makes the new one from
// its count and gives the new elements their starting values. The steps run
// in a fixed order, each over all spectra before the next begins, and the
// first list that cannot be made ends the call with that list's message.
#include <cstdio>
#include <string>

#include "idf/src/core.hpp"

namespace sarnow::core {

// Only the three texts are set here. allocate_tree stores the result in blankquantity_idf, and the
// allocation steps copy that global into the quantities of the tree, so a change here reaches all
// of those copies.
idf_quantity blank_quantity() {
    idf_quantity q;
    q.units.blank();
    q.mode.blank();
    q.quantity.blank();
    return q;
}

namespace {

// Blanks the name and unit of one axis. Line data and line efficiencies call it axis by axis
// because they use fewer axes than the x, xerror, y, yerror set of blank_four_axes.
void blank_axis(idf_axis& a) {
    a.axisname.blank();
    a.axisunit.blank();
}

// For blocks laid out as x, xerror, y and yerror. It touches the axis texts alone; npoints and the
// value lists are left to the caller, so it may run before or after the lists are made.
void blank_four_axes(idf_xydata& d) {
    blank_axis(d.xaxis);
    blank_axis(d.xerroraxis);
    blank_axis(d.yaxis);
    blank_axis(d.yerroraxis);
}

// ---- listing of counts ----

class Listing {
  public:
    // Puts one space in front of its text, so a listing line starts with a space. A label that
    // itself ends in a space is followed by two: "nreaction_idf " with the values 2 and 0 gives "
    // nreaction_idf  2 0".
    Listing& label(const char* text) {
        out_ += ' ';
        out_ += text;
        return *this;
    }
    // Adds the colon with no space before it, as in " sim nsimpoints_idf: 512". Where a space is
    // wanted in front, item(":") is used instead.
    Listing& colon() {
        out_ += ':';
        return *this;
    }
    // Has the same effect as label(); the separate name marks text that stands inside a line
    // rather than at its start.
    Listing& item(const char* text) {
        out_ += ' ';
        out_ += text;
        return *this;
    }
    Listing& value(int32_t v) {
        out_ += ' ';
        out_ += std::to_string(v);
        return *this;
    }
    // Both ends are included, and from > to prints nothing. Only the first index moves, while j
    // and k stay fixed, so this prints a run over spectra for one fixed layer. Runs over the
    // second or third index need their own loop.
    Listing& values(const CountArray& a, int32_t from, int32_t to, int32_t j = 1, int32_t k = 1) {
        for (int32_t i = from; i <= to; ++i) value(a.get(i, j, k));
        return *this;
    }
    // Returns nothing, unlike the other writers, so it has to be the last call of a chain.
    void end() { out_ += '\n'; }
    // Moves the text out, after which the content of the Listing can't be relied on. Call it once,
    // when all lines are written.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

}  // namespace

// Builds the whole listing as one string from the counts alone and reads nothing from SAMPLE, so
// it can run before the tree exists. With 4 elements, 0 molecules, 3 layers and 2 spectra the
// first line is " dimension 4 0 3 2".
std::string debug_listing() {
    Listing o;
    const int32_t s = IDFNSPECTRA;
    const int32_t e = NPBP_ELEMENT_IDF;
    o.label("dimension").value(IDFNELEMENTS).value(IDFNMOLECULES).value(NLAYERS_IDF).value(s).end();
    o.label("idfnspectra,idfnfoillayers").value(s).value(idfnfoillayers).end();
    o.label("npbp_element_idf npbp_idf nlayerspbpmax_idf").value(e);
    o.values(NPBP_IDF, 1, e).value(nlayerspbpmax_idf).end();
    // One line per point-by-point element: its number, then the layer count of each of its
    // NPBP_IDF(p) profiles. An element without profiles still gets a line, holding its number
    // alone.
    for (int32_t p = 1; p <= e; ++p) {
        o.label("nlayerspbp_idf").value(p);
        for (int32_t q = 1; q <= NPBP_IDF.get(p); ++q) o.value(NLAYERSPBP_IDF.get(p, q));
        o.end();
    }
    o.label("ndatapoints_idf").values(NDATAPOINTS_IDF, 1, s).end();
    o.label("datadimensionx_idf").values(DATADIMENSIONX_IDF, 1, s).end();
    o.label("datadimensiony_idf").values(DATADIMENSIONY_IDF, 1, s).end();
    for (int32_t i = 1; i <= s; ++i) {
        o.label("sim nsimulation_idf").value(i).value(NSIMULATION_IDF.get(i)).end();
        // These lines carry neither the spectrum nor the simulation number. A reader tells them
        // apart by their order below the "sim nsimulation_idf" line that opens each spectrum, so
        // the three must stay together inside this loop.
        for (int32_t j = 1; j <= NSIMULATION_IDF.get(i); ++j) {
            o.label("sim nsimpoints_idf").colon().value(NSIMPOINTS_IDF.get(i, j)).end();
            o.label("sim simdimensionx_idf").colon().value(SIMDIMENSIONX_IDF.get(i, j)).end();
            o.label("sim simdimensiony_idf").colon().value(SIMDIMENSIONY_IDF.get(i, j)).end();
        }
    }
    auto per_spectrum = [&](const char* label, const CountArray& a) {
        o.label(label).values(a, 1, s).end();
    };
    // Asks for layers 1 and 2 whatever the layer counts are, and runs through the spectra inside
    // each layer. With two spectra the order is (1,1) (2,1) (1,2) (2,2), written as (spectrum,
    // layer). A third layer does not show in the listing.
    auto per_layer = [&](const char* label, const CountArray& a) {
        o.label(label);
        for (int32_t l = 1; l <= 2; ++l) o.values(a, 1, s, l);
        o.end();
    };
    per_spectrum("nslitsbeforesample_idf ", NSLITSBEFORESAMPLE_IDF);
    per_spectrum("nslitsaftersample_idf ", NSLITSAFTERSAMPLE_IDF);
    per_spectrum("nbeamfoillayers_idf ", NBEAMFOILLAYERS_IDF);
    per_layer("nbeamfoilels_idf ", NBEAMFOILELS_IDF);
    per_spectrum("nstoppingfoillayers_idf ", NSTOPPINGFOILLAYERS_IDF);
    per_layer("nstoppingfoilels_idf ", NSTOPPINGFOILELS_IDF);
    per_spectrum("ndeadlayer_idf ", NDEADLAYER_IDF);
    per_spectrum("ndeadlayerels_idf ", NDEADLAYERELS_IDF);
    per_spectrum("nentrancewindow_idf ", NENTRANCEWINDOW_IDF);
    per_layer("nentrancewindowels_idf ", NENTRANCEWINDOWELS_IDF);
    per_spectrum("ndetectorlayers_idf ", NDETECTORLAYERS_IDF);
    per_layer("ndetectorlayersels_idf ", NDETECTORLAYERSELS_IDF);
    per_spectrum("ntofstartfoil_idf ", NTOFSTARTFOIL_IDF);
    per_layer("ntofstartfoilels_idf ", NTOFSTARTFOILELS_IDF);
    per_spectrum("ntofstopfoil_idf ", NTOFSTOPFOIL_IDF);
    per_layer("ntofstopfoilels_idf ", NTOFSTOPFOILELS_IDF);
    per_spectrum("ndetectorefficiency_idf ", NDETECTOREFFICIENCY_IDF);
    per_layer("ndetectorefficiencyentries_idf ", NDETECTOREFFICIENCYENTRIES_IDF);
    per_spectrum("ndetectorresolution_idf ", NDETECTORRESOLUTION_IDF);
    for (int32_t i = 1; i <= s; ++i) {
        o.label("nresolutionparameter_idf ").value(i);
        o.values(NRESOLUTIONPARAMETER_IDF, 1, NDETECTORRESOLUTION_IDF.get(i), 1);
        o.end();
    }
    per_spectrum("nenergycalibration_idf ", NENERGYCALIBRATION_IDF);
    for (int32_t i = 1; i <= s; ++i) {
        o.label("ncalibrationparameter_idf ").value(i);
        for (int32_t c = 1; c <= NENERGYCALIBRATION_IDF.get(i); ++c)
            o.value(NCALIBRATIONPARAMETER_IDF.get(i, c));
        o.end();
    }
    per_spectrum("nreaction_idf ", NREACTION_IDF);
    per_spectrum("nsimulation_idf ", NSIMULATION_IDF);
    // Shared by the three kinds of physics table. For each spectrum it writes one line with the
    // table count of each simulation, then one line per simulation with the point count of each
    // table. With 2 tables in the only simulation of spectrum 1, the first line is "
    // ncrosssection_idf  1 : 2".
    auto tables = [&](const char* label, const char* points_label, const CountArray& count,
                      const CountArray& points) {
        for (int32_t i = 1; i <= s; ++i) {
            const int32_t nsim = NSIMULATION_IDF.get(i);
            o.label(label).value(i).item(":");
            for (int32_t j = 1; j <= nsim; ++j) o.value(count.get(i, j));
            o.end();
            for (int32_t j = 1; j <= nsim; ++j) {
                o.label(points_label).value(i).value(j).item(":");
                for (int32_t k = 1; k <= count.get(i, j); ++k) o.value(points.get(i, j, k));
                o.end();
            }
        }
    };
    tables("ncrosssection_idf ", "ncrosssectionpoints_idf ", NCROSSSECTION_IDF,
           NCROSSSECTIONPOINTS_IDF);
    tables("nstoppingpower_idf ", "nstoppingpowerpoints_idf ", NSTOPPINGPOWER_IDF,
           NSTOPPINGPOWERPOINTS_IDF);
    tables("nenergyspread_idf ", "nenergyspreadpoints_idf ", NENERGYSPREAD_IDF,
           NENERGYSPREADPOINTS_IDF);
    return o.take();
}

namespace {

// ---- step 4.1 and 4.2: the sample's users, notes, elements, molecules ----

bool allocate_sample_head() {
    // The counts of notes and users are read from the tree itself, not from a separate count
    // variable as for elements and molecules. They must therefore be in SAMPLE before the export
    // is called, and this step must not reset them.
    idf_usersnotes& un = SAMPLE.usersnotes;
    if (!make_list(un.notes.note, un.notes.nnotes,
                   "problem allocating sample%usersnotes%notes%note"))
        return false;
    for (auto& t : un.notes.note) t.blank();
    if (!make_list(un.users.user, un.users.nusers,
                   "problem allocating sample%usersnotes%users%user"))
        return false;
    for (auto& t : un.users.user) t.blank();
    SAMPLE.description.blank();

    idf_elementsandmolecules& em = SAMPLE.elementsandmolecules;
    // The counts are stored with the list owner as well, so that code walking the tree needs no
    // access to the global counts.
    em.nelements = IDFNELEMENTS;
    em.nmolecules = IDFNMOLECULES;
    if (!make_list(em.elements.element, IDFNELEMENTS,
                   "problem allocating sample%elementsandmolecules%elements%element"))
        return false;
    for (auto& el : em.elements.element) el.name.blank();
    for (auto& el : em.elements.element) el.density = blankquantity_idf;
    if (!make_list(em.molecules.molecule, IDFNMOLECULES,
                   "problem allocating sample%elementsandmolecules%molecules%molecule"))
        return false;
    for (auto& m : em.molecules.molecule) m.name.blank();
    for (auto& m : em.molecules.molecule) m.density = blankquantity_idf;
    return true;
}

// ---- steps 4.3 to 4.5: structure, staging block, point-by-point ----

bool allocate_layered_structure() {
    // Gives each structure layer room for the sample's full set of elements and molecules, since
    // any layer may contain any of them. With 2 layers, 3 elements and 1 molecule, each layer gets
    // 3 element slots and 1 molecule slot, while both of its counts start at 0.
    idf_structure& st = SAMPLE.structure;
    st.crystalstructure.blank();
    idf_layeredstructure& ls = st.layeredstructure;
    // The number of layers is kept in two places, here and in layers.nlayer. Code that changes one
    // has to change the other.
    ls.nlayers = NLAYERS_IDF;
    ls.layers.nlayer = NLAYERS_IDF;
    if (!make_list(ls.layers.layer, NLAYERS_IDF,
                   "problem allocating sample%structure%layeredstructure%layers%layer"))
        return false;
    for (auto& layer : ls.layers.layer) {
        layer.layerthickness = blankquantity_idf;
        layer.layeruniformity = blankquantity_idf;
        layer.layerdensity = blankquantity_idf;
        // structure layers hold capacities that the reader fills by appending
        layer.layerelements.nlayerelement = 0;
        // The length of this list and nlayerelement differ on purpose: the length is the capacity,
        // the count is the number of slots in use. Code that walks a structure layer must go by
        // the count, or it will meet blank slots.
        if (!make_list(layer.layerelements.layerelement, IDFNELEMENTS,
                       "problem allocating "
                       "sample%structure%layeredstructure%layers%layer%layerelements%layerelement"))
            return false;
        for (auto& le : layer.layerelements.layerelement) {
            le.name.blank();
            le.concentration = blankquantity_idf;
        }
        layer.layermolecules.nlayermolecule = 0;
        if (!make_list(
                layer.layermolecules.layermolecule, IDFNMOLECULES,
                "problem allocating "
                "sample%structure%layeredstructure%layers%layer%layermolecules%layermolecule"))
            return false;
        for (auto& lm : layer.layermolecules.layermolecule) {
            lm.name.blank();
            lm.concentration = blankquantity_idf;
        }
    }
    ls.equationoverlays.blank();
    ls.roughness.blank();
    return true;
}

bool allocate_staging_block() {
    // pbpstaging_idf is a single global block outside SAMPLE. Its lists are sized by
    // nlayerspbpmax_idf, while npoints starts at 0, so here too the list length is a capacity and
    // not a number of valid points.
    idf_xydata& s = pbpstaging_idf;
    blank_four_axes(s);
    s.iong = 0;
    s.npoints = 0;
    const int32_t n = nlayerspbpmax_idf;
    // The && chain stops at the first list that fails, so the lists after it are not attempted and
    // the message belongs to the failing one.
    return make_list(s.x, n, "problem allocating pbpstaging_idf%x") &&
           make_list(s.xerror, n, "problem allocating pbpstaging_idf%xerror") &&
           make_list(s.y, n, "problem allocating pbpstaging_idf%y") &&
           make_list(s.yerror, n, "problem allocating pbpstaging_idf%yerror");
}

bool allocate_point_by_point() {
    // Builds three levels from three counts: elements from NPBP_ELEMENT_IDF, profiles of element i
    // from NPBP_IDF(i), and points of profile j from NLAYERSPBP_IDF(i, j). Each level's count
    // starts at 0 and is raised only when its source is at least 1, so a zero or negative source
    // leaves a count of 0.
    idf_pointbypointstructure& pbps = SAMPLE.structure.pointbypointstructure;
    pbps.npbpelement = 0;
    // The explicit release is needed because make_list is skipped when there are no elements.
    // Without it a list from an earlier call would stay behind a count of 0.
    pbps.pbpelement.release();
    if (NPBP_ELEMENT_IDF >= 1) {
        pbps.npbpelement = NPBP_ELEMENT_IDF;
        if (!make_list(pbps.pbpelement, NPBP_ELEMENT_IDF,
                       "problem allocating sample%structure%pointbypointstructure%pbpelement"))
            return false;
    }
    for (int32_t i = 1; i <= NPBP_ELEMENT_IDF; ++i) {
        idf_pbpelement& el = pbps.pbpelement(i);
        el.npbp = 0;
        el.elementname.blank();
        const int32_t np = NPBP_IDF.get(i);
        if (np >= 1) {
            el.npbp = np;
            if (!make_list(el.pbp, np,
                           "problem allocating "
                           "sample%structure%pointbypointstructure%pbpelement(i)%pbp"))
                return false;
        }
        // With np below 1 this loop does not run, so el.pbp is not indexed when it was not made.
        for (int32_t j = 1; j <= np; ++j) {
            idf_xydata& p = el.pbp(j);
            blank_four_axes(p);
            p.npoints = 0;
            p.iong = 0;
            const int32_t n = NLAYERSPBP_IDF.get(i, j);
            if (n >= 1) {
                // The "(i)" and "(j)" are literal parts of the message, not placeholders to be
                // filled in: the text names the field that failed but not which element or profile
                // it was. The closing "%" lets the field name be appended directly.
                const char* base =
                    "problem allocating "
                    "sample%structure%pointbypointstructure%pbpelement(i)%pbp(j)%";
                p.npoints = n;
                if (!make_list(p.x, n, std::string(base) + "x") ||
                    !make_list(p.xerror, n, std::string(base) + "xerror") ||
                    !make_list(p.y, n, std::string(base) + "y") ||
                    !make_list(p.yerror, n, std::string(base) + "yerror"))
                    return false;
            }
        }
    }
    return true;
}

// ---- step 4.6: the spectrum list ----

bool allocate_spectrum_list() {
    // Later steps reach into the elements made here through spectrum(i), so this has to succeed
    // before any of them runs. Releasing the old list first also drops it when IDFNSPECTRA is 0, a
    // case that counts as success.
    idf_spectra& sp = SAMPLE.spectra;
    sp.nspectra = 0;
    sp.spectrum.release();
    if (IDFNSPECTRA >= 1) {
        sp.nspectra = IDFNSPECTRA;
        if (!make_list(sp.spectrum, IDFNSPECTRA, "problem allocating sample%spectra%spectrum")) {
            // a list that does not exist must not be walked by its count
            sp.nspectra = 0;
            return false;
        }
    }
    // Walks the list itself rather than 1 to IDFNSPECTRA, so an empty list needs no test. Only the
    // log and environment are prepared here; the other parts of a spectrum are filled by later
    // steps.
    for (auto& s : sp.spectrum) {
        s.log.realtime.blank();
        s.log.livetime.blank();
        s.log.deadtime.blank();
        s.log.starttime.blank();
        s.log.stoptime.blank();
        // Looping over a braced list of pointers needs all five fields to have the same text type.
        // A units field of another length would have to be blanked on its own.
        for (auto* u : {&s.log.realtimeunits, &s.log.livetimeunits, &s.log.deadtimeunits,
                        &s.log.starttimeunits, &s.log.stoptimeunits})
            u->blank();
        s.environment.temperature = blankquantity_idf;
        s.environment.pressure = blankquantity_idf;
    }
    return true;
}

// ---- step 4.7: beam, geometry, instrument, detection ----

idf_spectrum& spectrum(int32_t i) {
    return SAMPLE.spectra.spectrum(i);
}

// Layer element entries outside the structure get blank texts, so that no
// zero-byte text reaches a writer.
void blank_layer_elements(idf_layerelements& le) {
    for (auto& e : le.layerelement) {
        e.name.blank();
        e.concentration = blankquantity_idf;
    }
}

// A count below 1 is success with nslit 0, and the slit list is then not touched. That relies on
// the spectrum being newly made, so that no older list can be standing there. The caller passes
// the message because slits before and after the sample share this code.
bool allocate_slits(idf_slits& slits, int32_t n, const char* message) {
    slits.nslit = 0;
    if (n < 1) return true;
    slits.nslit = n;
    if (!make_list(slits.slit, n, message)) return false;
    for (auto& s : slits.slit) s.slitshape = blankshape_idf;
    for (auto& s : slits.slit) s.slitdistancetosample = blankquantity_idf;
    return true;
}

// A foil, window or detector layer list: layer l gets els(i, l) elements.
bool allocate_layer_list(idf_layers& layers, int32_t i, const CountArray& nlayers,
                         const CountArray& els, const std::string& layer_message,
                         const std::string& element_message) {
    // As an example, with nlayers(i) = 2, els(i, 1) = 3 and els(i, 2) = 0, layer 1 gets three
    // blank elements, and layer 2 gets nlayerelement 0 and no element list. When nlayers(i) is
    // below 1, nlayer stays 0 and neither the list nor the loop below is touched.
    layers.nlayer = 0;
    const int32_t n = nlayers.get(i);
    if (n >= 1) {
        layers.nlayer = n;
        if (!make_list(layers.layer, n, layer_message)) return false;
    }
    for (int32_t l = 1; l <= n; ++l) {
        idf_layer& layer = layers.layer(l);
        layer.layerelements.nlayerelement = 0;
        const int32_t ne = els.get(i, l);
        if (ne >= 1) {
            layer.layerelements.nlayerelement = ne;
            if (!make_list(layer.layerelements.layerelement, ne, element_message)) return false;
            blank_layer_elements(layer.layerelements);
        }
        // These stand outside the element test so that a layer without elements still gets its
        // blank quantities.
        layer.layerthickness = blankquantity_idf;
        layer.layeruniformity = blankquantity_idf;
        layer.layerdensity = blankquantity_idf;
    }
    return true;
}

bool allocate_detection_setup() {
    // Needs allocate_spectrum_list to have succeeded and both blank globals to be set. The
    // numbered stages are separate loops, which fixes the message reported when several lists
    // would fail: a beam foil of spectrum 2 is reported before the slits after the sample of
    // spectrum 1. Merging the loops would change that order.
    const int32_t ns = IDFNSPECTRA;
    const std::string p = "problem allocating sample%spectra%spectrum(i)%";

    // 1. beam particle and energy, then the charge state
    for (int32_t i = 1; i <= ns; ++i) spectrum(i).beam.beamparticle.blank();
    for (int32_t i = 1; i <= ns; ++i) spectrum(i).beam.beamZ = 0;
    for (int32_t i = 1; i <= ns; ++i) spectrum(i).beam.beammass = blankquantity_idf;
    for (int32_t i = 1; i <= ns; ++i) spectrum(i).beam.beamenergy = blankquantity_idf;
    for (int32_t i = 1; i <= ns; ++i) spectrum(i).beam.beamenergyspread = blankquantity_idf;
    for (int32_t i = 1; i <= ns; ++i) {
        idf_xydata& cs = spectrum(i).beam.beamchargestate;
        const int32_t n = nbeamchargestate_idf.get(i);
        cs.npoints = n;
        if (n >= 1) {
            if (!make_list(cs.x, n, p + "beam%beamchargestate%x") ||
                !make_list(cs.xerror, n, p + "beam%beamchargestate%xerror") ||
                !make_list(cs.y, n, p + "beam%beamchargestate%y") ||
                !make_list(cs.yerror, n, p + "beam%beamchargestate%yerror"))
                return false;
        }
    }
    // 2. and 3.
    for (int32_t i = 1; i <= ns; ++i) {
        idf_beam& b = spectrum(i).beam;
        b.beamfluence = blankquantity_idf;
        b.beamcurrent = blankquantity_idf;
        b.beamangularspread = blankquantity_idf;
    }
    for (int32_t i = 1; i <= ns; ++i) spectrum(i).beam.beamshape = blankshape_idf;
    // 4. slits before the sample
    for (int32_t i = 1; i <= ns; ++i) {
        // allocate_slits fills each slit with the blank shape and distance, so this stage has no
        // blanking of its own to do.
        if (!allocate_slits(
                spectrum(i).beam.slitsbeforesample, NSLITSBEFORESAMPLE_IDF.get(i),
                "problem allocating sample%spectra%spectrum(i)%beam%slitsbeforesample%slit"))
            return false;
    }
    // 5. beam foil
    for (int32_t i = 1; i <= ns; ++i) {
        idf_foil& f = spectrum(i).beam.beamfoil;
        f.foildistancetosample = blankquantity_idf;
        // The same i selects the row in both count arrays. The layer and element messages are
        // passed separately, because the layer list and the element lists inside it can fail
        // independently.
        if (!allocate_layer_list(f.foillayers, i, NBEAMFOILLAYERS_IDF, NBEAMFOILELS_IDF,
                                 p + "beam%beamfoil%foillayers%layer",
                                 p + "beam%beamfoil%foillayers%layer%layerelements%layerelement"))
            return false;
    }
    // 6. geometry
    for (int32_t i = 1; i <= ns; ++i) {
        idf_geometry& g = spectrum(i).geometry;
        g.geometrytype.blank();
        g.incidenceangle = blankquantity_idf;
        g.scatteringangle = blankquantity_idf;
        g.exitangle = blankquantity_idf;
        g.spot.shape.blank();
        g.spot.l1 = blankquantity_idf;
        g.spot.l2 = blankquantity_idf;
    }
    // 7. instrument
    for (int32_t i = 1; i <= ns; ++i) {
        idf_instrument& in = spectrum(i).instrument;
        in.ionsource.blank();
        in.accelerator.blank();
        in.beamline.blank();
        in.chamber.blank();
        in.sampleholder.blank();
    }
    // 8. slits after the sample
    for (int32_t i = 1; i <= ns; ++i) {
        if (!allocate_slits(spectrum(i).detection.slitsaftersample, NSLITSAFTERSAMPLE_IDF.get(i),
                            "problem allocating "
                            "sample%spectra%spectrum(i)%detection%slitsaftersample%slit"))
            return false;
    }
    // 9. stopping foil
    for (int32_t i = 1; i <= ns; ++i) {
        idf_foil& f = spectrum(i).detection.stoppingfoil;
        f.foildistancetosample = blankquantity_idf;
        if (!allocate_layer_list(
                f.foillayers, i, NSTOPPINGFOILLAYERS_IDF, NSTOPPINGFOILELS_IDF,
                p + "detection%stoppingfoil%foillayers%layer",
                p + "detection%stoppingfoil%foillayers%layer%layerelements%layerelement"))
            return false;
    }
    // 10. detector
    for (int32_t i = 1; i <= ns; ++i) {
        idf_detector& d = spectrum(i).detection.detector;
        d.detectortype.blank();
        d.solidangle = blankquantity_idf;
        d.detectorshape = blankshape_idf;
    }
    // 11. dead layer: allocated, possibly empty, when the detector has one
    for (int32_t i = 1; i <= ns; ++i) {
        idf_layer& dl = spectrum(i).detection.detector.deadlayer;
        dl.layerthickness = blankquantity_idf;
        dl.layeruniformity = blankquantity_idf;
        dl.layerdensity = blankquantity_idf;
        // Set before the test so that a detector without a dead layer ends with a count of 0. The
        // three quantities above are blanked in both cases.
        dl.layerelements.nlayerelement = 0;
        if (NDEADLAYER_IDF.get(i) >= 1) {
            // The clamp matters because n goes into the tree as well as to make_list: an element
            // count of -1 is stored as 0. The last argument of make_list asks for the list to be
            // kept even at length 0, so a dead layer with no elements still has a list, whereas a
            // detector without a dead layer gets none.
            const int32_t n = std::max(NDEADLAYERELS_IDF.get(i), 0);
            dl.layerelements.nlayerelement = n;
            if (!make_list(dl.layerelements.layerelement, n,
                           p + "detection%detector%deadlayer%layerelements%layerelement", true))
                return false;
            blank_layer_elements(dl.layerelements);
        }
    }
    // 12. to 16. window, detector layers, time of flight
    for (int32_t i = 1; i <= ns; ++i) {
        if (!allocate_layer_list(
                spectrum(i).detection.detector.entrancewindow, i, NENTRANCEWINDOW_IDF,
                NENTRANCEWINDOWELS_IDF, p + "detection%detector%entrancewindow%layer",
                p + "detection%detector%entrancewindow%layerelements%layerelement"))
            return false;
    }
    for (int32_t i = 1; i <= ns; ++i) {
        if (!allocate_layer_list(
                spectrum(i).detection.detector.detectorlayers, i, NDETECTORLAYERS_IDF,
                NDETECTORLAYERSELS_IDF, p + "detection%detector%detectorlayers%layer",
                p + "detection%detector%detectorlayers%layerelements%layerelement"))
            return false;
    }
    for (int32_t i = 1; i <= ns; ++i) {
        idf_tof& t = spectrum(i).detection.detector.tof;
        t.toflength = blankquantity_idf;
        t.toftimeresolution = blankquantity_idf;
    }
    for (int32_t i = 1; i <= ns; ++i) {
        if (!allocate_layer_list(spectrum(i).detection.detector.tof.startfoil, i, NTOFSTARTFOIL_IDF,
                                 NTOFSTARTFOILELS_IDF, p + "detection%detector%tof%startfoil%layer",
                                 p + "detection%detector%tof%startfoil%layerelements%layerelement"))
            return false;
    }
    for (int32_t i = 1; i <= ns; ++i) {
        if (!allocate_layer_list(spectrum(i).detection.detector.tof.stopfoil, i, NTOFSTOPFOIL_IDF,
                                 NTOFSTOPFOILELS_IDF, p + "detection%detector%tof%stopfoil%layer",
                                 p + "detection%detector%tof%stopfoil%layerelements%layerelement"))
            return false;
    }
    // 17. amplifier
    for (int32_t i = 1; i <= ns; ++i) {
        idf_amplifier& a = spectrum(i).detection.electronics.amplifier;
        a.amplifiertype.blank();
        a.pulseshape.blank();
        a.pur.blank();
        a.shapingtime = blankquantity_idf;
        a.risetime = blankquantity_idf;
        a.flattoptime = blankquantity_idf;
        a.purtime = blankquantity_idf;
    }
    return true;
}

// ---- step 4.8: calibrations and reactions ----

// A mode text left-adjusted and without its trailing blanks; compared
// exactly, case included.
template <int N>
std::string_view mode_word(const Text<N>& t) {
    // Only spaces are removed, and only at the two ends. An eight-character text holding " line
    // " gives "line", which matches, while "Line" stays as it is and matches no mode. A text of
    // spaces alone gives an empty view, and the callers then make no lists. The view refers to the
    // characters inside t.
    std::string_view v = t.view();
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
}
// A temporary argument prefers this overload, so mode_word(array.get(i)) does not compile. Callers
// have to store the text in a local variable first and keep it for as long as they use the view.
template <int N>
std::string_view mode_word(const Text<N>&&) = delete;  // the view would outlive its text

bool allocate_efficiencies() {
    // For each efficiency the mode chooses one of two layouts: "energy" fills the efficiency block
    // with x, xerror, y and yerror, and "line" fills lineefficiency with line, y and yerror. With
    // any other mode both point counts stay 0 and no lists are made.
    const std::string p =
        "problem allocating "
        "sample%spectra%spectrum(i)%calibrations%detectorefficiencies%"
        "detectorefficiency";
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        idf_detectorefficiencies& de = spectrum(i).calibrations.detectorefficiencies;
        de.ndetectorefficiency = 0;
        const int32_t n = NDETECTOREFFICIENCY_IDF.get(i);
        if (n < 1) continue;
        de.ndetectorefficiency = n;
        if (!make_list(de.detectorefficiency, n, p)) return false;
        for (int32_t j = 1; j <= n; ++j) {
            idf_detectorefficiency& ef = de.detectorefficiency(j);
            // Both counts are cleared before the mode is looked at, so the block that the mode
            // does not choose reads as empty.
            ef.efficiency.npoints = 0;
            ef.lineefficiency.npoints = 0;
            ef.efficiencyion.blank();
            // The tree's own mode text starts blank even when efficiencymode_idf already names a
            // mode. That array only decides which lists are made here.
            ef.efficiencymode.blank();
            // Six characters are just enough for "energy"; "line" leaves two over for padding,
            // which mode_word strips. The text is held in a local because mode is a view into it.
            const Text<6> mode_text = efficiencymode_idf.get(i, j);
            const std::string_view mode = mode_word(mode_text);
            const int32_t e = NDETECTOREFFICIENCYENTRIES_IDF.get(i, j);
            if (mode == "energy") {
                idf_xydata& d = ef.efficiency;
                d.npoints = e;
                // an efficiency curve keeps its lists even with no entries
                if (!make_list(d.x, e, p + "%efficiency%x", true) ||
                    !make_list(d.xerror, e, p + "%efficiency%xerror", true) ||
                    !make_list(d.y, e, p + "%efficiency%y", true) ||
                    !make_list(d.yerror, e, p + "%efficiency%yerror", true))
                    return false;
                blank_four_axes(d);
            } else if (mode == "line") {
                idf_xydata& d = ef.lineefficiency;
                d.npoints = e;
                if (!make_list(d.line, e, p + "%lineefficiency%line", true) ||
                    !make_list(d.y, e, p + "%lineefficiency%y", true) ||
                    !make_list(d.yerror, e, p + "%lineefficiency%yerror", true))
                    return false;
                // The line names are texts and need blanking one by one. With e equal to 0 the
                // list exists but is empty, so the loop does nothing.
                for (auto& t : d.line) t.blank();
                blank_axis(d.xaxis);
                blank_axis(d.yaxis);
                blank_axis(d.yerroraxis);
            }
        }
    }
    return true;
}

bool allocate_resolutions() {
    // Two levels: resolutions from NDETECTORRESOLUTION_IDF(i), and the parameters of resolution j
    // from NRESOLUTIONPARAMETER_IDF(i, j). With 2 resolutions holding 3 and 0 parameters, the
    // first gets three blank quantities, and the second keeps a count of 0 and a blank ion.
    const std::string p =
        "problem allocating sample%spectra%spectrum(i)%calibrations%detectorresolutions%"
        "detectorresolution";
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        idf_detectorresolutions& dr = spectrum(i).calibrations.detectorresolutions;
        dr.ndetectorresolution = 0;
        const int32_t n = NDETECTORRESOLUTION_IDF.get(i);
        if (n < 1) continue;
        dr.ndetectorresolution = n;
        if (!make_list(dr.detectorresolution, n, p)) return false;
        for (int32_t j = 1; j <= n; ++j) {
            idf_detectorresolution& r = dr.detectorresolution(j);
            // The count and the ion text have to be set ahead of the test for parameters, because
            // the continue below skips the rest of the pass for a resolution that has none.
            r.resolutionparameters.nresolutionparameter = 0;
            r.resolutionion.blank();
            const int32_t np = NRESOLUTIONPARAMETER_IDF.get(i, j);
            if (np < 1) continue;
            r.resolutionparameters.nresolutionparameter = np;
            if (!make_list(r.resolutionparameters.resolutionparameter, np,
                           p + "(j)%resolutionparameters%resolutionparameter"))
                return false;
            for (auto& q : r.resolutionparameters.resolutionparameter) q = blankquantity_idf;
        }
    }
    return true;
}

bool allocate_energy_calibrations() {
    // Works like allocate_resolutions, with a mode text in addition to the ion. Parameter counts
    // are read as (spectrum, calibration), and a calibration without parameters is still a valid
    // entry with its texts blank.
    const std::string p =
        "problem allocating sample%spectra%spectrum(i)%calibrations%energycalibrations%"
        "energycalibration";
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        idf_energycalibrations& ec = spectrum(i).calibrations.energycalibrations;
        ec.nenergycalibration = 0;
        const int32_t n = NENERGYCALIBRATION_IDF.get(i);
        if (n < 1) continue;
        ec.nenergycalibration = n;
        if (!make_list(ec.energycalibration, n, p)) return false;
        for (int32_t j = 1; j <= n; ++j) {
            idf_energycalibration& c = ec.energycalibration(j);
            // Has to come before the continue below, or a calibration without parameters would
            // keep its starting texts and count.
            c.calibrationparameters.ncalibrationparameter = 0;
            c.calibrationion.blank();
            c.calibrationmode.blank();
            const int32_t np = NCALIBRATIONPARAMETER_IDF.get(i, j);
            if (np < 1) continue;
            c.calibrationparameters.ncalibrationparameter = np;
            if (!make_list(c.calibrationparameters.calibrationparameter, np,
                           p + "(j)%calibrationparameters%calibrationparameter"))
                return false;
            for (auto& q : c.calibrationparameters.calibrationparameter) q = blankquantity_idf;
        }
    }
    return true;
}

// Shared by the reaction list of a spectrum, the cross-section tables and the simulations, so a
// text added to idf_reaction needs blanking only here.
void blank_reaction(idf_reaction& r) {
    r.initialtargetparticle.blank();
    r.incidentparticle.blank();
    r.exitparticle.blank();
    r.finaltargetparticle.blank();
    r.reactionQ = blankquantity_idf;
}

bool allocate_reactions() {
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        idf_reactions& re = spectrum(i).reactions;
        re.reactionlist.nreaction = 0;
        // The technique belongs to the spectrum and not to a single reaction, so it is blanked
        // before the test that skips spectra without reactions.
        re.technique.blank();
        const int32_t n = NREACTION_IDF.get(i);
        if (n < 1) continue;
        re.reactionlist.nreaction = n;
        if (!make_list(
                re.reactionlist.reaction, n,
                "problem allocating sample%spectra%spectrum(i)%reactions%reactionlist%reaction"))
            return false;
        for (auto& r : re.reactionlist.reaction) blank_reaction(r);
    }
    return true;
}

// ---- steps 4.9 and 4.12: data blocks by mode ----

struct DataMessages {
    std::string simple, line, complex;  // prefixes ending in "%"
    std::string dataitem;               // full message of an entry's items
};

// npoints is written only when n is at least 1, so the caller has to set it to 0 beforehand. With
// n = 0 the four lists are released, the caller's 0 stands, the axis texts are still blanked and
// the result is success.
bool allocate_simple(idf_xydata& d, int32_t n, const std::string& p) {
    d.x.release();
    d.xerror.release();
    d.y.release();
    d.yerror.release();
    if (n >= 1) {
        d.npoints = n;
        if (!make_list(d.x, n, p + "x") || !make_list(d.xerror, n, p + "xerror") ||
            !make_list(d.y, n, p + "y") || !make_list(d.yerror, n, p + "yerror"))
            return false;
    }
    blank_four_axes(d);
    return true;
}

// Follows the same contract as allocate_simple: the caller clears npoints first. Line data has a
// list of line names in place of x and xerror, so only three lists are made and the line axis
// takes the place of the x axis.
bool allocate_line(idf_xydata& d, int32_t n, const std::string& p) {
    d.line.release();
    d.y.release();
    d.yerror.release();
    if (n >= 1) {
        d.npoints = n;
        if (!make_list(d.line, n, p + "line") || !make_list(d.y, n, p + "y") ||
            !make_list(d.yerror, n, p + "yerror"))
            return false;
    }
    // After a release with n below 1 the list is empty, so no test is needed here.
    for (auto& t : d.line) t.blank();
    blank_axis(d.lineaxis);
    blank_axis(d.yaxis);
    blank_axis(d.yerroraxis);
    return true;
}

// Makes nx x-axes, ny y-axes and n entries of nx + ny items each: n = 100, nx = 2 and ny = 1 give
// 100 entries of 3 items. The caller must have set ndataentries to 0, as it is written only when n
// is at least 1. The axes are made even when there are no entries.
bool allocate_complex(idf_complexdata& c, int32_t n, int32_t nx, int32_t ny,
                      const DataMessages& m) {
    c.dataentries.dataentry.release();
    if (nx >= 1 && !make_list(c.xaxes.axis, nx, m.complex + "xaxes%axis")) return false;
    if (ny >= 1 && !make_list(c.yaxes.axis, ny, m.complex + "yaxes%axis")) return false;
    // the sum is taken as stored, so a negative dimension shortens the entries
    const int32_t items = nx + ny;
    if (n >= 1) {
        c.dataentries.ndataentries = n;
        if (!make_list(c.dataentries.dataentry, n, m.complex + "dataentries%dataentry"))
            return false;
        if (items >= 1) {
            for (auto& e : c.dataentries.dataentry)
                if (!make_list(e.dataitem, items, m.dataitem)) return false;
        }
    }
    // The stored dimensions start at 0 even when axes were made from nx and ny, so at this point
    // they do not tell how long the axis lists are.
    c.datadimensions.datadimensionx = 0;
    c.datadimensions.datadimensiony = 0;
    for (auto& a : c.xaxes.axis) blank_axis(a);
    for (auto& a : c.yaxes.axis) blank_axis(a);
    for (auto& e : c.dataentries.dataentry) {
        e.timestamp.blank();
        e.line.blank();
    }
    return true;
}

void blank_file(idf_file& f) {
    f.filename.blank();
    f.fileformat.blank();
    f.filesource.blank();
}

bool allocate_measured_data() {
    // The mode of each spectrum chooses the one block that gets lists. All three point counts are
    // cleared first, because the allocate functions raise a count but do not lower it, and so that
    // the blocks not chosen read as empty. An unknown or blank mode is not an error and makes no
    // lists.
    const std::string p = "problem allocating sample%spectra%spectrum(i)%data%";
    const DataMessages m{p + "simpledata%", p + "linedata%", p + "complexdata%",
                         p + "complexdata%dataentries%dataentry(j)%dataitem"};
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        idf_data& d = spectrum(i).data;
        d.simpledata.npoints = 0;
        d.linedata.npoints = 0;
        d.complexdata.dataentries.ndataentries = 0;
        d.datamode.blank();
        d.channelmode.blank();
        // Eight characters are exactly enough for "datafile". The local copy has to outlive mode,
        // which is a view into it.
        const Text<8> mode_text = datamode_idf.get(i);
        const std::string_view mode = mode_word(mode_text);
        const int32_t n = NDATAPOINTS_IDF.get(i);
        bool ok = true;
        if (mode == "simple") {
            ok = allocate_simple(d.simpledata, n, m.simple);
        } else if (mode == "line") {
            ok = allocate_line(d.linedata, n, m.line);
        } else if (mode == "complex") {
            ok = allocate_complex(d.complexdata, n, DATADIMENSIONX_IDF.get(i),
                                  DATADIMENSIONY_IDF.get(i), m);
        } else if (mode == "datafile") {
            // Data kept in an external file needs no lists, so n is ignored in this mode and only
            // the three file texts are prepared.
            blank_file(d.datafile);
        }
        if (!ok) return false;
    }
    return true;
}

bool allocate_simulated_data() {
    // Works like allocate_measured_data, with a mode, a point count and dimensions for each pair
    // of spectrum and simulation. allocate_simulations must have succeeded first: it makes the
    // simulation lists indexed here, and this function does not test for them.
    const std::string p =
        "problem allocating sample%spectra%spectrum(i)%process%simulations%simulation(j)%";
    const DataMessages m{p + "simpledata%", p + "linedata%", p + "complexdata%",
                         "problem allocating "
                         "sample%spectra%spectrum(i)%process%simulations%simulation%complexdata%"
                         "dataentries%dataentry%dataitem"};
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        const int32_t nsim = NSIMULATION_IDF.get(i);
        for (int32_t j = 1; j <= nsim; ++j) {
            idf_simulation& s = spectrum(i).process.simulations.simulation(j);
            s.datamode.blank();
            s.channelmode.blank();
            const Text<8> mode_text = simdatamode_idf.get(i, j);
            const std::string_view mode = mode_word(mode_text);
            const int32_t n = NSIMPOINTS_IDF.get(i, j);
            bool ok = true;
            if (mode == "simple") {
                // The count has to be cleared just before the call, because allocate_simple leaves
                // npoints alone when n is below 1. Each branch below does the same for its own
                // block.
                s.simpledata.npoints = 0;
                ok = allocate_simple(s.simpledata, n, m.simple);
            } else if (mode == "line") {
                s.linedata.npoints = 0;
                ok = allocate_line(s.linedata, n, m.line);
            } else if (mode == "complex") {
                // The entry count must be cleared here, since allocate_complex does not write it
                // when n is below 1.
                s.complexdata.dataentries.ndataentries = 0;
                s.complexdata.datadimensions.datadimensionx = 0;
                s.complexdata.datadimensions.datadimensiony = 0;
                ok = allocate_complex(s.complexdata, n, SIMDIMENSIONX_IDF.get(i, j),
                                      SIMDIMENSIONY_IDF.get(i, j), m);
            } else if (mode == "datafile") {
                blank_file(s.datafile);
            }
            if (!ok) return false;
        }
    }
    return true;
}

// ---- steps 4.10 and 4.11: physics defaults, simulations and their tables ----

void blank_computercode(idf_computercode& c) {
    c.name.blank();
    c.version.blank();
    c.builddate.blank();
    c.releasedate.blank();
}

// Used for the default of a spectrum and for the override of a single cross-section table, which
// have the same type. blank_energyspreaddefault plays the same double part for energy spread.
void blank_crosssectiondefault(idf_crosssectiondefault& d) {
    d.Rutherford.blank();
    d.screening.blank();
    blank_computercode(d.computercode);
}

void blank_energyspreaddefault(idf_energyspreaddefault& d) {
    d.energylossstraggling.blank();
    d.multiplescattering.blank();
    d.Dopplereffect.blank();
    d.beamangularspread.blank();
    d.geometricspread.beamsize.blank();
    d.geometricspread.detectoraperture.blank();
    d.Tschalareffect.blank();
    blank_computercode(d.computercode);
}

// Makes no lists and so cannot fail, which is why it returns nothing and stands apart from the &&
// and || chains in allocate_tree. It still needs the spectrum list to exist.
void set_physics_defaults() {
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i)
        blank_crosssectiondefault(spectrum(i).process.physicsdefaults.crosssectiondefault);
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i)
        blank_computercode(spectrum(i).process.physicsdefaults.stoppingpowerdefault.computercode);
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i)
        blank_energyspreaddefault(spectrum(i).process.physicsdefaults.energyspreaddefault);
}

// The start_table overloads give allocate_tables one name for the starting values of each table
// type. They set texts and quantities only; the point count and the lists are handled in
// allocate_tables. A further kind of table needs its own start_table and its own table_data.
void start_table(idf_crosssection& t) {
    t.crosssectionsource.blank();
    t.crosssectionframe.blank();
    t.crosssectiontype.blank();
    t.energyminimum = blankquantity_idf;
    t.energymaximum = blankquantity_idf;
    blank_reaction(t.reaction);
    blank_file(t.crosssectionfile);
    blank_four_axes(t.crosssectiondata);
    blank_crosssectiondefault(t.crosssectionoverride);
}

void start_table(idf_stoppingpower& t) {
    t.stoppingpowersource.blank();
    t.ion.blank();
    t.ionchargestate = blankquantity_idf;
    t.targetelement.blank();
    t.targetmolecule.blank();
    t.stoppingmode.blank();
    blank_file(t.stoppingpowerfile);
    blank_four_axes(t.stoppingpowerdata);
    blank_computercode(t.stoppingpoweroverride.computercode);
}

void start_table(idf_energyspread& t) {
    t.energyspreadsource.blank();
    t.ion.blank();
    t.ionchargestate = blankquantity_idf;
    t.targetelement.blank();
    t.energyspreadmode.blank();
    blank_file(t.energyspreadfile);
    blank_four_axes(t.energyspreaddata);
    blank_energyspreaddefault(t.energyspreadoverride);
}

// The data block has a different member name in each table type. These overloads hide that
// difference from allocate_tables.
idf_xydata& table_data(idf_crosssection& t) {
    return t.crosssectiondata;
}
idf_xydata& table_data(idf_stoppingpower& t) {
    return t.stoppingpowerdata;
}
idf_xydata& table_data(idf_energyspread& t) {
    return t.energyspreaddata;
}

// One procedure for the three kinds of physics table of a simulation.
template <class Table>
bool allocate_tables(int32_t i, int32_t j, int32_t& count, List<Table>& list,
                     const CountArray& ntables, const CountArray& npoints,
                     const std::string& kind_path, const std::string& data_name) {
    // The overloads of start_table and table_data are picked by the type of the list elements. As
    // an example, with ntables(i, j) = 2 and point counts of 50 and 0, count becomes 2, the first
    // table gets npoints 50 and four lists of 50, and the second gets npoints 0 and no lists, with
    // its texts blanked all the same.
    const std::string path =
        "sample%spectra%spectrum(i)%process%simulations%simulation(j)%physics%" + kind_path;
    count = 0;
    const int32_t c = ntables.get(i, j);
    if (c >= 1) {
        count = c;
        if (!make_list(list, c, "problem allocating " + path)) return false;
    }
    // Runs over the whole list before any points are made, so when a point list fails, the later
    // tables of this list already hold blank texts.
    for (auto& t : list) start_table(t);
    // With c below 1 the loop does not run, so list(k) is not reached when no list was made.
    for (int32_t k = 1; k <= c; ++k) {
        idf_xydata& d = table_data(list(k));
        d.npoints = 0;
        const int32_t p = npoints.get(i, j, k);
        if (p < 1) continue;
        d.npoints = p;
        // these four messages carry the path alone
        const std::string base = path + "%" + data_name + "%";
        if (!make_list(d.x, p, base + "x") || !make_list(d.xerror, p, base + "xerror") ||
            !make_list(d.y, p, base + "y") || !make_list(d.yerror, p, base + "yerror"))
            return false;
    }
    return true;
}

bool allocate_simulations() {
    // Unlike the detection setup, this finishes one spectrum before it starts the next. Within a
    // spectrum the order is cross sections, stopping powers, then energy spreads, each over all
    // simulations. A failing energy spread of spectrum 1 is therefore reported before a failing
    // cross section of spectrum 2.
    for (int32_t i = 1; i <= IDFNSPECTRA; ++i) {
        idf_simulations& sims = spectrum(i).process.simulations;
        sims.nsimulation = 0;
        const int32_t n = NSIMULATION_IDF.get(i);
        if (n < 1) continue;
        sims.nsimulation = n;
        if (!make_list(sims.simulation, n,
                       "problem allocating sample%spectra%spectrum(i)%process%simulations%"
                       "simulation")) {
            // a list that does not exist must not be walked by its count
            sims.nsimulation = 0;
            return false;
        }
        for (int32_t j = 1; j <= n; ++j) {
            idf_crosssections& cs = sims.simulation(j).physics.crosssections;
            // count and list are passed by reference, so allocate_tables writes straight into this
            // simulation. The two count arrays and the two path pieces must belong to the same
            // kind of table, which the compiler cannot check.
            if (!allocate_tables(i, j, cs.ncrosssection, cs.crosssection, NCROSSSECTION_IDF,
                                 NCROSSSECTIONPOINTS_IDF, "crosssections%crosssection",
                                 "crosssectiondata"))
                return false;
        }
        for (int32_t j = 1; j <= n; ++j) {
            idf_stoppingpowers& sp = sims.simulation(j).physics.stoppingpowers;
            if (!allocate_tables(i, j, sp.nstoppingpower, sp.stoppingpower, NSTOPPINGPOWER_IDF,
                                 NSTOPPINGPOWERPOINTS_IDF, "stoppingpowers%stoppingpower",
                                 "stoppingpowerdata"))
                return false;
        }
        for (int32_t j = 1; j <= n; ++j) {
            idf_energyspreads& es = sims.simulation(j).physics.energyspreads;
            if (!allocate_tables(i, j, es.nenergyspread, es.energyspread, NENERGYSPREAD_IDF,
                                 NENERGYSPREADPOINTS_IDF, "energyspreads%energyspread",
                                 "energyspreaddata"))
                return false;
        }
        // Reached only when all tables of this spectrum were made. The data blocks of the
        // simulations are not prepared here, as they depend on the mode read in
        // allocate_simulated_data.
        for (auto& s : sims.simulation) {
            s.simulationtype.blank();
            s.initialtargetparticle.blank();
            // the reaction's Q value gets the blank quantity too, so that no
            // zero-byte quantity reaches a writer
            blank_reaction(s.reaction);
            s.targetlayer = 0;
            s.datamode.blank();
            s.channelmode.blank();
        }
    }
    return true;
}

bool allocate_tree() {
    // Written and flushed before the first allocation, so the counts are visible even when a later
    // step fails.
    if (is_true(debug_idf)) {
        const std::string listing = debug_listing();
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        std::fflush(stdout);
    }
    // Both blanks have to be ready before the first step, since allocate_sample_head already
    // copies blankquantity_idf. The quantity comes first because the shape is built from it. They
    // are rebuilt on each call, so a change made to either global between calls does not carry
    // over.
    blankquantity_idf = blank_quantity();
    blankshape_idf = idf_shape{};
    blankshape_idf.shape.blank();
    blankshape_idf.l1 = blankquantity_idf;
    blankshape_idf.l2 = blankquantity_idf;
    blankshape_idf.l3 = blankquantity_idf;

    // The || chain runs the steps from left to right and stops at the first false. The order
    // carries dependencies: allocate_detection_setup and the steps after it index the spectra made
    // by allocate_spectrum_list. When a step fails, the lists already made are left in place.
    if (!allocate_sample_head() || !allocate_layered_structure() || !allocate_staging_block() ||
        !allocate_point_by_point() || !allocate_spectrum_list() || !allocate_detection_setup())
        return false;
    if (!allocate_efficiencies() || !allocate_resolutions() || !allocate_energy_calibrations() ||
        !allocate_reactions() || !allocate_measured_data())
        return false;
    set_physics_defaults();
    // the simulated data block is the last step; only its end sets IDF_OK true
    return allocate_simulations() && allocate_simulated_data();
}

}  // namespace
}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void ALLOCATE_IDF_TAGS(void) {
    // The bool from allocate_tree is the only outcome handed to run_export, so a new step has to
    // report failure through it.
    run_export(kRuleTree, "allocate_idf_tags", [] { return allocate_tree(); });
}
