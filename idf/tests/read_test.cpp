// Reading IDF files: the records and entries of the tokenizer, attributes,
// quantities and arrays, the validator, sample counting and the reading
// passes, on small inline files and on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "idf/src/entries.hpp"
#include "idf/tests/store_fixture.hpp"

namespace sarnow::core {
bool READ_FILE_IDF_USERSNOTES_ATTRIBUTES(const std::string& name);
}

namespace {

using namespace sarnow_test;

// The same string serves twice in head(), as the default namespace of the root and as the first
// half of its schemaLocation pair. A tag counts as an IDF tag through this namespace, so fixtures
// that drop it test the refusal.
const std::string kNs = "http://idf.schemas.itn.pt";

std::string head() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<idf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"" +
           kNs + "\" xmlns:qvr=\"urn:qvr:idf\" xsi:schemaLocation=\"" + kNs + " idfv1.xsd\">\n";
}

// Fixture V of the tests, with room for changes.
std::string fixture_v(const std::string& in_beam = "", const std::string& in_spectrum = "",
                      const std::string& before_sample = "") {
    return head() + before_sample +
           "<sample>\n<spectra>\n<spectrum>\n<beam>\n<beamparticle>4He</beamparticle>\n"
           "<beamenergy units=\"keV\">2000</beamenergy>\n" +
           in_beam + "</beam>\n" + in_spectrum + "</spectrum>\n</spectra>\n</sample>\n</idf>\n";
}

// A 300-character blank-padded file name, as clients pass it.
struct Name {
    char text[300];
    explicit Name(const std::string& s) {
        // The blanks go in first and the name is copied over them, so the tail is padding and
        // there is no terminating zero. A name longer than 300 characters is cut by the min() and
        // cannot run past the array.
        std::memset(text, ' ', sizeof text);
        std::memcpy(text, s.data(), std::min(s.size(), sizeof text));
    }
};

// Gives each test its own temporary directory and freshly initialised IDF tables on top of Store.
// The helpers leave their outcome in the global IDF_OK and IDF_ERROR, so a test must look at
// IDF_OK before its next call changes it.
class Reading : public Store {
  protected:
    void SetUp() override {
        Store::SetUp();
        // A writable array and not a string literal, because mkdtemp replaces the six X characters
        // in place with the name it created.
        char pattern[] = "/tmp/idf_read_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The tag and unit tables must stand before a file is validated or read; without them both
        // calls stop with the message that define_tags_idf has not been called.
        INITIALISE_IDF();
        ASSERT_EQ(IDF_OK, kTrue);
    }
    void TearDown() override {
        // The files go before the directory, since rmdir removes an empty directory only. A file
        // that a test creates without write() would therefore leave the directory behind.
        for (const auto& f : files_) std::remove(f.c_str());
        ::rmdir(dir_.c_str());
        Store::TearDown();
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        // Binary mode keeps the line ends as the test wrote them, which the CRLF layout depends
        // on. The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader opens the path.
        std::ofstream(path, std::ios::binary) << text;
        files_.push_back(path);
        return path;
    }
    // Validates and returns the message; stdout in `out`.
    std::string validate(const std::string& path, std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        VALIDATE_FILE_IDF(Name(path).text);
        // The capture is ended whether or not the caller wants the text, because googletest allows
        // one stdout capture at a time and the next helper call starts another.
        std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        // An empty string means that no error was recorded; tests compare it with "" for success
        // and check IDF_OK separately.
        return IDF_ERROR.str();
    }
    std::string read(const std::string& path, int32_t sample, std::string* out = nullptr) {
        // Sample and debug are passed by address, so the flag needs a variable of its own.
        const int32_t debug = kFalse;
        testing::internal::CaptureStdout();
        READ_FILE_IDF(Name(path).text, &sample, &debug);
        std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return IDF_ERROR.str();
    }
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(Reading, ValidFilesInSeveralLayouts) {
    std::string crlf = fixture_v();
    // Each insertion moves the line feed from p to p + 1, so the search goes on at p + 2. In
    // "a\nb" the feed is at 1, the text becomes "a\r\nb" and the search resumes at 3; a step of 1
    // would find the same feed again without end.
    for (size_t p = 0; (p = crlf.find('\n', p)) != std::string::npos; p += 2) crlf.insert(p, "\r");
    std::string split_root = fixture_v();
    // Exchanges the single blank before the attribute for a line break. The search text includes
    // the equals sign and quote, so it passes over xmlns:xsi and xmlns:qvr and hits the default
    // namespace.
    split_root.replace(split_root.find(" xmlns=\""), 1, "\n");
    split_root.replace(split_root.find(" xsi:schemaLocation"), 1, "\n  ");
    const std::string cases[] = {
        fixture_v(),
        split_root,
        fixture_v("<beamZ>2</beamZ><beamparticle>4He</beamparticle>\n"),
        crlf,
        "\xEF\xBB\xBF" + fixture_v(),
        fixture_v("", "",
                  "<attributes><createtime>2024-01-05T10:00:00</createtime></attributes>\n"),
        fixture_v("<!-- a comment\n over two lines -->\n"),
    };
    int n = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE(n);
        std::string out;
        // A value that no case has, so that the 1 expected below shows that the validator itself
        // set the count.
        IDF_NSAMPLES = 7;
        EXPECT_EQ(validate(write("v" + std::to_string(n++) + ".xml", text), &out), "");
        EXPECT_EQ(IDF_OK, -1);
        EXPECT_EQ(IDF_NSAMPLES, 1);
        // rfind with position 0 can match at the start only, which makes this a test for a prefix.
        // Together with the count of line ends it demands exactly one printed line.
        EXPECT_EQ(out.rfind("validate_file_idf:", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    }
}

TEST_F(Reading, ValidatorMessages) {
    const std::string v = fixture_v();
    // Returns the valid fixture less the first occurrence of `cut`, which must be in it: erase at
    // npos would throw std::out_of_range.
    auto without = [&](const std::string& cut) {
        std::string t = v;
        t.erase(t.find(cut), cut.size());
        return t;
    };
    std::string moved = v;
    {
        // The 8 is the length of "</beam>" and its line end, so the whole beam block is lifted out
        // with its last newline. It is put back in front of the spectra, which makes beam a child
        // of sample: well-formed XML, but a parent the tag table does not allow.
        const std::string beam =
            moved.substr(moved.find("<beam>"), moved.find("</beam>\n") + 8 - moved.find("<beam>"));
        moved.erase(moved.find(beam), beam.size());
        moved.insert(moved.find("<spectra>"), beam);
    }
    std::string kev = v;
    // 11 is the length of units="keV" with its quotes. Units are matched by case, so kev is
    // refused although keV is known.
    kev.replace(kev.find("units=\"keV\""), 11, "units=\"kev\"");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        // text in a group, a ">" that XML takes as a character
        {[&] {
             std::string t = v;
             t.insert(t.find("<beam>") + 7, ">\n");
             return t;
         }(),
         "group tag beam has content >"},
        {kev,
         "tag beamenergy in file idf_tags has quantity energy with units kev which is not in "
         "idf_units file"},
        {fixture_v("<beamenergyspread units=\"keV\">10</beamenergyspread>\n"),
         "tag beamenergyspread does not have mode attribute"},
        {moved, "tag sample cannot have as child tag beam"},
        {fixture_v("<beamshape><shape>Square</shape></beamshape>\n"),
         "tag shape has content Square which is not in the allowed content list"},
        {fixture_v("", "<foo:bar>1</foo:bar>\n"), "XML error in line 10, column 1: unbound prefix"},
        // a root of no namespace is no idf tag
        {without(" xmlns=\"" + kNs + "\""), "first tag in file is not the idf tag"},
        {fixture_v("<!-- c\n"), "XML error in line 9, column 1: unclosed token"},
        {fixture_v("<beamenergy>5</beamenergy>\n"), "tag beamenergy does not have units attribute"},
        // what XML refuses, the parser refuses, with the line and column of the fault
        {fixture_v("<beamparticle>4He\n"), "XML error in line 10, column 3: mismatched tag"},
        {fixture_v("", "</beam>\n"), "XML error in line 10, column 3: mismatched tag"},
        {fixture_v("", "</spectrum>\n"), "XML error in line 11, column 3: mismatched tag"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The messages are compared in full, and each file gets its own number so that no case
        // reads what another wrote.
        EXPECT_EQ(validate(write("m" + std::to_string(n++) + ".xml", c.text)), c.message);
        EXPECT_EQ(IDF_OK, 0);
    }
    // the declaration is optional, as XML makes it
    EXPECT_EQ(
        validate(write("nodecl.xml", without("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"))), "");
    std::string out;
    // The returned message is the bare text, while the printed line carries the routine's name in
    // front of it.
    EXPECT_EQ(validate(dir_ + "/nosuch.xml", &out), "file " + dir_ + "/nosuch.xml does not exist");
    EXPECT_EQ(out, "validate_file_idf: file " + dir_ + "/nosuch.xml does not exist\n");
}

TEST_F(Reading, GuardBeforeTablesAndCaseBlindNames) {
    const std::string path = write("Mixed.XML", fixture_v());
    // The file on disk is Mixed.XML; it is found under a name that differs from it in case alone,
    // also where the file system tells the two apart.
    EXPECT_EQ(validate(dir_ + "/mixed.xml"), "");
    EXPECT_EQ(IDF_OK, kTrue);
    // Takes down what SetUp built. The path used afterwards exists and validated a moment ago, so
    // the refusals come from the missing tables and not from the file; the validator then prints
    // nothing either.
    DEALLOCATE_IDF_ALL();
    std::string out;
    EXPECT_EQ(validate(path, &out),
              "routine define_tags_idf has not been successfully called beforehand");
    EXPECT_EQ(out, "");
    EXPECT_EQ(read(path, 1), "routine define_tags_idf has not been successfully called beforehand");
    EXPECT_EQ(IDF_OK, 0);
}

// A copy of the tokenizer's globals for one entry, kept because the next read overwrites them.
struct Entry {
    std::string tag, content;
    bool whole, opens, closes;
};

// Reads a file to its end and collects its entries. The end shows as a false IDF_OK, and the
// IDF_ERROR of that last read is left standing for the caller to check.
std::vector<Entry> entries_of(const std::string& path) {
    std::vector<Entry> out;
    // EXPECT and not ASSERT, since googletest's fatal assertions return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(UNIT_IDF.open(path));
    // Starts each document from a count of zero, so that one read earlier cannot influence this
    // one.
    NOPENTAGS_IDF = 0;
    while (true) {
        READ_NEXT_ENTRY_IDF();
        if (!is_true(IDF_OK)) break;
        out.push_back({TAG_IDF, CONTENT_IDF, ENTRYWHOLE_IDF, ENTRYOPENS_IDF, ENTRYCLOSES_IDF});
    }
    UNIT_IDF.close();
    return out;
}

// The entries that the parser's events give: an element of no elements is one whole entry
// with all its text, as XML means it; one that holds elements opens and closes.
TEST_F(Reading, EntriesFromFreeLayouts) {
    // 20000 numbers of 13 characters with a blank between them, 279999 characters of content in
    // one element, to show that an entry's length has no small limit.
    std::string big = "<y>";
    for (int k = 0; k < 20000; ++k) big += (k ? " " : "") + std::string("1.2345678E+01");
    big += "</y>";
    // In the wanted entries a whole element has `whole` and `opens` set but not `closes`. A group
    // gives two entries, one that opens and one that closes, both with empty content here, and
    // white space between elements gives none.
    const struct {
        std::string text;
        std::vector<Entry> want;
    } cases[] = {
        {"<a>\n5 6\n7</a>\n", {{"a", "5 6\n7", true, true, false}}},
        {"<r><a>1</a><b>2</b></r>\n",
         {{"r", "", false, true, false},
          {"a", "1", true, true, false},
          {"b", "2", true, true, false},
          {"r", "", false, false, true}}},
        {"<a x=\"1\"/>\n", {{"a", "", true, true, false}}},
        {"<element><name>C</name></element>\n",
         {{"element", "", false, true, false},
          {"name", "C", true, true, false},
          {"element", "", false, false, true}}},
        // a comment goes with nothing in its place: the texts on either side join
        {"<y>1 2 <!-- c --> 3</y>\n", {{"y", "1 2  3", true, true, false}}},
        {"<t>&lt;b&gt; &amp; &#65;&#x42;<![CDATA[<&>]]></t>\n",
         {{"t", "<b> & AB<&>", true, true, false}}},
        {"\t\t<a>\n\n   \n</a>\n", {{"a", "", true, true, false}}},
        {"<?xml version=\"1.0\"?><idf>\n</idf>", {{"idf", "", true, true, false}}},
        {"<a\n b=\"1\">2</a>\n", {{"a", "2", true, true, false}}},
        {"<a b=\"1>2\">3</a>\n", {{"a", "3", true, true, false}}},
        {"<a b='>'>\n4\n</a>\n", {{"a", "4", true, true, false}}},
        {"<a\n b=\"1\n2\"\n c='3'\n>2</a>\n", {{"a", "2", true, true, false}}},
        // a line end given as a reference is a line end
        {"<x>0&#10;1 2</x>", {{"x", "0\n1 2", true, true, false}}},
        // nested groups of one name close one by one
        {"<a>\n<a>\n</a>\n</a>\n",
         {{"a", "", false, true, false},
          {"a", "", true, true, false},
          {"a", "", false, false, true}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Entry> got = entries_of(write("e" + std::to_string(n++) + ".xml", c.text));
        // Fatal, because the loop below indexes both lists by the size of one of them.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].tag, c.want[k].tag);
            EXPECT_EQ(got[k].content, c.want[k].content);
            EXPECT_EQ(got[k].whole, c.want[k].whole);
            EXPECT_EQ(got[k].opens, c.want[k].opens);
            EXPECT_EQ(got[k].closes, c.want[k].closes);
        }
        // This is the ordinary end of such a walk. It holds for the document whose root is idf
        // too: that root comes as one whole entry, and the next read meets the end of the file.
        EXPECT_EQ(IDF_ERROR.str(), "found end of file without </idf> tag appearing");
    }
    // the attributes of a self-closed tag, of a tag laid out one attribute to a line, and a
    // very long array
    std::string many = "<m";
    for (int k = 1; k <= 5000; ++k)
        many += "\n  n" + std::to_string(k) + "=\"v" + std::to_string(k) + "\"";
    ASSERT_TRUE(
        UNIT_IDF.open(write("attr.xml", "<r><a x=\"1\"/>\n" + many + "\n>4</m>\n" + big + "</r>")));
    // The first read gives the opening of r, the second the self-closed a. GET_ATTRIBUTES_IDF
    // works on the entry read last, so it must be called before moving on.
    READ_NEXT_ENTRY_IDF();
    READ_NEXT_ENTRY_IDF();
    GET_ATTRIBUTES_IDF();
    ASSERT_EQ(NATTRIBUTES_IDF, 1);
    EXPECT_EQ(trim(ATTRIBUTES_IDF[0].name), "x");
    EXPECT_EQ(ATTRIBUTES_IDF[0].value, "1");
    READ_NEXT_ENTRY_IDF();
    EXPECT_EQ(TAG_IDF, "m");
    EXPECT_EQ(CONTENT_IDF, "4");
    GET_ATTRIBUTES_IDF();
    ASSERT_EQ(NATTRIBUTES_IDF, 5000);
    EXPECT_EQ(trim(ATTRIBUTES_IDF[0].name), "n1");
    // The list counts from 0 and the names from 1, so index 2499 holds n2500. Checking the first,
    // a middle and the last shows that order and number are kept.
    EXPECT_EQ(ATTRIBUTES_IDF[2499].value, "v2500");
    EXPECT_EQ(trim(ATTRIBUTES_IDF[4999].name), "n5000");
    EXPECT_EQ(ATTRIBUTES_IDF[4999].value, "v5000");
    READ_NEXT_ENTRY_IDF();
    std::vector<float> values;
    // Parses the content of the current entry, here the long y, and leaves the number of values in
    // NVALUES_IDF.
    ASSERT_TRUE(GET_REAL_ARRAY_INTAG_IDF(values));
    EXPECT_EQ(NVALUES_IDF, 20000);
    EXPECT_FLOAT_EQ(values.back(), 12.345678f);
    UNIT_IDF.close();
}

TEST_F(Reading, AttributesQuantitiesAndNumbers) {
    // the first entry of a document in memory, with its attributes
    auto entry = [](const std::string& text) {
        // Opens the text straight from memory, so these cases need no file. Each call replaces the
        // document before it, and the last one is closed at the end of the test.
        UNIT_IDF.open_text(text);
        READ_NEXT_ENTRY_IDF();
        GET_ATTRIBUTES_IDF();
    };
    entry("<a b=\"1>2\" c=\"3\">4</a>");
    ASSERT_EQ(NATTRIBUTES_IDF, 2);
    EXPECT_EQ(ATTRIBUTES_IDF[0].value, "1>2");
    EXPECT_EQ(ATTRIBUTES_IDF[1].value, "3");
    EXPECT_EQ(CONTENT_IDF, "4");
    // attribute values as XML gives them: references decoded, white space normalized
    entry("<a a='&quot;1&#9;2&quot;' b=\"&lt;&amp;\"></a>");
    ASSERT_EQ(NATTRIBUTES_IDF, 2);
    // The tab survives because it was written as a character reference; XML turns a literal tab in
    // an attribute value into a blank.
    EXPECT_EQ(ATTRIBUTES_IDF[0].value, "\"1\t2\"");
    EXPECT_EQ(ATTRIBUTES_IDF[1].value, "<&");
    std::string nine = "<a";
    for (int k = 1; k <= 9; ++k)
        nine += " n" + std::to_string(k) + "=\"" + std::to_string(k) + "\"";
    entry(nine + "></a>");
    ASSERT_EQ(NATTRIBUTES_IDF, 9);
    EXPECT_EQ(ATTRIBUTES_IDF[8].value, "9");
    std::string v;
    // A missing attribute gives false and a message that names the current tag, which is still the
    // a of the last entry.
    EXPECT_FALSE(GET_ATTRIBUTE_IDF("n10", v));
    EXPECT_EQ(IDF_ERROR.str(), "idf_attribute n10 not found in tag a");

    // a tag of the table is one of the IDF namespace
    const std::string idf = " xmlns=\"http://idf.schemas.itn.pt\"";
    entry("<layeruniformity" + idf +
          " units=\"1e15at/cm2\" mode=\"FWHM\"> 9.99999999999930E+0001</layeruniformity>");
    READ_IDF_REALQUANTITY();
    ASSERT_EQ(IDF_OK, kTrue);
    // The content is 99.999999999993, which single precision rounds to 100. Its leading blank and
    // four-digit exponent are accepted.
    EXPECT_FLOAT_EQ(QUANTITY_IDF.value, 100.0f);
    EXPECT_EQ(QUANTITY_IDF.units.str(), "1e15at/cm2");
    EXPECT_EQ(QUANTITY_IDF.mode.str(), "FWHM");
    // No quantity attribute was given, so the field is blank over its full 100 characters.
    EXPECT_EQ(text(QUANTITY_IDF.quantity), blanks(100));

    entry("<beamenergy" + idf +
          " units=\"keV\" uncertainty=\"+2D1\" quantity=\"'two words' x\"></beamenergy>");
    READ_IDF_REALQUANTITY();
    ASSERT_EQ(IDF_OK, kTrue);
    // Empty content reads as 0 and is no error. The uncertainty +2D1 uses D as its exponent
    // letter, so it is 2 times 10, and of the quantity only the part inside the single quotes is
    // taken.
    EXPECT_EQ(QUANTITY_IDF.value, 0.0f);
    EXPECT_FLOAT_EQ(QUANTITY_IDF.uncertainty, 20.0f);
    EXPECT_EQ(QUANTITY_IDF.quantity.str(), "two words");
    entry("<beamenergy units=\"keV\">abc</beamenergy>");
    READ_IDF_REALQUANTITY();
    EXPECT_EQ(IDF_OK, 0);
    EXPECT_EQ(IDF_ERROR.str(),
              "error in read_idf_realquantity, when reading tag beamenergy with content abc");

    // The rules for a real: blanks and tabs around it are skipped, D and E both mark an exponent,
    // and empty text is 0. A value that would become infinite is refused, and so is a nonzero one
    // that would become 0: -7e-46 lies under half of the smallest value, 1.4e-45, while 0e-400 is
    // a true zero and passes.
    const struct {
        const char* text;
        bool ok;
        float value;
    } numbers[] = {{"1.5D+03", true, 1500}, {"+7", true, 7}, {"", true, 0}, {"1e+0005", true, 1e5f},
                   {" \t12.5 \t", true, 12.5f}, {"1.", true, 1}, {"-.5", true, -0.5f},
                   {"x", false, 0}, {"1.2.3", false, 0}, {".", false, 0}, {"1e", false, 0},
                   {"e5", false, 0}, {"+-5", false, 0}, {"0x10", false, 0}, {"'1.5'", false, 0},
                   // one number, nothing after it
                   {"1000 2000", false, 0}, {"1, 5", false, 0}, {"2.5e-1,3", false, 0},
                   {"1.5/", false, 0}, {"12 x", false, 0},
                   // beyond single precision, not a number, or with a decimal comma
                   {"1e39", false, 0}, {"-3.5e38", false, 0}, {"Inf", false, 0},
                   {"infinity", false, 0}, {"NaN", false, 0}, {"1,5", false, 0},
                   {"-12,25 x", false, 0}, {"3.4e38", true, 3.4e38f}, {"1e400", false, 0},
                   // the largest value, as the writer gives it and in full; a digit more not
                   {"-0.3402823E+39", true, -3.402823e38f},
                   {"3.4028235e38", true, std::numeric_limits<float>::max()},
                   {"0.3402824E+39", false, 0},
                   // too small for single precision to keep: 0 stays 0, the smallest value
                   // it holds is held
                   {"1e-50", false, 0}, {"-7e-46", false, 0}, {"1e-400", false, 0},
                   {"0.0001e-330", false, 0}, {"0e-400", true, 0}, {"-0.000E-99", true, 0},
                   {"1.4e-45", true, std::numeric_limits<float>::denorm_min()}};
    for (const auto& c : numbers) {
        float f = 0;
        EXPECT_EQ(read_real(c.text, f), c.ok) << c.text;
        // The value is compared for accepted texts alone; the 0 in the refused rows says nothing
        // about what read_real leaves in f.
        if (c.ok) {
            EXPECT_FLOAT_EQ(f, c.value) << c.text;
        }
    }
    // The limits are those of 32 bits: -2147483648 is the smallest value and fits, 2147483648 is
    // one more than the largest and does not. Empty text is 0 here as well.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } integers[] = {{"12", true, 12},       {" +7 ", true, 7},        {"-0", true, 0},
                    {"", true, 0},          {"-2147483648", true, INT32_MIN},
                    {"2147483648", false, 0}, {"1.5", false, 0},     {"1e3", false, 0},
                    {"1 2", false, 0},      {"3,", false, 0},         {"+", false, 0}};
    for (const auto& c : integers) {
        int32_t n = 0;
        EXPECT_EQ(read_integer(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.value) << c.text;
        }
    }
    // The array routines work on the globals TAG_IDF and CONTENT_IDF, so setting these by hand is
    // enough and no document has to be read.
    TAG_IDF = "y";
    for (const char* content : {"1 1e39 3", "1 inf", "nan"}) {
        CONTENT_IDF = content;
        std::vector<float> refused;
        // One bad item refuses the whole array, wherever it stands, and the message quotes the
        // complete content.
        EXPECT_FALSE(GET_REAL_ARRAY_INTAG_IDF(refused)) << content;
        EXPECT_EQ(IDF_ERROR.str(), std::string("error reading number in tag y with content ") +
                                       content);
    }

    TAG_IDF = "y";
    CONTENT_IDF = "1 2 x";
    std::vector<float> values;
    EXPECT_FALSE(GET_REAL_ARRAY_INTAG_IDF(values));
    EXPECT_EQ(IDF_ERROR.str(), "error reading number in tag y with content 1 2 x");
    // Tabs, runs of blanks, LF and CRLF each separate values once, so this content holds five and
    // no empty ones.
    CONTENT_IDF = "1\t2   3\n4\r\n5";
    GET_NDATAPOINTS_INTAG_IDF();
    EXPECT_EQ(NVALUES_IDF, 5);
    UNIT_IDF.close();
}

TEST_F(Reading, NumberOfSamples) {
    // the samples are counted as the reader finds them: an empty one counts, one with
    // attributes counts, a commented one does not
    IDF_NSAMPLES = 5;
    GET_NSAMPLES_IDF(
        Name(write("two.xml", head() + "<sample>\n<sample>\n</sample>\n</idf>\n")).text);
    EXPECT_EQ(IDF_OK, 0);
    EXPECT_EQ(IDF_ERROR.str(), "XML error in line 6, column 3: mismatched tag");
    // A count that fails leaves IDF_NSAMPLES as it was, here the 5 set at the start.
    EXPECT_EQ(IDF_NSAMPLES, 5);
    // This file is well-formed, unlike the one before, so the parser lets it through and the rule
    // on child tags refuses it.
    GET_NSAMPLES_IDF(
        Name(write("nested.xml", head() + "<sample>\n<sample>\n</sample>\n</sample>\n</idf>\n"))
            .text);
    EXPECT_EQ(IDF_ERROR.str(), "tag sample cannot have as child tag sample");
    GET_NSAMPLES_IDF(Name(write("open.xml", head() + "<sample>\n</sample>\n<sample>\n")).text);
    EXPECT_EQ(IDF_ERROR.str(), "XML error in line 6, column 1: no element found");
    EXPECT_EQ(IDF_NSAMPLES, 5);
    GET_NSAMPLES_IDF(Name(write("three.xml", head() +
                                                 "<sample></sample>\n<!-- <sample>\n</sample> -->\n"
                                                 "<sample id=\"b\">\n</sample>\n<sample/>\n</idf>\n"))
                         .text);
    EXPECT_EQ(IDF_OK, kTrue);
    // The three are the empty pair, the one with an id and the self-closed one.
    EXPECT_EQ(IDF_NSAMPLES, 3);
}

// The stated number of layers and the layers themselves are separate arguments, so that a test can
// make them disagree. The head before the sample carries one user and two update times, and the
// sample lists two elements.
std::string sample_s(const std::string& nlayers, const std::string& layers) {
    return head() +
           "<users><user>A. User</user></users>\n<attributes><idfversion>1.02</idfversion>"
           "<updatetimes><updatetime>t1</updatetime><updatetime>t2</updatetime></updatetimes>"
           "</attributes>\n"
           "<sample>\n<elementsandmolecules><elements><element><name>Si</name></element>\n"
           "<element><name>O</name></element></elements></elementsandmolecules>\n"
           "<structure><layeredstructure><nlayers>" +
           nlayers + "</nlayers><layers>\n" + layers +
           "</layers></layeredstructure></structure>\n</sample>\n</idf>\n";
}

std::string layer(const char* thickness) {
    return std::string("<layer><layerthickness units=\"nm\">") + thickness +
           "</layerthickness></layer>\n";
}

TEST_F(Reading, ReadsASampleAndItsHead) {
    const std::string path = write("s.xml", sample_s("2", layer("10") + layer("20")));
    std::string out;
    EXPECT_EQ(read(path, 1, &out), "");
    EXPECT_EQ(IDF_OK, -1);
    EXPECT_EQ(out, "successfully read file, sample 1\n");
    ASSERT_EQ(USERSNOTES.users.nusers, 1);
    EXPECT_EQ(USERSNOTES.users.user(1).str(), "A. User");
    EXPECT_EQ(ATTRIBUTES.idfversion.str(), "1.02");
    EXPECT_EQ(ATTRIBUTES.updatetimes.nupdatetimes, 2);
    // Square brackets count from 0 and parentheses from 1: updatetime[1] is the second time, while
    // user(1) is the first user.
    EXPECT_EQ(ATTRIBUTES.updatetimes.updatetime[1].str(), "t2");
    EXPECT_EQ(IDFNELEMENTS, 2);
    EXPECT_EQ(NLAYERS_IDF, 2);
    EXPECT_EQ(IDFNSPECTRA, 0);
    EXPECT_EQ(SAMPLE.elementsandmolecules.elements.element.size, 2);
    EXPECT_EQ(SAMPLE.structure.layeredstructure.layers.layer.size, 2);

    const struct {
        const char* nlayers;
        std::string layers;
        int32_t want;
        std::string message;
    } cases[] = {
        {"3", layer("1") + layer("2") + layer("3"), 3, ""},
        // a count of layers that no thickness begins would give layers the file does not hold
        {"3", "<layer></layer>\n", 0, "tag nlayers holds 3, but its list holds 0 entries"},
    };
    int n = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(read(write("l" + std::to_string(n++) + ".xml", sample_s(c.nlayers, c.layers)), 1),
                  c.message);
        // `want` is compared when the read succeeds; for a refused file the message is the whole
        // test.
        if (c.message.empty()) {
            EXPECT_EQ(NLAYERS_IDF, c.want) << c.nlayers;
        }
    }
    // a layer of thickness 0 is not counted, so it is refused at its thickness
    EXPECT_EQ(read(write("l0.xml", sample_s("3", layer("1") + layer("0") + layer("2"))), 1)
                  .rfind("tag layerthickness is not greater than 0, in entry <layerthickness", 0),
              0u);
    // Of the thicknesses 1, 0 and 2 the two above zero were counted before the file was refused.
    EXPECT_EQ(NLAYERS_IDF, 2);
    // The file has one sample, so 2 lies past the last and 0 before the first. Both searches run
    // to the end of the file and fail there.
    for (int32_t sample : {2, 0}) {
        // Emptied before each read, so that the user found below must come from this failing read:
        // the head is filled in even when the sample is not found.
        USERSNOTES = idf_usersnotes{};
        EXPECT_EQ(read(path, sample), "found end of file without </idf> tag appearing");
        EXPECT_EQ(IDF_OK, 0);
        // Fatal, because the next line indexes the list.
        ASSERT_TRUE(USERSNOTES.users.user.is_allocated());
        EXPECT_EQ(USERSNOTES.users.user(1).str(), "A. User");
    }
}

std::string in_sample(const std::string& body) {
    return head() + "<sample>\n" + body + "</sample>\n</idf>\n";
}

// Checks the counts against a sample whose lists have different lengths at each level, so that
// mixed-up indices show. In the count arrays the first index is the spectrum, or the pbpelement
// for profiles, and the second the item within it, both from 1.
TEST_F(Reading, FirstPassCounts) {
    std::string foils =
        "<spectra><spectrum>\n<beam><beamfoil><foillayers>\n"
        "<layer><layerelements><layerelement><name>C</name></layerelement></layerelements></"
        "layer>\n"
        "<layer></layer>\n</foillayers></beamfoil></beam>\n"
        "<detection><stoppingfoil><foillayers>\n<layer></layer>\n"
        "<layer><layerelements><layerelement></layerelement><layerelement></layerelement>"
        "</layerelements></layer>\n"
        "<layer><layerelements><layerelement></layerelement></layerelements></layer>\n"
        "</foillayers></stoppingfoil>\n"
        "<detector><deadlayer><layerthickness "
        "units=\"nm\">5</layerthickness></deadlayer></detector>\n"
        "</detection>\n<data><datamode>line</datamode><complexdata>"
        "<datadimensions><datadimensionx>1</datadimensionx></datadimensions><dataentries>\n";
    for (int k = 0; k < 5; ++k) foils += "<dataentry><dataitem>1</dataitem></dataentry>\n";
    foils +=
        "</dataentries></complexdata></data>\n</spectrum>\n<spectrum><data><datamode>line</"
        "datamode>"
        "<simpledata><x>0 1 2</x><y>1 2 3</y></simpledata></data></spectrum></spectra>\n"
        "<structure><pointbypointstructure>\n"
        "<pbpelement><elementname>C</elementname><pbp><x>1 2</x><y>3 4</y></pbp></pbpelement>\n"
        "<pbpelement><elementname>O</elementname><pbp><x>1</x><y>5</y></pbp>"
        "<pbp><x>1 2 3</x><y>5 6 7</y><qvr:iong>4</qvr:iong></pbp></pbpelement>\n"
        "</pointbypointstructure></structure>\n";
    EXPECT_EQ(read(write("f.xml", in_sample(foils)), 1), "");
    EXPECT_EQ(IDFNSPECTRA, 2);
    EXPECT_EQ(NBEAMFOILLAYERS_IDF.get(1), 2);
    EXPECT_EQ(NBEAMFOILELS_IDF.get(1, 1), 1);
    EXPECT_EQ(NSTOPPINGFOILLAYERS_IDF.get(1), 3);
    // The first stopping foil layer is empty and counts 0 elements, yet it keeps its place, so the
    // counts 2 and 1 stay with layers 2 and 3.
    EXPECT_EQ(NSTOPPINGFOILELS_IDF.get(1, 1), 0);
    EXPECT_EQ(NSTOPPINGFOILELS_IDF.get(1, 2), 2);
    EXPECT_EQ(NSTOPPINGFOILELS_IDF.get(1, 3), 1);
    EXPECT_EQ(NLAYERFOIL_AUX_IDF, 3);
    EXPECT_EQ(NDEADLAYER_IDF.get(1), 1);
    EXPECT_EQ(NDEADLAYERELS_IDF.get(1), 0);
    EXPECT_EQ(NDATAPOINTS_IDF.get(1), 5);
    // Both spectra say "line" in their datamode tag, yet the recorded modes differ: they follow
    // whether complexdata or simpledata is present.
    EXPECT_EQ(datamode_idf.get(1).str(), "complex");
    EXPECT_EQ(datamode_idf.get(2).str(), "simple");
    // Simple data is counted by the numbers in its arrays, here three, whereas the complex data
    // above is counted by its five dataentry elements.
    EXPECT_EQ(NDATAPOINTS_IDF.get(2), 3);
    EXPECT_EQ(NPBP_ELEMENT_IDF, 2);
    EXPECT_EQ(NPBP_IDF.get(1), 1);
    EXPECT_EQ(NPBP_IDF.get(2), 2);
    EXPECT_EQ(NLAYERSPBP_IDF.get(2, 2), 3);
    // The longest of all the profiles, whose lengths are 2, 1 and 3.
    EXPECT_EQ(nlayerspbpmax_idf, 3);
    // the tree follows the counts, and each profile reaches its place
    const auto& pbp = SAMPLE.structure.pointbypointstructure.pbpelement;
    ASSERT_EQ(pbp.size, 2);
    EXPECT_EQ(pbp(2).elementname.str(), "O");
    EXPECT_EQ(pbp(2).pbp(2).x.size, 3);
    EXPECT_EQ(pbp(2).pbp(2).iong, 4);
    EXPECT_EQ(SAMPLE.spectra.spectrum(1).data.complexdata.dataentries.dataentry.size, 5);

    // far beyond the count arrays' extents, and deeply nested
    std::string many = "<spectra><spectrum><beam><beamfoil><foillayers>\n";
    for (int k = 0; k < 25; ++k)
        many += "<layer><layerelements><layerelement></layerelement></layerelements></layer>\n";
    many += "</foillayers></beamfoil></beam>\n<process><simulations>\n";
    for (int k = 0; k < 25; ++k)
        many +=
            "<simulation><datamode>simple</datamode><simpledata><x>0 1</x><y>1 2</y></simpledata>"
            "</simulation>\n";
    many += "</simulations></process></spectrum></spectra>\n<q:a xmlns:q=\"urn:q\">";
    // Thirty levels of elements from a foreign namespace, which the reader must pass over without
    // an error and without losing its place in the sample.
    for (int k = 0; k < 30; ++k) many += "<q:b>\n";
    for (int k = 0; k < 30; ++k) many += "</q:b>\n";
    many += "</q:a>\n";
    EXPECT_EQ(read(write("many.xml", in_sample(many)), 1), "");
    EXPECT_EQ(IDFNELEMENTS, 0);
    EXPECT_EQ(NBEAMFOILLAYERS_IDF.get(1), 25);
    EXPECT_EQ(NBEAMFOILELS_IDF.get(1, 25), 1);
    EXPECT_EQ(NSIMULATION_IDF.get(1), 25);
    EXPECT_EQ(NSIMPOINTS_IDF.get(1, 25), 2);
    // Fatal, since layer(25) is indexed next.
    ASSERT_EQ(SAMPLE.spectra.spectrum(1).beam.beamfoil.foillayers.layer.size, 25);
    EXPECT_EQ(SAMPLE.spectra.spectrum(1)
                  .beam.beamfoil.foillayers.layer(25)
                  .layerelements.layerelement.size,
              1);
    EXPECT_EQ(SAMPLE.spectra.spectrum(1).process.simulations.simulation.size, 25);
}

// A manifest line holds a file name, its number of samples, and for each sample the number of
// spectra, a colon and the data points of each spectrum. For example "a.xml 1 2:512,1024" is one
// sample with two spectra, of 512 and 1024 points.
TEST_F(Reading, RealFilesMatchTheirManifest) {
    const std::string dir = std::string(SARNOW_TEST_DATA_DIR) + "/real/";
    std::ifstream manifest(dir + "manifest.txt");
    ASSERT_TRUE(manifest);
    std::string line;
    int files = 0;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string file;
        int32_t samples;
        in >> file >> samples;
        SCOPED_TRACE(file);
        ++files;
        GET_NSAMPLES_IDF(Name(dir + file).text);
        // Fatal, because the samples read below are counted from this file's line and would fail
        // one after another if it cannot be opened.
        ASSERT_EQ(IDF_OK, kTrue) << IDF_ERROR.str();
        EXPECT_EQ(IDF_NSAMPLES, samples);
        for (int32_t s = 1; s <= samples; ++s) {
            std::string counts;
            in >> counts;
            const int32_t spectra = std::stoi(counts.substr(0, counts.find(':')));
            EXPECT_EQ(read(dir + file, s), "");
            ASSERT_EQ(IDF_OK, -1);
            EXPECT_EQ(IDFNSPECTRA, spectra);
            std::istringstream points(counts.substr(counts.find(':') + 1));
            std::string p;
            // Spectra are numbered from 1 in the order of the comma-separated points. Only as many
            // are compared as the manifest lists.
            for (int32_t i = 1; std::getline(points, p, ','); ++i)
                EXPECT_EQ(NDATAPOINTS_IDF.get(i), std::stoi(p)) << "spectrum " << i;
        }
    }
    // Without this a manifest of nothing but comments would pass with no file checked.
    EXPECT_GE(files, 1);

    const std::string rough = dir + "rbs-rough-2layers.xml";
    EXPECT_EQ(read(rough, 1), "");
    EXPECT_EQ(IDFNELEMENTS, 3);
    EXPECT_EQ(NLAYERS_IDF, 2);
    EXPECT_EQ(NDATAPOINTS_IDF.get(1), 2);
    EXPECT_EQ(NSIMULATION_IDF.get(1), 11);
    EXPECT_EQ(NSIMPOINTS_IDF.get(1, 1), 1005);
    EXPECT_EQ(NCROSSSECTION_IDF.get(1, 1), 10);
    EXPECT_EQ(NCALIBRATIONPARAMETER_IDF.get(1, 1), 3);
    EXPECT_EQ(ATTRIBUTES.idfversion.str(), "1.01");
    EXPECT_EQ(ATTRIBUTES.createtime.str(), "2023-01-31 13:16:05");
    // The same file was read without error above, so a missing schemaLocation stops the validator
    // but not the reader.
    EXPECT_EQ(validate(rough),
              "tag idf has no schemaLocation attribute of the XML Schema instance namespace");
}

}  // namespace
