#include "frontend/run/qvr_ord.hpp"

#include <exception>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/files.hpp"

namespace Mod {

bool ORDfollows = false;

std::string OrdSpeedCaption(const RunSettings& settings) {
    const std::string& s = settings.CMDspeed;
    if (s == "0") return "Sim, pup from data";
    if (s == "1") return "Ultra-fast";
    if (s == "2") return "Fast";
    if (s == "3") return "Normal";
    if (s == "4") return "Slow";
    if (s == "5") return "Ultra-slow";
    if (s == "6") return "Custom Cooling";
    if (s == "p") return "Sim, pup from sim";
    if (s == "x") return settings.FromQVRprf != 0 ? "Local min from QVR.PRF" : "Local min from bs.PRF";
    return "ERROR! Unknown speed!";
}

std::string OrdCustomCaption(std::int16_t flagoldb) {
    switch (flagoldb) {
        case 0: return "Pure SimAnn";
        case 1: return "SimAnn with Local Min";
        case 2: return "Local Min from QVR.PRF";
        case 3: return "Local SimAnn: QVR.PRF";
        case -1: return "Simulation: QVR.PRF";
        default: return "ERROR! Unknown value!";
    }
}

void ReadQvrOrd(std::vector<bool>& marks) {
    const std::string path = platform::joinPath(FilePath, "qvr.ord");
    int n = 0;
    try {
        n = vb::FreeFile();
        vb::Open(path, vb::OpenMode::Input, n);
        for (std::size_t k = 0; k < marks.size(); ++k) marks[k] = vb::InputNumber(n) == 1;
    } catch (const std::exception&) {
    }
    if (n > 0) vb::Close(n);
}

std::string WriteQvrOrd(const std::vector<bool>& marks) {
    std::string text;
    for (bool m : marks) text += m ? "1\n" : "0\n";
    return ReplaceFile(platform::joinPath(FilePath, "qvr.ord"), text);
}

bool OnlyCurrentMarked(const std::vector<bool>& marks, std::int16_t currentSample) {
    int count = 0;
    for (bool m : marks) count += m ? 1 : 0;
    return count == 1 && currentSample >= 1 && currentSample <= static_cast<int>(marks.size()) &&
           marks[currentSample - 1];
}

}  // namespace Mod
