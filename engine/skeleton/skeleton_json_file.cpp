/*
 * Loads a skeleton file into memory, passes its bytes to the in-memory reader and names the result
 * after the file, or returns null with the path in the error text, an empty file counting as
 * unreadable.
 */
#include "engine/platform/file_utils.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine {

RefPtr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) {
        _error = "cannot read skeleton file " + path;
        return nullptr;
    }
    RefPtr<SkeletonData> data = readSkeletonData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!data) {
        _error = path + ": " + _error;
        return nullptr;
    }
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts only the last extension: "art/hero.min.json" gives "hero.min".
    std::size_t dot = name.find_last_of('.');
    data->name = dot == std::string::npos ? name : name.substr(0, dot);
    return data;
}

}  // namespace engine
