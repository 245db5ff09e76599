// New simulation batch helpers (see the header).

#include "frontend/run/new_sim_batch.hpp"

#include <filesystem>
#include <fstream>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/archive.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/structure/structure_file.hpp"

namespace Mod {

// Tested before use in AddNullSpectrum, because calling an empty std::function throws.
std::function<void(const std::string&, int)> AddNullSpecOK;

namespace {

bool hasFolder(const std::string& name) {
    return LastSeparator(name) != std::string::npos;
}

// A name that already has a folder is used as it stands; a bare one goes below FilePath.
std::string inDataFolder(const std::string& name) {
    return hasFolder(name) ? name : platform::joinPath(FilePath, name);
}

}  // namespace

std::string NewSimName() {
    std::string name = "Sim";
    int counter = 1;
    std::error_code ec;
    // With the error code given, a path that cannot be examined does not throw but counts as free,
    // which ends the loop. Nothing is created here, so a second call returns the same name until
    // the .spc file exists.
    while (std::filesystem::is_regular_file(inDataFolder(name + ".spc"), ec)) {
        // Cutting back to the first three letters drops the previous number: "Sim1" becomes
        // "Sim2", not "Sim12".
        name = name.substr(0, 3) + std::to_string(counter);
        ++counter;
    }
    return name;
}

void AddNullSpectrum(std::int16_t sample) {
    if (sample < 1) return;
    // Samples is indexed by the sample number itself, so sample 3 needs a size of 4. The resize
    // must come before the reference below is taken, for it can move the records.
    if (static_cast<std::size_t>(sample) >= Samples.size()) Samples.resize(sample + 1);
    SampleRec& s = Samples[static_cast<std::size_t>(sample)];
    // The earlier spectra of the sample are dropped, and NumSpectra is set to match the new length
    // of the list.
    s.Spectra.assign(1, SpectrumRec{});
    s.NumSpectra = 1;
    SetWarningsShown(false);
    WarningsAutoOn = false;
    if (AddNullSpecOK) AddNullSpecOK("null.txt", 0);
}

// Both arguments are changed for the caller: "cell" becomes "cell.str" and "cell.dat" becomes
// "cell.dat.str", while "Cell.STR" stays, since the test ignores letter case.
bool WriteNullStructure(std::string& name, std::string& element) {
    if (element.empty()) element = "Si";
    if (name.find('.') == std::string::npos || LowerText(name).find("str") == std::string::npos)
        name += ".str";
    std::ofstream out(inDataFolder(name), std::ios::binary | std::ios::trunc);
    out << "100\n1\n" << element << "\n0 25000\n0 1\n";
    // Closing flushes the buffered text, so the stream is tested only afterwards; a failed open,
    // write or flush all give false.
    out.close();
    return static_cast<bool>(out);
}

void MakeNullStructure() {
    // WriteNullStructure extends file to "null.str", so the name for reading is kept in a string
    // of its own.
    std::string file = "null", element, read = "null";
    WriteNullStructure(file, element);
    std::int16_t error = 0;
    QVRcontrol::ReadStructureFile(read, error);
}

std::function<void(const std::string& name)> SaveGeometryUnseen;

// The editor is unloaded and GeoName cleared before it opens again, so nothing of the previous
// geometry is carried over by name. The file is saved first and then read into Geometry.
void CreateGeometry(const std::string& name, std::int16_t format) {
    GeoEditorHost& editor = geoEditor();
    qvrcontrol().listClear(ListId::List2);
    editor.unload();
    GeoName.clear();
    editor.setCheckFile(false);
    editor.open(false);
    editor.selectFormat(format);
    // What the save dialog's "OK" does with the name; the list stays empty until the batch
    // is associated again, so the writer does not add the new file to it.
    dlg_FileName = name;
    // Only a name without ".geo" in lower case gets the ending: "cell" becomes "cell.geo".
    if (dlg_FileName.find(".geo") == std::string::npos) dlg_FileName += ".geo";
    editor.setList2AddFile(false);
    if (SaveGeometryUnseen)
        SaveGeometryUnseen(name);
    else
        editor.write();
    // Geometry is reset before the read, so the record starts from its initial state and not from
    // the geometry used before.
    InitGeometry(Geometry);
    std::int16_t failed = 0;
    ReadGeometry(name, failed);
    editor.open(false);
}

// Only mode 0 tells something by its result. Exceptions from the archive calls end here as -1 and
// do not reach the caller.
std::int16_t ArchiveBit(const std::string& name, std::int16_t mode) {
    try {
        std::string bare = name;
        bare = SplitPath(bare, false);
        if (!FileExists(name, 0)) return -1;
        const std::string path = platform::joinPath(FilePath, bare);
        platform::ArchiveStamps stamps;
        switch (mode) {
            case 0:
                switch (stamps.query(path)) {
                    case platform::ArchiveState::Changed:
                        return 1;
                    case platform::ArchiveState::Unchanged:
                        return 0;
                    default:
                        return -1;
                }
            case 1:
                stamps.set(path);
                return -1;
            case 2:
                stamps.clear(path);
                return -1;
            default:
                return -1;
        }
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace Mod
