// GET_AUXILIARY_VARIABLES_IDF: the exported counts, the mode lists and the
// data modes made to agree with a tree that a client has filled.
#include "idf/src/writer.hpp"

namespace sarnow::core {

namespace {

// The count rule: a count member of 1 or more stands (and must not reach
// past its list); otherwise an allocated list gives its size, which is
// written back into the tree.
template <class T>
int32_t derive(int32_t& member, const List<T>& list, const std::string& path) {
    // A positive count wins over the list size: with member 3 and a list of 5 the result is 3, and
    // entries 4 and 5 stay uncounted. check_list sees the count before a caller uses it as a loop
    // bound.
    if (member >= 1) {
        check_list(list, member, path);
        return member;
    }
    // member is a reference, so this changes the client's tree, and a second run then finds a
    // positive count and takes the branch above. With no list a member of -1 stays -1 in the tree,
    // while the caller gets 0 and its loop does not run.
    if (list.is_allocated()) member = list.size;
    return std::max(member, 0);
}

// The value is always the last argument, and the overloads differ only in how many indices come
// before it; the shorter ones fill the missing indices with 1. A zero is not stored, so the slot
// keeps what it held.
void put(CountArray& a, int32_t i, int32_t j, int32_t k, int32_t v) {
    if (v != 0) store_count(a, i, j, k, v);
}
void put(CountArray& a, int32_t i, int32_t v) {
    put(a, i, 1, 1, v);
}
void put(CountArray& a, int32_t i, int32_t j, int32_t v) {
    put(a, i, j, 1, v);
}

void set_mode(Mode8Array& a, int32_t i, int32_t j, const char* mode) {
    store_mode(a, i, j, mode);
}

bool text_set(std::string_view s) {
    return !written_text(s).empty();
}

// Walks one layer list: the layer count goes to count at i, the element count of each layer to
// elements at (i, j). Two layers with 3 and 1 elements give count(i) = 2, elements(i, 1) = 3 and
// elements(i, 2) = 1. Both levels go through derive, so missing counts are also filled in the
// tree.
void foil(int32_t i, idf_layers& layers, CountArray& count, CountArray& elements,
          const std::string& path) {
    const int32_t n = derive(layers.nlayer, layers.layer, path + "%layer");
    put(count, i, n);
    for (int32_t j = 1; j <= n; ++j) {
        auto& le = layers.layer(j).layerelements;
        put(elements, i, j,
            derive(le.nlayerelement, le.layerelement,
                   path + "%layer(j)%layerelements%layerelement"));
    }
}

// At most one of mode and kind is set, and both stay null when no data is found. The dimensions
// are filled for complex data only.
struct DataCounts {
    int32_t points = 0;
    int32_t dimx = 0, dimy = 0;
    const char* mode = nullptr;  // the mode the data names, when rules 1 to 4 hold
    const char* kind = nullptr;  // the kind of the first allocated list (rule 5)
};

// The rules shared by the measured and the simulated data.
DataCounts derive_data(int32_t& npoints_simple, int32_t& npoints_line, idf_complexdata& c,
                       const idf_xydata& simple, const idf_xydata& line, const idf_file& file,
                       const std::string& path) {
    // The first match wins: explicit counts come before the file name, and the file name before
    // list sizes. With npoints_simple 0, npoints_line 512 and a file name present, the result is
    // "line" with 512 points. The two count references belong to the same tree nodes that simple
    // and line show as const, so writing them updates the tree.
    DataCounts r;
    // Fills a dimension from its axis list only when the client left it below 1, so an explicit
    // value stands even if the axis has another length. The results are clamped, so a negative
    // dimension without an axis is reported as 0.
    auto dims = [&] {
        auto& dd = c.datadimensions;
        if (dd.datadimensionx < 1 && c.xaxes.axis.is_allocated())
            dd.datadimensionx = c.xaxes.axis.size;
        if (dd.datadimensiony < 1 && c.yaxes.axis.is_allocated())
            dd.datadimensiony = c.yaxes.axis.size;
        r.dimx = std::max(dd.datadimensionx, 0);
        r.dimy = std::max(dd.datadimensiony, 0);
    };
    auto& entries = c.dataentries;
    if (npoints_simple >= 1) {
        r.mode = "simple";
        r.points = npoints_simple;
    } else if (npoints_line >= 1) {
        r.mode = "line";
        r.points = npoints_line;
    } else if (entries.ndataentries >= 1) {
        check_list(entries.dataentry, entries.ndataentries,
                   path + "complexdata%dataentries%dataentry");
        r.mode = "complex";
        r.points = entries.ndataentries;
        dims();
    } else if (text_set(file.filename.view())) {
        // points stays 0 here, and since the list search below is skipped, allocated lists beside
        // a file name do not get their counts filled in.
        r.mode = "datafile";
    } else {
        // The order of this table is the order of the search: if x and xerror are absent and y
        // holds 1024 values, the count is 1024. The int in each pair carries no meaning.
        const std::pair<const idf_real_list*, int> simple_lists[] = {
            {&simple.x, 0}, {&simple.xerror, 0}, {&simple.y, 0}, {&simple.yerror, 0}};
        for (const auto& [l, unused] : simple_lists) {
            (void)unused;
            if (l->is_allocated()) {
                r.kind = "simple";
                // The size goes into the tree as well as the result. After a size of 1 or more,
                // another call would match the count test at the top and report mode instead of
                // kind.
                r.points = npoints_simple = l->size;
                // An allocated list ends the search even when its size is 0; later lists are then
                // not looked at.
                return r;
            }
        }
        if (line.line.is_allocated()) {
            r.kind = "line";
            r.points = npoints_line = line.line.size;
            return r;
        }
        for (const idf_real_list* l : {&line.y, &line.yerror}) {
            if (l->is_allocated()) {
                r.kind = "line";
                r.points = npoints_line = l->size;
                return r;
            }
        }
        if (entries.dataentry.is_allocated()) {
            r.kind = "complex";
            r.points = entries.ndataentries = entries.dataentry.size;
            dims();
        }
    }
    return r;
}

// i is the first index of every table filled here, and s is the matching tree node, which the
// derive calls modify. The "(i)" and "(j)" in the paths are literal text, not the index values.
void derive_spectrum(int32_t i, idf_spectrum& s) {
    const std::string p = "sample%spectra%spectrum(i)%";
    auto& det = s.detection.detector;
    foil(i, s.detection.stoppingfoil.foillayers, NSTOPPINGFOILLAYERS_IDF, NSTOPPINGFOILELS_IDF,
         p + "detection%stoppingfoil%foillayers");
    auto& cs = s.beam.beamchargestate;
    put(nbeamchargestate_idf, i, derive(cs.npoints, cs.x, p + "beam%beamchargestate%x"));
    foil(i, s.beam.beamfoil.foillayers, NBEAMFOILLAYERS_IDF, NBEAMFOILELS_IDF,
         p + "beam%beamfoil%foillayers");
    foil(i, det.entrancewindow, NENTRANCEWINDOW_IDF, NENTRANCEWINDOWELS_IDF,
         p + "detection%detector%entrancewindow");
    foil(i, det.detectorlayers, NDETECTORLAYERS_IDF, NDETECTORLAYERSELS_IDF,
         p + "detection%detector%detectorlayers");
    foil(i, det.tof.startfoil, NTOFSTARTFOIL_IDF, NTOFSTARTFOILELS_IDF,
         p + "detection%detector%tof%startfoil");
    foil(i, det.tof.stopfoil, NTOFSTOPFOIL_IDF, NTOFSTOPFOILELS_IDF,
         p + "detection%detector%tof%stopfoil");
    auto& after = s.detection.slitsaftersample;
    put(NSLITSAFTERSAMPLE_IDF, i,
        derive(after.nslit, after.slit, p + "detection%slitsaftersample%slit"));
    auto& before = s.beam.slitsbeforesample;
    put(NSLITSBEFORESAMPLE_IDF, i,
        derive(before.nslit, before.slit, p + "beam%slitsbeforesample%slit"));
    // a dead layer is there when it holds elements or any of its quantities
    auto& dl = det.deadlayer;
    const int32_t dead = derive(dl.layerelements.nlayerelement, dl.layerelements.layerelement,
                                p + "detection%detector%deadlayer%layerelements%layerelement");
    put(NDEADLAYERELS_IDF, i, dead);
    // The flag is 1 however many elements there are. A layer with only a thickness of 50 stores no
    // element count but still sets the flag.
    if (dead >= 1 || dl.layerthickness.value != 0 || dl.layeruniformity.value != 0 ||
        dl.layerdensity.value != 0)
        put(NDEADLAYER_IDF, i, 1);

    auto& eff = s.calibrations.detectorefficiencies;
    const int32_t ne = derive(eff.ndetectorefficiency, eff.detectorefficiency,
                              p + "calibrations%detectorefficiencies%detectorefficiency");
    put(NDETECTOREFFICIENCY_IDF, i, ne);
    for (int32_t j = 1; j <= ne; ++j) {
        auto& curve = eff.detectorefficiency(j);
        // Stores the entry count and the mode name of curve j together, so that the two tables
        // agree.
        auto mode = [&](const char* m, int32_t n) {
            put(NDETECTOREFFICIENCYENTRIES_IDF, i, j, n);
            store_mode(efficiencymode_idf, i, j, m);
        };
        // Both counts are tested before either list. If efficiency.x holds 10 values without a
        // count and lineefficiency.npoints is 5, the curve is "line" with 5 entries. A curve with
        // neither stores nothing.
        if (curve.efficiency.npoints >= 1) {
            mode("energy", curve.efficiency.npoints);
        } else if (curve.lineefficiency.npoints >= 1) {
            mode("line", curve.lineefficiency.npoints);
        } else if (curve.efficiency.x.is_allocated()) {
            curve.efficiency.npoints = curve.efficiency.x.size;
            mode("energy", curve.efficiency.npoints);
        } else if (curve.lineefficiency.line.is_allocated()) {
            curve.lineefficiency.npoints = curve.lineefficiency.line.size;
            mode("line", curve.lineefficiency.npoints);
        }
    }
    auto& res = s.calibrations.detectorresolutions;
    const int32_t nr = derive(res.ndetectorresolution, res.detectorresolution,
                              p + "calibrations%detectorresolutions%detectorresolution");
    put(NDETECTORRESOLUTION_IDF, i, nr);
    for (int32_t j = 1; j <= nr; ++j) {
        auto& rp = res.detectorresolution(j).resolutionparameters;
        put(NRESOLUTIONPARAMETER_IDF, i, j,
            derive(rp.nresolutionparameter, rp.resolutionparameter,
                   p + "calibrations%detectorresolutions%detectorresolution(j)%"
                       "resolutionparameters%resolutionparameter"));
    }
    auto& cal = s.calibrations.energycalibrations;
    const int32_t nc = derive(cal.nenergycalibration, cal.energycalibration,
                              p + "calibrations%energycalibrations%energycalibration");
    put(NENERGYCALIBRATION_IDF, i, nc);
    for (int32_t j = 1; j <= nc; ++j) {
        auto& cp = cal.energycalibration(j).calibrationparameters;
        put(NCALIBRATIONPARAMETER_IDF, i, j,
            derive(cp.ncalibrationparameter, cp.calibrationparameter,
                   p + "calibrations%energycalibrations%energycalibration(j)%"
                       "calibrationparameters%calibrationparameter"));
    }
    auto& rl = s.reactions.reactionlist;
    put(NREACTION_IDF, i, derive(rl.nreaction, rl.reaction, p + "reactions%reactionlist%reaction"));

    // the measured data
    auto& d = s.data;
    const DataCounts m = derive_data(d.simpledata.npoints, d.linedata.npoints, d.complexdata,
                                     d.simpledata, d.linedata, d.datafile, p + "data%");
    // Only a mode is recorded for measured data. When the points came from a list size, kind is
    // set instead: the point count below is still stored, but datamode and its table entry are
    // left alone.
    if (m.mode) {
        d.datamode = m.mode;
        set_mode(datamode_idf, i, 1, m.mode);
    }
    put(NDATAPOINTS_IDF, i, m.points);
    put(DATADIMENSIONX_IDF, i, m.dimx);
    put(DATADIMENSIONY_IDF, i, m.dimy);

    // the simulations
    auto& sims = s.process.simulations;
    const std::string ps = p + "process%simulations%simulation";
    const int32_t nsim = derive(sims.nsimulation, sims.simulation, ps);
    put(NSIMULATION_IDF, i, nsim);
    for (int32_t j = 1; j <= nsim; ++j) {
        idf_simulation& sim = sims.simulation(j);
        auto& ph = sim.physics;
        const std::string pp = ps + "(j)%physics%";
        // Each physics list is handled in two steps: its own count at (i, j), then the points of
        // entry k at (i, j, k), taken from the x list when no count is given.
        const int32_t ncs = derive(ph.crosssections.ncrosssection, ph.crosssections.crosssection,
                                   pp + "crosssections%crosssection");
        put(NCROSSSECTION_IDF, i, j, ncs);
        for (int32_t k = 1; k <= ncs; ++k) {
            auto& b = ph.crosssections.crosssection(k).crosssectiondata;
            put(NCROSSSECTIONPOINTS_IDF, i, j, k,
                derive(b.npoints, b.x, pp + "crosssections%crosssection(k)%crosssectiondata%x"));
        }
        const int32_t nsp =
            derive(ph.stoppingpowers.nstoppingpower, ph.stoppingpowers.stoppingpower,
                   pp + "stoppingpowers%stoppingpower");
        put(NSTOPPINGPOWER_IDF, i, j, nsp);
        for (int32_t k = 1; k <= nsp; ++k) {
            auto& b = ph.stoppingpowers.stoppingpower(k).stoppingpowerdata;
            put(NSTOPPINGPOWERPOINTS_IDF, i, j, k,
                derive(b.npoints, b.x, pp + "stoppingpowers%stoppingpower(k)%stoppingpowerdata%x"));
        }
        const int32_t nes = derive(ph.energyspreads.nenergyspread, ph.energyspreads.energyspread,
                                   pp + "energyspreads%energyspread");
        put(NENERGYSPREAD_IDF, i, j, nes);
        for (int32_t k = 1; k <= nes; ++k) {
            auto& b = ph.energyspreads.energyspread(k).energyspreaddata;
            put(NENERGYSPREADPOINTS_IDF, i, j, k,
                derive(b.npoints, b.x, pp + "energyspreads%energyspread(k)%energyspreaddata%x"));
        }
        const DataCounts sd =
            derive_data(sim.simpledata.npoints, sim.linedata.npoints, sim.complexdata,
                        sim.simpledata, sim.linedata, sim.datafile, ps + "(j)%");
        if (sd.mode) {
            sim.datamode = sd.mode;
            set_mode(simdatamode_idf, i, j, sd.mode);
        } else if (sd.kind) {
            // Unlike for the measured data, a kind found from a list reaches the exported table
            // here, while sim.datamode in the tree stays as the client left it.
            set_mode(simdatamode_idf, i, j, sd.kind);
        }
        put(NSIMPOINTS_IDF, i, j, sd.points);
        put(SIMDIMENSIONX_IDF, i, j, sd.dimx);
        put(SIMDIMENSIONY_IDF, i, j, sd.dimy);
    }

    // time stamps and lines of the complex data: flags taken from the first entry
    auto& entries = d.complexdata.dataentries.dataentry;
    // An allocated list can have size 0, so the size is tested before entries(1) is read.
    if (entries.is_allocated() && entries.size >= 1) {
        if (text_set(entries(1).timestamp.view())) put(NDATATIMESTAMP_IDF, i, 1);
        if (text_set(entries(1).line.view())) put(NDATALINE_IDF, i, 1);
    }
}

bool derive_all() {
    auto& sp = SAMPLE.spectra;
    // Same rule as derive, except that a negative count without a list is overwritten with 0 in
    // the tree.
    if (sp.nspectra >= 1) {
        check_list(sp.spectrum, sp.nspectra, "sample%spectra%spectrum");
    } else {
        sp.nspectra = sp.spectrum.is_allocated() ? sp.spectrum.size : 0;
    }
    IDFNSPECTRA = sp.nspectra;
    IDFNELEMENTS = SAMPLE.elementsandmolecules.nelements;
    IDFNMOLECULES = SAMPLE.elementsandmolecules.nmolecules;
    idfnfoillayers = 20;
    idfnefficiencies = 20;
    {
        // The braces limit the lifetime of counted to this one call; it is destroyed before the
        // first count is stored below.
        const TablesGrowAsCounted counted;
        ALLOCATE_SECONDARY_VARIABLES_IDF();
    }

    auto& ps = SAMPLE.structure.pointbypointstructure;
    const std::string pp = "sample%structure%pointbypointstructure%pbpelement";
    if (ps.npbpelement >= 1) {
        check_list(ps.pbpelement, ps.npbpelement, pp);
    } else {
        ps.npbpelement = ps.pbpelement.is_allocated() ? ps.pbpelement.size : 0;
    }
    NPBP_ELEMENT_IDF = ps.npbpelement;
    // Fills two levels: the number of pbp entries of element i, then the points of each entry at
    // (i, j).
    for (int32_t i = 1; i <= NPBP_ELEMENT_IDF; ++i) {
        auto& e = ps.pbpelement(i);
        const int32_t nb = derive(e.npbp, e.pbp, pp + "(i)%pbp");
        put(NPBP_IDF, i, nb);
        for (int32_t j = 1; j <= nb; ++j)
            put(NLAYERSPBP_IDF, i, j, derive(e.pbp(j).npoints, e.pbp(j).x, pp + "(i)%pbp(j)%x"));
    }
    // nspectra was checked or derived above, so the index stays within the list; with 0 spectra
    // nothing runs.
    for (int32_t i = 1; i <= sp.nspectra; ++i) derive_spectrum(i, sp.spectrum(i));
    return true;
}

}  // namespace

}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void GET_AUXILIARY_VARIABLES_IDF(void) {
    run_export(kRuleAuxiliary, "get_auxiliary_variables_idf", [] {
        try {
            // The walk reports failure by exception only, so a normal return is always true. A
            // ListShort can come from any depth and is turned into a false result here. Counts
            // stored before it was thrown remain: if spectrum 2 fails, those of spectrum 1 are
            // already in the tree and the tables.
            return derive_all();
        } catch (const ListShort& s) {
            fail_list_short(s);
            return false;
        }
    });
}
