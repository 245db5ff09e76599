/*
 * Keeps four process-wide slots: the dialogs, the clipboard, the viewer and the DoEvents hook. An
 * empty pointer slot means the built-in default, which the accessor then hands out, so callers get
 * an object in either case. Each setter swaps the slot and returns its old raw value, null
 * included, and passing that value back restores the earlier state. ScriptedDialogs builds on
 * this: it installs itself on construction, answers from a queue of expected steps, and puts the
 * old value back on destruction.
 */
#include "frontend/runtime/dialogs.hpp"

#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"
#include "frontend/runtime/viewer.hpp"

namespace vb {

namespace {

// Without windows nobody can answer: the default button stands, file dialogs are cancelled.
class HeadlessDialogs : public Dialogs {
  public:
    int msgBox(const std::string&, int style, const std::string&) override {
        return defaultAnswer(style);
    }
    std::optional<FileDialogAnswer> fileDialog(const FileDialogSpec&) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> colorDialog(std::uint32_t) override { return std::nullopt; }
    std::optional<FontSpec> fontDialog(const FontSpec&) override { return std::nullopt; }
    std::optional<std::string> printerDialog() override { return std::nullopt; }
};

// Stands in when no viewer is installed, so callers can test the result of show() instead of
// checking for a null viewer.
class RefusingViewer : public Viewer {
  public:
    bool show(const std::string&) override { return false; }
};

HeadlessDialogs headlessDialogs;
Dialogs* currentDialogs = nullptr;
MemoryClipboard memoryClipboard;
Clipboard* currentClipboard = nullptr;
RefusingViewer refusingViewer;
Viewer* currentViewer = nullptr;
DoEventsHook doEventsHook;

}  // namespace

Dialogs& dialogs() {
    return currentDialogs ? *currentDialogs : headlessDialogs;
}

Dialogs* setDialogs(Dialogs* d) {
    Dialogs* old = currentDialogs;
    currentDialogs = d;
    return old;
}

int defaultAnswer(int style) {
    // Rows are the button sets 0 to 5, columns the default buttons 1 to 3. Sets with fewer than
    // three buttons repeat an answer to fill the row. Style 4 + 256 gives set 4 and button 2, so
    // answers[4][1], which is vbNo.
    static const int answers[6][3] = {{vbOK, vbOK, vbOK},           {vbOK, vbCancel, vbCancel},
                                      {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
                                      {vbYes, vbNo, vbNo},          {vbRetry, vbCancel, vbCancel}};
    int set = buttonSet(style);
    // The mask in buttonSet also lets 6 and 7 through, which have no row.
    if (set > 5) set = 0;
    int button = defaultButtonOf(style);
    // Both default-button bits set (768) give button 4, one past the last column; it counts as the
    // first button.
    if (button > 3) button = 1;
    return answers[set][button - 1];
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
    // The title is filled in here and not in the implementations, so a direct call of
    // dialogs().msgBox skips this step.
    return dialogs().msgBox(prompt, style, title.empty() ? std::string(AppTitle) : title);
}

Clipboard& clipboard() {
    return currentClipboard ? *currentClipboard : memoryClipboard;
}

Clipboard* setClipboard(Clipboard* c) {
    Clipboard* old = currentClipboard;
    currentClipboard = c;
    return old;
}

Viewer& viewer() {
    return currentViewer ? *currentViewer : refusingViewer;
}

Viewer* setViewer(Viewer* v) {
    Viewer* old = currentViewer;
    currentViewer = v;
    return old;
}

DoEventsHook setDoEventsHook(DoEventsHook hook) {
    // A moved-from std::function has an unspecified value; the assignment that follows gives the
    // slot a definite one again.
    DoEventsHook old = std::move(doEventsHook);
    doEventsHook = std::move(hook);
    return old;
}

void DoEvents() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (doEventsHook) doEventsHook();
}

namespace {
unsigned long userActions = 0;
}

void NoteUserAction() {
    ++userActions;
}

unsigned long UserAction() {
    return userActions;
}

// ---- scripted dialogs ----

ScriptedDialogs::ScriptedDialogs() {
    // Null here means the default was active, and the destructor hands that null back to return to
    // it.
    previous_ = setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    // Restores without looking at who is installed now, so nested scripts must end in the reverse
    // order of their creation, as local variables do.
    setDialogs(previous_);
}

ScriptedDialogs& ScriptedDialogs::answerBox(int answer, std::string promptPart) {
    script_.push_back(BoxAnswer{answer, std::move(promptPart)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFile(std::optional<FileDialogAnswer> answer) {
    script_.push_back(FileAnswer{std::move(answer)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerColor(std::optional<std::uint32_t> answer) {
    // std::nullopt is a scripted cancel; it still takes up one step, unlike an empty script, which
    // throws.
    script_.push_back(ColorAnswer{answer});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFont(std::optional<FontSpec> answer) {
    script_.push_back(FontAnswer{std::move(answer)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerPrinter(std::optional<std::string> answer) {
    script_.push_back(PrinterAnswer{std::move(answer)});
    return *this;
}

template <class T>
T ScriptedDialogs::take(const char* what, const std::string& detail) {
    // On a mismatch the step stays at the front of the queue, so done() remains false and a later
    // dialog of the right kind can still use it.
    if (script_.empty() || !std::holds_alternative<T>(script_.front()))
        throw UnexpectedDialog(std::string("unexpected ") + what + ": " + detail);
    // Moved out first, because pop_front destroys the element.
    T step = std::get<T>(std::move(script_.front()));
    script_.pop_front();
    return step;
}

int ScriptedDialogs::msgBox(const std::string& prompt, int style, const std::string& title) {
    // Recorded before the script is consulted, so boxes also lists a box that then throws.
    boxes.push_back(Box{prompt, style, title});
    auto step = take<BoxAnswer>("message box", prompt);
    // The step is already off the queue here, so a wrong prompt uses up its answer, unlike a
    // dialog of the wrong kind.
    if (!step.promptPart.empty() && prompt.find(step.promptPart) == std::string::npos)
        throw UnexpectedDialog("message box \"" + prompt + "\" where one with \"" +
                               step.promptPart + "\" was expected");
    return step.answer;
}

std::optional<FileDialogAnswer> ScriptedDialogs::fileDialog(const FileDialogSpec& spec) {
    fileDialogs.push_back(spec);
    return take<FileAnswer>("file dialog", spec.dialogTitle).answer;
}

std::optional<std::uint32_t> ScriptedDialogs::colorDialog(std::uint32_t) {
    return take<ColorAnswer>("colour dialog", "").answer;
}

std::optional<FontSpec> ScriptedDialogs::fontDialog(const FontSpec&) {
    return take<FontAnswer>("font dialog", "").answer;
}

std::optional<std::string> ScriptedDialogs::printerDialog() {
    return take<PrinterAnswer>("printer dialog", "").answer;
}

}  // namespace vb
