/*
 * Puts finished result text on disk by way of a temporary sibling that is renamed over the target,
 * and stops the run when that fails. `ResultText` takes a snapshot of the unwritten-reals count at
 * construction and compares it in `commit` before handing its text to `replace_file`. Two
 * function-local statics carry state between calls: the test hook and the list of files that were
 * absent before they were written. `replace_file` adds to that list, and the forget and remove
 * functions empty it.
 */
#include "engine/output/result_text.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/files.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace {
WriteFault& fault_hook() {
    static WriteFault hook;
    return hook;
}
}  // namespace

WriteFault set_write_fault(WriteFault fault) {
    // Hands back the previous hook, so a test can put it back when it is done.
    return std::exchange(fault_hook(), std::move(fault));
}

std::string replacement_name(std::string_view name) {
    return std::string(trim(name)) + ".qvrtmp";
}

ResultText::ResultText(std::string_view name)
    : name_(trim(name)), unwritten_at_start_(unwritten_reals()) {}

void ResultText::commit() {
    // The count is compared with the snapshot, not with zero, so a bad value formatted before this
    // object existed does not block the commit.
    if (unwritten_reals() != unwritten_at_start_) {
        stop(" Result file " + name_ +
             " holds a value that is not a finite number or does not fit its field");
    }
    replace_file(name_, text_.str());
}

namespace {

std::vector<std::string>& new_result_files() {
    static std::vector<std::string> files;
    return files;
}

}  // namespace

void note_new_result_file(std::string_view name_in) {
    const std::string name(trim(name_in));
    std::error_code ec;
    if (name.empty() || std::filesystem::exists(name, ec)) return;
    new_result_files().push_back(name);
}

void forget_new_result_files() {
    new_result_files().clear();
}

void remove_new_result_files() {
    for (const std::string& name : new_result_files()) {
        std::error_code ec;
        // A recorded file that is already gone is no error here, so duplicate names in the list do
        // no harm.
        std::filesystem::remove(name, ec);
    }
    new_result_files().clear();
}

void replace_file(std::string_view name_in, std::string_view text) {
    // A file that exists under another case (a profile or result batch the engine read
    // case-blind) is replaced under the name it was found as.
    const std::string name = platform::resolve_case_blind_for_writing(trim(name_in));
    // Has to precede the rename: afterwards the target exists and would no longer be recorded as
    // new.
    note_new_result_file(name);
    const std::string temp = replacement_name(name);
    bool ok = false;
    {
        std::ofstream f(temp, std::ios::out | std::ios::trunc | std::ios::binary);
        if (f) {
            f.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Flushing before the state is read brings out errors of buffered data; the closing
            // brace then closes the stream ahead of the rename.
            f.flush();
            ok = static_cast<bool>(f);
        }
    }
    if (ok && fault_hook() && fault_hook()(name)) ok = false;
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(temp, name, ec);
        ok = !ec;
    }
    if (!ok) {
        // The outcome of this clean-up is ignored, so the stop still reports the write error
        // itself.
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        stop(" Write error in file " + name);
    }
}

}  // namespace qvr
