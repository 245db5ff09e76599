#pragma once
// Which syntax generation (7, 8, 9) the current sample's input files use, as the first line
// of an engine result file tells; the main window's label Label14 shows it with the engine
// version and the operating system.

#include <cstdint>
#include <string>

namespace Mod {

// QVRlongver and QVRverSyn as they were when the syntax was last determined.
extern std::string SyntaxEngineVersion;
extern std::int16_t SyntaxEngineMajor;
// " OSversion=" + the kernel release + the kind and platform texts. OSKind is OSgeneration.
extern std::string OSVersionText;

// The generation a result file's first field gives (9 when it names none); v receives the
// version text the field yields ("QVRv9.6i").
std::int16_t SyntaxOfResultField(const std::string& field, std::string& v);

namespace QVRcontrol {
// Determines SyntaxVersion from the result file of the sample, of the batch or of the data
// directory, refreshes the label and, outside the start-up, shows the result in a box.
void Label14_Click();
// Text and tool tip of Label14 (also on each mouse move over it).
void UpdateVersionLabel();
}  // namespace QVRcontrol

}  // namespace Mod
