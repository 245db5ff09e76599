#pragma once
// The variation-flag editors without their windows: bringing QVR.PRF and QVRPRF.ORD into step
// with the profile a run starts from, and the matrix of flags with its 10 x 10 window, its
// modes, actions, moves and saving.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/profile/prf_record.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// The places of the two flag editors, kept for one run of the front end only.
extern WindowRectRec SetupPrfOrdRect;
extern WindowRectRec VariationMatrixRect;

namespace OrdSource {

// The profile the run starts from: the rest of the set-up window's first run-mode label
// when that window is open, else "QVR.PRF", "bs.PRF" or "b.SPX" from Techen.
std::string Source(bool setupOpen, const std::string& setupLabel);
// Brings QVR.PRF, QVRPRF.ORD and the current sample's files into step with the source.
// Before an existing QVR.PRF is replaced by different content the user is asked; No changes
// no file. Any other source changes nothing.
void Prepare(const std::string& source);
// The window's caption: "Setup " + the sample's flag file, or QVRPRF.ORD while the sample
// has no profile file of its own.
std::string Caption();
// The writing mode's text.
std::string ModeText(bool writtenByEngine);

}  // namespace OrdSource

// The variation matrix of PRFfile as its editor shows it.
class VarMatrix {
  public:
    enum Action { Set = 0, Clear = 1, Invert = 2, None = 3 };

    // Takes the counts from PRFfile and the structure, and the flags from PRFfile.
    void Load(const PRFrec& rec, const StructureRec& structure);

    int L = 0;  // layers
    int N = 0;  // highest ORD column
    int c = 0;  // the structure's logical elements
    int numLE = 0;
    bool I = false, R = false;
    int InclColumn = -1;                       // ORD column of "I"
    int RoughColumn = -1;                      // ORD column of "R"
    std::vector<std::vector<bool>> CellFlags;  // [layer][ORD column]
    // The flags the file holds, as the matrix was loaded or last saved: a save of unchanged
    // cells keeps the file's mode.
    std::vector<std::vector<bool>> LoadedFlags;
    int TopLayer = 0, LeftColumn = 0, FocusCell = 0;
    bool MultipleMode = false;
    bool ShowLEs = true;
    bool ManyLayers = false;
    int Chosen = None;
    std::array<bool, 100> Bold{};  // the selection of Multiple mode, by window position

    int lastRow() const;
    int lastCol() const;
    // ORD column of a window column; -1 for a column the reduced view does not map.
    int PRFfromORD(int g) const;
    bool shown(int k) const;
    int layerOf(int k) const { return TopLayer + k / 10; }
    bool flag(int k) const;
    // "T", "F", or "" for a cell not shown.
    std::string caption(int k) const;
    std::string headerCaption(int g) const;

    // A cell click (Immediate: the chosen action; Multiple: selects it).
    void cellClick(int k);
    // Row header e, column header g, "A".
    void rowHeader(int e);
    void columnHeader(int g);
    void all();
    // An action button.
    void actionButton(int i);
    void toggleMode();
    // The arrows: rows 0..3 (up, down, top, end), columns 0..3 (left, right, first, end).
    void scrollRows(int i);
    void scrollColumns(int i);
    // Clamps (row, col) into the window, scrolling by one at its edges.
    void keepInWindow(int& row, int& col);
    // A key move: dRow, dCol -1, 0 or 1; activates the cell reached.
    void move(int dRow, int dCol);
    void toggleView();
    // Copies the flags into the record and writes the flag files; the mode becomes manual
    // when the edited flags differ from those the record's mode derives.
    void Save(PRFrec& rec) const;

  private:
    void apply(int k, int action);
    void applyTo(const std::vector<int>& cells);
};

}  // namespace Mod
