// Reading and validating large IDF files through the library's exported routines: an array laid
// out as the library's writer lays it (eight values to a line) and the same array on one line,
// a spectrum the library wrote, and a document of many elements. Targets: the 262 144-value
// array (3.9 MB) well under a second; time in proportion to the size of the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sarnow.h"

namespace {

struct Name {
    char text[300];
    explicit Name(const std::string& s) {
        std::memset(text, ' ', sizeof text);
        std::memcpy(text, s.data(), std::min(s.size(), sizeof text));
    }
};

// The folder of the files the benchmarks read, removed with them at the end.
struct Scratch {
    std::string dir;
    std::vector<std::string> files;
    Scratch() {
        char pattern[] = "/tmp/idf-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        dir = pattern;
    }
    ~Scratch() {
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(dir.c_str());
    }
};

Scratch& scratch_files() {
    static Scratch s;
    return s;
}

const std::string& scratch() {
    return scratch_files().dir;
}

bool ok() {
    return (IDFCOM_mp_IDF_OK & 1) != 0;
}

// The library prints a line for every successful read: kept off the benchmark's output.
class Quiet {
  public:
    Quiet() : saved_(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

  private:
    int saved_;
};

std::string head() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<idf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns=\"http://idf.schemas.itn.pt\" "
           "xsi:schemaLocation=\"http://idf.schemas.itn.pt idfv1.xsd\">\n<sample>\n";
}

std::string put(const std::string& name, const std::string& text) {
    const std::string path = scratch() + "/" + name;
    scratch_files().files.push_back(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

void read(const std::string& path) {
    const int32_t sample = 1, debug = 0;
    READ_FILE_IDF(Name(path).text, &sample, &debug);
}

// A spectrum of n channels on one line; with `laid`, read and written again by the library, so
// that the file holds them as its writer lays them out.
std::string array_file(int32_t n, bool laid) {
    static const bool ready = [] {
        INITIALISE_IDF();
        return ok();
    }();
    if (!ready) std::abort();
    const std::string one = scratch() + "/one" + std::to_string(n) + ".xml";
    const std::string written = scratch() + "/laid" + std::to_string(n) + ".xml";
    scratch_files().files.push_back(written);
    std::string x, y;
    for (int32_t k = 1; k <= n; ++k) {
        x += std::to_string(k - 1) + ' ';
        y += std::to_string(1000 + (k * 7919) % 100000) + ' ';
    }
    put("one" + std::to_string(n) + ".xml",
        head() + "<spectra><spectrum><data><datamode>simple</datamode><simpledata>\n<x>" + x +
            "</x>\n<y>" + y +
            "</y>\n</simpledata></data></spectrum></spectra>\n</sample>\n</idf>\n");
    if (!laid) return one;
    Quiet quiet;
    read(one);
    if (!ok()) std::abort();
    GET_AUXILIARY_VARIABLES_IDF();
    const int32_t unit = 10;
    WRITE_FILE_IDF(&unit, Name(written).text);
    if (!ok()) std::abort();
    return written;
}

// One array of n values in the writer's form (14 characters, eight digits), eight to a line
// as the writer lays them out, or all on one line. A y list is read only beside its x list, so
// the channels 1 to n stand before it in the same layout.
std::string one_array_file(int32_t n, bool laid) {
    std::string x;
    std::string y;
    char word[32];
    for (int32_t k = 1; k <= n; ++k) {
        const char gap = laid && k % 8 == 0 ? '\n' : ' ';
        x += std::to_string(k);
        x += gap;
        std::snprintf(word, sizeof word, " 0.%07dE+%02d", (k * 7919) % 10000000, 1 + k % 6);
        y += word;
        y += gap;
    }
    const std::string name = (laid ? "y-laid" : "y-one") + std::to_string(n) + ".xml";
    return put(name, head() +
                         "<spectra><spectrum><data><datamode>simple</datamode>"
                         "<simpledata>\n<x>\n" +
                         x + "\n</x>\n<y>\n" + y +
                         "\n</y>\n</simpledata></data></spectrum>"
                         "</spectra>\n</sample>\n</idf>\n");
}

std::string elements_file(int32_t n) {
    std::string body = "<elementsandmolecules><elements>\n";
    for (int32_t k = 1; k <= n; ++k)
        body += "<element><name>E" + std::to_string(k) + "</name></element>\n";
    body +=
        "</elements></elementsandmolecules>\n<spectra><spectrum><beam><beamparticle>4He"
        "</beamparticle></beam></spectrum></spectra>\n";
    return put("elements" + std::to_string(n) + ".xml", head() + body + "</sample>\n</idf>\n");
}

void run_read(benchmark::State& state, const std::string& path) {
    {
        Quiet quiet;
        for (auto _ : state) {
            read(path);
            if (!ok()) break;
        }
    }
    if (!ok()) state.SkipWithError(IDFCOM_mp_IDF_ERROR.str().c_str());
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    state.SetBytesProcessed(state.iterations() * std::ftell(f));
    std::fclose(f);
}

// A y list of 65 536 values (1 MB) or 262 144 (3.9 MB) beside its channel numbers, eight to a
// line and on one line.
void BM_ReadArrayLaidOut(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    run_read(state, one_array_file(static_cast<int32_t>(state.range(0)), true));
}
BENCHMARK(BM_ReadArrayLaidOut)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

void BM_ReadArrayOnOneLine(benchmark::State& state) {
    array_file(1, false);
    run_read(state, one_array_file(static_cast<int32_t>(state.range(0)), false));
}
BENCHMARK(BM_ReadArrayOnOneLine)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

// A spectrum of n channels as the library writes it: x, xerror, y and yerror, each laid out
// eight to a line (15.7 MB for 262 144 channels).
void BM_ReadWrittenSpectrum(benchmark::State& state) {
    run_read(state, array_file(static_cast<int32_t>(state.range(0)), true));
}
BENCHMARK(BM_ReadWrittenSpectrum)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

void run_validate(benchmark::State& state, const std::string& path) {
    {
        Quiet quiet;
        for (auto _ : state) {
            VALIDATE_FILE_IDF(Name(path).text);
            if (!ok()) break;
        }
    }
    if (!ok()) state.SkipWithError(IDFCOM_mp_IDF_ERROR.str().c_str());
}

void BM_ValidateArrayLaidOut(benchmark::State& state) {
    run_validate(state, array_file(static_cast<int32_t>(state.range(0)), true));
}
BENCHMARK(BM_ValidateArrayLaidOut)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

void BM_ReadManyElements(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    run_read(state, elements_file(static_cast<int32_t>(state.range(0))));
}
BENCHMARK(BM_ReadManyElements)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A file of n small samples, each with a spectrum: the validator reads every one of them.
void BM_ValidateManySamples(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::string body;
    for (int32_t k = 1; k <= n; ++k) {
        body += (k > 1 ? "<sample>\n" : "") + std::string("<description>sample ") +
                std::to_string(k) +
                "</description>\n<spectra><spectrum><data><datamode>simple</datamode>"
                "<simpledata><x>1 2 3</x><y>4 5 6</y></simpledata></data></spectrum></spectra>\n"
                "</sample>\n";
    }
    run_validate(state, put("samples" + std::to_string(n) + ".xml", head() + body + "</idf>\n"));
}
BENCHMARK(BM_ValidateManySamples)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A tag laid out one attribute to a line, n lines.
void BM_ReadTagOverManyLines(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::string tag = "<description";
    for (int32_t k = 1; k <= n; ++k) tag += "\n  a" + std::to_string(k) + "=\"1\"";
    run_read(state, put("tag" + std::to_string(n) + ".xml",
                        head() + tag + "\n>d</description>\n</sample>\n</idf>\n"));
}
BENCHMARK(BM_ReadTagOverManyLines)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// n elements on one line, and a spectrum of n counts with a comment after each, on one line:
// the tags and comments of a line are taken apart in one pass over it.
void BM_ReadDocumentOnOneLine(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::string body = "<elementsandmolecules><elements>";
    for (int32_t k = 1; k <= n; ++k)
        body += "<element><name>E" + std::to_string(k) + "</name></element>";
    body +=
        "</elements></elementsandmolecules><spectra><spectrum><data><datamode>simple</datamode>"
        "<simpledata><y>";
    for (int32_t k = 1; k <= n; ++k) body += std::to_string(k) + "<!-- c --> ";
    body += "</y></simpledata></data></spectrum></spectra>";
    run_read(state,
             put("line" + std::to_string(n) + ".xml", head() + body + "\n</sample>\n</idf>\n"));
}
BENCHMARK(BM_ReadDocumentOnOneLine)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// n energy calibrations, each in a calibrations group of its own or all in one: a list whose
// parent is given again goes on where it stopped, in the time of the same list in one group.
std::string calibrations_file(int32_t n, bool repeated) {
    std::string body = "<spectra><spectrum>\n";
    if (!repeated) body += "<calibrations><energycalibrations>\n";
    for (int32_t k = 1; k <= n; ++k) {
        if (repeated) body += "<calibrations><energycalibrations>";
        body +=
            "<energycalibration><calibrationmode>energy</calibrationmode>"
            "<calibrationparameters><calibrationparameter units=\"keV\">" +
            std::to_string(k) +
            "</calibrationparameter><calibrationparameter units=\"keV/channel\">2"
            "</calibrationparameter></calibrationparameters></energycalibration>";
        body += repeated ? "</energycalibrations></calibrations>\n" : "\n";
    }
    if (!repeated) body += "</energycalibrations></calibrations>\n";
    body += "</spectrum></spectra>\n";
    return put((repeated ? "parents" : "parent") + std::to_string(n) + ".xml",
               head() + body + "</sample>\n</idf>\n");
}

void BM_ReadListInRepeatedParents(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    run_read(state, calibrations_file(static_cast<int32_t>(state.range(0)), true));
}
BENCHMARK(BM_ReadListInRepeatedParents)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadListInOneParent(benchmark::State& state) {
    array_file(1, false);  // the library's tables
    run_read(state, calibrations_file(static_cast<int32_t>(state.range(0)), false));
}
BENCHMARK(BM_ReadListInOneParent)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
