// The spectrum viewer's File > "&Save" ("Save Spectrum in Different Format") on the fitted
// ni-au-on-si our engine ran: the data file rewritten in its own single-column format holds
// the same counts, a format that is not written changes nothing, and the engine run on the
// rewritten folder gives the same report, results and spectra as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/save_spec.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// The engine's results, report and spectra of the folder, without the lines naming the run's
// date and time.
std::map<std::string, std::string> outputs(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        const bool spectrum = ext == ".dat" && (name.rfind("niaf", 0) == 0 || name.rfind("niax", 0) == 0);
        if (ext != ".res" && ext != ".spx" && ext != ".log" && !spectrum) continue;
        std::istringstream in(platform::readText(e.path().string()).value_or(""));
        std::string kept;
        for (std::string line; std::getline(in, line);)
            if (line.find(" run ") == std::string::npos && line.find("date and time") == std::string::npos &&
                line.find("time") == std::string::npos)
                kept += line + "\n";
        out[name] = kept;
    }
    return out;
}

class SpectrumWriter : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        press("spec");
        ASSERT_TRUE(forms::isLoaded<Plotspectra>());
        forms::Menu* entry = forms::the<Plotspectra>().findMenu("mnuSave");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->choose());
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Save_Spec>());
    }
    std::string file(const std::string& name) const {
        return platform::readText((fs::path(data) / name).string()).value_or("");
    }
};

TEST_F(SpectrumWriter, TheSpectrumRewrittenInItsOwnFormatRunsAsBefore) {
    Save_Spec& w = forms::the<Save_Spec>();
    ASSERT_GE(w.List1.ListCount(), 1);
    EXPECT_EQ(w.List1.List(0), "nias.dat");
    EXPECT_EQ(w.Label1(1).Caption(), "File to be stored: nias.dat");
    const int code = w.Combo1.ListIndex();
    ASSERT_EQ(code, 6) << "the example's spectrum is 1024 channels in one column";
    EXPECT_EQ(w.Label1(2).Caption(), "Current Format:  6 (" + w.Combo1.List(6) + ")");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "spectrum-writer.png").empty());
    const std::string original = file("nias.dat");
    // The example's own command line, run once on the folder as it came.
    ASSERT_TRUE(platform::writeText(data + "/args.txt", "nias\n6\n0\n1\n0\n0\n1\nn\n1\n0\n"));
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << platform::readText((root / "engine-output.txt").string()).value_or("");
    const std::map<std::string, std::string> before = outputs(data);
    ASSERT_FALSE(before.empty());

    // A format that is not written: nothing changes.
    std::size_t from = user.shown.size();
    w.Combo1.setListIndex(14);
    driver.click(w.Command1(0));
    vb::DoEvents();
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().text, "Not implemented yet");
    EXPECT_EQ(file("nias.dat"), original);
    // "Save As" writes nothing either.
    from = user.shown.size();
    driver.click(w.Command1(1));
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().title, "SaveSpec Save As");

    // Its own format: asked before the file is replaced, then the same counts a line.
    w.Combo1.setListIndex(6);
    from = user.shown.size();
    user.boxAnswers.push_back(vb::vbOK);
    driver.click(w.Command1(0));
    vb::DoEvents();
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().text, "Over write nias.dat?");
    const std::string rewritten = file("nias.dat");
    EXPECT_EQ(numbersOf(rewritten), numbersOf(original));
    EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), '\n'),
              std::count(original.begin(), original.end(), '\n'));

    // The engine reads the rewritten file as it read the original.
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << platform::readText((root / "engine-output.txt").string()).value_or("");
    const std::map<std::string, std::string> after = outputs(data);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, text] : before) EXPECT_EQ(after.at(name), text) << name;
}

}  // namespace
