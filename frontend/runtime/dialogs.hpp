#pragma once
// Message boxes and common dialogs as the windows see them. The window toolkit installs the
// real implementation; tests install a scripted one, so no logic needs a display to run.

#include <cstdint>
#include <optional>
#include <string>

namespace vb {

// Button sets, icons and default buttons of a message box; add them up as in VB.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

// The answers of a message box.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The parts of a message-box style.
inline int buttonSet(int style) {
    return style & 7;
}
inline int iconOf(int style) {
    return style & 0x70;
}
inline int defaultButtonOf(int style) {
    return (style & 0x300) / 256 + 1;
}

// The title every box takes when the caller gives none.
inline const char* const AppTitle = "Talvo";

enum class FileDialogKind { Open, Save };

// What a common file dialog is asked to show. The filter is "label|pattern|label|pattern..."
// with patterns such as "*.spc;*.spx"; the index counts from 1.
struct FileDialogSpec {
    FileDialogKind kind = FileDialogKind::Open;
    std::string dialogTitle;
    std::string filter;
    int filterIndex = 1;
    std::string initDir;
    std::string fileName;
    int flags = 0;
};

// The user's choice: the full path and the filter that was selected.
struct FileDialogAnswer {
    std::string fileName;
    int filterIndex = 1;
};

struct FontSpec {
    std::string name = "MS Sans Serif";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    std::uint32_t color = 0;  // VB colour 0x00BBGGRR
};

// Every answer that is std::nullopt means the user cancelled.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Returns one of vbOK ... vbNo. The title is never empty here (see MsgBox).
    virtual int msgBox(const std::string& prompt, int style, const std::string& title) = 0;
    virtual std::optional<FileDialogAnswer> fileDialog(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::uint32_t> colorDialog(std::uint32_t initial) = 0;
    virtual std::optional<FontSpec> fontDialog(const FontSpec& initial) = 0;
    // The printer is a PDF file: the answer is the file to print into.
    virtual std::optional<std::string> printerDialog() = 0;
};

// The dialogs in use; there is always one (a default that answers as if the user pressed
// the default button and cancelled every file dialog, for programs without windows).
Dialogs& dialogs();
// Installs another implementation (nullptr returns to the default); returns the previous one
// (nullptr when it was the default). The caller keeps ownership.
Dialogs* setDialogs(Dialogs* d);

// The answer the box's default button gives, for the default implementation and fakes.
int defaultAnswer(int style);

// MsgBox as the windows call it: an empty title becomes AppTitle.
int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = {});

}  // namespace vb
