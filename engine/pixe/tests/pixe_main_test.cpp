// The library entry as the engine reaches it: a failing set-up ends the engine through its
// stop with the message on the error stream and in the sample log, and the engine's PIXE call
// hands the library's line counts of a hand-made sample on to the fit records.

#include "engine/pixe/pixe_main.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pixe/pixe_cross_sections.hpp"
#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/tests/pixe_model_fixture.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::pixetest {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Dots of a file name taken literally in a death-test pattern.
std::string literal(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '.') out += '\\';
        out += c;
    }
    return out;
}

class PixeEngineStop : public ScratchDir {};

TEST_F(PixeEngineStop, LineFileWithoutMaximumEndsTheRunThroughTheStop) {
    // The child must see this test's scratch folder: fork it from here.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string bad = write("xener.dat", "DATA\n26 Fe 6.4\n");
    const std::string calib = write("det.cal", flat_calibration);
    const std::string log = dir_ + "/sample.log";
    const std::string text = "ERROR: 'MAXZ' not found in '" + bad + "'";
    EXPECT_EXIT(
        {
            set_standalone(false);
            const int status = run_engine_main([&] {
                samplelog::open(log);
                BlockBuilder b;
                b.z = {26};
                b.m = {55.845f};
                b.amnt = {1.0f};
                b.thick = {100.0f};
                PixeBlock& k = b.make();
                name_shipped_files(k, calib);
                std::snprintf(k.xenerdb, PixeBlock::text_len, "%s", bad.c_str());
                k.setup = proton_setup(2000, 45);
                k.update_filter = 1;
                pixe::pixe_entry(k, 0);
                return 0;
            });
            std::exit(status);
        },
        ::testing::ExitedWithCode(1), "\n" + literal(text) + "\n");
    EXPECT_NE(read_file(log).find(text), std::string::npos) << read_file(log);
}

// A sample of iron and gold set up by the engine's PIXE set-up on the shipped data bases, then
// one calculation of a thin layer through the engine's call.
class EnginePixeCall : public simtest::SimFixture {
  protected:
    std::string dir;
    std::filesystem::path saved_cwd;
    FText<200> saved_dir;

    void SetUp() override {
        SimFixture::SetUp();
        restore_sim_entry_points();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-pixe-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The geometry names its calibration file in 25 characters: work in the scratch folder.
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::ofstream("det.cal") << flat_calibration;
        saved_dir = enginedir;
        enginedir = engine_dir();
        make_sample(1, 10, 2, 1);
        alloc(chpar, nexp_par, G);
        alloc(z, nels + nmols);
        alloc(m, nels + nmols);
        alloc(nlayfoil, G);
        alloc(nelsfoil, G, nfoil_max);
        alloc(zfoil, 92, G, nfoil_max);
        alloc(mfoil, 92, G, nfoil_max);
        z(1) = 26;
        z(2) = 79;
        m(1) = 55.845f;
        m(2) = 196.96657f;
        rbsflag(1) = false;
        pixeflag(1) = true;
        exp_par(6, 1) = 3000.0f;  // keV
        exp_par(4, 1) = 5.0f;     // charge
        exp_par(8, 1) = 0.0f;     // normal incidence
        exp_par(9, 1) = 45.0f * pi / 180.0f;
        omega(1) = 8.0f;
        charge_state(1) = 1.0f;
        ionfull(1, 1) = "H";
        z1(1, 1) = 1;
        m1(1, 1) = 1.00794f;
        pixecalibfile(1) = "det.cal";
    }

    void TearDown() override {
        pixe::pixe_entry(cpixe_block, -1);
        enginedir = saved_dir;
        release_pixe_tables();
        pixe_calib_differs = false;
        flag_pixemulti = false;
        std::error_code ec;
        std::filesystem::current_path(saved_cwd, ec);
        std::filesystem::remove_all(dir, ec);
        SimFixture::TearDown();
    }
};

TEST_F(EnginePixeCall, LineCountsOfEachElementReachTheFitRecords) {
    INITPIXE();
    ASSERT_EQ(pixe::pixe_state(), 1);
    // The fit's profile: one layer of 1e15 atoms/cm2, a quarter iron, three quarters gold.
    driver_state::nlays = 1;
    thick(1) = 1.0f;
    amnt(1, 1) = 0.25f;
    amnt(2, 1) = 0.75f;
    for (std::int32_t i = 1; i <= nels; ++i) PIXEFIT(1, i).pixarea.fill(-1.0);
    stopping_state::iong = 1;
    CALL_CPIXEMAIN();

    // Thin layer: counts = N X efficiency sigma(E0) t, N from the charge and the solid angle.
    const double e = 1.60217646e-13;
    const double charge = static_cast<double>(exp_par(4, 1) / omega(1) / charge_state(1));
    const double solid = static_cast<double>(omega(1) * 0.001f / (4.0f * pi));
    const double N = charge * solid / e;
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    struct Element {
        std::int32_t index, z;
        double X;
    };
    for (const Element& el : {Element{1, 26, 0.25}, Element{2, 79, 0.75}}) {
        SCOPED_TRACE(el.z);
        const auto zi = static_cast<std::size_t>(el.z);
        double m2 = 0.0;
        pixe::Z2mass(el.z, m2, 'n');
        LineTable sigma{};
        pixe::lineProdSigma(shipped().absorption[zi], fck[zi], 1, el.z, m2, 3000.0, sigma);
        const PixeFit& fit = PIXEFIT(1, el.index);
        const PixeRecord& res = PIXERESULTS(el.index);
        EXPECT_EQ(res.atomic_number(), el.z);
        std::int32_t counted = 0;
        for (const int c : line_cells) {
            const auto ci = static_cast<std::size_t>(c);
            EXPECT_EQ(fit.pixarea[ci], res.line(c)) << "cell " << c;
            // Lines the library integrates: K up to 92, L from 31, M from 50, each only where
            // the data base gives the line an energy.
            const bool integrated =
                (c <= 3 || (c <= 19 ? el.z >= 31 : el.z >= 50)) && shipped().energies[zi][ci] > 0.0;
            const double want = integrated ? N * el.X * sigma[ci] * 1.0 : 0.0;
            if (want > 0.0) {
                ++counted;
                EXPECT_NEAR(fit.pixarea[ci] / want, 1.0, 1e-3) << "cell " << c;
            } else {
                EXPECT_EQ(fit.pixarea[ci], 0.0) << "cell " << c;
            }
        }
        EXPECT_GE(counted, el.z == 26 ? 2 : 10);
        // The other positions of the fit record are not the library's.
        for (const int c : {0, 4, 5, 6, 7, 8, 12, 16, 20}) {
            EXPECT_EQ(fit.pixarea[static_cast<std::size_t>(c)], -1.0) << "cell " << c;
        }
    }
}

// The interface's own test entry: its fixed thin sample on the shipped data bases, printed
// line by line. A thin layer gives counts = N X efficiency sigma(E0) t.
class TestEntry : public ScratchDir {
  protected:
    std::filesystem::path saved_cwd;
    FText<200> saved_dir;
    std::ostringstream out;
    std::ostream* saved_console = nullptr;

    void SetUp() override {
        ScratchDir::SetUp();
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        saved_dir = enginedir;
        enginedir = engine_dir();
        saved_console = set_console(&out);
    }
    void TearDown() override {
        set_console(saved_console);
        enginedir = saved_dir;
        std::error_code ec;
        std::filesystem::current_path(saved_cwd, ec);
        ScratchDir::TearDown();
    }
};

TEST_F(TestEntry, PrintsTheLineYieldsOfItsThinSample) {
    write("testcpixe.cal", flat_calibration);
    cpixe_block.nels = 7;  // the engine's block, which the entry must leave as it was
    cpixe_block.setup.kev = 1234.0;
    TESTCPIXE();
    EXPECT_EQ(cpixe_block.nels, 7);
    EXPECT_EQ(cpixe_block.setup.kev, 1234.0);
    EXPECT_LT(pixe::pixe_state(), 0);  // released again
    cpixe_block = PixeBlock{};

    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u + 2u * 16u) << out.str();
    EXPECT_EQ(lines[0].rfind(" TESTCPIXE: 3000 keV H", 0), 0u) << lines[0];

    const double e = 1.60217646e-13;
    const double N = 1.0 * (1e-3 / (4.0 * M_PI)) / e;  // 1 uC, 1 msr
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    struct Element {
        std::int32_t z;
        double X;
    };
    std::size_t at = 1;
    for (const Element el : {Element{26, 0.25}, Element{79, 0.75}}) {
        SCOPED_TRACE(el.z);
        EXPECT_EQ(lines[at++], " Element Z= " + std::to_string(el.z));
        const auto zi = static_cast<std::size_t>(el.z);
        double m2 = 0.0;
        pixe::Z2mass(el.z, m2, 'n');
        LineTable sigma{};
        pixe::lineProdSigma(shipped().absorption[zi], fck[zi], 1, el.z, m2, 3000.0, sigma);
        std::int32_t counted = 0;
        for (std::size_t k = 0; k < line_cells.size(); ++k) {
            const std::string& l = lines[at++];
            ASSERT_GE(l.size(), 20u) << l;
            const std::string name = line_names[k];
            EXPECT_EQ(l.substr(0, 8), std::string(3 + 4 - name.size(), ' ') + name + " ");
            const double got = std::stod(l.substr(8));
            const auto ci = static_cast<std::size_t>(line_cells[k]);
            const bool integrated = (ci <= 3 || (ci <= 19 ? el.z >= 31 : el.z >= 50)) &&
                                    shipped().energies[zi][ci] > 0.0;
            const double want = integrated ? N * el.X * sigma[ci] * 1.0 : 0.0;
            if (want > 0.0) {
                ++counted;
                EXPECT_NEAR(got / want, 1.0, 1e-3) << l;
            } else {
                EXPECT_EQ(got, 0.0) << l;
            }
        }
        EXPECT_GE(counted, el.z == 26 ? 2 : 10);
    }
}

}  // namespace
}  // namespace qvr::pixetest
