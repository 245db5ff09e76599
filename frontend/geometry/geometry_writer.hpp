#pragma once
// The geometry file writer: the current geometry as a .geo file, in the standard shape (nine
// head lines, the keyword directives and the kept lines of the file last read) or the
// derivative shape (a READGEO line, the head lines and the override lines). Every save of
// the front end goes through Geometry1::Check2_Click.

#include <cstdint>
#include <string>

namespace Mod {

// Set when the user chose to see the syntax problems instead of saving: "Save + Exit" then
// keeps the editor open. Cleared by every standard-shape save before its syntax check.
extern std::int16_t GeoStayInEditor;

// What the writer needs of the windows around it. The default answers stand for a save with
// no editor open: no overwrite check, no list update.
class GeoWriterHost {
  public:
    virtual ~GeoWriterHost() = default;
    // Geometry1.CheckFile: Save As asks before it overwrites a file.
    virtual bool checkFile() const { return false; }
    // Geometry1.List2AddFile: a new geometry joins the main window's geometry list.
    virtual bool list2AddFile() const { return false; }
    // Geometry1.keepAdvGeomOpen: the advanced window is shown again after the save.
    virtual bool keepAdvGeomOpen() const { return false; }
    // "Over write <name>?" (OK and Cancel, title "Please Check"); true for OK.
    virtual bool confirmOverwrite(const std::string& name);
    // The editor's caption.
    virtual void setEditorCaption(const std::string& caption) { (void)caption; }
    // The editor loaded, shown, normal and enabled; withAdvanced: the advanced-geometry
    // window too.
    virtual void showEditor(bool withAdvanced) { (void)withAdvanced; }
    // The current sample's spectrum that the geometry belongs to takes the geometry name and
    // the sample is no longer associated.
    virtual void setSampleGeometry(const std::string& geoName);
};

}  // namespace Mod

namespace Geometry1 {

// Writes the geometry to dlg_FileName (in FilePath unless it is a full path). analysis: the
// editor's analysis-type selection (Combo5: 0 RBS .. 7 Indirection, -1 none). Returns true
// when the file was written; false when the save was declined, refused or failed (the file
// on disk is then the one that was there before).
bool Check2_Click(int analysis, Mod::GeoWriterHost& host);

}  // namespace Geometry1
