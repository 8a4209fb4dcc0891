#pragma once
// The face that stands in for the device's system font: the content's
// "fonts/system.ttf" (a copy of DejaVu Sans made at set-up), else the machine's
// DejaVu Sans. Labels record the system font name they are given and ignore it.

#include <string>

namespace engine {

// The content's own copy, found through the search path.
inline constexpr const char* kSystemFontFile = "fonts/system.ttf";
// Where Debian's fonts-dejavu-core puts DejaVu Sans.
inline constexpr const char* kMachineSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The stand-in's full path; "" with a log line when neither file exists.
std::string systemFontPath();
// A font file's full path through the search path; the stand-in's file name falls back
// to the machine's copy like the system font does. "" when it cannot be found.
std::string resolveFontFile(const std::string& fileName);

}  // namespace engine
