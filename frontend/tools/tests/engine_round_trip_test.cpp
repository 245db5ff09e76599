// The engine reads the spectrum files the front end writes: a null spectrum of code 6 and a
// fit file of code 0 (the fitted curve of the engine's own fitted-spectrum file), each named
// in a one-sample batch with a geometry of that code and simulated by the engine program.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/tools/spectrum_dialogs.hpp"
#include "frontend/tools/spectrum_writer.hpp"

#ifdef QVR_PROGRAM

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class EngineRoundTrip : public festate_test::StateTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        StateTest::SetUp();
        platform::setCurrentDirectory(data);
        FilePath = data;
        GeometrySyntax = [] { return std::int16_t{2}; };
        for (const char* f : {"ausi.str", "qvr.prf", "ausf0101.dat"})
            fs::copy_file(fs::path(TALVO_TEST_DATA_DIR) / f, fs::path(data) / f);
    }
    void TearDown() override {
        StateTest::TearDown();
        Mod::BeginSession();
    }
    void geometry(const std::string& name, int code) {
        write(name + ".geo", std::to_string(code) + "\n1 500\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    }
    // Runs the engine's simulation of batch `batch` (one sample) in the data directory.
    std::string simulate(const std::string& batch) {
        write("qvr.ord", "1\n");
        platform::ProcessSpec spec;
        spec.argv = {QVR_PROGRAM, batch, "0", "0", "1", "0", "0", "0", "x", "1", "0"};
        spec.workDir = data;
        spec.outputFile = (root / (batch + ".out")).string();
        // The build's engine directory, with its reference data.
        spec.environment = {"PATHQVR=" + std::string(TALVO_BUILD_DIR) + "/qvr-home"};
        std::string error;
        auto p = platform::Process::start(spec, &error);
        EXPECT_TRUE(p.has_value()) << error;
        if (!p) return {};
        p->wait(-1);
        std::ifstream in(spec.outputFile);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(p->exitStatus(), std::optional<int>(0)) << ss.str();
        return ss.str();
    }
    // The data column of the engine's fitted-spectrum file of the batch, by row.
    std::vector<double> engineData(const std::string& batch) {
        for (const auto& e : fs::directory_iterator(data)) {
            std::string n = e.path().filename().string();
            for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (n != batch.substr(0, 3) + "f0101.dat") continue;
            std::ifstream in(e.path());
            std::vector<double> out;
            bool body = false;
            for (std::string l; std::getline(in, l);) {
                if (l.find("channel data fit") != std::string::npos) {
                    body = true;
                    continue;
                }
                std::istringstream row(l);
                double c = 0, d = 0;
                if (body && row >> c >> d) out.push_back(d);
            }
            return out;
        }
        ADD_FAILURE() << "no fitted-spectrum file of " << batch;
        return {};
    }
};

TEST_F(EngineRoundTrip, NullSpectrumOfCodeSix) {
    ASSERT_EQ(SaveSpectrumFile("null6.dat", false, [] {
                  return DialogSpectrumLines(6, DialogWriter::NullSpectrum, {});
              }),
              SaveOutcome::Written);
    geometry("g6", 6);
    write("nul.spc", "null6.dat 10.0 g6 ausi\n");
    const std::string console = simulate("nul");
    EXPECT_EQ(console.find("ead error"), std::string::npos) << console;
    const std::vector<double> d = engineData("nul");
    EXPECT_EQ(d.size(), 1024u) << "code 6 holds 1024 channels";
    for (double v : d) ASSERT_EQ(v, 0.0);
}

TEST_F(EngineRoundTrip, FitFileOfCodeZero) {
    FitSpectra.ReDim(0, 1);
    ASSERT_TRUE(PlotFit::Read01("ausf0101.dat", FitSpectra(0).Data, FitSpectra(0).Fit, FitSpectra(0).nchan));
    FitSpectra(0).FileName = "ausf0101.dat";
    NumFitSpectra = 1;
    ASSERT_EQ(SaveSpectrumFile("fit0.dat", false, [] {
                  return DialogSpectrumLines(0, DialogWriter::FitFile, FitFileValues(0));
              }),
              SaveOutcome::Written);
    geometry("g0", 0);
    write("fit.spc", "fit0.dat 10.0 g0 ausi\n");
    const std::string console = simulate("fit");
    EXPECT_EQ(console.find("ead error"), std::string::npos) << console;
    const std::vector<double> d = engineData("fit");
    ASSERT_EQ(d.size(), 512u) << "code 0 holds 512 channels";
    // The engine's data column is the fitted curve written, channel by channel.
    std::ifstream in(fs::path(data) / "ausf0101.dat");
    std::string l;
    for (int i = 0; i < 6; ++i) std::getline(in, l);
    for (std::size_t c = 0; c < 512 && std::getline(in, l); ++c) {
        std::istringstream row(l);
        double ch = 0, m = 0, f = 0;
        row >> ch >> m >> f;
        EXPECT_NEAR(d[c], f, 1e-5 * std::fabs(f) + 1e-9) << c;
    }
}

}  // namespace

#endif
