#include "frontend/run/batch_comments.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"

namespace Mod {

namespace {

// A text as held, ended by a line end (an empty text is one empty line).
void appendBlock(std::string& out, const std::string& text) {
    out += text;
    if (text.empty() || text.back() != '\n') out += '\n';
    out += kCommentSeparator;
    out += '\n';
}

}  // namespace

bool WriteBatchComments(std::int16_t& onlyIfPresent) {
    const bool onlyExisting = onlyIfPresent != 0;
    onlyIfPresent = 0;
    try {
        std::string path = platform::joinPath(FilePath, BatchName + ".txt");
        const std::string existing = platform::resolveCase(path);
        if (platform::fileExists(existing)) {
            path = existing;
        } else if (onlyExisting) {
            return true;
        }
        std::string text;
        appendBlock(text, BatchPreamble);
        appendBlock(text, BatchTitle);
        for (int s = 1; s <= NumSamples && static_cast<std::size_t>(s) < Samples.size(); ++s)
            appendBlock(text, Samples[static_cast<std::size_t>(s)].Comment);
        // Written beside the file and renamed over it, so a failure keeps the old comments.
        const std::string temp = path + ".tmp~";
        if (!platform::writeText(temp, text)) {
            platform::deleteFile(temp);
            return false;
        }
        if (platform::renameFile(temp, path)) return true;
        platform::deleteFile(temp);
    } catch (...) {
    }
    return false;
}

}  // namespace Mod
