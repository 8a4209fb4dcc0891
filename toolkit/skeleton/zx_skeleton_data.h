#pragma once
// ZXSkeletonData: one skeleton file's data together with the atlas it was read with and
// the attachment loader over that atlas, as the skeleton data cache keeps them per JSON
// path and every skeleton node made from that path retains them.
//
// Made with one reference, the cache's. The last release disposes the skeleton data,
// then the atlas, then the loader. Nodes hold references of their own to the runtime
// data (and, through its attachments, to the atlas), so dropping an entry never pulls
// the pictures from under a node that still shows them.
//
// An entry may be built on a preloader worker: it is a plain object there, never
// autoreleased, and its atlas pages stay unbound until the GL thread first draws them.

#include <memory>

#include "engine/base/ref.h"

namespace engine {
class Atlas;
class AtlasAttachmentLoader;
class SkeletonData;
}  // namespace engine

class ZXSkeletonData : public engine::Ref {
  public:
    // Takes the three parts; the returned object has one reference, held by the caller.
    // Null when the data is null.
    static ZXSkeletonData* create(engine::SkeletonData* data, std::shared_ptr<engine::Atlas> atlas,
                                  std::unique_ptr<engine::AtlasAttachmentLoader> loader);

    engine::SkeletonData* getSkeletonData() const { return _data.get(); }
    const std::shared_ptr<engine::Atlas>& getAtlas() const { return _atlas; }
    engine::AtlasAttachmentLoader* getAttachmentLoader() const { return _loader.get(); }

  protected:
    ~ZXSkeletonData() override;

  private:
    ZXSkeletonData(engine::SkeletonData* data, std::shared_ptr<engine::Atlas> atlas,
                   std::unique_ptr<engine::AtlasAttachmentLoader> loader);

    engine::RefPtr<engine::SkeletonData> _data;
    std::shared_ptr<engine::Atlas> _atlas;
    std::unique_ptr<engine::AtlasAttachmentLoader> _loader;
};
