/*
 * Writes a text to disk byte for byte under its blank-free name.
 */
#include "engine/driver/table_files.hpp"

#include <fstream>

#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void write_table_file(const std::string& name, std::string_view text) {
    const std::string path(ltrim(name));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the check lets a failed final flush count too.
    out.close();
    if (!out) stop(" Cannot write file " + path);
}

}  // namespace qvr
