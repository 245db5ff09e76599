#pragma once
// Every result file is replaced in one step. The writers build its text in memory; `commit`
// writes it to a temporary file in the same folder and renames that over the target. A reader
// (the front end, or a user stopping the run) therefore always finds either the complete
// previous file or the complete new one, never a half-written one.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace qvr {

class ResultText {
  public:
    // `name` is the file to replace, blanks at its end ignored.
    explicit ResultText(std::string_view name);
    ResultText(const ResultText&) = delete;
    ResultText& operator=(const ResultText&) = delete;

    std::ostream& out() { return text_; }
    const std::string& name() const { return name_; }

    // Puts the text in place of the file. On any failure the old file stays as it was, the
    // temporary file is removed and the run stops with " Write error in file <name>". A text
    // during whose writing a real value came out as NaN, Infinity or asterisks holds a result
    // that is none: the run has failed, and it stops with " Result file <name> holds a value
    // that is not a finite number or does not fit its field", leaving the old file.
    void commit();

  private:
    std::string name_;
    std::ostringstream text_;
    std::uint64_t unwritten_at_start_;
};

// Replaces the file `name` by `text` as `ResultText::commit` does.
void replace_file(std::string_view name, std::string_view text);

// The result files a sample's run made that were not there before it, so that a stop can take
// them away again: files that look like results of a run that failed must not stay behind.
// `note_new_result_file` records `name` when it does not exist yet; `forget_new_result_files`
// starts a sample; `remove_new_result_files` deletes the recorded files and forgets them.
void note_new_result_file(std::string_view name);
void forget_new_result_files();
void remove_new_result_files();

// The temporary name a replacement of `name` writes first.
std::string replacement_name(std::string_view name);

// Test seam of the file layer: when set, it is asked after the temporary file is written and
// before it is renamed; returning true makes that step fail as a full disk would.
using WriteFault = std::function<bool(const std::string& name)>;
WriteFault set_write_fault(WriteFault fault);

}  // namespace qvr
