#pragma once
// The simple simulator's layer editor and structure editor over the working copy of the
// profile: what the boxes show, when they are enabled and marked as changed, and the entry
// of a typed value with Enter, which ends with the window's commit.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "frontend/simulation/simple_sim.hpp"

struct SimpleSim;

class SimpleSimEditors : public Simulation::SimpleSimParts {
  public:
    explicit SimpleSimEditors(SimpleSim& w) : w_(w) {}

    void SetBoxEnabled(int mode, bool value) override;
    void SyncPRFfile() override;
    void WriteComp() override;
    void WriteCompAt() override;
    void setFrame1() override;
    void ShowContentRaw() override;
    void ShowContentPct() override;
    void FillLEList() override;
    void Combo1_Click() override;
    void Combo2_Click() override;
    void EnterPendingEdits() override;
    bool NoPendingEdits() override;
    // The window's file tools.
    void Command2_Click(int index) override;
    void Combo3_Click() override;

    void ShowInclusions();
    void StorePRFarrays();
    void StopAndExit();
    void Text1_Change(int index);
    void Text1_KeyPress(int index, int& keyAscii);
    void Text1_MouseMove(int index);
    void Command5_MouseUp(int button);
    void Command6_MouseUp(int button);
    void Label2_Click(int index);
    void mnuVar_Click();
    // The layer list cannot be typed into.
    void Combo1_KeyPress(int& keyAscii) { keyAscii = 0; }

    // The LE list's Enter (its molecule text retyped); empty until the LE buttons are there.
    std::function<void()> Combo2Enter;

    // A box in the changed colour.
    bool changed(int index) const;

  private:
    // Enter on box index with its present text.
    void enter(int index);
    // A raw composition written into the composition box and entered there; typed, when
    // given, the same composition with the digits the user typed.
    void enterComposition(const std::string& text, const std::string& typed = {});
    void markChanged(int index);
    void white(int index);

    // The composition entry's columns whose text is kept beside the value: every column
    // typed, one LE's, or none where the window computed the amounts.
    static constexpr int kEveryColumn = 0;
    static constexpr int kNoColumn = -1;
    int typedColumn_ = kEveryColumn;
    // Per box, the text typed and the canonical form shown for its second Enter.
    std::array<std::optional<std::pair<std::string, std::string>>, 10> typedBeforeShown_{};

    SimpleSim& w_;
    std::array<bool, 7> BoxEnabled{};
    std::array<bool, 7> BoxEnabledSaved{};
    // The texts of the changed boxes when the window turned the boxes off to rewrite them.
    std::optional<std::array<std::optional<std::string>, 7>> heldTexts_;
};
