#pragma once
// What the start-up works out without any window: the front end's own version, the engine's
// version number from its banner, the frame's caption, the splash wait and the glossary's
// version line.

#include <cstdint>
#include <string>

namespace Mod {

// The front end's own version and build comment: the one place they are kept.
inline constexpr int kTalvoMajor = 9;
inline constexpr int kTalvoMinor = 3;
inline constexpr int kTalvoRevision = 87;
inline constexpr const char* kTalvoComments = "";

// "9.3.87".
std::string TalvoVersion();
// The frame's caption before the engine's version is known.
inline constexpr const char* kFrameDesignCaption = "Talvo v7.1";

// The version item of a banner: its second item («v9.6i» of «QVR v9.6i 30Riz16 ...»).
std::string EngineVersionItem(const std::string& banner);
// major x 1000 + 100 x the number behind the first "." (its trailing non-digits cut) + the
// letter index of the last character ("v9.6i" 9609, "v9.4g" 9407). Throws
// std::invalid_argument when no number stands behind the point (or there is no point).
std::int16_t EngineVersionNumber(const std::string& version, std::int16_t major);
// "Talvo v9.3.87:  running QVR version " + version, with a revision note when the comments
// begin with "rev:".
std::string FrameCaption(const std::string& version, const std::string& comments = kTalvoComments);

// The splash goes once the clock (seconds since midnight) reaches the whole second nearest
// to when it was shown, plus one; a clock that passed midnight meanwhile counts on.
bool SplashWaitOver(double shownAt, double now);

// The glossary file's version: "Glossary for " + the text between the first "(" and the
// first ")" of its first line holding "Glossary"; path + " not found" when it is missing,
// unreadable or has no such line.
std::string GlossaryVersionOf(const std::string& path);

}  // namespace Mod
