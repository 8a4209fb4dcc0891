#pragma once
// The textures of the game by key: a picture's full path, or a key given with an image.
//
// Synchronous loads decode and upload at once. Asynchronous loads decode on the
// engine's image-loading thread (started on first use) and are finished on the GL
// thread by a per-frame handler that takes one finished request per frame, makes and
// caches the texture and calls back; the handler runs only while requests are pending.
//
// Threads: look-ups by key are safe from any thread (a mutex guards the map) and never
// create anything; everything else is GL-thread only. The loading thread decodes
// plain images and looks in the cache, nothing more: it makes no GL call.
// No thread holds two of the cache's locks at once.
//
// Files outside the resource root given by absolute path (the temporary and writable
// folders, where the game saves photos and posters) are checked on every synchronous
// load: a file whose size or modification time changed is loaded again, and the new
// texture replaces the cached one. Holders of the old texture keep it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scheduler.h"

namespace engine {

class Scheduler;

class TextureCache : public Ref {
  public:
    static TextureCache& getInstance();
    // Stops the loading thread (pending requests are dropped without callbacks) and
    // releases every cached texture; the next getInstance() starts afresh.
    static void destroyInstance();

    // The texture of a picture file found through the search path, loaded when missing.
    // Null with a log line for a missing or undecodable file.
    Texture2D* addImage(const std::string& path);
    // Caches a texture of the image under the key as given; an existing texture of the
    // key is returned instead. Null for a null image or an empty key.
    Texture2D* addImage(Image* image, const std::string& key);

    using LoadedCallback = std::function<void(Texture2D* texture)>;
    using FailedCallback = std::function<void()>;
    // Loads on the image-loading thread. A path that does not resolve calls `failed` at
    // once (during this call); a cached texture calls `loaded` at once. Otherwise, on a
    // later frame: `loaded(texture)` when decoded or found cached meanwhile, `failed`
    // when the decode failed (nothing when `failed` is empty), `loaded(nullptr)` when the
    // request was skipped and nothing was cached after all.
    void addImageAsync(const std::string& path, LoadedCallback loaded, FailedCallback failed = nullptr);

    // The key as given, else the full path the key resolves to; null when absent. Safe
    // from any thread; never loads.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Whether the texture is cached, and under which key ("" when it is not).
    std::string getKeyForTexture(const Texture2D* texture) const;

    // Each drops only the cache's reference: a texture in use stays valid.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    std::size_t getTextureCount() const;
    std::string getCachedTextureInfo() const;

    // The per-frame handler of asynchronous loads: finishes at most one request.
    // Scheduled on the director's scheduler while requests are pending.
    void handleFinishedRequest(float dt);
    // Requests handed to the loading thread whose callbacks have not run yet.
    std::size_t getPendingRequestCount() const { return _pendingRequests; }
    // Blocks until the loading thread has decoded everything queued (tests; it waits
    // on a condition, it never sleeps).
    void waitForLoadingThread();

  private:
    struct Entry {
        RefPtr<Texture2D> texture;
        bool watched = false;  // outside the resource root: checked for changes
        int64_t fileSize = -1;
        int64_t modifiedNs = 0;
    };
    struct Request {
        std::string fullPath;
        LoadedCallback loaded;
        FailedCallback failed;
        RefPtr<Image> image;
        bool decodeFailed = false;
        bool watched = false;  // see isWatched
    };

    TextureCache() = default;
    ~TextureCache() override;
    void startLoadingThread();
    void stopLoadingThread();
    void loadingThreadMain();
    void scheduleHandler();
    void unscheduleHandler();
    // Whether a file asked for by `path` is checked for changes on later synchronous loads.
    static bool isWatched(const std::string& path, const std::string& fullPath);
    Texture2D* cacheImage(Image* image, const std::string& key, bool watched);
    Texture2D* lookUp(const std::string& key) const;

    // The cache itself.
    mutable std::mutex _texturesMutex;
    std::map<std::string, Entry> _textures;

    // Requests for the loading thread.
    std::mutex _requestsMutex;
    std::condition_variable _requestsChanged;
    std::deque<std::unique_ptr<Request>> _requests;
    bool _loadingThreadBusy = false;
    bool _quit = false;
    std::thread _loadingThread;

    // Decoded requests waiting for the GL thread, and the paths whose images are among them.
    std::mutex _finishedMutex;
    std::deque<std::unique_ptr<Request>> _finished;
    std::set<std::string> _decodedPaths;

    std::size_t _pendingRequests = 0;     // GL thread only
    RefPtr<Scheduler> _handlerScheduler;  // while the handler is scheduled
};

}  // namespace engine
