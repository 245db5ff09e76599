#pragma once
// The engine command line made from the active run settings, the argument vector the engine
// is started with, and the command file qvr.bat of the data directory, which records the run
// settings between sessions: "cd " and the data directory, then the command line with every
// name quoted as a POSIX shell reads it, so that a user can run it by hand with sh.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/run/run_settings.hpp"

namespace Mod {

// The engine program: PathQVR + "/qvr" ("./qvr" for a blank engine directory).
std::string EngineProgram();

// The command line of Techen: the engine, the batch, the speed word, the five flags (each
// with a sign position), the selection letter, the normalisation and cut-off words, every
// word followed by one blank. Empty when BatchName + ".spc" is not in the data directory.
// An empty CMDspeed of Techen becomes "0".
std::string MakeCommandLine();
// The same words as the engine is started with: argv[0] the engine program, then the ten
// arguments without their sign blanks and with the empty trailing N and C left out. Empty
// when MakeCommandLine is.
std::vector<std::string> MakeCommandArgv();

// A word as a POSIX shell reads it back as one word: in single quotes, a quote inside as '\''.
std::string ShellQuote(const std::string& word);
// The words of a qvr.bat line: blanks and tabs separate, '...' and "..." group, \' outside
// quotes is a quote; any other character, "\" included, is taken as it stands.
std::vector<std::string> ShellWords(const std::string& line);

// Writes qvr.bat from TCNdummy, which becomes Techen (Techen gets its earlier value back on
// any failure). flag in: non-zero shows a confirmation box; out: -1 written, 0 not. Returns
// whether it was written.
bool WriteBAT(std::int16_t& flag);
// A data folder without qvr.bat (an engine's run folder opened for the first time) gets it
// from the active settings, quietly, so that what reads it next finds it instead of warning
// that it is missing. A folder that has one keeps it.
void EnsureRunFile();
// Reads qvr.bat into the record (Techen or TCNdummy) word by word; may change BatchName and
// TCNpreset. flag in: non-zero reads without warnings; out: -1 read, 0 not. Returns whether
// it was read.
bool ReadBAT(RunSettings& record, std::int16_t& flag);

}  // namespace Mod
