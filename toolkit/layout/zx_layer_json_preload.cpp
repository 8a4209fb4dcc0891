/*
 * Carries a preload request from the GL thread to a worker and back, and a second time when
 * skeletons have to be built. asyncPreload queues the request, parseJsonThreadRun turns it into a
 * result, and onCheckPreloadTimer starts that result's picture loads. Once the last picture is
 * counted, onAsyncLoadImageAllCompleted either answers the requester or queues the same result
 * again; that second pass marks it skeletonsBuilt, so the poll then goes straight to doCallback.
 * _taskCount decides when the poll is scheduled and when it stops.
 */
#include "toolkit/layout/zx_layer_json_preload.h"

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/atlas_scan.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "toolkit/layout/zx_layer_json_1x.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

constexpr const char* kPollKey = "ZXLayerJsonPreload.poll";
constexpr const char* kImagesDoneKey = "ZXLayerJsonPreload.images";

ZXLayerJsonPreload* s_instance = nullptr;
int s_workerCount = 2;

// The comma expression makes the registration run during static initialisation and leaves true as
// the value.
const bool s_registered = (engine::addStateReset("ZXLayerJsonPreload",
                                                 [] {
                                                     ZXLayerJsonPreload::destroyInstance();
                                                     ZXLayerJsonPreload::setWorkerCount(2);
                                                 }),
                           true);
// The workers read through the file utilities: a test steps on and tears down only once
// they are idle.
const bool s_waitRegistered =
    (engine::addWorkerWait("ZXLayerJsonPreload", &ZXLayerJsonPreload::waitForWorkers), true);

}  // namespace

// Images is a set, so a picture named several times is loaded and counted once.
void PreloadJsonResourceInfo::addImage(const std::string& path) {
    if (!path.empty() && engine::FileUtils::getInstance().isFileExist(path)) images.insert(path);
}

// ---- the instance

ZXLayerJsonPreload* ZXLayerJsonPreload::getInstance() {
    if (!s_instance) s_instance = new ZXLayerJsonPreload(s_workerCount);
    return s_instance;
}

// The pointer is cleared before the release, so a getInstance call from here on makes a new
// instance. If a poll or completion on the stack still holds a reference, the destructor runs when
// that one returns.
void ZXLayerJsonPreload::destroyInstance() {
    if (!s_instance) return;
    ZXLayerJsonPreload* instance = std::exchange(s_instance, nullptr);
    instance->release();
}

// Values below 1 become 1, since without a worker no request would ever be taken from the queue.
void ZXLayerJsonPreload::setWorkerCount(int count) {
    s_workerCount = count < 1 ? 1 : count;
}

// The threads start in the body, when the mutexes, queues and flags they use are already
// initialised.
ZXLayerJsonPreload::ZXLayerJsonPreload(int workers) {
    for (int i = 0; i < workers; ++i)
        _workers.emplace_back(&ZXLayerJsonPreload::parseJsonThreadRun, this);
}

ZXLayerJsonPreload::~ZXLayerJsonPreload() {
    {
        // Set under the mutex, so a worker that has just found nothing to do cannot miss the
        // wake-up below.
        std::lock_guard<std::mutex> lock(_requestMutex);
        _stopping = true;
    }
    _requestReady.notify_all();
    // Joining waits for a worker to finish the file it is on; requests still queued are dropped.
    for (std::thread& worker : _workers)
        worker.join();
    // The scheduled lambdas capture a bare this, so they must go with the object. The scheduler is
    // null if nothing was ever requested.
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// ---- requests (GL thread)

void ZXLayerJsonPreload::asyncPreload(const std::string& path, void* userData, PreloadCallback callback) {
    notify(kStartNotification, userData);
    auto request = std::make_unique<PreloadInfo>();
    request->path = path;
    request->userData = userData;
    request->callback = std::move(callback);
    // Checked for nested layouts alone: asking directly for the same path twice queues it and
    // answers it twice.
    _requestedLayouts.insert(path);
    asyncPreload(std::move(request));
}

void ZXLayerJsonPreload::asyncPreloadSpine(const std::string& json, const std::string& atlas, void* userData,
                                           PreloadCallback callback) {
    notify(kStartNotification, userData);
    auto request = std::make_unique<PreloadInfo>();
    request->path = json;
    request->atlasPath = atlas;
    request->userData = userData;
    request->callback = std::move(callback);
    asyncPreload(std::move(request));
}

void ZXLayerJsonPreload::asyncPreload(std::unique_ptr<PreloadInfo> request) {
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requests.push_back(std::move(request));
    }
    _requestReady.notify_one();
    // The poll is scheduled only when the count leaves 0. A worker may finish before that, but its
    // result just waits in _results.
    if (_taskCount++ == 0) {
        _scheduler = engine::Director::getInstance()->getScheduler();
        _scheduler->schedule([this](float dt) { onCheckPreloadTimer(dt); }, this, 0, false, kPollKey);
    }
}

// ---- the workers

void ZXLayerJsonPreload::parseJsonThreadRun() {
    for (;;) {
        std::unique_ptr<PreloadInfo> request;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _requestReady.wait(lock, [this] { return _stopping || !_requests.empty(); });
            // Tested before the queue is touched, so stopping wins over pending requests.
            if (_stopping) return;
            request = std::move(_requests.front());
            _requests.pop_front();
            // Raised under the same lock as the pop; otherwise waitForWorkers could see an empty
            // queue and no busy worker while a request is in hand.
            ++_busyWorkers;
        }
        std::unique_ptr<PreloadJsonResourceInfo> result;
        // Second phase: the carrying request is empty but for collected, and the requester's own
        // request is still inside the result.
        if (request->collected) {
            result = std::move(request->collected);
            buildSkeletons(result.get());
            result->skeletonsBuilt = true;
        } else {
            result = std::make_unique<PreloadJsonResourceInfo>();
            result->request = std::move(request);
            if (!result->request->atlasPath.empty())
                parseSpineJson(result.get());
            else
                parseJson(result.get());
        }
        {
            // The result is queued before the busy count drops, so when waitForWorkers sees the
            // workers idle, their results are already in _results.
            std::lock_guard<std::mutex> lock(_resultMutex);
            _results.push_back(std::move(result));
        }
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            --_busyWorkers;
        }
        _workersIdle.notify_all();
    }
}

// Waits for the workers, not for the answers: the results still need the poll on the GL thread.
void ZXLayerJsonPreload::waitForWorkers() {
    if (!s_instance) return;
    ZXLayerJsonPreload& self = *s_instance;
    std::unique_lock<std::mutex> lock(self._requestMutex);
    self._workersIdle.wait(
        lock, [&] { return self._stopping || (self._requests.empty() && self._busyWorkers == 0); });
}

void ZXLayerJsonPreload::parseJson(PreloadJsonResourceInfo* result) {
    bool ok = false;
    const std::string& path = result->request->path;
    engine::JsonDocument document = ZXLayerJson::readJsonFromFile(path, &ok);
    // The result stays empty but is still queued by the worker, so the requester gets its
    // callback.
    if (!ok) return;
    if (ZXLayerJson::isJson1x(document.root()))
        ZXLayerJson1x::parseJsonPreloadRoot(result, document.root(), path);
    else
        ZXLayerJson2x::parseJsonPreloadRoot(result, document.root());
}

// The skeleton entry is what sends the result through the second phase once its atlas pages are
// loaded.
void ZXLayerJsonPreload::parseSpineJson(PreloadJsonResourceInfo* result) {
    parseAtlasFile(result->request->atlasPath, result);
    result->addSkeleton(result->request->path, result->request->atlasPath);
}

void ZXLayerJsonPreload::buildSkeletons(PreloadJsonResourceInfo* result) {
    for (const auto& [json, atlas] : result->skeletons)
        ZXSkeletonDataCache::getInstance()->addSkeletonData(json, atlas);
}

bool ZXLayerJsonPreload::parseAtlasFile(const std::string& atlasPath, PreloadJsonResourceInfo* result) {
    std::string text = engine::FileUtils::getInstance().getStringFromFile(atlasPath);
    if (text.empty()) return true;
    std::size_t slash = atlasPath.rfind('/');
    // The slash is kept: for "ui/hero.atlas" it is found at 2, the folder is "ui/", and page
    // "hero.png" becomes "ui/hero.png". Without a slash the page name is used alone.
    std::string folder = slash == std::string::npos ? "" : atlasPath.substr(0, slash + 1);
    for (const std::string& page :
         engine::scanAtlasPageNames(text, engine::AtlasScanRule::AfterEmptyLineOnly))
        result->addImage(folder + page);
    return true;
}

// ---- the poll and the pictures (GL thread)

void ZXLayerJsonPreload::onCheckPreloadTimer(float dt) {
    // Further results stay queued meanwhile, because _current and _loadedImages serve one result
    // at a time.
    if (_imagesLoading) return;
    std::unique_ptr<PreloadJsonResourceInfo> result;
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        if (_results.empty()) return;
        result = std::move(_results.front());
        _results.pop_front();
    }
    engine::RefPtr<ZXLayerJsonPreload> keep(this);  // a requester's callback may destroy the instance
    std::set<std::string> nested = std::move(result->nestedLayouts);
    // A moved-from set has no guaranteed content, and this result may come through the poll again,
    // where leftovers would be handled twice.
    result->nestedLayouts.clear();
    for (const std::string& path : nested) {
        if (_requestedLayouts.count(path)) {
            engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: %s",
                        "preload: nested layout already requested", path.c_str());
            continue;
        }
        // Queued before this result's own count is taken off below. With A nesting B the count
        // goes 1, 2, 1, so _requestedLayouts still holds both when B names A.
        asyncPreload(path, nullptr, nullptr);
    }

    if (result->skeletonsBuilt) {
        doCallback(std::move(result));
    } else {
        // This state must be in place before the loads start, since the picture callback compares
        // its count with _current.
        _loadedImages = 0;
        _imagesLoading = true;
        _current = std::move(result);
        std::vector<std::string> images(_current->images.begin(), _current->images.end());
        // With no pictures no callback would come, so the completion is scheduled here.
        if (images.empty()) {
            _scheduler->schedule([this](float t) { onAsyncLoadImageAllCompleted(t); }, this, 0, 0, 0, false,
                                 kImagesDoneKey);
        }
        // A load can outlast the instance; its callback then finds null and does nothing. Both
        // callbacks count the picture, so the total is reached whichever one is called.
        engine::WeakRef<ZXLayerJsonPreload> self(this);
        for (const std::string& image : images)
            engine::TextureCache::getInstance().addImageAsync(
                image,
                [self](engine::Texture2D*) {
                    if (ZXLayerJsonPreload* preload = self.get()) preload->onAsyncLoadImageCallback();
                },
                [self] {
                    if (ZXLayerJsonPreload* preload = self.get()) preload->onAsyncLoadImageCallback();
                });
    }

    // The count can reach 0 while this result's pictures are still loading; a second-phase request
    // then starts the poll again.
    if (--_taskCount == 0) {
        _scheduler->unschedule(kPollKey, this);
        _requestedLayouts.clear();
    }
}

void ZXLayerJsonPreload::onAsyncLoadImageCallback() {
    ++_loadedImages;
    if (_current && _loadedImages == _current->images.size())
        _scheduler->schedule([this](float t) { onAsyncLoadImageAllCompleted(t); }, this, 0, 0, 0, false,
                             kImagesDoneKey);
}

void ZXLayerJsonPreload::onAsyncLoadImageAllCompleted(float dt) {
    engine::RefPtr<ZXLayerJsonPreload> keep(this);  // a requester's callback may destroy the instance
    // The state is freed before anyone is answered, so the poll can take the next result.
    std::unique_ptr<PreloadJsonResourceInfo> result = std::move(_current);
    _imagesLoading = false;
    if (!result) return;
    if (!result->skeletons.empty()) {
        auto request = std::make_unique<PreloadInfo>();
        request->collected = std::move(result);
        asyncPreload(std::move(request));
    } else {
        doCallback(std::move(result));
    }
}

// What the answer needs is taken out first and the result freed, so the requester's code runs
// without it. The callback comes before the notification.
void ZXLayerJsonPreload::doCallback(std::unique_ptr<PreloadJsonResourceInfo> result) {
    std::string path = result->request->path;
    void* userData = result->request->userData;
    PreloadCallback callback = std::move(result->request->callback);
    result.reset();
    if (callback) callback(path, userData);
    notify(kCompleteNotification, userData);
}

void ZXLayerJsonPreload::notify(const char* name, void* userData) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, userData);
}
