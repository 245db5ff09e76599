// The value store's rows of a spectrum's process subtree: the physics
// defaults, the cross-section, stopping-power and energy-spread tables of
// each simulation, and the simulation's own values and data.
#include "idf/src/values.hpp"
#include "idf/src/writer.hpp"

namespace sarnow::core {

namespace {

// Looks up list element k counting from 1, and gives nullptr when the counter points at no
// element: with size 2, k = 0 and k = 3 both give nullptr. The callers turn that nullptr into
// no_place() for a tag they know and into Row::Skip for one they don't.
template <class T>
T* entry(List<T>& l, int32_t k) {
    return k >= 1 && k <= l.size ? &l(k) : nullptr;
}

// Tests the tag alone, so the caller must already know which element it is in. Several functions
// end by calling it, and its Row::Skip then means that neither the caller nor this function knows
// the tag.
Row code_rows(idf_computercode& c) {
    const std::string& t = TAG_IDF;
    if (t == "name") return store(c.name);
    if (t == "version") return store(c.version);
    if (t == "builddate") return store(c.builddate);
    if (t == "releasedate") return store(c.releasedate);
    return Row::Skip;
}

// Serves the physics defaults and the override of a single energy spread, which share one type.
// Beam size and detector aperture are matched by tag alone, though they are stored one level
// deeper, in geometricspread.
Row spread_switch_rows(idf_energyspreaddefault& e) {
    const std::string& t = TAG_IDF;
    if (t == "energylossstraggling") return store(e.energylossstraggling);
    if (t == "multiplescattering") return store(e.multiplescattering);
    if (t == "Dopplereffect") return store(e.Dopplereffect);
    if (t == "beamangularspread") return store(e.beamangularspread);
    if (t == "beamsize") return store(e.geometricspread.beamsize);
    if (t == "detectoraperture") return store(e.geometricspread.detectoraperture);
    if (t == "Tschalareffect") return store(e.Tschalareffect);
    return code_rows(e.computercode);
}

// The element at depth 6 picks the group first, because the computer code tags are the same in all
// three groups and the tag alone could not tell them apart.
Row defaults_rows(idf_physicsdefaults& d) {
    const std::string& t = TAG_IDF;
    if (at(6) == "crosssectiondefault") {
        auto& c = d.crosssectiondefault;
        if (t == "Rutherford") return store(c.Rutherford);
        if (t == "screening") return store(c.screening);
        return code_rows(c.computercode);
    }
    if (at(6) == "stoppingpowerdefault") return code_rows(d.stoppingpowerdefault.computercode);
    if (at(6) == "energyspreaddefault") return spread_switch_rows(d.energyspreaddefault);
    return Row::Skip;
}

bool is_file_tag(const std::string& t) {
    return t == "filename" || t == "fileformat" || t == "filesource";
}

// The last return takes whatever tag is left, so call this only after is_file_tag has said yes;
// any other tag would land in filesource.
Row file_rows(idf_file& f) {
    const std::string& t = TAG_IDF;
    if (t == "filename") return store(f.filename);
    if (t == "fileformat") return store(f.fileformat);
    return store(f.filesource);
}

bool is_array(const std::string& t) {
    return t == "x" || t == "xerror" || t == "y" || t == "yerror";
}

// A tag that is none of the first three gives yerror, so is_array must have accepted the tag
// before.
idf_real_list& array_of(idf_xydata& b, const std::string& t) {
    return t == "x" ? b.x : t == "xerror" ? b.xerror : t == "y" ? b.y : b.yerror;
}

// The data block of a physics table: axis texts and the four arrays with
// the table's point-count check.
Row table_data_rows(idf_xydata& b, int32_t expected, const char* count_name) {
    const std::string& t = TAG_IDF;
    // Axis texts count only directly inside an axis element, and the innermost open tag then says
    // which axis of the block receives them.
    if ((t == "axisname" || t == "axisunit") && is_axis(innermost()))
        return store_axis_text(*axis_of(b, innermost()));
    if (is_array(t)) {
        const Row r = store_reals(array_of(b, t), Overflow::Cut);
        // The point count is compared only after the values were stored; a skip or a failure goes
        // back to the caller as it is.
        if (r != Row::Done) return r;
        return store_point_count_check("cross section", count_name, expected);
    }
    return Row::Skip;
}

// Indices into the point count tables: i is the spectrum counter and j the simulation counter. The
// table functions add their own entry counter as the third index.
struct Place {
    int32_t i, j, k;
};

// The tests by tag come first and hold at any depth below the list; the override and data blocks
// are then told apart by the element at depth 10. A null sim also leaves c null, so both cases end
// the same way.
Row crosssection_rows(idf_simulation* sim, const Place& p) {
    const std::string& t = TAG_IDF;
    idf_crosssection* c =
        sim ? entry(sim->physics.crosssections.crosssection, counter.ncrosssection) : nullptr;
    // Runs the body only when the current entry exists. A known tag without an entry thus becomes
    // no_place() instead of a null dereference.
    auto place = [&](auto&& body) -> Row { return c ? body(*c) : no_place(); };
    if (t == "crosssectionframe")
        return place([](idf_crosssection& x) { return store(x.crosssectionframe); });
    if (t == "crosssectiontype")
        return place([](idf_crosssection& x) { return store(x.crosssectiontype); });
    if (t == "energyminimum")
        return place([](idf_crosssection& x) { return store_quantity(x.energyminimum); });
    if (t == "energymaximum")
        return place([](idf_crosssection& x) { return store_quantity(x.energymaximum); });
    if (is_reaction_tag(t))
        return place([](idf_crosssection& x) { return reaction_rows(x.reaction); });
    if (is_file_tag(t))
        return place([](idf_crosssection& x) {
            // The source is not read from the document but follows from what is found: a file tag,
            // an override or a data block each set it, and the last one read wins.
            x.crosssectionsource = "file";
            return file_rows(x.crosssectionfile);
        });
    if (at(10) == "crosssectionoverride") {
        // Must list the same tags that the lines below and code_rows store. A tag added there but
        // not here would be skipped silently, instead of reported, when there is no entry.
        const bool known = t == "Rutherford" || t == "screening" || t == "name" || t == "version" ||
                           t == "builddate" || t == "releasedate";
        if (!c) return known ? no_place() : Row::Skip;
        c->crosssectionsource = "override";
        auto& o = c->crosssectionoverride;
        if (t == "Rutherford") return store(o.Rutherford);
        // written by the writer, so kept on reading too
        if (t == "screening") return store(o.screening);
        return code_rows(o.computercode);
    }
    if (at(10) == "crosssectiondata") {
        if (!c) return is_array(t) || t == "axisname" || t == "axisunit" ? no_place() : Row::Skip;
        c->crosssectionsource = "data";
        return table_data_rows(c->crosssectiondata,
                               NCROSSSECTIONPOINTS_IDF.get(p.i, p.j, counter.ncrosssection),
                               "ncrosssectionpoints_idf");
    }
    return Row::Skip;
}

Row stoppingpower_rows(idf_simulation* sim, const Place& p) {
    const std::string& t = TAG_IDF;
    idf_stoppingpower* s =
        sim ? entry(sim->physics.stoppingpowers.stoppingpower, counter.nstoppingpower) : nullptr;
    // This one check covers the direct uses of s down to the file tags. A tag added to those lines
    // must be added here too, or it would dereference a null s.
    const bool named = t == "ion" || t == "ionchargestate" || t == "targetelement" ||
                       t == "targetmolecule" || t == "stoppingmode" || is_file_tag(t);
    if (named && !s) return no_place();
    if (t == "ion") return store(s->ion);
    if (t == "ionchargestate") return store_quantity(s->ionchargestate);
    if (t == "targetelement") return store(s->targetelement);
    if (t == "targetmolecule") return store(s->targetmolecule);
    if (t == "stoppingmode") return store(s->stoppingmode);
    if (is_file_tag(t)) {
        s->stoppingpowersource = "file";
        return file_rows(s->stoppingpowerfile);
    }
    if (at(10) == "stoppingpoweroverride") {
        // Answers whether code_rows would know the tag without needing an object to store into, so
        // the four names must stay in step with that function.
        const Row probe = t == "name" || t == "version" || t == "builddate" || t == "releasedate"
                              ? Row::Done
                              : Row::Skip;
        if (!s) return probe == Row::Done ? no_place() : Row::Skip;
        s->stoppingpowersource = "override";
        return code_rows(s->stoppingpoweroverride.computercode);
    }
    if (at(10) == "stoppingpowerdata") {
        if (!s) return is_array(t) || t == "axisname" || t == "axisunit" ? no_place() : Row::Skip;
        s->stoppingpowersource = "data";
        return table_data_rows(s->stoppingpowerdata,
                               NSTOPPINGPOWERPOINTS_IDF.get(p.i, p.j, counter.nstoppingpower),
                               "nstoppingpowerpoints_idf");
    }
    return Row::Skip;
}

Row energyspread_rows(idf_simulation* sim, const Place& p) {
    const std::string& t = TAG_IDF;
    idf_energyspread* e =
        sim ? entry(sim->physics.energyspreads.energyspread, counter.nenergyspread) : nullptr;
    const bool named = t == "ion" || t == "ionchargestate" || t == "targetelement" ||
                       t == "energyspreadmode" || is_file_tag(t);
    if (named && !e) return no_place();
    if (t == "ion") return store(e->ion);
    if (t == "ionchargestate") return store_quantity(e->ionchargestate);
    if (t == "targetelement") return store(e->targetelement);
    if (t == "energyspreadmode") return store(e->energyspreadmode);
    if (is_file_tag(t)) {
        e->energyspreadsource = "file";
        return file_rows(e->energyspreadfile);
    }
    if (at(10) == "energyspreadoverride") {
        if (!e) {
            // With no entry to fill, the tag is tried on a throwaway object to learn whether it is
            // known. Row::Skip stays Row::Skip, and any other result becomes no_place(); nothing
            // stored here is kept.
            idf_energyspreaddefault probe;
            return spread_switch_rows(probe) == Row::Skip ? Row::Skip : no_place();
        }
        e->energyspreadsource = "override";
        return spread_switch_rows(e->energyspreadoverride);
    }
    if (at(10) == "energyspreaddata") {
        if (!e) return is_array(t) || t == "axisname" || t == "axisunit" ? no_place() : Row::Skip;
        e->energyspreadsource = "data";
        return table_data_rows(e->energyspreaddata,
                               NENERGYSPREADPOINTS_IDF.get(p.i, p.j, counter.nenergyspread),
                               "nenergyspreadpoints_idf");
    }
    return Row::Skip;
}

// Sets the error and gives Row::Fail for a data block that contradicts the simulation's datamode,
// for example "simpledata entry with datamode line".
Row mode_failure(const char* group, const Text<8>& mode) {
    set_error(std::string(group) + " entry with datamode " + written_text(mode));
    return Row::Fail;
}

// Fills simpledata or linedata, whichever the caller chose after checking datamode. Axis texts
// stand at depth 8, inside an axis element, and the arrays at depth 7, directly in the block.
Row simulated_block_rows(idf_simulation& sim, bool simple, int32_t i, int32_t j) {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    idf_xydata& b = simple ? sim.simpledata : sim.linedata;
    if ((t == "axisname" || t == "axisunit") && d == 8) {
        const std::string& a = at(8);
        const bool fits =
            simple ? is_axis(a) : (a == "lineaxis" || a == "yaxis" || a == "yerroraxis");
        return fits ? store_axis_text(*axis_of(b, a)) : Row::Skip;
    }
    if (d != 7) return Row::Skip;
    // Stays Row::Skip for an array the block does not hold, such as x in linedata, so the function
    // returns before any point count is compared.
    Row r = Row::Skip;
    if (simple && is_array(t)) r = store_reals(array_of(b, t), Overflow::Cut);
    if (!simple && (t == "y" || t == "yerror")) r = store_reals(array_of(b, t), Overflow::Cut);
    if (!simple && t == "line") r = store_texts(b.line, Overflow::Cut);
    if (r != Row::Done) return r;
    // Names the array for the point count check. The texts of line take the place of x there, so
    // line in linedata gives a path ending in "linedata%x", while y in simpledata ends in
    // "simpledata%y".
    const std::string path =
        std::string(
            "sample%spectra%spectrum(nspectra_idf_counter)%process%simulations%    "
            "simulation(nsimulation_idf_counter)%") +
        (simple ? "simpledata%" : "linedata%") + (t == "line" ? std::string("x") : t);
    return store_point_count_check(path, "nsimpoints_idf", NSIMPOINTS_IDF.get(i, j));
}

Row simulation_rows(idf_simulation* sim, int32_t i, int32_t j) {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    // Settles whether the tag belongs to the simulation before sim is looked at, so a foreign tag
    // is skipped and only a known one without a simulation is reported. A new tag handled below
    // must be added here, or it never gets that far.
    const bool own = t == "simulationtype" || t == "targetlayer" || t == "datamode" ||
                     t == "channelmode" || (t == "initialtargetparticle" && d == 6) ||
                     (at(7) == "reaction" && is_reaction_tag(t)) ||
                     (is_file_tag(t) && d == 7 && at(7) == "datafile") || at(7) == "simpledata" ||
                     at(7) == "linedata" || at(7) == "complexdata";
    if (!own) return Row::Skip;
    if (!sim) return no_place();
    if (t == "simulationtype") return store(sim->simulationtype);
    if (t == "targetlayer") return store_integer(sim->targetlayer);
    if (t == "datamode") return store(sim->datamode);
    if (t == "channelmode") return store(sim->channelmode);
    if (t == "initialtargetparticle" && d == 6) return store(sim->initialtargetparticle);
    if (at(7) == "reaction") return reaction_rows(sim->reaction);
    // This is the mode stored so far, so datamode has to be read before the data blocks; a block
    // that comes earlier is judged by whatever the field held until then.
    const std::string mode = written_text(sim->datamode);
    if (is_file_tag(t) && at(7) == "datafile") {
        if (t == "filename" && mode == "datafile") return store(sim->datafile.filename);
        if (mode != "datafile") return mode_failure("datafile", sim->datamode);
        return file_rows(sim->datafile);
    }
    if (at(7) == "simpledata") {
        if (mode != "simple") return mode_failure("simpledata", sim->datamode);
        return simulated_block_rows(*sim, true, i, j);
    }
    if (at(7) == "linedata") {
        if (mode != "line") return mode_failure("linedata", sim->datamode);
        return simulated_block_rows(*sim, false, i, j);
    }
    // Only complexdata is left here: every other case that own lets through has returned above.
    if (mode != "complex") return mode_failure("complexdata", sim->datamode);
    return complex_rows(sim->complexdata, 6, nullptr, nullptr, i);
}

}  // namespace

// Entry point for the process subtree. Row::Skip tells the caller that nothing here takes the
// entry, whether it lies outside the subtree or has an unknown tag.
Row process_rows(idf_spectrum& s) {
    if (at(4) != "process") return Row::Skip;
    if (at(5) == "physicsdefaults") return defaults_rows(s.process.physicsdefaults);
    if (at(6) != "simulation") return Row::Skip;
    const Place p{counter.nspectra, counter.nsimulation, 0};
    // May be null when the counter matches no simulation. It is passed on as it is, since only the
    // functions below know whether the tag deserves an error or a skip.
    idf_simulation* sim = entry(s.process.simulations.simulation, counter.nsimulation);
    Row r = Row::Skip;
    if (at(8) == "crosssections")
        r = crosssection_rows(sim, p);
    else if (at(8) == "stoppingpowers")
        r = stoppingpower_rows(sim, p);
    else if (at(8) == "energyspreads")
        r = energyspread_rows(sim, p);
    // A tag the table functions do not know still gets its chance as one of the simulation's own;
    // a stored value or a failure ends the search here.
    if (r != Row::Skip) return r;
    return simulation_rows(sim, p.i, p.j);
}

}  // namespace sarnow::core
