// The validator, the sample count and the reader take every document alike, and what the
// library writes from a document it read passes its own validator and reads back to the same
// values. Each case is a document of the kept fuzz corpus with one change.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

// Names are looked up in the idf_validate folder only. The idf_read folder serves test_files
// alone.
std::string corpus_file(const std::string& name) {
    return Files::contents(std::string(SARNOW_FUZZ_CORPUS_DIR) + "/idf_validate/" + name);
}

// The corpus file with the first `from` replaced by `to` (nothing changed when both are blank).
std::string changed(const std::string& name, const std::string& from, const std::string& to) {
    // An empty text means that the corpus file gave nothing. The checks here are EXPECT and not
    // ASSERT because an ASSERT can only stand in a function that returns void.
    std::string text = corpus_file(name);
    EXPECT_FALSE(text.empty()) << name;
    if (from.empty()) return text;
    // Only the first match is changed, so in a document where the tag occurs several times the
    // change lands on the earliest one.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << name << ": " << from;
    // The EXPECT above does not stop the function, and replacing at npos would throw out_of_range,
    // so the position is tested again.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const std::string kWhole = "whole-document.xml";  // every subtree, one sample
const std::string kLayers = "layers.xml";         // a two-layer structure, one sample

// Builds a complete list of two parameters in the order that expect_parameters assumes, keV first
// and keV/channel second. calibration("5", "3") must read back as the values 5 and 3.
std::string calibration(const char* offset, const char* gain) {
    return std::string("<calibrationparameters><calibrationparameter units=\"keV\">") + offset +
           "</calibrationparameter><calibrationparameter units=\"keV/channel\">" + gain +
           "</calibrationparameter></calibrationparameters>";
}

// The accessors count from 1. The reference points into the global SAMPLE, which the next read
// fills anew, so the checks fetch it again each time and do not keep it.
idf_spectrum& spectrum() {
    return SAMPLE.spectra.spectrum(1);
}

// The float is compared exactly, without a tolerance: the number in the document must come back as
// the same float as the literal in the test, also after it was written and read again.
void expect_quantity(const idf_quantity& q, float value, const char* units) {
    EXPECT_EQ(q.value, value);
    EXPECT_EQ(q.units.str(), units);
}

// The expected values count from 0 and the accessor from 1. Even places are in keV and odd ones in
// keV/channel, so {0, 2, 5, 3} asks for 0 keV, 2 keV/channel, 5 keV and 3 keV/channel. The count
// is asserted first so that no entry beyond the list is asked for.
void expect_parameters(const idf_calibrationparameters& p, std::vector<float> values) {
    ASSERT_EQ(p.ncalibrationparameter, static_cast<int32_t>(values.size()));
    for (size_t k = 0; k < values.size(); ++k)
        expect_quantity(p.calibrationparameter(static_cast<int32_t>(k + 1)), values[k],
                        k % 2 == 0 ? "keV" : "keV/channel");
}

// The layer count is held twice, in the global NLAYERS_IDF and in the tree, and both must say 2
// before the layers are looked at.
void expect_two_layers() {
    ASSERT_EQ(NLAYERS_IDF, 2);
    const auto& layers = SAMPLE.structure.layeredstructure.layers;
    ASSERT_EQ(layers.nlayer, 2);
    expect_quantity(layers.layer(1).layerthickness, 1000.0f, "1e15at/cm2");
    expect_quantity(layers.layer(2).layerthickness, 100.0f, "nm");
    EXPECT_EQ(layers.layer(1).layerelements.layerelement(2).name.str(), "O");
}

// Called for an empty second sample, just after sample 1 with its two layers was read, written and
// read back. Zeros here show that nothing of the earlier sample stays in the counts or in the
// tree.
void expect_nothing_read() {
    EXPECT_EQ(IDFNELEMENTS, 0);
    EXPECT_EQ(NLAYERS_IDF, 0);
    EXPECT_EQ(IDFNSPECTRA, 0);
    EXPECT_EQ(SAMPLE.spectra.nspectra, 0);
}

// Adds nothing to the fixture and only gives the tests their suite name.
class Agreement : public Files {};

TEST_F(Agreement, ValidatorCountAndReaderTakeEachDocumentAlike) {
    // Each row is one document with the outcome expected of all three routines. A row that expects
    // the reader to refuse may leave holds as nullptr, because the loop below goes on to the next
    // row before it would call it.
    const struct {
        const char* what;
        std::string base;
        std::string from, to;
        std::string validator;  // its message; blank when it accepts
        int32_t samples;        // the count; -1 when the count refuses with the validator
        // Blank means the same outcome as the validator, be it a message or success. The word
        // "none" marks a document that the validator refuses and the reader still takes.
        std::string reader;     // the reader's message for sample 1, when not the validator's
        // the values of sample `n`, as read from the document (written false) or from the file
        // written from it (true)
        std::function<void(int32_t n, bool written)> holds;
    } cases[] = {
        {"every subtree as it stands", kWhole, "", "", "", 1, "",
         [](int32_t, bool) {
             // These are the unchanged values that later rows build on: the rows that append to
             // the calibrations expect 0 and 2 to stay in front.
             expect_quantity(SAMPLE.elementsandmolecules.elements.element(1).density, 2.33f,
                             "g/cm3");
             expect_parameters(spectrum()
                                   .calibrations.energycalibrations.energycalibration(1)
                                   .calibrationparameters,
                               {0, 2});
         }},
        {"the two layers as they stand", kLayers, "", "", "", 1, "",
         [](int32_t, bool) { expect_two_layers(); }},
        // a list group given twice in its parent: its entries are appended in order
        {"two energy calibration lists in one calibrations", kWhole, "</energycalibrations>",
         "</energycalibrations>\n<energycalibrations><energycalibration><calibrationmode>energy"
         "</calibrationmode>" +
             calibration("5", "3") + "</energycalibration></energycalibrations>",
         "", 1, "",
         [](int32_t, bool) {
             // The second list stands beside the first, so its calibration becomes entry 2 with
             // its own two parameters, and entry 1 keeps its own.
             const auto& e = spectrum().calibrations.energycalibrations;
             ASSERT_EQ(e.nenergycalibration, 2);
             expect_parameters(e.energycalibration(1).calibrationparameters, {0, 2});
             expect_parameters(e.energycalibration(2).calibrationparameters, {5, 3});
         }},
        {"two parameter lists in one energy calibration", kWhole, "</calibrationparameters>",
         "</calibrationparameters>" + calibration("5", "3"), "", 1, "",
         [](int32_t, bool) {
             // Here the second list lies inside the same calibration. The number of calibrations
             // stays 1 and its parameters grow from two to four.
             const auto& e = spectrum().calibrations.energycalibrations;
             ASSERT_EQ(e.nenergycalibration, 1);
             expect_parameters(e.energycalibration(1).calibrationparameters, {0, 2, 5, 3});
         }},
        {"two resolution lists", kWhole, "</detectorresolutions>",
         "</detectorresolutions><detectorresolutions><detectorresolution><resolutionion>H"
         "</resolutionion><resolutionparameters><resolutionparameter units=\"keV\" mode=\"FWHM\">"
         "20</resolutionparameter></resolutionparameters></detectorresolution>"
         "</detectorresolutions>",
         "", 1, "",
         [](int32_t, bool) {
             // The first entry is checked along with the appended one: 4He with 15 must outlive
             // the growth of the list, and H with 20 must follow it.
             const auto& r = spectrum().calibrations.detectorresolutions;
             ASSERT_EQ(r.ndetectorresolution, 2);
             EXPECT_EQ(r.detectorresolution(1).resolutionion.str(), "4He");
             EXPECT_EQ(r.detectorresolution(1).resolutionparameters.resolutionparameter(1).value,
                       15.0f);
             EXPECT_EQ(r.detectorresolution(2).resolutionion.str(), "H");
             EXPECT_EQ(r.detectorresolution(2).resolutionparameters.resolutionparameter(1).value,
                       20.0f);
         }},
        {"a repeated reaction list", kWhole, "</reactionlist>",
         "</reactionlist><reactionlist><reaction><initialtargetparticle>16O"
         "</initialtargetparticle><incidentparticle>4He</incidentparticle></reaction>"
         "</reactionlist>",
         "", 1, "",
         [](int32_t, bool) {
             // The order of the document is kept, 28Si from the first list and 16O from the
             // repeated one.
             const auto& l = spectrum().reactions.reactionlist;
             ASSERT_EQ(l.nreaction, 2);
             EXPECT_EQ(l.reaction(1).initialtargetparticle.str(), "28Si");
             EXPECT_EQ(l.reaction(2).initialtargetparticle.str(), "16O");
         }},
        {"a repeated list of slits before the sample", kWhole, "</slitsbeforesample>",
         "</slitsbeforesample><slitsbeforesample><slit><slitdistancetosample units=\"mm\">600"
         "</slitdistancetosample></slit></slitsbeforesample>",
         "", 1, "",
         [](int32_t, bool) {
             // The l3 value of the first slit lies a level deeper than the distance. It shows that
             // nested values stay with their entry when a second one is appended.
             const auto& before = spectrum().beam.slitsbeforesample;
             ASSERT_EQ(before.nslit, 2);
             EXPECT_EQ(before.slit(1).slitdistancetosample.value, 500.0f);
             EXPECT_EQ(before.slit(1).slitshape.l3.value, 4.0f);
             EXPECT_EQ(before.slit(2).slitdistancetosample.value, 600.0f);
             // The list after the sample uses the same slit tag. Its count must stay 1, which
             // shows that the extra slit went to the list before the sample and not here.
             const auto& after = spectrum().detection.slitsaftersample;
             ASSERT_EQ(after.nslit, 1);
             EXPECT_EQ(after.slit(1).slitdistancetosample.value, 20.0f);
         }},
        // an attribute given twice is no XML
        {"units given twice", kWhole, "<density units=\"g/cm3\">",
         "<density units=\"g/cm3\" units=\"kg\">",
         "XML error in line 11, column 48: duplicate attribute", -1, "", nullptr},
        {"mode given twice", kWhole, "mode=\"FWHM\">1.5", "mode=\"FWHM\" mode=\"sigma\">1.5",
         "XML error in line 28, column 84: duplicate attribute", -1, "", nullptr},
        // a count or value outside its parent
        {"a layer count inside a layer element", kLayers, "<layerelement><name>Si</name>",
         "<layerelement><nlayers>2</nlayers><name>Si</name>",
         "tag layerelement cannot have as child tag nlayers", -1, "", nullptr},
        {"a layer thickness inside a list of layer elements", kLayers, "<layerelements>",
         "<layerelements><layerthickness units=\"nm\">5</layerthickness>",
         "tag layerelements cannot have as child tag layerthickness", -1, "", nullptr},
        // the validator asks the root for the schema instance namespace and its schema
        // location, by their namespace; the count and the reader do not
        {"a root without the schema instance namespace", kLayers,
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"http://idf.schemas."
         "itn.pt\" xsi:schemaLocation=\"http://idf.schemas.itn.pt idfv1.xsd\"",
         "xmlns=\"http://idf.schemas.itn.pt\"",
         "tag idf does not declare the XML Schema instance namespace", 1, "none",
         [](int32_t, bool) { expect_two_layers(); }},
        {"a root whose schema instance prefix is bound to another namespace", kLayers,
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"", "xmlns:xsi=\"urn:other\"",
         "tag idf does not declare the XML Schema instance namespace", 1, "none",
         [](int32_t, bool) { expect_two_layers(); }},
        {"a root without a schema location", kLayers,
         " xsi:schemaLocation=\"http://idf.schemas.itn.pt idfv1.xsd\"", "",
         "tag idf has no schemaLocation attribute of the XML Schema instance namespace", 1,
         "none", [](int32_t, bool) { expect_two_layers(); }},
        {"a schema location of another namespace", kLayers, " xsi:schemaLocation=",
         " xmlns:o=\"urn:other\" o:schemaLocation=",
         "tag idf has no schemaLocation attribute of the XML Schema instance namespace", 1,
         "none", [](int32_t, bool) { expect_two_layers(); }},
        // empty samples are samples, read as empty
        {"an empty sample on two lines", kLayers, "</sample>\n</idf>",
         "</sample>\n<sample>\n</sample>\n</idf>", "", 2, "",
         [](int32_t n, bool) { n == 1 ? expect_two_layers() : expect_nothing_read(); }},
        {"an empty sample on one line", kLayers, "</sample>\n</idf>",
         "</sample>\n<sample></sample>\n</idf>", "", 2, "",
         [](int32_t n, bool) { n == 1 ? expect_two_layers() : expect_nothing_read(); }},
        {"an empty sample closed in its tag", kLayers, "</sample>\n</idf>",
         "</sample>\n<sample/>\n</idf>", "", 2, "",
         [](int32_t n, bool) { n == 1 ? expect_two_layers() : expect_nothing_read(); }},
        // nothing after the root
        {"the root closed before the sample", kLayers, "<sample>", "</idf>\n<sample>",
         "XML error in line 4, column 1: junk after document element", -1, "", nullptr},
        {"a head after the closed root, a sample with a bad number", "root-closed-early.xml", "",
         "", "XML error in line 5, column 7: junk after document element", -1, "", nullptr},
        {"a comment after the root", kLayers, "</idf>", "</idf>\n<!-- <sample> -->\n  \n", "", 1,
         "", [](int32_t, bool) { expect_two_layers(); }},
        // what counts as a sample
        {"a commented-out sample", kLayers, "</sample>\n</idf>",
         "</sample>\n<!-- <sample>\n</sample> -->\n</idf>", "", 1, "",
         [](int32_t, bool) { expect_two_layers(); }},
        {"a sample with an attribute", kLayers, "<sample>", "<sample id=\"a\">", "", 1, "",
         [](int32_t, bool) { expect_two_layers(); }},
        // log times keep their units, and get the validator's when they had none
        {"log times in milliseconds", kWhole, "<realtime units=\"s\">", "<realtime units=\"ms\">",
         "", 1, "",
         [](int32_t, bool) {
             // Only the real time was changed to ms, so the live time still has its own s: each
             // time carries its units separately.
             EXPECT_EQ(spectrum().log.realtime.str(), "100");
             EXPECT_EQ(spectrum().log.realtimeunits.str(), "ms");
             EXPECT_EQ(spectrum().log.livetimeunits.str(), "s");
         }},
        {"log times without units", kWhole, "<realtime units=\"s\">100</realtime>",
         "<realtime>100</realtime>", "tag realtime does not have units attribute", 1, "none",
         [](int32_t, bool written) {
             // The read itself adds no units, so they are blank the first time. Writing supplies
             // s, so the file written from this document passes the validator although the
             // document did not.
             EXPECT_EQ(spectrum().log.realtime.str(), "100");
             EXPECT_EQ(spectrum().log.realtimeunits.str(), written ? "s" : "");
             EXPECT_EQ(spectrum().log.livetime.str(), "99");
         }},
    };
    // Gives each row its own file names, case0, case1 and so on, so that no row reads what another
    // one wrote.
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(row++);
        const std::string p = put(name + ".xml", changed(c.base, c.from, c.to));

        EXPECT_EQ(validate(p), c.validator);
        // The validator leaves its own sample count in the same global as GET_NSAMPLES_IDF, so it
        // is copied before the next line overwrites it.
        const int32_t validated = IDF_NSAMPLES;
        // No row expects 99. A count that succeeds must replace it and one that refuses must leave
        // it, so the validator's earlier result cannot pass for the counter's.
        IDF_NSAMPLES = 99;
        GET_NSAMPLES_IDF(FileName(p).text);
        if (c.samples < 0) {
            EXPECT_EQ(IDF_OK, kFalse);
            // The refusal must carry the validator's message word for word, with the same line and
            // column where it names them.
            EXPECT_EQ(IDF_ERROR.str(), c.validator);
            EXPECT_EQ(IDF_NSAMPLES, 99);
        } else {
            EXPECT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
            EXPECT_EQ(IDF_NSAMPLES, c.samples);
            // The validator's own count is compared only when it accepts the document. For a row
            // such as the log time without units, just the counter's 1 is checked.
            if (c.validator.empty()) {
                EXPECT_EQ(validated, c.samples);
            }
        }
        // Turns the three ways of writing the expectation into one text. "none" becomes blank, a
        // blank takes the validator's message, and other text stands as given.
        const std::string reader = c.reader == "none" ? ""
                                   : c.reader.empty() ? c.validator
                                                      : c.reader;
        EXPECT_EQ(read(p, 1), reader);
        // After a refusal there are no values to check or write, and the row ends here before
        // holds is called.
        if (!reader.empty()) {
            EXPECT_EQ(IDF_OK, kFalse);
            continue;
        }
        // every sample reads, and none beyond the count
        for (int32_t n = 1; n <= c.samples; ++n) {
            SCOPED_TRACE("sample " + std::to_string(n));
            // Sample 1 is read again, so that each sample goes through the same steps. An ASSERT
            // ends the whole test and not only this row, since the steps below work on the tree
            // that this read fills.
            ASSERT_EQ(read(p, n), "");
            // Runs before anything is written, so a failure here lies with reading the document
            // and one in the second call with writing or reading back.
            c.holds(n, false);
            // Sample 1 of the third row, for example, gives case2-1-once.xml and
            // case2-1-twice.xml.
            const std::string once = path(name + "-" + std::to_string(n) + "-once.xml");
            const std::string twice = path(name + "-" + std::to_string(n) + "-twice.xml");
            ASSERT_EQ(write(once), "");
            EXPECT_EQ(validate(once), "") << contents(once);
            ASSERT_EQ(read(once), "");
            c.holds(n, true);
            // The second file is written from the tree read out of the first. Equal bytes show
            // that a further round neither loses nor adds anything, including units that the first
            // writing supplied.
            ASSERT_EQ(write(twice), "");
            EXPECT_EQ(contents(twice), contents(once));
        }
        // With two samples this asks for sample 3. In the row with the commented-out sample it
        // asks for sample 2, which shows that the reader does not take the comment for a sample
        // either.
        EXPECT_EQ(read(p, c.samples + 1), "found end of file without </idf> tag appearing");
    }
}

// The IDF files of the library's tests: the real files and the kept fuzz corpus.
std::vector<std::string> test_files() {
    std::vector<std::string> out;
    for (const std::string& dir : {std::string(SARNOW_TEST_DATA_DIR) + "/real",
                                   std::string(SARNOW_FUZZ_CORPUS_DIR) + "/idf_read",
                                   std::string(SARNOW_FUZZ_CORPUS_DIR) + "/idf_validate"}) {
        // A folder that cannot be opened adds no files and raises no failure here. The least
        // number of samples asked for at the end of the test below catches an empty list.
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                // The length is tested first because size() - 4 would wrap round for a shorter
                // name and substr would throw. The ending also leaves out the entries "." and
                // "..".
                if (n.size() > 4 && n.substr(n.size() - 4) == ".xml") out.push_back(dir + "/" + n);
            }
            ::closedir(d);
        }
    }
    // readdir promises no order, so sorting makes the files come in the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the files as they are, with no expected values: a sample that can be read must also
// survive the way out and back.
TEST_F(Agreement, EverySampleReadIsWrittenSoThatItValidatesAndReadsBack) {
    int written = 0;
    for (const std::string& f : test_files()) {
        GET_NSAMPLES_IDF(FileName(f).text);
        // The corpus also holds documents that are meant to be refused, so a refusal is passed
        // over and is no failure.
        if (!is_true(IDF_OK)) continue;
        // Copied because the calls inside the loop can set IDF_NSAMPLES again, as validating a
        // file does.
        const int32_t samples = IDF_NSAMPLES;
        for (int32_t n = 1; n <= samples; ++n) {
            SCOPED_TRACE(f + ", sample " + std::to_string(n));
            if (!read(f, n).empty()) continue;
            // written, validated (a value the file holds outside its tag's list is kept as
            // read), read back and written back alike
            EXPECT_EQ(written_fault(f), "");
            ++written;
        }
    }
    // Since refusals are skipped, a reader that refused everything would otherwise pass without
    // checking a single sample.
    EXPECT_GE(written, 10);
}

// The tree is allocated for one spectrum and filled by hand, so no document has supplied any
// units. The log covers three cases: times without units, a time with units, and a dead time never
// set.
TEST_F(Agreement, LogTimesOfATreeBuiltByAClientAreWrittenSoThatTheyValidate) {
    counts(1, 0, 0);
    allocate_ok();
    idf_log& log = SAMPLE.spectra.spectrum(1).log;
    log.realtime = "100";
    log.livetime = "99";
    log.livetimeunits = "ms";
    log.starttime = "5";
    const std::string p = path("scratch.xml");
    ASSERT_EQ(write(p), "");
    EXPECT_EQ(validate(p), "") << contents(p);
    ASSERT_EQ(read(p), "");
    // Taken afresh after the read, as the earlier reference belongs to the tree that the client
    // filled.
    const idf_log& back = SAMPLE.spectra.spectrum(1).log;
    EXPECT_EQ(back.realtime.str(), "100");
    // Units left blank by the client come back as s, while the ms that it set for the live time is
    // kept.
    EXPECT_EQ(back.realtimeunits.str(), "s");
    EXPECT_EQ(back.livetime.str(), "99");
    EXPECT_EQ(back.livetimeunits.str(), "ms");
    EXPECT_EQ(back.starttimeunits.str(), "s");
    EXPECT_EQ(back.deadtime.str(), "");  // a blank time is left out, units and all
    EXPECT_EQ(back.deadtimeunits.str(), "");
}

}  // namespace
