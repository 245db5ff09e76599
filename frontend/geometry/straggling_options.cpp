/*
 * Everything here turns the state of the straggling and DEPTH controls (a list entry, a caption, a
 * factor or a syntax number) into codes, captions and tool tips, from the arguments alone and with
 * no state kept between calls. The low-energy functions form a loop: a stored code selects a list
 * entry, and the entry picked gives back a code and its texts. When the syntax changes, the code
 * has to be converted before the list is built, since code 4 of Qvr8, for example, is out of range
 * in Qvr9's list.
 */
#include "frontend/geometry/straggling_options.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

std::string StragModelOf(int entry) {
    switch (entry) {
        case 1:
        case 3: return "Bohr";
        case 2:
        case 4: return "Chu";
        default: return "";
    }
}

int StragEntryForFactor(float factor, const std::string& model, int current) {
    if (factor == 1) {
        if (current == 1 || current == 2) return current;
        // Entries 3 and 4 carry the same models as 1 and 2, so stepping down by two keeps the
        // model: 4 (Chu) becomes 2 (Chu).
        return current == 3 ? 1 : current == 4 ? 2 : 0;
    }
    // The model's name decides here and current is ignored, so an empty or unknown name gives
    // entry 4 even when entry 3 is shown.
    if (factor == 0) return LowerText(model) == "bohr" ? 3 : 4;
    return current == 0 ? 2 : current;
}

// The caption itself is the state of the cycle, compared exactly. "Gamma function" has no test of
// its own: it falls through to the default shape, as any unknown caption does, so a caption
// changed in one place only breaks the cycle.
StraggleShape NextStraggleShape(const std::string& caption) {
    const std::string head = "Gamma function or Gaussian straggle, see QVR9 Manual section 12.5";
    if (caption == "Default straggle")
        return {1, "Gauss straggle", true, head + ".  Gamma is more correct,  but slower.  Gauss is selected"};
    if (caption == "Gauss straggle")
        return {2, "Gamma function", true, head + ".  Gamma is more correct,  but slower.  Gamma is selected"};
    return {0, "Default straggle", false, head + ".  QVR will default to a good option."};
}

SpreadText EnergySpreadText(int entry, bool nonRutherford) {
    const std::string on = "EBS sharp res on", off = "EBS sharp res off";
    switch (entry) {
        case 0:
            // Only entry 0 depends on the non-Rutherford file; the other entries force the setting
            // whatever the flag says.
            if (nonRutherford)
                return {on, "EBS sharp resonance (very slow): a non-Rutherford file is defined so by "
                            "default QVR does the resonance calculation for EBS,  this is very slow "
                            "and not needed if there are no sharp resonances"};
            return {off, "EBS sharp resonance: no non-Rutherford file is defined,  so sharp "
                         "resonance defaults off"};
        case 1: return {off, "EBS sharp resonance: the NORES option: OK when EBS cross-sections vary only slowly"};
        case 2:
            return {on, "EBS sharp resonance (very slow): the ALLRES option: applies to RBS too, "
                        "needed for good low energy calculation"};
        default:
            return {on, "EBS sharp resonance (can be very slow): the ALLRES option applied to "
                        "selected elements: applies to RBS too, needed for good low energy "
                        "calculation"};
    }
}

LowEnergyChoice LowEnergyChoiceFor(std::int16_t syntax, int entry) {
    LowEnergyChoice c;
    const std::string head = "Low energy yield correction (slow!)";
    if (syntax == 1 || syntax == -2) {
        const std::string manual = "  see QVR8 Manual section 11.6";
        switch (entry) {
            // Codes do not follow the order of the entries: 0, 1 and 2 give 4, 2 and 3, which
            // LowEnergyEntriesFor maps back to the same entries.
            case 0: c = {true, 4, "Low_E yield corr on in last layer", " (default: on in last layer)"}; break;
            case 1: c = {true, 2, "Low_E yield corr OFF", " (default: OFF)"}; break;
            case 2:
                c = {true, 3, "Low_E yield corr ON in ALL layers",
                     " (ON in ALL layers, advise use with ALLRES: very slow!)"};
                break;
            default: return c;
        }
        // Until this line the tip holds only its middle part; an unknown entry has already
        // returned with valid still false.
        c.tip = head + c.tip + manual;
    } else if (syntax == 2) {
        const std::string manual = "  see QVR9 Manual section 11.6";
        switch (entry) {
            case 0: c = {true, 0, "Low energy yield correction OFF", " (default: off)"}; break;
            case 1:
                c = {true, 1, "Low energy yield correction ON", " (ON,  advise use with ALLRES: very slow!)", true};
                break;
            default: return c;
        }
        c.tip = head + c.tip + manual;
    }
    return c;
}

LowEnergyEntries LowEnergyEntriesFor(std::int16_t syntax, std::int16_t lowEnergy) {
    LowEnergyEntries e;
    switch (syntax) {
        case 0:
            e.items = {"low_e illegal"};
            e.chosen = 0;
            break;
        case 2:
            e.items = {"Off", "On"};
            // A code outside 0 and 1 leaves chosen at -1, whereas an unknown Qvr8 code falls back
            // to entry 0 and still reports its problem.
            if (lowEnergy == 0 || lowEnergy == 1) e.chosen = lowEnergy;
            else e.problem = 2;
            break;
        case 1:
        case -2:
            e.items = {"default OnLastLayer", "low_e off", "low_e all"};
            switch (lowEnergy) {
                case 0:
                case 4: e.chosen = 0; break;
                case 2: e.chosen = 1; break;
                case 3: e.chosen = 2; break;
                default:
                    e.chosen = 0;
                    e.problem = 1;
            }
            break;
        case -3:
        case -1: break;
        default: e.problem = 3;
    }
    return e;
}

// A switch there and back need not restore the code: 2 under Qvr8 becomes 1 under Qvr9, and that
// becomes 3 on the return.
std::int16_t LowEnergyCodeInSyntax(std::int16_t syntax, std::int16_t lowEnergy) {
    if (syntax == 2) {
        if (lowEnergy == 4) return 0;
        if (lowEnergy == 2 || lowEnergy == 3) return 1;
    } else if (syntax == 1 || syntax == -2) {
        // Qvr8 has no bare line among its entries; "low_e all" is the entry the engine runs alike.
        if (lowEnergy == 1) return 3;
        if (lowEnergy == 0) return 4;
    }
    return lowEnergy;
}

std::string DepthProgramTip(std::int16_t program) {
    switch (program) {
        case 1:
            return "See QVR9 Manual 12.1. WDEPTH (only QVRv9) is a Windows (32bit) version of "
                   "MDEPTH: recommended.";
        case 2:
            return "See QVR9 Manual 12.2. MDEPTH is old 16bit code that runs very slowly on 32bit "
                   "machines. Use WDEPTH if possible (v9 and above). ";
        case 3:
            return "See QVR9 Manual 12.3. DEPTH is the old (16bit) code requiring users to run "
                   "DEPTH themselves. Obsolete.";
        default:
            return "See QVR9 Manual 12. 'DEPTH' refers to any of these in the notes. WDEPTH is "
                   "recommended.";
    }
}

std::string DepthProgramName(std::int16_t program) {
    switch (program) {
        case 1: return "WDEPTH";
        case 2: return "MDEPTH";
        case 3: return "DEPTH";
        default: return "";
    }
}

float DPerrorOf(const std::string& text) {
    const float v = static_cast<float>(vb::Val(text));
    // A negative number ends at 0, as does text without a leading number, for which Val gives 0.
    return v > 0 ? v : 0.0f;
}

}  // namespace Mod
