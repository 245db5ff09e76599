/*
 * Turns a RunSettings record into the lines of a technical file and back, and runs the commands
 * that write and read such files. TechnicalFileLines and ReadTCN mirror each other: a value is
 * known only by its line, so a change in one needs the same change in the other. The record
 * remembers the number of optional lines it was read with and, where the run ignores them, the
 * file's switches, so that a later write can keep both. Check2_Click reads into a copy of TCNdummy
 * and takes it over only after a successful read.
 */
#include "frontend/run/technical_file.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/free_read.hpp"
#include "frontend/run/qvrsetup_view.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace Technical {
std::string TCNfile;
}

namespace {

std::string integer(std::int32_t v) {
    return vb::Str(v);
}
std::string real(float v) {
    return vb::Str(v);
}
std::string pair(const std::string& a, const std::string& b) {
    return a + " " + b;
}

// A line missing or a value that does not fit its field.
struct ReadFailure {};

// The file's values as the engine reads them: each read from a new line, in the engine's
// integer and real forms; an empty item leaves its field as it was.
class LineReader {
  public:
    explicit LineReader(std::vector<std::string> lines) : in_(std::move(lines)) {}

    // The next read of the given fields (an integer field, or a real one).
    struct Field {
        // Exactly one of the two is set; read writes through real whenever integer is null.
        std::int32_t* integer = nullptr;
        float* real = nullptr;
    };
    void read(std::initializer_list<Field> fields) {
        std::vector<std::optional<std::string>> items;
        if (!in_.items(fields.size(), items)) throw ReadFailure{};
        std::size_t k = 0;
        for (const Field& f : fields) {
            const std::optional<std::string>& item = items[k++];
            if (!item) continue;
            if (f.integer) {
                if (!FreeInteger(*item, *f.integer)) throw ReadFailure{};
            } else {
                double v = 0;
                // A value such as 1e39 fits the double but not the float it is meant for, and is
                // refused before the cast.
                if (!FreeReal(*item, v) || std::fabs(v) > FLT_MAX) throw ReadFailure{};
                *f.real = static_cast<float>(v);
            }
        }
    }
    void integer(std::int32_t& a) { read({{&a, nullptr}}); }
    void real(float& a) { read({{nullptr, &a}}); }
    void integerReal(std::int32_t& a, float& b) { read({{&a, nullptr}, {nullptr, &b}}); }
    void reals(float& a, float& b) { read({{nullptr, &a}, {nullptr, &b}}); }
    // A count the engine reads as an integer, kept in a real field.
    void integerAsReal(float& a) {
        // Starts from the field's present value so that an empty item keeps it, though cut to a
        // whole number: 12.7 becomes 12. The 2e9 bound stays below the int32 limit of 2147483647,
        // beyond which the cast would be undefined; such values and non-finite ones start from 0.
        std::int32_t v = std::isfinite(a) && std::fabs(a) < 2e9f ? static_cast<std::int32_t>(a) : 0;
        integer(v);
        a = static_cast<float>(v);
    }

  private:
    FreeRead in_;
};

// The set-up window's labels show TCNdummy's switches: a value read that differs from the
// one shown flips the label (and TCNdummy with it).
void flipWhereDifferent(const RunSettings& record, std::int32_t value, std::int32_t shown,
                        std::int16_t index) {
    // The handler toggles, so it may run only on a real difference. TCNdummy itself is left out
    // because its field has by then been overwritten and no longer tells what the label shows.
    if (&record != &TCNdummy && value != shown) qvrsetup().Label3_MouseDown(index, 1, 0, 0, 0);
}

std::string presetFileName() {
    return TCNpresetName(std::to_string(TCNpreset), "");
}

}  // namespace

std::vector<std::string> TechnicalFileLines(const RunSettings& r) {
    // A run that reads the switches from the file gets the record's; otherwise the file keeps
    // those it was read with.
    std::array<std::int32_t, 5> switches = {r.compression, r.fwhm, r.isotopes, r.smoothing,
                                            r.pointbypoint};
    // ReadTCN fills fileSwitches when the run does not take the file's switches; a record without
    // them writes its own.
    if (r.fileSwitches && !SwitchesFromTechnicalFile(r)) switches = *r.fileSwitches;
    std::vector<std::string> lines = {
        integer(r.Flagoldb),
        pair(integer(r.fitflag[1]), real(r.gainvar)),
        pair(integer(r.fitflag[2]), real(r.offsetvar)),
        pair(integer(r.fitflag[5]), real(r.quadvar)),
        pair(integer(r.fitflag[4]), real(r.chargevar)),
        pair(integer(r.msflag), real(r.msvar)),
        real(r.P0),
        pair(real(r.ak), real(r.bk)),
        pair(real(r.al), real(r.bl)),
        // A whole number, as the engine reads it.
        std::isfinite(r.maxtrans) && std::fabs(r.maxtrans) < 2e9f ? integer(vb::CLng(r.maxtrans))
                                                                  : real(r.maxtrans),
        pair(real(r.error1), real(r.error2)),
        real(r.Tminimo),
        real(r.accmax),
        real(r.factnlay),
        real(r.xdmin),
        real(r.maxthick),
        integer(r.nlini),
        integer(switches[0]),
        integer(switches[1]),
        integer(switches[2]) + " ",
        integer(switches[3]) + " ",
        integer(switches[4]),
        integer(r.imaxnlays),
        integer(r.icross),
        integer(r.innstop),
        integer(r.f4_nlays),
        integer(r.f4_thick),
        integer(r.f4_comp),
        integer(r.flagndp[1]),
        integer(r.flagndp[2]),
    };
    // Cuts the 30 lines to those the record is known to have: tailLines 3 leaves 25 lines, 0 or
    // less leaves 22. The clamp at 8 keeps resize from adding blank lines at the end.
    lines.resize(22 + static_cast<std::size_t>(std::clamp<int>(r.tailLines, 0, 8)));
    return lines;
}

bool ReadTCN(const std::string& path, RunSettings& r) {
    std::optional<std::vector<std::string>> lines = platform::readLines(path);
    if (!lines) return false;
    LineReader in(std::move(*lines));
    try {
        in.integer(r.Flagoldb);
        in.integerReal(r.fitflag[1], r.gainvar);
        in.integerReal(r.fitflag[2], r.offsetvar);
        in.integerReal(r.fitflag[5], r.quadvar);
        in.integerReal(r.fitflag[4], r.chargevar);
        in.integerReal(r.msflag, r.msvar);
        in.real(r.P0);
        in.reals(r.ak, r.bk);
        in.reals(r.al, r.bl);
        in.integerAsReal(r.maxtrans);
        in.reals(r.error1, r.error2);
        in.real(r.Tminimo);
        in.real(r.accmax);
        in.real(r.factnlay);
        in.real(r.xdmin);
        in.real(r.maxthick);
        in.integer(r.nlini);
        // Starts with the record's own values, so an empty switch line keeps them. All five lines
        // are read before the record's switches or the window change, and a failure among them
        // leaves both alone.
        std::array<std::int32_t, 5> switches = {r.compression, r.fwhm, r.isotopes, r.smoothing,
                                                r.pointbypoint};
        for (std::int32_t& v : switches) in.integer(v);
        if (SwitchesFromTechnicalFile(r)) {
            // The run takes the file's switches: the run set-up shows them.
            r.fileSwitches.reset();
            r.compression = switches[0];
            qvrsetup().selectCompression(r.compression);
            r.fwhm = switches[1];
            flipWhereDifferent(r, r.fwhm, TCNdummy.fwhm, 3);
            r.isotopes = switches[2];
            flipWhereDifferent(r, r.isotopes, TCNdummy.isotopes, 4);
            r.smoothing = switches[3];
            flipWhereDifferent(r, r.smoothing, TCNdummy.smoothing, 5);
            r.pointbypoint = switches[4];
        } else {
            // The run takes them from its command line, which the file does not change.
            r.fileSwitches = switches;
        }
    } catch (const ReadFailure&) {
        return false;
    }
    // The optional lines the file lacks take the engine's values for them, so that the record
    // shows and writes back what the engine reads from this file.
    RunSettings tail = r;
    EngineTailDefaults(tail);
    // Stops at the first line missing or unreadable, which is no error here. With 24 lines in the
    // file imaxnlays and icross come from it, the other six keep the engine's values and tailLines
    // goes up by 2.
    try {
        for (std::int32_t* field : {&tail.imaxnlays, &tail.icross, &tail.innstop, &tail.f4_nlays,
                                    &tail.f4_thick, &tail.f4_comp, &tail.flagndp[1],
                                    &tail.flagndp[2]}) {
            in.integer(*field);
            ++tail.tailLines;
        }
    } catch (const ReadFailure&) {
    }
    // Only the eight optional fields and their count go back, so nothing else that
    // EngineTailDefaults may have set in the copy reaches the record.
    r.imaxnlays = tail.imaxnlays;
    r.icross = tail.icross;
    r.innstop = tail.innstop;
    r.f4_nlays = tail.f4_nlays;
    r.f4_thick = tail.f4_thick;
    r.f4_comp = tail.f4_comp;
    r.flagndp[1] = tail.flagndp[1];
    r.flagndp[2] = tail.flagndp[2];
    r.tailLines = tail.tailLines;
    return true;
}

namespace QVRcontrol {

void writeTCN(std::string& TCNname) {
    const RunSettings& t = Techen;
    // The cast on the first term makes the whole sum run in double. A sum of 0 is taken as the
    // sign of an unfilled record and asks first; No and Cancel both give up the write.
    const double sum = static_cast<double>(t.P0) + t.ak + t.bk + t.al + t.bl + t.maxtrans +
                       t.error1 + t.error2 + t.Tminimo + t.accmax + t.factnlay + t.xdmin +
                       t.maxthick + t.nlini;
    if (sum == 0) {
        const int answer = vb::MsgBox(
            "You are about to write a *.tcn file full of zeros!  Do you want to continue? "
            "(Cancel to stop in debug mode)",
            vb::vbYesNoCancel, "QVRcontrol.writeTCN warning");
        if (answer != vb::vbYes) return;
    }
    if (TCNname.empty()) TCNname = dlg_FileName;
    if (TCNname.empty()) TCNname = presetFileName();

    // Only the name after any folder has an extension.
    const std::string given = platform::normalizeSeparators(TCNname);
    // For "a/b.c/run" folder is "a/b.c/" and the rest "run", so the dot in the folder is not taken
    // for an extension and the file becomes "a/b.c/run.tcn".
    const std::size_t slash = given.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : given.substr(0, slash + 1);
    std::string extension;
    std::string base = SplitExt(given.substr(folder.size()), extension);
    if (base.empty()) base = "qvr";
    if (extension.empty()) extension = "tcn";
    const std::string fileName = folder + base + "." + extension;
    const std::string path =
        folder.empty() ? platform::joinPath(FilePath, fileName) : fileName;

    vb::DoEvents();
    ReplaceStage stage = ReplaceStage::None;
    const std::string why = ReplaceFile(path, TechnicalFileLines(Techen), &stage);
    if (stage == ReplaceStage::Open) {
        vb::MsgBox("Error in writing to " + path, vb::vbExclamation, "Please Check");
        return;
    }
    if (!why.empty()) {
        vb::MsgBox("Can't Open " + path + " for writing", vb::vbExclamation, "Please Check");
        return;
    }
    // Both failure branches return first, so the caption names a file only once it is written.
    qvrsetup().setCaption("QVRsetup: " + fileName);
}

}  // namespace QVRcontrol

namespace Technical {

void Check2_Click() {
    if (dlg_FileName.empty()) {
        const std::string name = presetFileName();
        if (!name.empty()) {
            // dlg_FileName takes the preset's name only once that file is found; otherwise it
            // stays empty and the next click tries the preset again.
            if (!FileExists(name, -1)) return;
            dlg_FileName = name;
        }
    }
    if (!FileExists(dlg_FileName, 0)) return;
    TCNfile = dlg_FileName;
    const std::string path = platform::joinPath(FilePath, TCNfile);

    bool read = false;
    try {
        const std::size_t dot = TCNfile.find('.');
        const std::string extension = dot == std::string::npos ? TCNfile : TCNfile.substr(dot + 1);
        // Compared without regard to case.
        if (!platform::matchesPattern(extension, "tcn")) {
            if (WarningsShown)
                vb::MsgBox(path + " is not a tcn file", vb::vbExclamation,
                           "Technical.Check2: Please Check");
            return;
        }
        // ReadTCN must not get TCNdummy itself: flipWhereDifferent compares the values read with
        // TCNdummy's and would do nothing. Starting as a copy, scratch also supplies TCNdummy's
        // values for empty items, and a failed read leaves TCNdummy as it was.
        RunSettings scratch;
        AssignRunSettings(scratch, TCNdummy);
        read = ReadTCN(path, scratch);
        if (read) {
            AssignRunSettings(TCNdummy, scratch);
            return;
        }
    } catch (const std::bad_alloc&) {
        if (platform::fileExists(platform::resolveCase(path))) {
            if (WarningsShown)
                vb::MsgBox("Can't Read " + path, vb::vbExclamation,
                           "Technical.Check2: Please Check");
            return;
        }
    }
    // Also reached by an ordinary failed read. Only the exact name "qvr.tcn" is given fallback
    // values; for another file the read ends without a message.
    if (TCNfile != "qvr.tcn") return;
    if (WarningsShown)
        vb::MsgBox(path + " doesn't exist: default qvr.tcn created and may be written",
                   vb::vbExclamation, "Technical.Check2: Defaulting to Fast speed");
    TechnicalFallback(TCNdummy);
}

}  // namespace Technical

}  // namespace Mod
