// The spectrum format writer on spectra held in the viewer records: the single-column text,
// the refused and unimplemented codes, the overwrite question with its kept copy, and the
// geometry editor opened on the spectrum's geometry with the new code.

#include "frontend/plots/save_spec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

using festate_test::StateTest;
using Mod::SaveSpecOutcome;

// Records what the writer asks of the geometry editor without showing a window. It counts as
// loaded once it has been opened, and keeps each format code it is given in order.
class RecordingEditor : public Mod::GeoEditorHost {
  public:
    bool loaded() const override { return opened > 0; }
    void open(bool) override { ++opened; }
    void selectFormat(std::int16_t code) override { formats.push_back(code); }
    int opened = 0;
    std::vector<int> formats;
};

// Sets up two spectra in format 8, a.dat with 1024 channels and b.dat with 512, each with a file
// on disk. List2 names their geometries in the same order as SpecView, so a spectrum's index is
// also its list position unless a test rearranges the list.
class SaveSpec : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
        previous = Mod::setGeoEditor(&editor);
        Mod::SpecView.clear();
        spectrum("a.dat", "a170", 1024, 8);
        spectrum("b.dat", "b150", 512, 8);
        for (const char* g : {"a170", "b150"}) view.listAdd(Mod::ListId::List2, g);
    }
    void TearDown() override {
        // The global editor pointer refers to a member of this fixture, so the previous host is
        // put back before the fixture is destroyed.
        Mod::setGeoEditor(previous);
        StateTest::TearDown();
    }
    void spectrum(const std::string& file, const std::string& geo, int channels, int format) {
        Mod::SpecViewRec r;
        r.DataFile = file;
        r.GeoFile = geo;
        r.Format = static_cast<std::int16_t>(format);
        r.NumChan = static_cast<std::int16_t>(channels);
        r.Data.ReDim(0, channels);
        // Channels 1 to the count, as the reader numbers them.
        for (int j = 1; j <= channels; ++j) r.Data(j) = static_cast<float>(j % 7);
        Mod::SpecView.push_back(r);
        // The known text on disk lets a test tell an untouched file from a rewritten one and
        // recognise the kept copy.
        write(file, "original\n");
    }
    // Splits at LF and drops it. Text left after the last LF leaves start short of the end, so a
    // file without a final line end fails here.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ended by LF";
        return out;
    }

    RecordingEditor editor;
    Mod::GeoEditorHost* previous = nullptr;
};

TEST(SingleColumn, CountsAsTheShortTextBetweenBlanks) {
    vb::Array<float> counts(0, 5);
    counts(0) = 77;  // channel 0: no line
    counts(1) = 0;
    counts(2) = 1234;
    counts(3) = 0.5f;
    counts(4) = -2.25f;
    counts(5) = 99;  // beyond the channels asked for
    // The sign place is blank for values that are not negative, a blank follows each number, and
    // .5 has no zero before the point. Lines run from channel 1 to the count asked for, so 77 and
    // 99 are left out.
    EXPECT_EQ(Mod::SingleColumnText(counts, 4), " 0 \n 1234 \n .5 \n-2.25 \n");
    EXPECT_EQ(Mod::SingleColumnChannels(0), 512);
    EXPECT_EQ(Mod::SingleColumnChannels(6), 1024);
    EXPECT_EQ(Mod::SingleColumnChannels(25), 2048);
    // 0 channels marks a code this writer does not handle, and writing with code 14 is answered
    // with NotImplemented below.
    EXPECT_EQ(Mod::SingleColumnChannels(14), 0);
}

TEST_F(SaveSpec, WritesEveryChannelKeepsTheFormerFileAndOpensTheEditor) {
    dialogs.answerBox(vb::vbOK, "Over write a.dat?");
    EXPECT_EQ(Mod::SaveSpecWrite01("a.dat", 6, 0), SaveSpecOutcome::Written);
    const std::vector<std::string> l = lines(read("a.dat"));
    ASSERT_EQ(l.size(), 1024u);
    // Line c is channel c, as the engine reads the file back.
    EXPECT_EQ(l[0], " 1 ");
    EXPECT_EQ(l[1], " 2 ");
    // Channel 1024 holds 1024 % 7 = 2, so the last line is " 2 ". It would differ if the lines
    // were shifted by one channel.
    EXPECT_EQ(l[1023], " " + std::to_string(1024 % 7) + " ");
    EXPECT_EQ(read("a.dat.bak"), "original\n");
    EXPECT_EQ(dialogs.boxes[0].title, "SaveSpec write01");
    // A successful write carries the new code into the spectrum's record, the current geometry and
    // the editor, and these must agree for the file to be read back in its new format.
    EXPECT_EQ(Mod::SpecView[0].Format, 6);
    EXPECT_EQ(Mod::Geometry.FileFormat, 6);
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(editor.formats, std::vector<int>{6});
    EXPECT_EQ(Mod::GeoName, "a170");
    EXPECT_EQ(view.listIndex(Mod::ListId::List2), 0);
}

TEST_F(SaveSpec, RefusedOrUnwrittenCodesChangeNothing) {
    struct Case {
        int code;
        int spectrum;
        const char* prompt;
        SaveSpecOutcome outcome;
    };
    // Code 0 has room for 512 channels, too few for the 1024 of a.dat, so it is refused instead of
    // cut short. The other two codes have no writer. Each case shows its own message and never
    // reaches the overwrite question.
    const Case cases[] = {
        {0, 0, "0: 512ch x 1col holds fewer channels than the spectrum (1024): not written",
         SaveSpecOutcome::Refused},
        {14, 0, "Not implemented yet", SaveSpecOutcome::NotImplemented},
        {1, 1, "Not implemented yet", SaveSpecOutcome::NotImplemented},
    };
    for (const Case& c : cases) {
        dialogs.answerBox(vb::vbOK, c.prompt);
        EXPECT_EQ(Mod::SaveSpecWrite01(Mod::SpecView[static_cast<std::size_t>(c.spectrum)].DataFile,
                                       c.code, c.spectrum),
                  c.outcome)
            << c.code;
        EXPECT_EQ(dialogs.boxes.back().title, "SaveSpec write01");
    }
    // The overwrite question answered Cancel.
    dialogs.answerBox(vb::vbCancel, "Over write a.dat?");
    EXPECT_EQ(Mod::SaveSpecWrite01("a.dat", 6, 0), SaveSpecOutcome::Cancelled);

    EXPECT_EQ(read("a.dat"), "original\n");
    EXPECT_EQ(read("b.dat"), "original\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "a.dat.bak"));
    EXPECT_EQ(Mod::SpecView[0].Format, 8);
    EXPECT_EQ(Mod::SpecView[1].Format, 8);
    EXPECT_EQ(editor.opened, 0);
}

TEST_F(SaveSpec, SecondSpectrumInTheLargestCode) {
    dialogs.answerBox(vb::vbOK, "Over write b.dat?");
    EXPECT_EQ(Mod::SaveSpecWrite01("b.dat", 25, 1), SaveSpecOutcome::Written);
    // Code 25 allows 2048 channels, but the file gets one line for each of the spectrum's 512 and
    // is not padded.
    EXPECT_EQ(lines(read("b.dat")).size(), 512u);
    EXPECT_EQ(read("a.dat"), "original\n");
    EXPECT_EQ(Mod::SpecView[1].Format, 25);
    EXPECT_EQ(Mod::GeoName, "b150");
    EXPECT_EQ(view.listIndex(Mod::ListId::List2), 1);
}

TEST_F(SaveSpec, GeometryFoundElsewhereOrNotAtAll) {
    // The spectrum's own list position holds another geometry: the first entry naming its own
    // is taken.
    view.listClear(Mod::ListId::List2);
    // a.dat is spectrum 0, but position 0 now names b150. Trusting the position would open the
    // wrong geometry, so the name is compared and entry 1 is selected.
    for (const char* g : {"b150", "a170"}) view.listAdd(Mod::ListId::List2, g);
    dialogs.answerBox(vb::vbOK);
    EXPECT_EQ(Mod::SaveSpecWrite01("a.dat", 6, 0), SaveSpecOutcome::Written);
    EXPECT_EQ(view.listIndex(Mod::ListId::List2), 1);
    EXPECT_EQ(Mod::GeoName, "a170");

    // Not in the list: written and recorded, no editor.
    view.listClear(Mod::ListId::List2);
    view.listAdd(Mod::ListId::List2, "other");
    // The first write opened the editor, so the count is reset to show that the second does not.
    editor.opened = 0;
    dialogs.answerBox(vb::vbOK);
    EXPECT_EQ(Mod::SaveSpecWrite01("b.dat", 6, 1), SaveSpecOutcome::WrittenNoEditor);
    EXPECT_EQ(lines(read("b.dat")).size(), 512u);
    EXPECT_EQ(Mod::SpecView[1].Format, 6);
    EXPECT_EQ(editor.opened, 0);
}

TEST_F(SaveSpec, NewFileNeedsNoQuestionAndAFailureIsReported) {
    // No answer is queued because fresh.dat does not exist yet. The target name need not be the
    // spectrum's own; index 0 decides which counts are written.
    EXPECT_EQ(Mod::SaveSpecWrite01("fresh.dat", 6, 0), SaveSpecOutcome::Written);
    EXPECT_EQ(lines(read("fresh.dat")).size(), 1024u);
    dialogs.answerBox(vb::vbOK, "Problem writing file");
    // The folder is missing, so the file cannot be opened; the failure comes back as an outcome
    // and a message box, not as an exception.
    EXPECT_EQ(Mod::SaveSpecWrite01("no/such/folder.dat", 6, 0), SaveSpecOutcome::Failed);
    EXPECT_EQ(dialogs.boxes.back().title, "SaveSpectra write01, err1");
}

}  // namespace
