// The spectrum subtrees in both directions: log, environment, beam,
// geometry, instrument, detection, calibrations, reactions and measured data.
#include <gtest/gtest.h>

#include "idf/src/writer.hpp"
#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

// Puts body inside one spectrum of a spectra element and hands the result to in_sample_of for the
// rest of the document. Text given as before lands ahead of the spectra element, so it becomes a
// sibling of spectra and not a part of the spectrum.
std::string spectrum_of(const std::string& body, const std::string& before = "") {
    return in_sample_of(before + "<spectra>\n<spectrum>\n" + body + "</spectrum>\n</spectra>\n");
}

// The tests come at SAMPLE from two sides. Some put XML text in a file, read it and look at the
// tree; others set counts, allocate, fill fields by hand and look at the written text. SAMPLE and
// the count arrays are global, so what a test sees is the state left by its last read or
// allocation.
class Spectra : public Files {
  protected:
    // Indices start at 1, as in the lists themselves. The reference points into the global tree,
    // so take it again after a read instead of keeping it across one.
    idf_spectrum& spectrum(int32_t i = 1) { return SAMPLE.spectra.spectrum(i); }
    // read, derive, write, read again; the written text
    std::string round_trip(const std::string& name, const std::string& file) {
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns a string. A failed step therefore does not stop the later
        // ones, and the caller may go on with an empty tree.
        EXPECT_EQ(read(put(name + "1.xml", file)), "");
        const std::string second = path(name + "2.xml");
        EXPECT_EQ(write(second), "");
        const std::string text = contents(second);
        // This read leaves SAMPLE filled from the writer's own output. Whatever the caller then
        // checks in the tree has passed through the reader twice and the writer once.
        EXPECT_EQ(read(second), "") << text;
        return text;
    }
    // Returns what read reports for the given text: an empty string on success, otherwise the
    // error message.
    std::string message_of(const std::string& name, const std::string& file) {
        return read(put(name, file));
    }
};

// The search is literal, so blanks, indentation and line breaks in part must match the written
// text exactly.
bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(Spectra, BeamDetectorAndDeadLayer) {
    const std::string file = spectrum_of(
        "<beam><beamZ>2</beamZ><beamfluence units=\"uC\">12.5</beamfluence>\n"
        "<beamfoil><foillayers>\n"
        "<layer><layerthickness units=\"nm\">10</layerthickness><layerelements><layerelement>"
        "<name>C</name><concentration units=\"fraction\">1</concentration></layerelement>"
        "</layerelements></layer>\n"
        "<layer><layerthickness units=\"nm\">20</layerthickness></layer>\n"
        "</foillayers></beamfoil></beam>\n"
        "<detection><stoppingfoil><foillayers>\n"
        "<layer><layerthickness units=\"nm\">1</layerthickness></layer>\n"
        "<layer><layerthickness units=\"nm\">2</layerthickness></layer>\n"
        "<layer><layerthickness units=\"nm\">3</layerthickness></layer>\n"
        "</foillayers></stoppingfoil>\n"
        "<detector><deadlayer><layerthickness units=\"nm\">50</layerthickness></deadlayer>\n"
        "<distancedetectortosample units=\"mm\">100</distancedetectortosample></detector>\n"
        "<electronics><amplifier><pulseshape>trapezoidal</pulseshape></amplifier></electronics>\n"
        "</detection>\n");
    // ASSERT ends the test here on a failed read; otherwise the checks below would index lists
    // that may not exist.
    ASSERT_EQ(read(put("b.xml", file)), "");
    // The same checks run once on the hand-written file and once on the file the writer made from
    // it. The lambda calls spectrum() on each run, so it holds no reference over the second read.
    auto check = [&] {
        const idf_spectrum& s = spectrum();
        EXPECT_EQ(s.beam.beamZ, 2);
        EXPECT_EQ(s.beam.beamfoil.foillayers.layer(1).layerelements.layerelement(1).name.str(),
                  "C");
        // The layer sizes in the file are small whole numbers, which a float holds exactly, so
        // plain equality is enough here.
        EXPECT_EQ(s.beam.beamfoil.foillayers.layer(2).layerthickness.value, 20.0f);
        // A dead layer is a single record and not a list, so its presence is kept in the count
        // array: 1 for spectrum 1.
        EXPECT_EQ(NDEADLAYER_IDF.get(1), 1);
        EXPECT_EQ(s.detection.detector.deadlayer.layerthickness.value, 50.0f);
        EXPECT_EQ(s.detection.detector.deadlayer.layerthickness.units.str(), "nm");
        EXPECT_EQ(s.beam.beamfluence.value, 12.5f);
        EXPECT_EQ(s.beam.beamfluence.units.str(), "uC");
        EXPECT_EQ(s.detection.detector.distancedetectortosample.value, 100.0f);
        EXPECT_EQ(s.detection.detector.distancedetectortosample.units.str(), "mm");
        EXPECT_EQ(s.detection.electronics.amplifier.pulseshape.str(), "trapezoidal");
        // The three foil layers are 1, 2 and 3 nm thick, so the value at place 3 shows that all
        // were kept and in the order of the file.
        EXPECT_EQ(s.detection.stoppingfoil.foillayers.layer(3).layerthickness.value, 3.0f);
    };
    check();
    const std::string second = path("b2.xml");
    ASSERT_EQ(write(second), "");
    const std::string text = contents(second);
    // Numbers are written with a mantissa below one and seven decimals: 50 becomes 0.5000000E+02,
    // that is 0.5 times 10 to the power 2, with a blank in front. The units go into the attribute.
    EXPECT_TRUE(holds(text,
                      "      <deadlayer>\n"
                      "       <layerthickness units=\"nm\"> 0.5000000E+02</layerthickness>\n"
                      "      </deadlayer>\n"))
        << text;
    EXPECT_EQ(validate(second), "");
    ASSERT_EQ(read(second), "");
    check();
}

TEST_F(Spectra, EmptySpectrum) {
    // One spectrum, no elements and no molecules. No field is filled after the allocation, so the
    // output shows which containers the writer puts out regardless of content.
    counts(1, 0, 0);
    allocate_ok();
    const std::string p = path("empty.xml");
    ASSERT_EQ(write(p), "");
    // These containers are written even when empty, with start and end tags on lines of their own
    // and one more blank of indentation for each level. Optional parts such as beamfoil or tof
    // must not appear between them, as the text is compared as one piece.
    const std::string want =
        "  <spectra>\n"
        "   <spectrum>\n"
        "    <log>\n"
        "    </log>\n"
        "    <environment>\n"
        "    </environment>\n"
        "    <beam>\n"
        "     <beamshape>\n"
        "     </beamshape>\n"
        "    </beam>\n"
        "    <geometry>\n"
        "     <spot>\n"
        "     </spot>\n"
        "    </geometry>\n"
        "    <instrument>\n"
        "    </instrument>\n"
        "    <detection>\n"
        "     <detector>\n"
        "      <detectorshape>\n"
        "      </detectorshape>\n"
        "     </detector>\n"
        "     <electronics>\n"
        "      <amplifier>\n"
        "      </amplifier>\n"
        "     </electronics>\n"
        "    </detection>\n";
    const std::string text = contents(p);
    // This must stop the test on failure: find would return npos, and adding the size of want to
    // it wraps round to a small, meaningless offset in the next step.
    ASSERT_TRUE(holds(text, want)) << text;
    // Cuts the text just behind the detection block, where calibrations, reactions and data would
    // follow. Unlike the containers above, these three are left out when they hold nothing.
    const std::string after = text.substr(text.find(want) + want.size());
    EXPECT_EQ(after.find("<calibrations>"), std::string::npos);
    EXPECT_EQ(after.find("<reactions>"), std::string::npos);
    EXPECT_EQ(after.find("<data>"), std::string::npos);
}

TEST_F(Spectra, ReaderRules) {
    // At 700 characters the text is longer than the 100-character fields used for most names, so a
    // cut to such a width would show up in the comparison below.
    const std::string ionsource(700, 's');
    const std::string text = round_trip(
        "r", spectrum_of("<log><realtime units=\"s\">100</realtime></log>\n"
                         "<beam><beamZ> 26 </beamZ><beamparticle>1234567890</beamparticle>\n"
                         "<beamchargestate><y>1 2 3</y><x>1 2 3</x><xerror>0 0 0</xerror>"
                         "</beamchargestate>\n"
                         "<beamfoil><foildistancetosample units=\"mm\">5</foildistancetosample>"
                         "</beamfoil></beam>\n"
                         "<geometry><spot><shape>circular</shape><l1 units=\"mm\">3</l1></spot>"
                         "</geometry>\n"
                         "<instrument><ionsource>" +
                         ionsource +
                         "</ionsource></instrument>\n"
                         "<detection><detector><detectorshape><l3 units=\"mm\">4</l3>"
                         "</detectorshape>"
                         "<tof><toflength units=\"mm\">1</toflength>"
                         "<toftimeresolution units=\"ns\">2</toftimeresolution></tof>"
                         "</detector></detection>\n"));
    // Taken after the round trip, so the values below come from the written file.
    const idf_spectrum& s = spectrum();
    // The real time is held as text and its units in a field of their own. That is why it comes
    // back as 100 in the written file and not in exponent form.
    EXPECT_EQ(s.log.realtime.str(), "100");
    EXPECT_EQ(s.log.realtimeunits.str(), "s");
    EXPECT_TRUE(holds(text, "     <realtime units=\"s\">100</realtime>\n"));
    // The file has blanks on both sides of 26, and they must not disturb the number.
    EXPECT_EQ(s.beam.beamZ, 26);
    // Ten characters fill the ten-character field to its last place, so nothing may be cut off or
    // kept free for an end mark.
    EXPECT_EQ(s.beam.beamparticle.str(), "1234567890");
    // The file gives y before x, and both hold three values. The number of points must come out as
    // 3 whatever the order of the lists.
    EXPECT_EQ(s.beam.beamchargestate.npoints, 3);
    EXPECT_EQ(s.beam.beamchargestate.y(3), 3.0f);
    // Errors given as zeros are data and are written in full, on a line that starts at the left
    // edge and not at the indentation of the tag.
    EXPECT_TRUE(holds(text, "      <xerror>\n 0.0000000E+00  0.0000000E+00  0.0000000E+00\n"));
    // The file has no yerror at all, yet the writer puts one out next to the lists that were
    // given.
    EXPECT_TRUE(holds(text, "      <yerror>\n"));
    EXPECT_EQ(s.geometry.spot.shape.str(), "circular");
    EXPECT_TRUE(holds(text, "     <spot>\n      <shape>circular</shape>\n"));
    EXPECT_EQ(s.instrument.ionsource.str(), ionsource);
    EXPECT_EQ(s.detection.detector.detectorshape.l3.value, 4.0f);
    // a foil without layers and a tof without foils are read, and not written
    EXPECT_FALSE(holds(text, "beamfoil"));
    EXPECT_FALSE(holds(text, "<tof>"));
}

TEST_F(Spectra, Calibrations) {
    const std::string text = round_trip(
        "c",
        spectrum_of("<calibrations>\n"
                    "<detectorefficiencies><detectorefficiency><efficiencyion>H</efficiencyion>"
                    "</detectorefficiency>\n<detectorefficiency>"
                    "<efficiencymode>line</efficiencymode><lineefficiency>"
                    "<line>Ka Kb</line><y>0.5 0.25</y></lineefficiency></detectorefficiency>"
                    "</detectorefficiencies>\n"
                    "<detectorresolutions><detectorresolution><resolutionparameters>"
                    "<resolutionparameter units=\"keV\">0</resolutionparameter>"
                    "<resolutionparameter units=\"keV\" mode=\"FWHM\">15</resolutionparameter>"
                    "</resolutionparameters></detectorresolution></detectorresolutions>\n"
                    "<energycalibrations><energycalibration><calibrationmode>PH</calibrationmode>"
                    "<calibrationparameters>"
                    "<calibrationparameter units=\"keV\">0</calibrationparameter>"
                    "<calibrationparameter units=\"keV/channel\">2.5</calibrationparameter>"
                    "</calibrationparameters></energycalibration></energycalibrations>\n"
                    "</calibrations>\n"));
    const auto& c = spectrum().calibrations;
    const auto& cp = c.energycalibrations.energycalibration(1).calibrationparameters;
    // A wrong length must stop the test before the two elements are read.
    ASSERT_EQ(cp.ncalibrationparameter, 2);
    // The first parameter is zero but has units. If a zero were taken for an absent entry, 2.5
    // would move up to place 1 and the meaning of both would change.
    EXPECT_EQ(cp.calibrationparameter(1).value, 0.0f);
    EXPECT_EQ(cp.calibrationparameter(1).units.str(), "keV");
    EXPECT_EQ(cp.calibrationparameter(2).value, 2.5f);
    EXPECT_EQ(cp.calibrationparameter(2).units.str(), "keV/channel");
    // view gives the whole field with its padding: two letters and four blanks make the width of
    // 6. str, used elsewhere, leaves the trailing blanks out.
    EXPECT_EQ(std::string(c.energycalibrations.energycalibration(1).calibrationmode.view()),
              "PH    ");
    const auto& rp = c.detectorresolutions.detectorresolution(1).resolutionparameters;
    ASSERT_EQ(rp.nresolutionparameter, 2);
    EXPECT_EQ(rp.resolutionparameter(1).units.str(), "keV");
    EXPECT_EQ(rp.resolutionparameter(2).value, 15.0f);
    EXPECT_EQ(rp.resolutionparameter(2).mode.str(), "FWHM");
    // an efficiency of no mode has no block either way
    const auto& e1 = c.detectorefficiencies.detectorefficiency(1);
    EXPECT_FALSE(e1.efficiency.x.is_allocated());
    EXPECT_FALSE(e1.lineefficiency.line.is_allocated());
    const auto& e2 = c.detectorefficiencies.detectorefficiency(2);
    // The text "Ka Kb" is split at the blank into two list items, so the second line name is Kb.
    EXPECT_EQ(e2.lineefficiency.line(2).str(), "Kb");
    EXPECT_TRUE(holds(text, "       <lineefficiency>\n        <line>\nKa Kb\n        </line>\n"));
    EXPECT_FALSE(holds(text, "xline"));
}

TEST_F(Spectra, EfficiencyModesMatchExactly) {
    counts(1, 0, 0);
    // Two efficiencies for spectrum 1, with no entry count stored for either. Their point lists
    // are therefore made by hand below.
    store_count(NDETECTOREFFICIENCY_IDF, 1, 2);
    allocate_ok();
    auto& e = spectrum().calibrations.detectorefficiencies.detectorefficiency;
    // The two modes differ in the capital letter alone.
    e(1).efficiencymode = "Energy";
    e(2).efficiencymode = "energy";
    // All four lists are made with one element each, so that the second efficiency has a complete
    // set of points to write.
    ASSERT_TRUE(make_list(e(2).efficiency.x, 1, "x") && make_list(e(2).efficiency.xerror, 1, "x") &&
                make_list(e(2).efficiency.y, 1, "x") && make_list(e(2).efficiency.yerror, 1, "x"));
    // The number of points is kept apart from the lists and must agree with their length of one.
    e(2).efficiency.npoints = 1;
    const std::string p = path("modes.xml");
    ASSERT_EQ(write(p), "");
    const std::string text = contents(p);
    size_t blocks = 0;
    // Counts the matches: find sets at to the next one, and the increment moves past its first
    // character so that the same match is not found again.
    for (size_t at = 0; (at = text.find("<efficiency>", at)) != std::string::npos; ++at) ++blocks;
    EXPECT_EQ(blocks, 1u);
}

TEST_F(Spectra, Reactions) {
    counts(3, 0, 0);
    // The three spectra cover three states: the first has no reactions at all, the second gets a
    // technique only, and the third gets a list of two reactions without a technique.
    store_count(NREACTION_IDF, 3, 2);
    allocate_ok();
    spectrum(2).reactions.technique = "RBS";
    auto& r = spectrum(3).reactions.reactionlist.reaction;
    r(1).initialtargetparticle = "16O";
    r(1).reactionQ.value = 2.5f;
    r(1).reactionQ.units = "MeV";
    r(2).exitparticle = "4He";
    const std::string p = path("reactions.xml");
    ASSERT_EQ(write(p), "");
    const std::string text = contents(p);
    const auto spectra = lines_of(text);
    size_t n = 0;
    for (size_t at = 0; (at = text.find("<reactions>", at)) != std::string::npos; ++at) ++n;
    EXPECT_EQ(n, 2u);  // the first spectrum has none
    // A technique alone is enough for a reactions block, and no empty reactionlist is written
    // beside it.
    EXPECT_TRUE(
        holds(text, "    <reactions>\n     <technique>RBS</technique>\n    </reactions>\n"));
    ASSERT_EQ(read(p), "");
    const auto& back = spectrum(3).reactions.reactionlist.reaction;
    ASSERT_EQ(back.size, 2);
    EXPECT_EQ(back(1).reactionQ.value, 2.5f);
    EXPECT_EQ(back(2).exitparticle.str(), "4He");
    // The second reaction was given an exit particle only. Its reactionQ must come back with zero
    // numbers and blank texts, and must not pick up the 2.5 MeV of the first.
    EXPECT_TRUE(is_blank_quantity(back(2).reactionQ));
    // a technique inside the list stands outside its parent
    EXPECT_EQ(read(put("t.xml", spectrum_of("<reactions><reactionlist><technique>NRA</technique>"
                                            "</reactionlist></reactions>\n"))),
              "tag reactionlist cannot have as child tag technique");
}

TEST_F(Spectra, MeasuredDataWriting) {
    counts(3, 0, 0);
    // Spectrum 3 has four data points allocated, while spectra 1 and 2 have none.
    store_count(NDATAPOINTS_IDF, 3, 4);
    allocate_ok();
    spectrum(2).data.channelmode = "left";
    // The capital letter matters: "Simple" is not the mode "simple" that the reader knows.
    spectrum(3).data.datamode = "Simple";
    const std::string p = path("data.xml");
    ASSERT_EQ(write(p, false), "");
    const std::string text = contents(p);
    size_t n = 0;
    for (size_t at = 0; (at = text.find("<data>", at)) != std::string::npos; ++at) ++n;
    // The first spectrum has neither a mode nor points, so it gets no data block.
    EXPECT_EQ(n, 2u);
    EXPECT_TRUE(holds(text, "    <data>\n     <channelmode>left</channelmode>\n    </data>\n"));
    // The closing tag follows the mode directly, so the four allocated points are not written
    // under a mode that is not matched.
    EXPECT_TRUE(holds(text, "    <data>\n     <datamode>Simple</datamode>\n    </data>\n"));
    // Writing must leave the stored count as it was.
    EXPECT_EQ(NDATAPOINTS_IDF.get(3), 4);
}

TEST_F(Spectra, MeasuredDataReading) {
    // Each row gives the inside of a data element and the message that reading it must leave; an
    // empty message stands for success. In the third row two x dimensions are declared and three
    // axes given. In the fourth, 1 + 2 dimensions allow three items and a fourth follows.
    const struct {
        std::string data;
        std::string message;
    } cases[] = {
        {"<datafile><filename>a.dat</filename></datafile>", "datafile entry with datamode "},
        {"<datamode>simple</datamode><datafile><filename>a.dat</filename></datafile>",
         "datafile entry with datamode simple"},
        {"<complexdata><datadimensions><datadimensionx>2</datadimensionx></datadimensions>"
         "<xaxes><axis><axisname>a</axisname></axis><axis><axisname>b</axisname></axis>"
         "<axis><axisname>c</axisname></axis></xaxes></complexdata>",
         "More xaxes entries than specified in datadimensionx in a complexdata"},
        {"<complexdata><datadimensions><datadimensionx>1</datadimensionx>"
         "<datadimensiony>2</datadimensiony></datadimensions><dataentries><dataentry>"
         "<dataitem>1</dataitem><dataitem>2</dataitem><dataitem>3</dataitem>"
         "<dataitem>4</dataitem></dataentry></dataentries></complexdata>",
         "More dataitem than specified in datadimensionx+datadimensiony in a complexdata"},
        {"<datamode>datafile</datamode><datafile><filename>a.dat</filename></datafile>", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a file name of its own. The returned message is not used, as the error
        // field itself is compared next.
        message_of("d" + std::to_string(n++) + ".xml",
                   spectrum_of("<data>" + c.data + "</data>\n"));
        // the whole padded field: a message may end in a blank
        EXPECT_EQ(std::string(IDF_ERROR.view()), c.message + blanks(300 - c.message.size()));
    }
    // Looks at the tree left by the last case, the one that is read without an error. A case added
    // to the table after it would change what is checked here.
    EXPECT_EQ(spectrum().data.datafile.filename.str(), "a.dat");
}

TEST_F(Spectra, ComplexDataKeepsZeroItems) {
    const std::string text = round_trip(
        "z", spectrum_of("<data><complexdata><datadimensions><datadimensionx>1</datadimensionx>"
                         "<datadimensiony>2</datadimensiony></datadimensions>"
                         "<xaxes><axis><axisname>E</axisname></axis></xaxes>"
                         "<dataentries><dataentry><timestamp>t1</timestamp>"
                         "<dataitem>0</dataitem><dataitem>5</dataitem><dataitem>0</dataitem>"
                         "</dataentry></dataentries></complexdata></data>\n"));
    const auto& e = spectrum().data.complexdata.dataentries.dataentry(1);
    // One x and two y dimensions make three items: 0, 5 and 0. If zeros were dropped, the size
    // would be 1 and the 5 would sit in the place of x.
    ASSERT_EQ(e.dataitem.size, 3);
    EXPECT_EQ(e.dataitem(1), 0.0f);
    EXPECT_EQ(e.dataitem(2), 5.0f);
    EXPECT_EQ(e.dataitem(3), 0.0f);
    EXPECT_EQ(e.timestamp.str(), "t1");
    // The count for spectrum 1 records that its entries carry time stamps.
    EXPECT_EQ(NDATATIMESTAMP_IDF.get(1), 1);
    EXPECT_EQ(spectrum().data.complexdata.xaxes.axis(1).axisname.str(), "E");
    // Dimensions are whole numbers and are written plainly, without the exponent form used for
    // quantities.
    EXPECT_TRUE(holds(text, "       <datadimensionx>1</datadimensionx>\n"));
}

TEST_F(Spectra, LongSimpleSpectrum) {
    std::string x, y;
    std::vector<double> want;
    for (int k = 0; k < 2048; ++k) {
        char v[40];
        // Seven significant digits, for instance 333.3333 for k = 2, which is as many as the
        // writer's number format carries.
        std::snprintf(v, sizeof v, "%.7g", 1000.0 / (k + 1));
        // The expected value is parsed back from the printed text, so the rounding done by the
        // print does not count as an error of the reader or writer.
        want.push_back(std::strtod(v, nullptr));
        x += std::to_string(k) + " ";
        y += std::string(v) + " ";
    }
    round_trip("long", spectrum_of("<data><datamode>simple</datamode><simpledata><x>" + x +
                                   "</x><y>" + y + "</y></simpledata></data>\n"));
    EXPECT_EQ(NDATAPOINTS_IDF.get(1), 2048);
    const auto& d = spectrum().data.simpledata;
    ASSERT_EQ(d.y.size, 2048);
    for (int k = 1; k <= 2048; ++k) {
        // List places start at 1 and channels at 0, so place 1 holds 0 and place 2048 holds 2047.
        // Whole numbers of this size are exact in a float.
        EXPECT_EQ(d.x(k), static_cast<float>(k - 1));
        const double w = want[static_cast<size_t>(k - 1)];
        // The tolerance is relative because the values run from 1000 down to about 0.49; at
        // 333.3333 it allows about 0.0003.
        EXPECT_NEAR(d.y(k), w, w * 1e-6);
    }
}

TEST_F(Spectra, ValuesWithoutAPlace) {
    // Values that lack the entry they belong to: a slit shape and a slit distance with no slit
    // around them, a time stamp directly under dataentries, and a line efficiency with points but
    // no line names.
    const std::string cases[] = {
        "<beam><slitsbeforesample><slitshape><shape>circular</shape></slitshape>"
        "</slitsbeforesample></beam>\n",
        "<data><complexdata><dataentries><timestamp>t</timestamp><dataentry></dataentry>"
        "</dataentries></complexdata></data>\n",
        "<calibrations><detectorefficiencies><detectorefficiency>"
        "<efficiencymode>line</efficiencymode><lineefficiency><y>1</y><x>1</x>"
        "</lineefficiency></detectorefficiency></detectorefficiencies></calibrations>\n",
        "<beam><slitsbeforesample><slitdistancetosample units=\"mm\">1</slitdistancetosample>"
        "</slitsbeforesample></beam>\n",
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string message = message_of("np" + std::to_string(n++) + ".xml", spectrum_of(c));
        // 0 is the failure value of this flag; success is -1.
        EXPECT_EQ(IDF_OK, 0) << c;
        // a tag outside the parent that holds it is refused before it could be placed
        EXPECT_TRUE(message.find(" has no place in the document tree, in entry ") !=
                        std::string::npos ||
                    message.find(" cannot have as child tag ") != std::string::npos)
            << message;
    }
}

TEST_F(Spectra, RealFile) {
    const std::string real = std::string(SARNOW_TEST_DATA_DIR) + "/real/rbs-rough-2layers.xml";
    // Runs on the file as supplied and again on the rewritten one. An ASSERT inside a lambda
    // leaves only the lambda, so the test itself goes on to the write.
    auto check = [&] {
        const idf_spectrum& s = spectrum();
        EXPECT_EQ(s.beam.beamparticle.str(), "4He");
        EXPECT_EQ(s.beam.beamZ, 2);
        // 4.002603 has no exact float, so a small tolerance is needed where the whole numbers
        // around it are compared directly.
        EXPECT_NEAR(s.beam.beammass.value, 4.002603, 1e-6);
        EXPECT_EQ(s.beam.beammass.units.str(), "amu");
        EXPECT_EQ(s.beam.beamenergy.value, 1500.0f);
        EXPECT_EQ(s.beam.beamenergy.units.str(), "keV");
        // Floats near 1.27e14 lie 8388608 apart, so an absolute tolerance like that of the mass
        // would fail. One millionth of the value is about 1.3e8.
        EXPECT_NEAR(s.beam.beamfluence.value, 1.273240e14, 1.27324e14 * 1e-6);
        EXPECT_EQ(s.beam.beamfluence.units.str(), "#particles");
        EXPECT_EQ(s.geometry.geometrytype.str(), "IBM");
        EXPECT_EQ(s.geometry.incidenceangle.value, 25.0f);
        EXPECT_EQ(s.geometry.scatteringangle.value, 120.0f);
        EXPECT_EQ(s.geometry.exitangle.value, 35.0f);
        EXPECT_EQ(s.geometry.exitangle.units.str(), "degree");
        EXPECT_EQ(s.geometry.spot.shape.str(), "rectangular");
        EXPECT_EQ(s.geometry.spot.l1.value, 5.0f);
        EXPECT_EQ(s.geometry.spot.l2.value, 2.0f);
        EXPECT_EQ(s.geometry.spot.l2.units.str(), "mm");
        EXPECT_EQ(s.detection.detector.detectortype.str(), "SSB");
        EXPECT_NEAR(s.detection.detector.solidangle.value, 7.853982, 1e-5);
        EXPECT_EQ(s.detection.detector.solidangle.units.str(), "msr");
        EXPECT_EQ(s.detection.detector.distancedetectortosample.value, 100.0f);
        EXPECT_EQ(s.detection.electronics.amplifier.pulseshape.str(), "Gaussian");
        EXPECT_EQ(s.detection.electronics.amplifier.pur.str(), "off");
        const auto& res = s.calibrations.detectorresolutions.detectorresolution(1);
        ASSERT_EQ(res.resolutionparameters.nresolutionparameter, 1);
        EXPECT_EQ(res.resolutionparameters.resolutionparameter(1).value, 15.0f);
        EXPECT_EQ(res.resolutionparameters.resolutionparameter(1).mode.str(), "FWHM");
        const auto& cal = s.calibrations.energycalibrations.energycalibration(1);
        EXPECT_EQ(cal.calibrationmode.str(), "energy");
        const auto& cp = cal.calibrationparameters;
        ASSERT_EQ(cp.ncalibrationparameter, 3);
        EXPECT_EQ(cp.calibrationparameter(1).value, 0.0f);
        EXPECT_EQ(cp.calibrationparameter(1).units.str(), "keV");
        EXPECT_EQ(cp.calibrationparameter(2).value, 1.0f);
        EXPECT_EQ(cp.calibrationparameter(2).units.str(), "keV/channel");
        // A zero in the last place must be kept too, since it carries the units of the quadratic
        // term and makes the count three.
        EXPECT_EQ(cp.calibrationparameter(3).value, 0.0f);
        EXPECT_EQ(cp.calibrationparameter(3).units.str(), "keV/channel^2");
        EXPECT_EQ(s.reactions.technique.str(), "RBS");
        EXPECT_EQ(s.data.datamode.str(), "simple");
        EXPECT_EQ(s.data.channelmode.str(), "left");
        // Only a lower bound is needed, enough to make the two places below valid.
        ASSERT_GE(s.data.simpledata.x.size, 2);
        EXPECT_EQ(s.data.simpledata.x(1), 0.0f);
        EXPECT_EQ(s.data.simpledata.x(2), 1.0f);
    };
    ASSERT_EQ(read(real), "");
    check();
    const std::string p = path("real.xml");
    ASSERT_EQ(write(p), "");
    // Replaces the tree from the supplied file with the one from the written file; without this
    // read the second check would look at the first tree again.
    ASSERT_EQ(read(p), "");
    check();
}

}  // namespace
