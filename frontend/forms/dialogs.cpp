/*
 * Shows the message, file, colour, font and PDF-file dialogs through Qt and serves the clipboard.
 * installQtServices hands one QtDialogs and one QtClipboard to the vb runtime and has to run
 * before a CommonDialog method can reach them through vb::dialogs(). CommonDialog packs its own
 * fields into a spec, passes it to the runtime's dialogs, and writes the answer back only when
 * there is one. An empty optional stands for a cancelled dialog all along that path, and
 * cancelled() alone decides whether it becomes an error.
 */
#include "frontend/forms/dialogs.hpp"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <filesystem>

#include "frontend/forms/picture.hpp"
#include "frontend/forms/text.hpp"
#include "frontend/forms/timer.hpp"
#include "frontend/runtime/events.hpp"

namespace forms {

namespace {

// The dialogs keep the working directory as they found it whatever the platform does.
struct KeepCurrentDir {
    std::filesystem::path dir;
    // The error_code overload keeps a vanished or unreadable directory from throwing; dir then
    // stays empty and the destructor leaves the working directory alone.
    KeepCurrentDir() {
        std::error_code ec;
        dir = std::filesystem::current_path(ec);
    }
    // Runs on every way out of a dialog method, early returns included. It must not throw, since
    // an exception leaving a destructor ends the program, so a failed restore is dropped.
    ~KeepCurrentDir() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::current_path(dir, ec);
    }
};

// Qt's name filters are case-sensitive here; Windows' are not.
QString caseBlind(const std::string& pattern) {
    // Each letter becomes a two-letter set and everything else passes through: "*.txt" gives
    // "*.[tT][xX][tT]".
    QString r;
    for (char ch : pattern) {
        QChar c = QChar::fromLatin1(ch);
        if (c.isLetter())
            r += QString("[%1%2]").arg(c.toLower()).arg(c.toUpper());
        else
            r += c;
    }
    return r;
}

// Builds one Qt filter string from an entry, turning its semicolon-separated patterns into
// space-separated ones. Label "Text (*.txt)" with pattern "*.txt" gives "Text [*.txt]
// (*.[tT][xX][tT])".
QString qtFilter(const FilterEntry& e) {
    QStringList pats;
    for (const auto& part : QString::fromStdString(e.patterns).split(';', Qt::SkipEmptyParts))
        pats << caseBlind(part.trimmed().toStdString());
    QString label = toQt(e.label);
    // Qt reads the patterns from the parentheses at the end, so those in the label become square
    // brackets and cannot be taken for the pattern list.
    label.replace('(', '[').replace(')', ']');
    return label + " (" + pats.join(' ') + ")";
}

}  // namespace

// Cuts the filter at every bar, then pairs the pieces as label and pattern. "Text|*.txt|All" gives
// Text with "*.txt" and All with "*.*".
std::vector<FilterEntry> parseFilter(const std::string& filter) {
    std::vector<FilterEntry> out;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = filter.find('|', start);
        parts.push_back(
            filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // The loop above yields one empty piece even for an empty filter; returning here keeps that
    // from becoming an entry, and fileDialog then sets no name filters.
    if (filter.empty()) return out;
    for (size_t i = 0; i < parts.size(); i += 2) {
        FilterEntry e;
        e.label = parts[i];
        // A label without its pattern filters by nothing.
        e.patterns = i + 1 < parts.size() ? parts[i + 1] : "*.*";
        out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------- QtDialogs

namespace {

// Prompts join their lines with CR, CR LF or LF; the box breaks the line at each.
std::string lineBreaks(const std::string& prompt) {
    std::string out;
    out.reserve(prompt.size());
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        if (prompt[i] == '\r') {
            out += '\n';
            // Skips the LF of a CR LF pair so that it counts as one break: "a\r\nb\rc" becomes
            // "a\nb\nc".
            if (i + 1 < prompt.size() && prompt[i + 1] == '\n') ++i;
        } else {
            out += prompt[i];
        }
    }
    return out;
}

}  // namespace

// Decodes style into an icon, a button set and a default button, and returns the vb answer code of
// the button pressed. An empty title falls back to the application's.
int QtDialogs::msgBox(const std::string& prompt, int style, const std::string& title) {
    // Declared before the dialog object, so it is destroyed after it and has the last word on the
    // working directory.
    KeepCurrentDir keep;
    QMessageBox box;
    box.setWindowTitle(toQt(title.empty() ? std::string(vb::AppTitle) : title));
    box.setText(toQt(lineBreaks(prompt)));
    switch (vb::iconOf(style)) {
        case vb::vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vb::vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vb::vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vb::vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    using B = QMessageBox::StandardButton;
    // Pairs each Qt button with its vb answer. The order counts: the default button is picked by
    // its position in this list.
    std::vector<std::pair<B, int>> buttons;
    switch (vb::buttonSet(style)) {
        case vb::vbOKCancel:
            buttons = {{B::Ok, vb::vbOK}, {B::Cancel, vb::vbCancel}};
            break;
        case vb::vbAbortRetryIgnore:
            buttons = {{B::Abort, vb::vbAbort}, {B::Retry, vb::vbRetry}, {B::Ignore, vb::vbIgnore}};
            break;
        case vb::vbYesNoCancel:
            buttons = {{B::Yes, vb::vbYes}, {B::No, vb::vbNo}, {B::Cancel, vb::vbCancel}};
            break;
        case vb::vbYesNo:
            buttons = {{B::Yes, vb::vbYes}, {B::No, vb::vbNo}};
            break;
        case vb::vbRetryCancel:
            buttons = {{B::Retry, vb::vbRetry}, {B::Cancel, vb::vbCancel}};
            break;
        default:
            buttons = {{B::Ok, vb::vbOK}};
    }
    for (auto& [b, a] : buttons) box.addButton(b);
    // A box with a short prompt is narrow, and the window frame cuts a long title short: the
    // box is made as wide as its title, with room for the frame's own buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        const int titleWidth =
            std::max(QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()),
                     QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()));
        // The spacer goes into a new last row across all columns, so it widens the box without
        // moving the other items. A title 100 pixels wide asks for 100 * 11 / 10 + 120 = 230. The
        // layout takes ownership of it.
        grid->addItem(new QSpacerItem(titleWidth * 11 / 10 + 120, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The style counts buttons from 1. A number past the set, such as 3 with Yes and No, falls
    // back to the first button; a 0 would wrap to a huge size_t and end there too.
    size_t def = static_cast<size_t>(vb::defaultButtonOf(style) - 1);
    if (def >= buttons.size()) def = 0;
    box.setDefaultButton(buttons[def].first);
    // The close box answers as Cancel where there is one, else as the only button.
    int result = box.exec();
    for (auto& [b, a] : buttons)
        if (result == b) return a;
    for (auto& [b, a] : buttons)
        if (a == vb::vbCancel) return a;
    return buttons.size() == 1 ? buttons[0].second : vb::defaultAnswer(style);
}

// Returns the chosen path with native separators and the 1-based index of the filter in use, or
// nothing when the user cancels.
std::optional<vb::FileDialogAnswer> QtDialogs::fileDialog(const vb::FileDialogSpec& spec) {
    KeepCurrentDir keep;
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setWindowTitle(toQt(spec.dialogTitle.empty()
                                ? (spec.kind == vb::FileDialogKind::Save ? "Save As" : "Open")
                                : spec.dialogTitle));
    auto entries = parseFilter(spec.filter);
    QStringList filters;
    for (auto& e : entries) filters << qtFilter(e);
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    if (!spec.initDir.empty()) dlg.setDirectory(toQt(spec.initDir));
    if (spec.kind == vb::FileDialogKind::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        if (!(spec.flags & cdlOFNOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        // Without cdlOFNFileMustExist an Open dialog also accepts a typed name that does not
        // exist, so the caller must be ready for a missing file.
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode((spec.flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    }
    // Comes after setDirectory, so a file name with an absolute path overrides initDir.
    if (!spec.fileName.empty()) dlg.selectFile(toQt(spec.fileName));
    // filterIndex counts from 1 while the list counts from 0. An index outside the list, 0
    // included, leaves Qt's own selection in place.
    int idx = spec.filterIndex - 1;
    if (idx >= 0 && idx < filters.size()) dlg.selectNameFilter(filters[idx]);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    vb::FileDialogAnswer a;
    a.fileName = fromQt(QDir::toNativeSeparators(dlg.selectedFiles().front()));
    a.filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    // indexOf gives -1 when the selected filter is not in the list, which makes 0 here; the
    // caller's index is then handed back unchanged.
    if (a.filterIndex < 1) a.filterIndex = spec.filterIndex;
    return a;
}

std::optional<std::uint32_t> QtDialogs::colorDialog(std::uint32_t initial) {
    KeepCurrentDir keep;
    QColor c = QColorDialog::getColor(QColor::fromRgb(qtRgb(static_cast<Color>(initial))));
    // A cancelled colour dialog returns an invalid QColor, which is told apart here from a chosen
    // black.
    if (!c.isValid()) return std::nullopt;
    return static_cast<std::uint32_t>(RGB(c.red(), c.green(), c.blue()));
}

std::optional<vb::FontSpec> QtDialogs::fontDialog(const vb::FontSpec& initial) {
    KeepCurrentDir keep;
    forms::FontSpec f;
    f.Name = initial.name;
    f.Size = static_cast<float>(initial.size);
    f.Bold = initial.bold;
    f.Italic = initial.italic;
    f.Underline = initial.underline;
    f.Strikethru = initial.strikethru;
    bool ok = false;
    QFont q = QFontDialog::getFont(&ok, toQFont(f));
    if (!ok) return std::nullopt;
    // Starts from the initial spec so that fields the Qt dialog does not supply, such as the
    // colour, come back as they went in.
    vb::FontSpec r = initial;
    r.name = fromQt(q.family());
    r.size = q.pointSizeF();
    r.bold = q.bold();
    r.italic = q.italic();
    r.underline = q.underline();
    r.strikethru = q.strikeOut();
    return r;
}

// Asks for the PDF file that printing goes to; an empty name means the user cancelled.
std::optional<std::string> QtDialogs::printerDialog() {
    KeepCurrentDir keep;
    QString f =
        QFileDialog::getSaveFileName(nullptr, "Print to PDF file", QString(), "PDF files (*.pdf)",
                                     nullptr, QFileDialog::DontUseNativeDialog);
    if (f.isEmpty()) return std::nullopt;
    return fromQt(f);
}

// ---------------------------------------------------------------- QtClipboard

void QtClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}
std::string QtClipboard::getText() {
    return fromQt(QGuiApplication::clipboard()->text());
}
void QtClipboard::setText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toQt(text));
}
void QtClipboard::setPicture(const vb::Picture& p) {
    // A QImage with a zero side is null and could not be filled, so an empty picture becomes one
    // white pixel.
    QImage img(std::max(1, p.width), std::max(1, p.height), QImage::Format_ARGB32);
    img.fill(Qt::white);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Pixels are stored row by row: with a width of 4, x 1 and y 2 is index 9. Where the
            // vector is shorter than width times height, the rest stays white.
            size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x);
            if (i < p.pixels.size()) img.setPixel(x, y, p.pixels[i]);
        }
    QGuiApplication::clipboard()->setImage(img);
}

void installQtServices() {
    // The runtime is given plain addresses, so both objects are static and outlive this call. A
    // second call registers the same two again.
    static QtDialogs dialogs;
    static QtClipboard clip;
    vb::setDialogs(&dialogs);
    vb::setClipboard(&clip);
    vb::setDoEventsHook([] { forms::DoEvents(); });
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
    return vb::MsgBox(prompt, style, title);
}

// ---------------------------------------------------------------- CommonDialog

void CommonDialog::cancelled() {
    if (CancelError) throw VbError(errCancel, "Cancel was selected.");
}

// Shared by ShowOpen and ShowSave. The properties serve as both input and output, so the next call
// starts from the file and filter chosen in this one.
void CommonDialog::showFile(vb::FileDialogKind kind) {
    vb::FileDialogSpec spec;
    spec.kind = kind;
    spec.dialogTitle = DialogTitle;
    spec.filter = Filter;
    spec.filterIndex = FilterIndex;
    spec.initDir = InitDir;
    spec.fileName = FileName;
    spec.flags = Flags;
    auto a = vb::dialogs().fileDialog(spec);
    if (!a) return cancelled();
    FileName = a->fileName;
    // Only a saved name without an extension gets DefaultExt: with "txt", "report" becomes
    // "report.txt" while "report.dat" stays. FileTitle is taken afterwards and so includes the
    // addition.
    if (kind == vb::FileDialogKind::Save && !DefaultExt.empty() &&
        std::filesystem::path(FileName).extension().empty())
        FileName += "." + DefaultExt;
    FileTitle = std::filesystem::path(FileName).filename().string();
    FilterIndex = a->filterIndex;
}

void CommonDialog::ShowOpen() {
    showFile(vb::FileDialogKind::Open);
}
void CommonDialog::ShowSave() {
    showFile(vb::FileDialogKind::Save);
}

void CommonDialog::ShowColor() {
    auto c = vb::dialogs().colorDialog(static_cast<std::uint32_t>(Color));
    if (!c) return cancelled();
    // The member Color hides the type of the same name in here, hence the qualified forms::Color.
    Color = static_cast<forms::Color>(*c);
}

void CommonDialog::ShowFont() {
    vb::FontSpec f;
    f.name = FontName;
    f.size = FontSize;
    f.bold = FontBold;
    f.italic = FontItalic;
    f.underline = FontUnderline;
    f.strikethru = FontStrikethru;
    f.color = static_cast<std::uint32_t>(Color);
    auto r = vb::dialogs().fontDialog(f);
    if (!r) return cancelled();
    FontName = r->name;
    FontSize = static_cast<float>(r->size);
    FontBold = r->bold;
    FontItalic = r->italic;
    FontUnderline = r->underline;
    FontStrikethru = r->strikethru;
    // The colour is taken over only when the effects flag is set; the other font properties are
    // always written.
    if (Flags & cdlCFEffects) Color = static_cast<forms::Color>(r->color);
}

void CommonDialog::ShowPrinter() {
    auto f = vb::dialogs().printerDialog();
    if (!f) return cancelled();
    // The document in hand is ended before the file name changes, so this order must stay.
    // Cancelling returns earlier and leaves the printer untouched.
    Printer().EndDoc();
    Printer().setFileName(*f);
}

}  // namespace forms
