#pragma once
// The user data files a geometry names, checked as soon as the user names them: the
// non-Rutherford cross-section files of the elements (R33 or two-column form) and the
// detector efficiency file. The checks only read and report; nothing in the geometry changes.

#include <cstdint>
#include <string>

namespace Mod {

// Checks one cross-section file; errorFlag is set when an error was reported. A bare name is
// looked for in EBSFilePath (the data directory when that is empty), and in the data
// directory, where the engine reads it, when only that holds it; a name with "\" or "/" is
// used as it stands. EBSFilePath is left with one trailing "/" when it is not empty.
// geoFile names the geometry in the titles.
void VerifyNonRFile(const std::string& name, bool& errorFlag, const std::string& geoFile);
// VerifyNonRFile, and while it reports an error the offer to open the file in the user's
// viewer and check it again. True in every outcome; errorFlag is clear on return.
bool CheckNonRFile(const std::string& name, bool& errorFlag, const std::string& geoFile);
// CheckNonRFile as a read of the geometry makes it: a file is checked, and its notes and
// errors told, once for the batch, sample and geometry it is read for while its contents
// stay the same; the windows that read the geometry again after the batch's opening do not
// tell the same notes a second time.
void CheckNonRFileOnRead(const std::string& name, const std::string& geoFile);
// The batch is left: its files are checked anew at the next reading.
void ForgetNonRFileReads();
// Checks a detector efficiency file line by line; returns the number of errors. quiet: no
// line warnings and no summary.
std::int16_t CheckEffiFile(const std::string& path, bool quiet);

}  // namespace Mod
