#pragma once
// The program's start and end: the one way the front end comes up. main calls them around
// its event loop, and every test that opens a window starts and ends the program with them.

struct Talvo_MDI;

namespace MainWindows {

// Every shared record at its start value (Mod::BeginSession), the frame's Talvo.INI link,
// the warnings page, the set-up views, the geometry editor's procedures and the connections
// between windows installed; then the frame maximised and shown and the main window loaded,
// which runs the start-up: engine and data directories, settings, reference tables, the
// engine's version, qvr.bat and the batch it names. Message boxes go through the dialogs
// installed before (Qt's in the program, a script in tests).
Talvo_MDI& StartTalvo();

// The system tells the program to end (a signal: the end of the desktop session, kill): every
// engine the front end started is stopped at once, and waits that the front end makes stop
// early. Afterwards EndWithoutQuestions closes the windows.
void RequestEnd();
bool EndRequested();
// The frame closed as at the end of a desktop session: nothing is asked, no settings file and
// no registry value are written; the windows unload as on an exit.
void EndWithoutQuestions();

// What StartTalvo installed, taken back: the engines the front end started stopped, every
// window unloaded, the connections between windows and the Talvo.INI link undone.
void EndTalvo();

}  // namespace MainWindows
