// The writer's subtrees below the sample's spectra: log, environment,
// beam, geometry, instrument, detection, calibrations, reactions and the
// measured data, then the process of each spectrum.
#include "idf/src/writer.hpp"

namespace sarnow::core {

// Writes the spectra part of the document by walking the stored structures depth first and sending
// matched open and close tags through one DocWriter, with the nesting level passed along or fixed
// as a number. write_spectra drives the walk: for each spectrum it emits the groups in a fixed
// order and ends with write_process. Repeated items sit in 1-based lists whose counts are stored
// beside them, so check_list runs on a list and its count before the items are read. The path
// strings handed down name the place in the structure that is being checked. The functions outside
// the unnamed namespaces have external linkage, so other source files can call them too.
void write_process(DocWriter& w, int32_t i, const idf_spectrum& s, const std::string& path);

namespace {

// Judged on what written_text returns and not on the stored length, because stored texts have a
// fixed width and are padded.
bool blank(std::string_view s) {
    return written_text(s).empty();
}

// The caller decides whether l3 belongs to the shape: slits and the detector pass true, the beam
// and the spot pass false. The group tag itself is opened whatever the shape holds.
void write_shape(DocWriter& w, int32_t level, const char* tag, const idf_shape& s, bool with_l3) {
    w.open(level, tag);
    w.text(level + 1, "shape", s.shape);
    w.quantity(level + 1, "l1", s.l1);
    w.quantity(level + 1, "l2", s.l2);
    if (with_l3) w.quantity(level + 1, "l3", s.l3);
    w.close(level, tag);
}

void write_slits(DocWriter& w, int32_t d, const char* tag, const idf_slits& slits,
                 const std::string& path) {
    // A count of zero or less leaves out the whole group, so no empty tag pair appears.
    if (slits.nslit < 1) return;
    // Unlike write_layer_list, nothing is added to the path here, so callers pass it complete,
    // with the final %slit.
    check_list(slits.slit, slits.nslit, path);
    w.open(d, tag);
    for (int32_t k = 1; k <= slits.nslit; ++k) {
        const idf_slit& slit = slits.slit(k);
        w.open(d + 1, "slit");
        write_shape(w, d + 2, "slitshape", slit.slitshape, true);
        w.quantity(d + 2, "slitdistancetosample", slit.slitdistancetosample);
        w.close(d + 1, "slit");
    }
    w.close(d, tag);
}

// A layer of a foil, window or stack: its quantities and elements only.
void write_foil_layer(DocWriter& w, int32_t e, const idf_layer& layer, const std::string& path) {
    // The levels are relative to e: with e = 7 the quantities go to level 8, each layerelement to
    // 9 and its name and concentration to 10.
    w.open(e, "layer");
    w.quantity(e + 1, "layerthickness", layer.layerthickness);
    w.quantity(e + 1, "layeruniformity", layer.layeruniformity);
    w.quantity(e + 1, "layerdensity", layer.layerdensity);
    const auto& le = layer.layerelements;
    // A layer without elements is still written with its three quantities; just the layerelements
    // group is left out.
    if (le.nlayerelement >= 1) {
        check_list(le.layerelement, le.nlayerelement, path + "%layerelements%layerelement");
        w.open(e + 1, "layerelements");
        for (int32_t m = 1; m <= le.nlayerelement; ++m) {
            w.open(e + 2, "layerelement");
            w.text(e + 3, "name", le.layerelement(m).name);
            w.quantity(e + 3, "concentration", le.layerelement(m).concentration);
            w.close(e + 2, "layerelement");
        }
        w.close(e + 1, "layerelements");
    }
    w.close(e, "layer");
}

// Serves the windows, detector layers and time-of-flight foils, where the tag directly encloses
// the layers. The path given is that of the group, and %layer is added here.
void write_layer_list(DocWriter& w, int32_t d, const char* tag, const idf_layers& layers,
                      const std::string& path) {
    if (layers.nlayer < 1) return;
    check_list(layers.layer, layers.nlayer, path + "%layer");
    w.open(d, tag);
    for (int32_t k = 1; k <= layers.nlayer; ++k)
        write_foil_layer(w, d + 1, layers.layer(k), path + "%layer");
    w.close(d, tag);
}

void write_foil(DocWriter& w, int32_t d, const char* tag, const idf_foil& foil,
                const std::string& path) {
    // Whether a foil exists is decided by its layer count alone: with nlayer = 0 neither the foil
    // tag nor its distance is written.
    if (foil.foillayers.nlayer < 1) return;
    w.open(d, tag);
    w.quantity(d + 1, "foildistancetosample", foil.foildistancetosample);
    check_list(foil.foillayers.layer, foil.foillayers.nlayer, path + "%foillayers%layer");
    // A foil has one more level than a plain layer list, because foillayers stands between the
    // foil tag and the layers. With d = 5 the layers therefore start at level 7.
    w.open(d + 1, "foillayers");
    for (int32_t k = 1; k <= foil.foillayers.nlayer; ++k)
        write_foil_layer(w, d + 2, foil.foillayers.layer(k), path + "%foillayers%layer");
    w.close(d + 1, "foillayers");
    w.close(d, tag);
}

// The levels are fixed, since a beam is written straight under a spectrum at level 3. The prefix p
// must already end in %, because the member names are joined to it directly.
void write_beam(DocWriter& w, const idf_beam& b, const std::string& p) {
    w.open(4, "beam");
    w.text(5, "beamparticle", b.beamparticle);
    w.integer(5, "beamZ", b.beamZ);
    w.quantity(5, "beammass", b.beammass);
    w.quantity(5, "beamenergy", b.beamenergy);
    w.quantity(5, "beamenergyspread", b.beamenergyspread);
    // The charge state block is governed by its own npoints, not by a count in the module arrays,
    // and its tag is opened only when there are points to enclose.
    if (b.beamchargestate.npoints >= 1) {
        w.open(5, "beamchargestate");
        write_block(w, b.beamchargestate, BlockKind::ArraysOnly, 5, 6, b.beamchargestate.npoints,
                    p + "beam%beamchargestate%");
        w.close(5, "beamchargestate");
    }
    w.quantity(5, "beamfluence", b.beamfluence);
    w.quantity(5, "beamcurrent", b.beamcurrent);
    w.quantity(5, "beamangularspread", b.beamangularspread);
    write_shape(w, 5, "beamshape", b.beamshape, false);
    write_slits(w, 5, "slitsbeforesample", b.slitsbeforesample, p + "beam%slitsbeforesample%slit");
    write_foil(w, 5, "beamfoil", b.beamfoil, p + "beam%beamfoil");
    w.close(4, "beam");
}

// Neither group contains a counted list, so no path is needed and both groups are opened for each
// spectrum without a test.
void write_geometry_instrument(DocWriter& w, const idf_spectrum& s) {
    const idf_geometry& g = s.geometry;
    w.open(4, "geometry");
    w.text(5, "geometrytype", g.geometrytype);
    w.quantity(5, "incidenceangle", g.incidenceangle);
    w.quantity(5, "scatteringangle", g.scatteringangle);
    w.quantity(5, "exitangle", g.exitangle);
    write_shape(w, 5, "spot", g.spot, false);
    w.close(4, "geometry");
    const idf_instrument& n = s.instrument;
    w.open(4, "instrument");
    w.text(5, "ionsource", n.ionsource);
    w.text(5, "accelerator", n.accelerator);
    w.text(5, "beamline", n.beamline);
    w.text(5, "chamber", n.chamber);
    w.text(5, "sampleholder", n.sampleholder);
    w.close(4, "instrument");
}

// The spectrum index i is needed in addition to the detection data, because one of the two signs
// of a dead layer is kept in a module array indexed by spectrum.
void write_detection(DocWriter& w, int32_t i, const idf_detection& d, const std::string& p) {
    w.open(4, "detection");
    write_slits(w, 5, "slitsaftersample", d.slitsaftersample,
                p + "detection%slitsaftersample%slit");
    write_foil(w, 5, "stoppingfoil", d.stoppingfoil, p + "detection%stoppingfoil");
    const idf_detector& det = d.detector;
    const std::string pd = p + "detection%detector%";
    w.open(5, "detector");
    w.text(6, "detectortype", det.detectortype);
    w.quantity(6, "solidangle", det.solidangle);
    write_shape(w, 6, "detectorshape", det.detectorshape, true);
    const idf_layer& dl = det.deadlayer;
    const auto& dle = dl.layerelements;
    // Either sign is enough. With a module count of 0 and two elements the dead layer is written
    // in full; with a count of 1 and no elements just its three quantities are written.
    if (NDEADLAYER_IDF.get(i) >= 1 || dle.nlayerelement >= 1) {
        w.open(6, "deadlayer");
        w.quantity(7, "layerthickness", dl.layerthickness);
        w.quantity(7, "layeruniformity", dl.layeruniformity);
        w.quantity(7, "layerdensity", dl.layerdensity);
        // Tested again because the module count alone may have opened the dead layer while its
        // element list is empty.
        if (dle.nlayerelement >= 1) {
            check_list(dle.layerelement, dle.nlayerelement,
                       pd + "deadlayer%layerelements%layerelement");
            w.open(7, "layerelements");
            for (int32_t m = 1; m <= dle.nlayerelement; ++m) {
                w.open(8, "layerelement");
                w.text(9, "name", dle.layerelement(m).name);
                w.quantity(9, "concentration", dle.layerelement(m).concentration);
                w.close(8, "layerelement");
            }
            w.close(7, "layerelements");
        }
        w.close(6, "deadlayer");
    }
    write_layer_list(w, 6, "entrancewindow", det.entrancewindow, pd + "entrancewindow");
    write_layer_list(w, 6, "detectorlayers", det.detectorlayers, pd + "detectorlayers");
    const idf_tof& tof = det.tof;
    // One foil with layers brings in the group, and write_layer_list then skips the empty one.
    // With 2 start layers and 0 stop layers the output has the length, the time resolution and
    // startfoil. A length without any foil layer does not open the group.
    if (tof.startfoil.nlayer >= 1 || tof.stopfoil.nlayer >= 1) {
        w.open(6, "tof");
        w.quantity(7, "toflength", tof.toflength);
        w.quantity(7, "toftimeresolution", tof.toftimeresolution);
        write_layer_list(w, 7, "startfoil", tof.startfoil, pd + "tof%startfoil");
        write_layer_list(w, 7, "stopfoil", tof.stopfoil, pd + "tof%stopfoil");
        w.close(6, "tof");
    }
    w.quantity(6, "distancedetectortosample", det.distancedetectortosample);
    w.close(5, "detector");
    // The electronics and amplifier tags are opened without a test, unlike the dead layer and tof
    // groups above.
    const idf_amplifier& a = d.electronics.amplifier;
    w.open(5, "electronics");
    w.open(6, "amplifier");
    w.text(7, "amplifiertype", a.amplifiertype);
    w.text(7, "pulseshape", a.pulseshape);
    w.quantity(7, "shapingtime", a.shapingtime);
    w.quantity(7, "risetime", a.risetime);
    w.quantity(7, "flattoptime", a.flattoptime);
    w.text(7, "pur", a.pur);
    w.quantity(7, "purtime", a.purtime);
    w.close(6, "amplifier");
    w.close(5, "electronics");
    w.close(4, "detection");
}

void write_calibrations(DocWriter& w, const idf_calibrations& c, const std::string& p) {
    const auto& eff = c.detectorefficiencies;
    const auto& res = c.detectorresolutions;
    const auto& cal = c.energycalibrations;
    // Leaving before the tag is opened avoids an empty calibrations group. One non-empty list is
    // enough to go on, which is why each section below tests its own count again.
    if (eff.ndetectorefficiency < 1 && res.ndetectorresolution < 1 && cal.nenergycalibration < 1)
        return;
    const std::string pc = p + "calibrations%";
    w.open(4, "calibrations");
    if (eff.ndetectorefficiency >= 1) {
        const std::string pe = pc + "detectorefficiencies%detectorefficiency";
        check_list(eff.detectorefficiency, eff.ndetectorefficiency, pe);
        w.open(5, "detectorefficiencies");
        for (int32_t j = 1; j <= eff.ndetectorefficiency; ++j) {
            const auto& e = eff.detectorefficiency(j);
            w.open(6, "detectorefficiency");
            w.text(7, "efficiencyion", e.efficiencyion);
            w.text(7, "efficiencymode", e.efficiencymode);
            // The mode selects which of the two stored blocks is written. With any other text the
            // entry keeps its ion and mode but gets no data block.
            const std::string mode = written_text(e.efficiencymode);
            if (mode == "energy") {
                w.open(7, "efficiency");
                // The (j) in the path is literal text, not the number of the entry, so each entry
                // passes the same path.
                write_block(w, e.efficiency, BlockKind::XY, 7, 8, e.efficiency.npoints,
                            pe + "(j)%efficiency%");
                w.close(7, "efficiency");
            } else if (mode == "line") {
                w.open(7, "lineefficiency");
                write_block(w, e.lineefficiency, BlockKind::LineEfficiency, 7, 8,
                            e.lineefficiency.npoints, pe + "(j)%lineefficiency%");
                w.close(7, "lineefficiency");
            }
            w.close(6, "detectorefficiency");
        }
        w.close(5, "detectorefficiencies");
    }
    // every parameter of an ordered list is written, a zero one too, so
    // that the later parameters keep their places
    auto parameters = [&](const char* group, const char* tag, const idf_quantity_list& l, int32_t n,
                          const std::string& path) {
        // The lambda returns before its list is checked or its group opened, so an entry without
        // parameters has just its ion and, for an energy calibration, its mode.
        if (n < 1) return;
        check_list(l, n, path);
        w.open(7, group);
        // For the values 3, 0 and 5 three tags are written. Without the last argument the 0 could
        // be left out, and 5 would then be taken for the second parameter.
        for (int32_t k = 1; k <= n; ++k) w.quantity(8, tag, l(k), true);
        w.close(7, group);
    };
    if (res.ndetectorresolution >= 1) {
        const std::string pr = pc + "detectorresolutions%detectorresolution";
        check_list(res.detectorresolution, res.ndetectorresolution, pr);
        w.open(5, "detectorresolutions");
        for (int32_t j = 1; j <= res.ndetectorresolution; ++j) {
            const auto& r = res.detectorresolution(j);
            w.open(6, "detectorresolution");
            w.text(7, "resolutionion", r.resolutionion);
            parameters("resolutionparameters", "resolutionparameter",
                       r.resolutionparameters.resolutionparameter,
                       r.resolutionparameters.nresolutionparameter,
                       pr + "(j)%resolutionparameters%resolutionparameter");
            w.close(6, "detectorresolution");
        }
        w.close(5, "detectorresolutions");
    }
    if (cal.nenergycalibration >= 1) {
        const std::string pe = pc + "energycalibrations%energycalibration";
        check_list(cal.energycalibration, cal.nenergycalibration, pe);
        w.open(5, "energycalibrations");
        for (int32_t j = 1; j <= cal.nenergycalibration; ++j) {
            const auto& e = cal.energycalibration(j);
            w.open(6, "energycalibration");
            w.text(7, "calibrationion", e.calibrationion);
            // This mode is written but selects nothing here: the parameters have the same form for
            // each mode, in contrast to efficiencymode above.
            w.text(7, "calibrationmode", e.calibrationmode);
            parameters("calibrationparameters", "calibrationparameter",
                       e.calibrationparameters.calibrationparameter,
                       e.calibrationparameters.ncalibrationparameter,
                       pe + "(j)%calibrationparameters%calibrationparameter");
            w.close(6, "energycalibration");
        }
        w.close(5, "energycalibrations");
    }
    w.close(4, "calibrations");
}

}  // namespace

// Writes no enclosing tag: the caller opens one and passes a level one deeper, as write_reactions
// does with the tag at 6 and the fields at 7.
void write_reaction_fields(DocWriter& w, int32_t level, const idf_reaction& r) {
    w.text(level, "initialtargetparticle", r.initialtargetparticle);
    w.text(level, "incidentparticle", r.incidentparticle);
    w.text(level, "exitparticle", r.exitparticle);
    w.text(level, "finaltargetparticle", r.finaltargetparticle);
    const idf_quantity q = r.reactionQ;
    w.quantity(level, "reactionQ", q);
}

namespace {

void write_reactions(DocWriter& w, const idf_reactions& r, const std::string& p) {
    const auto& rl = r.reactionlist;
    // A technique without reactions still gives a group, holding just the technique, and reactions
    // without a technique are written too. Both must be missing for the group to be left out.
    if (blank(r.technique.view()) && rl.nreaction < 1) return;
    w.open(4, "reactions");
    w.text(5, "technique", r.technique);
    if (rl.nreaction >= 1) {
        check_list(rl.reaction, rl.nreaction, p + "reactions%reactionlist%reaction");
        w.open(5, "reactionlist");
        for (int32_t j = 1; j <= rl.nreaction; ++j) {
            w.open(6, "reaction");
            write_reaction_fields(w, 7, rl.reaction(j));
            w.close(6, "reaction");
        }
        w.close(5, "reactionlist");
    }
    w.close(4, "reactions");
}

}  // namespace

// The four forms of a data group: used for the measured data (level 5)
// and for a simulation's data (level 8).
void write_data_form(DocWriter& w, int32_t level, const char* mode_text, int32_t n,
                     const idf_xydata& simple, const idf_xydata& line, const idf_complexdata& c,
                     const idf_file& file, const std::string& path) {
    // At most one form is written, the one the mode names. An empty or unknown mode matches no
    // branch, so nothing is written and the caller's enclosing group stays without a data form.
    const std::string mode = written_text(mode_text);
    const int32_t l = level;
    if (mode == "simple") {
        w.open(l, "simpledata");
        // The number of points is the caller's n, not simple.npoints. write_data brings the two
        // into line through count_for_mode first, and any other caller has to pass a fitting count
        // as well.
        write_block(w, simple, BlockKind::XY, l, l, n, path + "simpledata%");
        w.close(l, "simpledata");
    } else if (mode == "line") {
        w.open(l, "linedata");
        write_block(w, line, BlockKind::Line, l, l, n, path + "linedata%");
        w.close(l, "linedata");
    } else if (mode == "complex") {
        const std::string pc = path + "complexdata%";
        const auto& dd = c.datadimensions;
        w.open(l, "complexdata");
        w.open(l + 1, "datadimensions");
        w.integer(l + 2, "datadimensionx", dd.datadimensionx);
        w.integer(l + 2, "datadimensiony", dd.datadimensiony);
        w.close(l + 1, "datadimensions");
        // The number of axes is taken from the data dimensions and not from the axis list, so each
        // direction writes as many axis tags as its dimension says, and a direction of zero or
        // less has no group.
        auto axes = [&](const char* tag, const idf_axes& a, int32_t n_axes, const char* p) {
            if (n_axes < 1) return;
            check_list(a.axis, n_axes, pc + p);
            w.open(l + 1, tag);
            for (int32_t k = 1; k <= n_axes; ++k) {
                w.open(l + 2, "axis");
                w.text(l + 3, "axisname", a.axis(k).axisname);
                w.text(l + 3, "axisunit", a.axis(k).axisunit);
                w.close(l + 2, "axis");
            }
            w.close(l + 1, tag);
        };
        axes("xaxes", c.xaxes, dd.datadimensionx, "xaxes%axis");
        axes("yaxes", c.yaxes, dd.datadimensiony, "yaxes%axis");
        // Without entries the dimensions and axes are still written; just the dataentries group is
        // missing.
        if (n >= 1) {
            check_list(c.dataentries.dataentry, n, pc + "dataentries%dataentry");
            // Each entry has one item per dimension, x first and then y. A negative dimension
            // counts as zero before the sum: 2 and 1 give 3 items, while 2 and -1 give 2 and not
            // 1.
            const int32_t items = std::max(dd.datadimensionx, 0) + std::max(dd.datadimensiony, 0);
            w.open(l + 1, "dataentries");
            for (int32_t k = 1; k <= n; ++k) {
                const idf_dataentry& e = c.dataentries.dataentry(k);
                w.open(l + 2, "dataentry");
                w.text(l + 3, "timestamp", e.timestamp);
                w.text(l + 3, "line", e.line);
                // Each entry has an item list of its own, so the check is repeated inside the loop
                // with the common item count.
                check_list(e.dataitem, items, pc + "dataentries%dataentry(k)%dataitem");
                // zero items are written too: an item's place is its meaning
                for (int32_t m = 1; m <= items; ++m)
                    IDF_WRITETAGWITHCONTENT_REAL(w.unit, l + 3, "dataitem", w.attributes,
                                                 e.dataitem(m), true);
                w.close(l + 2, "dataentry");
            }
            w.close(l + 1, "dataentries");
        }
        w.close(l, "complexdata");
    } else if (mode == "datafile") {
        // This form carries only the three texts that describe the file; n and the point arrays
        // are not used.
        w.open(l, "datafile");
        w.text(l + 1, "filename", file.filename);
        w.text(l + 1, "fileformat", file.fileformat);
        w.text(l + 1, "filesource", file.filesource);
        w.close(l, "datafile");
    }
}

// The count of a data group by its mode, as the stored mode names it.
void count_for_mode(std::string_view mode, int32_t& n, const idf_xydata& simple,
                    const idf_xydata& line, const idf_complexdata& c) {
    std::string m(mode);  // blank-padded, leading blanks kept
    for (char& ch : m)
        if (ch == '\0') ch = ' ';
    // Eight characters hold the longest of the names, datafile. When no name matches, n keeps the
    // value the caller put in, so the count in the module array stands for a blank or unknown
    // mode.
    const Text<8> t(m);
    if (t == "simple")
        n = simple.npoints;
    else if (t == "line")
        n = line.npoints;
    else if (t == "complex")
        n = c.dataentries.ndataentries;
    else if (t == "datafile")
        n = 0;
}

namespace {

void write_data(DocWriter& w, int32_t i, const idf_data& d, const std::string& p) {
    // Starts from the count in the module array, which count_for_mode replaces with the count held
    // by the data itself when it knows the mode.
    int32_t n = NDATAPOINTS_IDF.get(i);
    count_for_mode(d.datamode.view(), n, d.simpledata, d.linedata, d.complexdata);
    // Writing can therefore change module state. With 0 in the array and 120 points under mode
    // simple, n becomes 120 and is stored back, so the array agrees with what is written.
    if (n != NDATAPOINTS_IDF.get(i)) store_count(NDATAPOINTS_IDF, i, n);
    // Has to follow the count update, since n may have changed there. A positive count with both
    // modes blank still opens the group, but write_data_form then finds no mode to write.
    if (blank(d.datamode.view()) && blank(d.channelmode.view()) && n < 1) return;
    w.open(4, "data");
    w.text(5, "datamode", d.datamode);
    w.text(5, "channelmode", d.channelmode);
    const std::string mode = written_text(d.datamode);
    write_data_form(w, 5, mode.c_str(), n, d.simpledata, d.linedata, d.complexdata, d.datafile,
                    p + "data%");
    w.close(4, "data");
}

}  // namespace

namespace {

// A log time with its units: the validator takes a log time only with a units attribute, so one
// that was read without units (or set by a client) is written in seconds, which both of the
// times' quantities accept.
void write_log_time(DocWriter& w, const char* tag, const Text<100>& time, const Text<100>& units) {
    // Without a time no tag is written, even when units are stored.
    if (written_text(time.view()).empty()) return;
    TagAttributes a;
    a.names[0] = "units";
    const std::string u = written_text(units.view());
    a.values[0] = u.empty() ? std::string("s") : u;
    // Gives the number of name and value pairs filled in above, and has to grow with them if
    // another attribute is added.
    a.count = 1;
    // The time goes out as the stored view, while the units were passed through written_text
    // first. Level 5 is fixed because the log group is opened at level 4 by write_spectra.
    IDF_WRITETAGWITHCONTENT_STRING(w.unit, 5, tag, a, time.view(), w.write_empty);
}

}  // namespace

void write_spectra(DocWriter& w) {
    const auto& sp = SAMPLE.spectra;
    if (sp.nspectra < 1) return;
    // One check covers the whole list, so the loop below can take sp.spectrum(i) for each i up to
    // nspectra.
    check_list(sp.spectrum, sp.nspectra, "sample%spectra%spectrum");
    // The (i) is literal text, so one prefix serves all the spectra and can be built before the
    // loop. The % at the end lets the helpers append member names directly.
    const std::string p = "sample%spectra%spectrum(i)%";
    w.open(2, "spectra");
    for (int32_t i = 1; i <= sp.nspectra; ++i) {
        const idf_spectrum& s = sp.spectrum(i);
        w.open(3, "spectrum");
        // The log and environment groups are opened for each spectrum, even when all five times
        // are blank.
        w.open(4, "log");
        write_log_time(w, "realtime", s.log.realtime, s.log.realtimeunits);
        write_log_time(w, "livetime", s.log.livetime, s.log.livetimeunits);
        write_log_time(w, "deadtime", s.log.deadtime, s.log.deadtimeunits);
        write_log_time(w, "starttime", s.log.starttime, s.log.starttimeunits);
        write_log_time(w, "stoptime", s.log.stoptime, s.log.stoptimeunits);
        w.close(4, "log");
        w.open(4, "environment");
        w.quantity(5, "temperature", s.environment.temperature);
        w.quantity(5, "pressure", s.environment.pressure);
        w.close(4, "environment");
        write_beam(w, s.beam, p);
        write_geometry_instrument(w, s);
        // Detection and data receive i because they read module arrays indexed by spectrum; beam,
        // calibrations and reactions need just the structure.
        write_detection(w, i, s.detection, p);
        write_calibrations(w, s.calibrations, p);
        write_reactions(w, s.reactions, p);
        write_data(w, i, s.data, p);
        write_process(w, i, s, p);
        w.close(3, "spectrum");
    }
    w.close(2, "spectra");
}

}  // namespace sarnow::core
