#pragma once
// ZXLayerJsonPreload: loads a scene's layouts, the pictures they use and the skeleton
// data they need in the background, before the scene is built.
//
// A request names a layout file, or a skeleton JSON and atlas pair. One of two worker
// threads parses the file and collects what it references; the GL thread's per-frame
// poll takes one result per frame, queues the nested layouts as requests of their own,
// loads the pictures through the texture cache's asynchronous loads (one result's
// pictures at a time), lets a worker build the skeleton data into the skeleton data
// cache once the atlas pages are in (so workers never touch GL), and finally calls the
// requester back and posts "AsyncPreloadCompleteNotification". Every request is answered,
// a missing layout with nothing to load; "AsyncPreloadStartNotification" comes when it
// is made. Results come back in the order the workers finish them.
//
// Threads and locks: the request queue and the condition variable idle workers sleep on
// share one mutex, and a worker waits with a predicate, so a request queued between its
// check and its wait cannot be missed; the result queue has its own mutex; no thread
// holds both. The task count, the picture state and the current result are the GL
// thread's alone. A nested layout already requested since the task count was last 0 is
// not requested again, so layouts that include each other cannot keep the preloader busy.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/scheduler.h"

// Called on the GL thread with the request's path and user data.
using PreloadCallback = std::function<void(const std::string& path, void* userData)>;

struct PreloadJsonResourceInfo;

struct PreloadInfo {
    std::string path;          // the layout, or the skeleton JSON
    std::string atlasPath;     // empty for a layout
    void* userData = nullptr;  // handed back as it is
    PreloadCallback callback;  // may be empty
    // Set only on the second-phase request that builds the skeleton data.
    std::unique_ptr<PreloadJsonResourceInfo> collected;
};

struct PreloadJsonResourceInfo {
    std::unique_ptr<PreloadInfo> request;
    std::set<std::string> images;
    // Skeleton JSON path to atlas path; the first atlas of a path is kept.
    std::map<std::string, std::string> skeletons;
    std::set<std::string> nestedLayouts;
    bool skeletonsBuilt = false;

    // Added only when the file exists (through the resource search path).
    void addImage(const std::string& path);
    void addSkeleton(const std::string& json, const std::string& atlas) { skeletons.emplace(json, atlas); }
};

class ZXLayerJsonPreload : public engine::Ref {
  public:
    static constexpr const char* kStartNotification = "AsyncPreloadStartNotification";
    static constexpr const char* kCompleteNotification = "AsyncPreloadCompleteNotification";

    // Made with its workers on first use.
    static ZXLayerJsonPreload* getInstance();
    // Stops and joins the workers and drops everything pending, unanswered (tests).
    static void destroyInstance();
    // Workers of the instances made from now on; 2 unless changed (benchmarks compare).
    static void setWorkerCount(int count);

    void asyncPreload(const std::string& path, void* userData, PreloadCallback callback);
    void asyncPreloadSpine(const std::string& json, const std::string& atlas, void* userData,
                           PreloadCallback callback);
    // Requests made and not yet taken back by the poll. GL thread.
    int getTaskCount() const { return _taskCount; }

    // Page pictures of an atlas file: every complete line right after an empty line,
    // in the atlas's folder. A missing atlas adds nothing; always true.
    static bool parseAtlasFile(const std::string& atlasPath, PreloadJsonResourceInfo* result);

    ~ZXLayerJsonPreload() override;

  private:
    explicit ZXLayerJsonPreload(int workers);

    void asyncPreload(std::unique_ptr<PreloadInfo> request);
    void parseJsonThreadRun();
    static void parseJson(PreloadJsonResourceInfo* result);
    static void parseSpineJson(PreloadJsonResourceInfo* result);
    static void buildSkeletons(PreloadJsonResourceInfo* result);

    void onCheckPreloadTimer(float dt);
    void onAsyncLoadImageCallback();
    void onAsyncLoadImageAllCompleted(float dt);
    void doCallback(std::unique_ptr<PreloadJsonResourceInfo> result);
    void notify(const char* name, void* userData);

    // ---- shared with the workers
    std::mutex _requestMutex;  // the request queue, the stop flag and the condition's
    std::condition_variable _requestReady;
    std::deque<std::unique_ptr<PreloadInfo>> _requests;
    bool _stopping = false;
    std::mutex _resultMutex;
    std::deque<std::unique_ptr<PreloadJsonResourceInfo>> _results;
    std::vector<std::thread> _workers;

    // ---- GL thread only
    int _taskCount = 0;
    bool _imagesLoading = false;
    std::size_t _loadedImages = 0;
    std::unique_ptr<PreloadJsonResourceInfo> _current;
    std::set<std::string> _requestedLayouts;       // since the task count was last 0
    engine::RefPtr<engine::Scheduler> _scheduler;  // where the poll runs
};
