/*
 * Saves a loaded spectrum as one count per line and carries the new format code on to its record,
 * the main window's list and the geometry editor. The refusing checks come first, then the backup,
 * then the write. The record changes only after the write has succeeded, so a refusal, a Cancel or
 * a failure leaves it as it was.
 */
#include "frontend/plots/save_spec.hpp"

#include "frontend/geometry/data_formats.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

const char* const kWriteTitle = "SaveSpec write01";

SaveSpecOutcome Problem() {
    vb::MsgBox("Problem writing file", vb::vbOKOnly, "SaveSpectra write01, err1");
    return SaveSpecOutcome::Failed;
}

}  // namespace

// An nchan above the array's upper bound stops at that bound and gives fewer lines; an nchan of 0
// gives an empty text.
std::string SingleColumnText(const vb::Array<float>& counts, int nchan) {
    std::string text;
    // Channel 1 on the first line: the engine reads the file back on the same numbers.
    for (int j = 1; j <= nchan && j <= counts.UBound(); ++j) text += vb::Str(counts(j)) + " \n";
    return text;
}

// The reader takes code 25 as 512 reads of four numbers, but each read runs on over line ends, so
// one count per line fills its 2048 channels too.
int SingleColumnChannels(int code) {
    switch (code) {
        case 0: return 512;
        case 6: return 1024;
        case 25: return 2048;
        default: return 0;
    }
}

SaveSpecOutcome SaveSpecWrite01(const std::string& name, int code, int spectrum) {
    const int nominal = SingleColumnChannels(code);
    if (nominal == 0) {
        vb::MsgBox("Not implemented yet", vb::vbOKOnly, kWriteTitle);
        return SaveSpecOutcome::NotImplemented;
    }
    if (spectrum < 0 || spectrum >= static_cast<int>(SpecView.size()) || name.empty()) return Problem();
    SpecViewRec& rec = SpecView[static_cast<std::size_t>(spectrum)];
    if (rec.NumChan > nominal) {
        vb::MsgBox(std::string(DataFormatCaptions[static_cast<std::size_t>(code)]) +
                       " holds fewer channels than the spectrum (" + std::to_string(rec.NumChan) +
                       "): not written",
                   vb::vbOKOnly, kWriteTitle);
        return SaveSpecOutcome::Refused;
    }

    const std::string target = FilePath.empty() ? name : FilePath + "/" + name;
    const std::string existing = PlotFit::DataPath(name);
    if (platform::fileExists(existing)) {
        if (vb::MsgBox("Over write " + name + "?", vb::vbOKCancel, kWriteTitle) != vb::vbOK)
            return SaveSpecOutcome::Cancelled;
        // The former file, binary originals included, is kept byte for byte.
        const std::optional<std::string> former = platform::readText(existing);
        // The backup must succeed before the target is replaced; a former file that cannot be read
        // or copied ends the save here.
        if (!former || !ReplaceFile(existing + ".bak", *former).empty()) return Problem();
    }
    try {
        if (!ReplaceFile(target, SingleColumnText(rec.Data, rec.NumChan)).empty()) return Problem();
    } catch (const std::exception&) {
        return Problem();
    }
    rec.Format = static_cast<std::int16_t>(code);

    // The main window's geometry list: the spectrum's own entry, else the first that names
    // its geometry.
    QVRcontrolView& main = qvrcontrol();
    const int count = main.listCount(ListId::List2);
    if (count < 1) return SaveSpecOutcome::WrittenNoEditor;
    // A provisional row: the list may be shorter than the spectrum's index or name another
    // geometry there, so the name is compared next.
    int index = spectrum < count ? spectrum : 0;
    main.setListIndex(ListId::List2, index);
    if (main.listItem(ListId::List2, index) != rec.GeoFile) {
        index = -1;
        for (int i = 0; i < count && index < 0; ++i)
            if (main.listItem(ListId::List2, i) == rec.GeoFile) index = i;
        if (index < 0) return SaveSpecOutcome::WrittenNoEditor;
        main.setListIndex(ListId::List2, index);
    }
    OpenGeometryEditor(main.listItem(ListId::List2, index));
    // Set once the editor is open, in the shared record and in the editor's selection, so that
    // both hold the same code.
    Geometry.FileFormat = static_cast<std::int16_t>(code);
    geoEditor().selectFormat(static_cast<std::int16_t>(code));
    return SaveSpecOutcome::Written;
}

}  // namespace Mod
