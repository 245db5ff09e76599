// What the library writes it reads back: the kept fuzz corpus through the writer, the
// validator's verdicts against the reader's, the records the writer could not begin again, and
// the empty groups and free-form texts that once came back otherwise.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "fuzz/idf_file.hpp"
#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A sample with a layered structure and a spectrum with its beam, data and a simulation; each
// field is the text of one place in it.
struct Sample {
    std::string element = "Si", thickness = "100", layer_element = "Si", uncertainty = "0.01",
                beam_z = "2", y = "10 20 30", item = "7";
    std::string text() const {
        return idf_head() + "<sample>\n<elementsandmolecules><elements><nelements>2</nelements>\n"
               "<element><name>" + element +
               "</name><density units=\"g/cm3\">2.33</density></element>\n"
               "<element><name>O</name></element></elements></elementsandmolecules>\n"
               "<structure><layeredstructure><nlayers>1</nlayers><layers>\n"
               "<layer><layerthickness units=\"nm\">" + thickness + "</layerthickness>\n"
               "<layerelements><layerelement><name>" + layer_element +
               "</name><concentration units=\"fraction\" uncertainty=\"" + uncertainty +
               "\">0.5</concentration></layerelement></layerelements></layer>\n"
               "</layers></layeredstructure></structure>\n"
               "<spectra><spectrum><beam><beamZ>" + beam_z + "</beamZ></beam>\n"
               "<data><datamode>simple</datamode><simpledata><x>0 1 2</x><y>" + y +
               "</y></simpledata></data>\n"
               "<process><simulations><simulation><datamode>complex</datamode><complexdata>"
               "<datadimensions><datadimensionx>1</datadimensionx>"
               "<datadimensiony>1</datadimensiony></datadimensions><dataentries><dataentry>"
               "<dataitem>0</dataitem><dataitem>" + item +
               "</dataitem></dataentry></dataentries></complexdata></simulation></simulations>"
               "</process>\n</spectrum></spectra>\n</sample>\n</idf>\n";
    }
};

class RoundTrip : public Files {
  protected:
    // The fault of the round trip of a document, blank when there is none.
    std::string fault_of(const std::string& file) {
        testing::internal::CaptureStdout();
        const std::string fault = qvr::fuzz::idf_round_trip_fault(file, dir_);
        testing::internal::GetCapturedStdout();
        return fault;
    }
    std::string disagreement_of(const std::string& file) {
        testing::internal::CaptureStdout();
        const std::string refused = qvr::fuzz::idf_validator_disagreement(file);
        testing::internal::GetCapturedStdout();
        return refused;
    }
    // The written form of the document read from `text`.
    std::string written_from(const std::string& name, const std::string& text) {
        EXPECT_EQ(read(put(name, text)), "");
        const std::string p = path("written-" + name);
        EXPECT_EQ(write(p), "");
        return contents(p);
    }
};

TEST_F(RoundTrip, KeptCorpusComesBackAsWritten) {
    int accepted = 0, files = 0;
    for (const char* target : {"idf_read", "idf_validate"}) {
        for (const std::string& f : files_in(std::string(SARNOW_FUZZ_CORPUS_DIR) + "/" + target)) {
            ++files;
            EXPECT_EQ(fault_of(f), "") << f;
            accepted += read(f).empty();
            EXPECT_EQ(disagreement_of(f), "") << f;
        }
    }
    // the corpus holds whole documents of every subtree, not only refused ones
    EXPECT_GE(files, 10);
    EXPECT_GE(accepted, 8);
}

TEST_F(RoundTrip, ValidatorAndReaderAgreeOnNumbers) {
    const struct {
        const char* what;
        std::string file;
        bool ok;
    } cases[] = {
        {"a quantity", Sample{.thickness = " 1.5D+02 "}.text(), true},
        {"two numbers", Sample{.thickness = "1000 2000"}.text(), false},
        {"a decimal comma", Sample{.thickness = "1,5"}.text(), false},
        {"a list after a number", Sample{.thickness = "2.5e-1,3"}.text(), false},
        {"beyond single precision", Sample{.thickness = "1e39"}.text(), false},
        {"the largest as written", Sample{.thickness = "0.3402823E+39"}.text(), true},
        {"an uncertainty of two numbers", Sample{.uncertainty = "0.1 0.2"}.text(), false},
        {"an uncertainty too large", Sample{.uncertainty = "-4e38"}.text(), false},
        {"an integer of two numbers", Sample{.beam_z = "2 4"}.text(), false},
        {"an integer with a point", Sample{.beam_z = "2.0"}.text(), false},
        {"an array word too large", Sample{.y = "10 1e39 30"}.text(), false},
        {"an array word with a comma", Sample{.y = "10 2,5 30"}.text(), false},
        {"an array of tabs and D exponents", Sample{.y = "1\t2D0 3"}.text(), true},
        {"a data item of two numbers", Sample{.item = "7 8"}.text(), false},
        {"a data item of Infinity", Sample{.item = "inf"}.text(), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string p = put("n" + std::to_string(n++) + ".xml", c.file);
        const std::string v = validate(p), r = read(p);
        EXPECT_EQ(v.empty(), c.ok) << c.what << ": " << v;
        // a refused number is refused by both, with the reader's message
        EXPECT_EQ(v, r) << c.what;
    }
}

TEST_F(RoundTrip, ValidatorAndReaderRefuseTheSameFaultsWithOneMessage) {
    auto pbp = [](const std::string& body) {
        return in_sample_of("<structure><pointbypointstructure><pbpelement>"
                            "<elementname>Si</elementname>\n" +
                            body + "\n</pbpelement></pointbypointstructure></structure>\n");
    };
    auto spectrum = [](const std::string& body) {
        return in_sample_of("<spectra><spectrum>\n" + body + "\n</spectrum></spectra>\n");
    };
    const std::string points = "Number of points in ";
    const std::string profile =
        points +
        "sample%structure%pointbypointstructure%pbpelement(npbp_element_idf_counter)%"
        "pbp(npbp_idf_counter)%y not equal to nlayerspbp_idf";
    const std::string charge = points +
                               "sample%spectra%spectrum(nspectra_idf_counter)%beam%"
                               "beamchargestate%y not equal to nbeamchargestate_idf";
    const struct {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        // point lists of different lengths: none cut, none filled up with zeros
        {"a profile's y longer than its x", pbp("<pbp><x>1 2</x><y>3 4 5</y></pbp>"), profile},
        {"a profile's y shorter than its x", pbp("<pbp><x>1 2 3</x><y>3 4</y></pbp>"), profile},
        {"a profile's y without an x", pbp("<pbp><y>3 4</y></pbp>"), profile},
        {"a charge-state y shorter than its x",
         spectrum("<beam><beamchargestate><x>1 2</x><y>1</y></beamchargestate></beam>"), charge},
        {"a charge-state y longer than its x",
         spectrum("<beam><beamchargestate><x>1 2</x><y>1 2 3</y></beamchargestate></beam>"),
         charge},
        {"an efficiency x shorter than its y",
         spectrum("<calibrations><detectorefficiencies><detectorefficiency>"
                  "<efficiencymode>energy</efficiencymode><efficiency><x>1 2</x><y>1 2 3</y>"
                  "</efficiency></detectorefficiency></detectorefficiencies></calibrations>"),
         points +
             "sample%spectra%spectrum(nspectra_idf_counter)%calibrations%detectorefficiencies%"
             "detectorefficiency(ndetectorefficiency_idf_counter)%efficiency%x not equal to "
             "ndetectorefficiencyentries_idf"},
        {"a measured x longer than its y",
         spectrum("<data><simpledata><x>1 2 3</x><y>1 2</y></simpledata></data>"),
         points +
             "sample%spectra%spectrum(nspectra_idf_counter)%data%simpledata%x not equal to "
             "ndatapoints_idf"},
        // values outside their record
        {"a density before its element's name",
         in_sample_of("<elementsandmolecules><elements><element><density units=\"g/cm3\">1"
                      "</density><name>O</name></element></elements></elementsandmolecules>\n"),
         "tag density has no place in the document tree, in entry <density units=\"g/cm3\">1"
         "</density>"},
        {"a layer element of a layer that did not begin with its thickness",
         in_sample_of("<elementsandmolecules><elements><element><name>O</name></element>"
                      "</elements></elementsandmolecules>\n<structure><layeredstructure><layers>"
                      "<layer><layerelements><layerelement><name>O</name></layerelement>"
                      "</layerelements></layer></layers></layeredstructure></structure>\n"),
         "tag name has no place in the document tree, in entry <name>O</name>"},
        // stray closing tags: no XML, refused by the parser with the line of the tag
        {"a stray </pbp> after a profile", pbp("<pbp><x>1 2</x><y>3 4</y></pbp>\n</pbp>"),
         "XML error in line 6, column 3: mismatched tag"},
        {"a </pbp> that ends a profile before its values",
         pbp("<pbp><xaxis><axisname>depth</axisname></xaxis></pbp>\n<x>1 2</x><y>3 4</y>\n"
             "</pbp>"),
         "XML error in line 7, column 3: mismatched tag"},
        {"a stray </layer>",
         in_sample_of("<structure><layeredstructure><layers><layer><layerthickness units=\"nm\">"
                      "5</layerthickness></layer>\n</layer>\n</layers></layeredstructure>"
                      "</structure>\n"),
         "XML error in line 5, column 3: mismatched tag"},
        {"a stray closing data tag", pbp("<pbp><x>1 2</x><y>3 4</y>\n</x>\n</pbp>"),
         "XML error in line 6, column 3: mismatched tag"},
        {"a stray closing tag in the head",
         idf_head() + "<users><user>a</user>\n</notes>\n</users>\n<sample>\n"
                      "<description>d</description>\n</sample>\n</idf>\n",
         "XML error in line 4, column 3: mismatched tag"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string p = put("agree" + std::to_string(n++) + ".xml", c.file);
        const std::string r = read(p);
        EXPECT_EQ(r, c.message) << c.what;
        EXPECT_EQ(validate(p), r) << c.what;
    }
}

TEST_F(RoundTrip, ReaderMakesNoProfileTheFileDoesNotHold) {
    // An x outside any profile of the element stands outside its parent: it is refused by
    // both, rather than read past or made into a profile of zeros.
    const std::string p =
        put("outside.xml",
            in_sample_of("<structure><pointbypointstructure><pbpelement>"
                         "<elementname>Si</elementname>\n<x>1 2</x>\n<pbp><x>5 6 7</x>"
                         "<y>8 9 10</y></pbp>\n</pbpelement></pointbypointstructure>"
                         "</structure>\n"));
    EXPECT_EQ(read(p), "tag pbpelement cannot have as child tag x");
    EXPECT_EQ(validate(p), "tag pbpelement cannot have as child tag x");
}

TEST_F(RoundTrip, ValidationKeepsTheDocumentRead) {
    // The validator reads a file as the reader would, beside the document a client holds.
    ASSERT_EQ(read(put("held.xml", Sample{.element = "Au", .y = "1 2 4"}.text())), "");
    const std::string other = put("other.xml", Sample{.element = "Ni", .y = "5 6 7"}.text());
    const std::string refused = put("refused.xml", Sample{.thickness = "-1"}.text());
    for (const std::string& f : {other, refused}) {
        validate(f);
        EXPECT_EQ(SAMPLE.elementsandmolecules.elements.element(1).name.str(), "Au") << f;
        const idf_spectrum& s = SAMPLE.spectra.spectrum(1);
        ASSERT_EQ(s.data.simpledata.y.size, 3) << f;
        EXPECT_EQ(s.data.simpledata.y(3), 4.0f) << f;
        EXPECT_EQ(NDATAPOINTS_IDF.get(1), 3) << f;
        EXPECT_EQ(IDFNELEMENTS, 2) << f;
    }
    EXPECT_EQ(validate(other), "");
    EXPECT_EQ(validate(refused).rfind("tag layerthickness is not greater than 0", 0), 0u);
    // and what is held still writes as it was read
    const std::string once = path("once.xml");
    ASSERT_EQ(write(once), "");
    EXPECT_NE(contents(once).find("<name>Au</name>"), std::string::npos);
}

// A file of several samples, each with its description and a measured spectrum; `fault` stands
// in the sample of number `faulty`.
std::string samples_of(int32_t count, int32_t faulty, const std::string& fault) {
    std::string text = idf_head();
    for (int32_t k = 1; k <= count; ++k) {
        const std::string y = std::to_string(10 * k) + " " + std::to_string(10 * k + 1);
        text += "<sample>\n<description>sample " + std::to_string(k) +
                "</description>\n<spectra><spectrum><data><datamode>simple</datamode>"
                "<simpledata><x>1 2</x><y>" + y + "</y></simpledata></data></spectrum>"
                "</spectra>\n" + (k == faulty ? fault + "\n" : "") + "</sample>\n";
    }
    return text + "</idf>\n";
}

TEST_F(RoundTrip, AFaultOfAnySampleRefusesTheFileForAllThree) {
    // What the reader refuses in one sample, the validator, the sample count and the read of
    // every other sample refuse with the same message: a client that counts the samples and
    // reads them one by one meets no file of which some samples read and others do not.
    const std::string long_text(101, 'd');
    const struct {
        const char* what;
        int32_t faulty;
        std::string fault;
    } cases[] = {
        {"a text too long in the first sample", 1, "<notes><note>" + long_text + "</note></notes>"},
        {"a description too long in a middle sample", 3,
         "<description>" + std::string(101, 'e') + "</description>"},
        {"unequal point lists in a middle sample", 3,
         "<structure><pointbypointstructure><pbpelement><elementname>Si</elementname>"
         "<pbp><x>1 2 3</x><y>4 5</y></pbp></pbpelement></pointbypointstructure></structure>"},
        {"a value single precision cannot hold in a middle sample", 3,
         "<elementsandmolecules><elements><element><name>Si</name><density units=\"g/cm3\">"
         "1e-50</density></element></elements></elementsandmolecules>"},
        {"a stray closing tag in the last sample", 5, "</spectra>"},
        {"a value without its record in the last sample", 5,
         "<elementsandmolecules><elements><element><density units=\"g/cm3\">1</density>"
         "</element></elements></elementsandmolecules>"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p =
            put("samples" + std::to_string(n++) + ".xml", samples_of(5, c.faulty, c.fault));
        const std::string refused = read(p, c.faulty);
        EXPECT_NE(refused, "");
        EXPECT_EQ(validate(p), refused);
        IDF_NSAMPLES = 99;
        GET_NSAMPLES_IDF(FileName(p).text);
        EXPECT_EQ(IDF_OK, kFalse);
        EXPECT_EQ(IDF_ERROR.str(), refused);
        EXPECT_EQ(IDF_NSAMPLES, 99);
        for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(read(p, k), refused) << "sample " << k;
    }
    // every sample of a sound file is accepted, however many there are
    const std::string sound = put("sound.xml", samples_of(40, 0, ""));
    EXPECT_EQ(validate(sound), "");
    GET_NSAMPLES_IDF(FileName(sound).text);
    EXPECT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
    EXPECT_EQ(IDF_NSAMPLES, 40);
    ASSERT_EQ(read(sound, 40), "");
    EXPECT_EQ(SAMPLE.description.str(), "sample 40");
    EXPECT_EQ(SAMPLE.spectra.spectrum(1).data.simpledata.y(2), 401.0f);
    // a number of no sample, however far beyond the count or below 1, finds none
    for (const int32_t k : {0, -1, 41, std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(read(sound, k), "found end of file without </idf> tag appearing") << k;
}

TEST_F(RoundTrip, AValidatedFileIsReadAnewAfterwards) {
    // The validator reads all samples of a file from one cutting of its lines; a file that
    // changes after the validation is read as it then stands, by the reader and the validator.
    const std::string p = put("changing.xml", samples_of(3, 0, ""));
    ASSERT_EQ(validate(p), "");
    put("changing.xml", samples_of(4, 0, ""));
    ASSERT_EQ(read(p, 4), "");
    EXPECT_EQ(SAMPLE.description.str(), "sample 4");
    const std::string long_note = "<notes><note>" + std::string(101, 'n') + "</note></notes>";
    put("changing.xml", samples_of(4, 4, long_note));
    const std::string refused = read(p, 2);
    EXPECT_EQ(refused.rfind("text in tag note with content nnn", 0), 0u) << refused;
    EXPECT_EQ(validate(p), refused);
    put("changing.xml", samples_of(2, 0, ""));
    EXPECT_EQ(validate(p), "");
    EXPECT_EQ(read(p, 3), "found end of file without </idf> tag appearing");
}

TEST_F(RoundTrip, RecordsTheWriterCouldNotBeginAgainAreRefused) {
    // The writer leaves out a blank name and a thickness of 0, so their records would not
    // begin when the written file is read: such a file is refused at the tag itself.
    const char* kNotPositive = "tag layerthickness is not greater than 0, in entry <layerthickness";
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {Sample{.element = ""}.text(), "tag name is empty, in entry <name>"},
        // a zero byte is no character of XML, not even as a reference
        {Sample{.element = "&#0;"}.text(),
         "XML error in line 5, column 16: reference to invalid character number"},
        {Sample{.layer_element = " "}.text(), "tag name is empty, in entry <name>"},
        {in_sample_of("<structure><pointbypointstructure><pbpelement><elementname></elementname>"
                      "<pbp><x>1</x><y>2</y></pbp></pbpelement></pointbypointstructure>"
                      "</structure>\n"),
         "tag elementname is empty, in entry <elementname>"},
        {Sample{.thickness = "0"}.text(), kNotPositive},
        {Sample{.thickness = ""}.text(), kNotPositive},
        {Sample{.thickness = "-5"}.text(), kNotPositive},
        // a thickness that single precision cannot hold is no number, not a thickness of 0
        {Sample{.thickness = "1e-50"}.text(),
         "error in read_idf_realquantity, when reading tag layerthickness with content 1e-50"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string m = read(put("r" + std::to_string(n++) + ".xml", c.file));
        EXPECT_EQ(IDF_OK, 0);
        EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
    }
    // what does begin a record is kept
    EXPECT_EQ(fault_of(put("kept.xml", Sample{.thickness = "1e-40"}.text())), "");
    EXPECT_EQ(read(path("kept.xml")), "");
    EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer(1).layerthickness.value, 1e-40f);
}

TEST_F(RoundTrip, EmptyGroupsKeepTheirPlaces) {
    // An empty group is a group: the layers, tables and entries after it stay where they were.
    // A data entry is the exception: one without items holds none of the values its table
    // gives, and is refused (below).
    const std::string file = in_sample_of(
        "<spectra><spectrum>\n"
        "<beam><beamfoil><foillayers><layer></layer>\n"
        "<layer><layerthickness units=\"nm\">50</layerthickness></layer></foillayers></beamfoil>"
        "</beam>\n"
        "<data><datamode>complex</datamode><complexdata><datadimensions><datadimensionx>1"
        "</datadimensionx><datadimensiony>1</datadimensiony></datadimensions>"
        "<dataentries>\n"
        "<dataentry><dataitem>1</dataitem><dataitem>7</dataitem></dataentry></dataentries>"
        "</complexdata></data>\n"
        "<process><simulations><simulation><physics><energyspreads>\n"
        "<energyspread><energyspreadoverride><energylossstraggling></energylossstraggling>"
        "</energyspreadoverride></energyspread>\n"
        "<energyspread><ion>4He</ion></energyspread></energyspreads></physics></simulation>"
        "</simulations></process>\n"
        "</spectrum></spectra>\n");
    const std::string p = put("empty.xml", file);
    auto check = [&] {
        const idf_spectrum& s = SAMPLE.spectra.spectrum(1);
        ASSERT_EQ(s.beam.beamfoil.foillayers.nlayer, 2);
        EXPECT_EQ(s.beam.beamfoil.foillayers.layer(1).layerthickness.value, 0.0f);
        EXPECT_EQ(s.beam.beamfoil.foillayers.layer(2).layerthickness.value, 50.0f);
        ASSERT_EQ(NDATAPOINTS_IDF.get(1), 1);
        EXPECT_EQ(s.data.complexdata.dataentries.dataentry(1).dataitem(2), 7.0f);
        const auto& spreads = s.process.simulations.simulation(1).physics.energyspreads;
        ASSERT_EQ(spreads.nenergyspread, 2);
        EXPECT_EQ(spreads.energyspread(2).ion.str(), "4He");
    };
    ASSERT_EQ(read(p), "");
    check();
    EXPECT_EQ(fault_of(p), "");
    const std::string once = path("once.xml");
    ASSERT_EQ(write(once), "");
    ASSERT_EQ(read(once), "");
    check();
    std::string empty_entry = file;
    empty_entry.insert(empty_entry.find("<dataentries>") + 13, "<dataentry></dataentry>");
    const std::string refused = put("empty-entry.xml", empty_entry);
    const char* fewer =
        "Fewer dataitem than specified in datadimensionx+datadimensiony in a complexdata";
    EXPECT_EQ(read(refused), fewer);
    EXPECT_EQ(validate(refused), fewer);

    // users, notes and update times that are all blank leave no empty group behind
    const std::string blank_head = idf_head() +
                                   "<users><user/></users><notes><note> </note></notes>\n"
                                   "<attributes><updatetimes><updatetime/></updatetimes>"
                                   "</attributes>\n<sample><users><user/></users>"
                                   "<notes><note/></notes></sample>\n</idf>\n";
    const std::string text = written_from("blank.xml", blank_head);
    EXPECT_EQ(text.find("users"), std::string::npos) << text;
    EXPECT_EQ(text.find("notes"), std::string::npos) << text;
    EXPECT_EQ(text.find("updatetimes"), std::string::npos) << text;
    EXPECT_EQ(fault_of(path("blank.xml")), "");
}

TEST_F(RoundTrip, FreeFormTextsOfQuantitiesComeBackWhole) {
    // The mode and the quantity are read as free-form texts, which end at a blank, comma or
    // slash: the writer quotes those that hold one.
    const struct {
        const char* attribute;  // as in the file
        const char* kept;       // as read
        const char* written;    // as the writer gives it
    } cases[] = {
        {"quantity=\"thickness\"", "thickness", "quantity=\"thickness\""},
        {"quantity=\"'two words' x\"", "two words", "quantity=\"'two words'\""},
        {"quantity=\"'a,b'\"", "a,b", "quantity=\"'a,b'\""},
        {"quantity=\"'a/b'\"", "a/b", "quantity=\"'a/b'\""},
        {"quantity=\"&quot;it's here&quot;\"", "it's here", "quantity=\"&quot;it's here&quot;\""},
        {"quantity=\"&quot;'q&quot;\"", "'q", "quantity=\"&quot;'q&quot;\""},
        {"mode=\"'F W'\"", "F W", "mode=\"'F W'\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "q" + std::to_string(n++) + ".xml";
        const std::string file = in_sample_of(
            "<structure><layeredstructure><nlayers>1</nlayers><layers><layer>"
            "<layerthickness units=\"nm\">1</layerthickness>"
            "<layeruniformity units=\"nm\" " +
            std::string(std::string(c.attribute).rfind("mode", 0) == 0 ? "" : "mode=\"FWHM\" ") +
            std::string(c.attribute) +
            ">2</layeruniformity></layer></layers></layeredstructure></structure>\n");
        const std::string text = written_from(name, file);
        const idf_quantity& u = SAMPLE.structure.layeredstructure.layers.layer(1).layeruniformity;
        const std::string kept = std::string(c.attribute).rfind("mode", 0) == 0
                                     ? u.mode.str()
                                     : u.quantity.str();
        EXPECT_EQ(kept, c.kept) << c.attribute;
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        EXPECT_EQ(fault_of(path(name)), "") << c.attribute;
    }
}

}  // namespace
