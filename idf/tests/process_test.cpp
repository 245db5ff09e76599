// The process subtree: physics defaults, the simulations with their
// cross-section, stopping-power and energy-spread tables and their data,
// and the round trip of a whole document.
#include <gtest/gtest.h>

#include "idf/src/writer.hpp"
#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

// Puts the body in the process group of a single spectrum, inside the document frame of
// in_sample_of, so that a test spells out just the groups it is about. What is read from it is
// therefore found under spectrum(1). The bodies passed here end in a newline of their own, which
// puts the closing tag on a fresh line.
std::string process_of(const std::string& body) {
    return in_sample_of("<spectra>\n<spectrum>\n<process>\n" + body +
                        "</process>\n</spectrum>\n</spectra>\n");
}
// Narrows process_of by one simulation, so the body lands in simulation(1) of spectrum(1), and the
// count arrays hold its numbers under the indices 1, 1.
std::string simulation_of(const std::string& body) {
    return process_of("<simulations><simulation>\n" + body + "</simulation></simulations>\n");
}

// A plain substring search, so the expected parts carry their own blanks and newlines: a part of
// several lines also proves that nothing stands between them. Lines after the first are pinned to
// their exact indentation by the newline before them; the first line would also match if it were
// indented deeper.
bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Tests go one of two ways into the global tree: read_text parses a document into it, or counts,
// store_count and allocate_ok lay out an empty one that the test fills by hand. Then written turns
// the tree into text to compare, and mostly the file is read again to show that the reader takes
// what the writer makes. As SAMPLE, the count arrays, IDF_OK and IDF_ERROR are shared, each check
// speaks of the latest read, write or allocation.
class Process : public Files {
  protected:
    // Looks the spectrum up in SAMPLE at each call rather than keeping a reference, so that it
    // shows the tree as the latest read or allocation left it. It needs at least one spectrum,
    // which a refused read does not leave behind.
    idf_spectrum& spectrum() { return SAMPLE.spectra.spectrum(1); }
    // Indices count from 1 as in the rest of the tree, and the default picks the one simulation
    // that simulation_of makes.
    idf_simulation& simulation(int32_t j = 1) {
        return spectrum().process.simulations.simulation(j);
    }
    std::string written(const std::string& name) {
        const std::string p = path(name);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and so cannot
        // stand in a function that returns a string. After a failed write the text is still
        // fetched, and the caller's checks go on.
        EXPECT_EQ(write(p), "");
        return contents(p);
    }
    std::string read_text(const std::string& name, const std::string& text) {
        // Passes on the message of read, which is empty on success. Callers that look at IDF_ERROR
        // instead drop it.
        return read(put(name, text));
    }
    // The padded message field: messages may end in a blank.
    static std::string field(const std::string& message) {
        // Fills up to the 300 characters of the field. The message may be no longer than that,
        // because the difference is unsigned and would wrap round to a huge count. The 29
        // characters of "datafile entry with datamode " get 271 blanks.
        return message + blanks(300 - message.size());
    }
};

// Four spectra differ in one setting each, the first having none, to show which groups the writer
// leaves out when they hold nothing and which it writes all the same.
TEST_F(Process, PhysicsDefaultsWriting) {
    counts(4, 0, 0);
    allocate_ok();
    auto& sp = SAMPLE.spectra.spectrum;
    sp(2).process.physicsdefaults.crosssectiondefault.screening = "Andersen";
    // A version without a name does not make a computer code: the writer drops the code, then the
    // cross-section defaults that held nothing else, and the third spectrum comes out like the
    // untouched first.
    sp(3).process.physicsdefaults.crosssectiondefault.computercode.version = "1";
    sp(4).process.physicsdefaults.energyspreaddefault.geometricspread.detectoraperture = "true";
    const std::string text = written("defaults.xml");
    // The physicsdefaults group is written even when it is empty, so this block is what a spectrum
    // without settings gives. Its indentation is one blank for each level: process stands below
    // idf, sample, spectra and spectrum, hence four blanks.
    const std::string empty =
        "    <process>\n     <physicsdefaults>\n     </physicsdefaults>\n"
        "    </process>\n";
    size_t n = 0;
    // The step past the start of each match is what ends the loop: without it, find would return
    // the same place again and again.
    for (size_t at = 0; (at = text.find(empty, at)) != std::string::npos; ++at) ++n;
    EXPECT_EQ(n, 2u);  // the first spectrum, and the third whose code has no name
    // The closing tag right after the screening shows that the unset members of the group, such as
    // its computer code, leave no empty tags behind.
    EXPECT_TRUE(holds(text,
                      "      <crosssectiondefault>\n"
                      "       <screening>Andersen</screening>\n"
                      "      </crosssectiondefault>\n"));
    // A value two groups down keeps both groups around it, while the unset members beside it are
    // left out.
    EXPECT_TRUE(holds(text,
                      "      <energyspreaddefault>\n"
                      "       <geometricspread>\n"
                      "        <detectoraperture>true</detectoraperture>\n"
                      "       </geometricspread>\n"
                      "      </energyspreaddefault>\n"));
}

// Besides plain values this covers two habits of the reader: blanks in front of a text are
// dropped, and a PIXE group is accepted without a message though its contents do not come out
// again on writing.
TEST_F(Process, PhysicsDefaultsReading) {
    ASSERT_EQ(
        read_text("d.xml", process_of("<physicsdefaults><crosssectiondefault>"
                                      "<computercode><name>code</name></computercode>"
                                      "<screening>  Ecuyer</screening></crosssectiondefault>"
                                      "<energyspreaddefault><energylossstraggling>Yang"
                                      "</energylossstraggling><beamangularspread>true"
                                      "</beamangularspread></energyspreaddefault>"
                                      "<PIXEdefault><ionizationcrosssectionsoverride><name>p</name>"
                                      "</ionizationcrosssectionsoverride></PIXEdefault>"
                                      "</physicsdefaults>\n")),
        "");
    const auto& d = spectrum().process.physicsdefaults;
    // The PIXE group further down has a name too, "p". That "code" is still here shows that the
    // later name was not stored over that of the computer code, although both tags are called
    // name.
    EXPECT_EQ(d.crosssectiondefault.computercode.name.str(), "code");
    EXPECT_EQ(d.crosssectiondefault.screening.str(), "Ecuyer");
    EXPECT_EQ(d.energyspreaddefault.energylossstraggling.str(), "Yang");
    EXPECT_EQ(d.energyspreaddefault.beamangularspread.str(), "true");
    const std::string text = written("d2.xml");
    // The loss is silent: the write succeeds, and neither the group nor the name inside it appears
    // in the text.
    EXPECT_FALSE(holds(text, "PIXE"));
    EXPECT_FALSE(holds(text, "<name>p</name>"));
}

// The source of a table is not a tag in these documents but follows from the group found in it.
// The first table has both a file and data, the second an override, the third neither, and the
// writer then picks the group to write by that source.
TEST_F(Process, CrossSections) {
    // Longer than the 300 characters of the message field, so a file name kept in a field of such
    // a length would come back cut.
    const std::string long_name(600, 'f');
    ASSERT_EQ(
        read_text(
            "cs.xml",
            simulation_of("<physics><crosssections>\n"
                          "<crosssection><crosssectionframe>lab</crosssectionframe>"
                          "<energyminimum units=\"keV\">0</energyminimum>"
                          "<energymaximum units=\"keV\">3000</energymaximum>"
                          "<reaction><initialtargetparticle>16O</initialtargetparticle></reaction>"
                          "<crosssectionfile><filename>" +
                          long_name +
                          "</filename></crosssectionfile>"
                          "<crosssectiondata><x>1 2</x><xerror>0 0</xerror><y>3 4</y>"
                          "<yerror>0 0</yerror></crosssectiondata></crosssection>\n"
                          "<crosssection><crosssectionoverride><Rutherford>true</Rutherford>"
                          "<screening>Andersen</screening></crosssectionoverride>"
                          "</crosssection>\n"
                          "<crosssection><crosssectiontype>total</crosssectiontype>"
                          "</crosssection>\n"
                          "</crosssections></physics>\n")),
        "");
    const auto& css = simulation().physics.crosssections;
    ASSERT_EQ(css.ncrosssection, 3);
    // With a file group and a data group in the same table the source ends as "data". The file
    // name stays in the tree, as the next check shows, but is no longer what the writer writes.
    EXPECT_EQ(css.crosssection(1).crosssectionsource.str(), "data");
    EXPECT_EQ(css.crosssection(1).crosssectionfile.filename.str(), long_name);
    EXPECT_EQ(css.crosssection(1).crosssectiondata.y(2), 4.0f);
    EXPECT_EQ(css.crosssection(2).crosssectionsource.str(), "override");
    EXPECT_EQ(css.crosssection(2).crosssectionoverride.screening.str(), "Andersen");
    const std::string text = written("cs2.xml");
    // Follows from the source of the first table: just the group it names is written, so the 600
    // characters read above are absent from this file.
    EXPECT_FALSE(holds(text, "crosssectionfile"));
    // The minimum was given as 0 with a unit, and a zero energy is left out together with its tag,
    // as if it had not been given.
    EXPECT_FALSE(holds(text, "energyminimum"));
    const std::string b9(9, ' '), b10(10, ' '), b12(12, ' ');
    EXPECT_TRUE(holds(text, b10 + "<crosssectiondata>\n"));
    // The arrays stand two blanks deeper than the data group, not one, with their values on a line
    // of their own. Each value has a sign place and a leading 0, so 2 is written as 0.2 times ten,
    // " 0.2000000E+01", and one more blank parts it from its neighbour.
    EXPECT_TRUE(holds(text, b12 + "<x>\n 0.1000000E+01  0.2000000E+01\n" + b12 + "</x>\n"));
    // A table with neither file, data nor override is still written, and its reaction group
    // appears although nothing was set in it.
    EXPECT_TRUE(holds(text, b9 + "<crosssection>\n" + b10 +
                                "<crosssectiontype>total</crosssectiontype>\n" + b10 +
                                "<reaction>\n" + b10 + "</reaction>\n" + b9 + "</crosssection>\n"))
        << text;
    // From here on the tree comes from the writer's own file, so the checks below show that the
    // override and the frame survive a full round trip.
    ASSERT_EQ(read(path("cs2.xml")), "");
    EXPECT_EQ(
        simulation().physics.crosssections.crosssection(2).crosssectionoverride.screening.str(),
        "Andersen");
    EXPECT_EQ(simulation().physics.crosssections.crosssection(1).crosssectionframe.str(), "lab");

    // a written file name is whole
    SAMPLE.spectra.spectrum(1)
        .process.simulations.simulation(1)
        .physics.crosssections.crosssection(1)
        .crosssectionsource = "file";
    // The name has to be set anew: cs2.xml was written without the file group, so reading it gave
    // no name back. With the source now "file", the writer chooses this group over the data that
    // the table still holds.
    SAMPLE.spectra.spectrum(1)
        .process.simulations.simulation(1)
        .physics.crosssections.crosssection(1)
        .crosssectionfile.filename = long_name;
    EXPECT_TRUE(holds(written("cs3.xml"), "<filename>" + long_name + "</filename>"));
}

// In each table the y values come first and fix the number of points, and a later column of
// another length is refused: 10 values against 9, 2 against 1 and 4 against 5. The second case
// shows that error columns are held to the count as well.
TEST_F(Process, TableMessages) {
    // The three messages all speak of a cross section, whichever table is wrong. The name of the
    // count array at the end is what tells them apart, so it must be compared in full.
    const struct {
        std::string physics;
        std::string message;
    } cases[] = {
        {"<crosssections><crosssection><crosssectiondata><y>1 2 3 4 5 6 7 8 9 10</y>"
         "<x>1 2 3 4 5 6 7 8 9</x></crosssectiondata></crosssection></crosssections>",
         "Number of points in cross section not equal to ncrosssectionpoints_idf"},
        {"<stoppingpowers><stoppingpower><stoppingpowerdata><y>1 2</y><xerror>1</xerror>"
         "</stoppingpowerdata></stoppingpower></stoppingpowers>",
         "Number of points in cross section not equal to nstoppingpowerpoints_idf"},
        {"<energyspreads><energyspread><energyspreaddata><y>1 2 3 4</y><x>1 2 3 4 5</x>"
         "</energyspreaddata></energyspread></energyspreads>",
         "Number of points in cross section not equal to nenergyspreadpoints_idf"},
    };
    int n = 0;
    for (const auto& c : cases) {
        read_text("t" + std::to_string(n++) + ".xml",
                  simulation_of("<physics>" + c.physics + "</physics>\n"));
        // IDF_ERROR is compared without its padding here, which will do because none of these
        // messages ends in a blank.
        EXPECT_EQ(IDF_ERROR.str(), c.message);
        // Zero stands for failure, the reverse of a C return code; a read that succeeds leaves -1,
        // as SimulatedDataReading checks.
        EXPECT_EQ(IDF_OK, 0);
    }
    // refused before any value is stored: nothing beyond the table's four points, nor the
    // four
    EXPECT_EQ(SAMPLE.spectra.spectrum.size, 0);
}

// Runs the source of a table through its four outcomes, file, override, data and blank, and then
// through writing, where a source naming an empty group must not produce that group.
TEST_F(Process, StoppingPowersAndEnergySpreads) {
    ASSERT_EQ(
        read_text("sp.xml",
                  simulation_of("<physics><stoppingpowers><stoppingpower>"
                                "<stoppingmode>electronic</stoppingmode>"
                                "<stoppingpoweroverride></stoppingpoweroverride></stoppingpower>"
                                "</stoppingpowers>\n"
                                "<energyspreads><energyspread><energyspreadfile><filename>e.dat"
                                "</filename></energyspreadfile></energyspread>\n"
                                "<energyspread><energyspreadoverride><multiplescattering>false"
                                "</multiplescattering></energyspreadoverride></energyspread>\n"
                                "<energyspread><energyspreaddata><yaxis><axisunit>keV</axisunit>"
                                "</yaxis><x>1 2 3</x><xerror>0 0 0</xerror><y>4 5 6</y>"
                                "<yerror>0 0 0</yerror></energyspreaddata></energyspread>"
                                "</energyspreads></physics>\n")),
        "");
    auto& ph = simulation().physics;
    EXPECT_EQ(ph.stoppingpowers.stoppingpower(1).stoppingmode.str(), "electronic");
    // The override group was present but had nothing in it, so it does not count as a choice and
    // the source stays blank.
    EXPECT_EQ(ph.stoppingpowers.stoppingpower(1).stoppingpowersource.str(), "");
    EXPECT_EQ(ph.energyspreads.energyspread(1).energyspreadsource.str(), "file");
    EXPECT_EQ(ph.energyspreads.energyspread(2).energyspreadsource.str(), "override");
    EXPECT_EQ(ph.energyspreads.energyspread(3).energyspreadsource.str(), "data");
    // an override of no named code is left out, as is one of blank switches: read back, an
    // empty group would leave the choice blank
    ph.stoppingpowers.stoppingpower(1).stoppingpowersource = "override";
    // Clears the one switch this override had while its source still says "override", so the
    // writer has to judge by the contents of the group and not by the source alone.
    ph.energyspreads.energyspread(2).energyspreadoverride.multiplescattering.blank();
    const std::string text = written("sp2.xml");
    EXPECT_TRUE(holds(text, "       <physics>\n        <stoppingpowers>\n"));
    EXPECT_FALSE(holds(text, "stoppingpoweroverride"));
    EXPECT_FALSE(holds(text, "energyspreadoverride"));
    // the table left empty stays a table, so that the data of the next keep their place
    EXPECT_TRUE(holds(text, "         <energyspread>\n         </energyspread>\n"));
    EXPECT_TRUE(holds(text,
                      "          <energyspreadfile>\n"
                      "           <filename>e.dat</filename>\n"));
    EXPECT_TRUE(holds(text,
                      "           <yaxis>\n            <axisunit>keV</axisunit>\n"
                      "           </yaxis>\n            <x>\n"
                      " 0.1000000E+01  0.2000000E+01  0.3000000E+01\n            </x>\n"));
    ASSERT_EQ(read(path("sp2.xml")), "");
    EXPECT_EQ(simulation().physics.stoppingpowers.stoppingpower(1).stoppingpowersource.str(), "");
    EXPECT_EQ(simulation().physics.energyspreads.energyspread(3).energyspreaddata.y(3), 6.0f);
    // The tree read back gives the same text byte for byte, the emptied table included, so a
    // further round trip changes nothing.
    EXPECT_EQ(written("sp3.xml"), text);

    // a data table of no points writes its axes only
    counts(1, 1, 0);
    // The counts come before allocate_ok, which lays out the tree, and the values after it. The
    // last argument is the count and those before it are the indices: one simulation in spectrum
    // 1, and one energy spread in simulation 1 of that spectrum. No number of points is given, so
    // the table has none.
    store_count(NSIMULATION_IDF, 1, 1);
    store_count(NENERGYSPREAD_IDF, 1, 1, 1);
    allocate_ok();
    auto& e = simulation().physics.energyspreads.energyspread(1);
    e.energyspreadsource = "data";
    e.energyspreaddata.yaxis.axisunit = "keV";
    // The data group closes right after its axis: with no points there are no x, y or error tags,
    // not even empty ones.
    EXPECT_TRUE(holds(written("sp4.xml"),
                      "          <energyspreaddata>\n"
                      "           <yaxis>\n"
                      "            <axisunit>keV</axisunit>\n"
                      "           </yaxis>\n"
                      "          </energyspreaddata>\n"));
}

// One simulation has a data mode but no data, one has a reaction, and one has a channel mode
// without a data mode. Between them they show which groups depend on the mode.
TEST_F(Process, SimulationsWriting) {
    counts(1, 3, 0);
    store_count(NSIMULATION_IDF, 1, 3);
    allocate_ok();
    simulation(1).simulationtype = "partialelement";
    simulation(1).initialtargetparticle = "12C";
    simulation(1).datamode = "simple";
    simulation(2).simulationtype = "reaction";
    simulation(2).reaction.reactionQ.value = 2.5f;
    simulation(2).reaction.reactionQ.units = "MeV";
    simulation(3).simulationtype = "total";
    simulation(3).channelmode = "left";
    // Set after the allocation, so the tree has no seven points to go with it. The number is a
    // marker: it shows whether the writer touches the count of a simulation without a data mode.
    store_count(NSIMPOINTS_IDF, 1, 3, 7);
    const std::string p = path("sims.xml");
    ASSERT_EQ(write(p, false), "");
    const std::string text = contents(p);
    // The mode "simple" is enough to have the simpledata group written, although it has no points,
    // and an empty physics group is written in any case. Nothing follows the particle but the mode
    // and its data.
    EXPECT_TRUE(holds(text,
                      "      <simulation>\n       <physics>\n       </physics>\n"
                      "       <simulationtype>partialelement</simulationtype>\n"
                      "       <initialtargetparticle>12C</initialtargetparticle>\n"
                      "       <datamode>simple</datamode>\n"
                      "       <simpledata>\n       </simpledata>\n      </simulation>\n"));
    // A single value keeps the sign place of the array format, hence the blank after the opening
    // tag; 2.5 is written as 0.25 times ten.
    EXPECT_TRUE(holds(text,
                      "       <reaction>\n"
                      "        <reactionQ units=\"MeV\"> 0.2500000E+01</reactionQ>\n"
                      "       </reaction>\n"));
    // No data group stands between the channel mode and the closing tag, because without a data
    // mode the writer has none to choose.
    EXPECT_TRUE(holds(text,
                      "       <simulationtype>total</simulationtype>\n"
                      "       <channelmode>left</channelmode>\n      </simulation>\n"));
    // For a mode of "simple" the count is derived from the tree when writing, and simulation 1 has
    // no points in it.
    EXPECT_EQ(NSIMPOINTS_IDF.get(1, 1), 0);
    EXPECT_EQ(NSIMPOINTS_IDF.get(1, 3), 7);  // no mode, no change
    ASSERT_EQ(read(p), "");
    // The blank written in front of the number does not disturb the reader, and the unit attribute
    // comes back with the value.
    EXPECT_EQ(simulation(2).reaction.reactionQ.value, 2.5f);
    EXPECT_EQ(simulation(2).reaction.reactionQ.units.str(), "MeV");
    EXPECT_EQ(simulation(1).initialtargetparticle.str(), "12C");

    // no simulations: process holds the defaults only
    counts(1, 0, 0);
    allocate_ok();
    // The process group closes right after the defaults, so the simulations group is left out
    // altogether and not written empty.
    EXPECT_TRUE(holds(written("none.xml"),
                      "    <process>\n     <physicsdefaults>\n"
                      "     </physicsdefaults>\n    </process>\n"));
}

// Runs refused and accepted bodies through the same loop: an accepted one leaves an all-blank
// message field, which is what an empty expected message is padded to.
TEST_F(Process, SimulatedDataReading) {
    // Ends the message for a wrong number of points. The four blanks inside belong to the text,
    // and the comparison is exact. It names x even where, as in the case below, x has four values
    // and it is the fifth value of y that does not fit.
    const std::string prefix =
        "sample%spectra%spectrum(nspectra_idf_counter)%process%simulations%"
        "    simulation(nsimulation_idf_counter)%simpledata%x not equal to "
        "nsimpoints_idf";
    // The limits are passed by one: three x axes where the dimension allows two, and four data
    // items where 1 + 2 allows three. In the second case no mode was given, so its message ends in
    // the blank before the missing name. The case at index 5 is read again after the loop, so a
    // case put in before it shifts that index.
    const struct {
        std::string body;
        std::string message;
    } cases[] = {
        {"<datamode>line</datamode><simpledata><x>0</x><y>1</y></simpledata>",
         "simpledata entry with datamode line"},
        {"<datafile><filename>f</filename></datafile>", "datafile entry with datamode "},
        {"<datamode>simple</datamode><simpledata><x>1 2 3 4</x><y>1 2 3 4 5</y></simpledata>",
         "Number of points in " + prefix},
        {"<datamode>complex</datamode><complexdata><datadimensions><datadimensionx>2"
         "</datadimensionx></datadimensions><xaxes><axis><axisname>a</axisname></axis>"
         "<axis><axisname>b</axisname></axis><axis><axisname>c</axisname></axis></xaxes>"
         "</complexdata>",
         "More xaxes entries than specified in datadimensionx in a complexdata"},
        {"<datamode>complex</datamode><complexdata><datadimensions><datadimensionx>1"
         "</datadimensionx><datadimensiony>2</datadimensiony></datadimensions><dataentries>"
         "<dataentry><dataitem>1</dataitem><dataitem>2</dataitem><dataitem>3</dataitem>"
         "<dataitem>4</dataitem></dataentry></dataentries></complexdata>",
         "More dataitem than specified in datadimensionx+datadimensiony in a complexdata"},
        {"<physics><PIXE><massabsorptioncoeffficients><massabsorptioncoeffficient>"
         "<massabsorptioncoeffficientfile><filename>m.dat</filename>"
         "</massabsorptioncoeffficientfile></massabsorptioncoeffficient>"
         "</massabsorptioncoeffficients></PIXE></physics>"
         "<channelmode>unknown</channelmode><datamode>datafile</datamode>",
         ""},
        {"<datamode>datafile</datamode><datafile><filename>f.dat</filename></datafile>", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        read_text("s" + std::to_string(n++) + ".xml", simulation_of(c.body + "\n"));
        // The whole padded field is compared, since trimming would hide whether the message ends
        // in a blank. The body is printed to tell which case failed.
        EXPECT_EQ(std::string(IDF_ERROR.view()), field(c.message)) << c.body;
    }
    // These two checks rest on the order of the cases: the tree is that of the last one read,
    // which is the data file f.dat.
    EXPECT_EQ(simulation().datafile.filename.str(), "f.dat");
    EXPECT_EQ(simulation().datamode.str(), "datafile");
    // The last case has replaced this tree, so the body is read once more to look at its values.
    // The PIXE tables inside it are passed over, and the modes that follow them still reach the
    // simulation.
    read_text("pixe.xml", simulation_of(cases[5].body + "\n"));
    EXPECT_EQ(IDF_OK, -1);
    EXPECT_EQ(simulation().channelmode.str(), "unknown");
    EXPECT_EQ(simulation().datamode.str(), "datafile");
}

// An entry holds datadimensionx + datadimensiony items, here 1 + 2 = 3, told apart by nothing but
// their order. A zero left out on writing would turn 0, 5, 0 into a single 5 in first place.
TEST_F(Process, SimulatedItemsKeepTheirPlaces) {
    ASSERT_EQ(read_text("items.xml",
                        simulation_of("<datamode>complex</datamode><complexdata><datadimensions>"
                                      "<datadimensionx>1</datadimensionx><datadimensiony>2"
                                      "</datadimensiony></datadimensions><dataentries><dataentry>"
                                      "<dataitem>0</dataitem><dataitem>5</dataitem>"
                                      "<dataitem>0</dataitem></dataentry></dataentries>"
                                      "</complexdata>\n")),
              "");
    const std::string p = path("items2.xml");
    ASSERT_EQ(write(p), "");
    ASSERT_EQ(read(p), "");
    const auto& e = simulation().complexdata.dataentries.dataentry(1);
    // Fatal, because the lines below index up to 3 and would reach past the end of a shorter list.
    ASSERT_EQ(e.dataitem.size, 3);
    EXPECT_EQ(e.dataitem(1), 0.0f);
    EXPECT_EQ(e.dataitem(2), 5.0f);
    EXPECT_EQ(e.dataitem(3), 0.0f);
    // One point is one dataentry, whatever the number of items in it.
    EXPECT_EQ(NSIMPOINTS_IDF.get(1, 1), 1);
}

// Values whose surroundings do not fit the tree: known tags below an unknown group, and a data
// item given directly under dataentries, before there is an entry to hold it. Both must be refused
// rather than stored somewhere near.
TEST_F(Process, ValuesWithoutAPlace) {
    const std::string cases[] = {
        process_of("<other><simulation><physics><crosssections><crosssection>"
                   "<crosssectionframe>lab</crosssectionframe></crosssection></crosssections>"
                   "</physics></simulation></other>\n"),
        simulation_of("<datamode>complex</datamode><complexdata><datadimensions>"
                      "<datadimensionx>1</datadimensionx></datadimensions><dataentries>"
                      "<dataitem>1</dataitem><dataentry></dataentry></dataentries>"
                      "</complexdata>\n"),
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string message = read_text("np" + std::to_string(n++) + ".xml", c);
        EXPECT_EQ(IDF_OK, 0);
        // a group that is not in the tag table holds nothing the reader may store
        EXPECT_TRUE(message.find(" has no place in the document tree, in entry ") !=
                        std::string::npos ||
                    message.find(" cannot have as child tag ") != std::string::npos ||
                    message.rfind("no namespace in non-idf tag:", 0) == 0)
            << message;
    }
}

// ---- the whole document ----

const char* kWhole = R"(<?xml version="1.0" encoding="UTF-8"?>
<idf xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns="http://idf.schemas.itn.pt" xmlns:qvr="urn:qvr:idf" xsi:schemaLocation="http://idf.schemas.itn.pt idfv1.xsd">
<users><user>Ann</user></users>
<notes><note>whole document</note></notes>
<attributes><idfversion>1.02</idfversion><createtime>2024-01-05T09:03:07</createtime>
<updatetimes><updatetime>2024-01-06T00:00:00</updatetime></updatetimes></attributes>
<sample>
<users><user>Cy</user></users>
<description>every subtree</description>
<elementsandmolecules><elements><nelements>2</nelements>
<element><name>Si</name><density units="g/cm3">2.33</density></element>
<element><name>O</name></element></elements></elementsandmolecules>
<structure>
<layeredstructure><nlayers>1</nlayers><layers>
<layer><layerthickness units="1e15at/cm2">1000</layerthickness>
<layerelements><layerelement><name>Si</name><concentration units="fraction">0.5</concentration></layerelement>
<layerelement><name>O</name><concentration units="fraction">0.5</concentration></layerelement></layerelements></layer>
</layers></layeredstructure>
<pointbypointstructure><pbpelement><elementname>O</elementname>
<pbp><x>1 2</x><xerror>0 0</xerror><y>0.5 0.25</y><yerror>0 0</yerror></pbp>
<pbp><x>3 4</x><xerror>0 0</xerror><y>1 2</y><yerror>0 0</yerror></pbp></pbpelement></pointbypointstructure>
</structure>
<spectra><spectrum>
<log><realtime>100</realtime><livetime>99</livetime></log>
<environment><temperature units="K">300</temperature></environment>
<beam><beamparticle>4He</beamparticle><beamZ>2</beamZ><beammass units="amu">4.0026</beammass>
<beamenergy units="keV">2000</beamenergy><beamenergyspread units="keV" mode="FWHM">1.5</beamenergyspread>
<beamchargestate><x>1 2</x><xerror>0 0</xerror><y>0.3 0.7</y><yerror>0 0</yerror></beamchargestate>
<beamfluence units="uC">10</beamfluence><beamcurrent units="nA">5</beamcurrent>
<beamangularspread units="degree" mode="FWHM">0.1</beamangularspread>
<beamshape><shape>circular</shape><l1 units="mm">1</l1></beamshape>
<slitsbeforesample><slit><slitshape><shape>rectangular</shape><l1 units="mm">2</l1><l2 units="mm">3</l2><l3 units="mm">4</l3></slitshape>
<slitdistancetosample units="mm">500</slitdistancetosample></slit></slitsbeforesample>
<beamfoil><foildistancetosample units="mm">10</foildistancetosample><foillayers><layer><layerthickness units="nm">50</layerthickness>
<layerelements><layerelement><name>C</name><concentration units="fraction">1</concentration></layerelement></layerelements></layer></foillayers></beamfoil>
</beam>
<geometry><geometrytype>IBM</geometrytype><incidenceangle units="degree">10</incidenceangle>
<scatteringangle units="degree">170</scatteringangle><exitangle units="degree">0.5</exitangle>
<spot><shape>square</shape><l1 units="mm">1</l1><l2 units="mm">1</l2></spot></geometry>
<instrument><ionsource>duoplasmatron</ionsource><accelerator>tandem</accelerator></instrument>
<detection>
<slitsaftersample><slit><slitshape><shape>circular</shape></slitshape><slitdistancetosample units="mm">20</slitdistancetosample></slit></slitsaftersample>
<stoppingfoil><foillayers><layer><layerthickness units="nm">6000</layerthickness></layer></foillayers></stoppingfoil>
<detector><detectortype>SSB</detectortype><solidangle units="msr">3</solidangle>
<detectorshape><shape>circular</shape><l1 units="mm">5</l1><l3 units="mm">1</l3></detectorshape>
<deadlayer><layerthickness units="nm">50</layerthickness><layerelements><layerelement><name>Si</name><concentration units="fraction">1</concentration></layerelement></layerelements></deadlayer>
<entrancewindow><layer><layerthickness units="nm">10</layerthickness></layer></entrancewindow>
<detectorlayers><layer><layerthickness units="nm">300000</layerthickness></layer></detectorlayers>
<tof><toflength units="mm">1000</toflength><toftimeresolution units="ns" mode="FWHM">0.2</toftimeresolution>
<startfoil><layer><layerthickness units="nm">5</layerthickness></layer></startfoil>
<stopfoil><layer><layerthickness units="nm">7</layerthickness></layer></stopfoil></tof>
<distancedetectortosample units="mm">100</distancedetectortosample></detector>
<electronics><amplifier><amplifiertype>DSP</amplifiertype><pulseshape>trapezoidal</pulseshape><shapingtime units="us">1</shapingtime><pur>on</pur><purtime units="us">0.4</purtime></amplifier></electronics>
</detection>
<calibrations>
<detectorefficiencies><detectorefficiency><efficiencymode>energy</efficiencymode><efficiency><xaxis><axisunit>keV</axisunit></xaxis><x>100 200</x><xerror>0 0</xerror><y>0.9 0.95</y><yerror>0 0</yerror></efficiency></detectorefficiency></detectorefficiencies>
<detectorresolutions><detectorresolution><resolutionion>4He</resolutionion><resolutionparameters><resolutionparameter units="keV" mode="FWHM">15</resolutionparameter></resolutionparameters></detectorresolution></detectorresolutions>
<energycalibrations><energycalibration><calibrationmode>energy</calibrationmode><calibrationparameters><calibrationparameter units="keV">0</calibrationparameter><calibrationparameter units="keV/channel">2</calibrationparameter></calibrationparameters></energycalibration></energycalibrations>
</calibrations>
<reactions><technique>RBS</technique><reactionlist><reaction><initialtargetparticle>28Si</initialtargetparticle><incidentparticle>4He</incidentparticle><exitparticle>4He</exitparticle><finaltargetparticle>28Si</finaltargetparticle></reaction></reactionlist></reactions>
<data><datamode>simple</datamode><channelmode>left</channelmode><simpledata><xaxis><axisname>channel</axisname></xaxis><x>0 1 2</x><xerror>0 0 0</xerror><y>10 20 30</y><yerror>3 4 5</yerror></simpledata></data>
<process>
<physicsdefaults><crosssectiondefault><Rutherford>true</Rutherford><screening>Andersen</screening><computercode><name>cs</name><version>1</version></computercode></crosssectiondefault>
<stoppingpowerdefault><computercode><name>stop</name></computercode></stoppingpowerdefault>
<energyspreaddefault><energylossstraggling>Chu</energylossstraggling><geometricspread><beamsize>true</beamsize></geometricspread><Tschalareffect>true</Tschalareffect></energyspreaddefault></physicsdefaults>
<simulations>
<simulation><physics>
<crosssections><crosssection><crosssectionframe>lab</crosssectionframe><crosssectiontype>differential</crosssectiontype><energymaximum units="keV">3000</energymaximum>
<reaction><initialtargetparticle>16O</initialtargetparticle><incidentparticle>4He</incidentparticle><exitparticle>4He</exitparticle><finaltargetparticle>16O</finaltargetparticle></reaction>
<crosssectionfile><filename>o.r33</filename><fileformat>R33</fileformat></crosssectionfile></crosssection>
<crosssection><crosssectiondata><xaxis><axisunit>keV</axisunit></xaxis><x>1000 2000</x><xerror>0 0</xerror><y>1.5 2.5</y><yerror>0.1 0.1</yerror></crosssectiondata></crosssection>
<crosssection><crosssectionoverride><Rutherford>true</Rutherford><computercode><name>sigma</name></computercode></crosssectionoverride></crosssection></crosssections>
<stoppingpowers><stoppingpower><ion>4He</ion><targetelement>Si</targetelement><stoppingmode>electronic</stoppingmode><stoppingpoweroverride><computercode><name>srim</name></computercode></stoppingpoweroverride></stoppingpower></stoppingpowers>
<energyspreads><energyspread><ion>4He</ion><energyspreadoverride><energylossstraggling>Yang</energylossstraggling></energyspreadoverride></energyspread></energyspreads>
</physics>
<simulationtype>total</simulationtype><targetlayer>1</targetlayer><datamode>simple</datamode><channelmode>left</channelmode>
<simpledata><x>0 1 2</x><xerror>0 0 0</xerror><y>9 19 29</y><yerror>0 0 0</yerror></simpledata></simulation>
<simulation><physics></physics><simulationtype>reaction</simulationtype><reaction><initialtargetparticle>16O</initialtargetparticle><reactionQ units="MeV">2.5</reactionQ></reaction>
<datamode>complex</datamode><complexdata><datadimensions><datadimensionx>1</datadimensionx><datadimensiony>1</datadimensiony></datadimensions>
<xaxes><axis><axisname>channel</axisname></axis></xaxes><yaxes><axis><axisname>yield</axisname></axis></yaxes>
<dataentries><dataentry><dataitem>0</dataitem><dataitem>7</dataitem></dataentry><dataentry><dataitem>1</dataitem><dataitem>0</dataitem></dataentry></dataentries></complexdata></simulation>
</simulations>
</process>
</spectrum></spectra>
</sample>
</idf>
)";

// Reads the document, writes it, and reads that file again, so the checks on values look at what
// passed through reader and writer both. The numbers differ from group to group on purpose of the
// comparison: a value stored under a like-named tag elsewhere shows up as a wrong number.
TEST_F(Process, WholeDocumentRoundTrip) {
    ASSERT_EQ(read(put("whole.xml", kWhole)), "");
    const std::string second = path("whole2.xml");
    ASSERT_EQ(write(second), "");
    // the log times read without units are written in seconds, which the validator takes
    EXPECT_EQ(validate(second), "");
    EXPECT_NE(contents(second).find("<realtime units=\"s\">100</realtime>"), std::string::npos);
    // Fatal, as the checks below index deep into the tree; the written file is printed to show
    // what the reader refused.
    ASSERT_EQ(read(second), "") << contents(second);
    const idf_spectrum& s = spectrum();
    EXPECT_EQ(USERSNOTES.users.user(1).str(), "Ann");
    EXPECT_EQ(SAMPLE.description.str(), "every subtree");
    EXPECT_EQ(SAMPLE.structure.pointbypointstructure.pbpelement(1).pbp(2).y(2), 2.0f);
    // The log times are kept as text, unlike most quantities here, so they are compared as strings
    // and come back as they were given.
    EXPECT_EQ(s.log.livetime.str(), "99");
    EXPECT_EQ(s.environment.temperature.value, 300.0f);
    EXPECT_EQ(s.beam.beamcurrent.units.str(), "nA");
    // 0.1 has no exact form in single precision, and the literal is a double: the two differ by
    // about 1.5e-9, so equality would fail. Values such as 300 or 2.5 are exact in both and are
    // compared directly.
    EXPECT_NEAR(s.beam.beamangularspread.value, 0.1, 1e-7);
    EXPECT_NEAR(s.beam.beamchargestate.y(1), 0.3, 1e-7);
    EXPECT_EQ(s.beam.slitsbeforesample.slit(1).slitshape.l3.value, 4.0f);
    // The same slit tags occur before and after the sample. The distances 500 here and 20 in the
    // detection group show that each list is filled from its own place.
    EXPECT_EQ(s.beam.slitsbeforesample.slit(1).slitdistancetosample.value, 500.0f);
    EXPECT_EQ(s.beam.beamfoil.foillayers.layer(1).layerelements.layerelement(1).name.str(), "C");
    EXPECT_NEAR(s.geometry.exitangle.value, 0.5, 1e-7);
    EXPECT_EQ(s.instrument.accelerator.str(), "tandem");
    const auto& det = s.detection.detector;
    EXPECT_EQ(s.detection.slitsaftersample.slit(1).slitdistancetosample.value, 20.0f);
    EXPECT_EQ(s.detection.stoppingfoil.foillayers.layer(1).layerthickness.value, 6000.0f);
    EXPECT_EQ(det.detectorshape.l3.value, 1.0f);
    // The dead layer is itself a layer, so its elements hang directly below it, where the window,
    // the detector layers and the foils are lists of layers.
    EXPECT_EQ(det.deadlayer.layerelements.layerelement(1).name.str(), "Si");
    EXPECT_EQ(det.entrancewindow.layer(1).layerthickness.value, 10.0f);
    EXPECT_EQ(det.detectorlayers.layer(1).layerthickness.value, 300000.0f);
    EXPECT_EQ(det.tof.toflength.value, 1000.0f);
    // The start foil is 5 and the stop foil 7, so a mix-up of the two neighbours would be seen.
    EXPECT_EQ(det.tof.stopfoil.layer(1).layerthickness.value, 7.0f);
    EXPECT_EQ(s.detection.electronics.amplifier.pulseshape.str(), "trapezoidal");
    EXPECT_EQ(s.calibrations.detectorefficiencies.detectorefficiency(1).efficiency.y(2), 0.95f);
    // The first parameter is 0 and must be written all the same: without it the 2 would come back
    // as parameter 1.
    EXPECT_EQ(s.calibrations.energycalibrations.energycalibration(1)
                  .calibrationparameters.calibrationparameter(2)
                  .value,
              2.0f);
    EXPECT_EQ(s.reactions.reactionlist.reaction(1).finaltargetparticle.str(), "28Si");
    EXPECT_EQ(s.data.simpledata.yerror(3), 5.0f);
    const auto& d = s.process.physicsdefaults;
    EXPECT_EQ(d.crosssectiondefault.computercode.version.str(), "1");
    EXPECT_EQ(d.stoppingpowerdefault.computercode.name.str(), "stop");
    EXPECT_EQ(d.energyspreaddefault.geometricspread.beamsize.str(), "true");
    const auto& sim1 = s.process.simulations.simulation(1);
    const auto& cs = sim1.physics.crosssections.crosssection;
    // The three tables have three different sources, file, data and override, and each must keep
    // both its place and the group that its source names.
    EXPECT_EQ(cs(1).crosssectionfile.fileformat.str(), "R33");
    EXPECT_EQ(cs(1).reaction.finaltargetparticle.str(), "16O");
    EXPECT_EQ(cs(2).crosssectiondata.y(2), 2.5f);
    EXPECT_EQ(cs(3).crosssectionoverride.computercode.name.str(), "sigma");
    EXPECT_EQ(
        sim1.physics.stoppingpowers.stoppingpower(1).stoppingpoweroverride.computercode.name.str(),
        "srim");
    EXPECT_EQ(
        sim1.physics.energyspreads.energyspread(1).energyspreadoverride.energylossstraggling.str(),
        "Yang");
    EXPECT_EQ(sim1.targetlayer, 1);
    EXPECT_EQ(sim1.simpledata.y(3), 29.0f);
    const auto& sim2 = s.process.simulations.simulation(2);
    EXPECT_EQ(sim2.reaction.reactionQ.value, 2.5f);
    const auto& entries = sim2.complexdata.dataentries.dataentry;
    // Two entries of 1 + 1 = 2 items: 0, 7 and then 1, 0. The zeros at the very start and the very
    // end are the ones most easily lost, so both are checked below.
    ASSERT_EQ(entries.size, 2);
    EXPECT_EQ(entries(1).dataitem(1), 0.0f);
    EXPECT_EQ(entries(1).dataitem(2), 7.0f);
    EXPECT_EQ(entries(2).dataitem(2), 0.0f);
    EXPECT_EQ(sim2.complexdata.yaxes.axis(1).axisname.str(), "yield");
    // writing the tree read back gives the same file
    const std::string third = path("whole3.xml");
    ASSERT_EQ(write(third), "");
    // The comparison is between two files of the writer, not with the document above, whose line
    // breaks and missing units the writer does not reproduce.
    EXPECT_EQ(contents(third), contents(second));
}

TEST_F(Process, RealFileWhole) {
    const std::string real = std::string(SARNOW_TEST_DATA_DIR) + "/real/rbs-rough-2layers.xml";
    // Run once on the file as it came and once on the file written from it, so that a difference
    // points to the round trip. A fatal assertion inside leaves just the lambda, and the test
    // itself goes on to its next step.
    auto check = [&] {
        const auto& sims = spectrum().process.simulations;
        // The numbers of simulations and of cross sections are fatal checks because the lines
        // after them index simulations up to 4 and cross sections up to 10.
        ASSERT_EQ(sims.nsimulation, 11);
        const auto& s1 = sims.simulation(1);
        EXPECT_EQ(s1.simulationtype.str(), "total");
        ASSERT_EQ(s1.physics.crosssections.ncrosssection, 10);
        const auto& t1 = s1.physics.crosssections.crosssection(1);
        EXPECT_EQ(t1.reaction.initialtargetparticle.str(), "16O");
        EXPECT_EQ(t1.reaction.incidentparticle.str(), "4He");
        EXPECT_EQ(t1.reaction.exitparticle.str(), "4He");
        EXPECT_EQ(t1.reaction.finaltargetparticle.str(), "16O");
        EXPECT_EQ(t1.crosssectionframe.str(), "lab");
        EXPECT_EQ(t1.crosssectiontype.str(), "differential");
        EXPECT_EQ(t1.crosssectionsource.str(), "override");
        EXPECT_EQ(t1.crosssectionoverride.Rutherford.str(), "true");
        EXPECT_EQ(s1.physics.crosssections.crosssection(10).crosssectionsource.str(), "file");
        // The numbers of points belong to each simulation by itself, 1005 in the first and 1 in
        // the second, and have nothing to do with the 2 measured points of the spectrum checked at
        // the end.
        EXPECT_EQ(NSIMPOINTS_IDF.get(1, 1), 1005);
        EXPECT_EQ(sims.simulation(2).simulationtype.str(), "pileup");
        EXPECT_EQ(NSIMPOINTS_IDF.get(1, 2), 1);
        EXPECT_EQ(sims.simulation(4).simulationtype.str(), "partialelement");
        EXPECT_EQ(sims.simulation(4).initialtargetparticle.str(), "12C");
        const auto& d = spectrum().process.physicsdefaults;
        EXPECT_EQ(d.crosssectiondefault.screening.str(), "Andersen");
        EXPECT_EQ(d.energyspreaddefault.energylossstraggling.str(), "Yang");
        EXPECT_EQ(d.energyspreaddefault.Tschalareffect.str(), "true");
        EXPECT_EQ(d.energyspreaddefault.geometricspread.beamsize.str(), "true");
        EXPECT_EQ(SAMPLE.elementsandmolecules.elements.element(3).name.str(), "Al");
        EXPECT_EQ(spectrum().beam.beamZ, 2);
        EXPECT_EQ(NDATAPOINTS_IDF.get(1), 2);
    };
    ASSERT_EQ(read(real), "");
    check();
    const std::string p = path("real.xml");
    ASSERT_EQ(write(p), "");
    ASSERT_EQ(read(p), "");
    check();
    // Reader and writer carry the simulation type "pileup" through unchanged, as check has shown
    // for simulation 2, while the validator holds the tag to a fixed list of contents. For this
    // file the message is the expected result, not an empty string.
    EXPECT_EQ(validate(p),
              "tag simulationtype has content pileup which is not in the allowed content list");
}

}  // namespace
