/*
 * Moves the four settings in TCNdummy.BI to and from mcmc.bi, and switches the estimate by
 * renaming that file to or from mcmc.nbi. Values pass the same range check before they are written
 * and before they are stored, so a refused set changes neither the file nor the values in memory.
 * SwitchMcmcFiles builds on the writer and the reader: it writes mcmc.bi from memory when there is
 * no file to rename, and calls the reader after switching on.
 */
#include "frontend/run/mcmc_file.hpp"

#include <optional>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/free_read.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

const char* const kTitle = "QVRsetup warning";

// The file of the data directory that the name means, whatever its letter case.
std::string dataFile(const std::string& name) {
    return platform::resolveCase(platform::joinPath(FilePath, name));
}

// The index of the first value outside its range, -1 when all are acceptable.
int firstIllegal(const std::array<std::int32_t, 4>& v) {
    // The engine runs a chain of any length from 1 on.
    if (v[0] < 1) return 0;
    // The index counts from 0 and goes into the message boxes as it is: {10000, 3, 0, 1} gives 1,
    // the output type.
    if (v[1] < 0 || v[1] > 2) return 1;
    if (v[2] < 0 || v[2] > 1) return 2;
    if (v[3] < 0 || v[3] > 1) return 3;
    return -1;
}

// Thrown for each way the read can fail, so that a single catch shows the box and returns before
// TCNdummy.BI is touched.
struct ReadError {};

// An item of the file in the engine's integer form (a sign and digits); the engine reads no
// other.
std::int32_t rounded(const std::string& text) {
    std::int32_t v = 0;
    if (!FreeInteger(Trim(text), v)) throw ReadError{};
    return v;
}

}  // namespace

std::string McmcBiText(const std::array<std::int32_t, 4>& values) {
    std::string text;
    for (std::int32_t v : values) text += vb::Str(static_cast<long long>(v)) + " ";
    return text;
}

bool WriteMcmcBi(const std::string& name) {
    const std::array<std::int32_t, 4>& v = TCNdummy.BI;
    const int bad = firstIllegal(v);
    if (bad >= 0) {
        vb::MsgBox("Illegal parameter writing mcmc.bi: parameter " + std::to_string(bad) +
                       " is " + vb::Str(static_cast<long long>(v[static_cast<std::size_t>(bad)])),
                   vb::vbOKOnly, kTitle);
        return false;
    }
    // ReplaceFile returns the reason of a failure, so an empty text means the file was written.
    if (!ReplaceFile(platform::joinPath(FilePath, name), McmcBiText(v)).empty()) {
        vb::MsgBox("Error writing " + name, vb::vbOKOnly, kTitle);
        return false;
    }
    return true;
}

std::string LimitChainText(const std::string& text) {
    if (text.size() < 10) return text;
    std::string cut = text.substr(0, 10);
    // Ten digits can pass 2147483647: "9999999999" becomes "2099999999", which fits. Nine digits
    // or fewer fit as they are.
    if (vb::Val(cut.substr(0, 2)) > 20) cut = "20" + cut.substr(2);
    return cut;
}

bool ReadMcmcBi() {
    const std::optional<std::vector<std::string>> lines = platform::readLines(dataFile("mcmc.bi"));
    std::array<std::int32_t, 4> v{};
    try {
        if (!lines || lines->empty()) throw ReadError{};
        // The four values as the engine reads them, in one read.
        FreeRead in(*lines);
        std::vector<std::optional<std::string>> items;
        if (!in.items(4, items)) throw ReadError{};
        for (std::size_t k = 0; k < 4; ++k) {
            // An item left empty by commas, "r*" or a slash has no earlier value to keep here, so
            // it counts as a failed read.
            if (!items[k]) throw ReadError{};
            v[k] = rounded(k == 0 ? LimitChainText(*items[k]) : *items[k]);
        }
    } catch (const ReadError&) {
        vb::MsgBox("Error reading mcmc.bi", vb::vbOKOnly, kTitle);
        return false;
    }
    const int bad = firstIllegal(v);
    if (bad >= 0) {
        vb::MsgBox("Error reading mcmc.bi: parameter " + std::to_string(bad) + " is " +
                       vb::Str(static_cast<long long>(v[static_cast<std::size_t>(bad)])),
                   vb::vbOKOnly, kTitle);
        return false;
    }
    TCNdummy.BI = v;
    return true;
}

bool McmcFileExists(const std::string& name) {
    return platform::fileExists(dataFile(name));
}

bool SwitchMcmcFiles(bool on) {
    const std::string active = platform::joinPath(FilePath, "mcmc.bi");
    bool ok = true;
    if (on) {
        if (!McmcFileExists("mcmc.bi")) {
            // Values kept in mcmc.nbi come before those in memory, which are written only when
            // neither file exists.
            if (McmcFileExists("mcmc.nbi"))
                ok = platform::renameFile(dataFile("mcmc.nbi"), active);
            else
                ok = WriteMcmcBi("mcmc.bi");
        } else if (McmcFileExists("mcmc.nbi")) {
            // When both files exist mcmc.bi wins.
            ok = platform::deleteFile(dataFile("mcmc.nbi"));
        }
    } else {
        // Written from memory even when an mcmc.nbi exists. The old mcmc.nbi is deleted only once
        // an mcmc.bi is there to take its place.
        if (!McmcFileExists("mcmc.bi")) ok = WriteMcmcBi("mcmc.bi");
        if (ok && McmcFileExists("mcmc.nbi")) ok = platform::deleteFile(dataFile("mcmc.nbi"));
        if (ok) ok = platform::renameFile(dataFile("mcmc.bi"),
                                          platform::joinPath(FilePath, "mcmc.nbi"));
    }
    if (!ok) {
        vb::MsgBox("Can't open/move mcmc.bi", vb::vbExclamation, "Please Check");
        return false;
    }
    // The switch counts as done once the files are in place: a failed read shows its own box and
    // leaves TCNdummy.BI as it was, but the result stays true.
    if (on) ReadMcmcBi();
    return true;
}

}  // namespace Mod
