#include "fuzz/engine_run.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr::fuzz {
namespace {

namespace fs = std::filesystem;

const char* const example_files[] = {"ausi.spc", "ausi170.geo", "ausi.str",
                                     "qvr.prf",  "ausi.dat",    "args.txt"};

struct Scratch {
    fs::path dir;
    std::vector<std::string> args;
    std::ostringstream sink;  // the console of every run

    Scratch() {
        char pattern[] = "/tmp/qvr-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        dir = made;
        install_report_body();
        install_report_structure();
        set_console(&sink);
        if (!std::getenv("PATHQVR")) setenv("PATHQVR", QVR_FUZZ_HOME, 1);
        std::ifstream in(fs::path(QVR_FUZZ_EXAMPLE) / "args.txt");
        for (std::string a; std::getline(in, a);) args.push_back(a);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void write_file(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void run(const std::string& file, const std::uint8_t* data, std::size_t size,
         const std::string& extra_geo_line, const std::string& first_geo_line) {
    Scratch& s = scratch();
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(s.dir, ec)) fs::remove_all(e, ec);
    for (const char* f : example_files)
        fs::copy_file(fs::path(QVR_FUZZ_EXAMPLE) / f, s.dir / f, ec);
    if (!first_geo_line.empty() || !extra_geo_line.empty()) {
        std::ifstream in(s.dir / "ausi170.geo");
        std::ostringstream text;
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            text << (first && !first_geo_line.empty() ? first_geo_line : line) << '\n';
            first = false;
        }
        if (!extra_geo_line.empty()) text << extra_geo_line << '\n';
        in.close();
        std::ofstream out(s.dir / "ausi170.geo", std::ios::binary | std::ios::trunc);
        out << text.str();
    }
    write_file(s.dir / file, data, size);
    const fs::path back = fs::current_path();
    fs::current_path(s.dir);
    std::istringstream console_in;
    run_engine_main([&] {
        MAIN__(s.args, console_in);
        return 0;
    });
    samplelog::close();
    s.sink.str("");
    fs::current_path(back);
}

}  // namespace

void run_example_with(const std::string& file, const std::uint8_t* data, std::size_t size,
                      const std::string& extra_geo_line) {
    run(file, data, size, extra_geo_line, {});
}

void run_example_with_head(const std::string& file, const std::uint8_t* data, std::size_t size,
                           const std::string& first_geo_line) {
    run(file, data, size, {}, first_geo_line);
}

}  // namespace qvr::fuzz
