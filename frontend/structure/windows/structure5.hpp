#pragma once
// The logical element editor: the molecules of the structure file editor's LEs, one LE at a
// time as a molecule text and as three parallel lists (names, amounts, densities), on a copy
// of its own of STRedit that "Save and Exit" hands back.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {
// The periodic-table picker in its element-picking mode for this window (CurParticle.Button
// 99): its OK inserts the picked element into Text1.
class ElementPickerLink {
  public:
    virtual ~ElementPickerLink() = default;
    virtual void openForElements() = 0;
};
ElementPickerLink*& elementPicker();
}  // namespace Mod

struct Structure5 : forms::Form {
  private:
    forms::Container* nextParent_ = nullptr;
    int nextListStyle_ = 1;  // the names carry no check marks, the amounts and densities do

  public:
    forms::ControlArray<forms::Frame> Frame1{*this, "Frame1"};
    forms::ComboBox Combo2;
    forms::ComboBox Combo1;
    forms::Frame Frame2{*this, "Frame2"};
    forms::TextBox Text1{Frame2, "Text1"};
    forms::Label Label4{Frame2, "Label4"};
    forms::ControlArray<forms::Label> Label1{Frame2, "Label1"};
    forms::ControlArray<forms::ListBox> List1;
    forms::ControlArray<forms::TextBox> Text2{Frame2, "Text2"};
    forms::ComboBox Combo3{Frame2, "Combo3", 2};
    forms::Label Label2{Frame2, "Label2"};
    forms::ControlArray<forms::CommandButton> Command4;
    forms::CommandButton Command5{Frame2, "Command5"};
    forms::ControlArray<forms::CommandButton> Command3{Frame2, "Command3"};
    forms::ControlArray<forms::Label> Label7{Frame2, "Label7"};
    forms::Label Label5{Frame2, "Label5"};
    forms::Label Label3{*this, "Label3"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::ControlArray<forms::CommandButton> Command2{*this, "Command2"};

    std::int16_t CurLE = 0;
    std::vector<std::int16_t> ElList, MolList;
    Mod::StructureRec STRwork;
    std::int16_t RebuildLock = 0, RebuildLockSaved = 0, ListClickDepth = 0;
    std::int16_t TextSMolCount = 0;
    std::string UndoText;
    std::int16_t CursorSMolElts = 0;

    Structure5();

    void Form_Load();
    void Form_Unload(int& cancel);
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void List1_Click(int index);
    void Command4_Click(int index);
    void Label2_Click();
    void RebuildMolecule();
    void Text1_Change();
    void Text1_KeyPress(int& keyAscii);
    void Text1_MouseDown();
    void Text1_MouseUp(int button);
    void Text2_KeyPress(int index, int& keyAscii);
    void Command1_Click();
    void Command2_Click(int index);
    void Command3_Click(int index);
    void Command5_Click();
    void Label7_Click(int index);
    void SetListCaptions(bool hasSub, int n);
    static int StepIndex(int cur, bool forward, int count, bool skipBlank);
    static std::string LabelNumber(const std::string& label, int n);

  private:
    void layOut();
    void clearLists(bool disable);
    void addRow(int list, const std::string& text, bool checked);
    void elementView(const Mod::SMolRec& s, bool names, bool fullAmounts, bool fullDensity);
    void subMoleculeView(const Mod::MoleculeRec& m, bool fullAmounts);
    void enableLists(bool on);
    int selectedMolecule() const;  // the molecule of the Combo1 selection, 0 none
    const Mod::MoleculeRec* moleculeOfLE(int le) const;
    // The parser's verdict on the text, quietly.
    bool parses(std::string text, Mod::MoleculeRec& m) const;
};

namespace StructureWindows {
void ShowStructure5();
}  // namespace StructureWindows
