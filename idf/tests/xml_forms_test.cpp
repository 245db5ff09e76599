// A document read as XML means what it says: one that means the same as another in XML (quotes,
// blanks inside tags, CDATA, comments, processing instructions, a list given in two parents) is
// read and written as the other, and one that is no XML, or that the tag table does not allow,
// is refused by the validator, the sample count and the reader alike, with one message. Each
// case is a document of the kept fuzz corpus with one change; the corpus keeps the changed
// documents too.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

// The macro comes from the build and must expand to a string literal or to something else a
// std::string can be made from. It names the folder that holds idf_validate and idf_read, and it
// needs no slash at its end, since the code below puts one in before the folder name.
const std::string kCorpus = std::string(SARNOW_FUZZ_CORPUS_DIR);

// The text is handed back as contents gives it, with no check here. changed() takes an empty text
// as the sign of a base it cannot use and reports it by name, while expect_in_corpus calls
// contents itself and compares the result.
std::string corpus_file(const std::string& folder, const std::string& name) {
    return Files::contents(kCorpus + "/" + folder + "/" + name);
}

using Changes = std::vector<std::pair<std::string, std::string>>;

// The corpus file with each `from` (its first place) replaced by its `to`, in turn.
std::string changed(const std::string& base, const Changes& changes) {
    // The base is looked up in idf_validate alone, although changed documents are kept in both
    // folders, so the two base documents named below must stay in that folder under those names.
    std::string text = corpus_file("idf_validate", base);
    // EXPECT and not ASSERT, here and in the loop: the ASSERT macros of GoogleTest leave a
    // function by a return without a value, which does not compile in a function that returns a
    // string. The failure is recorded and the function runs on to its end.
    EXPECT_FALSE(text.empty()) << base;
    // A change works on the text as the changes before it left it, so their order in a row counts,
    // and a later one may match what an earlier one put in. Within one change the new text is not
    // searched again: a closing calibrations tag replaced by a text that holds two of them is
    // replaced once.
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << base << ": " << from;
        // The check above does not stop the function, so this guard is needed:
        // std::string::replace at npos throws std::out_of_range, which would end the whole test
        // and not just the row. With the guard the text stays as it is at this place, and the
        // recorded failure names the piece that was not found.
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

// The changed document is kept in both corpora of the library's fuzz programs, as it is made
// here; with SARNOW_WRITE_CORPUS set, the test writes it there.
void expect_in_corpus(const std::string& file, const std::string& text) {
    // Both folders must hold the same bytes for one name. A row that is added or altered therefore
    // needs one run with SARNOW_WRITE_CORPUS set, or the comparison below fails once for each
    // folder.
    for (const char* folder : {"idf_validate", "idf_read"}) {
        const std::string p = kCorpus + "/" + folder + "/" + file;
        // It is enough that the variable exists, even with an empty value. The stream is a
        // temporary that is flushed and closed at the end of this statement, so the read on the
        // next line sees the complete file. Binary mode keeps line ends as they are, which a
        // comparison of bytes depends on.
        if (std::getenv("SARNOW_WRITE_CORPUS")) std::ofstream(p, std::ios::binary) << text;
        // This check runs in the writing mode too, where it shows that the file was in fact
        // written, for instance that the folder exists.
        EXPECT_EQ(Files::contents(p), text) << p;
    }
}

// The rows look for exact pieces of these two documents, and many expected messages quote a line
// and a column in them. An edit to either file, even one added line, can move those positions or
// leave a change with nothing to replace.
const std::string kWhole = "whole-document.xml";  // every subtree, one sample
const std::string kLayers = "layers.xml";         // a two-layer structure, one sample

// Indices of these lists count from 1, so this is the first spectrum of the sample that was read
// last. The reference leads into the global SAMPLE, which the next read fills anew; the checks
// below call the function again after a read instead of keeping values from before it.
idf_spectrum& spectrum() {
    return SAMPLE.spectra.spectrum(1);
}

// The value is compared exactly, with no tolerance. That works because the expected number arrives
// as a float as well: 2.33 in a document and 2.33f in a check both become the single precision
// number nearest to 2.33.
void expect_quantity(const idf_quantity& q, float value, const char* units) {
    EXPECT_EQ(q.value, value);
    EXPECT_EQ(q.units.str(), units);
}

// A foil layer of `nm` nanometres, and of one element when `element` is given.
std::string foil_layer(const char* nm, const char* element = nullptr) {
    // The thickness is passed as text, so the document holds just the characters given, and no
    // formatting of a number can alter them.
    std::string layer =
        std::string("<layer><layerthickness units=\"nm\">") + nm + "</layerthickness>";
    // Without an element the whole layerelements group is left out, which expect_layers looks for
    // as a count of 0 when its name is blank. With one, the concentration is fixed at 1 fraction,
    // the value expect_layers requires of a layer that has an element.
    if (element)
        layer += std::string("<layerelements><layerelement><name>") + element +
                 "</name><concentration units=\"fraction\">1</concentration></layerelement>"
                 "</layerelements>";
    return layer + "</layer>";
}

// The layers of a foil: their thicknesses in nm and the element of each (blank for none).
void expect_layers(const idf_layers& l, std::vector<std::pair<float, std::string>> layers) {
    // The count is asserted before the loop, so that no index beyond the list is used. An ASSERT
    // leaves this function alone: the caller goes on with its next check, which is why callers do
    // not rely on the layers after this call.
    ASSERT_EQ(l.nlayer, static_cast<int32_t>(layers.size()));
    for (size_t k = 0; k < layers.size(); ++k) {
        // The expected layers count from 0 and the layers read count from 1, so expected entry 0
        // is compared with layer(1).
        const idf_layer& layer = l.layer(static_cast<int32_t>(k + 1));
        expect_quantity(layer.layerthickness, layers[k].first, "nm");
        // A blank name demands that the layer has no elements at all. This catches an element that
        // was put on the wrong layer, for example the Au of an added second layer landing on the
        // first.
        if (layers[k].second.empty()) {
            EXPECT_EQ(layer.layerelements.nlayerelement, 0);
        } else {
            // Exactly one element is required before it is looked at. More than one would mean
            // that the elements of two layers were gathered in one.
            ASSERT_EQ(layer.layerelements.nlayerelement, 1);
            EXPECT_EQ(layer.layerelements.layerelement(1).name.str(), layers[k].second);
            expect_quantity(layer.layerelements.layerelement(1).concentration, 1, "fraction");
        }
    }
}

// An offset of 5 and a slope of 3 differ from the 0 and 2 of the calibration already in the base,
// so a check can tell which entry came first and whether one replaced the other.
const std::string kSecondCalibration =
    "<energycalibration><calibrationmode>energy</calibrationmode><calibrationparameters>"
    "<calibrationparameter units=\"keV\">5</calibrationparameter><calibrationparameter "
    "units=\"keV/channel\">3</calibrationparameter></calibrationparameters></energycalibration>";
// It names another target than the first reaction, 16O and not 28Si, and it gives no technique and
// no final target, so values found there must come from the first group.
const std::string kSecondReaction =
    "<reaction><initialtargetparticle>16O</initialtargetparticle><incidentparticle>4He"
    "</incidentparticle></reaction>";
// The distance of 30 mm sets it apart from the 20 mm of the slit in the base, and it has no shape
// of its own.
const std::string kSecondSlit =
    "<slit><slitdistancetosample units=\"mm\">30</slitdistancetosample></slit>";

// The fixture adds nothing to Files and gives these tests a suite name of their own. From Files
// come put, path, contents, read, write and validate, which the tests call directly; contents is
// also called above without an object.
class XmlForms : public Files {};

// A row makes two documents from one base, one in the unusual form and one in the plain form. Two
// comparisons of written files carry the test: the file written after reading back must equal the
// first one, so writing has settled, and the files of the two forms must equal each other, so the
// form left no trace.
TEST_F(XmlForms, DocumentsThatMeanTheSameAreReadAndWrittenAlike) {
    // An empty list in plain makes changed() return the base untouched. The function in holds runs
    // up to four times for a row: after reading each of the two forms and after reading the file
    // written from each. It may therefore check just what both forms share and what writing keeps.
    const struct {
        const char* what;
        const char* file;  // the changed document in the corpus
        std::string base;
        Changes change;  // to the corpus document
        Changes plain;   // the same content in its plain form: none when the base is it
        std::function<void()> holds;
    } cases[] = {
        // a list whose parent is given twice: its entries in the order of the document
        {"two calibrations in one spectrum",
         "twice-calibrations.xml",
         kWhole,
         {{"</calibrations>", "</calibrations>\n<calibrations><energycalibrations>" +
                                  kSecondCalibration + "</energycalibrations></calibrations>"}},
         {{"</energycalibrations>", kSecondCalibration + "</energycalibrations>"}},
         [] {
             // The second calibrations group holds nothing but one more energy calibration. It
             // must be added behind the first one, and it must neither start the list again nor
             // overwrite its first entry.
             const auto& e = spectrum().calibrations.energycalibrations;
             ASSERT_EQ(e.nenergycalibration, 2);
             for (int32_t k = 1; k <= 2; ++k) {
                 const auto& p = e.energycalibration(k).calibrationparameters;
                 ASSERT_EQ(p.ncalibrationparameter, 2);
                 // Entry 1 is the base's own, offset 0 and slope 2, and entry 2 is the added one,
                 // offset 5 and slope 3. Swapped entries would fail on all four numbers.
                 expect_quantity(p.calibrationparameter(1), k == 1 ? 0 : 5, "keV");
                 expect_quantity(p.calibrationparameter(2), k == 1 ? 2 : 3, "keV/channel");
             }
             // The detector resolutions stand in the first calibrations group and not in the
             // second. A count of 1 shows that opening the parent again does not clear its other
             // lists.
             EXPECT_EQ(spectrum().calibrations.detectorresolutions.ndetectorresolution, 1);
         }},
        {"two beam foils in one beam",
         "twice-beamfoil.xml",
         kWhole,
         {{"</beamfoil>", "</beamfoil><beamfoil><foillayers>" + foil_layer("11", "Au") +
                              "</foillayers></beamfoil>"}},
         {{"</foillayers></beamfoil>", foil_layer("11", "Au") + "</foillayers></beamfoil>"}},
         [] {
             // The plain form puts the gold layer at the end of the one foil's list, so a second
             // foil means more layers for the same foil. A further row below splits the layer
             // group instead of the foil and has the same plain form, so both ways must lead to
             // the same written file.
             expect_layers(spectrum().beam.beamfoil.foillayers, {{50, "C"}, {11, "Au"}});
             // The distance is given in the first beamfoil alone. The second one, which has no
             // distance, must leave it as it was read.
             expect_quantity(spectrum().beam.beamfoil.foildistancetosample, 10, "mm");
         }},
        {"two reactions groups in one spectrum",
         "twice-reactions.xml",
         kWhole,
         {{"</reactions>", "</reactions><reactions><reactionlist>" + kSecondReaction +
                               "</reactionlist></reactions>"}},
         {{"</reactionlist>", kSecondReaction + "</reactionlist>"}},
         [] {
             // The technique belongs to the first reactions group, and the second brings just a
             // reaction list. It has to survive the second opening of the group.
             const auto& r = spectrum().reactions;
             EXPECT_EQ(r.technique.str(), "RBS");
             ASSERT_EQ(r.reactionlist.nreaction, 2);
             EXPECT_EQ(r.reactionlist.reaction(1).initialtargetparticle.str(), "28Si");
             // The added reaction gives no final target, so this value can be right only if the
             // first reaction kept its own fields while the second was read into the next entry.
             EXPECT_EQ(r.reactionlist.reaction(1).finaltargetparticle.str(), "28Si");
             EXPECT_EQ(r.reactionlist.reaction(2).initialtargetparticle.str(), "16O");
         }},
        {"two detection groups in one spectrum",
         "twice-detection.xml",
         kWhole,
         {{"</detection>", "</detection>\n<detection><slitsaftersample>" + kSecondSlit +
                               "</slitsaftersample></detection>"}},
         {{"</slitsaftersample>", kSecondSlit + "</slitsaftersample>"}},
         [] {
             // A second detection group is merged down to the slit list inside it, two levels
             // below the tag that is repeated.
             const auto& slits = spectrum().detection.slitsaftersample;
             ASSERT_EQ(slits.nslit, 2);
             expect_quantity(slits.slit(1).slitdistancetosample, 20, "mm");
             // The shape belongs to slit 1, and the added slit has none; this shows that the new
             // entry was not written over the old one.
             EXPECT_EQ(slits.slit(1).slitshape.shape.str(), "circular");
             expect_quantity(slits.slit(2).slitdistancetosample, 30, "mm");
             // The slits before the sample are a list of the same kind in the beam. Their count of
             // 1 shows that the added slit was counted for the right list.
             EXPECT_EQ(spectrum().beam.slitsbeforesample.nslit, 1);
         }},
        {"two stopping foils in one detection",
         "twice-stoppingfoil.xml",
         kWhole,
         {{"</stoppingfoil>", "</stoppingfoil><stoppingfoil><foillayers>" +
                                  foil_layer("7000", "Al") + "</foillayers></stoppingfoil>"}},
         {{"</foillayers></stoppingfoil>",
           foil_layer("7000", "Al") + "</foillayers></stoppingfoil>"}},
         [] {
             // The layer of the base has a thickness and no elements, hence the blank name, and
             // the added layer has aluminium. The pair shows that an element goes to the layer it
             // stands in and not to the first of the list.
             expect_layers(spectrum().detection.stoppingfoil.foillayers,
                           {{6000, ""}, {7000, "Al"}});
         }},
        // the layers of one foil in two groups
        {"beam foil layers in two groups",
         "twice-beamfoil-foillayers.xml",
         kWhole,
         {{"</foillayers></beamfoil>",
           "</foillayers><foillayers>" + foil_layer("11", "Au") + "</foillayers></beamfoil>"}},
         {{"</foillayers></beamfoil>", foil_layer("11", "Au") + "</foillayers></beamfoil>"}},
         [] {
             // Here the foil is given once and its layer group twice. The checked layers are those
             // of the row with two beam foils, in the same order.
             expect_layers(spectrum().beam.beamfoil.foillayers, {{50, "C"}, {11, "Au"}});
         }},
        {"stopping foil layers in two groups",
         "twice-stoppingfoil-foillayers.xml",
         kWhole,
         {{"</foillayers></stoppingfoil>", "</foillayers><foillayers>" + foil_layer("7000", "Al") +
                                               "</foillayers></stoppingfoil>"}},
         {{"</foillayers></stoppingfoil>",
           foil_layer("7000", "Al") + "</foillayers></stoppingfoil>"}},
         [] {
             // The stopping foil split at its layer group must give the layers that two stopping
             // foils give above.
             expect_layers(spectrum().detection.stoppingfoil.foillayers,
                           {{6000, ""}, {7000, "Al"}});
         }},
        {"start foil layers in two groups",
         "twice-startfoil.xml",
         kWhole,
         {{"</startfoil>", "</startfoil><startfoil>" + foil_layer("6", "C") + "</startfoil>"}},
         {{"</startfoil>", foil_layer("6", "C") + "</startfoil>"}},
         [] {
             // A start foil holds its layers directly, with no foillayers group between, so the
             // repeated tag is the list's parent itself. The stop foil next to it has the same
             // type and must keep its single layer of 7 nm.
             const idf_tof& tof = spectrum().detection.detector.tof;
             expect_layers(tof.startfoil, {{5, ""}, {6, "C"}});
             expect_layers(tof.stopfoil, {{7, ""}});
         }},
        {"entrance window layers in two groups",
         "twice-entrancewindow.xml",
         kWhole,
         {{"</entrancewindow>",
           "</entrancewindow>\n<entrancewindow>" + foil_layer("20", "Au") + "</entrancewindow>"}},
         {{"</entrancewindow>", foil_layer("20", "Au") + "</entrancewindow>"}},
         [] {
             // The detector has several lists of layers side by side. The added window layer of 20
             // nm must join the window, while the detector layers keep their one entry of 300000
             // nm.
             const idf_detector& d = spectrum().detection.detector;
             expect_layers(d.entrancewindow, {{10, ""}, {20, "Au"}});
             expect_layers(d.detectorlayers, {{300000, ""}});
             // The dead layer is one layer and not a list, so its elements are reached without an
             // index. Its silicon must not be mixed up with the gold of the window layer added
             // just before.
             ASSERT_EQ(d.deadlayer.layerelements.nlayerelement, 1);
             EXPECT_EQ(d.deadlayer.layerelements.layerelement(1).name.str(), "Si");
         }},
        // attributes in single quotes, blanks, tabs and line ends inside tags
        {"attributes in single quotes",
         "attributes-single-quotes.xml",
         kWhole,
         {{"<density units=\"g/cm3\">", "<density units='g/cm3' uncertainty='0.01'>"},
          {"mode=\"FWHM\">1.5", "mode='FWHM'>1.5"}},
         {{"<density units=\"g/cm3\">", "<density units=\"g/cm3\" uncertainty=\"0.01\">"}},
         [] {
             // The change does two things, it adds an uncertainty and it turns quotes. The plain
             // form has to add the uncertainty too, in double quotes, or the two written files
             // would differ for a reason that has nothing to do with quotes. The mode needs no
             // plain change, as the base has it in double quotes.
             const idf_quantity& d = SAMPLE.elementsandmolecules.elements.element(1).density;
             expect_quantity(d, 2.33f, "g/cm3");
             // The constant has to be 0.01f: the field holds single precision, and the double 0.01
             // is another number, so a comparison with it would fail.
             EXPECT_EQ(d.uncertainty, 0.01f);
             EXPECT_EQ(spectrum().beam.beamenergyspread.mode.str(), "FWHM");
         }},
        {"blanks before the end of tags",
         "blank-before-tag-end.xml",
         kWhole,
         {{"<users><user>Cy</user></users>", "<users ><user >Cy</user >\n</users\t>"}},
         {},
         [] {
             // XML allows white space before the end of an opening or closing tag, though not
             // directly after its opening bracket, which the third test shows to be refused. The
             // line end between the two closing tags must not become part of the name or count as
             // a second user.
             ASSERT_EQ(SAMPLE.usersnotes.users.nusers, 1);
             EXPECT_EQ(SAMPLE.usersnotes.users.user(1).str(), "Cy");
         }},
        {"tabs, blanks and a line end between attributes",
         "attributes-tabs-line-ends.xml",
         kWhole,
         {{"<beamenergyspread units=\"keV\" mode=\"FWHM\">",
           "<beamenergyspread\tunits = \"keV\"\n\t mode=\"FWHM\"\t>"}},
         {},
         [] { expect_quantity(spectrum().beam.beamenergyspread, 1.5f, "keV"); }},
        {"an element closed in its tag with a blank",
         "self-closed-with-blank.xml",
         kWhole,
         {{"<molecules><nmolecules>1</nmolecules><molecule><name>SiO2</name></molecule></"
           "molecules>",
           "<molecules />"}},
         {{"<molecules><nmolecules>1</nmolecules><molecule><name>SiO2</name></molecule></"
           "molecules>",
           "<molecules></molecules>"}},
         [] { EXPECT_EQ(IDFNMOLECULES, 0); }},
        // CDATA sections, comments and processing instructions inside contents
        {"a CDATA section in a text",
         "cdata-in-text.xml",
         kWhole,
         {{"<description>every subtree</description>",
           "<description><![CDATA[every <sub>tree & more]]></description>"}},
         {{"<description>every subtree</description>",
           "<description>every &lt;sub&gt;tree &amp; more</description>"}},
         [] { EXPECT_EQ(SAMPLE.description.str(), "every <sub>tree & more"); }},
        {"a CDATA section over two lines of numbers",
         "cdata-over-lines.xml",
         kWhole,
         {{"<y>10 20 30</y>", "<y><![CDATA[10 20\n30]]></y>"}},
         {},
         [] {
             // Numbers in a list are parted by white space, and a line end is as good as a blank.
             // The section holds 10 20, a line end and 30, which makes three numbers, the last at
             // index 3.
             const auto& y = spectrum().data.simpledata.y;
             ASSERT_EQ(y.size, 3);
             EXPECT_EQ(y(3), 30.0f);
         }},
        {"a comment inside numbers",
         "comment-in-numbers.xml",
         kWhole,
         {{"<y>10 20 30</y>", "<y>10 2<!-- -->0 30</y>"}},
         {},
         [] {
             // The comment splits the text into the pieces "10 2" and "0 30". They have to be
             // joined before numbers are looked for: joined they give 10 20 30, while taken one by
             // one they would give the four numbers 10, 2, 0 and 30, and the size would be 4.
             const auto& y = spectrum().data.simpledata.y;
             ASSERT_EQ(y.size, 3);
             EXPECT_EQ(y(1), 10.0f);
             EXPECT_EQ(y(2), 20.0f);
         }},
        {"a comment over a line end inside numbers",
         "comment-over-line-end.xml",
         kWhole,
         {{"<y>10 20 30</y>", "<y>10 2<!-- a\n b -->0 30</y>"}},
         {},
         [] { EXPECT_EQ(spectrum().data.simpledata.y(2), 20.0f); }},
        {"a comment inside a word of a text",
         "comment-in-text.xml",
         kWhole,
         {{"<description>every subtree</description>",
           "<description>every sub<!-- c -->tree</description>"}},
         {},
         [] { EXPECT_EQ(SAMPLE.description.str(), "every subtree"); }},
        {"a processing instruction inside a sample",
         "instruction-in-sample.xml",
         kWhole,
         {{"<description>", "<?qvr-note a b?>\n<description>"}},
         {},
         [] { EXPECT_EQ(SAMPLE.description.str(), "every subtree"); }},
        {"a processing instruction inside numbers and before the root",
         "instruction-in-numbers.xml",
         kWhole,
         {{"<y>10 20 30</y>", "<y>10 2<?pi x?>0 30</y>"},
          {"<idf ", "<?xml-stylesheet href=\"a.xsl\"?>\n<idf "}},
         {},
         [] { EXPECT_EQ(spectrum().data.simpledata.y(2), 20.0f); }},
    };
    // The row number goes into the names of the files, so row 0 uses same0.xml, same0-plain.xml
    // and same0-0-once.xml, and a file left by one row is not taken for that of another.
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // one row at a time: a row that fails leaves the rows after it to run
        [&] {
            // The number is raised here, ahead of the first ASSERT, so a row that is left early
            // still uses up its number and the next row gets fresh names.
            const std::string name = "same" + std::to_string(row++);
            const std::string text = changed(c.base, c.change);
            expect_in_corpus(c.file, text);
            const std::string p = put(name + ".xml", text);
            // With an empty plain list this is a copy of the base document, so the changed
            // document is measured against the unchanged one.
            const std::string plain = put(name + "-plain.xml", changed(c.base, c.plain));

            EXPECT_EQ(validate(p), "");
            EXPECT_EQ(IDF_NSAMPLES, 1);
            // The validator has just set the count to 1. A value that no document here has makes
            // sure that the 1 found below comes from the sample count itself and is not left over
            // from the validator.
            IDF_NSAMPLES = 99;
            // The temporary FileName lives until the end of this statement, so its text is valid
            // for the whole call. A pointer to it must not be kept for a later line.
            GET_NSAMPLES_IDF(FileName(p).text);
            EXPECT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
            EXPECT_EQ(IDF_NSAMPLES, 1);
            // each form read, its values checked, written, and written from what was read back
            std::string written[2];
            // Form 0 is the changed document and form 1 the plain one. Both go through the same
            // steps, and the file written first is kept under the number of the form for the
            // comparison after the loop.
            for (int form = 0; form < 2; ++form) {
                const std::string& source = form == 0 ? p : plain;
                SCOPED_TRACE(form == 0 ? "as changed" : "in its plain form");
                // If the read fails, the row ends here. Going on would check and write whatever
                // SAMPLE still holds, possibly the values of the form or row before.
                ASSERT_EQ(read(source), "");
                c.holds();
                const std::string once = path(name + "-" + std::to_string(form) + "-once.xml");
                const std::string twice = path(name + "-" + std::to_string(form) + "-twice.xml");
                ASSERT_EQ(write(once), "");
                EXPECT_EQ(validate(once), "");
                // The written file is read back into SAMPLE, so the checks that follow look at
                // what the writer put into the file and not at what was read from the source.
                ASSERT_EQ(read(once), "");
                c.holds();
                ASSERT_EQ(write(twice), "");
                written[form] = contents(once);
                // Reading its own file and writing it again must change nothing. A value that lost
                // digits in writing, or an entry that was doubled in reading, would show here as a
                // difference between the first and the second file.
                EXPECT_EQ(contents(twice), written[form]);
            }
            // This is reached when both forms went through all their steps. It covers the whole
            // document, also the fields that the row's own checks do not look at.
            EXPECT_EQ(written[0], written[1]);
        }();
    }
}

// The validator, the sample count and the reader must agree on the whole text of the message, so a
// change to the wording or to the order of checks in one of them has to be made in the other two
// as well. Where a document breaks two rules, as with a wrong unit and a word after the root, the
// row fixes which message wins.
TEST_F(XmlForms, WhatIsNoXmlOrOutsideTheTableIsRefusedByAllThreeAlike) {
    const struct {
        const char* what;
        const char* file;
        std::string base;
        Changes change;
        std::string message;
    } cases[] = {
        // not well-formed
        {"a value without quotes",
         "attribute-without-quotes.xml",
         kLayers,
         {{"<concentration units=\"fraction\" uncertainty=\"0.01\">",
           "<concentration units=fraction uncertainty=\"0.01\">"}},
         "XML error in line 10, column 66: not well-formed (invalid token)"},
        {"two attributes without a blank between them",
         "attributes-without-blank.xml",
         kLayers,
         {{"units=\"fraction\" uncertainty=\"0.01\"", "units=\"fraction\"uncertainty=\"0.01\""}},
         "XML error in line 10, column 76: not well-formed (invalid token)"},
        {"an attribute without a value",
         "attribute-without-value.xml",
         kLayers,
         {{"<sample>", "<sample id>"}},
         "XML error in line 3, column 11: not well-formed (invalid token)"},
        {"a closing tag with an attribute",
         "closing-tag-with-attribute.xml",
         kLayers,
         {{"</sample>", "</sample id=\"a\">"}},
         "XML error in line 17, column 10: not well-formed (invalid token)"},
        {"an xml declaration inside the root",
         "declaration-inside-root.xml",
         kLayers,
         {{"<sample>", "<?xml version=\"1.0\"?>\n<sample>"}},
         "XML error in line 3, column 1: XML or text declaration not at start of entity"},
        {"a CDATA section that never ends",
         "cdata-never-ends.xml",
         kWhole,
         {{"<description>every", "<description><![CDATA[every"}},
         "XML error in line 88, column 1: unclosed CDATA section"},
        {"a processing instruction that never ends",
         "instruction-never-ends.xml",
         kLayers,
         {{"<sample>", "<sample><?pi"}},
         "XML error in line 3, column 9: unclosed token"},
        // tags outside the parent the table gives them, the root included
        {"a beam's number between two samples",
         "root-beamZ-between-samples.xml",
         kLayers,
         {{"</sample>\n</idf>", "</sample>\n<beamZ>2</beamZ>\n<sample></sample>\n</idf>"}},
         "tag idf cannot have as child tag beamZ"},
        {"a structure layer before the first sample",
         "root-layer-before-sample.xml",
         kLayers,
         {{"<sample>", "<layer><layerthickness units=\"nm\">5</layerthickness></layer>\n<sample>"}},
         "tag idf cannot have as child tag layer"},
        {"the document's attributes between two samples",
         "root-attributes-between-samples.xml",
         kLayers,
         {{"</sample>\n</idf>",
           "</sample>\n<attributes><idfversion>1.02</idfversion></attributes>\n<sample></sample>"
           "\n</idf>"}},
         "tag attributes of the document head comes after a sample"},
        {"the document's notes after a repository",
         "root-notes-after-repository.xml",
         kLayers,
         {{"<sample>", "<repository></repository>\n<notes><note>n</note></notes>\n<sample>"}},
         "tag notes of the document head comes after a repository"},
        // a tag of the table in other case
        {"a density in capitals",
         "case-Density.xml",
         kWhole,
         {{"<density units=\"g/cm3\">2.33</density>", "<Density units=\"g/cm3\">2.33</Density>"}},
         "no namespace in non-idf tag:Density"},
        {"an efficiency in capitals",
         "case-Efficiency.xml",
         kWhole,
         {{"<efficiency>", "<Efficiency>"}, {"</efficiency>", "</Efficiency>"}},
         "no namespace in non-idf tag:Efficiency"},
        // text where no text belongs
        {"a word after the root",
         "text-after-root.xml",
         kLayers,
         {{"</idf>", "</idf>\njunk"}},
         "XML error in line 19, column 1: junk after document element"},
        {"a word after the root of a document without samples",
         "text-after-root-no-sample.xml",
         kLayers,
         {{"</idf>", "</idf>\njunk"},
          {"<sample>", "<users><user>u</user></users>\n<!-- <sample>"},
          {"</sample>", "</sample> -->"}},
         "XML error in line 20, column 1: junk after document element"},
        // the validator gives the message of the other two where its own checks also fail
        {"a unit the table lacks, and a word after the root",
         "text-after-root-and-unit.xml",
         kWhole,
         {{"<beamenergy units=\"keV\">", "<beamenergy units=\"kev\">"}, {"</idf>", "</idf>\njunk"}},
         "XML error in line 88, column 1: junk after document element"},
        {"an entity after the root",
         "entity-after-root.xml",
         kLayers,
         {{"</idf>", "</idf>\n&amp;\n"}},
         "XML error in line 19, column 1: not well-formed (invalid token)"},
        {"a word after a closing tag",
         "text-after-closing-tag.xml",
         kLayers,
         {{"</layerelements></layer>", "</layerelements></layer>stray"}},
         "text stray comes after the closing tag of layer"},
        {"a word in a group",
         "text-in-group.xml",
         kLayers,
         {{"<layers>", "<layers>stray"}},
         "group tag layers has content stray"},
        {"a word in an empty group",
         "text-in-empty-group.xml",
         kWhole,
         {{"<physics></physics>", "<physics>stray</physics>"}},
         "group tag physics has content stray"},
        // counts and dimensions that disagree with the entries they count
        {"a count of layers after its list",
         "count-after-list.xml",
         kLayers,
         {{"<nlayers>2</nlayers>", ""},
          {"</layers></layeredstructure>", "</layers><nlayers>5</nlayers></layeredstructure>"}},
         "tag nlayers holds 5, but its list holds 2 entries"},
        {"a count of layers given twice",
         "count-given-twice.xml",
         kLayers,
         {{"</layers></layeredstructure>", "</layers><nlayers>3</nlayers></layeredstructure>"}},
         "tag nlayers holds 3, but its list holds 2 entries"},
        {"a count of elements above its list",
         "count-of-elements.xml",
         kLayers,
         {{"<nelements>2</nelements>", "<nelements>3</nelements>"}},
         "tag nelements holds 3, but its list holds 2 entries"},
        {"a dimension above its axes",
         "dimension-above-axes.xml",
         kWhole,
         {{"<datadimensionx>1</datadimensionx>", "<datadimensionx>3</datadimensionx>"}},
         "Fewer xaxes entries than specified in datadimensionx in a complexdata"},
        {"a data entry of fewer items",
         "entry-of-fewer-items.xml",
         kWhole,
         {{"<dataentry><dataitem>1</dataitem><dataitem>0</dataitem></dataentry>",
           "<dataentry><dataitem>1</dataitem></dataentry>"}},
         "Fewer dataitem than specified in datadimensionx+datadimensiony in a complexdata"},
        {"a dimension below its axes",
         "dimension-below-axes.xml",
         kWhole,
         {{"<datadimensiony>1</datadimensiony>", "<datadimensiony>0</datadimensiony>"}},
         "More yaxes entries than specified in datadimensiony in a complexdata"},
    };
    // The loop needs no function around a row as the other two tables have, because its checks are
    // all EXPECT: a failure is recorded and the next row still runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = changed(c.base, c.change);
        expect_in_corpus(c.file, text);
        // The copy that is tested goes by the name it has in the corpus, so these names must
        // differ between rows.
        const std::string p = put(c.file, text);
        EXPECT_EQ(validate(p), c.message);
        // Set after the validator has run, so that the check below speaks of the sample count
        // alone.
        IDF_NSAMPLES = 99;
        GET_NSAMPLES_IDF(FileName(p).text);
        EXPECT_EQ(IDF_OK, kFalse);
        // The message is compared before the reader is called, as the reader reports through the
        // same global state.
        EXPECT_EQ(IDF_ERROR.str(), c.message);
        // A refused document leaves the caller's count as it was: the 99 must still stand, and
        // neither 0 nor the number of samples met before the error may be stored.
        EXPECT_EQ(IDF_NSAMPLES, 99);
        EXPECT_EQ(read(p, 1), c.message);
        EXPECT_EQ(IDF_OK, kFalse);
    }
}

}  // namespace

namespace {

// The forms that earlier campaigns found read otherwise by the validator, the sample count and
// the reader, each as a document of the kept corpus with one change. A row with a plain form
// means what that form means: all three take it, and the file written from it is the file
// written from the plain form, byte for byte. A row with a message is refused by all three with
// that message.
TEST_F(XmlForms, FormsThatOnceReadOtherwiseReadAsXmlMeansThem) {
    // It begins with a blank so that it can follow a tag name directly: the name abc:w with this
    // text behind it becomes a tag that declares its own prefix. Without that declaration the
    // document would be refused for an unbound prefix before the point of the row is reached.
    const std::string foreign = " xmlns:abc=\"urn:abc\"";
    // This must be the very text of the namespace in the base documents. Rows use it both to find
    // the default declaration of the root and to bind prefixes to the same namespace.
    const std::string kIdfNamespace = "http://idf.schemas.itn.pt";
    // The prefix i is bound here to the namespace that the base has as its default, so a tag with
    // this prefix must be taken as the same tag without one.
    const std::string idf_prefix = " xmlns:i=\"" + kIdfNamespace + "\"";
    // Unlike the two texts above, it has no blank in front. It is searched for as part of the root
    // tag, and the row that uses it puts the blanks on both sides itself, so it must match the
    // base character by character.
    const std::string xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    // Three rows expect this one message: an x given empty, an x left out, and an x that stands
    // just inside a group of another namespace. The percent signs and counter names are part of
    // the message's text and not placeholders to be filled in.
    const std::string kMeasuredX =
        "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%data%simpledata%x not "
        "equal to ndatapoints_idf";
    // Expected for a profile without its y and for one whose y is found solely in a group of
    // another namespace, since such a group is passed over with all it holds.
    const std::string kProfileY =
        "Number of points in sample%structure%pointbypointstructure%pbpelement("
        "npbp_element_idf_counter)%pbp(npbp_idf_counter)%y not equal to nlayerspbp_idf";
    // Joined behind a closing layer tag and a line end, this finds the border between the first
    // and the second layer of the base, as the first layer has no other layer before it. The three
    // rows on counts split the layer group there and put the tag back, so the second layer stays
    // whole.
    const std::string second_layer = "<layer><layerthickness units=\"nm\">";
    // An empty message marks a row that must be read, and then plain is the document it is
    // compared with, the base itself if plain is empty. A row with a message does not use plain. A
    // row without a file name is not kept in the corpus but is tested in the same way.
    const struct {
        const char* what;
        const char* file;  // the changed document in the corpus, where it is kept there
        std::string base;
        Changes change;
        Changes plain;        // the same document in its plain form, for a row that reads
        std::string message;  // the message of a row refused by all three
    } cases[] = {
        // a count among the parents of its list
        {"a layer count between two layer groups",
         "count-between-layer-groups.xml",
         kLayers,
         {{"<nlayers>2</nlayers>", ""},
          {"</layer>\n" + second_layer,
           "</layer>\n</layers><nlayers>2</nlayers><layers>" + second_layer}},
         {},
         ""},
        {"a layer count among three layer groups",
         "count-among-three-layer-groups.xml",
         kLayers,
         {{"<nlayers>2</nlayers>", ""},
          {"</layer>\n" + second_layer,
           "</layer>\n</layers><layers></layers><nlayers>2</nlayers><layers>" + second_layer}},
         {},
         ""},
        {"a layer count between two layer groups that disagrees with them",
         "count-between-layer-groups-disagrees.xml",
         kLayers,
         {{"<nlayers>2</nlayers>", ""},
          {"</layer>\n" + second_layer,
           "</layer>\n</layers><nlayers>3</nlayers><layers>" + second_layer}},
         {},
         "tag nlayers holds 3, but its list holds 2 entries"},
        // data entries
        {"a data entry without items",
         "data-entry-without-items.xml",
         kWhole,
         {{"</dataentry></dataentries>", "</dataentry><dataentry/></dataentries>"}},
         {},
         "Fewer dataitem than specified in datadimensionx+datadimensiony in a complexdata"},
        {"the dimensions of a complex table after its entries",
         "dimensions-after-entries.xml",
         kWhole,
         {{"<complexdata><datadimensions><datadimensionx>1</datadimensionx><datadimensiony>1"
           "</datadimensiony></datadimensions>",
           "<complexdata>"},
          {"</dataentries></complexdata>",
           "</dataentries><datadimensions><datadimensionx>1</datadimensionx><datadimensiony>1"
           "</datadimensiony></datadimensions></complexdata>"}},
         {},
         ""},
        // groups of another namespace are read past whole, what they hold included
        {"a measured x inside a group of another namespace",
         "idf-tag-in-foreign-group.xml",
         kLayers,
         {{"<simpledata><x>0 1 2</x>",
           "<simpledata><abc:w" + foreign + "><x>5 6 7</x></abc:w><x>0 1 2</x>"}},
         {{"<simpledata><x>0 1 2</x>", "<simpledata><x>0 1 2</x>"}},
         ""},
        {"a layer inside a group of another namespace",
         "layer-in-foreign-group.xml",
         kLayers,
         {{"</layers>", "<abc:g" + foreign +
                            "><layer><layerthickness units=\"nm\">5"
                            "</layerthickness></layer></abc:g></layers>"}},
         {{"</layers>", "</layers>"}},
         ""},
        {"a group of another namespace inside one of a third",
         "foreign-in-foreign-group.xml",
         kLayers,
         {{"</layers>", "<abc:g" + foreign +
                            "><def:h xmlns:def=\"urn:def\">t</def:h></abc:g>"
                            "</layers>"}},
         {{"</layers>", "</layers>"}},
         ""},
        // prefixes: a document refused only for a prefix it does not declare is not kept in the
        // corpus, as fuzzing from it would never reach the reader
        {"an undeclared prefix",
         nullptr,
         kLayers,
         {{"</layers>", "<abc:zz/></layers>"}},
         {},
         "XML error in line 14, column 1: unbound prefix"},
        {"an empty prefix",
         "empty-prefix.xml",
         kLayers,
         {{"</layers>", "<:zz/></layers>"}},
         {},
         "XML error in line 14, column 2: not well-formed (invalid token)"},
        // the declaration
        {"no declaration",
         "no-declaration.xml",
         kLayers,
         {{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""}},
         {{"<?xml", "<?xml"}},
         ""},
        {"a declaration after a comment",
         "declaration-after-comment.xml",
         kLayers,
         {{"<?xml", "<!-- c -->\n<?xml"}},
         {},
         "XML error in line 2, column 1: XML or text declaration not at start of entity"},
        {"a declaration after a blank line",
         "declaration-after-blank-line.xml",
         kLayers,
         {{"<?xml", "\n<?xml"}},
         {},
         "XML error in line 2, column 1: XML or text declaration not at start of entity"},
        // what is not well-formed
        {"a blank after the < of a tag",
         "blank-in-tag-start.xml",
         kLayers,
         {{"<layers>", "< layers>"}},
         {},
         "XML error in line 8, column 51: not well-formed (invalid token)"},
        {"a comment inside a tag",
         "comment-inside-tag.xml",
         kLayers,
         {{"<layerthickness units=\"nm\">", "<layerthickness units=\"nm\" <!-- c -->>"}},
         {},
         "XML error in line 12, column 35: not well-formed (invalid token)"},
        {"a reference to character 1",
         "reference-to-1.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si&#1;</name>"}},
         {},
         "XML error in line 5, column 18: reference to invalid character number"},
        {"a reference to a surrogate",
         "reference-to-surrogate.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si&#xD800;</name>"}},
         {},
         "XML error in line 5, column 18: reference to invalid character number"},
        {"a reference to character 0",
         "reference-to-0.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si&#0;</name>"}},
         {},
         "XML error in line 5, column 18: reference to invalid character number"},
        {"a reference beyond the last character",
         "reference-beyond-unicode.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si&#1114112;</name>"}},
         {},
         "XML error in line 5, column 18: reference to invalid character number"},
        {"an entity no declaration gives",
         "undeclared-entity.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si&nbsp;</name>"}},
         {},
         "XML error in line 5, column 18: undefined entity"},
        {"a bare ampersand",
         "bare-ampersand.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si & O</name>"}},
         {},
         "XML error in line 5, column 20: not well-formed (invalid token)"},
        {"the end of a CDATA section in a text",
         "cdata-end-in-text.xml",
         kLayers,
         {{"<name>Si</name>", "<name>Si]]></name>"}},
         {},
         "XML error in line 5, column 20: not well-formed (invalid token)"},
        // line ends given as references
        {"a line end given as a reference between numbers",
         "line-end-reference-in-numbers.xml",
         kLayers,
         {{"<x>0 1 2</x>", "<x>0&#10;1 2</x>"}},
         {{"<x>0 1 2</x>", "<x>0\n1 2</x>"}},
         ""},
        {"line ends given as references around a text",
         "line-end-references-around-text.xml",
         kWhole,
         {{"<axisname>channel</axisname></axis>", "<axisname>&#10;channel&#10;</axisname></axis>"}},
         {{"<axisname>channel</axisname></axis>", "<axisname>channel</axisname></axis>"}},
         ""},
        // entities and references decoded, as XML declares them
        {"an entity of a declaration outside the document",
         "entity-of-external-declaration.xml",
         kLayers,
         {{"<idf ", "<!DOCTYPE idf SYSTEM \"idf.dtd\">\n<idf "},
          {"<name>Si</name>", "<name>&si;</name>"}},
         {},
         "XML error in line 6: entity si is not declared"},
        {"an entity the document declares",
         "declared-entity.xml",
         kLayers,
         {{"<idf ", "<!DOCTYPE idf [<!ENTITY si \"Si\">]>\n<idf "},
          {"<name>Si</name>", "<name>&si;</name>"}},
         {{"<idf ", "<idf "}},
         ""},
        // the lists of an xy block: one absent, or only inside a group of another namespace
        // that is read past, is refused as one given empty; the error lists may be left out
        {"a measured x given empty",
         nullptr,
         kLayers,
         {{"<x>0 1 2</x>", "<x></x>"}},
         {},
         kMeasuredX},
        {"a measured spectrum without its x",
         nullptr,
         kLayers,
         {{"<x>0 1 2</x>", ""}},
         {},
         kMeasuredX},
        {"a measured x only inside a group of another namespace",
         nullptr,
         kLayers,
         {{"<x>0 1 2</x>", "<abc:w" + foreign + "><x>0 1 2</x></abc:w>"}},
         {},
         kMeasuredX},
        {"a spectrum of lines without its lines",
         nullptr,
         kLayers,
         {{"<datamode>simple</datamode><simpledata><x>0 1 2</x><y>10 20 30</y></simpledata>",
           "<datamode>line</datamode><linedata><y>10 20 30</y></linedata>"}},
         {},
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%data%linedata%x not "
         "equal to ndatapoints_idf"},
        {"a simulated spectrum without its x",
         nullptr,
         kWhole,
         {{"<x>0 1 2</x><xerror>0 0 0</xerror><y>9 19 29</y>",
           "<xerror>0 0 0</xerror><y>9 19 29</y>"}},
         {},
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%process%simulations%    "
         "simulation(nsimulation_idf_counter)%simpledata%x not equal to nsimpoints_idf"},
        {"a profile without its y",
         nullptr,
         kWhole,
         {{"<y>0.5 0.25</y>", ""}},
         {},
         kProfileY},
        {"a profile's y only inside a group of another namespace",
         nullptr,
         kWhole,
         {{"<y>0.5 0.25</y>", "<abc:w" + foreign + "><y>0.5 0.25</y></abc:w>"}},
         {},
         kProfileY},
        {"an efficiency curve without its x",
         nullptr,
         kWhole,
         {{"<x>100 200</x>", ""}},
         {},
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%calibrations%"
         "detectorefficiencies%detectorefficiency(ndetectorefficiency_idf_counter)%efficiency%x "
         "not equal to ndetectorefficiencyentries_idf"},
        {"a charge-state distribution without its y",
         nullptr,
         kWhole,
         {{"<y>0.3 0.7</y>", ""}},
         {},
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%beam%beamchargestate%y "
         "not equal to nbeamchargestate_idf"},
        {"a cross section table without its x",
         nullptr,
         kWhole,
         {{"<x>1000 2000</x>", ""}},
         {},
         "Number of points in cross section not equal to ncrosssectionpoints_idf"},
        {"a profile without its error lists",
         nullptr,
         kWhole,
         {{"<pbp><x>1 2</x><xerror>0 0</xerror><y>0.5 0.25</y><yerror>0 0</yerror>",
           "<pbp><x>1 2</x><y>0.5 0.25</y>"}},
         {},
         ""},
        // elements by the namespace their prefix or default declaration binds them to
        {"a layer thickness under a prefix bound to the IDF namespace",
         nullptr,
         kLayers,
         {{"<layerthickness units=\"nm\">100</layerthickness>",
           "<i:layerthickness" + idf_prefix + " units=\"nm\">100</i:layerthickness>"}},
         {},
         ""},
        {"a layer thickness under a prefix bound to the IDF namespace with a trailing slash",
         nullptr,
         kLayers,
         {{"<layerthickness units=\"nm\">100</layerthickness>",
           "<i:layerthickness xmlns:i=\"" + kIdfNamespace +
               "/\" units=\"nm\">100</i:layerthickness>"}},
         {},
         ""},
        {"a sample under a prefix bound to the IDF namespace",
         nullptr,
         kLayers,
         {{"<sample>", "<i:sample" + idf_prefix + ">"}, {"</sample>", "</i:sample>"}},
         {},
         ""},
        {"a measured x under a prefix bound to the IDF namespace",
         nullptr,
         kLayers,
         {{"<x>0 1 2</x>", "<i8:x xmlns:i8=\"" + kIdfNamespace + "\">0 1 2</i8:x>"}},
         {},
         ""},
        {"the root under a prefix bound to the IDF namespace",
         nullptr,
         kLayers,
         {{"<idf ", "<i:idf" + idf_prefix + " "}, {"</idf>", "</i:idf>"}},
         {},
         ""},
        // the writer does not write the engine's tag: a content that is no number shows
        // whether it is read
        {"the engine's tag under another prefix",
         nullptr,
         kWhole,
         {{"<y>0.5 0.25</y><yerror>0 0</yerror>",
           "<y>0.5 0.25</y><yerror>0 0</yerror><e:iong xmlns:e=\"urn:qvr:idf\">x</e:iong>"}},
         {},
         "error reading number in tag qvr:iong with content x"},
        {"the engine's prefix bound to another namespace",
         nullptr,
         kWhole,
         {{"<y>0.5 0.25</y><yerror>0 0</yerror>",
           "<y>0.5 0.25</y><yerror>0 0</yerror><qvr:iong xmlns:qvr=\"urn:abc\">x</qvr:iong>"}},
         {},
         ""},
        {"a layer of another default namespace",
         nullptr,
         kLayers,
         {{"</layers>", "<layer xmlns=\"urn:other\"><layerthickness units=\"nm\">5"
                        "</layerthickness></layer></layers>"}},
         {},
         ""},
        {"a density of another default namespace",
         nullptr,
         kLayers,
         {{"<density units=\"g/cm3\">2.33</density>",
           "<density xmlns=\"urn:other\" units=\"g/cm3\">2.33</density>"}},
         {{"<density units=\"g/cm3\">2.33</density>", ""}},
         ""},
        {"a density of no namespace",
         nullptr,
         kLayers,
         {{"<density units=\"g/cm3\">", "<density xmlns=\"\" units=\"g/cm3\">"}},
         {},
         "no namespace in non-idf tag:density"},
        {"a root of another default namespace",
         nullptr,
         kLayers,
         {{"xmlns=\"" + kIdfNamespace + "\"", "xmlns=\"urn:other\""}},
         {},
         "first tag in file is not the idf tag"},
        {"a root of no namespace",
         nullptr,
         kLayers,
         {{" xmlns=\"" + kIdfNamespace + "\"", ""}},
         {},
         "first tag in file is not the idf tag"},
        {"a root of another namespace under the IDF namespace's prefix",
         nullptr,
         kLayers,
         {{"<idf ", "<i:idf xmlns:i=\"urn:other\" "}, {"</idf>", "</i:idf>"}},
         {},
         "first tag in file is not the idf tag"},
        // reals that single precision cannot hold
        {"a density beyond single precision",
         nullptr,
         kLayers,
         {{">2.33</density>", ">1e39</density>"}},
         {},
         "error in read_idf_realquantity, when reading tag density with content 1e39"},
        {"a density below single precision",
         nullptr,
         kLayers,
         {{">2.33</density>", ">1e-50</density>"}},
         {},
         "error in read_idf_realquantity, when reading tag density with content 1e-50"},
        {"a density below double precision",
         nullptr,
         kLayers,
         {{">2.33</density>", ">1e-400</density>"}},
         {},
         "error in read_idf_realquantity, when reading tag density with content 1e-400"},
        {"a layer thickness below single precision",
         nullptr,
         kLayers,
         {{">100</layerthickness>", ">1e-50</layerthickness>"}},
         {},
         "error in read_idf_realquantity, when reading tag layerthickness with content 1e-50"},
        {"a measured count below single precision",
         nullptr,
         kLayers,
         {{"<y>10 20 30</y>", "<y>10 2e-46 30</y>"}},
         {},
         "error reading number in tag y with content 10 2e-46 30"},
        {"a zero written small",
         nullptr,
         kLayers,
         {{">2.33</density>", ">0.0e-50</density>"}},
         {{"<density units=\"g/cm3\">2.33</density>", ""}},
         ""},
        // the root: of the IDF namespace under any prefix, asking for the schema instance
        // namespace and its schema location by their namespace, under any prefix
        {"the root under a prefix bound to the IDF namespace, and no default namespace",
         "root-under-prefix.xml",
         kLayers,
         {{"<idf " + xsi + " xmlns=", "<i:idf " + xsi + " xmlns:i="},
          {"<sample>", "<sample xmlns=\"" + kIdfNamespace + "\">"},
          {"</idf>", "</i:idf>"}},
         {},
         ""},
        {"the schema instance namespace under another prefix",
         "schema-instance-other-prefix.xml",
         kLayers,
         {{"xmlns:xsi=", "xmlns:s="}, {"xsi:schemaLocation=", "s:schemaLocation="}},
         {},
         ""},
        {"the schema instance namespace with a trailing slash",
         nullptr,
         kLayers,
         {{"XMLSchema-instance\"", "XMLSchema-instance/\""}},
         {},
         ""},
        // the IDF namespace with one trailing slash, and no more
        {"the root of the IDF namespace with a trailing slash",
         nullptr,
         kLayers,
         {{"xmlns=\"" + kIdfNamespace + "\"", "xmlns=\"" + kIdfNamespace + "/\""}},
         {},
         ""},
        {"the root of the IDF namespace with two trailing slashes",
         nullptr,
         kLayers,
         {{"xmlns=\"" + kIdfNamespace + "\"", "xmlns=\"" + kIdfNamespace + "//\""}},
         {},
         "first tag in file is not the idf tag"},
        {"the root of the IDF namespace with three trailing slashes",
         nullptr,
         kLayers,
         {{"xmlns=\"" + kIdfNamespace + "\"", "xmlns=\"" + kIdfNamespace + "///\""}},
         {},
         "first tag in file is not the idf tag"},
        {"a density under a prefix bound to the IDF namespace with two trailing slashes",
         nullptr,
         kLayers,
         {{"<density units=\"g/cm3\">2.33</density>",
           "<i:density xmlns:i=\"" + kIdfNamespace + "//\" units=\"g/cm3\">2.33</i:density>"}},
         {{"<density units=\"g/cm3\">2.33</density>", ""}},
         ""},
        // the version of the XML declaration
        {"an XML declaration of version 1.1",
         "xml-version-1.1.xml",
         kLayers,
         {{"version=\"1.0\"", "version=\"1.1\""}},
         {},
         ""},
        {"an XML declaration of version 2.0",
         nullptr,
         kLayers,
         {{"version=\"1.0\"", "version=\"2.0\""}},
         {},
         "XML error in line 1: the XML declaration gives version 2.0, not 1. followed by digits"},
        {"an XML declaration of version 1",
         nullptr,
         kLayers,
         {{"version=\"1.0\"", "version=\"1\""}},
         {},
         "XML error in line 1: the XML declaration gives version 1, not 1. followed by digits"},
        // texts longer than their fields, in any sample: one message from all three
        {"a description longer than its field",
         nullptr,
         kWhole,
         {{"<description>every subtree</description>",
           "<description>" + std::string(101, 'd') + "</description>"}},
         {},
         "text in tag description with content " + std::string(100, 'd') +
             " is longer than 100 characters"},
        {"a description longer than its field in a second sample",
         "description-too-long-second-sample.xml",
         kLayers,
         {{"</sample>\n</idf>",
           "</sample>\n<sample><description>" + std::string(101, 'd') +
               "</description></sample>\n</idf>"}},
         {},
         "text in tag description with content " + std::string(100, 'd') +
             " is longer than 100 characters"},
        {"a user of the document longer than its field",
         nullptr,
         kWhole,
         {{"<user>Ann</user>", "<user>" + std::string(101, 'u') + "</user>"}},
         {},
         "text in tag user with content " + std::string(100, 'u') +
             " is longer than 100 characters"},
        {"a user of a sample longer than its field",
         nullptr,
         kWhole,
         {{"<user>Cy</user>", "<user>" + std::string(101, 'u') + "</user>"}},
         {},
         "text in tag user with content " + std::string(100, 'u') +
             " is longer than 100 characters"},
        {"an element name longer than its field",
         nullptr,
         kLayers,
         {{"<name>Si</name>", "<name>" + std::string(101, 'n') + "</name>"}},
         {},
         "text in tag name with content " + std::string(100, 'n') +
             " is longer than 100 characters"},
        {"a roughness longer than its field",
         nullptr,
         kLayers,
         {{"</layers></layeredstructure>",
           "</layers><roughness>" + std::string(1001, 'r') + "</roughness></layeredstructure>"}},
         {},
         "text in tag roughness with content " + std::string(100, 'r') +
             " is longer than 1000 characters"},
        {"a word of a line list longer than its field",
         nullptr,
         kLayers,
         {{"<datamode>simple</datamode><simpledata><x>0 1 2</x><y>10 20 30</y></simpledata>",
           "<datamode>line</datamode><linedata><line>K L " + std::string(21, 'w') +
               "</line><y>10 20 30</y></linedata>"}},
         {},
         "text in tag line with content " + std::string(21, 'w') +
             " is longer than 20 characters"},
        {"a technique outside its list and longer than its field",
         nullptr,
         kWhole,
         {{"<technique>RBS</technique>", "<technique>RBSRBS</technique>"}},
         {},
         "text in tag technique with content RBSRBS is longer than 5 characters"},
        // reals that seven digits cannot hold
        {"integers that single precision holds and seven digits do not",
         "reals-of-eight-digits.xml",
         kLayers,
         {{"<y>10 20 30</y>", "<y>12345678 16777215 7</y>"}},
         {{"<y>10 20 30</y>", "<y>1.2345678E7 0.16777215E+08 7.0</y>"}},
         ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The function around a row serves two purposes: an ASSERT that fails leaves this row
        // alone, and the return at the end of the refused case skips the steps for documents that
        // are read.
        [&] {
            // The names start otherwise than those of the first table, and the number is raised
            // before any check can end the row.
            const std::string name = "xml" + std::to_string(row++);
            const std::string text = changed(c.base, c.change);
            // A row may have a null name, which must not reach expect_in_corpus, as a std::string
            // cannot be made from a null pointer.
            if (c.file) expect_in_corpus(c.file, text);
            const std::string p = put(name + ".xml", text);
            if (!c.message.empty()) {
                EXPECT_EQ(validate(p), c.message);
                // Set anew for each refused row, so that the check below proves that the sample
                // count did not store a number.
                IDF_NSAMPLES = 99;
                GET_NSAMPLES_IDF(FileName(p).text);
                EXPECT_EQ(IDF_OK, kFalse);
                // A text that is too long is quoted up to 100 characters: 101 letters d appear as
                // 100, and 1001 letters r also as 100, although that field takes 1000. Shorter
                // ones are quoted whole, such as 21 letters w for a field of 20, or RBSRBS for a
                // field of 5.
                EXPECT_EQ(IDF_ERROR.str(), c.message);
                EXPECT_EQ(IDF_NSAMPLES, 99);
                // For numbers, the limits are those of single precision. 1e39 lies above its
                // largest value, about 3.4e38, while 2e-46 and 1e-50 lie below its smallest, about
                // 1.4e-45, and would turn into 0. They are refused and not rounded, but 0.0e-50 is
                // a true zero and belongs to a row that reads.
                EXPECT_EQ(read(p, 1), c.message);
                EXPECT_EQ(IDF_OK, kFalse);
                // Nothing was read, so there is nothing to write or compare, and no plain document
                // is made.
                return;
            }
            EXPECT_EQ(validate(p), "");
            // The rows that read have one sample, as their bases do. A sample or layer in a
            // comment or in a group of another namespace must not add to the count.
            EXPECT_EQ(IDF_NSAMPLES, 1);
            GET_NSAMPLES_IDF(FileName(p).text);
            EXPECT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
            EXPECT_EQ(IDF_NSAMPLES, 1);
            std::string written[2];
            // What plain leaves out shows what the change means. For a density in a namespace that
            // is not IDF's, such as one with two trailing slashes, the plain form has no density,
            // so the tag must be ignored. A density of zero has the same plain form, so the writer
            // must treat it as one not given.
            const std::string plain = put(name + "-plain.xml", changed(c.base, c.plain));
            for (int form = 0; form < 2; ++form) {
                SCOPED_TRACE(form == 0 ? "as changed" : "in its plain form");
                // The read must succeed before anything is written, or the file would hold what an
                // earlier read left in SAMPLE.
                ASSERT_EQ(read(form == 0 ? p : plain), "");
                const std::string once = path(name + "-" + std::to_string(form) + ".xml");
                ASSERT_EQ(write(once), "");
                // The writer's own output has to pass the validator, whatever form the source had.
                EXPECT_EQ(validate(once), "");
                written[form] = contents(once);
            }
            // These rows have no checks of single values, so the plain form is the measure of what
            // should have been read. The numbers 12345678 16777215 7 and the same three written
            // with exponents must, for example, give one and the same file.
            EXPECT_EQ(written[0], written[1]);
        }();
    }
}

// A real that single precision holds and seven digits do not is written with the digits it
// needs, and reads back as itself: 12345678 and 16777215 (2^24 - 1) are exact in single
// precision, and seven digits would give 12345680 and 16777220.
TEST_F(XmlForms, ARealWrittenReadsBackAsTheSameValue) {
    // Between 2^23 and 2^24, that is from 8388608 to 16777216, neighbouring single precision
    // numbers are 1 apart. Both large values lie in that range, so the loss of their last digit
    // would give another number and not just another spelling.
    const std::string p = put("reals.xml", changed(kLayers, {{"<y>10 20 30</y>",
                                                              "<y>12345678 16777215 7</y>"}}));
    // The check runs once on the document as given and once on the file written from it. An ASSERT
    // in here leaves this function alone, and the test goes on with its next step.
    auto expect_values = [] {
        const auto& y = spectrum().data.simpledata.y;
        // The size is asserted first, because the indices 1 to 3 below are valid for a list of
        // three numbers.
        ASSERT_EQ(y.size, 3);
        EXPECT_EQ(y(1), 12345678.0f);
        EXPECT_EQ(y(2), 16777215.0f);
        EXPECT_EQ(y(3), 7.0f);
    };
    ASSERT_EQ(read(p), "");
    expect_values();
    const std::string once = path("reals-once.xml"), twice = path("reals-twice.xml");
    // The search that follows expects the first two numbers with eight digits and the 7 with
    // seven, so digits are added number by number and not for the whole line. It also fixes the
    // spacing and the line ends around the three.
    ASSERT_EQ(write(once), "");
    // the value that seven digits hold is written as it always was
    EXPECT_NE(contents(once).find("\n 0.12345678E+08  0.16777215E+08  0.7000000E+01\n"),
              std::string::npos)
        << contents(once);
    EXPECT_EQ(validate(once), "");
    // From here on SAMPLE holds what the file says, which makes the second check of the values a
    // check of the written digits.
    ASSERT_EQ(read(once), "");
    expect_values();
    ASSERT_EQ(write(twice), "");
    // A second round must give the same bytes, so the choice of seven or eight digits depends on
    // the value alone and not on how it was spelt in the source.
    EXPECT_EQ(contents(twice), contents(once));
}

// Fuzzing from the kept corpus reaches the reader: no document of it is refused only because
// it uses a prefix that it does not declare.
TEST_F(XmlForms, TheCorpusDeclaresThePrefixesItUses) {
    // Counts the documents of both folders together, so a file kept in both counts twice.
    int files = 0;
    for (const char* folder : {"idf_validate", "idf_read"}) {
        const std::string dir = kCorpus + "/" + folder;
        DIR* d = ::opendir(dir.c_str());
        // This has to stop the test, as readdir must not be given a null pointer. The usual cause
        // of a null is that the folder does not exist under the corpus path.
        ASSERT_NE(d, nullptr) << dir;
        // readdir returns null at the end of the folder and gives the entries in no fixed order,
        // the folder itself and its parent among them.
        while (dirent* e = ::readdir(d)) {
            // A copy is made because the entry belongs to the open folder and may be overwritten
            // by the next call of readdir.
            const std::string n = e->d_name;
            // The length is tested first, since for a name of fewer than four characters size() -
            // 4 wraps to a huge number and substr throws. Five characters are the least for a name
            // with something before .xml. The entries for the folder itself and its parent are
            // dropped here as well.
            if (n.size() < 5 || n.substr(n.size() - 4) != ".xml") continue;
            ++files;
            // Other messages are allowed, as the corpus keeps many documents that are meant to be
            // refused. It is an EXPECT so that the loop goes on to name further files and the
            // folder is closed afterwards.
            EXPECT_EQ(validate(dir + "/" + n).find("unbound prefix"), std::string::npos)
                << folder << "/" << n;
        }
        ::closedir(d);
    }
    // Without a lower limit the test would pass on empty folders, where the loop has nothing to
    // check. Removing documents until fewer than 100 remain in both folders together makes it
    // fail.
    EXPECT_GE(files, 100);
}

// A document of no sample: the validator and the sample count take it, and the reader says
// that it holds none, whether the root is empty or holds the head of the document.
TEST_F(XmlForms, ADocumentOfNoSampleSaysSo) {
    // The sample is not cut out but put inside a comment, from its opening to its closing tag. XML
    // does not allow two hyphens in a row within a comment, so this works as long as the sample of
    // the base holds none. The second document adds a user to the head, so the root then has
    // content but still no sample.
    for (const Changes& change :
         {Changes{{"<sample>", "<!-- <sample>"}, {"</sample>", "</sample> -->"}},
          Changes{{"<sample>", "<users><user>u</user></users>\n<!-- <sample>"},
                  {"</sample>", "</sample> -->"}}}) {
        // Both rounds use the same file name, which is enough because a document is fully tested
        // before the next is put in its place.
        const std::string p = put("no-sample.xml", changed(kLayers, change));
        EXPECT_EQ(validate(p), "");
        EXPECT_EQ(IDF_NSAMPLES, 0);
        // The count must store a real 0 here, unlike for a refused document, where the 99 stays.
        IDF_NSAMPLES = 99;
        GET_NSAMPLES_IDF(FileName(p).text);
        EXPECT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
        EXPECT_EQ(IDF_NSAMPLES, 0);
        // Here the three differ on purpose: the document is well-formed and within the tag table,
        // so the first two accept it, while the reader has no sample to give. It must report this
        // as an error and not leave the caller with an empty sample or an earlier one taken as
        // read.
        EXPECT_EQ(read(p, 1), "file holds no sample");
        EXPECT_EQ(IDF_OK, kFalse);
    }
}

}  // namespace
