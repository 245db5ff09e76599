// The title window and the batch and sample comment windows.

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/comments.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

Mod::WindowRectRec& placeOf(bool batch) {
    // Hands out the shared record itself, so what the comment window sets through it stays after
    // the window has closed.
    return Mod::WindowRect(batch ? Mod::Win::AboutBatch_disp : Mod::Win::AboutSample_disp);
}

forms::FontSpec arialBold(float size) {
    forms::FontSpec f;
    f.Name = "Arial";
    f.Size = size;
    f.Bold = true;
    return f;
}

}  // namespace

frmSplash::frmSplash() : Form("frmSplash", true) {
    setCaption("Talvo");
    Move(0, 0, 5820, 4944);
    Frame1.setCaption("");
    Frame1.Move(120, 60, 5460, 4380);
    Frame1.setBackColor(forms::vbWhite);
    imgLogo.Move(300, 360, 1350, 1500);
    imgLogo.setBorderStyle(0);
    imgLogo.setAutoRedraw(true);
    imgLogo.setBackColor(forms::vbWhite);
    struct Text {
        // A reference, so the loop over this temporary table sets up the form's own labels.
        forms::Label& label;
        const char* caption;
        float size, top, height;
    };
    for (const Text& t : {Text{lblProductName, "Talvo", 32.4f, 360, 840},
                          Text{lblCompanyProduct, "The Morvessa", 18, 1320, 480},
                          Text{lblPlatform, "For Windows98+", 15.6f, 2040, 420},
                          Text{lblVersion, "V7.1", 12, 2580, 330}}) {
        t.label.setCaption(t.caption);
        t.label.setFont(arialBold(t.size));
        t.label.setAlignment(1);
        t.label.setBackStyle(0);
        t.label.Move(1800, t.top, 3480, t.height);
    }
    Command1.setCaption("Dismiss");
    Command1.setCancel(true);
    Command1.Move(4080, 3720, 1200, 420);

    auto close = [this] { Unload(); };
    Command1.Click = close;
    Click = close;
    Frame1.Click = close;
    // Keys and clicks reach the control that has the focus or lies under the pointer, not the form
    // behind it, so each control needs its own handlers. Setting key to 0 swallows the keystroke
    // before the window closes. Command1 is left out below because it already has its Click.
    for (forms::Control* c : allControls()) {
        c->KeyDown = [this](int& key, int) {
            key = 0;
            Unload();
        };
        if (c != &Command1) c->Click = close;
    }
    MouseMove = [this](int, int, float, float) { Command1.SetFocus(); };
    Load = [this] { drawLogo(); };
}

// Our own mark: a beam striking a layered sample and scattering back.
void frmSplash::drawLogo() {
    // From here on coordinates run from 0 to 100 across and 0 to 110 down, whatever the size of
    // the picture. The three layers adjoin, at 60 to 75, 75 to 90 and 90 to 105, and both beam
    // lines meet them at 58, just above the top one.
    imgLogo.Scale(0, 0, 100, 110);
    imgLogo.Cls();
    const forms::Color layers[] = {forms::RGB(200, 170, 60), forms::RGB(120, 140, 190), forms::RGB(90, 90, 110)};
    for (int k = 0; k < 3; ++k)
        imgLogo.Line(10, 60 + 15.0f * static_cast<float>(k), 90, 75 + 15.0f * static_cast<float>(k),
                     layers[k], forms::LineKind::BF);
    imgLogo.setDrawWidth(3);
    imgLogo.Line(15, 5, 48, 58, forms::RGB(200, 30, 30));
    imgLogo.Line(52, 58, 88, 12, forms::RGB(30, 120, 40));
    imgLogo.Circle(50, 58, 4, forms::RGB(200, 30, 30));
    imgLogo.setDrawWidth(1);
}

CommentWindow::CommentWindow(const std::string& name, bool batch) : Form(name, true), batch_(batch) {
    Move(0, 0, 8730, 2910);
    Text1.Move(240, 240, 8175, 1335);
    Command1.setCaption("Save Changes");
    Command1.setDefault(true);
    Command1.Move(6120, 1800, 1440, 420);
    Command2.setCaption("Quit");
    Command2.setCancel(true);
    Command2.Move(7680, 1800, 735, 420);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    // The caption and place are set on loading rather than in the constructor, so they follow the
    // batch name and the stored place of that moment.
    Load = [this] {
        setCaption((batch_ ? "Batch Comment in " : "Sample Comment in ") + Mod::BatchName + ".txt");
        RunWindows::applyPlace(*this, placeOf(batch_), false);
        placeOf(batch_).Open = true;
    };
    // Stores the place on unloading, so Quit and a successful save both keep it.
    Unloaded = [this](int&) { RunWindows::storePlace(*this, placeOf(batch_), false); };
}

void CommentWindow::Command1_Click() {
    // Batch is the key the window was opened for. If another batch has been opened since, saving
    // would put the text into the wrong file, so the window tells the user and closes without
    // writing.
    if (Batch != Mod::Comments::BatchKey()) {
        vb::MsgBox("This comment was opened for another batch, which is no longer open: it is not "
                   "saved into " + Mod::BatchName + ".txt",
                   vb::vbOKOnly + vb::vbExclamation, "Save Changes");
        Unload();
        return;
    }
    const bool written = batch_ ? Mod::Comments::SaveBatchComment(Text1.Text())
                                : Mod::Comments::SaveSampleComment(Sample, Text1.Text());
    // After a failed save the window stays open, so the typed text is not lost.
    if (written) Unload();
}
