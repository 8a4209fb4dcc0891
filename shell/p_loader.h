#pragma once
// The scene registry: every scene's source file defines one static PLoader, which
// enters the scene under its number while the library's static initialisers run, before
// the engine starts. The scene switch and the debug menu then build scenes by number
// alone, and the shell never names a scene class.
//
//   PLoader g_p015Loader(GameNumberMap, P015::createSceneNode, P015::asyncLoadSceneResource);
//
// The map is created by the first constructor, whichever source file runs first, and
// kept for the run. The first entry of a number wins. An entry that goes away (only a
// test's local one does) takes itself out of the registry. GL thread only after start-up.

#include <map>

#include "shell/game_number.h"

namespace engine {
class Node;
}

class PLoader {
  public:
    // Builds the scene's root node from the opaque parameter of the scene switch.
    using CreateSceneSelector = engine::Node* (*)(void* parameter);
    // Starts the scene's asynchronous resource preloading.
    using AsyncLoadSceneSelector = void (*)();

    PLoader(GameNumber number, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad);
    ~PLoader();
    PLoader(const PLoader&) = delete;
    PLoader& operator=(const PLoader&) = delete;

    // The entry of the number, or null when none is registered.
    static PLoader* getLoader(int number);

    GameNumber getGameNumber() const { return _number; }
    CreateSceneSelector getCreateSceneSelector() const { return _createScene; }
    AsyncLoadSceneSelector getAsyncLoadSceneSelector() const { return _asyncLoad; }

    // Null until the first entry is constructed; never freed.
    static std::map<int, PLoader*>* s_loaderMap;

  private:
    GameNumber _number;
    CreateSceneSelector _createScene;
    AsyncLoadSceneSelector _asyncLoad;
};
