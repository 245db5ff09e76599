// The sample display: the list pass, the spectrum order, the live and real times of the
// data formats, the syntax agreement, the SigmaCalc marks and the tail with its windows.

#include <gtest/gtest.h>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"

namespace show_sample_test {
namespace {

using Mod::ListId;
using Mod::LabelId;

// Adds a gold on silicon structure file to the base fixture and starts with result windows closed
// and hooks empty, so that a test sees only the calls it installs itself.
class ShowSample : public ShowSampleTest {
  protected:
    void SetUp() override {
        ShowSampleTest::SetUp();
        structure("ausi");
        Mod::ORDfollows = false;
        for (Mod::Win w : Mod::kRefreshOrder) Mod::ResultWindowRefresh(w) = {};
        for (auto& r : Mod::WindowRects) r.Open = false;
        Mod::LinksWindowUpdate = nullptr;
        Mod::SimpleSimExit = nullptr;
        Mod::OrdFollowSample = nullptr;
    }
    // The hooks are shared state, and the tests install lambdas that hold references to their own
    // local variables. They are dropped here, before the base class begins a new session, so that
    // no later call can reach a variable that has gone.
    void TearDown() override {
        for (Mod::Win w : Mod::kRefreshOrder) Mod::ResultWindowRefresh(w) = {};
        for (auto& r : Mod::WindowRects) r.Open = false;
        Mod::LinksWindowUpdate = nullptr;
        Mod::OrdFollowSample = nullptr;
        ShowSampleTest::TearDown();
    }
    std::vector<std::string> items(ListId id) { return view.list(id).items; }
    // A data file of format 4: channels 1 and 2 (line 1) hold the live and the real time.
    void data4(const std::string& name, const std::string& live = "250") {
        write(name, live + " 300 1 2 3 4 5 6\n1\n2\n");
    }
};

TEST_F(ShowSample, ListPassFillsTheWindowFromTheBatch) {
    geo("geo1", 4);
    geo("geo2", 4);
    data4("a.dat");
    data4("b.dat");
    data4("c.dat");
    Mod::BatchTitle = "gold on silicon";
    // The fields are data file, geometry, charge, link number and opening bracket. Two spectra
    // share geo1, so List2 shows two geometries for three spectra. A link number of 0 adds nothing
    // to the List3 line, while 3 with a brace shows as {3}.
    sample(1, {{"a.dat", "geo1", 12.5f}, {"b.dat", "geo1", 3, 3, "{"}, {"c.dat", "geo2", 1, 1, "("}},
           "ausi", "first sample");
    sample(2, {{"a.dat", "geo2"}});
    Mod::Samples[1].Verbosity = 6;
    Mod::Samples[2].Verbosity = -1;

    // With neither an argument nor a current sample, the display falls back to sample 1 and
    // reports it through the reference as well as in CurSample.
    std::int16_t s = 0;
    Mod::CurSample = 0;
    Mod::ShowSample(s);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(items(ListId::List1), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_EQ(items(ListId::List2), (std::vector<std::string>{"geo1", "geo2"}));
    EXPECT_EQ(Mod::Samples[1].NumGeoFiles, 2);
    EXPECT_EQ(items(ListId::List3),
              (std::vector<std::string>{"a.dat ==> geo1", "b.dat ==> geo1 {3}",
                                        "c.dat ==> geo2 (1)"}));
    EXPECT_EQ(items(ListId::List5), (std::vector<std::string>{"12.5", "3", "1"}));
    EXPECT_EQ(items(ListId::List4), (std::vector<std::string>{"ausi"}));
    EXPECT_EQ(view.labelCaption(LabelId::Label12), "Sample: first sample");
    EXPECT_EQ(view.labelCaption(LabelId::Label13), "Batch: gold on silicon");
    // Combo3 has the entries 0 to 3, so only the two low bits of the verbosity count: 6 is binary
    // 110, and masking with 011 leaves 2. The masked value is also stored in the sample.
    EXPECT_EQ(view.listIndex(ListId::Combo3), 2) << "6 AND 3";
    EXPECT_EQ(Mod::Samples[1].Verbosity, 2);
    // The selector is set while disabled, so that its Click handler stays quiet.
    const auto& combo = view.list(ListId::Combo1);
    // The selector counts from 0 and the samples from 1, so sample 1 is entry 0.
    EXPECT_EQ(combo.index, 0);
    ASSERT_FALSE(combo.enabledAtSet.empty());
    EXPECT_FALSE(combo.enabledAtSet.back());
    EXPECT_TRUE(combo.enabled);
    // The detail pass completed the records; the counts and the plot data follow them.
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[1].LiveTime, 250);
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Format, 4);
    EXPECT_TRUE(Mod::Samples[1].Spectra[0].Backscatter);
    EXPECT_EQ(Mod::NSpec, 3);
    EXPECT_EQ(Mod::NumFitSpectra, 3);
    EXPECT_EQ(Mod::FitSpectra.UBound(), 3);
    // The view arrays have 23 elements, indices 0 to 22, which matches the upper bound of
    // SpectraStyles; FitStyles reaches twice that bound. SpecView counts from 0, so its element 2
    // is the third spectrum, c.dat with geo2.
    EXPECT_EQ(Mod::SpecView.size(), 23u);
    EXPECT_EQ(Mod::SpecViewAux.size(), 23u);
    EXPECT_EQ(Mod::SpecView[2].GeoFile, "geo2");
    EXPECT_EQ(Mod::SpectraStyles.UBound(), 22);
    EXPECT_EQ(Mod::FitStyles.UBound(), 44);
    EXPECT_EQ(Mod::ShowFlagsSize, 3);
    EXPECT_EQ(Mod::FitCurveOn.UBound(), 8);
    EXPECT_EQ(Mod::SpectraShown.UBound(), 3);
    EXPECT_EQ(Mod::ElementList.Nelts, 2) << "the structure was read";

    // Sample 2 has one spectrum after the three of sample 1. FitSpectra follows it down to 1,
    // while the display flags keep their larger size. Its verbosity of -1 needs a rule of its own,
    // since masking -1 with 3 would give 3 and not 0.
    s = 2;
    Mod::ShowSample(s);
    EXPECT_EQ(view.listIndex(ListId::Combo3), 0) << "a negative verbosity becomes 0";
    EXPECT_EQ(Mod::Samples[2].Verbosity, 0);
    EXPECT_EQ(view.list(ListId::Combo1).index, 1);
    EXPECT_EQ(Mod::ShowFlagsSize, 3) << "the display flags never shrink";
    EXPECT_EQ(Mod::FitCurveOn.UBound(), 8);
    EXPECT_EQ(Mod::FitSpectra.UBound(), 1);
}

// The accepted order is particle spectra, then PIGE, then PIXE. The first case keeps it and checks
// the counts 1, 1 and 2. The second has PIGE after PIXE and the third a particle spectrum after
// PIGE; each brings one box, and the two boxes differ in style and title.
TEST_F(ShowSample, SpectrumOrder) {
    geo("p", 4);
    pixeGeo("x");
    pigeGeo("g");
    for (const char* f : {"p.dat", "x.dat", "g.dat"}) data4(f);
    struct Case {
        std::vector<std::string> geos;
        std::string box;  // part of the expected box, empty for none
        int style;
        std::string title;
    };
    const std::string pixe = "All PIXE files must be together at the end.  Please rearrange the "
                             "batch file.  Sorry for this inconvenience.";
    const std::string pige = "All PIGE files must be together after the particle spectra (and "
                             "before any PIXE spectra).  Please rearrange the batch file.  Sorry "
                             "for this inconvenience.";
    const std::vector<Case> cases = {
        {{"p", "g", "x", "x"}, "", 0, ""},
        {{"p", "x", "g"}, pixe, vb::vbExclamation, "Show Sample #3"},
        {{"g", "p"}, pige, vb::vbOKOnly, "Talvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geos.size());
        std::vector<Spec> spectra;
        for (const auto& g : c.geos) spectra.push_back({g + ".dat", g});
        // Samples 1 and 2 hold one particle spectrum each, so the order under test is found in
        // sample 3 alone, the number that the PIXE box carries in its title.
        sample(1, {{"p.dat", "p"}});
        sample(2, {{"p.dat", "p"}});
        sample(3, spectra);
        Mod::BatchUnsaved = " - Unsaved";
        view.setCaption("Talvo");
        // The length 5 covers "Talvo", the part of the caption that the tail keeps before adding
        // its own text. Setting both again for each case makes the caption show whether the tail
        // ran in that case.
        Mod::ControlCaptionLength = 5;
        dialogs.boxes.clear();
        // The answer is scripted only where a box is expected, because the fixture's TearDown
        // fails on an answer left unused.
        if (!c.box.empty()) dialogs.answerBox(vb::vbOK, c.box);
        Mod::ShowSample(3);
        if (c.box.empty()) {
            EXPECT_TRUE(dialogs.boxes.empty());
            EXPECT_EQ(Mod::NumPIXESpectra, 2);
            EXPECT_EQ(Mod::NumPIGESpectra, 1);
            EXPECT_EQ(Mod::NumFitSpectra, 1);
            EXPECT_TRUE(Mod::Samples[3].HasPIXE);
            EXPECT_TRUE(Mod::Samples[3].HasPIGE);
            EXPECT_EQ(view.caption(), "Talvo - .SPC - Unsaved") << "the tail ran";
        } else {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].prompt, c.box);
            EXPECT_EQ(dialogs.boxes[0].style, c.style);
            EXPECT_EQ(dialogs.boxes[0].title, c.title);
            EXPECT_EQ(view.caption(), "Talvo") << "no tail";
        }
    }
}

TEST_F(ShowSample, LiveAndRealTimesByFormat) {
    // The last two fields are the charge before and after the call. In the first case a charge of
    // 0 is filled in as 5 from the file, though its times are rejected; in the second a charge of
    // 2 stays as it is.
    struct Case {
        int format;
        std::string text;
        float live, real;
        float chargeIn = 1, chargeOut = 1;
    };
    std::string line514;
    for (int k = 1; k < 514; ++k) line514 += "0\n";
    line514 += "42.5 x\n";
    std::string line15;
    for (int k = 1; k < 15; ++k) line15 += "9 9\n";
    line15 += "33 1\n";
    // The engine's times: the layout's own (codes 0, 2 and 4 channels 1 and 2, code 1 its
    // "Ltime" and "RTime" lines), else channel 1 as the live time and channel 2 as the real
    // time where it is not below channel 1; unusable times (none, a live time above the real
    // time, or below a quarter of it) are both 0. Code 0's second line also gives the charge.
    const std::vector<Case> cases = {
        {0, "120 4\n5000 1\n", 0, 0, 0, 5},  // too much dead time
        {0, "120 4\n150 1\n", 120, 150, 2, 2},
        {1, "head\nLtime 12.5 secs, RTime 13 secs\n", 12.5f, 13},
        {2, "Ltime 12 secs\nRTime 14.25 secs\n", 0, 0},  // no data lines: no channel 1
        {1, "Ltime 12.5\n", 12.5f, 0},
        {3, line15, 9, 33},   // channels 1 and 2 are lines 14 and 15
        {13, line15, 9, 0},   // second columns: channel 2 (1) is below channel 1 (9)
        {18, line514, 42.5f, 0},
        {20, "2\na b\nc d\nx 7.5\n", 0, 0},  // no count read
        {24, "0\ny 3\n", 0, 0},
        {25, "61.5 1 2\n", 0, 0},  // the first read of four is short
        {28, "1 2\n", 0, 0},       // peak areas: no times
        {32, "1 2\n", 2, 0},       // a point list: the count of point 1
        {16, "1 2\n", 0, 0},       // line 1 ends before its live-time columns
        {14, "1 2\n", 0, 0},       // a binary file shorter than its head
    };
    // The quarter rule in numbers: for live 120 and real 5000, four times 120 is 480, below 5000,
    // so both times become 0. With real 150 the 480 is ample and 120 does not exceed 150, so both
    // are kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + ": " + c.text.substr(0, 20));
        write("d.dat", c.text);
        float charge = c.chargeIn, live = 0, real = 0;
        Mod::ReadLiveTimes(data + "/d.dat", static_cast<std::int16_t>(c.format), charge, live, real);
        EXPECT_FLOAT_EQ(live, c.live);
        EXPECT_FLOAT_EQ(real, c.real);
        EXPECT_FLOAT_EQ(charge, c.chargeOut);
    }
    // Unusable times are reported as zeros alone; none of the cases opens a box.
    EXPECT_TRUE(dialogs.boxes.empty());

    // A short file keeps what it holds; a missing file cannot be read.
    float charge = 0, live = 0, real = 0;
    write("short.dat", "1\n2\n");
    Mod::ReadLiveTimes(data + "/short.dat", 3, charge, live, real);
    EXPECT_FLOAT_EQ(live, 0);
    EXPECT_THROW(Mod::ReadLiveTimes(data + "/none.dat", 1, charge, live, real), vb::RuntimeError);
}

// Words and units are matched whatever their case, as "rtime 13 Secs" shows. Without header values
// the defaults depend on the format: charge 1 with times of 300 for code 1, charge 10 with times
// of 100 for code 11. Codes 0 and 29 take the first number as both times.
TEST_F(ShowSample, GetChargeReadsTheSameHeaders) {
    write("lab.dat", "LCharge 2.5 uC, Ltime 12.5 secs\nrtime 13 Secs\n");
    write("nocharge.dat", "nothing here\n");
    write("first.dat", "77 2\n");
    struct Case {
        std::string file;
        int format;
        float charge, live, real;
    };
    const std::vector<Case> cases = {
        {"lab.dat", 1, 2.5f, 12.5f, 13},
        {"nocharge.dat", 1, 1, 300, 300},
        {"nocharge.dat", 11, 10, 100, 100},
        {"first.dat", 0, 0, 77, 77},
        {"first.dat", 29, 0, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.format));
        // Starting from -1, a value no case expects, shows that the call really wrote the times.
        float live = -1, real = -1;
        EXPECT_FLOAT_EQ(Mod::GetCharge(data + "/" + c.file, static_cast<std::int16_t>(c.format),
                                       live, real),
                        c.charge);
        EXPECT_FLOAT_EQ(live, c.live);
        EXPECT_FLOAT_EQ(real, c.real);
    }
    float live = -1, real = -1;
    // Unlike ReadLiveTimes, which throws for a missing file, GetCharge shows a box and returns 0.
    dialogs.answerBox(vb::vbOK, "Unexpected error getting charge etc from " + data + "/missing.dat");
    EXPECT_EQ(Mod::GetCharge(data + "/missing.dat", 1, live, real), 0);
    EXPECT_EQ(dialogs.boxes.back().title, "GetCharge file error");
    EXPECT_EQ(live, -1) << "the times are left alone";
}

// The last argument switches to matching without regard to case, so "ltime 12 SECS" is found only
// with true. Where two lines match, the first one counts: 12, not 99. A missing file gives an
// empty result and no exception.
TEST_F(ShowSample, HeaderNumberTakesTheNumberBeforeTheUnit) {
    write("h.dat", "x, Ltime 12 secs, y\nLtime 99 secs\n");
    write("n.dat", "ltime 12 SECS\n");
    EXPECT_EQ(Mod::HeaderNumber(data + "/h.dat", "Ltime", "secs", false), 12.0);
    EXPECT_FALSE(Mod::HeaderNumber(data + "/n.dat", "Ltime", "secs", false).has_value());
    EXPECT_EQ(Mod::HeaderNumber(data + "/n.dat", "Ltime", "secs", true), 12.0);
    EXPECT_FALSE(Mod::HeaderNumber(data + "/none.dat", "Ltime", "secs", true).has_value());
}

TEST_F(ShowSample, CheckSampleSyntax) {
    struct Case {
        std::vector<std::int16_t> syntaxes;
        bool mixed;
        std::int16_t syntax;
    };
    // The sample takes the syntax of its first spectrum. A later 0 or 1 agrees with a negative
    // first value, as in -2, 0, 1, but a different negative one, as in 0, -2, makes the sample
    // mixed and sets its syntax to 0.
    const std::vector<Case> cases = {
        {{-2, 0, 1}, false, -2},
        {{0, -2}, true, 0},
        {{-1, 2, -3}, true, 0},
        {{-1, -1, 1}, false, -1},
        {{-1, 1, -3}, true, 0},
        {{2}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.syntaxes.size());
        std::vector<Spec> spectra(c.syntaxes.size(), Spec{"a.dat", "g"});
        Mod::SampleRec& rec = sample(1, spectra);
        Mod::SpecView.assign(c.syntaxes.size(), Mod::SpecViewRec{});
        // The syntax is kept both in the sample's record and in SpecView, so the two are set
        // alike.
        for (std::size_t k = 0; k < c.syntaxes.size(); ++k)
            rec.Spectra[k].Syntax = Mod::SpecView[k].Syntax = c.syntaxes[k];
        Mod::WarningsShown = true;
        if (c.mixed)
            dialogs.answerBox(vb::vbOK, "Inconsistent geometry file syntax for geometries in this "
                                        "sample: press Cancel to silence this message");
        // True means that the check was made, not that the syntaxes agree: the mixed cases return
        // it too. False is kept for the start-up and for a sample without a spectrum list.
        EXPECT_TRUE(Mod::CheckSampleSyntax(1));
        EXPECT_EQ(rec.SyntaxMixed != 0, c.mixed);
        EXPECT_EQ(rec.Syntax, c.syntax);
        if (c.mixed) {
            EXPECT_EQ(dialogs.boxes.back().title, "Module1.ShowSample");
        }
    }
    Mod::StartingUp = true;
    EXPECT_FALSE(Mod::CheckSampleSyntax(1));
    Mod::StartingUp = false;
    sample(1, {});
    EXPECT_FALSE(Mod::CheckSampleSyntax(1)) << "no spectrum list";
    // NumSpectra is 0 here as it was just above; what turns the answer to true is the size of the
    // list.
    Mod::Samples[1].Spectra.resize(2);  // a new sample: its list, no spectrum in it yet
    EXPECT_TRUE(Mod::CheckSampleSyntax(1));
}

TEST_F(ShowSample, SigmaCalcMatricesOfTheEngineDirectory) {
    // The path climbs out of the data directory into the engine directory that PathQVR names. The
    // file name joins the ion 4He and the element Si, so of the two elements below only Si has a
    // matrix and C has none.
    write("../engine/sigmacalc/sigmacalc_R4HeSi.dat", "x\n");
    Mod::ElementList.Nelts = 2;
    Mod::ElementList.Names.ReDim(0, 3);
    Mod::ElementList.Names(1) = "Si";
    Mod::ElementList.Names(2) = "C";
    // Entry 0 belongs to no single element: it is set to -1 along with Si once a matrix is found.
    // Each part starts from fresh entries, so a mark left by an earlier call cannot pass for a new
    // one.
    auto reset = [] {
        Mod::AdvGeomElements.ReDim(0, 2);
        for (int k = 0; k <= 2; ++k) Mod::InitAdvGeomElt(Mod::AdvGeomElements(k));
    };
    reset();
    Mod::Geometry.IncidentIon = "4He";
    Mod::Geometry.AnalysisType = 0;
    EXPECT_TRUE(Mod::SigmaCalcExists(" 4He ", " Si"));
    Mod::AssignSigmaCalc();
    EXPECT_EQ(Mod::AdvGeomElements(1).NonRuth, -1);
    EXPECT_EQ(Mod::AdvGeomElements(1).NonRuthFile, "(SigCalc matrix)");
    EXPECT_EQ(Mod::AdvGeomElements(2).NonRuth, 0);
    EXPECT_EQ(Mod::AdvGeomElements(0).NonRuth, -1);

    reset();
    Mod::Geometry.AnalysisType = 2;  // NRA: nothing is looked for
    Mod::AssignSigmaCalc();
    EXPECT_EQ(Mod::AdvGeomElements(1).NonRuth, 0);
    EXPECT_EQ(Mod::AdvGeomElements(0).NonRuth, 0);

    reset();
    Mod::Geometry.AnalysisType = 0;
    Mod::AdvGeomElements(0).NonRuth = -1;  // already asked for: nothing changes
    Mod::AssignSigmaCalc();
    EXPECT_EQ(Mod::AdvGeomElements(1).NonRuth, 0);
    EXPECT_EQ(Mod::AdvGeomElements(1).NonRuthFile, "");
}

TEST_F(ShowSample, MissingGeometryStillRunsTheTail) {
    geo("geo1", 4);
    data4("a.dat");
    // geo2 is never written, so the second spectrum stops the detail pass. The caption and the
    // single call of the links hook then show that the tail ran all the same.
    sample(1, {{"a.dat", "geo1"}, {"a.dat", "geo2"}});
    view.setCaption("Talvo");
    Mod::ControlCaptionLength = 5;
    int links = 0;
    Mod::LinksWindowUpdate = [&] { ++links; };
    // One box, naming the missing geometry: the list pass does not read it, and the detail
    // pass's existence check is quiet before the box.
    dialogs.answerBox(vb::vbOK, "Can't Open " + data + "/geo2.geo");
    Mod::ShowSample(1);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.back().title, "ShowSample Error");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbExclamation);
    EXPECT_EQ(view.caption(), "Talvo - .SPC");
    EXPECT_EQ(links, 1);
}

// In contrast to a missing geometry, a structure file that cannot be read ends the display before
// the tail. Two boxes come in turn, first the reader's and then the display's, so the last one
// recorded is the display's.
TEST_F(ShowSample, RejectedStructureEndsWithoutTheTail) {
    geo("geo1", 4);
    data4("a.dat");
    write("bad.str", "nonsense\n");
    sample(1, {{"a.dat", "geo1"}}, "bad");
    view.setCaption("Talvo");
    Mod::ControlCaptionLength = 5;
    int links = 0;
    Mod::LinksWindowUpdate = [&] { ++links; };
    dialogs.answerBox(vb::vbOK, "Structure file error: bad.str");  // the reader's own
    dialogs.answerBox(vb::vbOK, "Unexpected error: structure file bad");
    Mod::ShowSample(1);
    EXPECT_EQ(dialogs.boxes.back().prompt, "Unexpected error: structure file bad");
    EXPECT_EQ(dialogs.boxes.back().title, "ShowSample,  i=0");
    EXPECT_EQ(view.caption(), "Talvo") << "no tail";
    EXPECT_EQ(links, 0);
}

TEST_F(ShowSample, OpenResultWindowsAreRefreshedInOrder) {
    geo("geo1", 4);
    data4("a.dat");
    sample(1, {{"a.dat", "geo1"}});
    std::vector<std::string> order;
    // The table lists the windows in exactly the reverse of the expected order, so the sequence
    // checked below cannot come from the order of installation.
    const std::vector<std::pair<Mod::Win, std::string>> windows = {
        {Mod::Win::TextLog, "TextLog"},        {Mod::Win::TextResults, "TextResults"},
        {Mod::Win::Plot_PIGE, "Plot_PIGE"},    {Mod::Win::Plot_PIXE, "Plot_PIXE"},
        {Mod::Win::plotstruct_RealElts, "plotstruct_RealElts"},
        {Mod::Win::plotstructure, "plotstructure"}, {Mod::Win::plotfit, "plotfit"},
        {Mod::Win::plotelements, "plotelements"},   {Mod::Win::Plotspectra, "Plotspectra"}};
    for (const auto& [w, name] : windows) {
        Mod::WindowRect(w).Open = true;
        Mod::ResultWindowRefresh(w).refresh = [&order, n = name] { order.push_back(n); };
    }
    Mod::WindowRect(Mod::Win::plotfit).Open = false;  // closed windows are left alone
    Mod::ShowSample(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Plotspectra", "plotelements", "plotstructure",
                                               "plotstruct_RealElts", "Plot_PIXE", "Plot_PIGE",
                                               "TextResults", "TextLog"}));

    // During the start-up neither the detail pass nor the tail runs.
    order.clear();
    Mod::StartingUp = true;
    // The display above had read a live time of 250 from the file. Setting it to 0 makes a detail
    // pass visible, since that would fill the value in again.
    Mod::Samples[1].Spectra[0].LiveTime = 0;
    Mod::ORDfollows = true;
    int follows = 0;
    Mod::OrdFollowSample = [&] { ++follows; };
    Mod::ShowSample(1);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Mod::Samples[1].Spectra[0].LiveTime, 0);
    EXPECT_EQ(follows, 0);
    Mod::StartingUp = false;
    Mod::ShowSample(1);
    EXPECT_EQ(follows, 1) << "qvr.ord follows the shown sample";
}

// Neither the general flag file nor the sample's own b01.ord may be rewritten while no profile
// exists, because they can hold the user's settings. The profile record then stays empty, with no
// layers and no name.
TEST_F(ShowSample, FlagFilesAreKeptWithoutAProfile) {
    geo("geo1", 4);
    data4("a.dat");
    Mod::BatchName = "b";
    sample(1, {{"a.dat", "geo1"}});
    write("QVRPRF.ORD", "1 1\n0 1\n");
    write("b01.ord", "user's own\n");
    Mod::ShowSample(1);
    EXPECT_EQ(read("QVRPRF.ORD"), "1 1\n0 1\n");
    EXPECT_EQ(read("b01.ord"), "user's own\n");
    EXPECT_EQ(Mod::PRFfile.numLayers, 0);
    EXPECT_EQ(Mod::PRFfile.PRFname, "");

    // With the general profile, its layer count heads the profile record.
    write("qvr.prf", " 2\n 10 100 0\n 10000 0 100\n");
    Mod::ShowSample(1);
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
}

}  // namespace
}  // namespace show_sample_test

namespace show_sample_test {
namespace {

// This test uses the base fixture, so no structure file has been written, and the name is cleared
// so that the sample refers to none. Asking for sample 0 still selects sample 1, and the tail sets
// the caption although there are no spectra to show.
TEST_F(ShowSampleTest, EmptyBatchShowsItsNewSample) {
    // The state of a new batch: one sample record with an empty spectrum list.
    Mod::Samples[1].StructFile.clear();
    view.setCaption("Talvo");
    Mod::ControlCaptionLength = 5;
    Mod::BatchUnsaved = " - Unsaved";
    Mod::ShowSample(0);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(Mod::NSpec, 0);
    EXPECT_EQ(view.listCount(Mod::ListId::List3), 0);
    EXPECT_EQ(view.caption(), "Talvo - .SPC - Unsaved");
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace show_sample_test
