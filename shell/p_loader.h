#pragma once
// The scene registry: every scene's source file defines one static PLoader, which
// enters the scene under its number while the library's static initialisers run, before
// the engine starts. The scene switch and the debug menu then build scenes by number
// alone, and the shell never names a scene class.
//
//   PLoader g_p015Loader(GameNumberMap, P015::createSceneNode, P015::asyncLoadSceneResource);
//
// The maps are created by the first constructor, whichever source file runs first, and
// kept for the run. The first scene entry of a number wins; a second one is ignored with
// a log line. A stand-in entry (a runner's placeholder) answers for its number only while
// no scene entry holds it, whatever order the static initialisers run in. An entry that
// goes away (only a test's local one does) takes itself out of the registry. GL thread
// only after start-up.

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
    // A scene entry is the game's own; a stand-in steps aside for one under its number.
    enum class Role { Scene, StandIn };

    PLoader(GameNumber number, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad,
            Role role = Role::Scene);
    ~PLoader();
    PLoader(const PLoader&) = delete;
    PLoader& operator=(const PLoader&) = delete;

    // The scene entry of the number, else its stand-in, else null.
    static PLoader* getLoader(int number);

    GameNumber getGameNumber() const { return _number; }
    CreateSceneSelector getCreateSceneSelector() const { return _createScene; }
    AsyncLoadSceneSelector getAsyncLoadSceneSelector() const { return _asyncLoad; }
    bool isStandIn() const { return _role == Role::StandIn; }

    // Scene entries, then stand-ins, by number. Null until the first entry of the kind
    // is constructed; never freed.
    static std::map<int, PLoader*>* s_loaderMap;
    static std::map<int, PLoader*>* s_standInMap;

  private:
    GameNumber _number;
    CreateSceneSelector _createScene;
    AsyncLoadSceneSelector _asyncLoad;
    Role _role;
};
