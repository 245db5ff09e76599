#pragma once
// Message boxes, the common dialog control and the clipboard. Window code asks the
// run-time kit's Dialogs and Clipboard, so tests script every box; the Qt versions here
// are installed by the program.

#include <memory>
#include <string>
#include <vector>

#include "frontend/forms/control.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace forms {

// Installs the Qt message boxes and dialogs, the system clipboard and the DoEvents hook.
void installQtServices();

class QtDialogs : public vb::Dialogs {
  public:
    int msgBox(const std::string& prompt, int style, const std::string& title) override;
    std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override;
    std::optional<std::uint32_t> colorDialog(std::uint32_t initial) override;
    std::optional<vb::FontSpec> fontDialog(const vb::FontSpec& initial) override;
    std::optional<std::string> printerDialog() override;
};

class QtClipboard : public vb::Clipboard {
  public:
    void clear() override;
    std::string getText() override;
    void setText(const std::string& text) override;
    void setPicture(const vb::Picture& picture) override;
};

// MsgBox with the application title when none is given.
int MsgBox(const std::string& prompt, int style = vb::vbOKOnly, const std::string& title = {});

// One entry of a dialog filter "label|pattern|label|pattern"; patterns joined by ";".
struct FilterEntry {
    std::string label;
    std::string patterns;
};
std::vector<FilterEntry> parseFilter(const std::string& filter);

// Flags of the common dialog.
inline constexpr int cdlOFNReadOnly = 0x1;
inline constexpr int cdlOFNOverwritePrompt = 0x2;
inline constexpr int cdlOFNHideReadOnly = 0x4;
inline constexpr int cdlOFNNoChangeDir = 0x8;
inline constexpr int cdlOFNAllowMultiselect = 0x200;
inline constexpr int cdlOFNPathMustExist = 0x800;
inline constexpr int cdlOFNFileMustExist = 0x1000;
inline constexpr int cdlCCRGBInit = 0x1;
inline constexpr int cdlCFScreenFonts = 0x1;
inline constexpr int cdlCFBoth = 0x3;
inline constexpr int cdlCFEffects = 0x100;

// The common dialog control. A cancelled dialog leaves the properties as they were and
// raises the cancel error only when CancelError is set. No dialog changes the current
// directory.
class CommonDialog {
  public:
    explicit CommonDialog(std::string name = "CommonDialog1") : name_(std::move(name)) {}
    CommonDialog(Container&, std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    std::string FileName;
    std::string FileTitle;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitDir;
    std::string DialogTitle;
    std::string DefaultExt;
    int Flags = 0;
    bool CancelError = false;
    forms::Color Color = vbBlack;
    std::string FontName = "MS Sans Serif";
    float FontSize = 8.25f;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;

    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();
    // The printer prints into a PDF file: the choice becomes the printer's file.
    void ShowPrinter();

  private:
    void showFile(vb::FileDialogKind kind);
    void cancelled();
    std::string name_;
};

}  // namespace forms
