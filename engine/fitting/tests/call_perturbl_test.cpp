// The update sequence with recording fakes: order, switches, keep-or-undo and messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

using namespace qvr;

namespace {

// Replaces the objective and the update steps with fakes that append their names to `calls`, so a
// test can compare the whole sequence as one list. The switches are process-wide globals; SetUp
// keeps their values and TearDown puts them back.
class CallPerturbl : public ::testing::Test {
  protected:
    std::vector<std::string> calls;
    // Each objective call removes one value and the fake does not check for an empty queue, so a
    // test must supply at least as many values as the evaluations it triggers.
    std::deque<float> x2s;  // what NTESKSIM returns, in turn
    std::ostringstream out;
    std::ostream* old_console = nullptr;
    std::filesystem::path log;
    bool s_sigma = false, s_stop = false, s_dens = false, s_rough = false, s_recalc = false;
    std::int32_t s_thick = 0, s_comp = 0, s_molcomp = 0, s_molsub = 0;

    void SetUp() override {
        s_sigma = fit_sigma;
        s_stop = fit_stopping;
        s_dens = fit_dens;
        s_rough = f_rough;
        s_recalc = latent_recalc;
        s_thick = ivar_thick;
        s_comp = ivar_comp;
        s_molcomp = nmolcomp_var;
        s_molsub = nmolsubcomp_var;
        switches(false);
        is = 1;
        // Two geometries, matching the two `recalc_iong` flags that the fakes read and clear.
        ngeom.allocate(1);
        ngeom(1) = 2;
        recalc_iong.allocate(2);
        old_console = set_console(&out);
        // The process id keeps test processes running at the same time from writing to the same
        // log.
        log = std::filesystem::temp_directory_path() /
              ("call_perturbl_" + std::to_string(::getpid()) + ".log");
        ASSERT_TRUE(samplelog::open(log.string()));

        // Starts from the default seam, so that only the objective differs from it.
        restore_fit_seam();
        fit_seam().NTESKSIM = [this](float& x2) {
            // The recording fakes clear both flags, so this holds only if the code under test
            // raises them again after an update and before the objective is evaluated.
            EXPECT_TRUE(recalc_iong(1) && recalc_iong(2));
            calls.push_back("NTESKSIM");
            x2 = x2s.front();
            x2s.pop_front();
        };
        PerturblEntryPoints& e = perturbl_entry_points();
        // Builds a fake that records `name`. Only the pointer is captured, which is enough because
        // the callers pass string literals.
        auto rec = [this](const char* name) {
            return [this, name] {
                calls.push_back(name);
                recalc_iong(1) = recalc_iong(2) = false;
            };
        };
        e.SAVE = rec("SAVE");
        e.REVERT = rec("REVERT");
        // Written out separately because this step also returns an X2. `sigma_result` is read at
        // call time, so a test can change it between two runs.
        e.PERTURBL_SIGMA = [this](float& x2) {
            calls.push_back("sigma");
            x2 = sigma_result;
        };
        e.PERTURBL_STOP = rec("stop");
        e.PERTURBL_THICKNESS = rec("thickness");
        e.PERTURBL_COMP = rec("comp");
        e.PERTURBL_MOLCOMP = rec("molcomp");
        e.PERTURBL_MOLSUBCOMP = rec("molsubcomp");
        e.PERTURBL_MOLDENS = rec("moldens");
        e.PERTURBL_ROUGH = rec("rough");
        e.PERTURBL_FORMULA = rec("formula");
        e.PERTURBL_PAR = rec("par");
        e.PERTURBL_MSPOLY = rec("mspoly");
        e.PERTURBL_CHARGE = rec("charge");
    }

    void TearDown() override {
        // The log is closed before its file is removed, and the console is put back before `out`,
        // which it points to, is destroyed with the fixture.
        samplelog::close();
        std::filesystem::remove(log);
        set_console(old_console);
        restore_fit_seam();
        restore_perturbl_entry_points();
        fit_sigma = s_sigma;
        fit_stopping = s_stop;
        fit_dens = s_dens;
        f_rough = s_rough;
        latent_recalc = s_recalc;
        ivar_thick = s_thick;
        ivar_comp = s_comp;
        nmolcomp_var = s_molcomp;
        nmolsubcomp_var = s_molsub;
        recalc_iong.deallocate();
        ngeom.deallocate();
    }

    float sigma_result = 0.0f;

    // The counts only need to be above zero to switch a step on. Formula, par, mspoly and charge
    // have no switch here and are expected in every sequence.
    static void switches(bool on) {
        fit_sigma = on;
        fit_stopping = on;
        fit_dens = on;
        f_rough = on;
        ivar_thick = on ? 1 : 0;
        ivar_comp = on ? 1 : 0;
        nmolcomp_var = on ? 2 : 0;
        nmolsubcomp_var = on ? 1 : 0;
    }

    std::vector<std::string> lines_of(const std::string& text) const {
        std::vector<std::string> v;
        std::istringstream s(text);
        for (std::string l; std::getline(s, l);) v.push_back(l);
        return v;
    }
    std::vector<std::string> log_lines() {
        // Closing first makes sure that the written lines have reached the file. Nothing can be
        // logged afterwards, so call this at the end of a test.
        samplelog::close();
        std::ifstream f(log);
        std::stringstream s;
        s << f.rdbuf();
        return lines_of(s.str());
    }
};

TEST_F(CallPerturbl, SwitchesChooseTheUpdatesInTheirFixedOrder) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"every switch on",
         [] { switches(true); },
         {"SAVE", "sigma", "stop", "thickness", "comp", "molcomp", "molsubcomp", "moldens", "rough",
          "formula", "par", "mspoly", "charge"}},
        {"no switch on", [] { switches(false); }, {"SAVE", "formula", "par", "mspoly", "charge"}},
        {"compositions without fitted stoichiometries",
         [] {
             switches(false);
             ivar_comp = 1;
         },
         {"SAVE", "comp", "formula", "par", "mspoly", "charge"}},
        {"stoichiometries without composition fit",
         [] {
             // Fitted stoichiometries alone must not start their steps while `ivar_comp` is 0, and
             // the thickness value 2 shows that only 1 counts as on.
             switches(false);
             nmolcomp_var = 3;
             nmolsubcomp_var = 3;
             ivar_thick = 2;
         },
         {"SAVE", "formula", "par", "mspoly", "charge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        out.str("");
        c.set();
        CALL_PERTURBL(12.0f);
        EXPECT_EQ(calls, c.want);
        // With no recalculation there is no X2 to report, so the console may hold only the
        // `save_sl_ta` line, and that only with a composition fit.
        EXPECT_EQ(out.str().find("perturbl"), std::string::npos);
        const bool comp = ivar_comp == 1;
        EXPECT_EQ(out.str(), comp ? " save_sl_ta\n" : "");
    }
    // Checked once after the loop because reading closes the log; it covers all the cases.
    EXPECT_TRUE(log_lines().empty());
}

// The reference X2 moves only when a step is kept. It stays at 10 after thickness gives 15, and
// drops to 8 after par. The 9 from mspoly is therefore undone, although it is below the starting
// 10. Equal values, 10 for formula and 8 for charge, count as kept.
TEST_F(CallPerturbl, WithRecalcEachUpdateIsKeptOnlyWhenX2DoesNotRise) {
    // One switched step plus the four unswitched ones makes five evaluations, hence five queued
    // values and five messages.
    ivar_thick = 1;
    latent_recalc = true;
    // thickness raises X2, formula keeps it, par lowers it, mspoly raises, charge keeps.
    x2s = {15.0f, 10.0f, 8.0f, 9.0f, 8.0f};
    CALL_PERTURBL(10.0f);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"SAVE", "thickness", "NTESKSIM", "REVERT", "formula",
                                        "NTESKSIM", "SAVE", "par", "NTESKSIM", "SAVE", "mspoly",
                                        "NTESKSIM", "REVERT", "charge", "NTESKSIM", "SAVE"}));
    const auto console = lines_of(out.str());
    ASSERT_EQ(console.size(), 5u);
    // The message, then the reference X2 and the new one.
    struct Want {
        const char* text;
        double ref, now;
    };
    const Want want[] = {{"   perturbl_thickness X2 ", 10, 15},
                         {"   perturbl_formula       X2 ", 10, 10},
                         {"   perturbl_par       X2 ", 10, 8},
                         {"   perturbl_mspoly    X2 ", 8, 9},
                         {"   perturbl_charge    X2 ", 8, 8}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // A prefix test; it has to stop the test on failure because the numbers are cut out right
        // behind the prefix.
        ASSERT_EQ(console[i].rfind(want[i].text, 0), 0u) << console[i];
        std::istringstream v(console[i].substr(std::string(want[i].text).size()));
        double a = 0, b = 0;
        v >> a >> b;
        EXPECT_EQ(a, want[i].ref);
        EXPECT_EQ(b, want[i].now);
    }
    EXPECT_EQ(log_lines(), console);
}

// The cross-section step reports 7.0 while the objective gives 7.5. The message must show the
// objective's value, and the mismatch must be announced on a line of its own.
TEST_F(CallPerturbl, TheCrossSectionStepIsCheckedAgainstTheObjective) {
    fit_sigma = true;
    latent_recalc = true;
    sigma_result = 7.0f;  // the X2 the cross-section update believes
    x2s = {7.5f, 7.5f, 7.5f, 7.5f, 7.5f};
    CALL_PERTURBL(9.0f);
    const auto console = lines_of(out.str());
    ASSERT_GE(console.size(), 3u);
    ASSERT_EQ(console[0].rfind("   perturbl_sigma      X2 ", 0), 0u);
    // 26 is the length of the prefix checked just above, up to and including the blank after X2.
    std::istringstream v(console[0].substr(26));
    double a = 0, b = 0;
    v >> a >> b;
    EXPECT_EQ(a, 9.0);  // the caller's X2
    EXPECT_EQ(b, 7.5);
    EXPECT_EQ(console[1], " not right!");
    // The reference follows the objective: an equal X2 afterwards is kept.
    ASSERT_EQ(console[2].rfind("   perturbl_formula       X2 ", 0), 0u);
    EXPECT_NE(console[2].find("7.5"), std::string::npos);
    // The list starts SAVE, sigma, NTESKSIM, so formula at index 3 means that neither SAVE nor
    // REVERT follows the cross-section step. Index 5 is the verdict on formula: 7.5 against 7.5 is
    // kept, which would fail against a reference of 7.0.
    EXPECT_EQ(calls[3], "formula");
    EXPECT_EQ(calls[5], "SAVE");
    // When the two agree there is no complaint.
    calls.clear();
    out.str("");
    sigma_result = 7.5f;
    x2s = {7.5f, 7.5f, 7.5f, 7.5f, 7.5f};
    CALL_PERTURBL(9.0f);
    EXPECT_EQ(out.str().find("not right!"), std::string::npos);
}

}  // namespace
