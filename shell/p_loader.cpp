#include "shell/p_loader.h"

#include "engine/base/log.h"

// Constant-initialised, so they are null before any dynamic initialiser of any source file runs.
std::map<int, PLoader*>* PLoader::s_loaderMap = nullptr;
std::map<int, PLoader*>* PLoader::s_standInMap = nullptr;

namespace {

std::map<int, PLoader*>*& mapOf(PLoader::Role role) {
    return role == PLoader::Role::StandIn ? PLoader::s_standInMap : PLoader::s_loaderMap;
}

}  // namespace

PLoader::PLoader(GameNumber number, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad,
                 Role role)
    : _number(number), _createScene(createScene), _asyncLoad(asyncLoad), _role(role) {
    std::map<int, PLoader*>*& map = mapOf(role);
    // Kept for the run: static entries of other source files are destroyed after it would be.
    if (!map) map = new std::map<int, PLoader*>();
    if (!map->emplace(number, this).second) {
        // Two scenes under one number is a build fault: say which number keeps its first entry.
        engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: %s %d %s", "PLoader",
                    isStandIn() ? "a second stand-in for scene number" : "a second scene entry for number",
                    static_cast<int>(number), "is ignored; the first one stays");
    }
}

PLoader::~PLoader() {
    std::map<int, PLoader*>* map = mapOf(_role);
    if (!map) return;
    auto it = map->find(_number);
    if (it != map->end() && it->second == this) map->erase(it);
}

PLoader* PLoader::getLoader(int number) {
    for (std::map<int, PLoader*>* map : {s_loaderMap, s_standInMap}) {
        if (!map) continue;
        auto it = map->find(number);
        if (it != map->end()) return it->second;
    }
    return nullptr;
}
