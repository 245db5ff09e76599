// The tree allocation of calibrations, reactions, data blocks, simulations
// and their physics tables, and the release of the document.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "idf/src/tables.hpp"
#include "idf/tests/store_fixture.hpp"

namespace {

using namespace sarnow_test;

// ASSERT_TRUE needs a void function and, on failure, leaves just this helper; the calling test
// goes on with the failure recorded.
void set_mode(Mode8Array& a, int32_t i, int32_t j, const char* mode) {
    ASSERT_TRUE(a.set(i, j, Text<8>(mode)));
}

// Tells an axis that allocation left alone from one it filled: untouched texts compare equal to
// zeros, filled ones to blanks. The tests use it for blocks that the chosen mode does not concern.
bool zero_axis(const idf_axis& a) {
    return text(a.axisname) == zeros(100) && text(a.axisunit) == zeros(100);
}
// Counterpart of zero_axis. It can hold with zero points too, because the axis texts are blanked
// even where the value arrays get no storage.
bool blank_axis(const idf_axis& a) {
    return text(a.axisname) == blanks(100) && text(a.axisunit) == blanks(100);
}

// Four spectra cover a matching mode without points, a normal complex block, a negative dimension
// and a mode that does not match. The mode texts live in datamode_idf, the sizes in the count
// arrays, and the result is read from SAMPLE.
TEST_F(Store, MeasuredDataByMode) {
    counts(4, 0, 0);
    // The leading blank must not stop the match with "simple". No point count is stored for
    // spectrum 1, so its axes turn blank while x stays unallocated.
    set_mode(datamode_idf, 1, 1, " simple");
    set_mode(datamode_idf, 2, 1, "complex");
    store_count(DATADIMENSIONX_IDF, 2, 2);
    store_count(DATADIMENSIONY_IDF, 2, 3);
    store_count(NDATAPOINTS_IDF, 2, 4);
    set_mode(datamode_idf, 3, 1, "complex");
    store_count(DATADIMENSIONX_IDF, 3, 5);
    // A negative dimension gives no y axes but still enters the item size with its sign: 5 + (-2)
    // = 3 values per data entry.
    store_count(DATADIMENSIONY_IDF, 3, -2);
    store_count(NDATAPOINTS_IDF, 3, 2);
    // Matching is case sensitive. With the capital letter the mode selects nothing, so the six
    // points stored next have no effect and the axes keep their zeros.
    set_mode(datamode_idf, 4, 1, "Simple");
    store_count(NDATAPOINTS_IDF, 4, 6);
    allocate_ok();

    const idf_data& d1 = SAMPLE.spectra.spectrum(1).data;
    EXPECT_FALSE(d1.simpledata.x.is_allocated());
    EXPECT_EQ(d1.simpledata.npoints, 0);
    EXPECT_TRUE(blank_axis(d1.simpledata.xaxis) && blank_axis(d1.simpledata.xerroraxis) &&
                blank_axis(d1.simpledata.yaxis) && blank_axis(d1.simpledata.yerroraxis));
    EXPECT_TRUE(zero_axis(d1.linedata.lineaxis));
    EXPECT_EQ(text(d1.datafile.filename), zeros(1000));

    const idf_complexdata& c2 = SAMPLE.spectra.spectrum(2).data.complexdata;
    ASSERT_EQ(c2.xaxes.axis.size, 2);
    ASSERT_EQ(c2.yaxes.axis.size, 3);
    for (const auto& a : c2.xaxes.axis) EXPECT_TRUE(blank_axis(a));
    for (const auto& a : c2.yaxes.axis) EXPECT_TRUE(blank_axis(a));
    EXPECT_EQ(c2.dataentries.ndataentries, 4);
    ASSERT_EQ(c2.dataentries.dataentry.size, 4);
    for (const auto& e : c2.dataentries.dataentry) {
        EXPECT_EQ(text(e.timestamp), blanks(100));
        EXPECT_EQ(text(e.line), blanks(20));
        // Each entry holds one value per x and y dimension together, here 2 + 3 = 5.
        EXPECT_TRUE(all_zero(e.dataitem, 5));
    }
    // The axes are sized from the count arrays, and allocation does not copy those dimensions into
    // the tree, so both fields stay 0 beside lists of 2 and 3 axes.
    EXPECT_EQ(c2.datadimensions.datadimensionx, 0);
    EXPECT_EQ(c2.datadimensions.datadimensiony, 0);
    EXPECT_TRUE(zero_axis(SAMPLE.spectra.spectrum(2).data.simpledata.xaxis));

    const idf_complexdata& c3 = SAMPLE.spectra.spectrum(3).data.complexdata;
    EXPECT_EQ(c3.xaxes.axis.size, 5);
    EXPECT_FALSE(c3.yaxes.axis.is_allocated());
    ASSERT_EQ(c3.dataentries.dataentry.size, 2);
    // The last entry is checked: 5 - 2 = 3 items, although the y axis list is absent.
    EXPECT_EQ(c3.dataentries.dataentry(2).dataitem.size, 3);

    const idf_data& d4 = SAMPLE.spectra.spectrum(4).data;
    EXPECT_FALSE(d4.simpledata.x.is_allocated());
    EXPECT_EQ(d4.simpledata.npoints, 0);
    EXPECT_TRUE(zero_axis(d4.simpledata.xaxis));

    for (int32_t i = 1; i <= 4; ++i) {
        // The mode in datamode_idf steers the allocation but is not written to the tree. The
        // tree's own datamode is blank for matching and non-matching modes alike.
        EXPECT_EQ(text(SAMPLE.spectra.spectrum(i).data.datamode), blanks(8));
        EXPECT_EQ(text(SAMPLE.spectra.spectrum(i).data.channelmode), blanks(7));
    }
}

// Spectrum 1 has line data and three simulations in different modes, spectrum 2 a data file.
// Simulated data is chosen per simulation, so simdatamode_idf is indexed by spectrum and
// simulation.
TEST_F(Store, LineAndFileDataAndSimulatedData) {
    counts(2, 2, 0);
    set_mode(datamode_idf, 1, 1, "line");
    store_count(NDATAPOINTS_IDF, 1, 3);
    set_mode(datamode_idf, 2, 1, "datafile");
    store_count(NSIMULATION_IDF, 1, 3);
    set_mode(simdatamode_idf, 1, 1, "simple");
    store_count(NSIMPOINTS_IDF, 1, 1, 4);
    set_mode(simdatamode_idf, 1, 2, "complex");
    store_count(SIMDIMENSIONX_IDF, 1, 2, 1);
    store_count(SIMDIMENSIONY_IDF, 1, 2, 1);
    store_count(NSIMPOINTS_IDF, 1, 2, 2);
    store_count(NSIMPOINTS_IDF, 1, 3, 9);  // blank mode: nothing
    allocate_ok();

    const idf_xydata& ld = SAMPLE.spectra.spectrum(1).data.linedata;
    EXPECT_EQ(ld.npoints, 3);
    ASSERT_EQ(ld.line.size, 3);
    EXPECT_EQ(text(ld.line(3)), blanks(20));
    EXPECT_TRUE(all_zero(ld.y, 3) && all_zero(ld.yerror, 3));
    // Line mode replaces the numeric x values by texts in line, so x and xerror get no storage,
    // and xaxis keeps its zeros.
    EXPECT_FALSE(ld.x.is_allocated() || ld.xerror.is_allocated());
    EXPECT_TRUE(blank_axis(ld.lineaxis) && blank_axis(ld.yaxis) && blank_axis(ld.yerroraxis));
    EXPECT_TRUE(zero_axis(ld.xaxis));
    EXPECT_EQ(text(SAMPLE.spectra.spectrum(2).data.datafile.filesource), blanks(1000));

    const auto& sims = SAMPLE.spectra.spectrum(1).process.simulations;
    ASSERT_EQ(sims.simulation.size, 3);
    EXPECT_TRUE(all_zero(sims.simulation(1).simpledata.yerror, 4));
    EXPECT_EQ(sims.simulation(1).simpledata.npoints, 4);
    EXPECT_EQ(sims.simulation(2).complexdata.dataentries.dataentry.size, 2);
    // The same sum as for measured data, with simulated dimensions 1 + 1 = 2.
    EXPECT_EQ(sims.simulation(2).complexdata.dataentries.dataentry(1).dataitem.size, 2);
    EXPECT_FALSE(sims.simulation(3).simpledata.x.is_allocated());
    EXPECT_FALSE(sims.simulation(3).complexdata.dataentries.dataentry.is_allocated());
    for (const auto& s : sims.simulation) {
        EXPECT_EQ(text(s.datamode), blanks(8));
        EXPECT_EQ(text(s.channelmode), blanks(7));
    }
}

// The rows of the case table become the efficiencies of a single spectrum, so one allocation
// covers them together and a row must not disturb its neighbours.
TEST_F(Store, EfficienciesByMode) {
    struct Case {
        // Stored as six characters: "energy" fills them, and so does "  line" with its two leading
        // blanks. "Line" and "ENERGY" are there to show that case matters.
        const char* mode;
        int32_t entries;
        // Which of the two blocks, efficiency or lineefficiency, the mode is expected to fill. If
        // both are false, neither block gets points or storage.
        bool energy, line;
    } cases[] = {
        {"energy", 3, true, false},  {"  line", 3, false, true}, {"Line", 3, false, false},
        {"ENERGY", 3, false, false}, {"other", 3, false, false}, {"", 3, false, false},
        {"energy", 0, true, false},
    };
    // Taken from the table, so a new row is picked up by the counts, the allocation and the
    // checks. The arrays count from 1 and the table from 0, hence cases[j - 1].
    const int32_t n = sizeof cases / sizeof cases[0];
    counts(1, 0, 0);
    store_count(NDETECTOREFFICIENCY_IDF, 1, n);
    for (int32_t j = 1; j <= n; ++j) {
        ASSERT_TRUE(efficiencymode_idf.set(1, j, Text<6>(cases[j - 1].mode)));
        store_count(NDETECTOREFFICIENCYENTRIES_IDF, 1, j, cases[j - 1].entries);
    }
    allocate_ok();
    const auto& de = SAMPLE.spectra.spectrum(1).calibrations.detectorefficiencies;
    EXPECT_EQ(de.ndetectorefficiency, n);
    ASSERT_EQ(de.detectorefficiency.size, n);
    for (int32_t j = 1; j <= n; ++j) {
        const Case& c = cases[j - 1];
        const idf_detectorefficiency& ef = de.detectorefficiency(j);
        // Names the mode in failure messages, since the same checks run for each row. The two
        // "energy" rows differ in their number of entries.
        SCOPED_TRACE(std::string("mode '") + c.mode + "'");
        EXPECT_EQ(text(ef.efficiencyion), blanks(5));
        EXPECT_EQ(text(ef.efficiencymode), blanks(6));
        const idf_xydata& e = ef.efficiency;
        const idf_xydata& l = ef.lineefficiency;
        EXPECT_EQ(e.npoints, c.energy ? c.entries : 0);
        EXPECT_EQ(l.npoints, c.line ? c.entries : 0);
        // The last row comes here with zero entries: the mode matches, so the axes must be blank
        // although there are no values.
        if (c.energy) {
            EXPECT_TRUE(all_zero(e.x, c.entries) && all_zero(e.xerror, c.entries) &&
                        all_zero(e.y, c.entries) && all_zero(e.yerror, c.entries));
            EXPECT_TRUE(blank_axis(e.xaxis) && blank_axis(e.xerroraxis) && blank_axis(e.yaxis) &&
                        blank_axis(e.yerroraxis));
            EXPECT_TRUE(zero_axis(e.lineaxis));
        } else {
            EXPECT_FALSE(e.x.is_allocated() || e.y.is_allocated());
        }
        if (c.line) {
            ASSERT_EQ(l.line.size, c.entries);
            EXPECT_EQ(text(l.line(1)), blanks(20));
            EXPECT_TRUE(all_zero(l.y, c.entries) && all_zero(l.yerror, c.entries));
            // The texts of xaxis are blanked here even though x has no storage, while xerroraxis
            // is left at zeros. Measured line data differs: its xaxis stays untouched.
            EXPECT_TRUE(blank_axis(l.xaxis) && blank_axis(l.yaxis) && blank_axis(l.yerroraxis));
            EXPECT_TRUE(zero_axis(l.xerroraxis));
            EXPECT_FALSE(l.x.is_allocated());
        } else {
            EXPECT_FALSE(l.line.is_allocated() || l.y.is_allocated());
        }
    }
    // No reaction count was stored. The technique text is blanked regardless, and just the list
    // itself is missing.
    EXPECT_EQ(text(SAMPLE.spectra.spectrum(1).reactions.technique), blanks(5));
    EXPECT_FALSE(SAMPLE.spectra.spectrum(1).reactions.reactionlist.reaction.is_allocated());
}

// Each spectrum gets a different calibration list, which shows that the counts of one spectrum do
// not leak into the other.
TEST_F(Store, ResolutionsCalibrationsAndReactions) {
    counts(2, 3, 0);
    store_count(NDETECTORRESOLUTION_IDF, 2, 2);
    // A stored zero still yields the detector resolution with its blank texts, but without a
    // parameter list. The second one, with three parameters, shows the contrast.
    store_count(NRESOLUTIONPARAMETER_IDF, 2, 1, 0);
    store_count(NRESOLUTIONPARAMETER_IDF, 2, 2, 3);
    store_count(NENERGYCALIBRATION_IDF, 1, 1);
    store_count(NCALIBRATIONPARAMETER_IDF, 1, 1, 2);
    store_count(NREACTION_IDF, 1, 2);
    allocate_ok();
    const idf_calibrations& c1 = SAMPLE.spectra.spectrum(1).calibrations;
    const idf_calibrations& c2 = SAMPLE.spectra.spectrum(2).calibrations;
    EXPECT_EQ(c1.detectorresolutions.ndetectorresolution, 0);
    EXPECT_FALSE(c1.detectorresolutions.detectorresolution.is_allocated());
    ASSERT_EQ(c2.detectorresolutions.detectorresolution.size, 2);
    const auto& r1 = c2.detectorresolutions.detectorresolution(1);
    const auto& r2 = c2.detectorresolutions.detectorresolution(2);
    EXPECT_EQ(r1.resolutionparameters.nresolutionparameter, 0);
    EXPECT_FALSE(r1.resolutionparameters.resolutionparameter.is_allocated());
    EXPECT_EQ(text(r1.resolutionion), blanks(5));
    ASSERT_EQ(r2.resolutionparameters.resolutionparameter.size, 3);
    // The last parameter is inspected, so filling that stopped short of the end of the list would
    // be noticed.
    EXPECT_TRUE(is_blank_quantity(r2.resolutionparameters.resolutionparameter(3)));
    const auto& cal = c1.energycalibrations.energycalibration(1);
    EXPECT_EQ(text(cal.calibrationmode), blanks(6));
    EXPECT_EQ(cal.calibrationparameters.ncalibrationparameter, 2);
    EXPECT_TRUE(is_blank_quantity(cal.calibrationparameters.calibrationparameter(2)));
    const auto& rl = SAMPLE.spectra.spectrum(1).reactions.reactionlist;
    EXPECT_EQ(rl.nreaction, 2);
    EXPECT_EQ(text(rl.reaction(2).exitparticle), blanks(5));
    EXPECT_TRUE(is_blank_quantity(rl.reaction(2).reactionQ));
}

// Each of the three simulations carries a different physics table: cross sections, a stopping
// power and an energy spread. The count indices run from spectrum over simulation to table.
TEST_F(Store, SimulationsAndPhysicsTables) {
    counts(1, 2, 1);
    store_count(NSIMULATION_IDF, 1, 3);
    store_count(NCROSSSECTION_IDF, 1, 1, 2);
    store_count(NCROSSSECTIONPOINTS_IDF, 1, 1, 1, 5);
    // A table with no points must still exist with its texts, quantities and axes blank, while its
    // value arrays stay unallocated.
    store_count(NCROSSSECTIONPOINTS_IDF, 1, 1, 2, 0);
    store_count(NSTOPPINGPOWER_IDF, 1, 2, 1);
    store_count(NSTOPPINGPOWERPOINTS_IDF, 1, 2, 1, 2);
    // No point count follows for the energy spread, so its data is expected with npoints 0 at the
    // end of the test.
    store_count(NENERGYSPREAD_IDF, 1, 3, 1);
    allocate_ok();

    const idf_process& pr = SAMPLE.spectra.spectrum(1).process;
    const auto& csd = pr.physicsdefaults.crosssectiondefault;
    EXPECT_EQ(text(csd.Rutherford), blanks(5));
    EXPECT_EQ(text(csd.screening), blanks(11));
    EXPECT_EQ(text(csd.computercode.releasedate), blanks(100));
    EXPECT_EQ(text(pr.physicsdefaults.stoppingpowerdefault.computercode.name), blanks(100));
    const auto& esd = pr.physicsdefaults.energyspreaddefault;
    EXPECT_EQ(text(esd.energylossstraggling), blanks(4));
    // The braced list deduces one pointer type, so the fields listed must share the same text
    // type. A field of another length needs a check of its own.
    for (const auto* flag : {&esd.multiplescattering, &esd.Dopplereffect, &esd.beamangularspread,
                             &esd.geometricspread.beamsize, &esd.geometricspread.detectoraperture,
                             &esd.Tschalareffect})
        EXPECT_EQ(text(*flag), blanks(5));
    EXPECT_EQ(text(esd.computercode.version), blanks(100));

    const auto& sims = pr.simulations;
    EXPECT_EQ(sims.nsimulation, 3);
    ASSERT_EQ(sims.simulation.size, 3);
    for (const auto& s : sims.simulation) {
        EXPECT_EQ(text(s.simulationtype), blanks(14));
        EXPECT_EQ(text(s.initialtargetparticle), blanks(5));
        EXPECT_EQ(text(s.reaction.finaltargetparticle), blanks(5));
        EXPECT_TRUE(is_blank_quantity(s.reaction.reactionQ));
        // Numeric fields start at zero, whereas the text fields around it start blank.
        EXPECT_EQ(s.targetlayer, 0);
    }
    const auto& cs = sims.simulation(1).physics.crosssections;
    EXPECT_EQ(cs.ncrosssection, 2);
    ASSERT_EQ(cs.crosssection.size, 2);
    const idf_crosssection& t1 = cs.crosssection(1);
    EXPECT_EQ(t1.crosssectiondata.npoints, 5);
    EXPECT_TRUE(all_zero(t1.crosssectiondata.x, 5) && all_zero(t1.crosssectiondata.xerror, 5) &&
                all_zero(t1.crosssectiondata.y, 5) && all_zero(t1.crosssectiondata.yerror, 5));
    const idf_crosssection& t2 = cs.crosssection(2);
    EXPECT_EQ(t2.crosssectiondata.npoints, 0);
    EXPECT_FALSE(t2.crosssectiondata.x.is_allocated());
    EXPECT_EQ(text(t2.crosssectionsource), blanks(8));
    EXPECT_EQ(text(t2.crosssectionfile.filename), blanks(1000));
    EXPECT_EQ(text(t2.crosssectionframe), blanks(3));
    EXPECT_EQ(text(t2.crosssectiontype), blanks(12));
    EXPECT_TRUE(is_blank_quantity(t2.energymaximum) && is_blank_quantity(t2.reaction.reactionQ));
    EXPECT_TRUE(blank_axis(t2.crosssectiondata.yerroraxis));
    EXPECT_TRUE(zero_axis(t2.crosssectiondata.lineaxis));
    EXPECT_EQ(text(t2.crosssectionoverride.screening), blanks(11));
    // The cross sections were counted for simulation 1 alone, so simulation 2 must have no such
    // list.
    EXPECT_FALSE(sims.simulation(2).physics.crosssections.crosssection.is_allocated());

    const idf_stoppingpower& sp = sims.simulation(2).physics.stoppingpowers.stoppingpower(1);
    EXPECT_EQ(text(sp.targetmolecule), blanks(1000));
    EXPECT_EQ(text(sp.stoppingmode), blanks(10));
    EXPECT_TRUE(is_blank_quantity(sp.ionchargestate));
    EXPECT_EQ(sp.stoppingpowerdata.y.size, 2);
    const idf_energyspread& es = sims.simulation(3).physics.energyspreads.energyspread(1);
    EXPECT_EQ(text(es.energyspreadmode), blanks(10));
    EXPECT_EQ(text(es.energyspreadoverride.Tschalareffect), blanks(5));
    EXPECT_EQ(es.energyspreaddata.npoints, 0);
}

// One document for every failure case: two spectra with calibrations,
// reactions, simple data and simulations with tables.
void rich_counts() {
    // The document counts are set before the count arrays are allocated, and the store_count calls
    // follow, since they write into those arrays.
    IDFNSPECTRA = 2;
    IDFNELEMENTS = 3;
    IDFNMOLECULES = 1;
    ALLOCATE_SECONDARY_VARIABLES_IDF();
    for (int32_t i = 1; i <= 2; ++i) {
        store_count(NDETECTORRESOLUTION_IDF, i, 3);
        // Three resolutions with two parameters each make three parameter lists per spectrum. The
        // nth numbers in the failure cases rely on these counts, so a change here moves the point
        // of failure.
        for (int32_t r = 1; r <= 3; ++r) store_count(NRESOLUTIONPARAMETER_IDF, i, r, 2);
        store_count(NENERGYCALIBRATION_IDF, i, 1);
        store_count(NCALIBRATIONPARAMETER_IDF, i, 1, 2);
        store_count(NREACTION_IDF, i, 1);
        datamode_idf.set(i, Text<8>("simple"));
        store_count(NDATAPOINTS_IDF, i, 4);
        store_count(NSIMULATION_IDF, i, 1);
        store_count(NCROSSSECTION_IDF, i, 1, 2);
        store_count(NCROSSSECTIONPOINTS_IDF, i, 1, 1, 5);
        store_count(NCROSSSECTIONPOINTS_IDF, i, 1, 2, 3);
        store_count(NSTOPPINGPOWER_IDF, i, 1, 1);
        simdatamode_idf.set(i, 1, Text<8>("complex"));
        store_count(SIMDIMENSIONX_IDF, i, 1, 1);
        store_count(SIMDIMENSIONY_IDF, i, 1, 1);
        store_count(NSIMPOINTS_IDF, i, 1, 2);
    }
}

// Shorthand for the checks. The spectrum list must be allocated, and the reference must not be
// used after DEALLOCATE_IDF_TAGS.
idf_spectrum& spec(int32_t i) {
    return SAMPLE.spectra.spectrum(i);
}

struct TreeFailure {
    // Serves twice: it selects the allocation to fail, and it is the exact text expected in
    // IDF_ERROR.
    const char* message;
    // Counts from 1 over the allocations that share this message, across tables and spectra in the
    // order they are made.
    int nth;
    // Runs between the failed allocation and the release, while the partly built tree can still be
    // inspected.
    std::function<void()> check;
};

// Each case stops the allocation at a chosen point and checks what was built before it and what
// was not. The checks thereby fix the order of the steps, so reordering the allocation breaks
// them.
TEST_F(Store, FailuresInTheLaterSteps) {
    const std::string sim = "sample%spectra%spectrum(i)%process%simulations%simulation";
    const TreeFailure cases[] = {
        {"sample%spectra%spectrum(i)%process%simulations%simulation(j)%physics%crosssections%"
         "crosssection%crosssectiondata%y",
         2,
         [] {
             // The second y array belongs to the second table of spectrum 1. Its npoints of 3 is
             // already set and x and xerror exist; y fails and yerror is never reached.
             const auto& t2 = spec(1)
                                  .process.simulations.simulation(1)
                                  .physics.crosssections.crosssection(2)
                                  .crosssectiondata;
             EXPECT_EQ(t2.npoints, 3);
             EXPECT_TRUE(t2.x.is_allocated() && t2.xerror.is_allocated());
             EXPECT_FALSE(t2.y.is_allocated() || t2.yerror.is_allocated());
             // Stopping powers come after the cross sections. The size test goes first because
             // spectrum 2 may have no simulation yet, and && then skips the indexing.
             for (int32_t i = 1; i <= 2; ++i)
                 EXPECT_FALSE(spec(i).process.simulations.simulation.size >= 1 &&
                              spec(i)
                                  .process.simulations.simulation(1)
                                  .physics.stoppingpowers.stoppingpower.is_allocated());
         }},
        {"problem allocating sample%spectra%spectrum(i)%process%simulations%simulation%"
         "complexdata%dataentries%dataentry%dataitem",
         1,
         [] {
             // The list of two entries is made before the items of its first entry, which is where
             // this case fails.
             const auto& c = spec(1).process.simulations.simulation(1).complexdata;
             EXPECT_EQ(c.dataentries.dataentry.size, 2);
             EXPECT_FALSE(c.dataentries.dataentry(1).dataitem.is_allocated());
         }},
        {"problem allocating sample%spectra%spectrum(i)%calibrations%detectorresolutions%"
         "detectorresolution(j)%resolutionparameters%resolutionparameter",
         3,
         [] {
             // The third parameter list is that of resolution 3 in spectrum 1: lists 1 and 2 are
             // complete with two parameters each, and the count of 3 is already set.
             const auto& dr = spec(1).calibrations.detectorresolutions;
             EXPECT_EQ(dr.ndetectorresolution, 3);
             EXPECT_EQ(dr.detectorresolution(1).resolutionparameters.resolutionparameter.size, 2);
             EXPECT_EQ(dr.detectorresolution(2).resolutionparameters.resolutionparameter.size, 2);
             EXPECT_FALSE(
                 dr.detectorresolution(3).resolutionparameters.resolutionparameter.is_allocated());
             // Energy calibrations and reactions belong to later steps, so both spectra must lack
             // them, with counts in the tree still 0.
             for (int32_t i = 1; i <= 2; ++i) {
                 EXPECT_FALSE(
                     spec(i).calibrations.energycalibrations.energycalibration.is_allocated());
                 EXPECT_EQ(spec(i).calibrations.energycalibrations.nenergycalibration, 0);
                 EXPECT_FALSE(spec(i).reactions.reactionlist.reaction.is_allocated());
                 EXPECT_EQ(spec(i).reactions.reactionlist.nreaction, 0);
             }
         }},
        {"problem allocating sample%spectra%spectrum(i)%data%simpledata%y", 2,
         [] {
             // With one simple block per spectrum, the second y is that of spectrum 2. Spectrum 1
             // is complete, yet has no simulations, as these wait for the measured data of both
             // spectra.
             EXPECT_EQ(spec(1).data.simpledata.yerror.size, 4);
             EXPECT_TRUE(spec(2).data.simpledata.x.is_allocated() &&
                         spec(2).data.simpledata.xerror.is_allocated());
             EXPECT_FALSE(spec(2).data.simpledata.y.is_allocated());
             EXPECT_FALSE(spec(1).process.simulations.simulation.is_allocated());
         }},
        {"problem allocating sample%spectra%spectrum(i)%process%simulations%simulation", 2,
         [] {
             const auto& s1 = spec(1).process.simulations;
             EXPECT_EQ(s1.nsimulation, 1);
             // Inside a lambda this returns from the check alone, so the release and the rebuild
             // in the loop below still run.
             ASSERT_EQ(s1.simulation.size, 1);
             // Spectrum 1 receives its physics tables before the simulations of spectrum 2 are
             // allocated, so they are present although the second list fails.
             EXPECT_EQ(s1.simulation(1).physics.crosssections.crosssection.size, 2);
             EXPECT_EQ(text(s1.simulation(1).simulationtype), blanks(14));
             // The count in the tree stays 0 when its list could not be allocated, so a loop over
             // nsimulation does not run into a missing list.
             EXPECT_EQ(spec(2).process.simulations.nsimulation, 0);
             EXPECT_FALSE(spec(2).process.simulations.simulation.is_allocated());
             // no simulated data block of any spectrum was sized
             EXPECT_FALSE(s1.simulation(1).complexdata.dataentries.dataentry.is_allocated());
         }},
    };
    for (const TreeFailure& c : cases) {
        SCOPED_TRACE(c.message);
        rich_counts();
        // Has to be set up before ALLOCATE_IDF_TAGS. It must not strike again in allocate_ok
        // further down, which repeats the same allocation and has to succeed.
        fail_allocation(c.message, c.nth);
        ALLOCATE_IDF_TAGS();
        EXPECT_EQ(IDF_OK, 0);
        // IDF_ERROR is a fixed text of 300 characters padded with blanks, so the whole width is
        // compared and leftovers of a longer message would show. A message in the table may not
        // exceed 300 characters.
        EXPECT_EQ(text(IDF_ERROR), std::string(c.message) + blanks(300 - std::strlen(c.message)));
        c.check();
        // a failed tree is released whole, and then made whole again
        DEALLOCATE_IDF_TAGS();
        EXPECT_EQ(IDF_OK, kTrue);
        EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
        allocate_ok();
        // Simulated data of the last spectrum is among the late steps, so its size of 1 + 1 = 2
        // shows that the rebuild got past the point of failure.
        EXPECT_EQ(spec(2)
                      .process.simulations.simulation(1)
                      .complexdata.dataentries.dataentry(2)
                      .dataitem.size,
                  2);
    }
}

TEST_F(Store, ReleaseWithNothingAllocatedAndTwice) {
    // Both release routines must accept an empty state, and the second round repeats the call
    // right after a release.
    for (auto release : {DEALLOCATE_IDF_TAGS, DEALLOCATE_IDF_ALL}) {
        for (int round = 0; round < 2; ++round) {
            // A failure flag and an old message are planted first, so the checks prove that the
            // release sets both itself.
            IDF_OK = kFalse;
            IDF_ERROR = "before";
            release();
            // The literal pins the value of success to -1; a different nonzero value would not do.
            EXPECT_EQ(IDF_OK, -1);
            EXPECT_EQ(text(IDF_ERROR), blanks(300));
        }
    }
}

TEST_F(Store, ReleaseOfTheTreeKeepsCountsAndSampleUsers) {
    counts(2, 1, 0);
    NLAYERS_IDF = 1;
    // This count is kept in SAMPLE itself, not in a count array, and the release must leave it and
    // the user list alone.
    SAMPLE.usersnotes.users.nusers = 1;
    store_count(NREACTION_IDF, 2, 1);
    nlayerspbpmax_idf = 2;
    allocate_ok();
    SAMPLE.usersnotes.users.user(1) = "A. User";

    DEALLOCATE_IDF_TAGS();
    EXPECT_EQ(IDF_OK, kTrue);
    EXPECT_EQ(SAMPLE.usersnotes.users.user(1).str(), "A. User");
    EXPECT_EQ(SAMPLE.spectra.nspectra, 2);
    EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
    EXPECT_FALSE(SAMPLE.elementsandmolecules.elements.element.is_allocated());
    EXPECT_FALSE(SAMPLE.structure.layeredstructure.layers.layer.is_allocated());
    // The staging arrays lie outside SAMPLE but are released together with the tree.
    EXPECT_FALSE(pbpstaging_idf.x.is_allocated());
    // The count arrays survive, which is why the allocate_ok below can rebuild the same tree
    // without storing any count again.
    EXPECT_EQ(NREACTION_IDF.get(2), 1);

    allocate_ok();
    EXPECT_EQ(SAMPLE.spectra.spectrum.size, 2);
    EXPECT_EQ(spec(2).reactions.reactionlist.reaction.size, 1);
    EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer(1).layerelements.layerelement.size, 1);
    // The name outlived the release, but a new allocation starts the user list afresh with blanks.
    // Users must therefore be filled in after allocating.
    EXPECT_EQ(text(SAMPLE.usersnotes.users.user(1)), blanks(100));
}

TEST_F(Store, ReleaseOfEverything) {
    // Gives the tag and unit definitions something to lose; otherwise the checks that they are
    // gone would prove nothing.
    INITIALISE_IDF();
    ASSERT_EQ(IDF_OK, kTrue);
    counts(1, 1, 1);
    allocate_ok();
    // The attributes and the top-level notes are filled so that the test can show them unchanged
    // after the full release.
    ATTRIBUTES.idfversion = "1.02";
    ASSERT_TRUE(make_list(USERSNOTES.notes.note, 1, "test"));
    USERSNOTES.notes.nnotes = 1;
    USERSNOTES.notes.note(1) = "kept";

    DEALLOCATE_IDF_ALL();
    EXPECT_EQ(IDF_OK, kTrue);
    EXPECT_EQ(text(IDF_ERROR), blanks(300));
    // Unlike DEALLOCATE_IDF_TAGS, the full release drops the count arrays too, so a new document
    // has to allocate them again before storing counts.
    for (int n = 0; n < kCountArrayCount; ++n) EXPECT_FALSE(count_array_shape(n).allocated);
    EXPECT_FALSE(is_true(TAGS_DEFINED_IDF));
    EXPECT_FALSE(is_true(UNITS_DEFINED_IDF));
    EXPECT_EQ(NTAGS_IDF, 0);
    EXPECT_EQ(NQUANTITIES_IDF, 0);
    EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
    EXPECT_EQ(ATTRIBUTES.idfversion.str(), "1.02");
    EXPECT_EQ(USERSNOTES.notes.note(1).str(), "kept");
    // The guard has to run before the next check, because it writes the message compared there.
    // After a full release the tags must be defined again before the tables can be used.
    EXPECT_FALSE(tables_guard_passes());
    EXPECT_EQ(IDF_ERROR.str(),
              "routine define_tags_idf has not been successfully called beforehand");
}

}  // namespace
