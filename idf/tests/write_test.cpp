// Writing IDF files: the tag writer's forms, the frame of the document,
// the derivation of the counts, the head, the structure and the xy data
// blocks, and the read-write round trip.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "idf/src/reader.hpp"
#include "idf/src/writer.hpp"
#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

// ---- the tag writer ----

TEST(TagWriter, GroupAndDataTagForms) {
    // An empty TagAttributes serves the plain forms in this test. The number passed to each call
    // is the count of leading blanks, so 3 gives "   <spectrum>". The calls append to u, which is
    // why u is cleared between checks that expect text of their own.
    TagAttributes none;
    std::string u;
    IDF_OPENTAG(u, 3, "spectrum", none);
    IDF_CLOSETAG(u, 3, "spectrum");
    EXPECT_EQ(u, "   <spectrum>\n   </spectrum>\n");

    TagAttributes two;
    two.names[0] = "a";
    two.values[0] = "1";
    two.names[1] = "b";
    two.values[1] = "x";
    // Names and values fill from index 0, and count has to be set by hand beside them. Here two
    // pairs come out in index order as a="1" b="x".
    two.count = 2;
    u.clear();
    IDF_OPENTAG(u, 0, "t", two);
    EXPECT_EQ(u, "<t a=\"1\" b=\"x\">\n");
    // Resetting has to empty the names as well as the count, so that a set used again for another
    // tag carries nothing over from this one.
    IDF_NOATTRIBUTES(two);
    EXPECT_EQ(two.count, 0);
    EXPECT_EQ(two.names[0], "");

    u.clear();
    // Content of blanks alone counts as no content. The last argument decides what happens then:
    // false writes nothing at all, true writes the empty pair <t></t>. No clear is needed before
    // the second call because the first leaves u empty.
    IDF_WRITETAGWITHCONTENT_STRING(u, 1, "t", none, "   ", false);
    EXPECT_EQ(u, "");
    IDF_WRITETAGWITHCONTENT_STRING(u, 0, "t", none, "   ", true);
    EXPECT_EQ(u, "<t></t>\n");
    u.clear();
    // Markup characters are escaped on the way out: R&D <1> becomes R&amp;D &lt;1&gt;, and the
    // blank inside the text stays.
    IDF_WRITETAGWITHCONTENT_STRING(u, 0, "t", none, "R&D <1>", false);
    EXPECT_EQ(u, "<t>R&amp;D &lt;1&gt;</t>\n");

    // The expected width is the ceiling of log10 of the magnitude, plus one, plus one more for a
    // minus sign. So 1, 10 and 100 fill their field, while 5, 99 and 123 get a leading blank: 99
    // gives 2 + 1 = 3 characters, " 99". -7 gives 1 + 1 + 1 = 3, " -7", while -10 fills its three
    // exactly.
    const struct {
        int32_t v;
        const char* text;
    } integers[] = {{1, "1"},      {5, " 5"},   {7, " 7"},           {10, "10"},
                    {100, "100"},  {-7, " -7"}, {-10, "-10"},        {99, " 99"},
                    {123, " 123"}, {-1, "-1"},  {1000000, "1000000"}};
    for (const auto& c : integers) {
        u.clear();
        IDF_WRITETAGWITHCONTENT_INTEGER(u, 0, "n", none, c.v, false);
        EXPECT_EQ(u, std::string("<n>") + c.text + "</n>\n") << c.v;
    }
    u.clear();
    // Zero stands for "not set" and is left out unless the last argument forces the tag. The
    // forced form is a bare 0 without a leading blank.
    IDF_WRITETAGWITHCONTENT_INTEGER(u, 0, "n", none, 0, false);
    EXPECT_EQ(u, "");
    IDF_WRITETAGWITHCONTENT_INTEGER(u, 0, "n", none, 0, true);
    EXPECT_EQ(u, "<n>0</n>\n");
    u.clear();
    // A real of 0 is left out in the same way. Otherwise the content is the fourteen-character
    // form, whose first character is the place of the sign: 1.5 is written as " 0.1500000E+01".
    IDF_WRITETAGWITHCONTENT_REAL(u, 0, "r", none, 0, false);
    EXPECT_EQ(u, "");
    IDF_WRITETAGWITHCONTENT_REAL(u, 0, "r", none, 1.5f, false);
    EXPECT_EQ(u, "<r> 0.1500000E+01</r>\n");

    u.clear();
    // The parts after the year are padded to two digits, so month 1 and hour 9 become 01 and 09.
    // The final 0 leaves no trace in the text.
    IDF_WRITETAGWITHCONTENT_DATETIME(u, 2, "d", none, 2024, 1, 5, 9, 3, 7, 0);
    EXPECT_EQ(u, "  <d>2024-01-05T09:03:07</d>\n");
}

TEST(TagWriter, Quantities) {
    // Starting from blank_quantity() matters: a field that is not set afterwards produces no
    // attribute, so just units and uncertainty appear here. The uncertainty takes the same
    // fourteen-character form as the value, leading blank included.
    idf_quantity q = blank_quantity();
    q.value = 2;
    q.units = "MeV";
    q.uncertainty = 0.1f;
    std::string u;
    IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(u, 0, "t", q, false);
    EXPECT_EQ(u, "<t units=\"MeV\" uncertainty=\" 0.1000000E+00\"> 0.2000000E+01</t>\n");

    idf_quantity all = blank_quantity();
    all.value = -1;
    all.units = "nm";
    all.mode = "FWHM";
    all.quantity = "thickness";
    all.uncertaintyA = 1;
    all.uncertaintyB = 2;
    all.uncertaintyplus = 3;
    all.uncertaintyminus = 4;
    u.clear();
    IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(u, 1, "t", all, false);
    // The attributes come in a fixed order: units, mode, quantity, then the uncertainties. The
    // plain uncertainty was not set and is absent. In the content the minus sign takes the place
    // of the leading blank, so the width stays at fourteen.
    EXPECT_EQ(u,
              " <t units=\"nm\" mode=\"FWHM\" quantity=\"thickness\" uncertaintyA=\" "
              "0.1000000E+01\" uncertaintyB=\" 0.2000000E+01\" uncertaintyplus=\" "
              "0.3000000E+01\" uncertaintyminus=\" 0.4000000E+01\">-0.1000000E+01</t>\n");

    // value 0: nothing, whatever else is set
    idf_quantity zero = blank_quantity();
    zero.units = "MeV";
    zero.uncertainty = 1;
    u.clear();
    IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(u, 0, "t", zero, false);
    EXPECT_EQ(u, "");

    // units of zero bytes count as blank: no attribute and no NUL written
    idf_quantity nul{};
    nul.value = 1;
    u.clear();
    IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(u, 0, "t", nul, false);
    EXPECT_EQ(u, "<t> 0.1000000E+01</t>\n");
}

TEST(TagWriter, NumberFormsIgnoreTheLocale) {
    // The mantissa runs from 0.1 up to 1, so 1.5 is 0.15 times 10 to the 1 and 1e-30 is 0.1 times
    // 10 to the -29. 9.9999999f is stored as 10 and so gives 0.1E+02. 123456789 is stored as
    // 123456792, and the eight digits 0.12345679 are enough to find that float again.
    const struct {
        float v;
        const char* text;
    } cases[] = {{1.5f, " 0.1500000E+01"},     {0.0f, " 0.0000000E+00"},
                 {-2.5e-7f, "-0.2500000E-06"}, {1.0f, " 0.1000000E+01"},
                 {9.9999999f, " 0.1000000E+02"}, {1e-30f, " 0.1000000E-29"},
                 {3.4e38f, " 0.3400000E+39"},
                 // integers that single precision holds exactly and seven digits do not: as
                 // many digits as the value needs to read back as itself, nine at most
                 {12345678.0f, " 0.12345678E+08"}, {16777215.0f, " 0.16777215E+08"},
                 {-16777215.0f, "-0.16777215E+08"}, {123456789.0f, " 0.12345679E+09"},
                 {106878.625f, " 0.106878625E+06"},
                 // the largest value is written as itself, not as a smaller one
                 {std::numeric_limits<float>::max(), " 0.34028235E+39"}};
    // A later setlocale call may overwrite the text behind this pointer, so the name is copied
    // into keep before the locale is changed.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string keep = saved ? saved : "C";
    // The German locale writes a decimal comma in printf, which must not reach the file. Where
    // that locale is not installed, setlocale returns null and changes nothing, and the second
    // pass repeats the first.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        std::setlocale(LC_NUMERIC, locale);
        for (const auto& c : cases) EXPECT_EQ(e14_7(c.v), c.text) << c.v;
        // NaN has no digits to show, but it is still set right in a field of fourteen: eleven
        // blanks and three letters.
        EXPECT_EQ(e14_7(std::nanf("")), "           NaN");
        EXPECT_EQ(e14_7(std::nanf("")).size(), 14u);
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, keep.c_str());
}

// Every value written reads back as the value it was, by the reader's own reading of numbers;
// one that seven digits hold keeps the fourteen characters of the E14.7 form. The values are
// every 16411th bit pattern of the finite positive and negative floats, subnormals included.
TEST(TagWriter, EveryRealReadsBackAsItself) {
    long wrong = 0, seven = 0, wider = 0, total = 0;
    // The counter has 64 bits because the bound, 2 to the 32, does not fit in 32: a 32-bit counter
    // would wrap round and never reach it. The stride gives 261713 patterns. Starting at 1 passes
    // over positive zero and begins with the smallest subnormal.
    for (uint64_t bits = 1; bits < 0x100000000ull; bits += 16411) {
        const uint32_t b = static_cast<uint32_t>(bits);
        float v;
        // Copying the bytes is the well-defined way to take an integer's bits as a float; a
        // pointer cast would break the aliasing rules.
        std::memcpy(&v, &b, sizeof v);
        // Patterns whose exponent bits are all ones are infinities and NaNs. They have no decimal
        // form to read back, so they are not counted in total either.
        if (!std::isfinite(v)) continue;
        ++total;
        const std::string form = e14_7(v);
        float back = 0;
        // The blank in the sign's place is dropped before number_word gets the text. A negative
        // form keeps its minus, so both signs arrive as a bare number.
        const std::string word = form[0] == ' ' ? form.substr(1) : form;
        if (!number_word(word, back) || back != v) {
            // Each mismatch is counted, but just the first four are printed, so a broken form does
            // not flood the log. The check on wrong after the loop still reports the full number.
            if (++wrong < 5) ADD_FAILURE() << form;
        }
        // seven digits, rounded from the value, where they read back as it
        char seven_digits[32];
        // "%.6E" prints one digit before the point and six after it, seven in all. This decides
        // without the help of e14_7 whether seven digits are enough for the value, so the width
        // expected below does not depend on the routine under test.
        std::snprintf(seven_digits, sizeof seven_digits, "%.6E", static_cast<double>(v));
        const bool holds = static_cast<float>(std::strtod(seven_digits, nullptr)) == v;
        if (holds) {
            ++seven;
            EXPECT_EQ(form.size(), 14u) << form;
        } else {
            ++wider;
            // The form is a sign, "0.", the digits and a four-character exponent, which is seven
            // characters and the digits. Seven digits therefore give 14 characters, eight give 15
            // and nine give 16. Nine significant digits are enough to tell any two
            // single-precision values apart.
            EXPECT_GE(form.size(), 15u) << form;
            EXPECT_LE(form.size(), 16u) << form;
        }
    }
    EXPECT_EQ(wrong, 0);
    // This and the next check make sure that both branches of the loop were really taken; a sample
    // falling into one branch would prove little about the other.
    EXPECT_GT(seven, 0);
    EXPECT_GT(wider, total / 4);  // many values need more than seven digits
}

TEST(TagWriter, Arrays) {
    std::vector<float> v(17);
    // Each value is its own one-based position, so the text shows at once which entries landed on
    // which line.
    for (int k = 0; k < 17; ++k) v[static_cast<size_t>(k)] = static_cast<float>(k + 1);
    std::string u;
    // Eight values go on a line, so 17 make lines of 8, 8 and 1. The 5 passed here does not indent
    // them: the last line starts with the single blank of the sign's place.
    IDF_WRITEARRAY_REAL(u, 5, v.data(), 17);
    const auto lines = Files::lines_of(u);
    ASSERT_EQ(lines.size(), 3u);
    // Eight fields of fourteen characters with seven single blanks between them make 119. The two
    // blanks seen between values are the separator and the blank sign of the next value.
    EXPECT_EQ(lines[0].size(), 8u * 14 + 7);
    EXPECT_EQ(lines[0].substr(0, 29), " 0.1000000E+01  0.2000000E+01");
    EXPECT_EQ(lines[2], " 0.1700000E+02");
    u.clear();
    // 16 values fill two lines exactly, and no empty third line may follow.
    IDF_WRITEARRAY_REAL(u, 5, v.data(), 16);
    EXPECT_EQ(Files::lines_of(u).size(), 2u);
    u.clear();
    IDF_WRITEARRAY_REAL(u, 5, v.data(), 0);
    // A count of zero or below writes nothing, not even a line end. Both calls go into the same u,
    // so one check covers them.
    IDF_WRITEARRAY_REAL(u, 5, v.data(), -3);
    EXPECT_EQ(u, "");

    // The expected integers are those of adding a half and cutting towards zero: 2.5 becomes 3.0
    // and gives 3, -1.7 becomes -1.2 and gives -1, 0.2 becomes 0.7 and gives 0. Each field is
    // eight wide, with one blank between fields.
    const float r[] = {2.5f, -1.7f, 0.2f};
    u.clear();
    IDF_WRITEARRAY_REALASINTEGER(u, 1, r, 3);
    EXPECT_EQ(u, "       3       -1        0\n");

    u.clear();
    // Each string is trimmed at both ends and escaped, then joined to the next with one blank.
    IDF_WRITEARRAY_STRING(u, 1, {"Ka  ", "  Kb", "L&M"}, 3);
    EXPECT_EQ(u, "Ka Kb L&amp;M\n");
    u.clear();
    // This form ends in a blank and no line end, so that further words can follow on the same
    // line.
    IDF_WRITE_STRINGPLUSSPACE(u, 0, "  word  ");
    EXPECT_EQ(u, "word ");
}

// ---- the document frame ----

class Writing : public Files {};

TEST_F(Writing, EmptyDocument) {
    const std::string p = path("empty.xml");
    // write() derives the counts before it writes, so this also shows that derivation accepts a
    // tree in which nothing has been set.
    ASSERT_EQ(write(p), "");
    EXPECT_EQ(IDF_OK, kTrue);
    const auto lines = lines_of(contents(p));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // These are the namespaces written while the two SARNOW_ environment variables are unset; a
    // setting left over in the environment would change this line.
    const std::string ns = "http://idf.schemas.itn.pt", e = "urn:qvr:idf";
    EXPECT_EQ(lines[1], "<idf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"" +
                            ns + "\" xmlns:idf=\"" + ns + "\" xmlns:qvr=\"" + e +
                            "\" xsi:schemaLocation=\"" + ns + " idfv1.xsd " + e + " qvrv1.xsd\">");
    const std::vector<std::string> rest = {" <attributes>", " </attributes>", " <sample>",
                                           "  <structure>", "  </structure>", " </sample>",
                                           "</idf>"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), rest);
    EXPECT_EQ(validate(p), "");
    // Checked before the file is read, so the count of one sample does not come from the reader.
    EXPECT_EQ(IDF_NSAMPLES, 1);
    EXPECT_EQ(read(p), "");
    // The number itself is pinned here: success is -1 and failure is 0. A caller that compares
    // with 1 would take success for failure.
    EXPECT_EQ(IDF_OK, -1);

    // a second write replaces the first document whole
    SAMPLE.description = "second";
    ASSERT_EQ(write(p), "");
    const std::string text = contents(p);
    // The nine lines of the empty document and the description. Text left over from the first
    // write, or appended to it, would change the number.
    EXPECT_EQ(lines_of(text).size(), 10u);
    EXPECT_NE(text.find("  <description>second</description>\n"), std::string::npos);
}

TEST_F(Writing, NamespacesFromTheEnvironment) {
    // The settings are written as given, and the file written reads as of them: a setting of
    // two trailing slashes is another namespace than the one of none, as the reader takes it.
    for (const std::string idf : {"http://example.org/idf/", "http://example.org/idf//"}) {
        SCOPED_TRACE(idf);
        ::setenv("SARNOW_IDF_NAMESPACE_URI", idf.c_str(), 1);
        ::setenv("SARNOW_ENGINE_NAMESPACE_URI", "urn:e", 1);
        const std::string p = path("ns.xml");
        // Writing and validating both run while the variables are set, and their results are kept
        // in locals. The checks wait until the variables are unset because a failing ASSERT leaves
        // the test body at once, and the settings would then leak into the tests that follow.
        const std::string message = write(p);
        const auto lines = lines_of(contents(p));
        const std::string ok = validate(p);
        ::unsetenv("SARNOW_IDF_NAMESPACE_URI");
        ::unsetenv("SARNOW_ENGINE_NAMESPACE_URI");
        ASSERT_EQ(message, "");
        ASSERT_GE(lines.size(), 2u);
        // The setting has to appear unchanged in three places: as the default namespace, under the
        // idf prefix and in the schema location. A slash trimmed in one of them fails the search.
        EXPECT_NE(lines[1].find(" xmlns=\"" + idf + "\" xmlns:idf=\"" + idf +
                                "\" xmlns:qvr=\"urn:e\" xsi:schemaLocation=\"" + idf +
                                " idfv1.xsd urn:e qvrv1.xsd\">"),
                  std::string::npos)
            << lines[1];
        EXPECT_EQ(ok, "");
    }
}

TEST_F(Writing, FailuresLeaveFilesAsTheyWere) {
    // Several levels of this path are missing. The message has to name the path as it was given,
    // without the blank padding that FileName adds.
    const std::string missing = dir_ + "/no/such/folder/f.xml";
    EXPECT_EQ(write(missing), "file " + missing + " could not be written");
    EXPECT_EQ(IDF_OK, 0);
    struct stat st;
    // A failing stat shows that the writer did not make the missing folders on its way to the
    // error.
    EXPECT_NE(::stat((dir_ + "/no").c_str(), &st), 0);

    // an existing file stays unchanged when the write fails on a count
    const std::string p = put("keep.xml", "old content\n");
    counts(0, 2, 0);
    allocate_ok();
    // The list has room for two elements while the count now claims five, so following the count
    // would run past the end of the list.
    SAMPLE.elementsandmolecules.nelements = 5;
    // Derivation is off, so WRITE_FILE_IDF itself has to notice the mismatch. With it on, write()
    // would return as soon as the derivation failed and the writer would never be reached.
    EXPECT_EQ(
        write(p, false),
        "list sample%elementsandmolecules%elements%element holds fewer entries than its count");
    EXPECT_EQ(IDF_OK, 0);
    EXPECT_EQ(contents(p), "old content\n");
    // and no temporary file is left beside it
    std::vector<std::string> left;
    for (const auto& name : {std::string("keep.xml")}) left.push_back(name);
    EXPECT_EQ(::access((p + ".sarnow-" + std::to_string(::getpid()) + "-0").c_str(), F_OK), -1);

    // a quantity whose units hold zero bytes: no units, no NUL byte
    SAMPLE = idf_sample{};
    // SAMPLE has just been replaced whole, and its lists with it, so the counts are set and the
    // lists made again before an element can be referred to.
    counts(0, 1, 0);
    allocate_ok();
    auto& el = SAMPLE.elementsandmolecules.elements.element(1);
    el.name = "Si";
    el.density = idf_quantity{};
    el.density.value = 1;
    const std::string q = path("nul.xml");
    ASSERT_EQ(write(q), "");
    const std::string text = contents(q);
    // The file is read in binary into a std::string, which may hold zero bytes, so the search
    // covers the full length and does not stop at the first NUL.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.find("     <density> 0.1000000E+01</density>\n"), std::string::npos);
}

// ---- the count derivation ----

class Deriving : public Files {};

TEST_F(Deriving, CountsFromTheTree) {
    counts(3, 1, 0);
    // store_count takes the one-based spectrum number and the count. The counts have to be stored
    // before allocate_ok, which makes the lists from them.
    store_count(NBEAMFOILLAYERS_IDF, 1, 2);
    store_count(NDEADLAYERELS_IDF, 2, 3);
    store_count(NDEADLAYER_IDF, 2, 1);
    allocate_ok();
    auto& sp = SAMPLE.spectra;
    // From here the counts in the tree are set to zero while the lists behind them keep their
    // sizes. The derivation has to find the counts again from the lists: nspectra goes from 0 back
    // to 3 and nlayer from 0 back to 2.
    sp.nspectra = 0;
    sp.spectrum(1).beam.beamfoil.foillayers.nlayer = 0;
    sp.spectrum(2).detection.detector.deadlayer.layerelements.nlayerelement = 0;
    sp.spectrum(3).detection.detector.deadlayer.layerthickness.value = 50;
    // A failure and a message are planted on purpose. A successful derivation must clear both, or
    // a caller would take an old error for a new one.
    IDF_OK = kFalse;
    IDF_ERROR = "left from before";
    GET_AUXILIARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, -1);
    EXPECT_EQ(IDF_ERROR.str(), "");
    EXPECT_EQ(sp.nspectra, 3);
    EXPECT_EQ(IDFNSPECTRA, 3);
    // The count comes back in two places that must agree: the field in the tree and the auxiliary
    // array under the same spectrum number.
    EXPECT_EQ(sp.spectrum(1).beam.beamfoil.foillayers.nlayer, 2);
    EXPECT_EQ(NBEAMFOILLAYERS_IDF.get(1), 2);
    EXPECT_EQ(NDEADLAYERELS_IDF.get(2), 3);
    EXPECT_EQ(NDEADLAYER_IDF.get(2), 1);
    EXPECT_EQ(NDEADLAYERELS_IDF.get(1), 0);
    EXPECT_EQ(NDEADLAYER_IDF.get(1), 0);
    // a dead layer of a thickness alone is still a dead layer
    EXPECT_EQ(NDEADLAYERELS_IDF.get(3), 0);
    EXPECT_EQ(NDEADLAYER_IDF.get(3), 1);
}

TEST_F(Deriving, DataModesAndFlags) {
    counts(4, 1, 0);
    // Each spectrum stands for one case: the first holds simple data of 100 points, the second
    // nothing but a file name, the third two complex entries and the fourth an efficiency curve of
    // three points.
    store_count(NDATAPOINTS_IDF, 1, 100);
    datamode_idf.set(1, Text<8>("simple"));
    store_count(NDATAPOINTS_IDF, 3, 2);
    datamode_idf.set(3, Text<8>("complex"));
    store_count(NDETECTOREFFICIENCY_IDF, 4, 1);
    store_count(NDETECTOREFFICIENCYENTRIES_IDF, 4, 1, 3);
    efficiencymode_idf.set(4, 1, Text<6>("line"));
    allocate_ok();
    auto& sp = SAMPLE.spectra;
    // The mode is set against the lists, which were made for simple data. The derivation goes by
    // what the spectrum holds, so "simple" has to replace "line".
    sp.spectrum(1).data.datamode = "line";
    sp.spectrum(2).data.datafile.filename = "spectrum.dat";
    auto& entries = sp.spectrum(3).data.complexdata.dataentries.dataentry;
    // The time stamp sits in the second entry and the line in the first. The flags come from the
    // first entry, so the expected result is no time stamp and one line.
    entries(2).timestamp = "2024-01-01T00:00:00";
    entries(1).line = "Ka";
    auto& curve = sp.spectrum(4).calibrations.detectorefficiencies.detectorefficiency(1);
    // The curve's count is wiped but its lists of three points stay, and both npoints and the
    // auxiliary count have to return to 3.
    curve.lineefficiency.npoints = 0;
    GET_AUXILIARY_VARIABLES_IDF();
    ASSERT_EQ(IDF_OK, -1) << IDF_ERROR.str();
    EXPECT_EQ(sp.spectrum(1).data.datamode.str(), "simple");
    EXPECT_EQ(NDATAPOINTS_IDF.get(1), 100);
    EXPECT_EQ(sp.spectrum(2).data.datamode.str(), "datafile");
    EXPECT_EQ(datamode_idf.get(2).str(), "datafile");
    EXPECT_EQ(NDATAPOINTS_IDF.get(2), 0);
    EXPECT_EQ(sp.spectrum(3).data.datamode.str(), "complex");
    EXPECT_EQ(NDATAPOINTS_IDF.get(3), 2);
    EXPECT_EQ(NDATATIMESTAMP_IDF.get(3), 0);  // only the first entry is looked at
    EXPECT_EQ(NDATALINE_IDF.get(3), 1);
    EXPECT_EQ(efficiencymode_idf.get(4, 1).str(), "line");
    EXPECT_EQ(curve.lineefficiency.npoints, 3);
    EXPECT_EQ(NDETECTOREFFICIENCYENTRIES_IDF.get(4, 1), 3);
}

TEST_F(Deriving, ManySimulations) {
    counts(1, 1, 0);
    store_count(NSIMULATION_IDF, 1, 25);
    for (int32_t j = 1; j <= 25; ++j) {
        store_count(NCROSSSECTION_IDF, 1, j, 1);
        // Simulation j gets j points, so a result stored under the wrong simulation shows up as a
        // wrong number. Equal counts would hide such a mix-up.
        store_count(NSIMPOINTS_IDF, 1, j, j);
        simdatamode_idf.set(1, j, Text<8>("simple"));
    }
    allocate_ok();
    auto& sims = SAMPLE.spectra.spectrum(1).process.simulations;
    // The number of simulations and the cross-section count of the last one are wiped, so both the
    // outer list and the far end of the inner ones have to be derived again.
    sims.nsimulation = 0;
    sims.simulation(25).physics.crosssections.ncrosssection = 0;
    GET_AUXILIARY_VARIABLES_IDF();
    ASSERT_EQ(IDF_OK, -1) << IDF_ERROR.str();
    EXPECT_EQ(NSIMULATION_IDF.get(1), 25);
    EXPECT_EQ(sims.nsimulation, 25);
    for (int32_t j = 1; j <= 25; ++j) {
        EXPECT_EQ(NCROSSSECTION_IDF.get(1, j), 1) << j;
        EXPECT_EQ(NSIMPOINTS_IDF.get(1, j), j) << j;
        EXPECT_EQ(simdatamode_idf.get(1, j).str(), "simple") << j;
        EXPECT_EQ(sims.simulation(j).datamode.str(), "simple") << j;
    }
}

TEST_F(Deriving, CountsBeyondTheirLists) {
    counts(1, 1, 0);
    store_count(NSLITSBEFORESAMPLE_IDF, 1, 3);
    allocate_ok();
    auto& beam = SAMPLE.spectra.spectrum(1).beam;
    // Five slits are claimed beside a list of three. A count below the size of its list is raised
    // to it, as the check of 3 further down shows, but one above it is an error.
    beam.slitsbeforesample.nslit = 5;
    GET_AUXILIARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, 0);
    // The path in the message carries a literal (i) and not the spectrum's number, so the text is
    // the same whichever spectrum is at fault.
    EXPECT_EQ(IDF_ERROR.str(),
              "list sample%spectra%spectrum(i)%beam%slitsbeforesample%slit holds fewer entries "
              "than its count");
    // a count beside a list that was never made
    beam.slitsbeforesample.nslit = 0;
    beam.beamfoil.foillayers.nlayer = 1;
    GET_AUXILIARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, 0);
    EXPECT_EQ(IDF_ERROR.str(),
              "list sample%spectra%spectrum(i)%beam%beamfoil%foillayers%layer holds fewer "
              "entries than its count");
    // With the last excessive count gone, the same tree is accepted. The failed calls before it
    // must leave nothing behind that spoils this one.
    beam.beamfoil.foillayers.nlayer = 0;
    GET_AUXILIARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, -1);
    EXPECT_EQ(IDF_ERROR.str(), "");
    EXPECT_EQ(NSLITSBEFORESAMPLE_IDF.get(1), 3);
    // the writer checks the counts of the head and the structure alike
    SAMPLE.structure.layeredstructure.nlayers = 2;
    // Derivation is off again, so this message comes from the writer's own check: two layers are
    // claimed and no layer list was made.
    EXPECT_EQ(write(path("short.xml"), false),
              "list sample%structure%layeredstructure%layers%layer holds fewer entries than its "
              "count");
}

// No list has been made at all. The derivation has to treat each missing list as a count of zero
// and still succeed.
TEST_F(Deriving, EmptyTree) {
    GET_AUXILIARY_VARIABLES_IDF();
    EXPECT_EQ(IDF_OK, -1);
    EXPECT_EQ(IDFNSPECTRA, 0);
    EXPECT_EQ(IDFNELEMENTS, 0);
    EXPECT_EQ(NPBP_ELEMENT_IDF, 0);
}

// ---- head and composition ----

TEST_F(Writing, HeadAndComposition) {
    counts(0, 3, 0);
    allocate_ok();
    auto& users = USERSNOTES.users;
    // The list is made by hand and its count set beside it, since a count larger than the list
    // would make the write fail.
    ASSERT_TRUE(make_list(users.user, 3, "users"));
    users.nusers = 3;
    users.user(1) = "first";
    // A blank user in the middle is skipped by the writer, so three entries give two user lines,
    // and the read at the end finds two users.
    users.user(2).blank();
    users.user(3) = "second";
    auto& su = SAMPLE.usersnotes.users;
    ASSERT_TRUE(make_list(su.user, 1, "users"));
    su.nusers = 1;
    su.user(1) = "sample user";
    // This refers to the list inside the global SAMPLE and is not a copy, so after the read
    // further down the same el shows the values that came from the file.
    auto& el = SAMPLE.elementsandmolecules.elements.element;
    el(1).name = "C";
    el(1).density.value = 2.25f;
    el(1).density.units = "g/cm3";
    el(2).density.value = 1;  // no name, so no density either
    el(3).name = "O";
    ATTRIBUTES.createtime = "2024-01-05T09:03:07";
    ATTRIBUTES.updatetimes.nupdatetimes = 1;
    // The update times are a plain array counted from 0, unlike the lists called with round
    // brackets, which count from 1.
    ATTRIBUTES.updatetimes.updatetime[0] = "2024-02-05T09:03:07";
    // At 700 characters the name shows that neither writing nor reading cuts it at a shorter fixed
    // length.
    const std::string long_name(700, 'n');
    ATTRIBUTES.filename = long_name;
    const std::string p = path("head.xml");
    ASSERT_EQ(write(p), "");
    const auto lines = lines_of(contents(p));
    const std::vector<std::string> head = {" <users>", "  <user>first</user>",
                                           "  <user>second</user>", " </users>", " <attributes>"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 7), head);
    EXPECT_EQ(lines[7], "  <filename>" + long_name + "</filename>");
    EXPECT_EQ(lines[8], "  <createtime>2024-01-05T09:03:07</createtime>");
    EXPECT_EQ(lines[10], "   <updatetime>2024-02-05T09:03:07</updatetime>");
    const std::vector<std::string> sample = {
        " <sample>",
        "  <users>",
        "   <user>sample user</user>",
        "  </users>",
        "  <elementsandmolecules>",
        "   <elements>",
        "    <nelements> 3</nelements>",
        "    <element>",
        "     <name>C</name>",
        "     <density units=\"g/cm3\"> 0.2250000E+01</density>",
        "    </element>",
        "    <element>",
        "    </element>",
        "    <element>",
        "     <name>O</name>",
        "    </element>",
        "   </elements>",
        "  </elementsandmolecules>"};
    // Index 13 is the sample tag: after the update time at 10 come the closing tags of the update
    // times and of the attributes. The second element appears as an empty pair, which keeps the
    // number of element tags equal to nelements.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.begin() + 13 + 18), sample);
    EXPECT_EQ(validate(p), "");
    ASSERT_EQ(read(p), "");
    EXPECT_EQ(IDFNELEMENTS, 3);
    EXPECT_EQ(el(1).name.str(), "C");
    // The nameless element takes no entry when the file is read, so O, written third, comes back
    // second, while IDFNELEMENTS still says 3.
    EXPECT_EQ(el(2).name.str(), "O");
    EXPECT_EQ(el(1).density.value, 2.25f);
    EXPECT_EQ(el(1).density.units.str(), "g/cm3");
    EXPECT_EQ(USERSNOTES.users.nusers, 2);
    EXPECT_EQ(SAMPLE.usersnotes.users.user(1).str(), "sample user");
    EXPECT_EQ(ATTRIBUTES.filename.str(), long_name);
}

TEST_F(Writing, TheFirstHundredUpdateTimes) {
    // The count claims 101 while the loop fills indexes 0 to 99. This is no error: the writer
    // stops after the hundredth, t99.
    ATTRIBUTES.updatetimes.nupdatetimes = 101;
    for (int k = 0; k < 100; ++k) ATTRIBUTES.updatetimes.updatetime[k] = "t" + std::to_string(k);
    const std::string p = path("times.xml");
    ASSERT_EQ(write(p), "");
    const std::string text = contents(p);
    size_t n = 0;
    // Moving one character on after each hit lets the search find the next tag. The closing tags
    // and the enclosing updatetimes tag do not contain the searched text, so they are not counted.
    for (size_t at = 0; (at = text.find("<updatetime>", at)) != std::string::npos; ++at) ++n;
    EXPECT_EQ(n, 100u);
    EXPECT_NE(text.find("<updatetime>t99</updatetime>"), std::string::npos);
}

// ---- the structure ----

TEST_F(Writing, Structure) {
    counts(0, 2, 0);
    // The numbers of layers and of point-by-point elements have to stand before allocate_ok, since
    // the lists filled below are made from them.
    NLAYERS_IDF = 2;
    NPBP_ELEMENT_IDF = 1;
    allocate_ok();
    auto& ls = SAMPLE.structure.layeredstructure;
    auto& l1 = ls.layers.layer(1);
    l1.layerthickness.value = 1000;
    l1.layerthickness.units = "1e15at/cm2";
    l1.layerelements.nlayerelement = 2;
    l1.layerelements.layerelement(1).name = "O";
    l1.layerelements.layerelement(1).concentration.value = 0.6f;
    l1.layerelements.layerelement(1).concentration.units = "fraction";
    l1.layerelements.layerelement(2).concentration.units = "fraction";
    l1.layerelements.layerelement(2).name = "Al";
    l1.layerelements.layerelement(2).concentration.value = 0.4f;
    // No elements are named for the second layer, and its expected text accordingly has no
    // layerelements group.
    auto& l2 = ls.layers.layer(2);
    l2.layerthickness.value = 10000;
    l2.layerthickness.units = "nm";
    l2.layerdensity.value = 2.5f;
    l2.layerdensity.units = "g/cm3";
    const std::string overlays(800, 'e');
    ls.equationoverlays = overlays;
    SAMPLE.structure.crystalstructure = "amorphous";
    auto& pe = SAMPLE.structure.pointbypointstructure.pbpelement(1);
    pe.elementname = "Si";
    ASSERT_TRUE(make_list(pe.pbp, 2, "pbp"));
    pe.npbp = 2;
    // All four arrays get ten entries, as npoints applies to each of them, but just x is filled.
    // Ten values break into a line of eight and a line of two.
    for (auto& b : pe.pbp) {
        ASSERT_TRUE(make_list(b.x, 10, "x") && make_list(b.xerror, 10, "x") &&
                    make_list(b.y, 10, "x") && make_list(b.yerror, 10, "x"));
        for (int32_t k = 1; k <= 10; ++k) b.x(k) = static_cast<float>(k);
        b.npoints = 10;
        // A value is given so that its absence from the written text means something.
        b.iong = 7;
    }
    pe.pbp(1).yaxis.axisunit = "nm";
    const std::string p = path("structure.xml");
    ASSERT_EQ(write(p), "");
    const std::string text = contents(p);
    const std::string layers =
        "  <structure>\n"
        "   <crystalstructure>amorphous</crystalstructure>\n"
        "   <layeredstructure>\n"
        "    <nlayers> 2</nlayers>\n"
        "    <layers>\n"
        "     <layer>\n"
        "      <layerthickness units=\"1e15at/cm2\"> 0.1000000E+04</layerthickness>\n"
        "      <layerelements>\n"
        "       <layerelement>\n"
        "        <name>O</name>\n"
        "        <concentration units=\"fraction\"> 0.6000000E+00</concentration>\n"
        "       </layerelement>\n"
        "       <layerelement>\n"
        "        <name>Al</name>\n"
        "        <concentration units=\"fraction\"> 0.4000000E+00</concentration>\n"
        "       </layerelement>\n"
        "      </layerelements>\n"
        "     </layer>\n"
        "     <layer>\n"
        "      <layerthickness units=\"nm\"> 0.1000000E+05</layerthickness>\n"
        "      <layerdensity units=\"g/cm3\"> 0.2500000E+01</layerdensity>\n"
        "     </layer>\n"
        "    </layers>\n"
        "    <equationoverlays>" +
        overlays +
        "</equationoverlays>\n"
        "   </layeredstructure>\n"
        "   <pointbypointstructure>\n"
        "    <pbpelement>\n"
        "     <elementname>Si</elementname>\n"
        "     <pbp>\n"
        "      <yaxis>\n"
        "       <axisunit>nm</axisunit>\n"
        "      </yaxis>\n"
        "      <x>\n";
    // The block is searched for as one piece, which checks the order, the nesting and the
    // indentation of the tags together. It stops at the opening x tag, and the arrays are checked
    // below.
    EXPECT_NE(text.find(layers), std::string::npos) << text;
    EXPECT_EQ(text.find("iong"), std::string::npos);
    EXPECT_EQ(text.find("layermolecules"), std::string::npos);
    size_t arrays = 0;
    for (size_t at = 0;
         (at = text.find(" 0.9000000E+01  0.1000000E+02\n", at)) != std::string::npos; ++at)
        ++arrays;
    EXPECT_EQ(arrays, 2u);  // the last two x values of each block on a line of their own
    EXPECT_EQ(validate(p), "");
    ASSERT_EQ(read(p), "");
    EXPECT_EQ(SAMPLE.structure.crystalstructure.str(), "amorphous");
    EXPECT_EQ(ls.equationoverlays.str(), overlays);
    EXPECT_EQ(ls.layers.layer(1).layerelements.nlayerelement, 2);
    EXPECT_EQ(ls.layers.layer(1).layerelements.layerelement(2).name.str(), "Al");
    EXPECT_EQ(ls.layers.layer(2).layerdensity.value, 2.5f);
    // The size is asserted first because the lines below index the second block and would reach
    // past a shorter list.
    ASSERT_EQ(SAMPLE.structure.pointbypointstructure.pbpelement(1).pbp.size, 2);
    const auto& b = SAMPLE.structure.pointbypointstructure.pbpelement(1).pbp(2);
    EXPECT_EQ(b.npoints, 10);
    EXPECT_EQ(b.x(10), 10.0f);
    EXPECT_EQ(b.iong, 0);  // not written, so not read back
    EXPECT_EQ(SAMPLE.structure.pointbypointstructure.pbpelement(1).pbp(1).yaxis.axisunit.str(),
              "nm");
}

TEST_F(Writing, NothingInTheStructure) {
    // With all counts at zero neither the composition nor the layers leave a tag; the structure
    // pair alone remains inside the sample.
    counts(0, 0, 0);
    allocate_ok();
    const std::string p = path("nothing.xml");
    ASSERT_EQ(write(p), "");
    EXPECT_NE(contents(p).find(" <sample>\n  <structure>\n  </structure>\n </sample>\n"),
              std::string::npos);
}

// ---- the xy data block ----

TEST(XYBlock, WritingStep) {
    idf_xydata b;
    DocWriter w;
    // A block of zero points writes nothing, not even its frame, so a block whose lists were never
    // made is acceptable with this count.
    write_block(w, b, BlockKind::XY, 5, 5, 0, "b%");
    EXPECT_EQ(w.unit, "");
    // Nine values are one more than a line holds, so each array takes two value lines.
    ASSERT_TRUE(make_list(b.x, 9, "x") && make_list(b.xerror, 9, "x") && make_list(b.y, 9, "x") &&
                make_list(b.yerror, 9, "x"));
    for (int32_t k = 1; k <= 9; ++k) b.y(k) = 1;
    // An axis whose name is blank and whose other fields are unset is left out whole, so the
    // output starts with the y axis.
    b.xaxis.axisname = "  ";
    b.yaxis.axisname = "counts";
    write_block(w, b, BlockKind::XY, 5, 5, 9, "b%");
    // The indexes below follow from the layout: 0 to 2 are the y axis, 3 to 6 the x array, 7 to 10
    // its errors, 11 to 14 the y array and 15 to 18 its errors. Index 5 is therefore the ninth x
    // value and 13 the ninth y value.
    const auto lines = Files::lines_of(w.unit);
    // yaxis (3 lines), then four arrays of an opening, two value lines and a closing
    ASSERT_EQ(lines.size(), 3u + 4 * 4);
    EXPECT_EQ(lines[0], "      <yaxis>");
    EXPECT_EQ(lines[1], "       <axisname>counts</axisname>");
    EXPECT_EQ(lines[3], "     <x>");
    EXPECT_EQ(lines[5], " 0.0000000E+00");  // never-filled values are zeros
    EXPECT_EQ(lines[6], "     </x>");
    EXPECT_EQ(lines[11], "     <y>");
    EXPECT_EQ(lines[13], " 0.1000000E+01");
    // a count beyond the arrays ends the write
    DocWriter v;
    // Ten points are asked of arrays of nine. EXPECT_THROW does not hand the exception over, so
    // the call is made again below to look at the path, which is the given prefix followed by the
    // name of the short array: "b%" and "x".
    EXPECT_THROW(write_block(v, b, BlockKind::XY, 5, 5, 10, "b%"), ListShort);
    try {
        write_block(v, b, BlockKind::XY, 5, 5, 10, "b%");
    } catch (const ListShort& s) {
        EXPECT_EQ(s.path, "b%x");
    }
    // a line block writes its names under the tag line
    idf_xydata l;
    // A line block has names where an xy block has x values, so it needs neither x nor xerror, and
    // no x tag may appear in its text.
    ASSERT_TRUE(make_list(l.line, 2, "l") && make_list(l.y, 2, "l") && make_list(l.yerror, 2, "l"));
    l.line(1) = "Ka";
    l.line(2) = "Kb";
    DocWriter u;
    write_block(u, l, BlockKind::Line, 5, 5, 2, "l%");
    EXPECT_EQ(Files::lines_of(u.unit)[1], "Ka Kb");
    EXPECT_EQ(u.unit.find("<x>"), std::string::npos);
}

// Adds nothing to Files but a group name. The set-up of Files still gives each test reset
// attributes, an initialised library and a temporary folder of its own.
class Blocks : public Files {};

// Wraps the body in a single spectrum of a single sample, so the values read are found under
// spectrum(1).
std::string spectrum_with(const std::string& body) {
    return in_sample_of("<spectra>\n<spectrum>\n" + body + "</spectrum>\n</spectra>\n");
}

TEST_F(Blocks, PointCountsOfTheMeasuredData) {
    // The arrays of a block must agree in length: 5 against 6 and 2 against 1 are refused. In the
    // third case one line name faces two values, and the message names the path of x although the
    // block has none. The valid case has to stay last, because the checks after the loop look at
    // the document it leaves in SAMPLE.
    const struct {
        std::string body;
        std::string message;
    } cases[] = {
        {"<data><simpledata><x>1 2 3 4 5</x><y>1 2 3 4 5 6</y></simpledata></data>\n",
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%data%simpledata%x "
         "not equal to ndatapoints_idf"},
        {"<data><simpledata><y>1 2</y><yerror>1</yerror></simpledata></data>\n",
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%data%simpledata%"
         "yerror not equal to ndatapoints_idf"},
        {"<data><linedata><line>Ka</line><y>1 2</y></linedata></data>\n",
         "Number of points in sample%spectra%spectrum(nspectra_idf_counter)%data%linedata%x "
         "not equal to ndatapoints_idf"},
        {"<data><simpledata><xaxis><axisname>E</axisname></xaxis><x>1 2</x><y>3 4</y>"
         "</simpledata></data>\n",
         ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a file of its own. For a file that is accepted, read() also writes it
        // out, validates the result and finally reads the source again, so SAMPLE holds the source
        // document afterwards.
        EXPECT_EQ(read(put("m" + std::to_string(n++) + ".xml", spectrum_with(c.body))), c.message)
            << c.body;
    }
    const auto& d = SAMPLE.spectra.spectrum(1).data.simpledata;
    EXPECT_EQ(d.xaxis.axisname.str(), "E");
    EXPECT_EQ(d.x(2), 2.0f);
    EXPECT_EQ(d.y(2), 4.0f);
}

TEST_F(Blocks, EfficiencyCurves) {
    // The curve gives no number of points and no errors; npoints has to come from the six values
    // themselves.
    const std::string energy =
        "<calibrations><detectorefficiencies><detectorefficiency>"
        "<efficiencymode>energy</efficiencymode><efficiency>"
        "<xaxis><axisunit>keV</axisunit></xaxis>"
        "<x>1 2 3 4 5 6</x><y>1 2 3 4 5 6</y></efficiency>"
        "</detectorefficiency></detectorefficiencies></calibrations>\n";
    ASSERT_EQ(read(put("e.xml", spectrum_with(energy))), "");
    const auto& c =
        SAMPLE.spectra.spectrum(1).calibrations.detectorefficiencies.detectorefficiency(1);
    EXPECT_EQ(c.efficiency.npoints, 6);
    EXPECT_EQ(c.efficiency.y(6), 6.0f);
    EXPECT_EQ(c.efficiency.xaxis.axisunit.str(), "keV");
}

TEST_F(Blocks, ValuesWithoutAPlace) {
    const std::string layer_start = "<structure><layeredstructure><layers>\n";
    const std::string layer_end = "</layers></layeredstructure></structure>\n";
    // The reader depends on the order of tags: a thickness begins a layer and a name begins an
    // element, so what comes before them has no entry to go to. The last case gives a layer two
    // elements where the document lists a single one. Each case names the tag that is refused.
    const struct {
        std::string body;
        const char* tag;
    } cases[] = {
        // a layer element of a layer that did not begin with its thickness
        {"<elementsandmolecules><elements><element><name>O</name></element></elements>"
         "</elementsandmolecules>\n" +
             layer_start +
             "<layer><layerthickness>5</layerthickness></layer>\n"
             "<layer><layerelements><layerelement><name>O</name></layerelement>"
             "</layerelements></layer>\n" +
             layer_end,
         "name"},
        {"<elementsandmolecules><elements><element><name>O</name></element></elements>"
         "</elementsandmolecules>\n" +
             layer_start +
             "<layer><layerthickness>5</layerthickness><layerelements>"
             "<layerelement><concentration>1</concentration><name>O</name></layerelement>"
             "</layerelements></layer>\n" +
             layer_end,
         "concentration"},
        {"<elementsandmolecules><elements><element><density>1</density><name>O</name>"
         "</element></elements></elementsandmolecules>\n",
         "density"},
        {"<elementsandmolecules><elements><element><name>O</name></element></elements>"
         "</elementsandmolecules>\n" +
             layer_start +
             "<layer><layerthickness>5</layerthickness><layerelements>"
             "<layerelement><name>O</name></layerelement><layerelement><name>C</name>"
             "</layerelement></layerelements></layer>\n" +
             layer_end,
         "name"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string message =
            read(put("np" + std::to_string(n++) + ".xml", in_sample_of(c.body)));
        EXPECT_EQ(IDF_OK, 0) << c.body;
        // Calling rfind with position 0 tests whether the message starts with this text. What
        // follows, the entry itself, differs between the cases and is left unchecked.
        EXPECT_EQ(
            message.rfind(
                std::string("tag ") + c.tag + " has no place in the document tree, in entry ", 0),
            0u)
            << message;
    }
}

// ---- round trip ----

const char* kHeadAndStructure = R"(<?xml version="1.0" encoding="UTF-8"?>
<idf xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns="http://idf.schemas.itn.pt" xmlns:qvr="urn:qvr:idf" xsi:schemaLocation="http://idf.schemas.itn.pt idfv1.xsd">
<users><user>Ann</user><user>Bob</user></users>
<notes><note>a note</note></notes>
<attributes>
<idfversion>1.02</idfversion><filename>f.xml</filename>
<createtime>2024-01-05T09:03:07</createtime>
<updatetimes><updatetime>2024-01-06T00:00:00</updatetime><updatetime>2024-01-07T00:00:00</updatetime></updatetimes>
<code>tool</code><version>3</version>
</attributes>
<sample>
<users><user>Cy</user></users>
<notes><note>sample note</note></notes>
<description>two layers on silicon</description>
<elementsandmolecules>
<elements><nelements>2</nelements>
<element><name>Si</name><density units="g/cm3" uncertainty="0.01">2.33</density></element>
<element><name>O</name><density units="g/cm3">0.001429</density></element>
</elements>
<molecules><nmolecules>1</nmolecules><molecule><name>SiO2</name><density units="g/cm3">2.2</density></molecule></molecules>
</elementsandmolecules>
<structure>
<layeredstructure><nlayers>2</nlayers><layers>
<layer><layerthickness units="1e15at/cm2">1234.5678</layerthickness>
<layeruniformity units="1e15at/cm2" mode="FWHM">100</layeruniformity>
<layerelements><layerelement><name>Si</name><concentration units="fraction">0.333333</concentration></layerelement>
<layerelement><name>O</name><concentration units="fraction">0.666667</concentration></layerelement></layerelements>
<layermolecules><layermolecule><name>SiO2</name><concentration units="fraction">1</concentration></layermolecule></layermolecules>
</layer>
<layer><layerthickness units="nm">1e5</layerthickness><layerdensity units="g/cm3">2.33</layerdensity>
<layerelements><layerelement><name>Si</name><concentration units="fraction">1</concentration></layerelement></layerelements>
</layer>
</layers>
<equationoverlays>a &amp; b</equationoverlays><roughness>none</roughness>
</layeredstructure>
<pointbypointstructure>
<pbpelement><elementname>O</elementname>
<pbp><xaxis><axisname>depth</axisname><axisunit>nm</axisunit></xaxis>
<x>1 2 3</x><xerror>0.1 0.1 0.1</xerror><y>0.5 0.25 0.125</y><yerror>0 0 0.01</yerror><qvr:iong>2</qvr:iong></pbp>
<pbp><x>10 20 30</x><xerror>0 0 0</xerror><y>1 2 3</y><yerror>3 2 1</yerror></pbp>
</pbpelement>
</pointbypointstructure>
</structure>
</sample>
</idf>
)";

// The layer count written is the number of layers written. A layer that does not begin when
// the file is read (no thickness above 0) is left out when it holds nothing, as a count left
// from another document gives, and refused when it holds values that would be lost.
TEST_F(Writing, TheLayerCountWrittenIsThatOfTheLayersWritten) {
    const std::string first = put("layers.xml", kHeadAndStructure);
    const std::string out = path("layers-out.xml");
    ASSERT_EQ(read(first), "");
    auto& ls = SAMPLE.structure.layeredstructure;
    ASSERT_EQ(ls.nlayers, 2);
    // The layer loses its thickness but keeps its elements and its uniformity. The reader would
    // not begin this layer, so writing it would lose those values, and the writer refuses.
    ls.layers.layer(1).layerthickness.value = 0;
    EXPECT_EQ(write(out),
              "layer 1 of sample%structure%layeredstructure%layers%layer holds "
              "values but no thickness above 0");
    EXPECT_EQ(IDF_OK, kFalse);

    // Reading the source again undoes the change above, so the second half starts from two
    // complete layers.
    ASSERT_EQ(read(first), "");
    idf_layer& blank = SAMPLE.structure.layeredstructure.layers.layer(1);
    blank.layerthickness = blank_quantity();
    blank.layeruniformity = blank_quantity();
    blank.layerdensity = blank_quantity();
    // Now the layer is emptied completely. For the elements and molecules it is enough to set the
    // counts to zero; the lists behind them are not touched here, and the layer still passes as
    // holding nothing.
    blank.layerelements.nlayerelement = 0;
    blank.layermolecules.nlayermolecule = 0;
    ASSERT_EQ(write(out), "");
    const std::string text = contents(out);
    // The 1 has no leading blank because powers of ten fill their field, whereas a count of 2
    // would be written as " 2".
    EXPECT_NE(text.find("<nlayers>1</nlayers>"), std::string::npos) << text;
    EXPECT_EQ(validate(out), "");
    ASSERT_EQ(read(out), "");
    ASSERT_EQ(NLAYERS_IDF, 1);
    // The thickness is that of the former second layer, which has moved up to the first place.
    EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer(1).layerthickness.value, 1e5f);
}

TEST_F(Writing, HeadAndStructureRoundTrip) {
    const std::string first = put("first.xml", kHeadAndStructure);
    // read() has already written and compared this document once on its own; the steps below
    // repeat the trip by hand so that single values can be checked after it.
    ASSERT_EQ(read(first), "");
    const std::string second = path("second.xml");
    ASSERT_EQ(write(second), "");
    EXPECT_EQ(validate(second), "");
    ASSERT_EQ(read(second), "");
    EXPECT_EQ(USERSNOTES.users.user(2).str(), "Bob");
    EXPECT_EQ(USERSNOTES.notes.note(1).str(), "a note");
    EXPECT_EQ(ATTRIBUTES.updatetimes.nupdatetimes, 2);
    EXPECT_EQ(ATTRIBUTES.updatetimes.updatetime[1].str(), "2024-01-07T00:00:00");
    EXPECT_EQ(ATTRIBUTES.version.str(), "3");
    EXPECT_EQ(SAMPLE.usersnotes.users.user(1).str(), "Cy");
    EXPECT_EQ(SAMPLE.usersnotes.notes.note(1).str(), "sample note");
    EXPECT_EQ(SAMPLE.description.str(), "two layers on silicon");
    const auto& em = SAMPLE.elementsandmolecules;
    // The field is a float and the literal a double, and 0.001429 has no exact binary form, so an
    // equality check would fail on rounding alone.
    EXPECT_NEAR(em.elements.element(2).density.value, 0.001429, 1e-9);
    EXPECT_NEAR(em.elements.element(1).density.uncertainty, 0.01, 1e-8);
    EXPECT_EQ(em.molecules.molecule(1).name.str(), "SiO2");
    const auto& ls = SAMPLE.structure.layeredstructure;
    EXPECT_EQ(NLAYERS_IDF, 2);
    const auto& l1 = ls.layers.layer(1);
    // The tolerance is relative, a millionth of the value or about 0.0012, while neighbouring
    // floats at this size lie about 0.0001 apart.
    EXPECT_NEAR(l1.layerthickness.value, 1234.5678, 1234.5678 * 1e-6);
    EXPECT_EQ(l1.layeruniformity.mode.str(), "FWHM");
    EXPECT_EQ(l1.layerelements.layerelement(2).concentration.units.str(), "fraction");
    EXPECT_EQ(l1.layermolecules.layermolecule(1).name.str(), "SiO2");
    EXPECT_EQ(ls.layers.layer(2).layerthickness.units.str(), "nm");
    // The ampersand is unescaped by the reader and escaped by the writer. Doing either twice on
    // the way would change this text.
    EXPECT_EQ(ls.equationoverlays.str(), "a & b");
    const auto& pe = SAMPLE.structure.pointbypointstructure.pbpelement(1);
    EXPECT_EQ(pe.pbp(1).xaxis.axisname.str(), "depth");
    EXPECT_NEAR(pe.pbp(1).yerror(3), 0.01, 1e-8);
    EXPECT_EQ(pe.pbp(2).yerror(1), 3.0f);
    // writing the tree read back gives the same file
    const std::string third = path("third.xml");
    ASSERT_EQ(write(third), "");
    // The comparison is with the second file and not the first, whose hand-made layout the writer
    // does not keep. Once a document is in the writer's form, reading and writing it must change
    // nothing.
    EXPECT_EQ(contents(third), contents(second));
}

TEST_F(Writing, RealFileHeadAndStructure) {
    // The source lies in the test data folder and is just read; the copies that read() makes for
    // its own check go to the temporary folder.
    ASSERT_EQ(read(std::string(SARNOW_TEST_DATA_DIR) + "/real/rbs-rough-2layers.xml"), "");
    const auto& el = SAMPLE.elementsandmolecules.elements.element;
    // The sizes here and below are asserted, not merely expected, so that a short list ends the
    // test before an entry beyond it is used.
    ASSERT_EQ(el.size, 3);
    EXPECT_EQ(el(1).name.str(), "C");
    EXPECT_EQ(el(2).name.str(), "O");
    EXPECT_EQ(el(3).name.str(), "Al");
    const auto& layers = SAMPLE.structure.layeredstructure.layers.layer;
    ASSERT_EQ(layers.size, 2);
    EXPECT_EQ(layers(1).layerthickness.value, 1000.0f);
    EXPECT_EQ(layers(1).layerthickness.units.str(), "1e15at/cm2");
    EXPECT_EQ(layers(1).layeruniformity.value, 100.0f);
    EXPECT_EQ(layers(1).layeruniformity.mode.str(), "FWHM");
    ASSERT_EQ(layers(1).layerelements.nlayerelement, 2);
    EXPECT_EQ(layers(1).layerelements.layerelement(1).name.str(), "O");
    // 0.6 and 0.4 are not exact in binary and need a tolerance, while 1000, 100 and 1 are exact
    // and can be compared for equality.
    EXPECT_NEAR(layers(1).layerelements.layerelement(1).concentration.value, 0.6, 1e-7);
    EXPECT_EQ(layers(1).layerelements.layerelement(2).name.str(), "Al");
    EXPECT_NEAR(layers(1).layerelements.layerelement(2).concentration.value, 0.4, 1e-7);
    EXPECT_EQ(layers(1).layerelements.layerelement(2).concentration.units.str(), "fraction");
    EXPECT_EQ(layers(2).layerthickness.value, 10000.0f);
    EXPECT_EQ(layers(2).layerelements.layerelement(1).name.str(), "C");
    EXPECT_EQ(layers(2).layerelements.layerelement(1).concentration.value, 1.0f);
    const auto& d = SAMPLE.spectra.spectrum(1).data.simpledata;
    // Two points are enough for the checks that follow, and the length of the real spectrum is not
    // fixed here.
    ASSERT_GE(d.x.size, 2);
    EXPECT_EQ(d.x(1), 0.0f);
    EXPECT_EQ(d.x(2), 1.0f);
}

}  // namespace
