// The value store's rows below a spectrum.
#include "idf/src/values.hpp"
#include "idf/src/writer.hpp"

namespace sarnow::core {

namespace {

// Finds the spectrum that counter.nspectra points at. Numbering starts at 1, so a counter of 0 or
// one past the list's size gives null; spectrum_rows tests for that once, which lets the row
// functions below take a plain reference.
idf_spectrum* current_spectrum() {
    auto& l = SAMPLE.spectra.spectrum;
    const int32_t i = counter.nspectra;
    return i >= 1 && i <= l.size ? &l(i) : nullptr;
}

// The names that array_of can tell apart. Test with this first, because array_of does not refuse a
// foreign name.
bool is_array(const std::string& t) {
    return t == "x" || t == "xerror" || t == "y" || t == "yerror";
}

// The last branch catches every name other than x, xerror and y, so passing "line" here would pick
// yerror. Callers handle "line" before they come here.
idf_real_list& array_of(idf_xydata& b, const std::string& t) {
    return t == "x" ? b.x : t == "xerror" ? b.xerror : t == "y" ? b.y : b.yerror;
}

// ---- the xy data blocks of the measured data ----

Row measured_block_rows(idf_spectrum& s) {
    // Handles the values of both simpledata and linedata; the two share the idf_xydata layout and
    // differ in which lists and axes they accept. Skip means that the tag is not one of this
    // block's values.
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(4) != "data") return Row::Skip;
    const bool simple = at(5) == "simpledata", line = at(5) == "linedata";
    if (!simple && !line) return Row::Skip;
    idf_xydata& b = simple ? s.data.simpledata : s.data.linedata;
    // Axis texts stand one group deeper than the number lists: the block is at level 5 and the
    // axis group at level 6.
    if ((t == "axisname" || t == "axisunit") && d == 6) {
        const std::string& a = at(6);
        const bool fits =
            simple ? is_axis(a) : (a == "lineaxis" || a == "yaxis" || a == "yerroraxis");
        // The axis name must be settled before axis_of is called, since its result is dereferenced
        // without a test.
        if (!fits) return Row::Skip;
        return store_axis_text(*axis_of(b, a));
    }
    // The lists stand directly in the block, so a tag of the same name at another depth is left
    // alone.
    if (d != 5) return Row::Skip;
    const std::string path = std::string("sample%spectra%spectrum(nspectra_idf_counter)%data%") +
                             (simple ? "simpledata%" : "linedata%");
    // Stays Skip for a name that the block does not take, such as x inside linedata, which has
    // names in b.line instead of numbers on its abscissa.
    Row r = Row::Skip;
    if (simple && is_array(t)) {
        r = store_reals(array_of(b, t), Overflow::Cut);
    } else if (line && (t == "y" || t == "yerror")) {
        r = store_reals(array_of(b, t), Overflow::Cut);
    } else if (line && t == "line") {
        r = store_texts(b.line, Overflow::Cut);
    }
    // Only a list that was stored goes on to the length check. Skip and a failure are handed back
    // as they are, so a failure keeps its own message.
    if (r != Row::Done) return r;
    // the message of the line names names the abscissa of the line block
    return store_point_count_check(path + (t == "line" ? std::string("x") : t), "ndatapoints_idf",
                                   NDATAPOINTS_IDF.get(counter.nspectra));
}

// ---- the efficiency curves ----

Row efficiency_rows(idf_spectrum& s) {
    // Serves the two curves of a detector efficiency: efficiency, with a numeric abscissa, and
    // lineefficiency, whose points are named by line.
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(2) != "spectra" || at(5) != "detectorefficiencies") return Row::Skip;
    const bool energy = at(7) == "efficiency", line = at(7) == "lineefficiency";
    if (!energy && !line) return Row::Skip;
    // Levels here: detectorefficiencies is 5, the curve is 7 and an axis group within it is 8.
    // Axis texts therefore need depth 8 and the lists depth 7.
    const bool axis_text = (t == "axisname" || t == "axisunit") && d == 8 && is_axis(at(8));
    const bool array = d == 7 && (is_array(t) || (line && t == "line"));
    // Foreign tags leave before the counter is tested. With the two steps swapped, a tag such as
    // efficiencymode could be reported as having no place when it merely belongs to other rows.
    if (!axis_text && !array) return Row::Skip;
    auto& curves = s.calibrations.detectorefficiencies.detectorefficiency;
    const int32_t j = counter.ndetectorefficiency;
    // The counter is used as a 1-based index just below, so it must lie within the list: with two
    // curves, 0 and 3 are both refused.
    if (j < 1 || j > curves.size) return no_place();
    idf_xydata& b = energy ? curves(j).efficiency : curves(j).lineefficiency;
    if (axis_text) return store_axis_text(*axis_of(b, at(8)));
    // a line curve has no abscissa of numbers: its x and xerror have no place
    if (line && (t == "x" || t == "xerror")) return no_place();
    // the lists of a curve are as long as its y: no value is cut, none made up
    const std::string path =
        std::string("sample%spectra%spectrum(nspectra_idf_counter)%calibrations%"
                    "detectorefficiencies%detectorefficiency(ndetectorefficiency_idf_counter)%") +
        (energy ? "efficiency%" : "lineefficiency%") + t;
    // The expected length is looked up by spectrum and by curve, as each curve may have its own
    // number of points.
    const int32_t expected = NDETECTOREFFICIENCYENTRIES_IDF.get(counter.nspectra, j);
    // Names are stored first and their number is checked afterwards; the number lists below hand
    // the path and the expected count to store_counted_reals instead.
    if (t == "line") {
        const Row r = store_texts(b.line, Overflow::Cut);
        if (r != Row::Done) return r;
        return store_point_count_check(path, "ndetectorefficiencyentries_idf", expected);
    }
    const Row r =
        store_counted_reals(array_of(b, t), path, "ndetectorefficiencyentries_idf", expected);
    // The number of points is taken from the abscissa alone, and NVALUES_IDF must be read straight
    // after x is stored. Storing y or an error list leaves npoints unchanged.
    if (r == Row::Done && t == "x") b.npoints = NVALUES_IDF;
    return r;
}

// ---- log, environment, beam ----

template <class T>
T* entry(List<T>& l, int32_t k) {
    // Turns a 1-based counter into a pointer, or null when there is no such entry: in a list of 3,
    // k = 1 to 3 gives an entry, 0 and 4 give null. Most callers answer null with no_place().
    return k >= 1 && k <= l.size ? &l(k) : nullptr;
}

// Stores one value of a shape. Where with_l3 is false, as for the beam spot of the geometry, l3 is
// treated like a foreign tag and gives Skip.
Row shape_rows(idf_shape& s, bool with_l3) {
    const std::string& t = TAG_IDF;
    if (t == "shape") return store(s.shape);
    if (t == "l1") return store_quantity(s.l1);
    if (t == "l2") return store_quantity(s.l2);
    if (t == "l3" && with_l3) return store_quantity(s.l3);
    return Row::Skip;
}

// Accepts l3 whatever the shape; whether a given shape has one is decided by the with_l3 argument
// of shape_rows.
bool is_shape_tag(const std::string& t) {
    return t == "shape" || t == "l1" || t == "l2" || t == "l3";
}

bool is_layer_quantity(const std::string& t) {
    return t == "layerthickness" || t == "layeruniformity" || t == "layerdensity";
}

// Call only after is_layer_quantity has accepted the tag: any name other than the first two is
// stored as the density.
Row layer_quantity(idf_layer& layer) {
    const std::string& t = TAG_IDF;
    if (t == "layerthickness") return store_quantity(layer.layerthickness);
    if (t == "layeruniformity") return store_quantity(layer.layeruniformity);
    return store_quantity(layer.layerdensity);
}

// Stores into the element that counter.nfoillayerels points at. Call only for name or
// concentration, since every tag but name is taken as the concentration. The same counter serves
// the foils, the detector's layers and its dead layer.
Row element_value(idf_layerelements& le) {
    idf_layerelement* e = entry(le.layerelement, counter.nfoillayerels);
    if (!e) return no_place();
    if (TAG_IDF == "name") return store(e->name);
    return store_quantity(e->concentration);
}

// A layer list whose layers stand at depth `layer_depth`: the layer's
// quantities and its elements' names and concentrations.
Row layer_list_rows(idf_layers& layers, int32_t layer_depth) {
    // Depth is passed in because the lists stand at different levels. With layer_depth 7, a
    // thickness is expected at depth 7 and an element's name at depth 9, as the layerelements and
    // layerelement groups lie between.
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (is_layer_quantity(t) && d == layer_depth && at(layer_depth) == "layer") {
        idf_layer* l = entry(layers.layer, counter.nfoillayers);
        return l ? layer_quantity(*l) : no_place();
    }
    if ((t == "name" || t == "concentration") && d == layer_depth + 2 &&
        at(layer_depth + 2) == "layerelement") {
        // Two counters work together here: nfoillayers picks the layer, then element_value uses
        // nfoillayerels to pick the element within that layer.
        idf_layer* l = entry(layers.layer, counter.nfoillayers);
        return l ? element_value(l->layerelements) : no_place();
    }
    return Row::Skip;
}

Row slit_rows(idf_slits& slits) {
    const std::string& t = TAG_IDF;
    // Shared by the slits before and after the sample. A shape value must stand in a slitshape at
    // level 7 directly inside a slit at level 6; otherwise it has no place, even if a slit is
    // current.
    if (is_shape_tag(t) && innermost() == "slitshape") {
        idf_slit* s = entry(slits.slit, counter.nslits);
        if (!s || depth() != 7 || at(6) != "slit") return no_place();
        return shape_rows(s->slitshape, true);
    }
    if (t == "slitdistancetosample") {
        idf_slit* s = entry(slits.slit, counter.nslits);
        return s ? store_quantity(s->slitdistancetosample) : no_place();
    }
    return Row::Skip;
}

// A log time: its text, and its units attribute beside it.
Row store_log_time(Text<100>& time, Text<100>& units) {
    // The text is stored first, so a failure here leaves the units as they were.
    const Row r = store(time);
    if (r != Row::Done) return r;
    // Starts empty, so a time without a units attribute clears the units held before. The loop
    // does not stop at a match: if several attributes carried that name, the last would count.
    std::string u;
    for (const Attribute& a : ATTRIBUTES_IDF)
        if (trim(a.name) == "units") u = a.value;
    // The length is tested before the assignment, against the same 100 characters that the units
    // field is declared with, so too long a unit fails with a message naming the attribute and its
    // tag.
    if (!text_fits(u, 100, "attribute units of tag " + trim(TAG_IDF))) return Row::Fail;
    units = u;
    return Row::Done;
}

Row log_environment_beam_rows(idf_spectrum& s) {
    // The first of the row functions that spectrum_rows tries. A tag in log or environment that
    // matches no name falls through to the beam tests below.
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(4) == "log" && d == 4) {
        idf_log& g = s.log;
        if (t == "realtime") return store_log_time(g.realtime, g.realtimeunits);
        if (t == "livetime") return store_log_time(g.livetime, g.livetimeunits);
        if (t == "deadtime") return store_log_time(g.deadtime, g.deadtimeunits);
        if (t == "starttime") return store_log_time(g.starttime, g.starttimeunits);
        if (t == "stoptime") return store_log_time(g.stoptime, g.stoptimeunits);
    }
    if (at(4) == "environment" && d == 4) {
        if (t == "temperature") return store_quantity(s.environment.temperature);
        if (t == "pressure") return store_quantity(s.environment.pressure);
    }
    idf_beam& b = s.beam;
    // These five names are matched by name alone, before the test for the beam group. The tags
    // further down do depend on their group.
    if (t == "beamparticle") return store(b.beamparticle);
    if (t == "beamZ") return store_integer(b.beamZ);
    if (t == "beammass") return store_quantity(b.beammass);
    if (t == "beamenergy") return store_quantity(b.beamenergy);
    if (t == "beamenergyspread") return store_quantity(b.beamenergyspread);
    if (at(4) != "beam") return Row::Skip;
    if (d == 4) {
        if (t == "beamfluence") return store_quantity(b.beamfluence);
        if (t == "beamcurrent") return store_quantity(b.beamcurrent);
        if (t == "beamangularspread") return store_quantity(b.beamangularspread);
    }
    // The charge state lists are checked against the count given for this spectrum, and npoints
    // follows x, as with the efficiency curves.
    if (at(5) == "beamchargestate" && d == 5 && is_array(t)) {
        idf_xydata& c = b.beamchargestate;
        const Row r = store_counted_reals(
            array_of(c, t), "sample%spectra%spectrum(nspectra_idf_counter)%beam%beamchargestate%" + t,
            "nbeamchargestate_idf", nbeamchargestate_idf.get(counter.nspectra));
        if (r == Row::Done && t == "x") c.npoints = NVALUES_IDF;
        return r;
    }
    if (at(5) == "beamshape" && d == 5 && is_shape_tag(t)) return shape_rows(b.beamshape, true);
    if (at(5) == "slitsbeforesample") return slit_rows(b.slitsbeforesample);
    if (at(5) == "beamfoil") {
        if (t == "foildistancetosample") return store_quantity(b.beamfoil.foildistancetosample);
        // The beam is level 4, beamfoil 5, foillayers 6, which puts each layer at 7.
        return layer_list_rows(b.beamfoil.foillayers, 7);
    }
    return Row::Skip;
}

// ---- geometry, instrument, detection ----

Row geometry_instrument_rows(idf_spectrum& s) {
    const std::string& t = TAG_IDF;
    if (at(4) == "geometry") {
        idf_geometry& g = s.geometry;
        if (t == "geometrytype") return store(g.geometrytype);
        if (t == "incidenceangle") return store_quantity(g.incidenceangle);
        if (t == "scatteringangle") return store_quantity(g.scatteringangle);
        if (t == "exitangle") return store_quantity(g.exitangle);
        // What is left in the geometry group is tried as a value of the spot, which has no l3;
        // names that are no shape value come back as Skip.
        return shape_rows(g.spot, false);
    }
    if (at(4) == "instrument") {
        idf_instrument& n = s.instrument;
        if (t == "ionsource") return store(n.ionsource);
        if (t == "accelerator") return store(n.accelerator);
        if (t == "beamline") return store(n.beamline);
        if (t == "chamber") return store(n.chamber);
        if (t == "sampleholder") return store(n.sampleholder);
    }
    return Row::Skip;
}

Row detection_rows(idf_spectrum& s) {
    // Splits by the group at level 5, then by the one at level 6. The slit and layer helpers are
    // the ones used for the beam, with the depth adjusted to where each list stands.
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(4) != "detection") return Row::Skip;
    idf_detection& det = s.detection;
    if (at(5) == "slitsaftersample") return slit_rows(det.slitsaftersample);
    if (at(5) == "stoppingfoil") {
        if (t == "foildistancetosample")
            return store_quantity(det.stoppingfoil.foildistancetosample);
        return layer_list_rows(det.stoppingfoil.foillayers, 7);
    }
    if (at(5) == "detector") {
        idf_detector& x = det.detector;
        if (t == "detectortype") return store(x.detectortype);
        if (t == "solidangle") return store_quantity(x.solidangle);
        // Taken only directly inside the detector group, not from a group nested in it.
        if (t == "distancedetectortosample" && d == 5)
            return store_quantity(x.distancedetectortosample);
        if (at(6) == "detectorshape" && is_shape_tag(t)) return shape_rows(x.detectorshape, true);
        // The dead layer is a single layer, not a list, so no layer counter is used. Its elements
        // are one level nearer than in a list at the same place: layerelement is level 8 here, but
        // 9 inside entrancewindow.
        if (at(6) == "deadlayer") {
            if (is_layer_quantity(t)) return layer_quantity(x.deadlayer);
            if ((t == "name" || t == "concentration") && d == 8 && at(8) == "layerelement")
                return element_value(x.deadlayer.layerelements);
        }
        if (at(6) == "entrancewindow") return layer_list_rows(x.entrancewindow, 7);
        if (at(6) == "detectorlayers") return layer_list_rows(x.detectorlayers, 7);
        if (at(6) == "tof") {
            if (t == "toflength") return store_quantity(x.tof.toflength);
            if (t == "toftimeresolution") return store_quantity(x.tof.toftimeresolution);
            // The foils of the time of flight group lie one level deeper than the other layer
            // lists, so their layers are at 8 instead of 7.
            if (at(7) == "startfoil") return layer_list_rows(x.tof.startfoil, 8);
            if (at(7) == "stopfoil") return layer_list_rows(x.tof.stopfoil, 8);
        }
    }
    if (at(5) == "electronics" && at(6) == "amplifier") {
        idf_amplifier& a = det.electronics.amplifier;
        if (t == "amplifiertype") return store(a.amplifiertype);
        if (t == "pulseshape") return store(a.pulseshape);
        if (t == "shapingtime") return store_quantity(a.shapingtime);
        if (t == "risetime") return store_quantity(a.risetime);
        if (t == "flattoptime") return store_quantity(a.flattoptime);
        if (t == "pur") return store(a.pur);
        if (t == "purtime") return store_quantity(a.purtime);
    }
    return Row::Skip;
}

// ---- calibrations and reactions ----

Row calibration_rows(idf_spectrum& s) {
    // Takes the texts and parameters of the calibrations; the number lists of the efficiency
    // curves are left as Skip for efficiency_rows, which is tried next.
    const std::string& t = TAG_IDF;
    if (at(2) != "spectra") return Row::Skip;
    auto& c = s.calibrations;
    if (at(5) == "detectorefficiencies" && (t == "efficiencyion" || t == "efficiencymode")) {
        auto* e = entry(c.detectorefficiencies.detectorefficiency, counter.ndetectorefficiency);
        if (!e) return no_place();
        return t == "efficiencyion" ? store(e->efficiencyion) : store(e->efficiencymode);
    }
    if (at(5) == "detectorresolutions") {
        auto* r = entry(c.detectorresolutions.detectorresolution, counter.ndetectorresolution);
        if (t == "resolutionion") return r ? store(r->resolutionion) : no_place();
        if (t == "resolutionparameter" && innermost() == "resolutionparameters") {
            // Parameters are placed by their order: the counter goes up for each tag, so the third
            // one goes to slot 3. It must be 0 when a parameter list begins, and nothing in this
            // function sets it back. It is raised before the test of r, so a refused parameter is
            // counted too.
            ++counter.nparameter;
            if (!r) return no_place();
            auto* q = entry(r->resolutionparameters.resolutionparameter, counter.nparameter);
            return q ? store_quantity(*q) : no_place();
        }
    }
    if (at(5) == "energycalibrations") {
        auto* e = entry(c.energycalibrations.energycalibration, counter.nenergycalibration);
        if (t == "calibrationion") return e ? store(e->calibrationion) : no_place();
        if (t == "calibrationmode") return e ? store(e->calibrationmode) : no_place();
        if (t == "calibrationparameter" && innermost() == "calibrationparameters") {
            // Uses the same counter as the resolution parameters, and so depends on the same reset
            // between lists. A parameter beyond the list's size has no place.
            ++counter.nparameter;
            if (!e) return no_place();
            auto* q = entry(e->calibrationparameters.calibrationparameter, counter.nparameter);
            return q ? store_quantity(*q) : no_place();
        }
    }
    return Row::Skip;
}

}  // namespace

// Works on whatever reaction it is given; choosing the entry is left to the caller, as
// reactions_rows does by counter.nreaction.
Row reaction_rows(idf_reaction& r) {
    const std::string& t = TAG_IDF;
    if (t == "initialtargetparticle") return store(r.initialtargetparticle);
    if (t == "incidentparticle") return store(r.incidentparticle);
    if (t == "exitparticle") return store(r.exitparticle);
    if (t == "finaltargetparticle") return store(r.finaltargetparticle);
    if (t == "reactionQ") return store_quantity(r.reactionQ);
    return Row::Skip;
}

// Must name the same tags as reaction_rows. A tag added there but not here would never reach it
// from reactions_rows.
bool is_reaction_tag(const std::string& t) {
    return t == "initialtargetparticle" || t == "incidentparticle" || t == "exitparticle" ||
           t == "finaltargetparticle" || t == "reactionQ";
}

// The complex table of the measured data or of a simulation; `base` is the
// depth of its data or simulation group.
Row complex_rows(idf_complexdata& c, int32_t base, CountArray* timestamps, CountArray* lines,
                 int32_t i) {
    // Group levels are counted from base so that both callers can share the code: for measured
    // data base is 4, so the xaxes and yaxes groups are looked for at level 6.
    const std::string& t = TAG_IDF;
    auto& dd = c.datadimensions;
    if (t == "datadimensionx") return store_integer(dd.datadimensionx);
    if (t == "datadimensiony") return store_integer(dd.datadimensiony);
    if ((t == "axisname" || t == "axisunit") &&
        (at(base + 2) == "xaxes" || at(base + 2) == "yaxes")) {
        const bool x = at(base + 2) == "xaxes";
        // the frame has checked the axes against the dimensions, wherever these stand
        const int32_t c_axis = counter.naxis;
        if (c_axis < 1) return no_place();
        idf_axis* a = entry(x ? c.xaxes.axis : c.yaxes.axis, c_axis);
        return a ? store_axis_text(*a) : no_place();
    }
    if (t == "timestamp" || t == "line" || t == "dataitem") {
        // naxis does double duty. For axis texts it is the number of the current axis and is only
        // read; for data items it is the position in the entry and is raised by each item. It has
        // to be 0 before an entry's first item for that item to land in slot 1.
        if (t == "dataitem") ++counter.naxis;
        idf_dataentry* e = entry(c.dataentries.dataentry, counter.ndataentry);
        if (!e) return no_place();
        if (t == "timestamp") {
            // Notes for index i that a timestamp occurs. A caller that passes null keeps no such
            // note, and the value itself is still stored. The note is made before the store, so it
            // does not depend on the store's result.
            if (timestamps) store_count(*timestamps, i, 1);
            return store(e->timestamp);
        }
        if (t == "line") {
            if (lines) store_count(*lines, i, 1);
            return store(e->line);
        }
        const int32_t k = counter.naxis;
        // Only the upper bound is tested, as k has just been raised by one. In an entry sized for
        // 4 items, a fifth gives k = 5 and has no place.
        if (k > e->dataitem.size) return no_place();
        float v = 0;
        // The number is read into a local first, so text that is not a number leaves the slot
        // untouched and ends in Fail with a message.
        if (!read_real(CONTENT_IDF, v)) {
            fail_number(TAG_IDF, CONTENT_IDF);
            return Row::Fail;
        }
        e->dataitem(k) = v;
        return Row::Done;
    }
    return Row::Skip;
}

Row datafile_mode_failure(const Text<8>& mode) {
    // The message shows the mode held at that moment, for example "datafile entry with datamode
    // simple".
    set_error("datafile entry with datamode " + written_text(mode));
    return Row::Fail;
}

namespace {

Row reactions_rows(idf_spectrum& s) {
    // The technique belongs to the group as a whole and needs no entry, while the other tags go to
    // the reaction that counter.nreaction points at.
    const std::string& t = TAG_IDF;
    if (at(4) != "reactions") return Row::Skip;
    if (t == "technique") return store(s.reactions.technique);
    if (at(6) == "reaction" && is_reaction_tag(t)) {
        idf_reaction* r = entry(s.reactions.reactionlist.reaction, counter.nreaction);
        return r ? reaction_rows(*r) : no_place();
    }
    return Row::Skip;
}

Row data_rows(idf_spectrum& s) {
    const std::string& t = TAG_IDF;
    if (at(4) != "data") return Row::Skip;
    idf_data& d = s.data;
    if (t == "datamode") return store(d.datamode);
    if (t == "channelmode") return store(d.channelmode);
    if (t == "filename" || t == "fileformat" || t == "filesource") {
        // The order of tags matters: datamode must already have been read as "datafile" when the
        // first of these three arrives. With any other mode the value is refused with a message,
        // not skipped.
        if (written_text(d.datamode) != "datafile") return datafile_mode_failure(d.datamode);
        if (t == "filename") return store(d.datafile.filename);
        if (t == "fileformat") return store(d.datafile.fileformat);
        return store(d.datafile.filesource);
    }
    if (at(5) == "simpledata") {
        // The block decides the mode, replacing what a datamode tag gave. This happens for each
        // value met in the block, before it is stored; a filename that follows would then be
        // refused by the test above.
        d.datamode = "simple";
        return measured_block_rows(s);
    }
    if (at(5) == "linedata") {
        d.datamode = "line";
        return measured_block_rows(s);
    }
    if (at(5) == "complexdata") {
        d.datamode = "complex";
        // Hands over this spectrum's number so that complex_rows can note in the two count arrays
        // whether its data have timestamps or lines.
        return complex_rows(d.complexdata, 4, &NDATATIMESTAMP_IDF, &NDATALINE_IDF,
                            counter.nspectra);
    }
    return Row::Skip;
}

}  // namespace

// Spectra keep no marks when a group opens, so both arguments are ignored.
void note_spectrum_group_opened(const std::string&, const std::string&) {}

Row spectrum_rows() {
    // Levels 2 and 3 are settled here, so most of the row functions test only from level 4 down.
    if (at(2) != "spectra" || at(3) != "spectrum") return Row::Skip;
    idf_spectrum* s = current_spectrum();
    // Without a current spectrum the answer is Skip, not no_place(), and none of the row functions
    // is called.
    if (!s) return Row::Skip;
    // The functions are tried in this order, and the first answer other than Skip is final, be it
    // success or failure. Order therefore counts where two could take the same tag: the beam names
    // matched without their group are claimed by the first function.
    for (Row (*rows)(idf_spectrum&) :
         {log_environment_beam_rows, geometry_instrument_rows, detection_rows, calibration_rows,
          efficiency_rows, reactions_rows, data_rows, process_rows}) {
        const Row r = rows(*s);
        if (r != Row::Skip) return r;
    }
    return Row::Skip;
}

}  // namespace sarnow::core
