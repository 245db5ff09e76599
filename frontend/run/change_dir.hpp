#pragma once
// What the directory chooser ChngeDir does with the directory and file the user picked, in
// its three modes: "0" the data directory (a new, empty batch there), "1" the directory of
// the EBS cross-section files with the file of the element being edited, "2" the directory
// of the default geometry files with the indirected geometry file.

#include <functional>
#include <string>

#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// The chooser's place and open flag (Talvo.INI keeps no record of it); the opener of mode
// "2" waits until the flag is clear.
extern WindowRectRec ChngeDirRect;

// The advanced geometry window as mode "1" sets it; the default answers stand for that
// window not open.
class AdvGeomBrowseHost {
  public:
    virtual ~AdvGeomBrowseHost() = default;
    // The element shown in its Combo1 (index into AdvGeomElements), -1 for none.
    virtual int elementIndex() const { return -1; }
    virtual void setBrowseToolTip(const std::string& tip) { (void)tip; }  // Command8
    virtual void setFileText(const std::string& file) { (void)file; }     // Text5
    virtual void setNonRChecked(bool on) { (void)on; }                    // Check1
    // Label3 "File:", Text5 and Combo10 made visible.
    virtual void showFileControls() {}
};
AdvGeomBrowseHost& advGeomBrowse();
AdvGeomBrowseHost* setAdvGeomBrowse(AdvGeomBrowseHost* host);

// The data directory shown in the file lists of the geometry and measurement pickers
// (DLG_GeomFiles, DLG_RBSFiles); empty while those pickers have not been installed.
extern std::function<void(const std::string& folder)> ShowDataPathInPickers;

namespace ChngeDir {

// The directory the chooser opens in: EBSFilePath (given a trailing "/") when it names an
// existing directory, else the data directory (an empty EBSFilePath means it).
std::string StartFolder();
// A click on a file of the list; returns what Text2 shows.
std::string FileClick(const std::string& mode, const std::string& folder, const std::string& file);
// "OK" with the directory list's folder and the selected file (may be empty).
void OK(const std::string& mode, const std::string& folder, const std::string& file);

}  // namespace ChngeDir

}  // namespace Mod
