// The checks of the stopping module and the DEPTH programs, and the DEPTH parameter file.

#include "frontend/geometry/outside_programs.hpp"

#include <sys/stat.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "geometry_fixture.hpp"

namespace geometry_test {
namespace {

using namespace Mod;

// Offers two starting points: an engine folder that a test may damage and repair, and a filled
// parameter record. Tests that need the real programs use engineHome instead, and must not alter
// it.
class ProgramsTest : public GeometryTest {
  protected:
    // An engine directory of the test's own with a stopping module, its version file and
    // the coefficient tables it reads.
    std::string engine() {
        const fs::path home = root / "engine";
        fs::create_directories(home);
        // A small script stands in for the module. It has to be executable to count as a program,
        // which is why its mode is set next.
        std::ofstream(home / "SRModule.exe") << "#!/bin/sh\nexit 0\n";
        ::chmod((home / "SRModule.exe").c_str(), 0755);
        std::ofstream(home / "version") << "QvrSR 1\n";
        // One line in each table is enough, as the check reports tables that are missing or empty.
        for (const char* table : {"scoef.95a", "scoef.95b"}) std::ofstream(home / table) << "1\n";
        return home.string();
    }

    static DepthParRec sample(bool circularBeam, bool circularAperture) {
        DepthParRec r;
        // This folder becomes the first line of the parameter file and is checked for the DEPTH
        // program when the file is read, so it has to be a real engine folder.
        r.DirPath = engineHome();
        r.ParFileName = "d.par";
        r.Temperature = 300;
        r.FoilInhomogeneity = 0.02f;
        r.Qreaction = 0;
        r.ReactionLevel = 0;
        r.CircularBeam = circularBeam ? -1 : 0;
        r.BeamWidth = 2.5f;
        // Both heights are filled in even for circles. That lets the round trip show that a
        // circle's height is not written: it comes back as 0.
        r.BeamHeight = 1.25f;
        r.CircularAperture = circularAperture ? -1 : 0;
        r.ApertureWidth = 5;
        r.ApertureHeight = 8;
        r.DetectorDistance = 60;
        // Negative so that the sign is tested on the way out and back.
        r.EnergySpread = -1.5f;
        r.Divergence = 0.1f;
        r.ChuStraggling = -1;
        return r;
    }
};

TEST_F(ProgramsTest, TheStoppingModuleOfTheBuildPasses) {
    PathQVR = engineHome();
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, -1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProgramsTest, AnEmptyVersionOrAMissingModuleIsReportedUntilRepaired) {
    PathQVR = engine();
    // Empties the file but leaves it in place. An existing empty file gets the one summary box,
    // whereas a missing one gets a box of its own before that.
    std::ofstream(PathQVR + "/version", std::ios::trunc).close();
    dialogs.answerBox(vb::vbOK, "version suspected corrupt (length(=0)<0)\n");
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "ReadGeometry: SRIM installation error");
    EXPECT_EQ(dialogs.boxes[0].style, vb::vbOKOnly);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the prompt and leaves the rest of it open.
    EXPECT_EQ(dialogs.boxes[0].prompt.rfind(
                  "SRIM03 stopping powers have been requested but these files cannot be found (or "
                  "are suspected of corruption) in the path " +
                      PathQVR + ":\n\nversion suspected corrupt (length(=0)<0)\n\n\n",
                  0),
              0u);
    // The module is intact here and must not be listed beside the version file.
    EXPECT_EQ(dialogs.boxes[0].prompt.find("SRModule.exe suspected"), std::string::npos);

    std::ofstream(PathQVR + "/version") << "QvrSR 1\n";
    // The check must look at the files again and set the flag back to -1, not keep its earlier
    // result. The box count staying at 1 shows that it does so silently.
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, -1);
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    fs::remove(PathQVR + "/SRModule.exe");
    // A missing file is reported twice, first as not existing and then in the summary with a
    // length of 0.
    dialogs.answerBox(vb::vbOK, "SRModule.exe does not exist.")
        .answerBox(vb::vbOK, "SRModule.exe suspected corrupt (length(=0)<0)");
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, 0);

    // present but not a program
    std::ofstream(PathQVR + "/SRModule.exe") << "12345";
    // The number after the equals sign is the length found, 5 for "12345". Having some contents is
    // therefore not enough for the module to pass.
    dialogs.answerBox(vb::vbOK, "SRModule.exe suspected corrupt (length(=5)<0)");
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, 0);
}

// The module computes the stopping from the coefficient tables beside it: a missing or empty
// one is reported with the others, in the order the module needs them.
TEST_F(ProgramsTest, AMissingCoefficientTableIsReportedWithTheModule) {
    PathQVR = engine();
    // The two tables are damaged in different ways: the removed one gets a box of its own, and the
    // emptied one appears in the summary alone, after the first.
    fs::remove(PathQVR + "/scoef.95a");
    std::ofstream(PathQVR + "/scoef.95b", std::ios::trunc).close();
    dialogs.answerBox(vb::vbOK, "scoef.95a does not exist.")
        .answerBox(vb::vbOK, "scoef.95a suspected corrupt (length(=0)<0)\n"
                             "scoef.95b suspected corrupt (length(=0)<0)\n");
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, 0);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].title, "ReadGeometry: SRIM installation error");
    EXPECT_NE(dialogs.boxes[1].prompt.find("'scoef.95a' and 'scoef.95b' are also essential"),
              std::string::npos);

    // Restoring both tables is enough for a silent pass, so the earlier failure leaves nothing
    // behind.
    for (const char* table : {"scoef.95a", "scoef.95b"}) std::ofstream(PathQVR + "/" + table) << "1\n";
    CheckSRIM();
    EXPECT_EQ(SRIMfilesOK, -1);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(ProgramsTest, TheParameterFileHasItsHeightLinesOnlyForRectangles) {
    struct Case {
        bool circular;
        std::size_t lines;
        std::size_t distanceLine;
    };
    for (const Case c : {Case{false, 15, 12}, Case{true, 13, 10}}) {
        SCOPED_TRACE(c.lines);
        MDepthParams.MDepth = 1;
        const DepthParRec written = sample(c.circular, c.circular);
        WriteDepthPar(written);
        // The file is written to the data folder under ParFileName. DirPath is part of its
        // contents, not the place where it goes.
        const auto lines = platform::readLines(data + "/d.par");
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), c.lines);
        EXPECT_EQ((*lines)[0], engineHome());
        EXPECT_EQ((*lines)[1], "300");
        EXPECT_EQ((*lines)[2], "0.02");
        EXPECT_EQ((*lines)[5], c.circular ? "C" : "R");
        EXPECT_EQ((*lines)[6], " 2.5 ");
        // The count from 1 turns into an index by taking 1 off, so the next check, without the
        // subtraction, reads the line after the distance: the energy spread.
        EXPECT_EQ((*lines)[c.distanceLine - 1], " 60 ");
        EXPECT_EQ((*lines)[c.distanceLine], "-1.5 ");
        EXPECT_EQ(lines->back(), "C");
        EXPECT_EQ(read("d.par").find('\r'), std::string::npos);
        // No temporary file may be left beside the finished one.
        EXPECT_FALSE(fs::exists(data + "/d.par.tmp"));

        DepthParRec back;
        // Reads the file just written into a fresh record, so writer and reader are tested against
        // each other and every value below has come through the text.
        EXPECT_TRUE(CheckMdepthParOK("d.par", back));
        EXPECT_EQ(back.ParsedOK, -1);
        EXPECT_EQ(back.ParFileName, "d.par");
        EXPECT_EQ(back.DirPath, written.DirPath);
        EXPECT_EQ(back.Temperature, 300.0f);
        EXPECT_EQ(back.FoilInhomogeneity, 0.02f);
        EXPECT_EQ(back.CircularBeam, written.CircularBeam);
        EXPECT_EQ(back.BeamWidth, 2.5f);
        EXPECT_EQ(back.BeamHeight, c.circular ? 0.0f : 1.25f);
        EXPECT_EQ(back.ApertureHeight, c.circular ? 0.0f : 8.0f);
        EXPECT_EQ(back.DetectorDistance, 60.0f);
        EXPECT_EQ(back.EnergySpread, -1.5f);
        EXPECT_EQ(back.Divergence, 0.1f);
        EXPECT_EQ(back.ChuStraggling, -1);
    }
    EXPECT_TRUE(dialogs.boxes.empty());

    // Without a file name there is nowhere to write, and the user is asked for one.
    DepthParRec unnamed = sample(true, true);
    unnamed.ParFileName.clear();
    dialogs.answerBox(vb::vbOK, "No filename for DEPTH parameter file,  please supply one");
    WriteDepthPar(unnamed);
}

TEST_F(ProgramsTest, EachLineOfTheParameterFileIsChecked) {
    MDepthParams.MDepth = 1;
    const std::string home = engineHome();
    // Builds a file with Windows line ends in which the beam shape and the straggling can be
    // varied. The aperture is a circle, so with a circular beam there are 13 lines and the
    // straggling is on the last.
    auto file = [&](const std::string& shape, const std::string& straggling) {
        return home + "\r\n300\r\n0\r\n0\r\n0\r\n" + shape + "\r\n 2 \r\nC\r\n 5 \r\n 60 \r\n 1 \r\n .1 \r\n" +
               straggling;
    };
    const std::string P = data + "/p.par";
    DepthParRec rec;

    // The blank before the letter makes the shape illegal, while the straggling line further down
    // is accepted with blanks around its letter.
    write("p.par", file(" R", "C\r\n"));
    dialogs.answerBox(vb::vbOK);
    EXPECT_FALSE(CheckMdepthParOK("p.par", rec));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt, " R should be 'C' or 'R' for shape of beam spot (illegal entry)");
    EXPECT_EQ(dialogs.boxes[0].title, "Check Mdepth: error in parameter file " + P + " at line 6");
    EXPECT_EQ(dialogs.boxes[0].style, vb::vbOKOnly + vb::vbExclamation);
    EXPECT_EQ(rec.ParsedOK, 0);
    // Values read before the faulty line stay in the record, so a caller has to look at the result
    // or at ParsedOK before using it.
    EXPECT_EQ(rec.Temperature, 300.0f);

    write("p.par", file("c", " c \r\n"));
    EXPECT_TRUE(CheckMdepthParOK("p.par", rec));
    EXPECT_EQ(rec.ChuStraggling, -1);
    write("p.par", file("r", "Bohr"));  // "r": a height line follows, here " 5 "
    // After the width " 2 " a rectangle needs a height, so the reader takes the aperture's "C" for
    // it and reports that line.
    dialogs.answerBox(vb::vbOK, "C should be the height of beamspot (illegal entry)");
    EXPECT_FALSE(CheckMdepthParOK("p.par", rec));
    // The word is accepted by its first letter, and the last line needs no line end.
    write("p.par", file("C", "Bohr"));
    EXPECT_TRUE(CheckMdepthParOK("p.par", rec));
    EXPECT_EQ(rec.ChuStraggling, 0);
    write("p.par", file("C", "x"));
    dialogs.answerBox(vb::vbOK, "x should be 'C' or 'B' for Chu or Bohr straggling (illegal entry)");
    EXPECT_FALSE(CheckMdepthParOK("p.par", rec));
    EXPECT_EQ(dialogs.boxes.back().title, "Check Mdepth: error in parameter file " + P + " at line 13");

    // a file that ends before the straggling line
    write("p.par", home + "\n300\n0\n0\n0\nC\n 2 \nC\n 5 \n 60 \n");
    dialogs.answerBox(vb::vbOK, "Unknown error with Mdepth parameter file " + P + " appears not to exist");
    EXPECT_FALSE(CheckMdepthParOK("p.par", rec));
    EXPECT_EQ(dialogs.boxes.back().title, "Check Mdepth ParOK error");

    // only bare names of the data directory
    write("sub/p.par", file("C", "C"));
    dialogs.answerBox(vb::vbOK, "Wdepth parameter file " + data + "/sub/p.par appears not to exist");
    EXPECT_FALSE(CheckMdepthParOK("sub/p.par", rec));

    // a folder without the program: reported, the rest still read
    write("p.par", root.string() + "\n300\n0\n0\n0\nC\n 2 \nC\n 5 \n 60 \n 1 \n .1 \nB\n");
    dialogs.answerBox(vb::vbOK, "Wdepth executable Wdepth.exe specified in parameter file appears not to exist");
    EXPECT_FALSE(CheckMdepthParOK("p.par", rec));
    EXPECT_EQ(dialogs.boxes.back().title, "Check Mdepth: error in parameter file " + P + " at line 1");
    // The result and ParsedOK differ here: the call returns false because the program is not
    // found, but the lines themselves were read to the end and ParsedOK is -1.
    EXPECT_EQ(rec.ParsedOK, -1);
    EXPECT_EQ(rec.DirPath, root.string());

    // quiet while warnings are off
    WarningsShown = false;
    write("p.par", file(" R", "C"));
    EXPECT_FALSE(CheckMdepthParOK("p.par", rec));
    EXPECT_FALSE(CheckMdepthParOK("none.par", rec));
}

TEST_F(ProgramsTest, DepthLooksForTheElementFilesOnly) {
    setElements({"Si", "O", "Au"});
    InitGeometry(Geometry);
    // Mode 3 uses a DEPTH file for each element, where modes 1 and 2 look for a program through
    // the parameter file.
    MDepthParams.MDepth = 3;
    AdvGeomElements(1).DepthFile = "si.dep";
    AdvGeomElements(2).DepthFile = "o.dep";
    AdvGeomElements(3).DepthFile = "au.dep";
    // Only the file for O is created, so Si and Au are reported with two boxes each: indexes 0 and
    // 1 for Si, 2 and 3 for Au.
    write("o.dep", "1\n");
    dialogs.answerBox(vb::vbOK, "File si.dep does not exist.")
        .answerBox(vb::vbOK, "the DEPTH input file " + data + "si.depcannot be found\n")
        .answerBox(vb::vbOK, "File au.dep does not exist.")
        .answerBox(vb::vbOK, "the DEPTH input file " + data + "au.depcannot be found\n");
    CheckDEPTH();
    EXPECT_EQ(dialogs.boxes[1].title, "ReadGeometry: DEPTH output file not found error");
    EXPECT_EQ(dialogs.boxes[3].title, "ReadGeometry: DEPTH output file not found error");

    // Each element is looked for in turn: a file two elements share is looked for, and
    // reported, for each; an element given no file keeps the engine's straggling, so there is
    // nothing to look for.
    AdvGeomElements(1).DepthFile = "gone.dep";
    AdvGeomElements(2).DepthFile = "";
    AdvGeomElements(3).DepthFile = "gone.dep";
    const std::size_t before = dialogs.boxes.size();
    // One round for Si and one for Au, which share the name: two boxes each make the four counted
    // below.
    for (int k = 0; k < 2; ++k)
        dialogs.answerBox(vb::vbOK, "File gone.dep does not exist.")
            .answerBox(vb::vbOK, "the DEPTH input file " + data + "gone.depcannot be found\n");
    CheckDEPTH();
    EXPECT_EQ(dialogs.boxes.size(), before + 4);

    // Mode 0 has nothing to check and opens no box. The final count proves it: four from before
    // and one for the unknown mode 4 make five.
    MDepthParams.MDepth = 0;
    CheckDEPTH();
    MDepthParams.MDepth = 4;
    dialogs.answerBox(vb::vbOK, "Code error: MDepthParams.MDEPTH = 4");
    CheckDEPTH();
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbCritical);
    EXPECT_EQ(dialogs.boxes.size(), before + 5);
}

TEST_F(ProgramsTest, WdepthIsFoundThroughTheParameterFilesFolder) {
    MDepthParams.MDepth = 1;
    MDepthParams.ParFile = "w.par";
    QVRverSyn = 9;
    // Two lines are enough, since this check needs the folder and not the rest of the parameters.
    write("w.par", engineHome() + "\n300\n");
    CheckDEPTH();  // wdepth/wdepth.exe, found without regard to case
    EXPECT_TRUE(dialogs.boxes.empty());
    // Generation 8 has to find the program by the same route as 9.
    QVRverSyn = 8;
    CheckDEPTH();
    EXPECT_TRUE(dialogs.boxes.empty());

    // MDEPTH: the note first, then the same look-up
    MDepthParams.MDepth = 2;
    dialogs.answerBox(vb::vbOK, "Note that MDEPTH is obsolete 16bit code");
    CheckDEPTH();
    // The single box is the note, so the look-up after it found the program.
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    MDepthParams.MDepth = 1;
    // The folder may also stand in quotes with another value behind it on the line. The path
    // expected below has neither the quotes nor the 300.
    write("w.par", "\"" + root.string() + "\", 300\n");
    const std::string exe = root.string() + "/WDEPTH/WDEPTH.EXE";
    dialogs.answerBox(vb::vbOK, "File " + exe + " does not exist.")
        .answerBox(vb::vbOK, "the executable WDEPTHcannot be found (full pathname not found is: " + exe + ")");
    CheckDEPTH();
    EXPECT_EQ(dialogs.boxes.back().title, "ReadGeometry WDEPTH installation error");

    // The parameter file is still there, but for this generation the check does not know where the
    // program would be and says so instead of looking.
    QVRverSyn = 6;
    dialogs.answerBox(vb::vbOK, "Code error: QVRverSyn =6;  cannot check for presence of DEPTH executable.");
    CheckDEPTH();

    // The generation is still 6, yet the missing parameter file is what gets reported, so that
    // file is looked for before the generation matters.
    MDepthParams.ParFile = "none.par";
    dialogs.answerBox(vb::vbOK, "File none.par does not exist.")
        .answerBox(vb::vbOK, "since parameter file none.par could not be found");
    CheckDEPTH();
    EXPECT_EQ(dialogs.boxes.back().title, "ReadGeometry DEPTH setup error");
}

}  // namespace
}  // namespace geometry_test
