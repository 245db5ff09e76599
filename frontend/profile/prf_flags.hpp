#pragma once
// The variation flags of a profile on disk: the general flag file QVRPRF.ORD and one per
// batch sample, their modes, the default profile written when one is missing, and the mode
// shown in the technical window's fine-control combo.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/profile/prf_record.hpp"

namespace Mod {

// The technical window's fine-control combo Combo2 as the flag procedures see it; the
// technical window implements it, tests use the recording one.
class TechnicalOrdView {
  public:
    virtual ~TechnicalOrdView() = default;
    // The window's open flag.
    virtual bool isOpen() const = 0;
    virtual void setCombo2Enabled(bool on) = 0;
    virtual void clearCombo2() = 0;
    virtual void addCombo2Item(const std::string& item) = 0;
    // Selects an item, which runs the combo's Click handler in the window.
    virtual void setCombo2ListIndex(int index) = 0;
    // Technical.SETcombo2TTT: the tooltip from the selected item.
    virtual void SETcombo2TTT() = 0;
};

// Keeps what was set; closed unless a test opens it.
class RecordingTechnicalOrdView : public TechnicalOrdView {
  public:
    bool isOpen() const override { return open; }
    void setCombo2Enabled(bool on) override {
        enabled = on;
        enabledChanges.push_back(on);
    }
    void clearCombo2() override {
        items.clear();
        listIndex = -1;
    }
    void addCombo2Item(const std::string& item) override { items.push_back(item); }
    void setCombo2ListIndex(int index) override {
        listIndex = index;
        enabledAtSelect.push_back(enabled);
    }
    void SETcombo2TTT() override { ++tooltipCalls; }

    bool open = false;
    bool enabled = true;
    std::vector<std::string> items;
    int listIndex = -1;
    std::vector<bool> enabledChanges;
    std::vector<bool> enabledAtSelect;
    int tooltipCalls = 0;
};

// The view in use: the installed one, else a closed recording view.
TechnicalOrdView& technicalOrdView();
// Installs a view (nullptr: back to the closed one); the caller keeps ownership.
void setTechnicalOrdView(TechnicalOrdView* view);

// The flag file of a sample: QVRPRF.ORD for a sample below 1.
std::string PRFordName(std::int16_t sample);

// The general flag file, then the one of the sample (0: the current sample).
void WritePRFordFiles(PRFrec& rec, std::int16_t sample);
// Writes the record's flags (derived first in modes other than 2); false when the file could
// not be written (a box "Can't write " + name tells so).
bool WritePRFord(PRFrec& rec, std::int16_t sample);
// Reads the flag file of the sample (the general one when the sample has none). A file that is
// missing, of another layer count or that cannot be read leaves the mode automatic and the
// flags the engine then takes: every thickness, and every other value above 0.
void ReadPRFord(PRFrec& rec, std::int16_t sample);
std::int16_t GetQVRPRFordFl(PRFrec& rec);
void SetTechnicalORD(PRFrec& rec);
// An empty prf means QVR.PRF, an empty ord QVRPRF.ORD. writeORD false: the default profile
// into prf; true: the flag file ord from the profile prf, the default profile written first
// when prf is missing or does not fit STRfile. False when a file could not be written.
bool WritePRFandORD(const std::string& prf, bool writeORD, const std::string& ord);
// The one-argument form of the structure windows: the flag file QVRPRF.ORD from prf.
inline bool WritePRFandORD(const std::string& prf) {
    return WritePRFandORD(prf, true, "");
}
// The default profile for the structure: one pure layer of 100 TFU per ordinary logical
// element, empty inclusion and roughness columns.
std::string DefaultProfileText(const StructureRec& structure);

}  // namespace Mod
