#pragma once
// One reader of the engine on the fuzzer's bytes. The shipped example rbs-au-si is copied into a
// scratch folder, the file the reader reads is replaced by the input, and the engine goes
// through the start of a run and the per-sample set-up of its first sample up to that reader,
// calls it and ends there. A stop is a normal outcome; a crash, a sanitizer report or a hang
// is a finding. The engine state is released before every input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvr::fuzz {

// The readers in the order a run reaches them.
enum class Reader {
    technical,      // READTCN: the technical file qvr.tcn
    batch,          // SPEC: the batch file
    structure,      // INITSTRUCTURE: the structure file
    geometry,       // IREADGEO, READMS, READMS_STOP in the set-up: the geometry file
    cross_section,  // the cross-section tables the set-up reads for the first geometry
    spectrum,       // READDATA: the measured spectrum
    profile,        // READPRF: the profile file
};

struct ReaderInput {
    Reader reader;
    std::string file;             // the example's file (or a new one) that holds the input
    std::string extra_geo_line;   // appended to the geometry file when not empty
    std::string first_geo_line;   // replaces the first line of the geometry file when not empty
};

void run_reader(const ReaderInput& what, const std::uint8_t* data, std::size_t size);

}  // namespace qvr::fuzz
