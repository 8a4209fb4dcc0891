#include "shell/p_loader.h"

// Constant-initialised, so it is null before any dynamic initialiser of any source file runs.
std::map<int, PLoader*>* PLoader::s_loaderMap = nullptr;

PLoader::PLoader(GameNumber number, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad)
    : _number(number), _createScene(createScene), _asyncLoad(asyncLoad) {
    // Kept for the run: static entries of other source files are destroyed after it would be.
    if (!s_loaderMap) s_loaderMap = new std::map<int, PLoader*>();
    s_loaderMap->emplace(number, this);
}

PLoader::~PLoader() {
    if (!s_loaderMap) return;
    auto it = s_loaderMap->find(_number);
    if (it != s_loaderMap->end() && it->second == this) s_loaderMap->erase(it);
}

PLoader* PLoader::getLoader(int number) {
    if (!s_loaderMap) return nullptr;
    auto it = s_loaderMap->find(number);
    return it == s_loaderMap->end() ? nullptr : it->second;
}
