// The spectra selection window driven as the user would: opened from the main window's
// Spectra menu, general files stored into the sample, and a hand-made machine file read and
// stored as a spectrum, a geometry, an association and its charge.

#include "frontend/tools/windows/dlg_rbsfiles.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/geometry/data_formats.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/tools/windows/tests/tools_window_fixture.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

using tools_window_test::ToolsWindowTest;
using Strings = std::vector<std::string>;
constexpr int kReturn = 0x01000004;  // Qt::Key_Return

// A NEC Swallow file: 285 s live of 300 s real (95 %), 10 uC, eight counts 1 .. 8.
const char* const kSwallow =
    "Identifier  run7  LT = 285 RT 300\r\n"
    "Date: x12:05:07 3/3/2016\r\n"
    "Conversion 2 10\r\n"
    "Beam He++\r\n"
    "Energy MeV 2.0\r\n"
    "Theta 0\r\n"
    "Psi 10\r\n"
    "Phi 10\r\n"
    "Omega 5\r\n"
    "FWHM 15\r\n"
    "Geometry IBM\r\n"
    "Charge 10\r\n"
    "1 2 3 4\r\n"
    "5 6 7 8\r\n";

class RBSFilesTest : public ToolsWindowTest {
  protected:
    void SetUp() override {
        ToolsWindowTest::SetUp();
        Mod::SpecialFileType.clear();
        Mod::ImportPattern = "*.*";
        Mod::QVRcontrol::PIXEorParticleData = false;
        Mod::WindowRect(Mod::Win::DLG_RBSFiles).Left = 60;
        // The example's batch with its spectrum, geometry and structure, and none of the
        // engine's results: the spectra the tests import are new.
        for (const char* f : {"ausi.spc", "ausi.dat", "ausi170.geo", "ausi.str"})
            WindowTest::copyInto(exampleRuns() + "/rbs-au-si/" + f, f);
        chooseBatch("ausi.spc");
        main = &forms::the<QVRcontrol>();
        Mod::ImportExtension = "nec";
    }
    forms::Menu* entry(const std::string& name) {
        for (auto& m : main->menus())
            if (forms::Menu* found = m->find(name)) return found;
        return nullptr;
    }
    DLG_RBSFiles& open(const std::string& menu) {
        forms::Menu* m = entry(menu);
        EXPECT_NE(m, nullptr) << menu;
        EXPECT_TRUE(m && m->Enabled()) << menu;
        if (m) m->choose();
        EXPECT_TRUE(forms::isLoaded<DLG_RBSFiles>());
        return forms::the<DLG_RBSFiles>();
    }
    int fileIndex(DLG_RBSFiles& d, const std::string& name) {
        for (int i = 0; i < d.File1.ListCount(); ++i)
            if (d.File1.List(i) == name) return i;
        return -1;
    }
    // The machine file read: a click on it in the file list.
    void clickFile(DLG_RBSFiles& d, const std::string& name) {
        const int i = fileIndex(d, name);
        ASSERT_GE(i, 0) << name;
        driver.select(d.File1, i);
    }
    DLG_RBSFiles& readSwallow(const std::string& name = "run7.nec") {
        write(name, kSwallow);
        DLG_RBSFiles& d = open("mnuSwallow");
        d.Text1.setText("*.nec");
        driver.key(d.Text1, kReturn);
        clickFile(d, name);
        return d;
    }
    std::string lines(const std::vector<std::string>& l) {
        std::string out;
        for (const std::string& s : l) out += s + "\n";
        return out;
    }
    QVRcontrol* main = nullptr;
};

TEST_F(RBSFilesTest, GeneralTypesListStoreAndDefaults) {
    for (const char* f : {"a.dt", "b.dt", "A.DT", "abcdefghi.dt", "p1.wpx"}) write(f, "1\n");
    Mod::ParticleDataFilter = "*.dt";
    Mod::PIXEDataFilter = "*.wpx";
    Mod::DataFormatCode = {1, 28};
    Mod::Geometry.Syntax = 1;
    DLG_RBSFiles& d = open("mnuAddFiles");
    EXPECT_EQ(d.Caption(), "Select Spectra files");
    EXPECT_EQ(d.Label3.Caption(), Mod::FilePath);
    EXPECT_EQ(d.Combo1.ListCount(), 38);
    EXPECT_EQ(d.Combo1.List(35), Mod::DataFormatCaptions[35]);
    EXPECT_EQ(d.Combo1.List(36), "Durham Special");
    EXPECT_EQ(d.Combo1.List(37), "NEC Swallow");
    EXPECT_EQ(d.Combo1.ListIndex(), 1);
    EXPECT_EQ(d.Check2.Caption(), "     Particle data");
    EXPECT_EQ(d.Text1.Text(), "*.dt");
    EXPECT_EQ(d.Command4.ToolTipText(), "Current default value of Filetype is 1");
    EXPECT_EQ(d.Width(), 6450);
    EXPECT_EQ(d.Height(), 3500);
    EXPECT_EQ(d.Combo2(0).List(0), "2048");
    EXPECT_EQ(d.Combo2(1).List(2), "4");
    shot(d, "dlg-rbsfiles-general.png");

    // The last general type keeps the small window and its buttons.
    driver.select(d.Combo1, 35);
    EXPECT_TRUE(d.Command1.Visible());
    EXPECT_TRUE(d.Command3.Visible());
    EXPECT_EQ(d.Width(), 6450);
    EXPECT_EQ(d.Check3.Value(), 0);
    EXPECT_EQ(Mod::SpecialFileType, Mod::DataFormatCaptions[35]);
    EXPECT_EQ(d.Combo1.ToolTipText(), Mod::DataFormatCaptions[35]);
    driver.select(d.Combo1, 4);

    // Select All takes every listed file, whatever is highlighted.
    driver.select(d.File1, 0);
    driver.click(d.Command3);
    Strings listed;
    for (int i = 0; i < d.File1.ListCount(); ++i) listed.push_back(d.File1.List(i));
    EXPECT_EQ(listed.size(), 4u);
    EXPECT_EQ(items(d.List1), listed);

    // Store: "ausi.dat" style duplicates are not added again; another case is.
    main->List1.AddItem("a.dt");
    driver.boxes.answerBox(vb::vbOK, "abcdefghi.dt - Non DOS compatible Filenames will cause problems");
    const int before = main->List1.ListCount();
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_RBSFiles>()) << "Store closes the window";
    EXPECT_EQ(main->List1.ListCount(), before + 3);
    for (const char* f : {"A.DT", "abcdefghi.dt", "b.dt"})
        EXPECT_NE(std::find(items(main->List1).begin(), items(main->List1).end(), f),
                  items(main->List1).end())
            << f;
    EXPECT_EQ(Mod::Samples[1].PendingDataFiles, 3);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::DLG_RBSFiles).Open);

    // PIXE mode: its filter and default; Make Default changes the particle default.
    DLG_RBSFiles& p = open("mnuAddFiles");
    driver.click(p.Check2);
    EXPECT_EQ(p.Check2.Caption(), "     PIXE data");
    EXPECT_TRUE(Mod::QVRcontrol::PIXEorParticleData);
    EXPECT_EQ(p.Combo1.ListIndex(), 28);
    EXPECT_EQ(items(p.File1), Strings{"p1.wpx"});
    p.Text1.setText("*.WPX;*.x");
    driver.key(p.Text1, kReturn);
    EXPECT_EQ(Mod::PIXEDataFilter, "*.WPX;*.x");
    EXPECT_EQ(Mod::ParticleDataFilter, "*.dt");
    EXPECT_EQ(Mod::ImportPattern, "*.WPX;*.x");
    driver.select(p.Combo1, 30);
    driver.click(p.Command4);
    EXPECT_EQ(Mod::DataFormatCode[0], 30);
    EXPECT_EQ(Mod::DataFormatCode[1], 28);
    EXPECT_EQ(p.Command4.ToolTipText(), "Current default value of Filetype is 30");
    driver.click(p.Command2);
    EXPECT_FALSE(forms::isLoaded<DLG_RBSFiles>());

    // The next opening comes up in the mode last chosen.
    DLG_RBSFiles& again = open("mnuAddFiles");
    EXPECT_EQ(again.Check2.Value(), 1);
    EXPECT_EQ(again.Combo1.ListIndex(), 28);

    // A new data directory is shown in the open window.
    const std::string other = (root / "other").string();
    std::filesystem::create_directories(other);
    Mod::ShowDataPathInPickers(other);
    EXPECT_EQ(again.Label3.Caption(), other);
    EXPECT_EQ(again.File1.Path(), other);
}

TEST_F(RBSFilesTest, SwallowFileFillsTheFrame) {
    Mod::DataFormatCode = {1, 28};
    DLG_RBSFiles& d = readSwallow();
    EXPECT_EQ(d.Combo1.ListIndex(), d.SwallowIndex) << "opened on the machine type";
    EXPECT_EQ(d.Frame1.Caption(), "Israel Specials");
    EXPECT_EQ(d.Text2(9).ToolTipText(), "Backscattering angle ('Psi' for NEC Swallow filetype)");
    EXPECT_EQ(d.Width(), 7300);
    EXPECT_EQ(d.Height(), 7650);
    EXPECT_FALSE(d.Command1.Visible());
    EXPECT_EQ(d.Check3.Value(), 1);
    EXPECT_TRUE(d.Command5.Default());
    const Strings expected = {"285",  "95",  "2",    "10",   "4He", "2000", "0",  "10",
                              "5",    "170", "0",    "10",   "15",  "",     "10", "8",
                              "8",    "36",  "8",    "run7", "run7", "nec"};
    for (int i = 0; i < 22; ++i) EXPECT_EQ(d.Text2(i).Text(), expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(d.Combo3.List(d.Combo3.ListIndex()), "IBM");
    EXPECT_EQ(d.Label7(24).Caption(), "Collection time: 12:05:07");
    EXPECT_EQ(d.Label7(25).Caption(), "Collection date: 3/3/2016");
    EXPECT_EQ(d.Label7(9).ToolTipText(), "This will be used in the Geo file (Click to ignore)");
    EXPECT_EQ(items(d.List1), Strings{"run7.nec"});
    EXPECT_EQ(d.NewGeo.FileFormat, 25);
    EXPECT_EQ(d.NewGeo.Energy, 2000.0f);
    shot(d, "dlg-rbsfiles-import.png");

    // Geometry name: every framed label among 0 to 15 italic, then all upright.
    driver.click(d.Label7(19));
    for (int i = 0; i <= 15; ++i)
        EXPECT_EQ(d.Label7(i).Font().Italic, d.Label7(i).BorderStyle() == 1) << i;
    EXPECT_TRUE(d.Label7(19).Font().Italic);
    driver.click(d.Label7(19));
    for (int i = 0; i <= 15; ++i) EXPECT_FALSE(d.Label7(i).Font().Italic) << i;
    // The exit angle is framed for "General" only.
    driver.select(d.Combo3, 2);
    EXPECT_EQ(d.Label7(11).BorderStyle(), 1);
    driver.select(d.Combo3, 1);
    EXPECT_EQ(d.Label7(11).BorderStyle(), 0);

    // A label without a frame keeps a tool tip that is not about the geometry file.
    driver.click(d.Label7(24));
    EXPECT_EQ(d.Label7(24).ToolTipText(), "Time stamp on collected data file");
    EXPECT_EQ(d.Label7(22).ToolTipText(), "Defines geo filetype,  filling with zeros if necessary");

    driver.boxes.answerBox(vb::vbOK, "This utility is to read NEC machine files");
    driver.click(d.Command6);
    EXPECT_EQ(driver.boxes.boxes.back().title,
              " Help:  SelectSpectra window with special (NEC) data files");

    driver.select(d.Combo1, d.DurhamIndex);
    EXPECT_EQ(d.Frame1.Caption(), "Durham Specials");
    EXPECT_EQ(Mod::SpecialFileType, "Durham");
    EXPECT_TRUE(d.Frame1.Visible());
    driver.select(d.Combo1, 2);
    EXPECT_FALSE(d.Frame1.Visible()) << "the small window shows no part of the frame";
    EXPECT_EQ(d.Width(), 6450);
    driver.select(d.Combo1, d.SwallowIndex);

    // Closed and opened through "&Add Spectra": still the machine type, until a general one.
    driver.click(d.Command2);
    DLG_RBSFiles& again = open("mnuAddFiles");
    EXPECT_EQ(again.Combo1.ListIndex(), again.SwallowIndex);
    driver.select(again.Combo1, 3);
    driver.click(again.Command2);
    EXPECT_EQ(open("mnuAddFiles").Combo1.ListIndex(), 1);
}

TEST_F(RBSFilesTest, FileWithoutCountsAndChangedGeometry) {
    write("empty.nec", "Identifier LT = 100 RT 200\nCharge 3\n");
    DLG_RBSFiles& d = readSwallow();
    d.Check1.setValue(1);
    clickFile(d, "empty.nec");
    EXPECT_EQ(d.Text2(15).Text(), "-1");
    for (int i = 0; i <= 19; ++i)
        if (i != 13) {
            EXPECT_EQ(d.Text2(i).Visible(), i == 15) << i;
        }
    EXPECT_EQ(d.Counts.CountStore[1], 0);

    // Keep the geometry of run7, then a file with another energy asks; Cancel ends the click.
    clickFile(d, "run7.nec");
    EXPECT_TRUE(d.Text2(0).Visible());
    d.KeptGeo = d.NewGeo;
    const Strings selected = items(d.List1);
    std::string other = kSwallow;
    other.replace(other.find("MeV 2.0"), 7, "MeV 3.0");
    write("run8.nec", other);
    d.File1.Refresh();
    driver.boxes.answerBox(vb::vbCancel, "Geometry has changed,  do you want to keep the changed version?");
    clickFile(d, "run8.nec");
    EXPECT_EQ(items(d.List1), selected) << "Cancel leaves the selection";
    EXPECT_EQ(d.KeptGeo.Energy, 2000.0f);
    write("run9.nec", other);
    d.File1.Refresh();
    driver.boxes.answerBox(vb::vbYes, "Geometry has changed");
    clickFile(d, "run9.nec");
    EXPECT_EQ(d.KeptGeo.Energy, 3000.0f);
}

TEST_F(RBSFilesTest, StoreWritesListsAssociatesAndCharges) {
    DLG_RBSFiles& d = readSwallow();
    d.Combo2(0).setListIndex(2);  // 512 channels
    d.Text2(21).setText("spc1");
    EXPECT_EQ(Mod::ImportExtension, "spc1");

    // No file name: nothing written.
    d.Text2(20).setText("");
    driver.boxes.answerBox(vb::vbOK, "Please supply filename to write to!");
    driver.click(d.Command5);
    EXPECT_FALSE(exists(".spc1"));

    // The machine file itself is never the target.
    d.Text2(20).setText("run7");
    d.Text2(21).setText("NEC");
    driver.boxes.answerBox(vb::vbOK, "run7.NEC is the machine file being imported");
    driver.click(d.Command5);
    EXPECT_EQ(read("run7.nec"), kSwallow);
    d.Text2(21).setText("spc1");

    // Query, Yes: both written, listed, associated; the file's first two values are the live
    // and the real time, which the engine takes there, and the charge is the collected one
    // (the engine scales it by 285 / 300 itself).
    d.Check1.setValue(1);
    driver.boxes.answerBox(vb::vbYes, "Geometry has changed,  do you want to write a new geo file?");
    driver.click(d.Command5);
    std::string spectrum = " 285 \n 300 \n";
    for (int k = 2; k <= 8; ++k) spectrum += " " + std::to_string(k) + " \n";
    for (int k = 9; k < 512; ++k) spectrum += "0\n";
    EXPECT_TRUE(read("run7.spc1") == spectrum) << read("run7.spc1").substr(0, 60);
    // The spectrum viewer's reader takes the file as the 512-channel single column it names.
    vb::Array<float> counts{0, 511};
    float largest = 0;
    std::int16_t channels = 512, problem = 0;
    SpectrumFile::Read01(Mod::FilePath + "/run7.spc1", 0, counts, largest, channels, problem);
    EXPECT_EQ(problem, 0);
    // The engine's channel 1 (the file's first line) holds the live time, channel 2 the real time.
    EXPECT_EQ(counts(1), 285.0f) << "channel 1 holds the live time";
    EXPECT_EQ(counts(2), 300.0f) << "channel 2 holds the real time";
    for (int k = 2; k <= 8; ++k) EXPECT_EQ(counts(k + 1), static_cast<float>(k)) << k;
    EXPECT_EQ(counts(10), 0.0f);
    EXPECT_EQ(counts(512), 0.0f);
    EXPECT_EQ(read("run7.geo"), " 0\n 1 511\n4He 4He\n2000\n15\nIBM\n0  170\n5\n2  10\n");
    EXPECT_EQ(items(main->List3), (Strings{"ausi.dat ==> ausi170", "run7.spc1 ==> run7"}));
    EXPECT_EQ(items(main->List5), (Strings{"10", "10"}));
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>());
    ASSERT_GE(Mod::Samples[1].Spectra.size(), 2u);
    EXPECT_EQ(Mod::Samples[1].Spectra[1].Charge, 10.0f);
    EXPECT_EQ(Mod::Samples[1].Spectra[1].GeoFile, "run7");
    EXPECT_EQ(Mod::Samples[1].NumSpectra, 2);
    EXPECT_EQ(d.KeptGeo.FileFormat, 0);
    EXPECT_TRUE(forms::isLoaded<DLG_RBSFiles>()) << "the window stays for the next file";

    // Existing targets are asked for; Cancel writes nothing and lists nothing.
    const std::string written = read("run7.spc1");
    const int listed = main->List1.ListCount();
    driver.boxes.answerBox(vb::vbCancel, "Over write run7.spc1?");
    driver.click(d.Command5);
    EXPECT_EQ(main->List1.ListCount(), listed);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Please Check");

    // Query, Cancel: the spectrum written, both names listed, no association.
    d.Text2(20).setText("run7b");
    driver.boxes.answerBox(vb::vbCancel, "do you want to write a new geo file?");
    driver.click(d.Command5);
    EXPECT_TRUE(exists("run7b.spc1"));
    EXPECT_EQ(main->List1.List(main->List1.ListCount() - 1), "run7b.spc1");
    EXPECT_EQ(main->List2.List(main->List2.ListCount() - 1), "run7");
    EXPECT_EQ(main->List3.ListCount(), 2);

    // Query, No, with no geometry file of the name: the spectrum alone, and a box.
    d.Text2(19).setText("g9");
    d.Text2(20).setText("run7c");
    const int geometries = main->List2.ListCount();
    driver.boxes.answerBox(vb::vbNo, "do you want to write a new geo file?");
    driver.boxes.answerBox(vb::vbOK, "The geometry file g9.geo was not written");
    driver.click(d.Command5);
    EXPECT_TRUE(exists("run7c.spc1"));
    EXPECT_FALSE(exists("g9.geo"));
    EXPECT_EQ(main->List2.ListCount(), geometries);
    EXPECT_EQ(main->List3.ListCount(), 2);

    // Without the question the geometry file is written and the pair associated.
    d.Check1.setValue(0);
    d.Text2(20).setText("run7d");
    d.Combo2(1).setListIndex(1);  // compressed by 2: 256 channels keep the format code
    driver.click(d.Command5);
    EXPECT_TRUE(exists("g9.geo"));
    EXPECT_EQ(read("run7d.spc1").substr(0, 27), " 285 \n 300 \n 9 \n 13 \n 8 \n0\n");
    EXPECT_EQ(items(main->List3).back(), "run7d.spc1 ==> g9");
    EXPECT_EQ(items(main->List5).back(), "10");
}

}  // namespace
