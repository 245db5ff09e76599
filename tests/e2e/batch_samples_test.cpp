// Two shipped examples as the two samples of one batch: first the gold film on silicon of
// examples/rbs-au-si, then the nickel-gold film of examples/ni-au-on-si, each starting from
// its own profile file (letter "p"). Whatever the first sample leaves behind must not reach
// the second: each sample's spectra, profiles, tables and report must be the ones the same
// batch writes when it runs that sample alone (the other one not selected in qvr.ord), dates
// and times aside.
//
// The simulation and the local search draw no random numbers. The annealing does, from the
// engine's one random stream, which carries on from one sample of a batch to the next by
// design, so a batch of two annealed samples gives the second other draws than a run of it
// alone.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::RunOutcome;
using qvr::e2e::Sandbox;

const std::string examples = QVR_E2E_FIXTURES "/../../../examples";
const std::string gold_dir = examples + "/rbs-au-si";
const std::string nias_dir = examples + "/ni-au-on-si";

// The batch: the examples' own sample lines, gold first.
const std::string batch_lines = "ausi.dat 10.0 ausi170 ausi\nnias.dat 15.5 nias nias\n";

// Files every processed sample rewrites for the whole batch; checked on their own.
const std::set<std::string> batch_files = {"duo.spx", "fortspc.01", "qvrprf.ord"};

// The example files of both samples in one folder, with each example's profile as the
// sample's own profile file, and the selection `ord`.
void lay_out(Sandbox& box, const std::string& ord) {
    box.copy_fixtures(gold_dir, {"ausi.dat", "ausi.str", "ausi170.geo"});
    box.copy_fixtures(nias_dir, {"nias.dat", "nias.str", "nias.geo", "qvr.tcn"});
    box.copy_in(gold_dir + "/qvr.prf", "duo01.prf");
    box.copy_in(nias_dir + "/true.prf", "duo02.prf");
    box.write_file("duo.spc", batch_lines);
    box.write_file("qvr.ord", ord);
}

std::vector<std::string> arguments(const std::string& option) {
    return {"duo", option, "0", "1", "0", "0", "0", "p", "1", "0"};
}

// A result file with its dates and times of writing blanked.
std::string undated(const std::string& text) {
    static const std::regex date("[0-9]{2}/[0-9]{2}/[0-9]{4}");
    static const std::regex time("[ 0-9][0-9]:[ 0-9][0-9]:[ 0-9][0-9]");
    return std::regex_replace(std::regex_replace(text, date, "DATE"), time, "TIME");
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

RunOutcome run_batch(Sandbox& box, const std::string& ord, const std::string& option) {
    lay_out(box, ord);
    RunOutcome r = box.run(QVR_PROGRAM, arguments(option));
    EXPECT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.status, 0) << r.console;
    return r;
}

TEST(BatchSamples, EachSampleOfTheBatchGetsItsResultsOfARunAlone) {
    struct Mode {
        std::string what;
        std::string option;
    };
    const Mode modes[] = {{"simulation", "0"}, {"local search", "x"}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.what);
        Sandbox both_box, gold_box, nias_box;
        const RunOutcome both = run_batch(both_box, "1\n1\n", m.option);
        const RunOutcome gold = run_batch(gold_box, "1\n0\n", m.option);
        const RunOutcome nias = run_batch(nias_box, "0\n1\n", m.option);
        if (testing::Test::HasFailure()) return;

        // Every file of a sample alone, and nothing else, is in the batch of both.
        std::set<std::string> alone_names;
        for (const RunOutcome* alone : {&gold, &nias}) {
            for (const auto& [name, text] : alone->written) {
                if (batch_files.count(name) != 0) continue;
                alone_names.insert(name);
                const auto in_both = both.written.find(name);
                ASSERT_NE(in_both, both.written.end()) << name << "\n" << both.console;
                EXPECT_EQ(undated(in_both->second), undated(text)) << name;
            }
        }
        for (const auto& [name, text] : both.written) {
            if (batch_files.count(name) == 0) {
                EXPECT_EQ(alone_names.count(name), 1u) << name;
            }
        }
        // Spectra, report and profile of each sample are among them.
        for (const char* name : {"duof0101.dat", "duo01.res", "duo01.prf", "duof0201.dat",
                                 "duo02.res", "duo02.prf", "duox0201.dat", "duop02.dat"}) {
            EXPECT_EQ(alone_names.count(name), 1u) << name;
        }

        // The result batch holds each sample's line as its run alone wrote it.
        const auto spx = lines_of(both_box.read_file("duo.spx"));
        const auto gold_spx = lines_of(gold_box.read_file("duo.spx"));
        const auto nias_spx = lines_of(nias_box.read_file("duo.spx"));
        ASSERT_EQ(spx.size(), 2u);
        ASSERT_EQ(gold_spx.size(), 2u);
        ASSERT_EQ(nias_spx.size(), 2u);
        EXPECT_EQ(spx[0], gold_spx[0]);
        EXPECT_EQ(spx[1], nias_spx[1]);
        // The constraint file is the last sample's.
        EXPECT_EQ(both_box.read_file("qvrprf.ord"), nias_box.read_file("qvrprf.ord"));
    }
}

// The simulated spectra of the batch are those of each example simulated in a batch of its
// own, under its own names.
TEST(BatchSamples, SimulatedSpectraAreThoseOfEachExampleOnItsOwn) {
    Sandbox both_box;
    run_batch(both_box, "1\n1\n", "0");

    struct Own {
        std::string what, dir, batch, data, structure, geometry, profile, spectrum, in_batch;
    };
    const Own owns[] = {
        {"gold", gold_dir, "ausi", "ausi.dat", "ausi.str", "ausi170.geo", "qvr.prf", "ausf0101.dat",
         "duof0101.dat"},
        {"nickel-gold", nias_dir, "nias", "nias.dat", "nias.str", "nias.geo", "true.prf",
         "niaf0101.dat", "duof0201.dat"},
    };
    for (const Own& o : owns) {
        SCOPED_TRACE(o.what);
        Sandbox box;
        box.copy_fixtures(o.dir, {o.batch + ".spc", o.data, o.structure, o.geometry});
        box.copy_in(o.dir + "/" + o.profile, "qvr.prf");
        const RunOutcome r =
            box.run(QVR_PROGRAM, {o.batch, "0", "0", "1", "0", "0", "0", "n", "1", "0"});
        ASSERT_EQ(r.status, 0) << r.console;
        ASSERT_TRUE(box.exists(o.spectrum)) << r.console;
        ASSERT_TRUE(both_box.exists(o.in_batch));
        const std::vector<double> own = qvr::e2e::fitted_spectrum(box.read_file(o.spectrum));
        const std::vector<double> batch = qvr::e2e::fitted_spectrum(both_box.read_file(o.in_batch));
        double total = 0.0;
        for (double c : own) total += c;
        EXPECT_GT(total, 0.0);
        EXPECT_EQ(batch, own);
    }
}

}  // namespace
