/*
 * Maps full paths and caller-given keys to textures, so a picture already loaded is shared instead
 * of decoded again, unless a watched file has changed. An asynchronous request passes through
 * three stages: addImageAsync() queues it, loadingThreadMain() decodes it and puts it on the
 * finished queue, and handleFinishedRequest() uploads it on the GL thread and calls back. The map,
 * the request queue and the finished queue have a mutex each, and _decodedPaths lets later
 * requests for a path skip a second decode. Shutdown joins the loading thread before the cache is
 * released.
 */
#include "engine/render/texture_cache.h"

#include <atomic>
#include <cstdio>

#include "engine/base/content_miss.h"
#include "engine/base/gl_thread.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

// Workers reach the cache through getInstance() for their look-ups, so the first use may
// come from any thread; only destroyInstance() (GL thread, between tests) clears it.
std::atomic<TextureCache*> g_instance{nullptr};
// Taken only while no instance is visible, so that two threads arriving together make one cache.
std::mutex g_instanceMutex;

// The initialiser runs for its side effect: it registers destroyInstance() as a state reset during
// static initialisation.
[[maybe_unused]] const bool registered = [] {
    addStateReset("texture cache", TextureCache::destroyInstance);
    return true;
}();

const char* const kHandlerKey = "texture cache: finished loads";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TextureCache& TextureCache::getInstance() {
    TextureCache* cache = g_instance.load(std::memory_order_acquire);
    if (cache) return *cache;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Read again under the lock, since another thread may have made the cache between the first
    // load and here. The mutex already orders this read, so relaxed is enough.
    cache = g_instance.load(std::memory_order_relaxed);
    if (!cache) {
        cache = new TextureCache();  // the one reference, released by destroyInstance
        g_instance.store(cache, std::memory_order_release);
    }
    return *cache;
}

void TextureCache::destroyInstance() {
    TextureCache* dying = g_instance.load(std::memory_order_acquire);
    if (!dying) return;
    // The order matters: the worker uses the cache's members, and the scheduled handler holds a
    // bare pointer to it, so both must be gone before the reference is released.
    dying->stopLoadingThread();
    dying->unscheduleHandler();
    g_instance.store(nullptr, std::memory_order_release);
    dying->release();
}

TextureCache::~TextureCache() {
    // Does nothing after destroyInstance(), which has already joined the thread. A std::thread
    // still joinable when destroyed would end the program.
    stopLoadingThread();
}

Texture2D* TextureCache::lookUp(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_texturesMutex);
    auto it = _textures.find(key);
    // The pointer carries no reference of its own, so a caller that keeps the texture has to
    // retain it.
    return it == _textures.end() ? nullptr : it->second.texture.get();
}

bool TextureCache::isWatched(const std::string& path, const std::string& fullPath) {
    FileUtils& files = FileUtils::getInstance();
    // A path given relative to the search path is not watched, wherever it resolves; an absolute
    // one is watched unless it lies under the resource root.
    return files.isAbsolutePath(path) && !startsWith(fullPath, files.getResourceRoot());
}

Texture2D* TextureCache::cacheImage(Image* image, const std::string& key, bool watched) {
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    Entry entry;
    // This is the cache's own reference, apart from the release pool's, so the texture outlives
    // the pool.
    entry.texture = texture;
    entry.watched = watched;
    if (watched) {
        FileUtils& files = FileUtils::getInstance();
        entry.fileSize = files.getFileSize(key);
        entry.modifiedNs = files.getModificationTime(key);
    }
    // The upload and the file queries are done by now, so the lock covers just the map change. An
    // entry already under the key is replaced.
    std::lock_guard<std::mutex> lock(_texturesMutex);
    _textures[key] = std::move(entry);
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    ENGINE_ASSERT_GL_THREAD();
    FileUtils& files = FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) {
        logContentMissText(LogPriority::Error, "texture cache: cannot find %s", path.c_str());
        return nullptr;
    }
    bool watched = isWatched(path, fullPath);
    Entry cached;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        auto it = _textures.find(fullPath);
        // The copy holds a reference, which keeps the texture alive while the file is checked
        // without the lock.
        if (it != _textures.end()) cached = it->second;
    }
    // The file system is asked outside the cache's lock: no thread holds two engine locks.
    if (cached.texture) {
        bool changed = cached.watched && (files.getFileSize(fullPath) != cached.fileSize ||
                                          files.getModificationTime(fullPath) != cached.modifiedNs);
        if (!changed) return cached.texture.get();
        log(LogPriority::Info, "render", "texture cache: %s changed on disk; loading it again",
            fullPath.c_str());
    }
    RefPtr<Image> image = Image::make();
    // When a changed file cannot be loaded, the call returns null but the old entry stays in the
    // map, and the next call tries again.
    if (!image->initWithImageFile(fullPath)) {
        log(LogPriority::Error, "render", "texture cache: cannot load %s", fullPath.c_str());
        return nullptr;
    }
    return cacheImage(image.get(), fullPath, watched);
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    ENGINE_ASSERT_GL_THREAD();
    if (!image || key.empty()) {
        log(LogPriority::Error, "render", "texture cache: an image needs an image and a key");
        return nullptr;
    }
    if (Texture2D* cached = lookUp(key)) return cached;
    // Not watched, because the key need not name a file.
    return cacheImage(image, key, false);
}

void TextureCache::addImageAsync(const std::string& path, LoadedCallback loaded, FailedCallback failed) {
    ENGINE_ASSERT_GL_THREAD();
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        logContentMissText(LogPriority::Error, "texture cache: cannot find %s to load it", path.c_str());
        if (failed) failed();
        return;
    }
    // A hit is returned without comparing the file with the disk; only the synchronous addImage()
    // does that.
    if (Texture2D* cached = lookUp(fullPath)) {
        if (loaded) loaded(cached);
        return;
    }
    auto request = std::make_unique<Request>();
    request->fullPath = fullPath;
    // Watched like a synchronous load of the same path, so a synchronous load after this
    // one still sees the file rewritten.
    request->watched = isWatched(path, fullPath);
    request->loaded = std::move(loaded);
    request->failed = std::move(failed);
    startLoadingThread();
    ++_pendingRequests;
    // The handler runs on this same thread, so it cannot run between the count going up and the
    // request being queued.
    scheduleHandler();
    {
        std::lock_guard<std::mutex> lock(_requestsMutex);
        _requests.push_back(std::move(request));
    }
    // The loading thread and waitForLoadingThread() wait on the same condition, so notify_one()
    // could wake the wrong one.
    _requestsChanged.notify_all();
}

void TextureCache::startLoadingThread() {
    if (_loadingThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(_requestsMutex);
        // A stop leaves the flag set; a new thread would return at once if it were not cleared
        // first.
        _quit = false;
    }
    _loadingThread = std::thread(&TextureCache::loadingThreadMain, this);
}

void TextureCache::stopLoadingThread() {
    if (!_loadingThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(_requestsMutex);
        _quit = true;
        // Requests still queued are dropped, but a decode under way runs to its end, so the join
        // below can take that long.
        _requests.clear();
    }
    _requestsChanged.notify_all();
    _loadingThread.join();
    std::lock_guard<std::mutex> lock(_finishedMutex);
    // Cleared after the join, because the worker may have added its last request while it was
    // being stopped.
    _finished.clear();
    _decodedPaths.clear();
    _pendingRequests = 0;
}

void TextureCache::loadingThreadMain() {
    for (;;) {
        std::unique_ptr<Request> request;
        {
            std::unique_lock<std::mutex> lock(_requestsMutex);
            // The predicate is tested before sleeping, so a request queued before the thread got
            // here is not missed, and a wake-up without cause goes back to waiting.
            _requestsChanged.wait(lock, [this] { return _quit || !_requests.empty(); });
            if (_quit) return;
            request = std::move(_requests.front());
            _requests.pop_front();
            // Set under the same lock as the pop; otherwise waitForLoadingThread() could see an
            // empty queue and an idle thread while a request is still in hand.
            _loadingThreadBusy = true;
        }
        // A path decoded earlier and not uploaded yet, or cached already, is skipped: the
        // GL thread finds the texture in the cache when it gets to this request. The
        // decoded set is checked first because the GL thread caches a texture before it
        // forgets the path.
        bool skip;
        {
            std::lock_guard<std::mutex> lock(_finishedMutex);
            skip = _decodedPaths.count(request->fullPath) > 0;
        }
        if (!skip) skip = lookUp(request->fullPath) != nullptr;
        if (!skip) {
            RefPtr<Image> image = Image::make();
            if (image->initWithImageFile(request->fullPath))
                request->image = std::move(image);
            else
                request->decodeFailed = true;
        }
        {
            std::lock_guard<std::mutex> lock(_finishedMutex);
            // Recorded together with the push, under one lock. With two requests for one path, the
            // first is decoded and recorded; the second finds the path here, or the texture in the
            // cache, and passes on without an image. Each still gets its own callback.
            if (request->image) _decodedPaths.insert(request->fullPath);
            _finished.push_back(std::move(request));
        }
        {
            std::lock_guard<std::mutex> lock(_requestsMutex);
            _loadingThreadBusy = false;
        }
        _requestsChanged.notify_all();
    }
}

void TextureCache::waitForLoadingThread() {
    std::unique_lock<std::mutex> lock(_requestsMutex);
    // Finished means decoded, not uploaded: callbacks still need handleFinishedRequest(). With no
    // thread started the queue is empty and this returns at once.
    _requestsChanged.wait(lock, [this] { return _quit || (_requests.empty() && !_loadingThreadBusy); });
}

void TextureCache::handleFinishedRequest(float) {
    std::unique_ptr<Request> request;
    {
        std::lock_guard<std::mutex> lock(_finishedMutex);
        if (_finished.empty()) return;
        request = std::move(_finished.front());
        _finished.pop_front();
    }
    // Retained so a callback that destroys the cache cannot pull it away mid-way.
    RefPtr<TextureCache> self(this);
    Texture2D* texture = nullptr;
    if (request->image) {
        // A synchronous load may have cached the path in the meantime; that texture is used and
        // the decoded image is dropped.
        texture = lookUp(request->fullPath);
        if (!texture) texture = cacheImage(request->image.get(), request->fullPath, request->watched);
        std::lock_guard<std::mutex> lock(_finishedMutex);
        _decodedPaths.erase(request->fullPath);
    } else {
        texture = lookUp(request->fullPath);
    }
    // Counted down before the callback, so nothing below touches the count if the callback
    // destroys the cache, and a callback that starts another load schedules the handler anew. The
    // test against 0 keeps the unsigned count from wrapping.
    if (_pendingRequests > 0 && --_pendingRequests == 0) unscheduleHandler();

    // A texture found in the cache wins even over a failed decode. An image that decoded but could
    // not be uploaded ends here too, so `loaded` must be ready for null.
    if (texture || !request->decodeFailed) {
        if (request->loaded) request->loaded(texture);
    } else if (request->failed) {
        request->failed();
    }
}

// With the first pending request, and again whenever the director was replaced since
// (a relaunch drops every schedule of the old one).
void TextureCache::scheduleHandler() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Comparing the scheduler is not enough, since the same one may have dropped its schedules; it
    // is asked as well.
    if (_handlerScheduler.get() == scheduler && scheduler->isScheduled(kHandlerKey, this)) return;
    _handlerScheduler = scheduler;
    scheduler->schedule([this](float dt) { handleFinishedRequest(dt); }, this, 0, Scheduler::REPEAT_FOREVER,
                        0, false, kHandlerKey);
}

void TextureCache::unscheduleHandler() {
    // The scheduler it went to, not the director's: the director may be gone already.
    if (_handlerScheduler) _handlerScheduler->unschedule(kHandlerKey, this);
    _handlerScheduler.reset();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as given first, so textures cached under made-up keys are found without
    // asking the file system.
    if (Texture2D* texture = lookUp(key)) return texture;
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(key);
    return fullPath.empty() ? nullptr : lookUp(fullPath);
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    // This walks the whole map, so its cost grows with the number of textures, unlike a look-up by
    // key.
    std::lock_guard<std::mutex> lock(_texturesMutex);
    for (const auto& [key, entry] : _textures)
        if (entry.texture.get() == texture) return key;
    return "";
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    RefPtr<Texture2D> keep(texture);  // the last reference may be the cache's: release outside the lock
    std::lock_guard<std::mutex> lock(_texturesMutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.texture.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // Resolved before the cache's lock is taken: no thread holds two engine locks.
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(key);
    // Declared outside the locked block, so the texture's last reference, and with it the GL
    // delete, goes after the mutex is free.
    std::vector<RefPtr<Texture2D>> dropped;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        auto it = _textures.find(key);
        if (it == _textures.end() && !fullPath.empty()) it = _textures.find(fullPath);
        if (it == _textures.end()) return;
        dropped.push_back(std::move(it->second.texture));
        _textures.erase(it);
    }
}

void TextureCache::removeUnusedTextures() {
    std::vector<RefPtr<Texture2D>> dropped;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        for (auto it = _textures.begin(); it != _textures.end();) {
            // A count of 1 is the cache's own reference. A texture just made may still be held by
            // the release pool, and then it survives this call.
            if (it->second.texture->getReferenceCount() == 1) {
                dropped.push_back(std::move(it->second.texture));
                it = _textures.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeAllTextures() {
    // Locals are destroyed in reverse order: the lock declared after this map is released first,
    // and the textures go after it.
    std::map<std::string, Entry> dropped;
    std::lock_guard<std::mutex> lock(_texturesMutex);
    dropped.swap(_textures);
}

std::size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_texturesMutex);
    return _textures.size();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::lock_guard<std::mutex> lock(_texturesMutex);
    std::string info;
    std::size_t bytes = 0;
    for (const auto& [key, entry] : _textures) {
        const Texture2D* t = entry.texture.get();
        char line[64];
        std::snprintf(line, sizeof line, " (rc %u) %d x %d\n", t->getReferenceCount(), t->getPixelsWide(),
                      t->getPixelsHigh());
        // The key is appended as a string rather than printed into the buffer, so a long path is
        // not cut off.
        info += "\"" + key + "\"" + line;
        // Four bytes per pixel of level 0, mipmap levels not counted: 1024 x 512 gives 2097152
        // bytes, shown as 2.00 MB. The cast comes first so that the product is computed in size_t
        // rather than int.
        bytes += static_cast<std::size_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4;
    }
    char total[96];
    std::snprintf(total, sizeof total, "%zu textures, %.2f MB\n", _textures.size(),
                  bytes / (1024.0 * 1024.0));
    return info + total;
}

}  // namespace engine
