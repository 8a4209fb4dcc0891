#pragma once
// Reads skeleton data from the widely used 3.x skeleton JSON format: bones, slots,
// skins (the 3.x object form and the later array form), attachments (region, mesh,
// linked mesh, weighted mesh, bounding box), events, IK and transform constraints,
// and animations with bone, slot, deform, draw order, event and constraint timelines.
//
// A reader is used by one thread; it keeps its own error text and touches no shared
// state, so workers may read different files at once. Attachments come from the
// loader, which binds no textures while reading.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Atlas;
class AttachmentLoader;

class SkeletonJson {
  public:
    // The loader must outlive the reads.
    explicit SkeletonJson(AttachmentLoader& loader);
    // Reads over its own atlas attachment loader.
    explicit SkeletonJson(std::shared_ptr<Atlas> atlas);
    ~SkeletonJson();
    SkeletonJson(const SkeletonJson&) = delete;
    SkeletonJson& operator=(const SkeletonJson&) = delete;

    // Multiplies positions, lengths and sizes (1 keeps the file's units).
    float scale = 1;

    // Null, with error() saying what is wrong and where, for malformed input.
    RefPtr<SkeletonData> readSkeletonData(const std::string& json);
    RefPtr<SkeletonData> readSkeletonData(const char* data, std::size_t length);
    // Reads through the file utilities; the data is named after the file.
    RefPtr<SkeletonData> readSkeletonDataFile(const std::string& path);

    // "" after a successful read.
    const std::string& error() const { return _error; }

  private:
    std::unique_ptr<AttachmentLoader> _ownLoader;
    AttachmentLoader& _loader;
    std::string _error;
};

}  // namespace engine
