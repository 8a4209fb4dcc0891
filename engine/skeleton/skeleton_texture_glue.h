#pragma once
// Where skeleton atlas pages get their textures.
//
// A page's path is first looked up in the name-to-texture map (textures handed over
// by name, such as a captured picture that becomes a one-region atlas), else in the
// texture cache, which loads the file on the GL thread. The page retains its texture
// and takes its pixel size; the atlas releases it when it dies.
//
// Threads: reference counts and GL belong to the GL thread, which in this engine is
// the thread with a current EGL context. An atlas read there binds its pages at once;
// one read on a worker leaves them unbound, and each binds on the GL thread the first
// time something draws it (by then the preloader has put the picture in the cache).

#include <memory>
#include <string>

namespace engine {

class AtlasTextureLoader;
class Texture2D;

// Process-wide, non-retaining, guarded by a mutex (read by workers while they parse).
// A texture must stay alive while its name is in the map.
class SkeletonTextureMap {
  public:
    // Inserts only when the name is absent (an existing name keeps its texture);
    // false then, and for a null texture or an empty name.
    static bool add(const std::string& name, Texture2D* texture);
    static void remove(const std::string& name);
    // Null when absent.
    static Texture2D* get(const std::string& name);
    static void clear();
};

// The engine's page loader, shared by every atlas that uses it.
std::shared_ptr<AtlasTextureLoader> skeletonTextureLoader();

// True on the thread that may bind textures (the one with a current GL context).
bool isSkeletonTextureThread();

}  // namespace engine
