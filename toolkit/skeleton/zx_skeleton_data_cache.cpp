/*
 * Builds skeleton entries from an atlas file and a JSON file and keeps them in a map keyed by the
 * JSON path. An add looks the path up, builds without the lock when it is absent, then locks again
 * to store, and that second step decides which build is kept. The removals share one pattern: take
 * entries out of the map under the lock, then give up the cache's reference after unlocking. An
 * asynchronous add only passes the pair on to the layout preloader.
 */
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/attachment_loader.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "toolkit/layout/zx_layer_json_preload.h"

namespace {

const char* const kTag = "ZXUtils";

// The preloader's workers fill the cache: they stop first, so nothing lands after the clear.
const bool kReset = (engine::addStateReset("ZXSkeletonDataCache",
                                           [] {
                                               ZXLayerJsonPreload::destroyInstance();
                                               ZXSkeletonDataCache::getInstance()->removeAllSkeletonData();
                                           }),
                     true);

// Callers must have taken the entries out of the map and unlocked the mutex first. An entry that a
// node still retains survives this.
void releaseAll(const std::vector<ZXSkeletonData*>& entries) {
    for (ZXSkeletonData* entry : entries)
        entry->release();
}

}  // namespace

ZXSkeletonDataCache* ZXSkeletonDataCache::getInstance() {
    // Never destroyed: workers may still reach it while the process ends.
    static ZXSkeletonDataCache* instance = new ZXSkeletonDataCache();
    return instance;
}

ZXSkeletonDataCache::~ZXSkeletonDataCache() {
    // Has to come before the lock below: it locks the same mutex, which is not recursive.
    removeUnusedSkeletonData();
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

ZXSkeletonData* ZXSkeletonDataCache::getSkeletonData(const std::string& json) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(json);
    return it == _entries.end() ? nullptr : it->second;
}

ZXSkeletonData* ZXSkeletonDataCache::addSkeletonData(const std::string& json, const std::string& atlasPath) {
    // The lock is dropped again when this lookup returns, so a miss is only a hint; the emplace
    // below settles it.
    if (ZXSkeletonData* found = getSkeletonData(json)) return found;

    std::string error;
    std::shared_ptr<engine::Atlas> atlas =
        engine::Atlas::createFromFile(atlasPath, engine::skeletonTextureLoader(), &error);
    if (!atlas) {
        engine::log(engine::LogPriority::Debug, kTag, "create spine atlas failed: %s, %s", json.c_str(),
                    atlasPath.c_str());
        return nullptr;
    }
    // The atlas is passed without a move because the entry needs it too.
    auto loader = std::make_unique<engine::AtlasAttachmentLoader>(atlas);
    engine::RefPtr<engine::SkeletonData> data;
    {
        // The reader works on the loader by reference, so this scope ends it before the loader is
        // moved into the entry.
        engine::SkeletonJson reader(*loader);
        data = reader.readSkeletonDataFile(json);
        // An error text alone does not stop the build; only null data does.
        if (!reader.error().empty())
            engine::log(engine::LogPriority::Debug, kTag,
                        "create spine read skeleton data file error: %s, %s, %s", reader.error().c_str(),
                        json.c_str(), atlasPath.c_str());
    }
    if (!data) {
        engine::log(engine::LogPriority::Debug, kTag, "create spine data failed: %s, %s", json.c_str(),
                    atlasPath.c_str());
        return nullptr;
    }

    ZXSkeletonData* fresh = ZXSkeletonData::create(data.get(), std::move(atlas), std::move(loader));
    // Drops the local reference before the entry becomes visible to other threads, so this thread
    // leaves the data's count alone after storing.
    data.reset();
    ZXSkeletonData* stored = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // emplace leaves an existing key untouched and returns its position. If threads A and B
        // both build "a.json" and A stores first, B gets A's entry as stored, releases its own
        // build and returns A's.
        auto inserted = _entries.emplace(json, fresh);
        stored = inserted.first->second;
    }
    // Another thread stored the path meanwhile: its entry stays, this build goes.
    if (stored != fresh) fresh->release();
    return stored;
}

void ZXSkeletonDataCache::addSkeletonDataAsync(const std::string& json, const std::string& atlas,
                                               void* userData, ZXSkeletonPreloadCallback callback) {
    PreloadCallback done;
    // An empty callback leaves done empty too. The paths are captured by value because the call
    // comes after this method's arguments may be gone.
    if (callback)
        done = [json, atlas, callback](const std::string&, void* data) { callback(json, atlas, data); };
    ZXLayerJsonPreload::getInstance()->asyncPreloadSpine(json, atlas, userData, std::move(done));
}

void ZXSkeletonDataCache::removeSkeletonData(const std::string& json) {
    ZXSkeletonData* entry = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _entries.find(json);
        if (it == _entries.end()) return;
        entry = it->second;
        _entries.erase(it);
    }
    entry->release();
}

void ZXSkeletonDataCache::removeUnusedSkeletonData() {
    std::vector<ZXSkeletonData*> unused;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _entries.begin(); it != _entries.end();) {
            // A count of 1 is the cache's own reference; with one node retaining the entry it is 2
            // and the entry stays.
            if (it->second->getReferenceCount() == 1) {
                unused.push_back(it->second);
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Released outside the lock: disposing an atlas releases its page textures.
    releaseAll(unused);
}

void ZXSkeletonDataCache::removeAllSkeletonData() {
    std::vector<ZXSkeletonData*> all;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Counts are not checked here, so entries still in use leave the map as well.
        for (auto& entry : _entries)
            all.push_back(entry.second);
        _entries.clear();
    }
    releaseAll(all);
}

std::size_t ZXSkeletonDataCache::getSkeletonDataCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}
