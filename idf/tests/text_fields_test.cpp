// Every text field that the reader fills from a file, at its width and one character beyond:
// a value that fits is kept whole and written back, a longer one stops the read and the
// validation at its tag, and nothing is cut.
#include <gtest/gtest.h>

#include <string>

#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

// The builders below nest: spectrum wraps a body for the sample, simulation goes through spectrum,
// and physics goes through simulation. A change to the tags here therefore reaches the rows built
// by the other two as well.
std::string spectrum(const std::string& body) {
    return "<spectra><spectrum>" + body + "</spectrum></spectra>\n";
}
std::string simulation(const std::string& body) {
    // The newline at the end comes from spectrum, so the body passed here needs none.
    return spectrum("<process><simulations><simulation>" + body +
                    "</simulation></simulations></process>");
}
// The enclosing tag is the group name with an s added: physics("stoppingpower", b) gives
// <stoppingpowers><stoppingpower>b</stoppingpower></stoppingpowers> inside <physics>. The group
// must therefore be passed in the singular, and this works just for groups whose plural is formed
// that way.
std::string physics(const std::string& group, const std::string& body) {
    return simulation("<physics><" + group + "s><" + group + ">" + body + "</" + group + "></" +
                      group + "s></physics>");
}
// A layer of the structure, its elements and molecules among those of the sample; `around`
// stands in the layered structure beside the layers.
std::string layer(const std::string& body, const std::string& around = "") {
    // Si and SiO2 are declared first so that the structure stands in a sample that has elements
    // and molecules of its own. The layer already carries its thickness, so a body must not bring
    // a second one; the row that tests the units of layerthickness writes its structure out by
    // hand for that reason.
    return "<elementsandmolecules><elements><element><name>Si</name></element></elements>"
           "<molecules><molecule><name>SiO2</name></molecule></molecules>"
           "</elementsandmolecules>\n"
           "<structure><layeredstructure>" +
           around +
           "<layers><layer><layerthickness units=\"nm\">1</layerthickness>" + body +
           "</layer></layers></layeredstructure></structure>\n";
}
// The result is a fragment without a layer around it, because the dead layer of a detector takes
// the element list directly while the foils and the layered structure put it inside a layer.
std::string layer_element(const std::string& name) {
    return "<layerelements><layerelement><name>" + name + "</name></layerelement></layerelements>";
}
// The two path arguments must mirror each other: close_path closes what foil_path opened, in
// reverse order. Nothing here checks it, and a mismatch would give a file that is not well-formed
// XML, so the row would fail for a reason that has nothing to do with widths.
std::string foil_element(const std::string& foil_path, const std::string& close_path,
                         const std::string& name) {
    return spectrum(foil_path + "<layer><layerthickness units=\"nm\">1</layerthickness>" +
                    layer_element(name) + "</layer>" + close_path);
}
// The dimensions are fixed at one x and one y, and the rows that add data entries give two
// dataitem values per entry to go with them. An entry with another number of items would need
// other dimensions here.
std::string complex(const std::string& body) {
    return "<complexdata><datadimensions><datadimensionx>1</datadimensionx>"
           "<datadimensiony>1</datadimensiony></datadimensions>" +
           body + "</complexdata>";
}

// Where a value stands: "@" in the body is the value.
enum class Part { Head, Sample };
// A row is filled by position, so the order of the members matters to the whole table. The last
// two have defaults, and a plain row stops at the width: {S, physics("stoppingpower",
// "<ion>@</ion>"), "ion", 5} means that 5 characters fit, 6 do not, and the validator gives the
// same message as the reader.
struct Field {
    Part part;
    std::string body;
    const char* tag;  // as the message names it
    // The greatest length that still fits, counted in characters of the value alone. The test
    // builds one value of exactly this length and one that is a character longer.
    size_t width;
    // The validator's tables refuse such a value before its width is looked at (a value not
    // in the tag's list, a text where the tables ask for a number, units they do not know).
    bool refused_otherwise = false;
    // When set, the expected message begins with the attribute, as in "attribute units of tag
    // layerthickness"; when null, it names the tag alone.
    const char* attribute = nullptr;  // the value is this attribute of the tag
};

// Gathers the rows in three steps: a literal list, then loops for tags that recur in several
// places with the same width, then a second literal list. The same tag may appear many times,
// since each place in the file is a field of its own; name, for instance, is tested for elements,
// molecules, foils and computer codes.
std::vector<Field> fields() {
    const Part H = Part::Head, S = Part::Sample;
    // This fragment holds the "@" itself, so a body that uses it must not contain another one:
    // with_value fills in just the first, and a second would stay in the file as a literal
    // character. The datafile fragment below has the same rule.
    const std::string axis_x = "<xaxis><axisname>@</axisname></xaxis>";
    const std::string datafile = "<datamode>datafile</datamode><datafile><filename>@</filename>"
                                 "</datafile>";
    // In the linedata row with "K @" the value is the second word of the line tag. The width of 20
    // applies to that word and not to the whole content: the message is expected to quote the 21
    // characters of the word without the "K " before it.
    std::vector<Field> f = {
        {H, "<users><user>@</user></users>", "user", 100},
        {H, "<notes><note>@</note></notes>", "note", 100},
        {H, "<attributes><idfversion>@</idfversion></attributes>", "idfversion", 100},
        {H, "<attributes><filename>@</filename></attributes>", "filename", 1000},
        {H, "<attributes><createtime>@</createtime></attributes>", "createtime", 100},
        {H, "<attributes><updatetimes><updatetime>@</updatetime></updatetimes></attributes>",
         "updatetime", 100},
        {H, "<attributes><code>@</code></attributes>", "code", 100},
        {H, "<attributes><version>@</version></attributes>", "version", 100},
        {S, "<users><user>@</user></users>", "user", 100},
        {S, "<notes><note>@</note></notes>", "note", 100},
        {S, "<description>@</description>", "description", 100},
        {S, "<elementsandmolecules><elements><element><name>@</name></element></elements>"
            "</elementsandmolecules>",
         "name", 100},
        {S, "<elementsandmolecules><molecules><molecule><name>@</name></molecule></molecules>"
            "</elementsandmolecules>",
         "name", 100},
        {S, "<structure><crystalstructure>@</crystalstructure></structure>", "crystalstructure",
         100},
        {S, layer("", "<equationoverlays>@</equationoverlays>"), "equationoverlays", 1000},
        {S, layer("", "<roughness>@</roughness>"), "roughness", 1000},
        {S, layer(layer_element("@")), "name", 100},
        {S, layer("<layermolecules><layermolecule><name>@</name></layermolecule></layermolecules>"),
         "name", 100},
        {S,
         "<structure><layeredstructure><layers><layer><layerthickness units=\"@\">1"
         "</layerthickness></layer></layers></layeredstructure></structure>\n",
         "layerthickness", 100, true, "units"},
        {S, layer("<layeruniformity units=\"nm\" mode=\"@\">2</layeruniformity>"),
         "layeruniformity", 10, false, "mode"},
        {S, layer("<layerdensity units=\"g/cm3\" quantity=\"@\">2</layerdensity>"), "layerdensity",
         100, false, "quantity"},
        {S, "<structure><pointbypointstructure><pbpelement><elementname>@</elementname><pbp>"
            "<x>1</x><y>2</y></pbp></pbpelement></pointbypointstructure></structure>",
         "elementname", 100},
        {S, "<structure><pointbypointstructure><pbpelement><elementname>Si</elementname><pbp>"
            "<yerroraxis><axisunit>@</axisunit></yerroraxis><x>1</x><y>2</y></pbp></pbpelement>"
            "</pointbypointstructure></structure>",
         "axisunit", 100},
        {S, spectrum("<beam><beamparticle>@</beamparticle></beam>"), "beamparticle", 10},
        {S, spectrum("<beam><beamshape><shape>@</shape></beamshape></beam>"), "shape", 11, true},
        {S, spectrum("<beam><slitsbeforesample><slit><slitshape><shape>@</shape></slitshape>"
                     "</slit></slitsbeforesample></beam>"),
         "shape", 11, true},
        {S, spectrum("<geometry><spot><shape>@</shape></spot></geometry>"), "shape", 11, true},
        {S, spectrum("<detection><detector><detectorshape><shape>@</shape></detectorshape>"
                     "</detector></detection>"),
         "shape", 11, true},
        {S, foil_element("<beam><beamfoil><foillayers>", "</foillayers></beamfoil></beam>", "@"),
         "name", 100},
        {S,
         foil_element("<detection><stoppingfoil><foillayers>",
                      "</foillayers></stoppingfoil></detection>", "@"),
         "name", 100},
        {S, spectrum("<detection><detector><deadlayer>" + layer_element("@") +
                     "</deadlayer></detector></detection>"),
         "name", 100},
        {S,
         foil_element("<detection><detector><entrancewindow>",
                      "</entrancewindow></detector></detection>", "@"),
         "name", 100},
        {S,
         foil_element("<detection><detector><detectorlayers>",
                      "</detectorlayers></detector></detection>", "@"),
         "name", 100},
        {S,
         foil_element("<detection><detector><tof><startfoil>",
                      "</startfoil></tof></detector></detection>", "@"),
         "name", 100},
        {S,
         foil_element("<detection><detector><tof><stopfoil>",
                      "</stopfoil></tof></detector></detection>", "@"),
         "name", 100},
        {S, spectrum("<geometry><geometrytype>@</geometrytype></geometry>"), "geometrytype", 10,
         true},
        {S, spectrum("<instrument><ionsource>@</ionsource></instrument>"), "ionsource", 1000},
        {S, spectrum("<instrument><accelerator>@</accelerator></instrument>"), "accelerator",
         1000},
        {S, spectrum("<instrument><beamline>@</beamline></instrument>"), "beamline", 1000},
        {S, spectrum("<instrument><chamber>@</chamber></instrument>"), "chamber", 1000},
        {S, spectrum("<instrument><sampleholder>@</sampleholder></instrument>"), "sampleholder",
         1000},
        {S, spectrum("<detection><detector><detectortype>@</detectortype></detector></detection>"),
         "detectortype", 10, true},
        {S, spectrum("<detection><electronics><amplifier><amplifiertype>@</amplifiertype>"
                     "</amplifier></electronics></detection>"),
         "amplifiertype", 10, true},
        {S, spectrum("<detection><electronics><amplifier><pulseshape>@</pulseshape>"
                     "</amplifier></electronics></detection>"),
         "pulseshape", 11, true},
        {S, spectrum("<detection><electronics><amplifier><pur>@</pur></amplifier></electronics>"
                     "</detection>"),
         "pur", 10, true},
        {S, spectrum("<calibrations><detectorefficiencies><detectorefficiency><efficiencyion>@"
                     "</efficiencyion></detectorefficiency></detectorefficiencies></calibrations>"),
         "efficiencyion", 5},
        {S, spectrum("<calibrations><detectorefficiencies><detectorefficiency><efficiencymode>@"
                     "</efficiencymode></detectorefficiency></detectorefficiencies>"
                     "</calibrations>"),
         "efficiencymode", 6, true},
        {S, spectrum("<calibrations><detectorefficiencies><detectorefficiency>"
                     "<efficiencymode>energy</efficiencymode><efficiency>" +
                     axis_x +
                     "<x>1</x><y>2</y></efficiency></detectorefficiency></detectorefficiencies>"
                     "</calibrations>"),
         "axisname", 100},
        {S, spectrum("<calibrations><detectorefficiencies><detectorefficiency>"
                     "<efficiencymode>line</efficiencymode><lineefficiency><line>@</line><y>2</y>"
                     "</lineefficiency></detectorefficiency></detectorefficiencies>"
                     "</calibrations>"),
         "line", 20},
        {S, spectrum("<calibrations><detectorresolutions><detectorresolution><resolutionion>@"
                     "</resolutionion></detectorresolution></detectorresolutions></calibrations>"),
         "resolutionion", 5},
        {S, spectrum("<calibrations><energycalibrations><energycalibration><calibrationion>@"
                     "</calibrationion></energycalibration></energycalibrations></calibrations>"),
         "calibrationion", 5},
        {S, spectrum("<calibrations><energycalibrations><energycalibration><calibrationmode>@"
                     "</calibrationmode></energycalibration></energycalibrations>"
                     "</calibrations>"),
         "calibrationmode", 6, true},
        {S, spectrum("<reactions><technique>@</technique></reactions>"), "technique", 5, true},
        {S, spectrum("<data><datamode>@</datamode></data>"), "datamode", 8, true},
        {S, spectrum("<data><channelmode>@</channelmode></data>"), "channelmode", 7, true},
        {S, spectrum("<data>" + datafile + "</data>"), "filename", 1000},
        {S, spectrum("<data><datamode>datafile</datamode><datafile><fileformat>@</fileformat>"
                     "</datafile></data>"),
         "fileformat", 1000},
        {S, spectrum("<data><datamode>datafile</datamode><datafile><filesource>@</filesource>"
                     "</datafile></data>"),
         "filesource", 1000},
        {S, spectrum("<data><simpledata>" + axis_x + "<x>1</x><y>2</y></simpledata></data>"),
         "axisname", 100},
        {S, spectrum("<data><linedata><lineaxis><axisunit>@</axisunit></lineaxis><line>a</line>"
                     "<y>2</y></linedata></data>"),
         "axisunit", 100},
        {S, spectrum("<data><linedata><line>K @</line><y>1 2</y></linedata></data>"), "line", 20},
        {S, spectrum("<data>" +
                     complex("<xaxes><axis><axisname>@</axisname></axis></xaxes><dataentries>"
                             "<dataentry><dataitem>1</dataitem><dataitem>2</dataitem>"
                             "</dataentry></dataentries>") +
                     "</data>"),
         "axisname", 100},
        {S, spectrum("<data>" +
                     complex("<dataentries><dataentry><timestamp>@</timestamp><dataitem>1"
                             "</dataitem><dataitem>2</dataitem></dataentry></dataentries>") +
                     "</data>"),
         "timestamp", 100},
        {S, spectrum("<data>" +
                     complex("<dataentries><dataentry><line>@</line><dataitem>1</dataitem>"
                             "<dataitem>2</dataitem></dataentry></dataentries>") +
                     "</data>"),
         "line", 20},
    };
    // the reactions of a spectrum, a simulation and a cross section
    for (const char* t :
         {"initialtargetparticle", "incidentparticle", "exitparticle", "finaltargetparticle"}) {
        // The first literal is made a std::string because t is a plain pointer, and two pointers
        // cannot be joined with +. The placeholder stays in v and is filled in later by the test,
        // so the same fragment serves the three places below.
        const std::string v = std::string("<") + t + ">@</" + t + ">";
        // Four particles in three places give twelve rows. The places are kept apart because a
        // width that is right for the reaction of a spectrum says nothing about that of a
        // simulation or a cross section.
        f.push_back({S, spectrum("<reactions><reactionlist><reaction>" + v +
                                 "</reaction></reactionlist></reactions>"),
                     t, 5});
        // The simulation type is set to reaction beside the reaction itself, whereas the row for a
        // target particle directly under the simulation uses the type partialelement.
        f.push_back({S,
                     simulation("<simulationtype>reaction</simulationtype><reaction>" + v +
                                "</reaction>"),
                     t, 5});
        f.push_back({S, physics("crosssection", "<reaction>" + v + "</reaction>"), t, 5});
    }
    // These times are kept as text with room for 100 characters, so the reader takes a value such
    // as "Qabc..." whole. The validator refuses it for another reason, hence the true at the end,
    // and its message is not compared.
    for (const char* t : {"realtime", "livetime", "deadtime", "starttime", "stoptime"})
        f.push_back({S,
                     spectrum(std::string("<log><") + t + " units=\"s\">@</" + t + "></log>"), t,
                     100, true});
    // the switches of the physics defaults and of an energy spread's override
    const struct {
        const char* tag;
        size_t width;
        // Passed on as refused_otherwise. It is true for energylossstraggling alone; for the other
        // four the validator has to come as far as the width and give the reader's message.
        bool listed;
    } switches[] = {{"energylossstraggling", 4, true}, {"multiplescattering", 5, false},
                    {"Dopplereffect", 5, false},       {"beamangularspread", 5, false},
                    {"Tschalareffect", 5, false}};
    // Each switch is tried twice, once under the defaults of the process and once under the
    // override of a single energy spread, which makes ten rows.
    for (const auto& s : switches) {
        const std::string v = std::string("<") + s.tag + ">@</" + s.tag + ">";
        f.push_back({S,
                     spectrum("<process><physicsdefaults><energyspreaddefault>" + v +
                              "</energyspreaddefault></physicsdefaults></process>"),
                     s.tag, s.width, s.listed});
        f.push_back({S, physics("energyspread", "<energyspreadoverride>" + v +
                                                    "</energyspreadoverride>"),
                     s.tag, s.width, s.listed});
    }
    // These two sit one level deeper than the switches above, inside geometricspread, so the
    // fragment brings that tag along and is then placed in the same two groups.
    for (const char* t : {"beamsize", "detectoraperture"}) {
        const std::string v = std::string("<geometricspread><") + t + ">@</" + t +
                              "></geometricspread>";
        f.push_back({S,
                     spectrum("<process><physicsdefaults><energyspreaddefault>" + v +
                              "</energyspreaddefault></physicsdefaults></process>"),
                     t, 5});
        f.push_back({S, physics("energyspread", "<energyspreadoverride>" + v +
                                                    "</energyspreadoverride>"),
                     t, 5});
    }
    // the computer codes
    for (const char* t : {"name", "version", "builddate", "releasedate"}) {
        // the writer writes a code that has a name
        const std::string named = std::string(t) == "name" ? "" : "<name>c</name>";
        // The name is put before the tested tag. When the tested tag is the name itself, named is
        // empty, so the code does not get two names.
        const std::string v =
            "<computercode>" + named + "<" + t + ">@</" + t + "></computercode>";
        // Three defaults and the three overrides below give six places for a computer code, and
        // with four tags each that makes 24 rows.
        for (const char* d : {"crosssectiondefault", "stoppingpowerdefault", "energyspreaddefault"})
            f.push_back({S,
                         spectrum(std::string("<process><physicsdefaults><") + d + ">" + v +
                                  "</" + d + "></physicsdefaults></process>"),
                         t, 100});
        f.push_back({S, physics("crosssection", "<crosssectionoverride>" + v +
                                                    "</crosssectionoverride>"),
                     t, 100});
        f.push_back({S, physics("stoppingpower", "<stoppingpoweroverride>" + v +
                                                     "</stoppingpoweroverride>"),
                     t, 100});
        f.push_back({S, physics("energyspread", "<energyspreadoverride>" + v +
                                                    "</energyspreadoverride>"),
                     t, 100});
    }
    // the files of the physics tables
    for (const char* t : {"filename", "fileformat", "filesource"}) {
        for (const char* table : {"crosssection", "stoppingpower", "energyspread"}) {
            // The tag of the file group is built from the table's name: "crosssection" gives
            // crosssectionfile, which then stands inside the crosssection group that physics
            // opens. A table whose file tag is not formed this way cannot be added to this loop.
            const std::string g = std::string(table) + "file";
            f.push_back({S,
                         physics(table, "<" + g + "><" + t + ">@</" + t + "></" + g + ">"), t,
                         1000});
        }
    }
    // These rows need no loop, as their tags, widths or surroundings differ. Where a datamode or
    // simulationtype stands before the tested tag, it announces the kind of data that follows, so
    // it should be kept in step with that data.
    const std::vector<Field> rest = {
        {S,
         spectrum("<process><physicsdefaults><crosssectiondefault><Rutherford>@</Rutherford>"
                  "</crosssectiondefault></physicsdefaults></process>"),
         "Rutherford", 5},
        {S,
         spectrum("<process><physicsdefaults><crosssectiondefault><screening>@</screening>"
                  "</crosssectiondefault></physicsdefaults></process>"),
         "screening", 11, true},
        {S, simulation("<simulationtype>@</simulationtype>"), "simulationtype", 14, true},
        {S,
         simulation("<simulationtype>partialelement</simulationtype>"
                    "<initialtargetparticle>@</initialtargetparticle>"),
         "initialtargetparticle", 5},
        {S, simulation("<datamode>@</datamode>"), "datamode", 8, true},
        {S, simulation("<channelmode>@</channelmode>"), "channelmode", 7, true},
        {S, simulation(datafile), "filename", 1000},
        {S,
         simulation("<datamode>simple</datamode><simpledata>" + axis_x +
                    "<x>1</x><y>2</y></simpledata>"),
         "axisname", 100},
        {S, simulation("<datamode>line</datamode><linedata><line>@</line><y>2</y></linedata>"),
         "line", 20},
        {S,
         simulation("<datamode>complex</datamode>" +
                    complex("<dataentries><dataentry><timestamp>@</timestamp><dataitem>1"
                            "</dataitem><dataitem>2</dataitem></dataentry></dataentries>")),
         "timestamp", 100},
        {S, physics("crosssection", "<crosssectionframe>@</crosssectionframe>"),
         "crosssectionframe", 3, true},
        {S, physics("crosssection", "<crosssectiontype>@</crosssectiontype>"), "crosssectiontype",
         12, true},
        {S,
         physics("crosssection",
                 "<crosssectionoverride><Rutherford>@</Rutherford></crosssectionoverride>"),
         "Rutherford", 5},
        {S,
         physics("crosssection",
                 "<crosssectionoverride><screening>@</screening></crosssectionoverride>"),
         "screening", 11, true},
        {S, physics("crosssection", "<crosssectiondata>" + axis_x + "<x>1</x><y>2</y>" +
                                        "</crosssectiondata>"),
         "axisname", 100},
        {S, physics("stoppingpower", "<ion>@</ion>"), "ion", 5},
        {S, physics("stoppingpower", "<targetelement>@</targetelement>"), "targetelement", 5},
        {S, physics("stoppingpower", "<targetmolecule>@</targetmolecule>"), "targetmolecule",
         1000},
        {S, physics("stoppingpower", "<stoppingmode>@</stoppingmode>"), "stoppingmode", 10, true},
        {S, physics("stoppingpower", "<stoppingpowerdata>" + axis_x + "<x>1</x><y>2</y>" +
                                         "</stoppingpowerdata>"),
         "axisname", 100},
        {S, physics("energyspread", "<ion>@</ion>"), "ion", 5},
        {S, physics("energyspread", "<targetelement>@</targetelement>"), "targetelement", 5},
        {S, physics("energyspread", "<energyspreadmode>@</energyspreadmode>"), "energyspreadmode",
         10, true},
        {S, physics("energyspread", "<energyspreaddata>" + axis_x + "<x>1</x><y>2</y>" +
                                        "</energyspreaddata>"),
         "axisname", 100},
    };
    // The order of the rows has no bearing on the result. It sets only the number in the names of
    // the files that a row leaves behind.
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

// A value of n characters whose every prefix differs from it, so that a cut one shows.
std::string value_of(size_t n) {
    // There are 37 different characters, so the pattern starts again after the 37th: a value of 5
    // is "Qabcd", and one of 1000 ends in "Q" because 999 is 27 times 37. Letters and digits need
    // no escaping in XML and hold no blank, so a value stands in the file exactly as built and is
    // never split into words.
    const std::string letters = "Qabcdefghijklmnopqrstuvwxyz0123456789";
    std::string v;
    for (size_t k = 0; k < n; ++k) v += letters[k % letters.size()];
    return v;
}

std::string with_value(const std::string& body, const std::string& value) {
    // The body must contain an "@". Without one, find returns npos and replace throws
    // std::out_of_range, so a row that lacks its placeholder ends the test with an exception
    // instead of passing unnoticed.
    std::string out = body;
    out.replace(out.find('@'), 1, value);
    return out;
}

// Adds to the base fixture just the step from a row and a value to the text of a complete file.
class TextFields : public Files {
  protected:
    // A head row goes between the opening of the file and a minimal sample, which is written here
    // together with the closing idf tag. A sample row is handed to in_sample_of instead, so its
    // body must not bring the sample tag itself.
    std::string file_of(const Field& f, const std::string& value) {
        const std::string body = with_value(f.body, value);
        return f.part == Part::Head
                   ? idf_head() + body + "\n<sample>\n<description>s</description>\n</sample>\n"
                                         "</idf>\n"
                   : in_sample_of(body + "\n");
    }
};

// Each row makes a round trip with the value that fits, then a read and a validation with the
// longer one. The checks are EXPECT and not ASSERT, so a row that fails does not hide the rows
// after it.
TEST_F(TextFields, AValueThatFitsIsKeptAndALongerOneStopsTheReadAtItsTag) {
    int n = 0;
    for (const Field& f : fields()) {
        // The body is part of the text shown on failure because the tag alone does not identify a
        // row: "name" or "axisname" occurs in many places.
        const std::string where = std::string(f.tag) + " in " + f.body;
        // The shorter value is a prefix of the longer one. A reader that cut the longer value to
        // the width would thus end up with a perfectly plausible text, which is why the refusal is
        // tested by its message.
        const std::string fits = value_of(f.width), longer = value_of(f.width + 1);

        const std::string kept = put("kept" + std::to_string(n) + ".xml", file_of(f, fits));
        // The empty string means success. It is expected even for rows whose value is not in the
        // tag's list, such as a shape of "Qabcdefghij": the reader is held to the width here, and
        // the lists are left to the validator.
        EXPECT_EQ(read(kept), "") << where;
        const std::string written = path("written" + std::to_string(n) + ".xml");
        // The write takes what the read just before left in the global data, so it has to come
        // before the read of the longer value.
        EXPECT_EQ(write(written), "") << where;
        // Looking for the whole value in the written file shows both that the reader kept its last
        // character and that the writer put it out. One lost character at either end makes the
        // search fail.
        EXPECT_NE(contents(written).find(fits), std::string::npos) << where;

        // The counter moves on here, at its last use in the row, so the kept, written and long
        // files of a row share one number.
        const std::string refused = put("long" + std::to_string(n++) + ".xml", file_of(f, longer));
        const std::string what = f.attribute ? std::string("attribute ") + f.attribute +
                                                   " of tag " + f.tag
                                             : std::string("tag ") + f.tag;
        // The message quotes at most the first 100 characters of the content. For a width of 5 the
        // 6 characters "Qabcde" appear whole; for a width of 100 the 101st is left out, and for
        // 1000 only a tenth is shown. The number at the end is the width and not the length found.
        const std::string message = "text in " + what + " with content " + longer.substr(0, 100) +
                                    " is longer than " + std::to_string(f.width) + " characters";
        EXPECT_EQ(read(refused), message) << where;
        // Checked before validate is called, so that the flag is the one left by the read.
        EXPECT_EQ(IDF_OK, kFalse) << where;
        const std::string v = validate(refused);
        // Every row must be refused by the validator too, whatever the reason. The exact text is
        // compared only where the tables have no earlier objection to the value.
        EXPECT_NE(v, "") << where;
        if (!f.refused_otherwise) {
            EXPECT_EQ(v, message) << where;
        }
    }
}

// Texts as XML carries them: a carriage return, a tab and a line end read from references are
// written so that they read back as they were, in a content and in an attribute value; a text
// that holds a character XML cannot carry is refused at the write, and the file is not made.
TEST_F(TextFields, WhatXmlCarriesReadsBackAndWhatItCannotIsRefusedAtTheWrite) {
    // The three characters are given as references because a parser would change some of them if
    // they stood as they are: a literal carriage return becomes a line feed, and a literal tab or
    // line end in an attribute value becomes a blank.
    const std::string p = put(
        "carried.xml",
        in_sample_of("<description>a&#13;b&#9;c&#10;d</description>\n"
                     "<elementsandmolecules><elements><element><name>Si</name>"
                     "<density units=\"g&#9;cm3&#10;x&#13;y\">2.33</density></element></elements>"
                     "</elementsandmolecules>\n"));
    // Used after the first read and again after the read of the written file, so both are measured
    // against the same two texts. It needs no capture, as SAMPLE is global.
    auto expect_carried = [] {
        EXPECT_EQ(SAMPLE.description.str(), "a\rb\tc\nd");
        EXPECT_EQ(SAMPLE.elementsandmolecules.elements.element(1).density.units.str(),
                  "g\tcm3\nx\ry");
    };
    ASSERT_EQ(read(p), "");
    expect_carried();
    const std::string once = path("carried-once.xml");
    ASSERT_EQ(write(once), "");
    const std::string text = contents(once);
    // In a content only the carriage return has to be a reference, because a parser turns a
    // literal one into a line feed. The tab and the line feed survive as they are and are written
    // plainly.
    EXPECT_NE(text.find("<description>a&#13;b\tc\nd</description>"), std::string::npos) << text;
    // In an attribute value all three must be references. Written plainly, the tab and the line
    // end would come back as blanks, and the second expect_carried would fail on the units.
    EXPECT_NE(text.find("units=\"g&#9;cm3&#10;x&#13;y\""), std::string::npos) << text;
    ASSERT_EQ(read(once), "");
    expect_carried();

    // The rows cover different grounds for refusal: a control character outside the XML range, a
    // byte that UTF-8 never uses, a sequence that breaks off after its first byte, an encoded
    // surrogate, an encoding longer than needed, and a code point that XML excludes although its
    // encoding is well formed.
    const struct {
        const char* text;
        // The same bytes as text in these rows: the message is expected to quote the value
        // unchanged, without escapes or replacement characters.
        const char* shown;  // as the message shows it
    } refused[] = {
        {"bell\x07", "bell\x07"},
        {"byte \xFF", "byte \xFF"},
        {"cut \xC3", "cut \xC3"},
        {"surrogate \xED\xA0\x80", "surrogate \xED\xA0\x80"},
        {"long form \xC0\xAF", "long form \xC0\xAF"},
        {"not a character \xEF\xBF\xBE", "not a character \xEF\xBF\xBE"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.shown);
        // Reading the good file again in each turn puts the other fields back, so the description
        // set on the next line is the one thing the write can object to.
        ASSERT_EQ(read(p), "");
        SAMPLE.description = r.text;
        EXPECT_EQ(write(once), std::string("text ") + r.shown +
                                   " holds a character that XML cannot carry");
        EXPECT_EQ(IDF_OK, kFalse);
        // The target is the file written successfully above, whose content is still in text. An
        // unchanged file shows that the refused write neither emptied it nor left half a file in
        // its place.
        EXPECT_EQ(contents(once), text);  // the file written before is as it was
    }
    // characters XML carries, beyond ASCII
    ASSERT_EQ(read(p), "");
    // Two letters of two bytes and one character of four bytes, the longest form UTF-8 has. The
    // literal needs no splitting after the hex escapes, because n, m and the blank are not hex
    // digits and so end them.
    SAMPLE.description = "\xC3\xA5ngstr\xC3\xB6m \xF0\x9F\x98\x80";
    // The units read from the file contain a tab and line ends, which are no unit the validator's
    // tables know. They are replaced by a real unit so that the validation below can succeed and
    // speak for the description.
    SAMPLE.elementsandmolecules.elements.element(1).density.units = "g/cm3";
    ASSERT_EQ(write(once), "");
    EXPECT_EQ(validate(once), "");
    ASSERT_EQ(read(once), "");
    // The comparison is made byte for byte after a full write and read, so a change of encoding on
    // either side would show.
    EXPECT_EQ(SAMPLE.description.str(), "\xC3\xA5ngstr\xC3\xB6m \xF0\x9F\x98\x80");
}

}  // namespace
