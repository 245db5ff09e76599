// Program entry of the engine. The run itself is `qvr::MAIN__`; a stop ends it with status 1.
#include <iostream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/runtime/allocator.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

int main(int argc, char** argv) {
    qvr::flush_console_lines();
    qvr::tune_allocator();
    qvr::install_report_body();
    qvr::install_report_structure();
    std::vector<std::string> args(argv + 1, argv + argc);
    return qvr::run_engine_main([&] {
        qvr::MAIN__(args, std::cin);
        return 0;
    });
}
