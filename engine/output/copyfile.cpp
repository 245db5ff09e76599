#include "engine/output/copyfile.hpp"

#include <fstream>
#include <string>

#include "engine/platform/files.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

void COPYFILE(std::string_view source, std::string_view target) {
    const std::string from(rtrim(source));
    const std::string to(rtrim(target));
    TextFile in;
    if (!in.open(platform::resolve_case_blind(from))) {
        stop(" Could not read file " + from + " to copy it to " + to);
    }
    // Lines longer than the old 132-character copy are kept whole: a batch line with a long
    // data-file name would otherwise lose its geometry and structure words.
    std::string out;
    std::string_view line;
    while (in.next_line(line)) {
        const std::size_t kept = std::min<std::size_t>(line.size(), copy_max_width);
        out.append(line.substr(0, kept));
        if (kept < copy_min_width) out.append(copy_min_width - kept, ' ');
        out += '\n';
    }
    // A target that exists under another case is replaced, not joined by a second file.
    std::ofstream file(platform::resolve_case_blind_for_writing(to),
                       std::ios::out | std::ios::trunc | std::ios::binary);
    if (file) file << out;
    if (!file) stop(" Could not write file " + to);
}

}  // namespace qvr
