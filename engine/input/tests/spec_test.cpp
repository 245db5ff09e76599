// The batch scan that sizes the batch arrays, and the batch reader with its result batch.
#include "engine/input/spec.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace fs = std::filesystem;
using namespace qvr;

namespace {

// Each entry gets its newline, the last one too, so an empty string in the list becomes the blank
// line that ends a batch.
std::string lines(const std::vector<std::string>& ls) {
    std::string s;
    for (const auto& l : ls) s += l + "\n";
    return s;
}

// A batch of `samples` samples with `spectra` spectra each.
std::string batch_of(int samples, int spectra, const std::string& charge = "1.0") {
    // The number of words decides the kind of a line: four start a sample, three add a spectrum to
    // it. batch_of(3, 2) gives six lines, three of each kind.
    std::vector<std::string> ls;
    for (int s = 1; s <= samples; ++s) {
        ls.push_back("d" + std::to_string(s) + ".dat " + charge + " g s");
        for (int g = 2; g <= spectra; ++g) ls.push_back("e.dat " + charge + " g");
    }
    return lines(ls);
}

// The scan and the reader work on global arrays, global options and the current directory. Each
// test therefore starts in a fresh directory with nothing allocated and the console captured, and
// console, arrays and directory are put back afterwards.
class Batch : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qvr_spec_XXXXXX").string();
        // mkdtemp writes the chosen letters over the XXXXXX in place, so pattern names the real
        // directory only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        DEALLOC_VARS_SPEC();
        runtype = 1;
        files_per_sample = false;
        namebatch = "b.spc";
        namebatchx = "b.spx";
        set_console(&out_);
    }
    void TearDown() override {
        // The console points at the member out_, so it is let go before the fixture is destroyed.
        // Likewise the directory is left before it is removed.
        set_console(nullptr);
        DEALLOC_VARS_SPEC();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a reader opens it; an existing file is replaced.
        std::ofstream(name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Scans and reads the batch "b.spc" as the driver does.
    void load(const std::string& batch) {
        write("b.spc", batch);
        // The scan comes first because it allocates the arrays that SPEC fills.
        ALLOC_VARS_0();
        SPEC();
    }
    // The stop text of `f`, or "<no stop>".
    static std::string stop_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const StopRun& s) {
            return s.text();
        }
        return "<no stop>";
    }
    std::string console_text() const { return out_.str(); }

    std::ostringstream out_;

  private:
    fs::path previous_;
    fs::path dir_;
};

TEST_F(Batch, ReadsSamplesSpectraAndLinksUpToTheEndOfTheBatch) {
    // The blank line ends the batch, so d4.dat is not counted although it has the form of a sample
    // line. The three lines before it make one sample of three spectra, the third linked to the
    // first.
    load(lines({"d1.dat 1.5e3 g1 s1 2", "d2.dat 2 g2", "d3.dat 3 g3 (1)", "", "d4.dat 4 g4 s4"}));
    EXPECT_EQ(nspec, 1);
    EXPECT_EQ(ngeom_max, 3);
    EXPECT_EQ(ngeom(1), 3);
    EXPECT_FLOAT_EQ(carga(1, 1), 1500.0f);
    EXPECT_FLOAT_EQ(carga(1, 3), 3.0f);
    EXPECT_EQ(verbosity(1), 2);
    EXPECT_EQ(allnames(1, 2).trimmed(), "d2.dat");
    EXPECT_EQ(geoname(1, 3).trimmed(), "g3.geo");
    EXPECT_EQ(parname(1).trimmed(), "s1.str");
    EXPECT_EQ(fmultspec(1, 3), 1);
    EXPECT_EQ(fchargespec(1, 3), 1);
    EXPECT_EQ(fcalibspec(1, 3), 0);
    EXPECT_EQ(fmultspec(1, 2), 0);
    EXPECT_TRUE(fspec(1));
    EXPECT_EQ(console_text(), " Will fit 1 sample\n");
    // ngeom_aux is allocated by the scan and must be gone once SPEC is done.
    EXPECT_FALSE(ngeom_aux.allocated());
}

TEST_F(Batch, FourWordSampleLineHasVerbosityZeroAndNamesKeepTheirCase) {
    // Four words leave the verbosity at 0; the fifth word of the last line sets it to 1. The
    // extensions .geo and .str are added to the names, while the data file name is taken as it
    // stands.
    load(lines({"Run/D1.DAT 2 Geo1 Str1", "d2.dat 1 g2", "x.dat 3 g3 s3 1"}));
    EXPECT_EQ(nspec, 2);
    EXPECT_EQ(verbosity(1), 0);
    EXPECT_EQ(verbosity(2), 1);
    EXPECT_EQ(allnames(1, 1).trimmed(), "Run/D1.DAT");
    EXPECT_EQ(geoname(1, 1).trimmed(), "Geo1.geo");
    EXPECT_EQ(parname(1).trimmed(), "Str1.str");
    EXPECT_FALSE(fspec(1));
}

TEST_F(Batch, ReportNamesTheSampleCountByRunType) {
    struct Case {
        int runtype;
        int samples;
        std::string report;
    };
    // The fit report gives the count three places, so 12 has an extra blank before it and 120 has
    // none; the other report does not pad. Run type 0 generates, while 1 and 3 fit.
    const Case cases[] = {
        {1, 1, " Will fit 1 sample\n"},
        {0, 1, " Will generate spectra for 1 sample\n"},
        {1, 12, " Will fit  12 samples\n"},
        {0, 12, " Will generate spectra for 12 samples\n"},
        {0, 120, " Will generate spectra for 120 samples\n"},
        {3, 120, " Will fit 120 samples\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.runtype) + "/" + std::to_string(c.samples));
        DEALLOC_VARS_SPEC();
        fs::remove("b.spx");
        out_.str("");
        runtype = c.runtype;
        load(batch_of(c.samples, 1));
        EXPECT_EQ(nspec, c.samples);
        EXPECT_EQ(console_text(), c.report);
    }
}

TEST_F(Batch, LinkMarkersSetTheirLinks) {
    struct Case {
        std::string word;
        int mult, charge, calib;
    };
    // Round brackets set fmultspec and fchargespec, square ones fchargespec, curly ones
    // fcalibspec, and angle brackets all three. The number names the spectrum linked to: 3 points
    // forward to a later line, and 0 leaves the links at 0 while fspec is still set.
    const Case cases[] = {
        {"(1)", 1, 1, 0}, {"[1]", 0, 1, 0}, {"{3}", 0, 0, 3},
        {"<1>", 1, 1, 1}, {"(0)", 0, 0, 0}, {"(3)", 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        DEALLOC_VARS_SPEC();
        fs::remove("b.spx");
        load(lines({"a.dat 1 g s", "b.dat 1 g " + c.word + " 7", "c.dat 1 g"}));
        EXPECT_EQ(ngeom(1), 3);
        EXPECT_EQ(fmultspec(1, 2), c.mult);
        EXPECT_EQ(fchargespec(1, 2), c.charge);
        EXPECT_EQ(fcalibspec(1, 2), c.calib);
        EXPECT_TRUE(fspec(1));
        EXPECT_EQ(verbosity(1), 0);  // the fifth word of a linked line is ignored
    }
}

TEST_F(Batch, LinkToNoOtherSpectrumOfTheSampleStops) {
    // The sample has three spectra: 4 and 9 lie beyond them, -1 lies before them, and 2 is the
    // marked spectrum itself.
    for (const std::string word : {"(4)", "(2)", "(-1)", "<9>"}) {
        SCOPED_TRACE(word);
        DEALLOC_VARS_SPEC();
        fs::remove("b.spx");
        EXPECT_EQ(stop_of([&] {
                      load(lines({"a.dat 1 g s", "b.dat 1 g " + word, "c.dat 1 g"}));
                  }),
                  " Link marker " + word +
                      " of spectrum   2 of sample   1 in batch file b.spc names no other "
                      "spectrum of that sample");
    }
}

TEST_F(Batch, LinkOfAnEarlierSampleIsCheckedWhenTheNextSampleStarts) {
    EXPECT_EQ(stop_of([&] {
                  // The fourth word of c.dat opens sample 2, so sample 1 keeps two spectra and (3)
                  // finds no target in it. A forward link can be judged only once the last
                  // spectrum of its sample is known.
                  load(lines({"a.dat 1 g s", "b.dat 1 g (3)", "c.dat 1 g s"}));
              }),
              " Link marker (3) of spectrum   2 of sample   1 in batch file b.spc names no "
              "other spectrum of that sample");
}

TEST_F(Batch, MarkerWithoutNumberIsAReadError) {
    EXPECT_EQ(stop_of([&] {
                  load(lines({"a.dat 1 g s", "b.dat 1 g ()"}));
              }),
              " Read error in file b.spc, line 2: b.dat 1 g ()");
    DEALLOC_VARS_SPEC();
    EXPECT_EQ(stop_of([&] { load(lines({"a.dat 1 g s x"})); }),
              " Read error in file b.spc, line 1: a.dat 1 g s x");
}

TEST_F(Batch, BadInputStops) {
    // One character more than the 132 allowed; the geometry case below does the same with 130
    // against 129.
    const std::string long_name(133, 'd');
    std::string many_samples = batch_of(360, 1);
    std::string many_spectra = batch_of(1, 360);
    struct Case {
        std::string what;
        std::string batch;
        std::string text;
        // The reader's own line before the stop, empty for none.
        std::string said = {};
    };
    const std::string geometry = "Something wrong with a geometry file name in batch file";
    const std::string charge = "Something wrong with a charge in batch file";
    // A batch without any four-word line has no sample and gets the general stop; the stop about
    // an early spectrum line is expected where a sample line follows. A charge of 1e40 exceeds the
    // largest float, about 3.4e38, and is still reported as above 1e12 rather than as not finite.
    const Case cases[] = {
        {"three words only", lines({"a 1 g", "b 1 g"}), "Something wrong with batch file"},
        {"geometry with extension", lines({"a 1 run1.geo s"}),
         " Batch file b.spc, line 1: a 1 run1.geo s - the geometry name run1.geo holds a \".\" "
         "(it is given without its extension)",
         geometry},
        {"structure with a dot", lines({"a 1 g s.1"}),
         " Batch file b.spc, line 1: a 1 g s.1 - the structure name s.1 holds a \".\" (it is "
         "given without its extension)",
         "Something wrong with a parameter file name in batch file"},
        {"geometry of 130 characters", lines({"a 1 " + std::string(130, 'g') + " s"}),
         " Batch file b.spc, line 1: a 1 " + std::string(130, 'g') +
             " s - the geometry name has more than 129 characters",
         geometry},
        {"data file of 133 characters", lines({long_name + " 1 g s"}),
         " Batch file b.spc, line 1: " + long_name +
             " 1 g s - the data file name has more than 132 characters",
         "Something wrong with a file name in batch file"},
        {"charge not a number", lines({"a abc g s"}),
         " Batch file b.spc, line 1: a abc g s - a charge of abc is not a number", charge},
        {"charge nan of a second spectrum", lines({"a 1 g s", "b nan g"}),
         " Batch file b.spc, line 2: b nan g - a charge of nan is not finite", charge},
        {"charge inf", lines({"a inf g s"}),
         " Batch file b.spc, line 1: a inf g s - a charge of inf is not finite", charge},
        {"charge 1e40, beyond a 4-byte real", lines({"a 1e40 g s"}),
         " Batch file b.spc, line 1: a 1e40 g s - a charge of 1e40 is above 1e12", charge},
        {"charge 2e12", lines({"a 2e12 g s"}),
         " Batch file b.spc, line 1: a 2e12 g s - a charge of 2e12 is above 1e12", charge},
        {"negative charge of a second spectrum", lines({"a 1 g s", "b -10 g"}),
         " Batch file b.spc, line 2: b -10 g - a charge of -10 is negative; it must be 0 or "
         "more"},
        {"360 samples", many_samples, " A maximum of 359 samples are allowed"},
        {"360 spectra", many_spectra, "A maximum of 359 geometries per sample are allowed"},
        {"spectrum before the first sample", lines({"d0.dat 1 g0", "a 1 g s"}),
         " Spectrum line before the first sample line in batch file b.spc"},
        {"linked spectrum before the first sample", lines({"d0.dat 1 g0 (1)", "a 1 g s"}),
         " Spectrum line before the first sample line in batch file b.spc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEALLOC_VARS_SPEC();
        fs::remove("b.spx");
        // out_ keeps growing over the cases, so the search starts where this case began; otherwise
        // a line printed by an earlier case could satisfy it.
        const std::size_t before = console_text().size();
        EXPECT_EQ(stop_of([&] { load(c.batch); }), c.text);
        if (!c.said.empty()) {
            EXPECT_NE(console_text().find(c.said + "\n", before), std::string::npos)
                << console_text();
        }
    }
}

TEST_F(Batch, MissingBatchFileStopsTheScan) {
    EXPECT_EQ(stop_of([] { ALLOC_VARS_0(); }), " Problem with batch file allo");
    EXPECT_FALSE(carga.allocated());
}

TEST_F(Batch, EarlySpectrumLineStopsTheReaderWhenTheResultBatchExists) {
    // With a b.spx already in place, the stop must not depend on a result batch having to be made.
    write("b.spx", batch_of(1, 1));
    EXPECT_EQ(stop_of([&] {
                  load(lines({"d0.dat 1 g0", "a 1 g s"}));
              }),
              " Spectrum line before the first sample line in batch file b.spc");
}

TEST_F(Batch, ScanClassifiesTheWholeLineAndSizesTheArrays) {
    // The first 132 characters of the first line hold three words only; the line has four.
    const std::string data(125, 'D');
    // The first line has 125 + 10 = 135 characters, and its first 132 end after g1. Brackets
    // inside the third word, as in g(1), mark no link, so b starts sample 2, while a and x belong
    // to sample 1, which thus has three spectra.
    write("b.spc",
          lines({data + " 1.0 g1 s1", "a.dat 1 g", "x 1 g (1) 5", "b 2 g(1) s", "", "c 1 g s"}));
    ALLOC_VARS_0();
    EXPECT_EQ(nspec, 2);
    EXPECT_EQ(ngeom_max, 3);
    EXPECT_EQ(carga.lbound(1), 1);
    EXPECT_EQ(carga.ubound(1), 2);
    EXPECT_EQ(carga.ubound(2), 3);
    // fmtcode is sized by the longest sample and verbosity by the number of samples; carga runs
    // over samples first and spectra second.
    EXPECT_EQ(fmtcode.ubound(1), 3);
    EXPECT_EQ(verbosity.ubound(1), 2);
    EXPECT_TRUE(ngeom_aux.allocated());
    for (float c : carga) EXPECT_EQ(c, 0.0f);
    for (const auto& n : allnames) EXPECT_TRUE(n.trimmed().empty());
    SPEC();
    EXPECT_EQ(allnames(1, 1).trimmed(), data);
    EXPECT_EQ(parname(1).trimmed(), "s1.str");
    EXPECT_EQ(parname(2).trimmed(), "s.str");
    EXPECT_EQ(ngeom(2), 1);
    DEALLOC_VARS_SPEC();
    // DEALLOC_VARS_SPEC has to leave none of these allocated, and it must also cope with
    // ngeom_aux, which SPEC has released before.
    for (bool a : {carga.allocated(), ngeom.allocated(), ngeom_aux.allocated(), fmtcode.allocated(),
                   fmultspec.allocated(), fchargespec.allocated(), fcalibspec.allocated(),
                   allnames.allocated(), geoname.allocated(), parname.allocated(),
                   fspec.allocated(), verbosity.allocated()}) {
        EXPECT_FALSE(a);
    }
}

TEST_F(Batch, ScanCountsEarlySpectrumLinesIntoTheLongestSample) {
    // Three spectrum lines stand before the first sample, which has two spectra itself; the
    // maximum covers both groups and gives 3. The scan accepts such early lines, and the stop for
    // them comes from SPEC.
    write("b.spc", lines({"x 1 g", "y 1 g", "z 1 g", "a 1 g s", "b 1 g"}));
    ALLOC_VARS_0();
    EXPECT_EQ(nspec, 1);
    EXPECT_EQ(ngeom_max, 3);
}

// ---- the result batch ----

TEST_F(Batch, MissingResultBatchIsMadeFromTheBatch) {
    const std::string data(125, 'D');
    // The copy fills short lines with blanks up to 132 characters and keeps the line of 135 whole.
    // b.dat 2 g2 has 10 characters and ends up with 122 blanks, whatever blanks it had at its end
    // before.
    const std::string batch = lines({data + " 1.0 g1 s1", "b.dat 2 g2   ", "c 1 g s"});
    for (const bool letter_f : {false, true}) {
        SCOPED_TRACE(letter_f ? "f" : "x");
        DEALLOC_VARS_SPEC();
        fs::remove("b.spx");
        out_.str("");
        files_per_sample = letter_f;
        load(batch);
        std::vector<std::string> spx;
        ASSERT_TRUE(read_all_lines("b.spx", spx));
        ASSERT_EQ(spx.size(), 3u);
        EXPECT_EQ(spx[0], data + " 1.0 g1 s1");
        EXPECT_EQ(spx[1], "b.dat 2 g2" + std::string(122, ' '));
        EXPECT_EQ(spx[2], "c 1 g s" + std::string(125, ' '));
        // files_per_sample is off afterwards even where it was on, as the new result batch holds
        // nothing but a copy of the batch; the extra console line is expected in that run alone.
        EXPECT_FALSE(files_per_sample);
        EXPECT_EQ(nspec, 2);
        EXPECT_EQ(console_text(),
                  std::string(letter_f ? " SPX bath b.spx does not exist, created one equal to "
                                         "SPC b.spc\n"
                                       : "") +
                      " Will fit   2 samples\n");
    }
}

TEST_F(Batch, ResultBatchOfTheSameStructureIsReadWithLetterF) {
    const std::string spx = batch_of(3, 2, "5.0");
    // The charge tells which file was read: 5.0 comes from the result batch, 1.0 from the batch.
    write("b.spx", spx);
    files_per_sample = true;
    load(batch_of(3, 2, "1.0"));
    EXPECT_TRUE(files_per_sample);
    EXPECT_FLOAT_EQ(carga(2, 2), 5.0f);
    EXPECT_EQ(read("b.spx"), spx);
    EXPECT_EQ(console_text(), " Will fit   3 samples\n");
}

TEST_F(Batch, ResultBatchIsLeftAloneWithoutLetterF) {
    const std::string spx = batch_of(3, 2, "5.0");
    write("b.spx", spx);
    load(batch_of(3, 2, "1.0"));
    // 1.0 is the charge in b.spc, so the values of b.spx were not used, and the next check shows
    // that it was not rewritten.
    EXPECT_FLOAT_EQ(carga(2, 2), 1.0f);
    EXPECT_EQ(read("b.spx"), spx);
}

TEST_F(Batch, ResultBatchOfAnotherStructureIsReplaced) {
    struct Case {
        std::string what;
        std::string spx;
    };
    // The batch has three samples of two spectra. The last case matches that apart from one stray
    // line ahead of the first sample, which is enough to count as another structure.
    const Case cases[] = {
        {"more samples", batch_of(5, 1, "5.0")},
        {"fewer samples", batch_of(2, 2, "5.0")},
        {"more spectra", batch_of(3, 3, "5.0")},
        {"spectrum line first", "e.dat 1 g\n" + batch_of(3, 2, "5.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEALLOC_VARS_SPEC();
        out_.str("");
        write("b.spx", c.spx);
        files_per_sample = true;
        load(batch_of(3, 2, "1.0"));
        EXPECT_FALSE(files_per_sample);
        EXPECT_EQ(nspec, 3);
        EXPECT_FLOAT_EQ(carga(3, 2), 1.0f);
        // Counting the file again shows that it took over the structure of b.spc: three samples of
        // two spectra.
        EXPECT_EQ(count_batch("b.spx").spectra, (std::vector<std::int32_t>{2, 2, 2}));
        EXPECT_EQ(console_text(),
                  " SPX bath b.spx does not have the same number of samples or spectra as SPC "
                  "b.spc\n Will fit   3 samples\n");
    }
}

TEST_F(Batch, CountStopsAtTheEndOfTheBatch) {
    // A line of six words fits no kind of batch line, so counting ends there and e is left out.
    // The linked line c counts as a spectrum, which gives three for the first sample and one for
    // the second.
    write("c.spc", lines({"a 1 g s", "b 1 g", "c 1 g [1]", "d 1 g s", "too many words on this line",
                          "e 1 g s"}));
    EXPECT_EQ(count_batch("c.spc").spectra, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(stop_of([] { count_batch("none.spc"); }), " A problem with batch file SPC");
}

}  // namespace
