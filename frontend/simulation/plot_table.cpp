/*
 * Turns the profile arrays into the text table the structure plot reads. The whole text is built
 * in memory first and handed to PRFWriter in one call, so an error while building it leaves the
 * former file untouched. The heading lines come first, then a row of zeros, then two rows for each
 * layer. The thickness sums come from LayerThicknesses, which relies on the averages that
 * LayerAverages stored in PRFarr.
 */
#include "frontend/simulation/plot_table.hpp"

#include <exception>
#include <string>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/sim_files.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Simulation {

VersionNumbers TalvoVersion;

namespace {

// Seven significant digits for depths: 1234.5 gives "1.234500e+03".
std::string F6(float v) {
    return vb::Format(v, "0.000000e+00");
}
std::string F4(float v) {
    return vb::Format(v, "0.0000e+00");
}

std::string two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// "dd/MM/yyyy HH:nn:ss" of the platform's clock.
std::string runTime() {
    const platform::LocalTime t = platform::now();
    return two(t.day) + "/" + two(t.month) + "/" + std::to_string(t.year) + " " + two(t.hour) +
           ":" + two(t.minute) + ":" + two(t.second);
}

}  // namespace

void WritePlotStructure(int /*which*/) {
    const std::string name = Mod::BestStructName(0, false);
    try {
        // Pending events run before the counts are read, so n and m reflect what a handler may
        // have changed.
        vb::DoEvents();
        const Mod::StructureRec& s = Mod::STRfile;
        const int n = NumLayers, m = NumLE;
        const bool incl = HasInclusions();
        std::string text;
        auto line = [&text](const std::string& l) { text += l + "\n"; };
        line("The IBA Morvessa: file written by Doridi" + std::to_string(TalvoVersion.Major) +
             "." + std::to_string(TalvoVersion.Minor) + "." +
             std::to_string(TalvoVersion.Revision) + ",  run " + runTime() + " filename " + name);
        line("Batch " + Mod::BatchName + ".spc");
        line("Stucture file " + s.FileName);
        line("Molecules " + std::to_string(s.EltCount + s.MolCount));
        // With inclusions the last column is no ordinary logical element; it gets its own line
        // below.
        for (int k = 1; k <= (incl ? m - 1 : m); ++k) {
            const Mod::LogEltRec& le = s.TRL.LogElt(k);
            line(vb::PlainText(le.Density) + "  " + le.Formula);
        }
        if (incl) {
            std::string kind = s.Incl.InclType == 2 ? "cylinders" : "spheres";
            // The inclusion's material is itself a logical element, by number; 0 means voids,
            // written with density 0.
            const int material = s.Incl.HostLE;
            kind += material == 0 ? ": voids" : ": logical element " + std::to_string(material);
            line(vb::PrintText({material == 0 ? 0.0f : LEDensity(m), vb::Semi, kind}));
        }
        // The engine's own column order: the structure plot takes the nm depth and the third
        // item after the values as the ug/cm2 depth.
        line("total_thick(1e15at/cm2) molecules... total_thick(nm) r(1e22at/cm3) "
             "total_thick(ug/cm2)");
        // The zero row has as many items as a layer row, m + 4: for m = 2 that is one depth, two
        // amounts and three values.
        std::string zero = F6(0);
        for (int k = 1; k <= m; ++k) zero += " " + F4(0);
        line(zero + "  " + F6(0) + " " + F4(0) + " " + F6(0));

        // Must run before the loop, which sums LayerSumArr. It converts with the mean mass and
        // density in columns m + 3 and m + 4 of PRFarr, so these must be current.
        LayerThicknesses();
        float D1 = 0, D2 = 0, D3 = 0;
        const float offset = 0.00001f;
        // Each layer gives a row at its top and one at its bottom with the same amounts, which
        // draws it as a step. Layers of 1000 and 500 end at depths 1000 and 1500; the offset puts
        // the first top at 0.00001, just past the zero row.
        for (int r = 1; r <= n; ++r) {
            const std::string C = Mod::Row2Str(DisplayArr, r, 1, m, " ", -5) + " ";
            const std::string R = F4(PRFarr(r, m + 4));
            line(F6(D1 + offset) + " " + C + " " + F6(D2 + offset) + " " + R + " " +
                 F6(D3 + offset));
            // Column 0 holds the thickness in 1e15at/cm2, 1 in ug/cm2 and 2 in nm, so D2 and D3
            // take them crosswise.
            D1 += LayerSumArr(r, 0);
            D3 += LayerSumArr(r, 1);
            D2 += LayerSumArr(r, 2);
            line(F6(D1) + " " + C + " " + F6(D2) + " " + R + " " + F6(D3));
        }
        bool atOpen = false;
        // A failed write is thrown so that it ends in the same message as an error while building
        // the text.
        if (!PRFWriter(DataPath(name), text, atOpen).empty()) throw std::runtime_error(name);
    } catch (const std::exception&) {
        vb::MsgBox("Write PlotStructure file name " + name + " error", vb::vbOKOnly);
    }
}

}  // namespace Simulation
