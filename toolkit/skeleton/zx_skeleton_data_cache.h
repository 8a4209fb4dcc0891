#pragma once
// ZXSkeletonDataCache: one ZXSkeletonData per skeleton JSON path for the whole run,
// shared by every skeleton node made from that path and filled ahead of a scene by the
// layout preloader's two worker threads.
//
// Threads: the GL thread and the preloader's workers call addSkeletonData (the workers
// through addSkeletonDataAsync); everything else is GL-thread only. One plain mutex
// guards the map; the data is built outside it, so two threads may build the same path
// at once. The first entry stored wins: a later build of the same path is disposed and
// the stored entry returned, so every node of a path draws from one atlas (a pixel
// write into its page reaches all of them) and nothing built twice is left over.
// Reference counts of entries are only changed on the GL thread; a worker stores fresh
// entries and compares, it never retains or releases a stored one.
//
// Failures log at debug priority with the tag "ZXUtils" and give null.

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "toolkit/skeleton/zx_skeleton_data.h"

// Called on the GL thread when an asynchronous add is done (built or not).
using ZXSkeletonPreloadCallback =
    std::function<void(const std::string& json, const std::string& atlas, void* userData)>;

class ZXSkeletonDataCache {
  public:
    // Created on first use and kept for the run; tests empty it through the state reset.
    static ZXSkeletonDataCache* getInstance();

    // The entry of the path, or null. The cache keeps its reference.
    ZXSkeletonData* getSkeletonData(const std::string& json);
    // The entry of the path, built from the two files when absent; null when it cannot
    // be built. On a worker the result may only be tested for null: the GL thread may
    // drop the entry at any time after the call.
    ZXSkeletonData* addSkeletonData(const std::string& json, const std::string& atlas);
    // Hands the pair to the layout preloader, whose worker builds the entry once the atlas
    // pages are loaded on the GL thread. The callback runs on the GL thread when that is
    // done, whether or not the data could be built; an empty one is not called.
    void addSkeletonDataAsync(const std::string& json, const std::string& atlas, void* userData,
                              ZXSkeletonPreloadCallback callback);
    // Releases and forgets the entry; nodes made from it keep what they show.
    void removeSkeletonData(const std::string& json);
    // Releases and forgets every entry that only the cache holds.
    void removeUnusedSkeletonData();
    void removeAllSkeletonData();

    // Entries stored now.
    std::size_t getSkeletonDataCount();

  private:
    ZXSkeletonDataCache() = default;
    ~ZXSkeletonDataCache();
    ZXSkeletonDataCache(const ZXSkeletonDataCache&) = delete;
    ZXSkeletonDataCache& operator=(const ZXSkeletonDataCache&) = delete;

    std::mutex _mutex;
    // Each entry holds one reference of the cache's.
    std::map<std::string, ZXSkeletonData*> _entries;
};
