// Picture variants: the same name with another number before the extension.
#include "engine/platform/file_utils.h"
#include "game/m_utils.h"
#include "toolkit/bridge/zx_utils.h"

// Swaps the end of a picture name, as many characters as suffix and extension have together, and
// returns the variant only if that file exists, otherwise the given name. "face01.png" with suffix
// "02" loses six characters and becomes "face02.png".
std::string MUtils::newFilePath(const std::string& name, const std::string& suffix,
                                const std::string& extension) {
    std::size_t tail = suffix.size() + extension.size();
    if (name.size() < tail) return name;
    std::string variant = name.substr(0, name.size() - tail) + suffix + extension;
    return engine::FileUtils::getInstance().isFileExist(variant) ? variant : name;
}

std::string MUtils::newImageFilePath(const std::string& name, const std::string& suffix) {
    return newFilePath(name, suffix, ZXUtils::endWith(name, ".jpg") ? ".jpg" : ".png");
}
