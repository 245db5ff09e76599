#pragma once
// Dialogs that answer from a script, for tests: every box or dialog must have been expected,
// in order; an unexpected one throws UnexpectedDialog, so it fails the test that met it.

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "frontend/runtime/dialogs.hpp"

namespace vb {

class UnexpectedDialog : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class ScriptedDialogs : public Dialogs {
  public:
    struct Box {
        std::string prompt;
        int style = 0;
        std::string title;
    };

    // Installs itself for its lifetime and puts the previous dialogs back at the end.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next message box returns answer; a non-empty promptPart must occur in its prompt.
    ScriptedDialogs& answerBox(int answer, std::string promptPart = {});
    // The next file dialog returns this choice (std::nullopt: the user cancels).
    ScriptedDialogs& answerFile(std::optional<FileDialogAnswer> answer);
    ScriptedDialogs& answerColor(std::optional<std::uint32_t> answer);
    ScriptedDialogs& answerFont(std::optional<FontSpec> answer);
    ScriptedDialogs& answerPrinter(std::optional<std::string> answer);

    // True when every scripted answer has been used.
    bool done() const { return script_.empty(); }

    // What was shown, in order.
    std::vector<Box> boxes;
    std::vector<FileDialogSpec> fileDialogs;

    int msgBox(const std::string& prompt, int style, const std::string& title) override;
    std::optional<FileDialogAnswer> fileDialog(const FileDialogSpec& spec) override;
    std::optional<std::uint32_t> colorDialog(std::uint32_t initial) override;
    std::optional<FontSpec> fontDialog(const FontSpec& initial) override;
    std::optional<std::string> printerDialog() override;

  private:
    struct BoxAnswer {
        int answer;
        std::string promptPart;
    };
    struct FileAnswer {
        std::optional<FileDialogAnswer> answer;
    };
    struct ColorAnswer {
        std::optional<std::uint32_t> answer;
    };
    struct FontAnswer {
        std::optional<FontSpec> answer;
    };
    struct PrinterAnswer {
        std::optional<std::string> answer;
    };
    using Step = std::variant<BoxAnswer, FileAnswer, ColorAnswer, FontAnswer, PrinterAnswer>;
    template <class T>
    T take(const char* what, const std::string& detail);

    std::deque<Step> script_;
    Dialogs* previous_ = nullptr;
};

}  // namespace vb
