#pragma once
// The run set-up window qvrsetup as the run-settings procedures see it: its caption, its
// compression list, the flag labels and "Write qvr.bat and EXIT". The window implements it
// (loading itself when it is not loaded); without a window a recording view stands in.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

class QVRsetupView {
  public:
    virtual ~QVRsetupView() = default;
    virtual void setCaption(const std::string& text) = 0;
    // Combo2 selects the compression entry of this index.
    virtual void selectCompression(std::int16_t index) = 0;
    // qvrsetup.Label3_MouseDown(index, button, shift, x, y): index 3, 4 and 5 flip the FWHM,
    // isotopes and smoothing settings of TCNdummy and their captions.
    virtual void Label3_MouseDown(std::int16_t index, std::int16_t button, std::int16_t shift,
                                  float x, float y) = 0;
    // "Write qvr.bat and EXIT" (qvrsetup.Command1_Click).
    virtual void Command1_Click() = 0;
};

// Records every call and changes nothing else.
class RecordingQVRsetupView : public QVRsetupView {
  public:
    struct MouseDown {
        std::int16_t index, button, shift;
        float x, y;
    };
    void setCaption(const std::string& text) override { captions.push_back(text); }
    void selectCompression(std::int16_t index) override { compressions.push_back(index); }
    void Label3_MouseDown(std::int16_t index, std::int16_t button, std::int16_t shift, float x,
                          float y) override {
        mouseDowns.push_back({index, button, shift, x, y});
    }
    void Command1_Click() override { ++writeAndExit; }

    std::vector<std::string> captions;
    std::vector<std::int16_t> compressions;
    std::vector<MouseDown> mouseDowns;
    int writeAndExit = 0;
};

// The set-up window in use; without an installed one, a process-wide recording view.
QVRsetupView& qvrsetup();
// Installs another view (nullptr returns to the built-in one); returns the previous one.
QVRsetupView* setQVRsetup(QVRsetupView* view);

}  // namespace Mod
