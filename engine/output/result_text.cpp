#include "engine/output/result_text.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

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
    return std::exchange(fault_hook(), std::move(fault));
}

std::string replacement_name(std::string_view name) {
    return std::string(trim(name)) + ".qvrtmp";
}

ResultText::ResultText(std::string_view name) : name_(trim(name)) {}

void ResultText::commit() {
    replace_file(name_, text_.str());
}

void replace_file(std::string_view name_in, std::string_view text) {
    const std::string name(trim(name_in));
    const std::string temp = replacement_name(name);
    bool ok = false;
    {
        std::ofstream f(temp, std::ios::out | std::ios::trunc | std::ios::binary);
        if (f) {
            f.write(text.data(), static_cast<std::streamsize>(text.size()));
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
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        stop(" Write error in file " + name);
    }
}

}  // namespace qvr
