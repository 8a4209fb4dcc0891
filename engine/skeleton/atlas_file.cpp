/*
 * Loads an atlas by path: reads the whole file as text, cuts the folder from the path and leaves
 * the parsing to createFromText.
 */
#include "engine/platform/file_utils.h"
#include "engine/skeleton/atlas.h"

namespace engine {

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& path,
                                             std::shared_ptr<AtlasTextureLoader> loader, std::string* error) {
    std::string text = FileUtils::getInstance().getStringFromFile(path);
    // An empty file ends here too, with the same error as an unreadable one.
    if (text.empty()) {
        if (error) *error = "cannot read atlas file " + path;
        return nullptr;
    }
    std::size_t slash = path.find_last_of('/');
    // "ui/hero.atlas" gives "ui", "hero.atlas" an empty folder.
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string parseError;
    auto atlas = createFromText(text, folder, std::move(loader), &parseError);
    if (!atlas && error) *error = path + ": " + parseError;
    if (atlas && error) error->clear();
    return atlas;
}

}  // namespace engine
