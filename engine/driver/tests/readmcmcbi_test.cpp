/*
 * Runs READMCMCBI on small MCMC.BI files and checks what it leaves behind. The file holds four
 * numbers: the chain length, the kind of search, and two switches for fake data and for the source
 * of the error. From them come flagbi, mcmc_profile_search, the three ivar switches and the
 * messages in the sample log and on the console. These globals outlive a case, so the table-driven
 * test resets them before each read.
 */
#include "engine/driver/readmcmcbi.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/tests/init_test_support.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {


// The defaulted comparison lets one EXPECT_EQ check all three switches.
struct Switches {
    std::int32_t nlay, thick, comp;
    bool operator==(const Switches&) const = default;
};

struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing: no file
    std::int32_t run_type;
    std::vector<std::string> log;      // sample log lines
    std::vector<std::string> console;  // console lines
    bool inference;
    bool search;
    Switches after;  // the technical file's switches before the read are 0, 1, 0
};

// The mixed values tell the outcomes apart: a profile search raises them to 1, 1, 1 and no search
// clears them to 0, 0, 0, so both differ from switches left alone.
const Switches kTechnical{0, 1, 0};

// The result depends on runtype, a global the cases change, so it is saved and put back.
class ReadMcmcBi : public testing::SetupFolder {
  protected:
    void SetUp() override {
        SetupFolder::SetUp();
        saved_runtype_ = runtype;
    }
    void TearDown() override {
        runtype = saved_runtype_;
        SetupFolder::TearDown();
    }
    std::int32_t saved_runtype_ = 0;
};

// Kind 1 searches the profile, 2 thickness and composition, 0 nothing. Run type 6 reports the same
// search as run type 3 but keeps the technical file's switches: 10000 1 0 1 gives 1, 1, 1 with
// type 3 and leaves 0, 1, 0 with type 6. A length of 0 or less, or a file that cannot be read in
// full, gives no message and no inference.
TEST_F(ReadMcmcBi, FileLinesSwitchesAndMessages) {
    // The chain length is right-aligned in eight columns.
    const std::string raw_data =
        " Markov Chain raw data, error from data, read from MCMC.BI:   10000";
    const std::vector<Case> cases = {
        {"profile search",
         "10000 1 0 1\n",
         3,
         {raw_data, " depth profile search"},
         {raw_data, " depth profile search"},
         true,
         true,
         {1, 1, 1}},
        {"profile search, custom cooling",
         "10000 1 0 1\n",
         6,
         {raw_data, " depth profile search"},
         {raw_data, " depth profile search"},
         true,
         true,
         kTechnical},
        {"thickness search on fake data",
         "500,2,1,0\n",
         6,
         {" Markov Chain fake data, error from misfit, read from MCMC.BI:     500",
          " layer thickness and composition search"},
         {" Markov Chain fake data, error from misfit, read from MCMC.BI:     500",
          " layer thickness and composition search"},
         true,
         true,
         {0, 1, 0}},
        {"thickness search sets the other two",
         "500 2 1 0\n",
         3,
         {" Markov Chain fake data, error from misfit, read from MCMC.BI:     500",
          " layer thickness and composition search"},
         {" Markov Chain fake data, error from misfit, read from MCMC.BI:     500",
          " layer thickness and composition search"},
         true,
         true,
         {0, 1, 1}},
        {"no profile search",
         "20 0 0 1\n",
         3,
         {" Markov Chain raw data, error from data, read from MCMC.BI:      20",
          " no profile search"},
         {" Markov Chain raw data, error from data, read from MCMC.BI:      20",
          " no profile search"},
         true,
         false,
         {0, 0, 0}},
        {"values over two lines",
         "30\n1 0\n0\n",
         3,
         {" Markov Chain raw data, error from misfit, read from MCMC.BI:      30",
          " depth profile search"},
         {" Markov Chain raw data, error from misfit, read from MCMC.BI:      30",
          " depth profile search"},
         true,
         true,
         {1, 1, 1}},
        {"chain length 0", "0 1 1 1\n", 3, {}, {}, false, false, kTechnical},
        {"negative chain length", "-5 1 0 1\n", 3, {}, {}, false, false, kTechnical},
        {"no file", std::nullopt, 3, {}, {}, false, false, kTechnical},
        {"not a number", "abc\n", 3, {}, {}, false, false, kTechnical},
        {"empty file", "", 3, {}, {}, false, false, kTechnical},
        {"file ends early", "10000 1\n", 3, {}, {}, false, false, kTechnical},
        {"unknown kind",
         "10 3 0 0\n",
         3,
         {" Markov Chain raw data, error from misfit, read from MCMC.BI:      10"},
         {" Markov Chain raw data, error from misfit, read from MCMC.BI:      10",
          " BI search determined from QVR.TCN, which must exist"},
         true,
         false,
         kTechnical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case would otherwise still be there when a case has none.
        std::filesystem::remove(dir_ / "mcmc.bi");
        if (c.file) write_file("mcmc.bi", *c.file);
        samplelog::close();
        ASSERT_TRUE(samplelog::open((dir_ / "sample.log").string()));
        clear_output();
        runtype = c.run_type;
        mcmc_iter = 0;
        mcmc_kind = 0;
        mcmc_fake = 0;
        mcmc_errdata = 1;
        flagbi = false;
        mcmc_profile_search = false;
        ivar_nlay = kTechnical.nlay;
        ivar_thick = kTechnical.thick;
        ivar_comp = kTechnical.comp;

        READMCMCBI();

        EXPECT_EQ(log_lines(), c.log);
        EXPECT_EQ(console_lines(), c.console);
        EXPECT_EQ(flagbi, c.inference);
        EXPECT_EQ(mcmc_profile_search, c.search);
        EXPECT_EQ((Switches{ivar_nlay, ivar_thick, ivar_comp}), c.after);
    }
}

// The numbers are stored one at a time: 250 and 2 arrive before the x stops the read, the third
// keeps its 7 and flagbi stays off.
TEST_F(ReadMcmcBi, ValuesReadBeforeAFailureStay) {
    write_file("mcmc.bi", "250 2 x 0\n");
    mcmc_iter = 0;
    mcmc_kind = 0;
    mcmc_fake = 7;
    flagbi = false;
    READMCMCBI();
    EXPECT_EQ(mcmc_iter, 250);
    EXPECT_EQ(mcmc_kind, 2);
    EXPECT_EQ(mcmc_fake, 7);
    EXPECT_FALSE(flagbi);
}

// The other tests write the name in small letters, this one in capitals; both must be found.
TEST_F(ReadMcmcBi, NameIsFoundWhateverItsCase) {
    write_file("MCMC.BI", "40 0 0 0\n");
    flagbi = false;
    READMCMCBI();
    EXPECT_TRUE(flagbi);
    EXPECT_EQ(mcmc_iter, 40);
}

}  // namespace
}  // namespace qvr
