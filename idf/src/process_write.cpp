// The writer's process subtree of a spectrum: the physics defaults, then
// each simulation with its physics tables and its own data.
#include "idf/src/writer.hpp"

namespace sarnow::core {

void write_reaction_fields(DocWriter& w, int32_t level, const idf_reaction& r);
void write_data_form(DocWriter& w, int32_t level, const char* mode_text, int32_t n,
                     const idf_xydata& simple, const idf_xydata& line, const idf_complexdata& c,
                     const idf_file& file, const std::string& path);
// The count n goes in as the one held so far and may come back changed; write_simulation compares
// the two to decide whether its table needs an update.
void count_for_mode(std::string_view mode, int32_t& n, const idf_xydata& simple,
                    const idf_xydata& line, const idf_complexdata& c);

namespace {

// A text counts as set by its written form, not by its raw characters, so the tests that open a
// group judge a value by the same function that reads the source and mode choices below.
bool set(std::string_view s) {
    return !written_text(s).empty();
}

// The name decides for the whole block: without it nothing is written, even where a version or a
// date is given. Callers can therefore call this without a test of their own, and where they test
// for a code before opening a group they test the name alone.
void write_code(DocWriter& w, int32_t level, const idf_computercode& c) {
    if (!set(c.name.view())) return;
    w.open(level, "computercode");
    w.text(level + 1, "name", c.name);
    w.text(level + 1, "version", c.version);
    w.text(level + 1, "builddate", c.builddate);
    w.text(level + 1, "releasedate", c.releasedate);
    w.close(level, "computercode");
}

// The switches of an energy-spread default or override, at `level`.
void write_spread_switches(DocWriter& w, int32_t level, const idf_energyspreaddefault& e) {
    w.text(level, "energylossstraggling", e.energylossstraggling);
    w.text(level, "multiplescattering", e.multiplescattering);
    w.text(level, "Dopplereffect", e.Dopplereffect);
    w.text(level, "beamangularspread", e.beamangularspread);
    const auto& g = e.geometricspread;
    // The group is opened only when one of its two texts is set, so a default or override without
    // them leaves no empty geometricspread behind.
    if (set(g.beamsize.view()) || set(g.detectoraperture.view())) {
        w.open(level, "geometricspread");
        w.text(level + 1, "beamsize", g.beamsize);
        w.text(level + 1, "detectoraperture", g.detectoraperture);
        w.close(level, "geometricspread");
    }
    w.text(level, "Tschalareffect", e.Tschalareffect);
    write_code(w, level, e.computercode);
}

// The outer group is written even when no default is set; each group inside it appears only when
// it has something to hold.
void write_defaults(DocWriter& w, const idf_physicsdefaults& d) {
    w.open(5, "physicsdefaults");
    const auto& cs = d.crosssectiondefault;
    // The version and dates of the code are left out of this test on purpose of agreement with
    // write_code: a code without a name writes nothing, and would leave the group empty.
    if (set(cs.Rutherford.view()) || set(cs.screening.view()) || set(cs.computercode.name.view())) {
        w.open(6, "crosssectiondefault");
        w.text(7, "Rutherford", cs.Rutherford);
        w.text(7, "screening", cs.screening);
        write_code(w, 7, cs.computercode);
        w.close(6, "crosssectiondefault");
    }
    if (set(d.stoppingpowerdefault.computercode.name.view())) {
        w.open(6, "stoppingpowerdefault");
        write_code(w, 7, d.stoppingpowerdefault.computercode);
        w.close(6, "stoppingpowerdefault");
    }
    const auto& es = d.energyspreaddefault;
    // This test must name each value that write_spread_switches can write. A switch added there
    // but not here would be lost whenever it is the only one set.
    if (set(es.energylossstraggling.view()) || set(es.multiplescattering.view()) ||
        set(es.Dopplereffect.view()) || set(es.beamangularspread.view()) ||
        set(es.geometricspread.beamsize.view()) ||
        set(es.geometricspread.detectoraperture.view()) || set(es.Tschalareffect.view()) ||
        set(es.computercode.name.view())) {
        w.open(6, "energyspreaddefault");
        write_spread_switches(w, 7, es);
        w.close(6, "energyspreaddefault");
    }
    w.close(5, "physicsdefaults");
}

// The three ways of giving a physics table (file, data, override) are groups that the reader
// takes as the table's choice only when they hold a value.
void write_file_group(DocWriter& w, int32_t level, const char* tag, const idf_file& f) {
    // The content is handed over as a callback instead of being written between an open and a
    // close, so that w.group has the tag and its content together.
    w.group(level, tag, [&] {
        w.text(level + 1, "filename", f.filename);
        w.text(level + 1, "fileformat", f.fileformat);
        w.text(level + 1, "filesource", f.filesource);
    });
}

// The level is fixed because the three kinds of table stand at the same depth: physics at 7, the
// list at 8, its entry at 9 and the table at 10.
void write_table_data(DocWriter& w, const char* tag, const idf_xydata& b, const std::string& path) {
    w.group(10, tag, [&] { write_block(w, b, BlockKind::XY, 10, 12, b.npoints, path); });
}

// The three lists are independent, each with its own count. A count below 1 leaves out the list's
// group altogether, while the physics group itself is written even when all three are absent.
void write_physics(DocWriter& w, const idf_physics& ph, const std::string& path) {
    w.open(7, "physics");
    const auto& css = ph.crosssections;
    if (css.ncrosssection >= 1) {
        // The list is checked against its count before the loop indexes it from 1 up to that
        // count, and before the group is opened.
        check_list(css.crosssection, css.ncrosssection, path + "crosssections%crosssection");
        w.open(8, "crosssections");
        for (int32_t k = 1; k <= css.ncrosssection; ++k) {
            const idf_crosssection& c = css.crosssection(k);
            w.open(9, "crosssection");
            w.text(10, "crosssectionframe", c.crosssectionframe);
            w.text(10, "crosssectiontype", c.crosssectiontype);
            w.quantity(10, "energyminimum", c.energyminimum);
            w.quantity(10, "energymaximum", c.energymaximum);
            w.open(10, "reaction");
            write_reaction_fields(w, 11, c.reaction);
            w.close(10, "reaction");
            // The source text is not written itself; it selects which one of the three groups
            // follows. With "data", a file name that the record also holds is not written, and a
            // text other than these three writes no group.
            const std::string choice = written_text(c.crosssectionsource);
            if (choice == "file") {
                write_file_group(w, 10, "crosssectionfile", c.crosssectionfile);
            } else if (choice == "data") {
                // The "(k)" in the path is literal text, not the number of the entry: the third
                // cross section passes the same path as the first.
                write_table_data(w, "crosssectiondata", c.crosssectiondata,
                                 path + "crosssections%crosssection(k)%crosssectiondata%");
            } else if (choice == "override") {
                const auto& o = c.crosssectionoverride;
                w.group(10, "crosssectionoverride", [&] {
                    w.text(11, "Rutherford", o.Rutherford);
                    w.text(11, "screening", o.screening);
                    write_code(w, 11, o.computercode);
                });
            }
            w.close(9, "crosssection");
        }
        w.close(8, "crosssections");
    }
    const auto& sps = ph.stoppingpowers;
    if (sps.nstoppingpower >= 1) {
        check_list(sps.stoppingpower, sps.nstoppingpower, path + "stoppingpowers%stoppingpower");
        w.open(8, "stoppingpowers");
        for (int32_t k = 1; k <= sps.nstoppingpower; ++k) {
            const idf_stoppingpower& s = sps.stoppingpower(k);
            w.open(9, "stoppingpower");
            w.text(10, "ion", s.ion);
            w.quantity(10, "ionchargestate", s.ionchargestate);
            w.text(10, "targetelement", s.targetelement);
            w.text(10, "targetmolecule", s.targetmolecule);
            w.text(10, "stoppingmode", s.stoppingmode);
            const std::string choice = written_text(s.stoppingpowersource);
            if (choice == "file") {
                write_file_group(w, 10, "stoppingpowerfile", s.stoppingpowerfile);
            } else if (choice == "data") {
                write_table_data(w, "stoppingpowerdata", s.stoppingpowerdata,
                                 path + "stoppingpowers%stoppingpower(k)%stoppingpowerdata%");
            } else if (choice == "override") {
                // The computer code is the sole content of this override, so with no code name the
                // callback writes nothing.
                w.group(10, "stoppingpoweroverride",
                        [&] { write_code(w, 11, s.stoppingpoweroverride.computercode); });
            }
            w.close(9, "stoppingpower");
        }
        w.close(8, "stoppingpowers");
    }
    const auto& ess = ph.energyspreads;
    if (ess.nenergyspread >= 1) {
        check_list(ess.energyspread, ess.nenergyspread, path + "energyspreads%energyspread");
        w.open(8, "energyspreads");
        for (int32_t k = 1; k <= ess.nenergyspread; ++k) {
            const idf_energyspread& e = ess.energyspread(k);
            w.open(9, "energyspread");
            w.text(10, "ion", e.ion);
            w.quantity(10, "ionchargestate", e.ionchargestate);
            w.text(10, "targetelement", e.targetelement);
            w.text(10, "energyspreadmode", e.energyspreadmode);
            const std::string choice = written_text(e.energyspreadsource);
            if (choice == "file") {
                write_file_group(w, 10, "energyspreadfile", e.energyspreadfile);
            } else if (choice == "data") {
                write_table_data(w, "energyspreaddata", e.energyspreaddata,
                                 path + "energyspreads%energyspread(k)%energyspreaddata%");
            } else if (choice == "override") {
                // An override has the same type as the default and goes through the same function,
                // at level 11 instead of 7, so a change to the switches reaches both.
                w.group(10, "energyspreadoverride",
                        [&] { write_spread_switches(w, 11, e.energyspreadoverride); });
            }
            w.close(9, "energyspread");
        }
        w.close(8, "energyspreads");
    }
    w.close(7, "physics");
}

// The numbers i and j, both counted from 1, are the spectrum and the simulation; they serve to
// find the point count in NSIMPOINTS_IDF. The path ends in "%", so that member names can be
// appended directly.
void write_simulation(DocWriter& w, int32_t i, int32_t j, const idf_simulation& sim,
                      const std::string& path) {
    w.open(6, "simulation");
    write_physics(w, sim.physics, path + "physics%");
    w.text(7, "simulationtype", sim.simulationtype);
    const std::string type = written_text(sim.simulationtype);
    // The type selects what is written after it: "partialelement" gives the initial target
    // particle, "reaction" the reaction group, and another type neither, even if the record holds
    // values for them.
    if (type == "partialelement") {
        w.text(7, "initialtargetparticle", sim.initialtargetparticle);
    } else if (type == "reaction") {
        w.open(7, "reaction");
        write_reaction_fields(w, 8, sim.reaction);
        w.close(7, "reaction");
    }
    w.integer(7, "targetlayer", sim.targetlayer);
    w.text(7, "datamode", sim.datamode);
    w.text(7, "channelmode", sim.channelmode);
    int32_t n = NSIMPOINTS_IDF.get(i, j);
    count_for_mode(sim.datamode.view(), n, sim.simpledata, sim.linedata, sim.complexdata);
    // Writing can change shared state here. If the table holds 0 and count_for_mode returns 512,
    // then 512 is stored, so that the table agrees with the count passed to write_data_form; an
    // unchanged count is not stored again.
    if (n != NSIMPOINTS_IDF.get(i, j)) store_count(NSIMPOINTS_IDF, i, j, n);
    // The text is kept in a local because write_data_form receives a bare pointer into it, which
    // must stay valid for the whole call.
    const std::string mode = written_text(sim.datamode);
    write_data_form(w, 7, mode.c_str(), n, sim.simpledata, sim.linedata, sim.complexdata,
                    sim.datafile, path);
    w.close(6, "simulation");
}

}  // namespace

// Levels are fixed numbers throughout: process at 4, its defaults and the simulations group at 5,
// each simulation at 6 and its content from 7. Moving the subtree to another depth means changing
// them in each function here, not only in this one.
void write_process(DocWriter& w, int32_t i, const idf_spectrum& s, const std::string& path) {
    w.open(4, "process");
    write_defaults(w, s.process.physicsdefaults);
    const auto& sims = s.process.simulations;
    if (sims.nsimulation >= 1) {
        // The list is checked under this name without an index; each simulation then gets it with
        // "(j)%" added, again as literal text and not as its number.
        const std::string p = path + "process%simulations%simulation";
        check_list(sims.simulation, sims.nsimulation, p);
        w.open(5, "simulations");
        for (int32_t j = 1; j <= sims.nsimulation; ++j)
            write_simulation(w, i, j, sims.simulation(j), p + "(j)%");
        w.close(5, "simulations");
    }
    w.close(4, "process");
}

}  // namespace sarnow::core
