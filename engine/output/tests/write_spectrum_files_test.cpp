// Fitted-spectrum files in the layouts of the techniques, and partial-spectra files.
#include "engine/output/write_spectrum_files.hpp"

#include "engine/output/tests/writer_fixture.hpp"

namespace writer_test {
namespace {

class SpectrumFiles : public WriterTest {
  protected:
    void SetUp() override {
        // One channel is enough here: each channel layout then gives its title and a single row.
        make({.geometries = 1, .elements = 2, .molecules = 1, .channels = 1});
        namefull(1) = "Si";
        namefull(2) = "O";
        nname(1) = "Si";
        nname(2) = "O";
    }
    // The lines after the five header lines.
    std::vector<std::string> body() {
        // Writes the file for geometry 1, checks the header lines that do not depend on the
        // technique, and returns only what follows them, so a case needs to list just its own
        // title and rows.
        WRITE_FITTED_SPECTRUM(1, "abf0101.dat");
        auto l = lines("abf0101.dat");
        EXPECT_GE(l.size(), 5u);
        EXPECT_EQ(l[0],
                  "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 Filename: abf0101.dat ");
        EXPECT_EQ(rstrip(l[3]), "file d1.dat");
        EXPECT_EQ(rstrip(l[4]), "geo g1.geo");
        return {l.begin() + 5, l.end()};
    }
};

TEST_F(SpectrumFiles, EachTechniqueHasItsLayout) {
    struct Case {
        std::string what;
        std::function<void()> set;
        std::vector<std::string> body;
    };
    const Case cases[] = {
        {"RBS",
         [] {
             data(1, 1) = 10.0f;
             totspc(1, 1) = 9.5f;
         },
         {" channel data fit", "    1  0.10000E+02  0.95000E+01"}},
        {"NRP",
         [] {
             nrpflag(1) = true;
             // The first column of this layout is the energy from e0_nrp, where the RBS case above
             // shows the channel number 1.
             e0_nrp(1, 1) = 1000.0f;
             data(1, 1) = 25.0f;
             totspc(1, 1) = 24.5f;
         },
         {" energy data fit", "  0.10000000E+04  0.25000000E+02  0.24500000E+02"}},
        {"SIMS, underflow",
         [] {
             simsflag(1) = true;
             e0_nrp(1, 1) = 10.0f;
             exp_par(1, 1) = 2.0f;
             exp_par(2, 1) = 5.0f;
             data(1, 1) = 3.0f;
             totspc(1, 1) = 1.0e-30f;
             // This flag makes the writer leave out the fit column, although totspc holds a value.
             // The next case has the same depth of 25 without the flag, and there the fit is
             // written.
             sims_log_underflow_flag(1, 1) = true;
         },
         {" depth data fit", "  0.25000000E+02  0.30000000E+01"}},
        {"SIMS",
         [] {
             simsflag(1) = true;
             e0_nrp(1, 1) = 10.0f;
             exp_par(1, 1) = 2.0f;
             exp_par(2, 1) = 5.0f;
             data(1, 1) = 3.0f;
             totspc(1, 1) = 4.0f;
         },
         {" depth data fit", "  0.25000000E+02  0.30000000E+01  0.40000000E+01"}},
        {"PIXE",
         [] {
             pixeflag(1) = true;
             nrpflag(1) = true;  // PIXE comes first
             PIXEDATA(1, 1).pixarea[1] = 1000.0;
             PIXEDATA(1, 1).pixsigma[1] = 31.6228;
             PIXEFIT(1, 1).pixarea[1] = 950.0;
             PIXEDATA(1, 1).pixarea[9] = 0.9;  // L and M weak: no lines
             PIXEFIT(1, 1).pixarea[21] = 0.5;
             // Either data or fit can bring a line in: a fit of 2 is written with zeros for data
             // and error, while the areas 0.9 and 0.5 above are dropped. The second index selects
             // the element, so this line is listed under O.
             PIXEFIT(1, 2).pixarea[9] = 2.0;  // O: a fitted L line alone
         },
         {"element  data        error          fit",
          "Si K:  0.100000E+04  0.316228E+02  0.950000E+03",
          "O  L:  0.000000E+00  0.000000E+00  0.200000E+01"}},
        {"no channels", [] { nchcompr(1) = 0; }, {" channel data fit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each case first tears that down and builds
        // the state anew. Otherwise flags such as nrpflag or simsflag would carry over into the
        // next layout. The case's own settings must come after SetUp, which would replace them.
        TearDown();
        SetUp();
        c.set();
        EXPECT_EQ(body(), c.body);
    }
}

TEST_F(SpectrumFiles, PartialSpectraEndWithTheSums) {
    // SetUp has made arrays for one channel, so they are released before larger ones are made.
    TearDown();
    make({.geometries = 1, .elements = 2, .molecules = 1, .channels = 3});
    namefull(1) = "Si";
    namefull(2) = "O";
    nchcompr(1) = 2;  // the third channel's background still counts in the sum
    const float p1[] = {5.0f, 1.0f}, p2[] = {3.0f, 2.0f}, b[] = {1.0f, 0.5f, 0.25f};
    for (std::int32_t c = 1; c <= 2; ++c) {
        // The indices are element, channel and geometry, in that order.
        partial(1, c, 1) = p1[c - 1];
        partial(2, c, 1) = p2[c - 1];
    }
    for (std::int32_t c = 1; c <= 3; ++c) back(c, 1) = b[c - 1];
    WRITE_PARTIAL_SPECTRA(1, "abx0101.dat");
    const auto l = lines("abx0101.dat");
    // The count is five header lines, two for the elements, the title, two channel rows and the
    // sum: 5 + 2 + 1 + 2 + 1 = 11.
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0], "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 Filename: abx0101.dat ");
    EXPECT_EQ(l[5], "elements  2");
    EXPECT_EQ(l[6], " Si    O    ");
    EXPECT_EQ(l[7], " channel elements... background");
    EXPECT_EQ(l[8], "     1  0.50000E+01  0.30000E+01  0.10000E+01");
    EXPECT_EQ(l[9], "     2  0.10000E+01  0.20000E+01  0.50000E+00");
    // Element sums are 5 + 1 = 6 and 3 + 2 = 5. The background is 1 + 0.5 + 0.25 = 1.75, although
    // channel 3 has no row of its own.
    EXPECT_EQ(l[10], "sum  0.60000E+01  0.50000E+01  0.17500E+01");
}

}  // namespace
}  // namespace writer_test
