// Every routine the engine reaches through a replaceable entry is there in the shipped build,
// set up as the engine's main sets it up: no run can meet an empty entry. The optional hooks
// that are empty on purpose (the clock, the screening-function override, the SIMS sizing and
// write-fault hooks) are not entries and are left out.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver/angles.hpp"
#include "engine/driver/buffers.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/parspec.hpp"
#include "engine/driver/single.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/newbag_latent.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/input/change_inputs.hpp"
#include "engine/input/readdata.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_depth.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/readstr.hpp"
#include "engine/input/sigma_files.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/output/write.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/istop.hpp"
#include "engine/physics/mw_depth.hpp"
#include "engine/physics/potential_screening.hpp"
#include "engine/simulation/ds_entry_points.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/pileup.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/sims_spectrum.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/simulation/spctrm_nrp.hpp"
#include "engine/state/alloc_vars.hpp"
#include "engine/state/inonrut_alloc.hpp"

namespace qvr {
namespace {

// Whether the entry holds a routine is read when the Entry is made; a later change of the table
// does not show in it.
struct Entry {
    const char* name;
    bool set;
};

// size and other let the test work out how many routines the table type has room for, so that one
// added to the type but not listed here is noticed.
struct Table {
    std::string name;
    std::size_t size;   // of the table type
    std::size_t other;  // bytes of its members that are no routines (bounds, limits)
    std::vector<Entry> entries;
};

// Turns a member of the local table t into its name and whether it is set. It works only where a
// variable t is in scope, which is why each block below calls its table t.
#define ENTRY(member)                          \
    Entry {                                    \
#member, static_cast < bool>(t.member) \
    }

// Reads the live global tables, so whatever must be installed at start-up has to be in place
// before the call. The lists are written by hand; the size given with each one guards them against
// gaps.
std::vector<Table> shipped_tables() {
    std::vector<Table> out;
    const auto add = [&](std::string name, std::size_t size, std::size_t other,
                         std::vector<Entry> entries) {
        out.push_back({std::move(name), size, other, std::move(entries)});
    };
    {
        // Each table is bound in a block of its own, so the name t can be used again for the next.
        // The reference avoids a copy and shows the entries as they are installed at this moment.
        const EntryPoints& t = entry_points();
        add("EntryPoints", sizeof t, 0, {ENTRY(SINGLE),        ENTRY(ALLOC_VARS),
                                         ENTRY(NAMES),         ENTRY(INITSTRUCTURE),
                                         ENTRY(INIT),          ENTRY(READDATA),
                                         ENTRY(READPRF),       ENTRY(INITPIXE),
                                         ENTRY(INITIA),        ENTRY(INITIAL_GUESS_PROFILE),
                                         ENTRY(INIT_NTESKSIM), ENTRY(SIMANN),
                                         ENTRY(NTESKSIM),      ENTRY(LAYERM),
                                         ENTRY(EDOUT),         ENTRY(OLDBAG),
                                         ENTRY(LIMIT),         ENTRY(LIMIT2VOID),
                                         ENTRY(CONSTRA),       ENTRY(STRAGGLING),
                                         ENTRY(MW_DEPTH),      ENTRY(MOLLAYERM),
                                         ENTRY(DOUBLE_SCATT),  ENTRY(NEWBAG_LATENT),
                                         ENTRY(PARSPEC),       ENTRY(WRITE),
                                         ENTRY(CLOSEPIXE),     ENTRY(WRITE_SPX),
                                         ENTRY(DEALLOC_VARS)});
    }
    {
        // The order within a list is free, because the check uses the number of entries and not
        // their positions. An entry listed twice would make up for one left out, so names must not
        // repeat within a list.
        const InitSeam& t = init_seam();
        add("InitSeam", sizeof t, 0,
            {ENTRY(CHUCOEFF),
             ENTRY(ENVVAR),
             ENTRY(BUFFERS),
             ENTRY(ISOTOPES),
             ENTRY(MOL_DENSITY),
             ENTRY(GET_NCH_ORIGINAL),
             ENTRY(STOPC00),
             ENTRY(NDATAIN),
             ENTRY(IREADGEO),
             ENTRY(READMS),
             ENTRY(READMS_STOP),
             ENTRY(CHPAR_REPEAT),
             ENTRY(INITSIMS),
             ENTRY(INITNRA),
             ENTRY(INITNRP),
             ENTRY(IANGLE_ONCE),
             ENTRY(IANGLE),
             ENTRY(ICONV),
             ENTRY(IKINEM_SIGMA_ONCE),
             ENTRY(IKINEM_SIGMA),
             ENTRY(EMINFOILEMAXFOIL),
             ENTRY(INONRUT),
             ENTRY(ZETA4STRAGG),
             ENTRY(INONRUTNRATHETA),
             ENTRY(INONRERD),
             ENTRY(INONRERD_WRITEX),
             ENTRY(EFFICIENCY),
             ENTRY(ISTOP),
             ENTRY(CHANNEL2E),
             ENTRY(EMINEDOUT),
             ENTRY(BEAMFOIL),
             ENTRY(FOIL)});
    }
    {
        // CHANNEL2E is also a member of InitSeam. The two are separate entries that can be set
        // apart from each other, so both are listed, and the same goes for other names that appear
        // in several tables.
        const ParspecSeam& t = parspec_seam();
        add("ParspecSeam", sizeof t, 0,
            {ENTRY(CHANNEL2E), ENTRY(XFINMAX), ENTRY(XPILEUP), ENTRY(INITIALISERECURS),
             ENTRY(CALC_NPTS_GAMMA), ENTRY(CHECK_RECALC_IONG), ENTRY(POSTPRO)});
    }
    {
        // The 8 bytes given as other are a 64-bit number among the members; sleep_ms counts as an
        // entry like the rest despite its small letters.
        const SingleSeam& t = single_seam();
        add("SingleSeam", sizeof t, sizeof(std::int64_t),
            {ENTRY(WRITE_SPC), ENTRY(DEALLOC_VARS_SPEC), ENTRY(FILEPEAKSEDGES), ENTRY(SMOOTH),
             ENTRY(XPILEUP), ENTRY(THINPLUR), ENTRY(GUESS_NDPEXP), ENTRY(CHPAR_REPEAT),
             ENTRY(CHANGPAR_2), ENTRY(CHANGE_SPC), ENTRY(CHANGE_GEO), ENTRY(sleep_ms)});
    }
    {
        // Even a table with a single routine is listed, so that a second one added to it later is
        // noticed by the size.
        const SpreadEntryPoints& t = spread_entry_points();
        add("SpreadEntryPoints", sizeof t, 0, {ENTRY(LAYERMAUTO)});
    }
    {
        const PrfEntryPoints& t = prf_entry_points();
        add("PrfEntryPoints", sizeof t, 0, {ENTRY(LIMIT2B), ENTRY(file_is_open)});
    }
    {
        const ChangeInputsSeam& t = change_inputs_seam();
        add("ChangeInputsSeam", sizeof t, 0,
            {ENTRY(file_is_open), ENTRY(sleep_ms), ENTRY(IANGLE_ONCE), ENTRY(BEAMFOIL)});
    }
    {
        const RoughnessEntryPoints& t = roughness_entry_points();
        add("RoughnessEntryPoints", sizeof t, 0,
            {ENTRY(EDOUT), ENTRY(DE_ROUGH_SPHERE), ENTRY(DE_ROUGH_CYLINDER), ENTRY(ROUGH_SPHERE),
             ENTRY(ROUGH_CYLINDER)});
    }
    {
        const NrpCurveEntryPoints& t = nrp_curve_entry_points();
        add("NrpCurveEntryPoints", sizeof t, 0,
            {ENTRY(LAYERM), ENTRY(ROUGHNESS), ENTRY(EDOUT), ENTRY(LAYERMAUTO)});
    }
    {
        const SpectrumEntryPoints& t = spectrum_entry_points();
        add("SpectrumEntryPoints", sizeof t, 0,
            {ENTRY(LAYERMAUTO), ENTRY(VERIFY_LATENT), ENTRY(CONV_LATENT), ENTRY(MAKE_LATENT)});
    }
    {
        const DsEntryPoints& t = ds_entry_points();
        add("DsEntryPoints", sizeof t, 0,
            {ENTRY(MS), ENTRY(DS_ERDA_FOIL), ENTRY(DOUBLE_SCATT_CALC), ENTRY(GEOM_DS)});
    }
    {
        const SimEntryPoints& t = sim_entry_points();
        add("SimEntryPoints", sizeof t, 0,
            {ENTRY(LAYERM), ENTRY(SPCTRM), ENTRY(SPCTRM_NRA), ENTRY(SPCTRM_NRP), ENTRY(SIMS),
             ENTRY(INITPIXE), ENTRY(INITIALISEVARS_ROUGHDIST_IONG),
             ENTRY(RECURSIVECALL_CALC_FUNCTION_IONG), ENTRY(CLOSEVARS_ROUGHDIST_IONG),
             ENTRY(RECURSIVECALL_CALC_FUNCTION), ENTRY(DENS_NONSPHERE), ENTRY(DENS_SPHERE),
             ENTRY(CPIXEMAIN)});
    }
    {
        const SlabEntryPoints& t = slab_entry_points();
        add("SlabEntryPoints", sizeof t, 0,
            {ENTRY(S_ANGULAR_SPREAD), ENTRY(K_ANGULAR_SPREAD), ENTRY(NRP_NPB),
             ENTRY(INTEGRATE_CROSSSECTION)});
    }
    {
        const SimsEntryPoints& t = sims_entry_points();
        add("SimsEntryPoints", sizeof t, 0, {ENTRY(DENS), ENTRY(SIMS_CALC), ENTRY(SIMS_PLINKET)});
    }
    {
        // Two 32-bit numbers sit beside the routines, 8 bytes together. Where the table is aligned
        // to 8 bytes they leave no padding; a third next to them would, with its padding, add 8
        // bytes and not 4.
        const FitSeam& t = fit_seam();
        add("FitSeam", sizeof t, 2 * sizeof(std::int32_t),
            {ENTRY(NTESKSIM),
             ENTRY(LIMIT3),
             ENTRY(LIMITMS),
             ENTRY(RECALC_STOP),
             ENTRY(RECALC_NONRUTCS),
             ENTRY(RECALC_NONRUTCS_IONG),
             ENTRY(RECALC_FITSC),
             ENTRY(MAKE_LLD),
             ENTRY(OLDBAG_MCMC),
             ENTRY(STRAGGLING),
             ENTRY(TRANSIT),
             ENTRY(TRANSIT_CALIB),
             ENTRY(MSBREL),
             ENTRY(PRINTFIT),
             ENTRY(CALC_FUNCTION),
             ENTRY(CALC_FUNCTION_IONG),
             ENTRY(LIMIT),
             ENTRY(LIMIT_AMNT_LAY),
             ENTRY(LIMIT_AMNT_DELTA),
             ENTRY(MOLLAYERM),
             ENTRY(NORM_MOLCOMP),
             ENTRY(NORM_MOLSUBCOMP),
             ENTRY(NORM_MOLDENS),
             ENTRY(LIMITROUGH),
             ENTRY(CHECK_RECALC_IONG),
             ENTRY(SAVE_YNR),
             ENTRY(REVERT_YNR),
             ENTRY(R),
             ENTRY(RGAUSS)});
    }
    {
        const ChainDriverSeam& t = chain_driver_seam();
        add("ChainDriverSeam", sizeof t, 2 * sizeof(std::int32_t),
            {ENTRY(TRANSIT_LATENT), ENTRY(CALL_PERTURBL), ENTRY(MCMC_INI_MCMC),
             ENTRY(MCMC_END_MCMC), ENTRY(ERMEDAV)});
    }
    {
        const PerturblEntryPoints& t = perturbl_entry_points();
        add("PerturblEntryPoints", sizeof t, 0,
            {ENTRY(SAVE), ENTRY(REVERT), ENTRY(PERTURBL_SIGMA), ENTRY(PERTURBL_STOP),
             ENTRY(PERTURBL_THICKNESS), ENTRY(PERTURBL_COMP), ENTRY(PERTURBL_MOLCOMP),
             ENTRY(PERTURBL_MOLSUBCOMP), ENTRY(PERTURBL_MOLDENS), ENTRY(PERTURBL_ROUGH),
             ENTRY(PERTURBL_FORMULA), ENTRY(PERTURBL_PAR), ENTRY(PERTURBL_MSPOLY),
             ENTRY(PERTURBL_CHARGE)});
    }
    return out;
}

#undef ENTRY

// Works for a plain function pointer as well as for a std::function, both of which convert to
// false when empty.
template <typename F>
Entry single(const char* name, const F& f) {
    return {name, static_cast<bool>(f)};
}

// The entries that stand alone, each one routine.
std::vector<Entry> single_entries() {
    // The routine is read through its setter, which returns the one it replaces. Passing nullptr
    // fetches it and leaves the entry empty until the next line puts it back, so nothing may call
    // it in between.
    StoppingAt se = set_se_function(nullptr);
    set_se_function(se);
    // The same exchange for the check routine: take it out, then put it back before the list below
    // is built from the local copy.
    A1A8Check a1a8 = set_check_a1a8_se(nullptr);
    set_check_a1a8_se(a1a8);
    // The names followed by parentheses are accessor calls that hand out the entry; the others are
    // variables. None of the routines themselves is run.
    return {
        single("SE", se),
        single("CHECK_A1A8_SE", a1a8),
        single("datain_seam", datain_seam),
        single("vbrecalculate_nab_seam", vbrecalculate_nab_seam),
        single("vbrecalculate_sigmad_seam", vbrecalculate_sigmad_seam),
        single("depth_program::run_program_seam", depth_program::run_program_seam),
        single("vantorel::gamma2_entry", vantorel::gamma2_entry()),
        single("cross_ratio_entry", cross_ratio_entry()),
        single("changpar_entry", changpar_entry()),
        single("read_mdepth_seam", read_mdepth_seam),
        single("make_nonrutcs_entry", make_nonrutcs_entry()),
        single("makemoredepth_seam", makemoredepth_seam),
        single("dens_void_entry", dens_void_entry()),
        single("report_body_entry", report_body_entry()),
        single("report_structure_entry", report_structure_entry()),
        single("vp_roughness_allocate", vp_roughness_allocate),
        single("vp_roughness_deallocate", vp_roughness_deallocate),
        single("sizing_sigma_reader", sizing_sigma_reader),
        single("pulse_shape_model", pulse_shape_model()),
    };
}

// What the engine's main installs before the run.
void start_as_main_does() {
    // report_body_entry and report_structure_entry are among the single entries tested, so these
    // two calls have to come before the walk.
    install_report_body();
    install_report_structure();
}

// Uses EXPECT rather than ASSERT, so a single run names the empty entries of all tables and each
// table whose list is out of date.
TEST(ShippedTables, EveryEntryOfEveryTableIsSet) {
    start_as_main_does();
    for (const Table& table : shipped_tables()) {
        // The size check below relies on a std::function taking the same space whatever its
        // signature, so std::function<void()> can measure them all. ParspecSeam has 7 routines:
        // where each takes 32 bytes the table must be 7 x 32 + 0 = 224, and an eighth, unlisted,
        // makes it 256 and fails.
        SCOPED_TRACE(table.name);
        // Every routine of the table is listed here: a new entry must join the walk.
        EXPECT_EQ(table.size, table.entries.size() * sizeof(std::function<void()>) + table.other);
        // The size match says nothing about content; this finds an entry that is listed but holds
        // no routine.
        for (const Entry& e : table.entries) EXPECT_TRUE(e.set) << table.name << "." << e.name;
    }
    // These have no table around them, so no size check covers them: a new one has to be added to
    // single_entries by hand.
    for (const Entry& e : single_entries()) EXPECT_TRUE(e.set) << e.name;
}

}  // namespace
}  // namespace qvr
