// The document store: count arrays, their growth, and the tree allocation of
// the sample, its structure and the spectrum set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "idf/tests/store_fixture.hpp"

using namespace sarnow::core;

namespace {

using namespace sarnow_test;

// A plain TEST without the Store fixture, because its SetUp would overwrite the state looked at
// here. The checks hold only while no earlier test in the same process has touched the store.
TEST(StoreLoad, FreshLibraryState) {
    EXPECT_EQ(IDFCOM_mp_IDF_OK, 0);
    EXPECT_EQ(idfnfoillayers, 20);
    EXPECT_EQ(idfnefficiencies, 20);
    EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
    EXPECT_FALSE(NSIMULATION_IDF.is_allocated());
    // Before the first allocation the texts are zero bytes. Allocation turns them into blanks,
    // which the later tests check.
    EXPECT_EQ(text(ATTRIBUTES.idfversion), zeros(100));
    EXPECT_EQ(text(SAMPLE.description), zeros(100));
    EXPECT_EQ(kCountArrayCount, 44);
    int exported = 0;
    // The flag counts as 0 or 1, so the sum is the number of exported rows: 40 of the 44. Adding a
    // count array means changing these numbers.
    for (const auto& row : kCountArrays) exported += row.exported;
    EXPECT_EQ(exported, 40);
}

TEST_F(Store, SecondaryVariablesLeaveErrorAndSizeFromCounts) {
    // A message and a failure flag are planted before the call. The call must set the flag to
    // success and leave the message alone.
    IDF_ERROR = "x";
    IDF_OK = kFalse;
    // Three different numbers, so that an extent built from the wrong one cannot match by chance.
    IDFNSPECTRA = 2;
    IDFNELEMENTS = 3;
    IDFNMOLECULES = 5;
    ALLOCATE_SECONDARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, -1);
    EXPECT_EQ(IDF_ERROR.str(), "x");

    // the tables of a simulation have a column for each element (cross sections) or for each
    // element or molecule, whichever are more (stopping powers, energy spreads)
    struct Case {
        const CountArray& a;
        // The expected extents, with 1 for a dimension that is not used. With 3 elements and 5
        // molecules, stopping powers have max(3, 5) = 5 columns and 5 + 1 = 6 in the middle
        // dimension; cross sections have 3 and 3 + 1 = 4.
        int32_t e0, e1, e2;
    } cases[] = {
        {NSTOPPINGPOWERPOINTS_IDF, 2, 6, 5},
        {NCROSSSECTIONPOINTS_IDF, 2, 4, 3},
        {NENERGYSPREADPOINTS_IDF, 2, 6, 5},
        {SIMDIMENSIONX_IDF, 2, 4, 1},
        {NRESOLUTIONPARAMETER_IDF, 2, 3, 1},
        {NBEAMFOILELS_IDF, 2, 20, 1},
        {NDETECTOREFFICIENCYENTRIES_IDF, 2, 20, 1},
        {NSTOPPINGPOWER_IDF, 2, 6, 1},
        {NDATAPOINTS_IDF, 2, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.a.is_allocated());
        EXPECT_EQ(c.a.extent[0], c.e0);
        EXPECT_EQ(c.a.extent[1], c.e1);
        EXPECT_EQ(c.a.extent[2], c.e2);
        // A fresh count array must be all zeros, since a count that was never stored is read as
        // "none".
        for (long n = 0; n < c.a.count(); ++n) EXPECT_EQ(c.a.data[n], 0);
    }
    ASSERT_EQ(datamode_idf.count(), 2);
    EXPECT_EQ(text(datamode_idf.at(1)), blanks(8));
    // Two spectra with 20 efficiencies each make 40 entries; the next line looks at the very last
    // of them.
    ASSERT_EQ(efficiencymode_idf.count(), 40);
    EXPECT_EQ(text(efficiencymode_idf.at(2, 20)), blanks(6));

    // every array of the table has the extents its bound gives
    for (int n = 0; n < kCountArrayCount; ++n) {
        int32_t e[3];
        // Works out the extents from the bound named in the table, and these are compared with the
        // array that was really made. Any row whose bound and array disagree is reported by name.
        bound_extents(kCountArrays[n].bound, e);
        ArrayShape s = count_array_shape(n);
        EXPECT_TRUE(s.allocated) << kCountArrays[n].name;
        for (int d = 0; d < 3; ++d) EXPECT_EQ(s.extent[d], e[d]) << kCountArrays[n].name;
    }
}

TEST_F(Store, SecondaryVariablesWithEmptyAndNegativeCounts) {
    // With no simulations' elements or molecules the middle dimension is still 0 + 1 = 1. The
    // array as a whole has no entries because there are no spectra, but it counts as allocated.
    counts(0, 0, 0);
    EXPECT_EQ(SIMDIMENSIONX_IDF.extent[1], 1);
    EXPECT_EQ(NSTOPPINGPOWER_IDF.extent[1], 1);
    EXPECT_TRUE(NCROSSSECTIONPOINTS_IDF.is_allocated());
    EXPECT_EQ(NCROSSSECTIONPOINTS_IDF.count(), 0);

    // A negative number of spectra must act like none: the arrays are allocated and hold nothing.
    counts(-1, 2, 0);
    for (int n = 0; n < kCountArrayCount; ++n) {
        ArrayShape s = count_array_shape(n);
        EXPECT_TRUE(s.allocated) << kCountArrays[n].name;
        // The two point-by-point bounds are exempt from the rule that no spectra means no entries.
        if (kCountArrays[n].bound != Bound::PBP && kCountArrays[n].bound != Bound::PBP_Q) {
            EXPECT_EQ(static_cast<long>(s.extent[0]) * s.extent[1] * s.extent[2], 0)
                << kCountArrays[n].name;
        }
    }
}

TEST_F(Store, ReleaseOfCountArraysTwice) {
    counts(2, 1, 1);
    IDF_ERROR = "kept";
    // The second round releases arrays that are already gone, which must succeed in the same way.
    for (int round = 0; round < 2; ++round) {
        // Set to failure in each round, so the -1 below can come only from the call.
        IDF_OK = kFalse;
        DEALLOCATE_AUXILIARY_VARIABLES_IDF();
        EXPECT_EQ(IDF_OK, -1);
        EXPECT_EQ(IDF_ERROR.str(), "kept");
        for (int n = 0; n < kCountArrayCount; ++n) EXPECT_FALSE(count_array_shape(n).allocated);
    }
    EXPECT_EQ(NDATAPOINTS_IDF.get(1), 0);  // a read of an absent array
}

TEST_F(Store, CountArraysGrowOnStoreAndReadZeroOutside) {
    counts(2, 3, 0);  // NCROSSSECTION_IDF is 2 x 4
    int32_t v = 1;
    // Fills the 2 x 4 array with the numbers 1 to 8, all different, so that a value copied to a
    // wrong place during growth is noticed.
    for (int32_t j = 1; j <= 4; ++j)
        for (int32_t i = 1; i <= 2; ++i) store_count(NCROSSSECTION_IDF, i, j, v++);
    // Column 11 lies beyond the 4 columns, so the store makes the array wider. The number of rows
    // stays at 2.
    store_count(NCROSSSECTION_IDF, 1, 11, 99);
    EXPECT_EQ(NCROSSSECTION_IDF.extent[0], 2);
    EXPECT_EQ(NCROSSSECTION_IDF.extent[1], 11);
    v = 1;
    for (int32_t j = 1; j <= 4; ++j)
        for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(NCROSSSECTION_IDF.get(i, j), v++);
    EXPECT_EQ(NCROSSSECTION_IDF.get(1, 11), 99);
    // Cells gained by growth and not stored to must read as zero.
    EXPECT_EQ(NCROSSSECTION_IDF.get(2, 11), 0);

    store_count(NCROSSSECTION_IDF, 1, 0, 7);  // below 1: nothing
    EXPECT_EQ(NCROSSSECTION_IDF.extent[1], 11);
    // A read outside the extents gives 0 on either side, below 1 as well as past the end.
    EXPECT_EQ(NCROSSSECTION_IDF.get(3, 30), 0);
    EXPECT_EQ(NCROSSSECTION_IDF.get(0, 1), 0);

    // After a release the array has no data, and a read must still give 0.
    NSIMPOINTS_IDF.release();
    EXPECT_EQ(NSIMPOINTS_IDF.get(1, 1), 0);
}

TEST_F(Store, SampleHeadAndLayeredStructure) {
    counts(0, 0, 2);
    NLAYERS_IDF = 1;
    // Making the count arrays leaves a message in place, as shown above, but building the tree
    // must clear it. allocate_ok checks for that.
    IDF_ERROR = "left over";
    allocate_ok();

    const auto& em = SAMPLE.elementsandmolecules;
    // With no elements the list is not allocated at all, which differs from a list of size zero.
    EXPECT_FALSE(em.elements.element.is_allocated());
    EXPECT_EQ(em.nelements, 0);
    EXPECT_EQ(em.nmolecules, 2);
    ASSERT_EQ(em.molecules.molecule.size, 2);
    for (const auto& m : em.molecules.molecule) {
        EXPECT_EQ(text(m.name), blanks(100));
        EXPECT_TRUE(is_blank_quantity(m.density));
    }
    EXPECT_EQ(text(SAMPLE.description), blanks(100));
    EXPECT_FALSE(SAMPLE.usersnotes.users.user.is_allocated());

    const auto& ls = SAMPLE.structure.layeredstructure;
    EXPECT_EQ(ls.nlayers, 1);
    EXPECT_EQ(ls.layers.nlayer, 1);
    ASSERT_EQ(ls.layers.layer.size, 1);
    const idf_layer& layer = ls.layers.layer(1);
    EXPECT_FALSE(layer.layerelements.layerelement.is_allocated());
    // A layer gets room for both molecules of the sample, but the number in use stays 0 until
    // someone fills it.
    EXPECT_EQ(layer.layermolecules.layermolecule.size, 2);
    EXPECT_EQ(layer.layermolecules.nlayermolecule, 0);
    EXPECT_TRUE(is_blank_quantity(layer.layerthickness));
    EXPECT_TRUE(is_blank_quantity(layer.layeruniformity));
    EXPECT_TRUE(is_blank_quantity(layer.layerdensity));
    EXPECT_EQ(text(SAMPLE.structure.crystalstructure), blanks(100));
    EXPECT_EQ(text(ls.equationoverlays), blanks(1000));
    EXPECT_EQ(text(ls.roughness), blanks(1000));
    EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
}

TEST_F(Store, SampleUsersNotesAndSmallerSecondCall) {
    counts(0, 3, 1);
    NLAYERS_IDF = 4;
    // The numbers of users and notes live in the tree itself and not in a count array, so they are
    // set there before the allocation.
    SAMPLE.usersnotes.users.nusers = 2;
    SAMPLE.usersnotes.notes.nnotes = 1;
    allocate_ok();
    ASSERT_EQ(SAMPLE.usersnotes.users.user.size, 2);
    EXPECT_EQ(text(SAMPLE.usersnotes.users.user(2)), blanks(100));
    // Two names are set as marks in the first tree. If the second call reused the old lists, the
    // mark on element 1 would still be there.
    SAMPLE.elementsandmolecules.elements.element(1).name = "Si";
    SAMPLE.structure.layeredstructure.layers.layer(4).layerelements.layerelement(3).name = "O";

    counts(0, 1, 0);
    NLAYERS_IDF = 2;
    // Going from 2 users to none must release the list and not leave the old one behind.
    SAMPLE.usersnotes.users.nusers = 0;
    allocate_ok();
    EXPECT_FALSE(SAMPLE.usersnotes.users.user.is_allocated());
    EXPECT_EQ(SAMPLE.elementsandmolecules.elements.element.size, 1);
    // Blank again, so the list was made anew and not cut down from three elements to one.
    EXPECT_EQ(text(SAMPLE.elementsandmolecules.elements.element(1).name), blanks(100));
    EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer.size, 2);
    EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer(1).layerelements.layerelement.size, 1);
    EXPECT_FALSE(SAMPLE.structure.layeredstructure.layers.layer(1)
                     .layermolecules.layermolecule.is_allocated());
}

TEST_F(Store, PointByPointProfilesAndStagingBlock) {
    // Set before the count arrays are made below.
    NPBP_ELEMENT_IDF = 2;
    counts(0, 0, 0);
    store_count(NPBP_IDF, 1, 1);
    store_count(NPBP_IDF, 2, 2);
    // The third index value is the number of points: one profile of 5 points for element 1, and
    // two profiles of 3 and 0 points for element 2.
    store_count(NLAYERSPBP_IDF, 1, 1, 5);
    store_count(NLAYERSPBP_IDF, 2, 1, 3);
    store_count(NLAYERSPBP_IDF, 2, 2, 0);
    // Smaller than the longest profile on purpose of contrast: the staging lists must take their
    // length of 4 from this number, not from the 5 points above.
    nlayerspbpmax_idf = 4;
    allocate_ok();

    const auto& pbps = SAMPLE.structure.pointbypointstructure;
    EXPECT_EQ(pbps.npbpelement, 2);
    ASSERT_EQ(pbps.pbpelement.size, 2);
    EXPECT_EQ(text(pbps.pbpelement(1).elementname), blanks(100));
    ASSERT_EQ(pbps.pbpelement(1).pbp.size, 1);
    const idf_xydata& p11 = pbps.pbpelement(1).pbp(1);
    EXPECT_EQ(p11.npoints, 5);
    EXPECT_TRUE(all_zero(p11.x, 5) && all_zero(p11.xerror, 5) && all_zero(p11.y, 5) &&
                all_zero(p11.yerror, 5));
    EXPECT_EQ(text(p11.lineaxis.axisname), zeros(100));  // not a field of a profile
    EXPECT_FALSE(p11.line.is_allocated());

    ASSERT_EQ(pbps.pbpelement(2).npbp, 2);
    const idf_xydata& p21 = pbps.pbpelement(2).pbp(1);
    EXPECT_EQ(p21.npoints, 3);
    EXPECT_EQ(p21.y.size, 3);
    const idf_xydata& p22 = pbps.pbpelement(2).pbp(2);
    // A profile without points still has blank axis texts, but none of its four lists is
    // allocated.
    EXPECT_EQ(p22.npoints, 0);
    EXPECT_EQ(p22.iong, 0);
    for (const idf_axis* a : {&p22.xaxis, &p22.xerroraxis, &p22.yaxis, &p22.yerroraxis}) {
        EXPECT_EQ(text(a->axisname), blanks(100));
        EXPECT_EQ(text(a->axisunit), blanks(100));
    }
    EXPECT_FALSE(p22.x.is_allocated() || p22.xerror.is_allocated() || p22.y.is_allocated() ||
                 p22.yerror.is_allocated());

    const idf_xydata& s = pbpstaging_idf;
    EXPECT_TRUE(all_zero(s.x, 4) && all_zero(s.xerror, 4) && all_zero(s.y, 4) &&
                all_zero(s.yerror, 4));
    // The staging lists have room for 4 points, but none counts as filled yet.
    EXPECT_EQ(s.npoints, 0);
    EXPECT_EQ(text(s.yerroraxis.axisunit), blanks(100));

    // a second call re-makes the staging lists without trouble
    allocate_ok();
    EXPECT_EQ(pbpstaging_idf.x.size, 4);
}

TEST_F(Store, SpectrumSetUp) {
    counts(2, 0, 0);
    // Different counts go to the two spectra, so a count taken from the wrong spectrum shows up in
    // the checks below.
    store_count(nbeamchargestate_idf, 1, 3);
    store_count(NBEAMFOILLAYERS_IDF, 1, 2);
    store_count(NBEAMFOILELS_IDF, 1, 1, 2);
    store_count(NBEAMFOILELS_IDF, 1, 2, 0);
    // The dead layer has two counts: whether there is one, and how many elements it has. Spectrum
    // 1 has a layer with 0 elements; spectrum 2 has no layer but a stored element count of 2.
    store_count(NDEADLAYER_IDF, 1, 1);
    store_count(NDEADLAYER_IDF, 2, 0);
    store_count(NDEADLAYERELS_IDF, 1, 0);
    store_count(NDEADLAYERELS_IDF, 2, 2);
    store_count(NSLITSAFTERSAMPLE_IDF, 2, 1);
    store_count(NTOFSTOPFOIL_IDF, 2, 1);
    store_count(NTOFSTOPFOILELS_IDF, 2, 1, 1);
    allocate_ok();

    ASSERT_EQ(SAMPLE.spectra.nspectra, 2);
    ASSERT_EQ(SAMPLE.spectra.spectrum.size, 2);
    const idf_spectrum& s1 = SAMPLE.spectra.spectrum(1);
    const idf_spectrum& s2 = SAMPLE.spectra.spectrum(2);

    const idf_xydata& cs = s1.beam.beamchargestate;
    EXPECT_EQ(cs.npoints, 3);
    EXPECT_TRUE(all_zero(cs.x, 3) && all_zero(cs.xerror, 3) && all_zero(cs.y, 3) &&
                all_zero(cs.yerror, 3));
    EXPECT_FALSE(s2.beam.beamchargestate.x.is_allocated());

    const idf_layers& foil = s1.beam.beamfoil.foillayers;
    EXPECT_EQ(foil.nlayer, 2);
    ASSERT_EQ(foil.layer.size, 2);
    EXPECT_EQ(foil.layer(1).layerelements.nlayerelement, 2);
    ASSERT_EQ(foil.layer(1).layerelements.layerelement.size, 2);
    for (const auto& le : foil.layer(1).layerelements.layerelement) {
        EXPECT_EQ(text(le.name), blanks(100));
        EXPECT_TRUE(is_blank_quantity(le.concentration));
    }
    EXPECT_EQ(foil.layer(2).layerelements.nlayerelement, 0);
    // In a foil, a layer with no elements gets no element list.
    EXPECT_FALSE(foil.layer(2).layerelements.layerelement.is_allocated());
    for (const auto& l : foil.layer) {
        EXPECT_FALSE(l.layermolecules.layermolecule.is_allocated());
        EXPECT_TRUE(is_blank_quantity(l.layerthickness) && is_blank_quantity(l.layeruniformity) &&
                    is_blank_quantity(l.layerdensity));
    }
    EXPECT_TRUE(is_blank_quantity(s1.beam.beamfoil.foildistancetosample));

    const idf_layer& dl1 = s1.detection.detector.deadlayer;
    // Unlike a foil layer, a dead layer that is present with 0 elements has an allocated list of
    // size 0. Code that tells the two apart must look at is_allocated and not at the size.
    EXPECT_TRUE(dl1.layerelements.layerelement.is_allocated());
    EXPECT_EQ(dl1.layerelements.layerelement.size, 0);
    EXPECT_EQ(dl1.layerelements.nlayerelement, 0);
    // The stored element count of 2 has no effect here, because the count that says whether there
    // is a dead layer is 0.
    EXPECT_FALSE(s2.detection.detector.deadlayer.layerelements.layerelement.is_allocated());
    EXPECT_EQ(s2.detection.detector.deadlayer.layerelements.nlayerelement, 0);

    ASSERT_EQ(s2.detection.slitsaftersample.slit.size, 1);
    EXPECT_TRUE(is_blank_shape(s2.detection.slitsaftersample.slit(1).slitshape));
    EXPECT_TRUE(is_blank_quantity(s2.detection.slitsaftersample.slit(1).slitdistancetosample));
    EXPECT_EQ(s1.detection.slitsaftersample.nslit, 0);
    ASSERT_EQ(s2.detection.detector.tof.stopfoil.layer.size, 1);
    EXPECT_EQ(s2.detection.detector.tof.stopfoil.layer(1).layerelements.layerelement.size, 1);

    for (const idf_spectrum* s : {&s1, &s2}) {
        for (const auto* t : {&s->log.realtime, &s->log.livetime, &s->log.deadtime,
                              &s->log.starttime, &s->log.stoptime})
            EXPECT_EQ(text(*t), blanks(100));
        EXPECT_TRUE(is_blank_quantity(s->environment.temperature));
        EXPECT_TRUE(is_blank_quantity(s->environment.pressure));
        EXPECT_TRUE(is_blank_quantity(s->geometry.spot.l1));
        EXPECT_TRUE(is_blank_quantity(s->geometry.spot.l2));
        EXPECT_EQ(text(s->geometry.spot.shape), blanks(11));
        // The third length of the spot and the distance of the detector are not blanked by the
        // allocation and keep their zero bytes, while l1 and l2 beside them are blanked.
        EXPECT_EQ(text(s->geometry.spot.l3.units), zeros(100));
        EXPECT_EQ(text(s->detection.detector.distancedetectortosample.units), zeros(100));
        EXPECT_TRUE(is_blank_shape(s->beam.beamshape));
        EXPECT_TRUE(is_blank_shape(s->detection.detector.detectorshape));
        EXPECT_TRUE(is_blank_quantity(s->beam.beamenergy));
        EXPECT_TRUE(is_blank_quantity(s->detection.detector.tof.toftimeresolution));
        EXPECT_EQ(text(s->beam.beamparticle), blanks(10));
        EXPECT_EQ(text(s->instrument.sampleholder), blanks(1000));
        EXPECT_EQ(text(s->detection.electronics.amplifier.pulseshape), blanks(11));
        EXPECT_TRUE(is_blank_quantity(s->detection.electronics.amplifier.purtime));
    }
    // "trapezoidal" has 11 letters and fills the field exactly, so it must come back whole.
    SAMPLE.spectra.spectrum(1).detection.electronics.amplifier.pulseshape = "trapezoidal";
    EXPECT_EQ(SAMPLE.spectra.spectrum(1).detection.electronics.amplifier.pulseshape.str(),
              "trapezoidal");
}

TEST_F(Store, FewerSpectraReleaseEverythingBelow) {
    counts(3, 1, 0);
    store_count(NBEAMFOILLAYERS_IDF, 2, 3);
    store_count(NBEAMFOILELS_IDF, 2, 3, 4);
    allocate_ok();
    // a client's own list deep inside a spectrum
    idf_users& u = SAMPLE.spectra.spectrum(2).log.usersnotes.users;
    // Makes a list that no count array knows of. Releasing the spectra must reach it by way of the
    // records that hold it, not by way of the counts.
    ASSERT_TRUE(make_list(u.user, 2, "test"));
    u.nusers = 2;

    counts(0, 1, 0);
    allocate_ok();
    EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
    EXPECT_EQ(SAMPLE.spectra.nspectra, 0);
}

// message is both the text that picks the allocation to fail and the error expected afterwards.
// nth says which of the allocations with that text is hit, as a list inside a loop is made several
// times.
struct FailureCase {
    const char* message;
    int nth;
};

class StoreFailure : public Store, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StoreFailure, ReportsTheListAndRebuildsAfterwards) {
    // Chooses counts under which every list named in the cases below is really made. A case for a
    // new list needs its counts added here, or the planned failure never takes place.
    auto set_up_counts = [this] {
        NPBP_ELEMENT_IDF = 2;
        counts(2, 2, 1);
        NLAYERS_IDF = 2;
        SAMPLE.usersnotes.notes.nnotes = 1;
        SAMPLE.usersnotes.users.nusers = 1;
        store_count(NPBP_IDF, 1, 1);
        store_count(NPBP_IDF, 2, 1);
        store_count(NLAYERSPBP_IDF, 1, 1, 3);
        store_count(NLAYERSPBP_IDF, 2, 1, 2);
        nlayerspbpmax_idf = 3;
        store_count(nbeamchargestate_idf, 2, 2);
        store_count(NSTOPPINGFOILLAYERS_IDF, 1, 1);
        store_count(NSTOPPINGFOILELS_IDF, 1, 1, 2);
    };
    set_up_counts();
    const FailureCase& c = GetParam();
    // Armed after the count arrays are made, so the failure falls in the building of the tree.
    fail_allocation(c.message, c.nth);
    ALLOCATE_IDF_TAGS();
    EXPECT_EQ(IDF_OK, 0);
    EXPECT_EQ(text(IDF_ERROR), std::string(c.message) + blanks(300 - std::strlen(c.message)));

    // The list of spectra is made after the other parts. When it fails, those parts stay in place
    // with their full sizes, and the number of spectra is 0.
    if (std::string(c.message) == "problem allocating sample%spectra%spectrum") {
        EXPECT_EQ(SAMPLE.spectra.nspectra, 0);
        EXPECT_FALSE(SAMPLE.spectra.spectrum.is_allocated());
        EXPECT_EQ(SAMPLE.usersnotes.notes.note.size, 1);
        EXPECT_EQ(SAMPLE.elementsandmolecules.elements.element.size, 2);
        EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer.size, 2);
        EXPECT_EQ(pbpstaging_idf.x.size, 3);
        EXPECT_EQ(SAMPLE.structure.pointbypointstructure.pbpelement(2).pbp(1).y.size, 2);
    }

    // The planned failure is used up by the first call and the counts are unchanged, so the same
    // call must now build the complete tree over the partly built one.
    ALLOCATE_IDF_TAGS();
    ASSERT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
    EXPECT_EQ(SAMPLE.spectra.spectrum.size, 2);
    EXPECT_EQ(SAMPLE.structure.pointbypointstructure.pbpelement(2).pbp(1).yerror.size, 2);
    EXPECT_EQ(SAMPLE.spectra.spectrum(2).beam.beamchargestate.x.size, 2);
    EXPECT_EQ(SAMPLE.spectra.spectrum(1)
                  .detection.stoppingfoil.foillayers.layer(1)
                  .layerelements.layerelement.size,
              2);
}

// The texts must match the messages of the store letter for letter; (i) and (j) are part of the
// text and are not replaced by numbers. The second layerelement list is the one of layer 2.
INSTANTIATE_TEST_SUITE_P(
    Lists, StoreFailure,
    ::testing::Values(
        FailureCase{"problem allocating sample%usersnotes%notes%note", 1},
        FailureCase{"problem allocating sample%usersnotes%users%user", 1},
        FailureCase{"problem allocating sample%elementsandmolecules%molecules%molecule", 1},
        FailureCase{"problem allocating sample%structure%layeredstructure%layers%layer", 1},
        FailureCase{"problem allocating "
                    "sample%structure%layeredstructure%layers%layer%layerelements%layerelement",
                    2},
        FailureCase{"problem allocating pbpstaging_idf%y", 1},
        // the profile of element 2 is the second profile made
        FailureCase{"problem allocating "
                    "sample%structure%pointbypointstructure%pbpelement(i)%pbp(j)%yerror",
                    2},
        FailureCase{"problem allocating sample%spectra%spectrum", 1},
        FailureCase{"problem allocating sample%spectra%spectrum(i)%detection%stoppingfoil%"
                    "foillayers%layer%layerelements%layerelement",
                    1},
        FailureCase{"problem allocating sample%spectra%spectrum(i)%beam%beamchargestate%x", 1}));

TEST_F(Store, FailureOfCountArrays) {
    // Called without the counts helper, which would treat the wanted failure as an error of the
    // test.
    fail_allocation("problem allocating nsimpoints_idf");
    IDFNSPECTRA = 1;
    ALLOCATE_SECONDARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, 0);
    EXPECT_EQ(IDF_ERROR.str(), "problem allocating nsimpoints_idf");
    // Arrays made before the failing one are kept; the failure does not undo them.
    EXPECT_TRUE(SIMDIMENSIONY_IDF.is_allocated());
    EXPECT_FALSE(NSIMPOINTS_IDF.is_allocated());
}

std::vector<std::string> listing_labels(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// rfind with position 0 can match only at the start of the line, so this is a test for a prefix.
// The blank added in front is the one with which each listing line begins.
bool starts_with_label(const std::string& line, const std::string& label) {
    return line.rfind(" " + label, 0) == 0;
}

TEST_F(Store, DebugListingOfCounts) {
    counts(0, 0, 0);
    debug_idf = kTrue;
    // The capture starts after the counts are made, so it holds just the lines written while the
    // tree is built.
    testing::internal::CaptureStdout();
    allocate_ok();
    std::vector<std::string> lines = listing_labels(testing::internal::GetCapturedStdout());
    const std::vector<std::string> expected = {
        "dimension",
        "idfnspectra,idfnfoillayers",
        "npbp_element_idf npbp_idf nlayerspbpmax_idf",
        "ndatapoints_idf",
        "datadimensionx_idf",
        "datadimensiony_idf",
        "nslitsbeforesample_idf",
        "nslitsaftersample_idf",
        "nbeamfoillayers_idf",
        "nbeamfoilels_idf",
        "nstoppingfoillayers_idf",
        "nstoppingfoilels_idf",
        "ndeadlayer_idf",
        "ndeadlayerels_idf",
        "nentrancewindow_idf",
        "nentrancewindowels_idf",
        "ndetectorlayers_idf",
        "ndetectorlayersels_idf",
        "ntofstartfoil_idf",
        "ntofstartfoilels_idf",
        "ntofstopfoil_idf",
        "ntofstopfoilels_idf",
        "ndetectorefficiency_idf",
        "ndetectorefficiencyentries_idf",
        "ndetectorresolution_idf",
        "nenergycalibration_idf",
        "nreaction_idf",
        "nsimulation_idf",
    };
    // The sizes must agree before the loop uses one index for both.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t n = 0; n < lines.size(); ++n)
        EXPECT_TRUE(starts_with_label(lines[n], expected[n])) << lines[n];
    EXPECT_EQ(lines[0], " dimension 0 0 0 0");
    EXPECT_EQ(lines[1], " idfnspectra,idfnfoillayers 0 20");

    // one spectrum with two simulations: the repeated lines
    counts(1, 0, 0);
    // The stored values go to simulation 2, so its lines differ from those of simulation 1, which
    // show zeros.
    store_count(NSIMULATION_IDF, 1, 2);
    store_count(NSIMPOINTS_IDF, 1, 2, 7);
    store_count(NCROSSSECTION_IDF, 1, 2, 1);
    // The spectra fail to be made, which shows that the listing is written before that step.
    fail_allocation("problem allocating sample%spectra%spectrum");
    testing::internal::CaptureStdout();
    ALLOCATE_IDF_TAGS();
    lines = listing_labels(testing::internal::GetCapturedStdout());
    EXPECT_EQ(IDF_OK, 0);  // written all the same when the call then fails
    auto count = [&](const std::string& label) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return starts_with_label(l, label); });
    };
    EXPECT_EQ(count("sim nsimulation_idf"), 1);
    EXPECT_EQ(count("sim nsimpoints_idf:"), 2);
    EXPECT_EQ(count("sim simdimensionx_idf:"), 2);
    EXPECT_EQ(count("nresolutionparameter_idf"), 1);
    EXPECT_EQ(count("ncalibrationparameter_idf"), 1);
    EXPECT_EQ(count("ncrosssectionpoints_idf"), 2);
    EXPECT_EQ(count("nstoppingpowerpoints_idf"), 2);
    EXPECT_EQ(count("nenergyspreadpoints_idf"), 2);
    // 28 fixed lines, 1 for the number of simulations, 3 for each of the 2 simulations, 2 for
    // resolution and calibration parameters, and three groups of 3 for cross sections, stopping
    // powers and energy spreads, each with one line plus one per simulation: 46 in all.
    EXPECT_EQ(lines.size(), 28u + 1 + 6 + 2 + 3 + 3 + 3);
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return starts_with_label(l, "sim nsimulation_idf");
    });
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*at, " sim nsimulation_idf 1 2");
    // Three lines belong to simulation 1, so the fourth line on is the first of simulation 2, with
    // its 7 points.
    EXPECT_EQ(*(at + 4), " sim nsimpoints_idf: 7");
    auto cs = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return starts_with_label(l, "ncrosssection_idf");
    });
    ASSERT_NE(cs, lines.end());
    // Spectrum 1, then one number for each simulation: 0 for the first and the stored 1 for the
    // second.
    EXPECT_EQ(*cs, " ncrosssection_idf  1 : 0 1");
    // Two lines further on comes simulation 2 of spectrum 1. Its cross section has no points
    // stored, hence the 0.
    EXPECT_EQ(*(cs + 2), " ncrosssectionpoints_idf  1 2 : 0");

    debug_idf = kFalse;
    testing::internal::CaptureStdout();
    allocate_ok();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(StoreRecords, CopiesAreDeepAndTextsCutAndPad) {
    idf_shape a;
    ASSERT_TRUE(a.usersnotes.users.user.try_allocate(2));
    // 150 letters go into a field of 100; the rest is cut off without an error.
    a.usersnotes.users.user(1) = std::string(150, 'u');
    idf_shape b = a;
    // The copy must have memory of its own. With a shared pointer, a change in one record would
    // show in the other and both would release the same list.
    EXPECT_NE(b.usersnotes.users.user.data, a.usersnotes.users.user.data);
    EXPECT_EQ(text(b.usersnotes.users.user(1)), std::string(100, 'u'));
    // Assigning an empty record must also release the list that b held.
    b = idf_shape{};
    EXPECT_FALSE(b.usersnotes.users.user.is_allocated());
    EXPECT_EQ(b.usersnotes.users.nusers, 0);

    sarnow::Text<20> line;
    line = "abc";
    EXPECT_EQ(text(line), "abc" + blanks(17));
    // Trailing blanks do not count in this comparison: the field has 17 of them and the literal
    // two.
    EXPECT_TRUE(line == "abc  ");
}

}  // namespace
