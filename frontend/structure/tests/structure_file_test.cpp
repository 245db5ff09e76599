/*
 * Runs structure files through the reader and the writer on real files in the data folder of the
 * fixture. A read fills STRfile and the shared records derived from it, such as LEtable,
 * ElementList, RoughPar and the current sample; the tests look at these, at the message boxes and
 * at the bytes written. Answers to boxes are queued before the call that shows them. The writer
 * takes its content from STRfile, so its tests first load a structure through the reader.
 * Mod::WriteStructureFile writes directly, while the one in QVRcontrol first checks the name and
 * asks before it replaces a file.
 */
#include "frontend/structure/structure_file.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;
using structure_test::text;

// Ends each line, the last one too. An empty list gives an empty text, which the failure cases use
// for a file of zero length.
std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\n";
    return t;
}

// Serves the section inside STRfile and the shared copy RoughPar alike, so stateText shows a
// change in either. The blanks keep neighbouring numbers from running together, as 1 and 12 would
// with 11 and 2.
std::string roughText(const Mod::RoughnessRec& r) {
    std::ostringstream o;
    o << r.LayerModel << " " << r.Model2 << " " << r.Model35 << " " << r.dq << " " << r.dqFit << " "
      << r.dX << " " << r.dXFit << " " << r.L << " " << r.LFit << " " << r.Spare << " "
      << r.RoughAny << " " << r.ModelsOn << " " << r.RoughDist << " " << r.SurfaceOn << " "
      << r.SurfSD << " " << r.SurfSep << " " << r.SurfSDFit << " " << r.SurfSepFit << " "
      << r.SurfLayers << "\n";
    return o.str();
}

// The inclusion record is also held twice, in STRfile and as InclPar, and both go through here.
std::string inclText(const Mod::InclusionRec& c) {
    std::ostringstream o;
    o << c.InclType << " " << c.HostLE << " " << c.Radius << " " << c.Height << " " << c.OrgFactor
      << " " << c.DepthMax << " " << c.DepthMin << " " << c.ConcMin << " " << c.ConcMax << "\n";
    return o.str();
}

// Everything a read fills, as text.
std::string stateText() {
    // The test of failed reads takes this text before and after the read and expects it unchanged.
    // A record that the reader comes to fill in future has to be added here for that test to cover
    // it.
    std::ostringstream o;
    const Mod::StructureRec& s = Mod::STRfile;
    o << s.FileName << "|" << s.BaseName << "|" << s.Unsaved << "|" << s.MinThick << "|"
      << s.MaxThick << "|" << s.LEcount << "|" << s.MolCount << "|" << s.EltCount << "|"
      << s.HasIncl << "|" << s.RoughOn << "\n"
      << text(s.TRL) << roughText(s.Rough) << inclText(s.Incl) << roughText(Mod::RoughPar)
      << inclText(Mod::InclPar);
    // Goes up to the table's limit and not only to the elements in use, so that entries a failed
    // read left behind would show.
    for (int i = 1; i <= Mod::kMaxLogicalElements; ++i) o << text(Mod::LEtable(i)) << "\n";
    for (int i = 1; i <= Mod::ElementList.Nelts; ++i) o << Mod::ElementList.Names(i) << ",";
    // Sample 1 is the one that SetUp makes current, and so the one a read fills.
    const Mod::SampleRec& sample = Mod::Samples[1];
    o << "\n" << sample.NumLogicalElements << " " << sample.MatrixCount << " "
      << sample.MoleculeCount;
    for (const auto& t : sample.MoleculeTexts) o << "," << t;
    o << "\n" << Mod::StructureName << "|" << Mod::MinThickness << "|" << Mod::MaxThickness << "|"
      << Mod::NumEltLE << "|" << Mod::NumMolLE << "|" << Mod::NumParticles;
    return o.str();
}


class StructureFile : public ParserTest {
  protected:
    // The reader depends on shared variables: the folder to look in, the engine version and the
    // current sample. 9505 keeps off the warning about long molecule lines that 9504 still gives.
    void SetUp() override {
        ParserTest::SetUp();
        Mod::FilePath = data;
        Mod::QVRverNum = 9505;
        Mod::CurSample = 1;
    }
    void TearDown() override {
        // Tests register line sources that are local variables. Clearing the pointer here also
        // covers a test that an assertion ends early.
        Mod::setStructureEditorLines(nullptr);
        ParserTest::TearDown();
    }
    // Takes the name by value because the reader rewrites it, adding .str for instance, and keeps
    // the rewritten name in readName. The flag comes back as 0 for success and -1 for failure; 99
    // would mean that it was not set.
    std::int16_t readStr(std::string name) {
        std::int16_t flag = 99;
        Mod::QVRcontrol::ReadStructureFile(name, flag);
        readName = name;
        return flag;
    }
    // Reads the lines as t.str.
    std::int16_t readLines(const std::vector<std::string>& lines) {
        // Each call replaces t.str, and a test may read the last text again with readStr("t").
        write("t.str", joined(lines));
        return readStr("t");
    }
    const Mod::LogEltRec& le(int i) const { return Mod::STRfile.TRL.LogElt(i); }
    // The name as the reader left it after the last readStr.
    std::string readName;
};

TEST_F(StructureFile, AnEmptyNameReadsANewStructureInNullStr) {
    // These are set away from what a new structure brings, so the checks below show that the read
    // put them back: both switches off, the charge 10 and the unsaved mark empty.
    Mod::SpecPlotKeep.LogY = true;
    Mod::SpecPlotKeep.Normflag = true;
    Mod::SpecPlotKeep.NormCharge = 3;
    Mod::StructureUnsavedMark = " (Unsaved)";
    EXPECT_EQ(readStr(""), 0);
    // The reader itself writes this text when null.str does not exist, and then reads it like any
    // other file.
    EXPECT_EQ(read("null.str"), "100\n1\nSi\n0 25000\n0 1\n");
    EXPECT_EQ(readName, "null.str");
    EXPECT_EQ(Mod::StructureName, "null");
    EXPECT_EQ(Mod::STRfile.FileName, "null.str");
    EXPECT_EQ(Mod::STRfile.BaseName, "null.str");
    EXPECT_EQ(Mod::STRfile.MinThick, 100);
    EXPECT_EQ(Mod::STRfile.MaxThick, 0);
    EXPECT_EQ(Mod::STRfile.LEcount, 1);
    EXPECT_EQ(Mod::STRfile.EltCount, 1);
    EXPECT_EQ(le(1).Formula, "Si");
    EXPECT_EQ(le(1).Z, 14);
    EXPECT_EQ(le(1).DepthMax, 25000);
    EXPECT_EQ(le(1).ConcMax, 1);
    EXPECT_EQ(Mod::StructureUnsavedMark, "");
    EXPECT_FALSE(Mod::SpecPlotKeep.LogY);
    EXPECT_FALSE(Mod::SpecPlotKeep.Normflag);
    EXPECT_EQ(Mod::SpecPlotKeep.NormCharge, 10);
    EXPECT_EQ(Mod::Samples[1].ReadFlags[2], 0);
    EXPECT_EQ(Mod::Samples[1].NumLogicalElements, 1);
    EXPECT_EQ(Mod::Samples[1].MatrixCount, 1);
    // Entry 0 is an empty filler; the text of logical element i is at index i.
    EXPECT_EQ(Mod::Samples[1].MoleculeTexts, (std::vector<std::string>{"", "Si"}));
    EXPECT_EQ(Mod::NumParticles, 1);

    EXPECT_TRUE(Mod::WriteStructureFile("n2.str"));
    // The writer sets a blank before each number and one after the count, so its bytes differ from
    // the null.str it read although the values are the same.
    EXPECT_EQ(read("n2.str"), " 100\n 1 \nSi\n 0  25000\n 0  1\n");
    // An existing null.str is read as it is.
    write("null.str", "50\n1\nO\n0 10\n0 1\n");
    EXPECT_EQ(readStr(""), 0);
    // 50 and not 100 shows that the file was read and not replaced by the default.
    EXPECT_EQ(Mod::STRfile.MinThick, 50);
}

TEST_F(StructureFile, AWrittenStructureReadsBackAndWritesTheSameBytes) {
    write("f.frm", "a0*exp(-t/a1)\n0.5 0 1 1\n1 0 2 0\n");
    Mod::PRFfile.numLayers = 5;
    // The 5 counts four ordinary elements and the cylinders. Their host is element 2, hence the
    // name "Cylin.inclusions: 28Si" for entry 5. MolCount and EltCount cover the four ordinary
    // elements: two molecules and the two elements 28Si and Si.
    ASSERT_EQ(readLines({"100 5000", "5", "( Si 1 O 2 2.2 ) ?=0.3 ( Al 2 O 3 ) 0.7", "0 25000",
                         "0 0.5", "28Si", "0 1000", "0.1 1", "Ti 1 N 1", "f", "f.frm", "Si",
                         "0 0", "s", "CYLINDER", "2", "50 500 1", "0 100", "0 0.2",
                         "ROUGH Gamma", "1 0 5", "0.5 1", "10 0", "20 1", "SURFACE", "5 1",
                         "10 0", "1 2"}),
              0);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(Mod::STRfile.MolCount, 2);
    EXPECT_EQ(Mod::STRfile.EltCount, 2);
    EXPECT_NE(Mod::STRfile.HasIncl, 0);
    EXPECT_EQ(le(2).Isotope, vb::vbTrue);
    EXPECT_EQ(le(3).MolIndex, 2);
    EXPECT_NE(le(3).IsFormula, 0);
    EXPECT_EQ(le(3).FormulaFile, "f.frm");
    EXPECT_NE(le(4).Substrate, 0);
    EXPECT_EQ(Mod::LEtable(5).Name, "Cylin.inclusions: 28Si");
    EXPECT_EQ(Mod::STRfile.Rough.RoughDist, 2);
    EXPECT_EQ(Mod::STRfile.Rough.Model35, 5);
    EXPECT_EQ(Mod::STRfile.Rough.dqFit, 1);
    EXPECT_EQ(Mod::STRfile.Rough.SurfLayers, 2);
    // Amounts of unknown size keep their sign: the sub-molecule amounts sum by magnitude.
    EXPECT_FLOAT_EQ(Mod::STRfile.TRL.MRL.Mol(1).SMolConc(1), -0.3f);

    Mod::StructureName = "a";
    ASSERT_TRUE(Mod::WriteStructureFile("a.str"));
    const std::string first = read("a.str");
    // The density 4.60324 at the end is not in the line that was read; the writer adds it. Numbers
    // below 1 lose the zero before the point.
    EXPECT_EQ(first.substr(0, first.find("28Si")),
              " 100  5000\n 5 \n( Si 1 O 2 2.2 ) ?=.3 ( Al 2 O 3 ) .7 4.60324\n"
              " 0  25000\n 0  .5\n");
    EXPECT_NE(first.find("Ti 1 N 1\n f\nf.frm\nSi\n 0  0\n s\nCYLINDER\n 2 \n 50   500   1 \n"
                         " 0  100\n 0  .2\nROUGH  Gamma\n 1   0   5 \n .5 1\n 10 0\n 20 1\n"
                         "SURFACE  \n5              1\n10             0\n1             2\n"),
              std::string::npos)
        << first;

    ASSERT_EQ(readStr("a"), 0);
    const Mod::StructureRec firstRead = Mod::STRfile;
    Mod::StructureName = "b";
    ASSERT_TRUE(Mod::WriteStructureFile("b.str"));
    // One pass through the writer settles the form: reading its output and writing it again
    // changes no byte.
    EXPECT_EQ(read("b.str"), first);
    ASSERT_EQ(readStr("b"), 0);
    Mod::StructureRec secondRead = Mod::STRfile;
    // The match compares FileName, and a.str and b.str differ there by design of this test, so the
    // name is levelled before the rest is compared.
    secondRead.FileName = firstRead.FileName;
    EXPECT_TRUE(Mod::StructuresMatch(secondRead, firstRead));
}

// A logical element named by a compound the engine takes from its data base (SiO2, as the
// rbs-demo example writes it) is no element the front end's parser knows: it says so, and the
// name stays as written, so that writing the structure back keeps it.
TEST_F(StructureFile, ACompoundNameTheParserCannotReadIsWrittenBackAsItWas) {
    // Two boxes naming the compound are expected. The result of the read is not asserted; what
    // matters is that Formula still holds the text as written.
    dialogs.answerBox(vb::vbOK, "SiO2").answerBox(vb::vbOK, "SiO2");
    readLines({"0 10000", "2", "SiO2", "0 0", "0 1", "Si", "0 0", "0 1"});
    EXPECT_EQ(le(1).Formula, "SiO2");
    Mod::StructureName = "c";
    ASSERT_TRUE(Mod::WriteStructureFile("c.str"));
    const std::string text = read("c.str");
    // The line ends on both sides make sure that the name stands alone on its line, with no
    // amounts or density added.
    EXPECT_NE(text.find("\nSiO2\n"), std::string::npos) << text;
}

TEST_F(StructureFile, ShippedAndEngineWrittenFilesRead) {
    // The engine's best-fit structure writes its numbers in exponent form and pads its lines.
    const std::string dir = structure_test::fixtureDir() + "/str/";
    // Copied into the data folder because the reader looks there and not in the fixture folder.
    for (const char* name : {"auss01.str", "ausi.str", "nias.str"}) {
        std::ifstream in(dir + name);
        std::stringstream ss;
        ss << in.rdbuf();
        write(name, ss.str());
    }
    // Given in capitals, the name still finds auss01.str, and it comes back with the caller's
    // letters and .str added.
    ASSERT_EQ(readStr("AUSS01"), 0);
    EXPECT_EQ(readName, "AUSS01.str");
    EXPECT_EQ(Mod::STRfile.MinThick, 1);
    EXPECT_EQ(Mod::STRfile.MaxThick, 100000);
    EXPECT_EQ(Mod::STRfile.LEcount, 2);
    EXPECT_EQ(le(1).Formula, "Au");
    EXPECT_EQ(le(2).Formula, "Si");
    EXPECT_EQ(Mod::ElementList.Nelts, 2);

    ASSERT_EQ(readStr("ausi"), 0);
    EXPECT_EQ(Mod::STRfile.MaxThick, 100000);
    EXPECT_EQ(le(2).ConcMax, 1);

    ASSERT_EQ(readStr("nias.str"), 0);
    EXPECT_EQ(Mod::STRfile.LEcount, 3);
    EXPECT_NE(le(3).Substrate, 0);
    Mod::StructureName = "copy";
    ASSERT_TRUE(Mod::WriteStructureFile("copy.str"));
    // The padded numbers come out in the writer's plain form, and the substrate has " s" in place
    // of its concentration line.
    EXPECT_EQ(read("copy.str"),
              " 1  100000\n 3 \nNi\n 0  0\n 0  1\nAu\n 0  0\n 0  1\nSi\n 0  0\n s\n");
}

// check is a plain function pointer, so its lambdas cannot capture. They get the record as
// argument and reach the shared tables directly.
struct ReaderCase {
    const char* what;
    std::vector<std::string> lines;
    void (*check)(const Mod::StructureRec&);
};

TEST_F(StructureFile, LinesReadAsTheEngineMeansThem) {
    // The rows go from the head lines through the element lines to the sections at the end. In
    // "half to even" the count 2.5 is read as 2, matching the two elements that follow.
    const std::vector<ReaderCase> cases = {
        {"one thickness", {"100", "1", "Si", "0 1", "0 1"},
         [](const Mod::StructureRec& s) {
             // One number is the minimum; a maximum that is not given is stored as 0.
             EXPECT_EQ(s.MinThick, 100);
             EXPECT_EQ(s.MaxThick, 0);
         }},
        {"two thicknesses", {"100 5000", "1", "Si", "0 1", "0 1"},
         [](const Mod::StructureRec& s) { EXPECT_EQ(s.MaxThick, 5000); }},
        {"half to even", {"100", "2.5", "Si", "0 1", "0 1", "O", "0 1", "0 1"},
         [](const Mod::StructureRec& s) { EXPECT_EQ(s.LEcount, 2); }},
        // A depth range with no end ("from 25000 down", as the engine reads it) is no
        // swapped range; the concentrations are swapped.
        {"swapped ranges", {"100", "1", "Si", "25000 0", "1 0.2"},
         [](const Mod::StructureRec& s) {
             // "25000 0" stays as it is because an end of 0 means no end, while "1 0.2" is put in
             // order as 0.2 to 1.
             const auto& e = s.TRL.LogElt(1);
             EXPECT_EQ(e.DepthMin, 25000);
             EXPECT_EQ(e.DepthMax, 0);
             EXPECT_FLOAT_EQ(e.ConcMin, 0.2f);
             EXPECT_EQ(e.ConcMax, 1);
         }},
        {"negative depth", {"100", "1", "Si", "-5 100", "0 1.7"},
         [](const Mod::StructureRec& s) {
             // Both values are bounded: the depth -5 is raised to 0 and the concentration 1.7 is
             // cut to 1.
             EXPECT_EQ(s.TRL.LogElt(1).DepthMin, 0);
             EXPECT_EQ(s.TRL.LogElt(1).DepthMax, 100);
             EXPECT_EQ(s.TRL.LogElt(1).ConcMax, 1);
         }},
        {"substrate", {"100", "1", "Si", "0 1", " s"},
         [](const Mod::StructureRec& s) {
             // The s stands in place of the concentration range, so ConcMax keeps 0.
             EXPECT_NE(s.TRL.LogElt(1).Substrate, 0);
             EXPECT_EQ(s.TRL.LogElt(1).ConcMax, 0);
         }},
        {"s before d", {"100", "1", "Si", "0 1", "s d"},
         [](const Mod::StructureRec& s) {
             // With both letters on the line the first one decides, and the element is no pure
             // layer.
             EXPECT_NE(s.TRL.LogElt(1).Substrate, 0);
             EXPECT_EQ(s.TRL.LogElt(1).PureLayer, 0);
         }},
        {"pure layer", {"100", "1", "Si", "0 1", "d"},
         [](const Mod::StructureRec& s) { EXPECT_NE(s.TRL.LogElt(1).PureLayer, 0); }},
        {"element with density", {"100", "1", "Si 2.33", "0 1", "0 1"},
         [](const Mod::StructureRec& s) {
             // An element followed by a single number is an element with a density, not a
             // molecule, and so it gets the index -1.
             EXPECT_EQ(s.TRL.LogElt(1).MolIndex, -1);
             EXPECT_NE(s.TRL.LogElt(1).DensityGiven, 0);
             EXPECT_FLOAT_EQ(s.TRL.LogElt(1).Density, 2.33f);
         }},
        {"molecule", {"100", "1", "Si 1 O 2", "0 1", "0 1"},
         [](const Mod::StructureRec& s) {
             EXPECT_EQ(s.TRL.LogElt(1).MolIndex, 1);
             EXPECT_EQ(s.MolCount, 1);
             EXPECT_EQ(s.TRL.MRL.LEindex(1), 1);
             // The density is the mean over the atoms: one part Si and two parts O, divided by 3.
             EXPECT_NEAR(s.TRL.LogElt(1).Density, (kDensitySi + 2 * kDensityO) / 3, 1e-5);
         }},
        {"voids", {"100", "2", "Si", "0 1", "0 1", "SPHERE", "0", "100 1", "0 10", "0 1"},
         [](const Mod::StructureRec& s) {
             // Host 0 means that the spheres are empty: they get the name Voids and neither mass
             // nor density.
             EXPECT_EQ(Mod::LEtable(2).Name, "Voids");
             EXPECT_EQ(Mod::LEtable(2).AMass, 0);
             EXPECT_EQ(Mod::LEtable(2).Density, 0);
             EXPECT_NE(s.HasIncl, 0);
             // LEcount takes in the inclusion entry, nLE only the ordinary elements: 2 against 1.
             EXPECT_EQ(s.LEcount, s.TRL.nLE + 1);
             EXPECT_EQ(s.Incl.InclType, 1);
             EXPECT_EQ(Mod::Samples[1].MoleculeTexts.at(2), "Voids");
         }},
        {"spheres of LE 1", {"100", "2", "Si", "0 1", "0 1", "sphere", "1", "100 1", "0 10", "0 1"},
         [](const Mod::StructureRec& s) {
             // The entry takes its name and mass from host element 1 but its depth range from the
             // sphere's own lines.
             EXPECT_EQ(Mod::LEtable(2).Name, "Spher.inclusions: Si");
             EXPECT_FLOAT_EQ(Mod::LEtable(2).AMass, kMassSi);
             EXPECT_EQ(Mod::LEtable(2).DepthMax, 10);
             EXPECT_NE(s.HasIncl, 0);
             EXPECT_EQ(s.Incl.HostLE, 1);
             EXPECT_EQ(s.TRL.nLE, 1);
         }},
        {"surface after rough",
         {"100", "1", "Si", "0 1", "0 1", "rough gamma", "SURFACE", "5 1", "10 0", "1 3"},
         [](const Mod::StructureRec& s) {
             // The distribution is taken from the heading although no model line follows, so
             // RoughDist is 2 while ModelsOn stays 0.
             EXPECT_EQ(s.Rough.RoughDist, 2);
             EXPECT_EQ(s.Rough.ModelsOn, 0);
             EXPECT_NE(s.Rough.SurfaceOn, 0);
             // The second number on these lines is the fit switch: "5 1" is 5 with the switch on,
             // "10 0" is 10 with it off.
             EXPECT_NE(s.Rough.SurfSDFit, 0);
             EXPECT_EQ(s.Rough.SurfSepFit, 0);
             EXPECT_EQ(s.Rough.SurfSep, 10);
             EXPECT_EQ(s.Rough.SurfLayers, 3);
             EXPECT_NE(s.RoughOn, 0);
             EXPECT_EQ(Mod::RoughPar.SurfLayers, 3);
         }},
        {"rough without a distribution, lines after the sections ignored",
         {"100", "1", "Si", "0 1", "0 1", "ROUGH", "1 1 0", "0.5 1", "2", "", "anything"},
         [](const Mod::StructureRec& s) {
             // No distribution named gives 0, next to 1 for Gauss and 2 for Gamma.
             EXPECT_EQ(s.Rough.RoughDist, 0);
             EXPECT_NE(s.Rough.ModelsOn, 0);
             EXPECT_EQ(s.Rough.Model2, 1);
             EXPECT_FLOAT_EQ(s.Rough.dq, 0.5f);
             // The line holds just "2", so the value is taken and the missing switch counts as 0.
             EXPECT_EQ(s.Rough.dX, 2);
             EXPECT_EQ(s.Rough.dXFit, 0);
             EXPECT_EQ(s.Rough.SurfaceOn, 0);
         }},
    };
    // Enough layers for the "1 3" line above, which would otherwise bring up a warning and spoil
    // the check for no boxes at the end.
    Mod::PRFfile.numLayers = 3;
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(readLines(c.lines), 0);
        c.check(Mod::STRfile);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(StructureFile, AFormulaLineTakesTheFileNameAndNoRangeLines) {
    // A missing formula file is only a warning: the read still succeeds and the name is kept.
    dialogs.answerBox(vb::vbOK, "The formula file f.frm does not appear to exist.");
    // After "F" and the file name the next line already names the second element. If range lines
    // were expected there, "Si" would be taken for numbers.
    ASSERT_EQ(readLines({"100", "2", "Si 1 O 2", "F", "f.frm", "Si", "0 1", "s"}), 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "checkFormula warning");
    EXPECT_NE(le(1).IsFormula, 0);
    EXPECT_EQ(le(1).FormulaFile, "f.frm");
    EXPECT_NE(le(2).Substrate, 0);
}

TEST_F(StructureFile, TheSurfaceLayersAreCheckedAgainstTheProfile) {
    Mod::PRFfile.PRFname = "p.prf";
    Mod::PRFfile.numLayers = 2;
    // 3 layers against 2 is reported but not refused; the read returns 0 and SurfLayers keeps 3.
    dialogs.answerBox(vb::vbOK,
                      "Problem with Gurbich roughness model flags: number of surface layers ( = "
                      "3) is greater than the number of layers ( = 2) in the profile file: p.prf");
    EXPECT_EQ(readLines({"100", "1", "Si", "0 1", "0 1", "SURFACE", "5 1", "10 0", "1 3"}), 0);
    EXPECT_EQ(dialogs.boxes.at(0).title, "QVRcontrol.ReadStructureFile warning");
    EXPECT_EQ(Mod::STRfile.Rough.SurfLayers, 3);

    // An empty profile record has no layers and no name, and the message then says "(is null)" for
    // the name. t.str is still there from the read above.
    Mod::PRFfile = Mod::PRFrec{};
    dialogs.answerBox(vb::vbOK, "( = 0) in the profile file: (is null)");
    EXPECT_EQ(readStr("t"), 0);
}

TEST_F(StructureFile, NamesAreReadFromTheDataDirectoryWithStrInPlaceOfTheirExtension) {
    const std::string good = "100\n1\nSi\n0 1\n0 1\n";
    // The files differ in their minimum thickness, 200 here and 100 in the upper folder, which
    // tells which of them was read.
    write("sub/t.str", "200\n1\nSi\n0 1\n0 1\n");
    write("t.str", good);
    // A backslash separates folders, letter case does not matter, and the extension comes back as
    // .str.
    EXPECT_EQ(readStr("sub\\T.STR"), 0);
    EXPECT_EQ(Mod::STRfile.MinThick, 200);
    EXPECT_EQ(readName, "sub\\T.str");
    // A full path with a drive is cut down to its file name, which is then looked up in the data
    // folder.
    EXPECT_EQ(readStr("C:\\x\\t.str"), 0);
    EXPECT_EQ(Mod::STRfile.MinThick, 100);
    EXPECT_EQ(readName, "t.str");
    EXPECT_EQ(Mod::StructureName, "t");
    // The new value 300 shows that "t.dat" led to a fresh read of t.str.
    write("t.str", "300\n1\nSi\n0 1\n0 1\n");
    EXPECT_EQ(readStr("t.dat"), 0);
    EXPECT_EQ(Mod::STRfile.MinThick, 300);
    EXPECT_EQ(Mod::STRfile.BaseName, "t.str");

    // The sample's own fitted structure keeps the name of the structure it was fitted from.
    Mod::BatchName = "abc";
    write("abcS01.str", good);
    EXPECT_EQ(readStr("abcS01.str"), 0);
    EXPECT_EQ(Mod::STRfile.FileName, "abcS01.str");
    EXPECT_EQ(Mod::STRfile.BaseName, "t.str");
}

TEST_F(StructureFile, LongMoleculeLinesAreReportedToOldEngines) {
    // "1.", 123 zeros and "1" are 126 characters; "Si " and " O 2" add 7, which makes 133, one
    // above the limit.
    std::string amount = "1." + std::string(123, '0') + "1";
    const std::string line = "Si " + amount + " O 2";
    ASSERT_EQ(line.size(), 133u);
    Mod::QVRverNum = 9504;
    dialogs.answerBox(vb::vbOK, "Warning:  Molecule " + line + " exceeds 132 characters.");
    // The molecule parser adds its own warning; the read goes on.
    dialogs.answerBox(vb::vbOK, "exceeds 132 characters.  Length = 133");
    EXPECT_EQ(readLines({"100", "1", line, "0 1", "0 1"}), 0);
    EXPECT_EQ(dialogs.boxes.at(0).title, "ReadStructureFile warning for QVR versions below 9.5e");
    EXPECT_EQ(le(1).Line, line);
    EXPECT_EQ(le(1).MolIndex, 1);
    Mod::QVRverNum = 9505;
    EXPECT_EQ(readStr("t"), 0);
    // Still the two boxes from the first read, so with version 9505 neither the reader nor the
    // parser warns.
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(StructureFile, ASuccessfulReadResizesTheElementGeometryAndRereadsEveryGeometry) {
    const std::string dir = structure_test::fixtureDir() + "/str/";
    // The second file is stored as H.geo while the list below says "h", so it is found only if
    // letter case is ignored.
    for (auto [from, to] : {std::pair{"rbs160.geo", "g.geo"}, std::pair{"ausi170.geo", "H.geo"}}) {
        std::ifstream in(dir + from);
        std::stringstream ss;
        ss << in.rdbuf();
        write(to, ss.str());
    }
    view.listAdd(Mod::ListId::List2, "g");
    view.listAdd(Mod::ListId::List2, "h");
    // One record with a factor of 3 stands for the state before the read, so both the new size and
    // the reset to 1 can be seen.
    Mod::AdvGeomElements.ReDim(0, 1);
    Mod::AdvGeomElements(1).StopFactorIn = 3;
    EXPECT_EQ(readLines({"100", "3", "Si", "0 1", "0 1", "O", "0 1", "0 1", "Si 1 O 2", "0 1",
                         "0 1"}),
              0);
    // Si and O, and one record for the molecule.
    ASSERT_EQ(Mod::AdvGeomElements.UBound(), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Mod::AdvGeomElements(i).StopFactorIn, 1.0f);
    // Both geometries were read, the last one stays.
    EXPECT_EQ(Mod::Geometry.FileName, "h.geo");
    EXPECT_EQ(Mod::Geometry.ScatAngle, 170);

    // A failed read leaves the geometry alone.
    Mod::Geometry.FileName = "kept";
    dialogs.answerBox(vb::vbOK, "File missing.str does not exist.");
    EXPECT_EQ(readStr("missing"), -1);
    EXPECT_EQ(Mod::Geometry.FileName, "kept");
}

TEST_F(StructureFile, TheEditorsLinesReadWithoutNamingAFile) {
    struct Lines : Mod::StructureLineSource {
        std::vector<std::string> items{"  100   5000 ", "1", "", "Si", "0 1", "0  1"};
        int count() const override { return static_cast<int>(items.size()); }
        std::string item(int i) const override { return items.at(static_cast<std::size_t>(i)); }
    } lines;
    // Two names a read from a file would replace. Both are checked at the end, since lines from
    // the editor do not change which file the structure belongs to.
    Mod::StructureName = "keep";
    Mod::STRfile.FileName = "keep.str";
    // The editor's empty line is kept: it is the molecule line, which must hold an element.
    Mod::setStructureEditorLines(&lines);
    // The message quotes the last line read, which is empty here, so nothing stands between the
    // colon and "at".
    dialogs.answerBox(vb::vbOK, "Structure file error: Structure4.List1.str, last line read:  at "
                                "line number  3");
    EXPECT_EQ(readStr(Mod::kEditorLinesName), -1);
    // The registered pointer refers to this same object, so the shorter list is used without
    // registering it again.
    lines.items.erase(lines.items.begin() + 2);
    EXPECT_EQ(readStr(Mod::kEditorLinesName), 0);
    EXPECT_EQ(readName, Mod::kEditorLinesName);
    EXPECT_EQ(Mod::STRfile.MaxThick, 5000);
    EXPECT_EQ(Mod::STRfile.FileName, "keep.str");
    EXPECT_EQ(Mod::StructureName, "keep");

    vb::Array<std::string> got;
    std::int16_t n = 0, maxLen = 0;
    // The general line reader takes the same name. It squeezes "  100   5000 " to "100 5000",
    // whose 8 characters are the greatest length.
    Mod::QVRcontrol::ReadInFile(Mod::kEditorLinesName, got, n, maxLen);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(got(0), "100 5000");
    EXPECT_EQ(maxLen, 8);
}

TEST_F(StructureFile, ReadInFileSkipsEmptyLinesAndSqueezesTheRest) {
    // The second line is empty and is skipped, but the third holds blanks and is kept as an empty
    // entry: four lines remain of five. The carriage return after "c" is dropped.
    write("x.txt", "  a   b  \n\n   \nc\r\nlonger line here\n");
    vb::Array<std::string> lines;
    std::int16_t n = 0, maxLen = 0;
    // Letter case in the name does not matter, as the file is x.txt.
    Mod::QVRcontrol::ReadInFile("X.TXT", lines, n, maxLen);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(lines(0), "a b");
    EXPECT_EQ(lines(1), "");
    EXPECT_EQ(lines(2), "c");
    EXPECT_EQ(maxLen, 16);
    dialogs.answerBox(vb::vbOK, "File nope.txt not found");
    Mod::QVRcontrol::ReadInFile("nope.txt", lines, n, maxLen);
    // The count goes back to 0 when the file is not found, so a caller does not run over the lines
    // of an earlier read.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(dialogs.boxes.back().title, "Read File Error (QVRcontrol.ReadInFile)");
}

// lines and fileMissing work together: no lines make a file of zero length, and with fileMissing
// set no file is written at all. boxes lists the expected messages in the order they appear.
struct FailureCase {
    const char* what;
    std::vector<std::string> lines;  // empty: no file
    std::vector<std::pair<std::string, std::string>> boxes;  // title, text
    bool fileMissing = false;
};

TEST_F(StructureFile, AFailedReadLeavesTheLoadedStructureAsItWas) {
    const std::string readError = "QVRcontrol.ReadStructureFile: read error";
    const std::string sectionError = "QVRcontrol.ReadStructureFile error";
    // Two head lines and three for each element put the name of the 21st at 2 + 20 * 3 + 1 = 63,
    // the line number the message has to give.
    std::vector<std::string> twentyOne = {"100", "21"};
    for (int i = 1; i <= 21; ++i) twentyOne.insert(twentyOne.end(), {"Si", "0 1", "0 1"});
    const std::vector<FailureCase> cases = {
        {"word on line 2", {"100", "abc", "Si", "0 1", "0 1"},
         {{readError, "Structure file error: t.str, last line read: abc at line number  2"}}},
        {"question mark", {"100", "1", "? 1 O 2", "0 1", "0 1"},
         {{"QVRcontrol.ReadStructureFile: '?' element not allowed",
           "Structure file error: t.str, last line read: ? 1 O 2"}}},
        {"three items", {"100", "1", "Si 1 O", "0 1", "0 1"},
         {{"ReadStructureFile error",
           "The '?' syntax for unknown element is obsolete since QVRv7.9b"},
          {readError, "Structure file error: t.str, last line read: Si 1 O at line number  3"}}},
        {"sphere not last", {"100", "2", "SPHERE", "0", "100 1", "0 1", "0 1", "Si", "0 1", "0 1"},
         {{"QVRcontrol.ReadStructureFile: #elts error",
           "Structure file error: t.str, last line read: SPHERE"}}},
        {"21 LEs", twentyOne,
         {{readError, "Structure file error: t.str, last line read: Si at line number  63"}}},
        {"host 25", {"100", "2", "Si", "0 1", "0 1", "SPHERE", "25", "100 1", "0 10", "0 1"},
         {{readError, "last line read: 0 1 at line number  10"}}},
        {"host not declared before", {"100", "2", "Si", "0 1", "0 1", "SPHERE", "2", "100 1", "0 10", "0 1"},
         {{readError, "at line number  10"}}},
        {"missing line", {"100", "2", "Si", "0 1", "0 1", "O", "0 1"},
         {{readError, "last line read: 0 1 at line number  7"}}},
        {"sphere radius a word", {"100", "2", "Si", "0 1", "0 1", "SPHERE", "0", "big 1", "0 10", "0 1"},
         {{readError, "last line read: big 1 at line number  8"}}},
        {"rough last", {"100", "1", "Si", "0 1", "0 1", "ROUGH"},
         {{sectionError, "Problem with roughness model flags"}}},
        {"rough then nonsense", {"100", "1", "Si", "0 1", "0 1", "ROUGH", "1 0"},
         {{sectionError, "Problem with roughness model flags"}}},
        {"surface third line", {"100", "1", "Si", "0 1", "0 1", "SURFACE", "5 1", "10 0", "2 3"},
         {{sectionError, "Problem with Gurbich roughness model flags: line number = 9"}}},
        {"surface short", {"100", "1", "Si", "0 1", "0 1", "SURFACE", "5 1"},
         {{sectionError, "Problem with Gurbich roughness model flags: line number = 7"}}},
        {"zero length", {},
         {{"ReadStructureFile error", "Unable to read t.str: it appears to be zero length"}}},
        {"missing file", {}, {{"FileExists warning", "File t.str does not exist."}}, true},
        {"no elements", {"100", "1", "SPHERE", "0", "100 1", "0 10", "0 1"},
         {{vb::AppTitle, "No elements defined in structure file t"}}},
    };
    write("f.frm", "a0*t\n0.5 0 1 1\n");
    // Holds a molecule, a formula element, a substrate and a surface section, so that a failed
    // read has something to spoil in each of these parts.
    write("good.str", "100 5000\n3\nSi 1 O 2\n0 100\n0 1\nAl\nf\nf.frm\nSi\n0 0\ns\nSURFACE\n5 1\n"
                      "10 0\n1 1\n");
    Mod::PRFfile.numLayers = 3;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded again for each row, so that no row starts from what another left.
        ASSERT_EQ(readStr("good"), 0);
        const std::string before = stateText();
        // Removes the file of the row before, which the "missing file" row would otherwise read.
        std::filesystem::remove(std::filesystem::path(data) / "t.str");
        if (!c.fileMissing) write("t.str", joined(c.lines));
        // The fixture keeps the boxes of all rows, so this row's boxes start at this index.
        const std::size_t shown = dialogs.boxes.size();
        for (const auto& [title, prompt] : c.boxes) dialogs.answerBox(vb::vbOK, prompt);
        EXPECT_EQ(readStr("t"), -1);
        ASSERT_EQ(dialogs.boxes.size(), shown + c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(dialogs.boxes[shown + i].title, c.boxes[i].first);
        EXPECT_EQ(stateText(), before);
        // The flag is set to 1 when a file was there and could not be read. A missing file leaves
        // the 0 from the read of good.str.
        EXPECT_EQ(Mod::Samples[1].ReadFlags[2], c.fileMissing ? 0 : 1);
    }
}

// ---- the writer ----

class StructureWriter : public StructureFile {
  protected:
    // ASSERT_EQ ends only this helper and not the test that called it, though the test is still
    // marked as failed. The name "w" afterwards differs from src, which lets tests tell the
    // structure's name from the file it was read from.
    void load(const std::vector<std::string>& lines) {
        write("src.str", joined(lines));
        ASSERT_EQ(readStr("src"), 0);
        Mod::StructureName = "w";
    }
    // Splits at the line ends and keeps the blanks, since the tests compare the exact spacing. The
    // line end that closes the file adds no empty entry.
    std::vector<std::string> written(const std::string& name = "w.str") {
        std::vector<std::string> out;
        std::istringstream in(read(name));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_F(StructureWriter, NumbersAndMoleculesAreWrittenInPrintForm) {
    load({"100 5000", "1", "Si 1 O ?=2 2.2", "0 25000", "0 0.5"});
    ASSERT_TRUE(Mod::WriteStructureFile("w.str"));
    EXPECT_EQ(written(), (std::vector<std::string>{" 100  5000", " 1 ", "Si 1 O ?=2 2.2",
                                                   " 0  25000", " 0  .5"}));
    // Writing makes the new file the record's own: FileName was src.str after the load.
    EXPECT_EQ(Mod::STRfile.FileName, "w.str");
    EXPECT_EQ(Mod::MaxThickness, 5000);
}

TEST_F(StructureWriter, OnlyTheFirstFormulaLEGetsItsFormulaLines) {
    write("f.frm", "a0*t\n0.5 0 1 1\n");
    load({"100", "3", "Si 1 O 2", "f", "f.frm", "Al 1 N 1", "f", "f.frm", "Ti", "0 10", "0 1"});
    auto& list = Mod::STRfile.TRL;
    // A formula element has no range lines in its file, so a depth is put in by hand to recognise
    // in the output.
    list.LogElt(2).DepthMax = 7;
    // Element 3 gets both switches. As its formula is turned down, the writer goes on with its
    // ranges and writes " s" for the substrate.
    list.LogElt(3).IsFormula = vb::vbTrue;
    list.LogElt(3).Substrate = vb::vbTrue;
    dialogs.answerBox(vb::vbOK, "More than One formula requested - not allowed ignored additional");
    ASSERT_TRUE(Mod::WriteStructureFile("w.str"));
    EXPECT_EQ(dialogs.boxes.back().title, vb::AppTitle);
    // Only element 1 keeps "f" and the file name. Elements 2 and 3 get a depth line and a
    // concentration or substrate line instead, so each still has the number of lines the reader
    // counts on.
    EXPECT_EQ(written(),
              (std::vector<std::string>{" 100", " 3 ", "Si 1 O 2", " f", "f.frm", "Al 1 N 1",
                                        " 0  7", " 0  0", "Ti", " 0  10", " s"}));
    // What is written reads back with every LE in step.
    ASSERT_EQ(readStr("w"), 0);
    EXPECT_EQ(le(3).Formula, "Ti");
    EXPECT_NE(le(3).Substrate, 0);
}

// A section of switches all 0 still gives the engine its distribution: it is written without
// the parameter lines, which the engine then does not read.
TEST_F(StructureWriter, RoughnessModelsAllZeroKeepTheirSectionWithoutParameters) {
    load({"100", "1", "Si", "0 1", "0 1"});
    ASSERT_TRUE(Mod::WriteStructureFile("w.str"));
    EXPECT_EQ(written().size(), 5u) << "no section read, none written";
    // The section is switched on with its three model switches still 0, which gives two lines more
    // than before: the heading and the switches.
    Mod::STRfile.Rough.ModelsOn = vb::vbTrue;
    Mod::STRfile.Rough.RoughDist = 2;
    Mod::STRfile.Rough.GammaCount = 50;
    ASSERT_TRUE(Mod::WriteStructureFile("w.str"));
    ASSERT_EQ(written().size(), 7u);
    // The number after Gamma is GammaCount. The heading for Gauss further down has none, although
    // the field still holds 50.
    EXPECT_EQ(written().at(5), "ROUGH  Gamma 50");
    EXPECT_EQ(written().at(6), " 0   0   0 ");
    Mod::STRfile.Rough.Model2 = 1;
    Mod::STRfile.Rough.RoughDist = 1;
    ASSERT_TRUE(Mod::WriteStructureFile("w.str"));
    EXPECT_EQ(written().at(5), "ROUGH  Gauss");
    EXPECT_EQ(written().at(6), " 0   1   0 ");
    // Writing also brings the shared copy RoughPar up to date.
    EXPECT_EQ(Mod::RoughPar.Model2, 1);
}

TEST_F(StructureWriter, TheCheckedWriterEnforcesDosNamesBelowSyntax2) {
    load({"100", "1", "Si", "0 1", "0 1"});
    // GeometrySyntax is a replaceable function, so the test sets the syntax number without reading
    // a geometry file. Below 2 the rules for DOS names apply.
    Mod::GeometrySyntax = [] { return std::int16_t{1}; };
    std::string path = "abcdefg.str";
    EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_TRUE(exists("abcdefg.str"));
    const std::string refusal =
        "Non DOS names not allowed in this version (QVRv8). Please use another name,  or change "
        "the version to QVRv9 in the Geometry file";
    // Three ways to break the rule: a blank, a second point, and nine letters before the
    // extension. The seven letters of abcdefg passed above.
    for (const char* name : {"a b", "a.b.str", "abcdefghi.str"}) {
        SCOPED_TRACE(name);
        path = name;
        dialogs.answerBox(vb::vbOK, refusal);
        EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));
        EXPECT_EQ(dialogs.boxes.back().title, "Error");
        EXPECT_EQ(dialogs.boxes.back().prompt, refusal);
    }
    EXPECT_FALSE(exists("a b.str"));
    EXPECT_FALSE(exists("a.b.str"));
    EXPECT_FALSE(exists("abcdefghi.str"));
    // The refused names left no trace; the structure still carries the last name that was written.
    EXPECT_EQ(Mod::StructureName, "abcdefg");

    // The message names the version that goes with the syntax number: QVRv8 for 1, QVRv7 for -1.
    Mod::GeometrySyntax = [] { return std::int16_t{-1}; };
    path = "a b";
    dialogs.answerBox(vb::vbOK, "(QVRv7)");
    EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));
    // With syntax 2 the same name with its blank is accepted, and path comes back with .str added.
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_TRUE(exists("a b.str"));
    EXPECT_EQ(path, "a b.str");
}

TEST_F(StructureWriter, ReplacingAFileTheCallerNamedIsAsked) {
    load({"100", "1", "Si", "0 1", "0 1"});
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    write("t.str", "old\n");
    std::string path = "t";
    dialogs.answerBox(vb::vbCancel, "Over write t.str?");
    // Cancel ends the call at once: the old text stays and the save dialog is not shown.
    EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_EQ(dialogs.boxes.back().title, "WriteStructureFile: filecheck");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbYesNoCancel + vb::vbExclamation);
    EXPECT_EQ(read("t.str"), "old\n");
    EXPECT_EQ(view.saveStructureDialogShown, 0);

    // No opens the save dialog, whose OK writes under the name the user picks.
    view.onSaveStructureDialog = [] {
        Mod::dlg_FileName = "other.str";
        std::string chosen = Mod::dlg_FileName;
        Mod::QVRcontrol::WriteStructureFile(chosen);
    };
    path = "t";
    dialogs.answerBox(vb::vbNo, "Over write t.str?");
    EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_EQ(view.saveStructureDialogShown, 1);
    EXPECT_EQ(path, "other.str");
    EXPECT_EQ(read("t.str"), "old\n");
    EXPECT_TRUE(exists("other.str"));
    // A dialog cancelled writes nothing.
    view.onSaveStructureDialog = [] { Mod::dlg_FileName.clear(); };
    // Set again before each call, because the writer changes the caller's string; the call before
    // left "other.str" in it.
    path = "t";
    dialogs.answerBox(vb::vbNo, "Over write t.str?");
    EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));

    path = "t";
    // Yes replaces the file under the name first given, without a detour through the dialog.
    dialogs.answerBox(vb::vbYes, "Over write t.str?");
    EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_EQ(read("t.str"), " 100\n 1 \nSi\n 0  1\n 0  1\n");

    // Without any name nothing is written.
    Mod::dlg_FileName.clear();
    path.clear();
    dialogs.answerBox(vb::vbOK, "Can't Open .str");
    EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_FALSE(exists(".str"));

    // An empty path is the dialog's name, replaced without the name's question; the file
    // changed on disk since it was written here, it is replaced only after a Yes.
    write("t.str", "old\n");
    Mod::dlg_FileName = "t.str";
    path.clear();
    dialogs.answerBox(vb::vbNo, "t.str has been changed on disk since it was read");
    EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_EQ(read("t.str"), "old\n");
    path.clear();
    dialogs.answerBox(vb::vbYes, "t.str has been changed on disk since it was read");
    EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_EQ(read("t.str"), " 100\n 1 \nSi\n 0  1\n 0  1\n");
}

TEST_F(StructureWriter, TheWrittenFileBecomesTheSamplesStructure) {
    load({"100", "1", "Si", "0 1", "0 1"});
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    // An entry for the old structure, which has to give way to the new one and not stand beside
    // it.
    view.listAdd(Mod::ListId::List4, "old");
    // The folder does not exist and is not needed: the file goes to the data folder under its bare
    // name, while dlg_FileName keeps the full path.
    std::string path = "/x/y/t.str";
    EXPECT_TRUE(Mod::QVRcontrol::WriteStructureFile(path));
    EXPECT_TRUE(exists("t.str"));
    EXPECT_EQ(Mod::dlg_FileName, "/x/y/t.str");
    EXPECT_EQ(view.list(Mod::ListId::List4).items, std::vector<std::string>{"t"});
    EXPECT_EQ(Mod::StructureName, "t");
    EXPECT_EQ(Mod::Samples[1].StructFile, "t");
    EXPECT_EQ(Mod::STRfile.FileName, "t.str");
    for (Mod::MenuId m : {Mod::MenuId::mnuAddGeom, Mod::MenuId::mnuCreateGeom,
                          Mod::MenuId::mnuAddFiles, Mod::MenuId::mnuRemoveFile,
                          Mod::MenuId::mnuRemoveGeometry})
        EXPECT_TRUE(view.menuEnabled(m));
}

// Makes a folder unwritable, also for the super-user (the immutable flag); false when the
// file system cannot.
class Unwritable {
  public:
    // Permission bits do not stop the super-user, so in that case the folder gets the immutable
    // flag. For other users taking away the write permission is enough.
    explicit Unwritable(const std::string& dir) : dir_(dir) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(dir.c_str(), 0555) == 0;
            return;
        }
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        // ok_ stays false, and the test then skips itself.
        if (fd < 0) return;
        int flags = 0;
        // The present flags are read first and only one bit is added, since setting them replaces
        // the whole set.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            // immutable_ records which way was used, and with it how the destructor has to undo
            // it.
            ok_ = immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    // Without this the folder would stay unwritable after the test, and its files could not be
    // removed. It opens the folder again because the constructor kept no descriptor.
    ~Unwritable() {
        if (immutable_) {
            const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        } else if (ok_) {
            ::chmod(dir_.c_str(), 0755);
        }
    }
    bool ok() const { return ok_; }

  private:
    // Held as a copy, so that the destructor does not depend on the caller's string.
    std::string dir_;
    bool ok_ = false, immutable_ = false;
};

TEST_F(StructureWriter, AFailedWriteKeepsTheOldFileAndTheOldNames) {
    load({"100", "1", "Si", "0 1", "0 1"});
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    write("t.str", "old\n");
    view.listAdd(Mod::ListId::List4, "w");
    Mod::Samples[1].StructFile = "w";
    std::string path;
    // With an empty path the name comes from the dialog, so the question about overwriting is left
    // out and the call gets as far as the write itself.
    Mod::dlg_FileName = "t.str";
    {
        // Lives in a block of its own, so that the folder is writable again before the checks
        // below. Skipping the test also leaves the block and runs the destructor.
        Unwritable guard(data);
        if (!guard.ok()) GTEST_SKIP() << "the data folder cannot be made unwritable here";
        dialogs.answerBox(vb::vbOK, "Unexpected error for file t.str");
        EXPECT_FALSE(Mod::QVRcontrol::WriteStructureFile(path));
    }
    EXPECT_EQ(dialogs.boxes.back().title, "WriteStructureF");
    EXPECT_EQ(read("t.str"), "old\n");
    EXPECT_EQ(view.list(Mod::ListId::List4).items, std::vector<std::string>{"w"});
    // The names may change only after the file is written: the structure and the sample stay "w",
    // and the record still belongs to src.str.
    EXPECT_EQ(Mod::StructureName, "w");
    EXPECT_EQ(Mod::Samples[1].StructFile, "w");
    EXPECT_EQ(Mod::STRfile.FileName, "src.str");
    // The menu that a successful write enables is still off.
    EXPECT_FALSE(view.menuEnabled(Mod::MenuId::mnuAddGeom));
}

}  // namespace
