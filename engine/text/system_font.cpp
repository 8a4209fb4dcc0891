/*
 * Looks font files up through FileUtils, taking an empty path as not found; the machine's copy is
 * tried only after the lookup in the content has come back empty.
 */
#include "engine/text/system_font.h"

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

std::string systemFontPath() {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(kSystemFontFile);
    if (path.empty()) path = files.fullPathForFilename(kMachineSystemFont);
    if (path.empty())
        log(LogPriority::Error, "Font", "no system font: neither %s nor %s exists", kSystemFontFile,
            kMachineSystemFont);
    return path;
}

std::string resolveFontFile(const std::string& fileName) {
    std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    // Another missing name gets no fallback and no log line here.
    if (path.empty() && fileName == kSystemFontFile)
        path = FileUtils::getInstance().fullPathForFilename(kMachineSystemFont);
    return path;
}

}  // namespace engine
