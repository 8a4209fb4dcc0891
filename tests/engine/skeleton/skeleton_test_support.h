#pragma once
// Small skeletons written inline for the tests, read over an atlas without textures.

#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine::testing {

// One 64 x 64 page with 16 x 16 regions "a", "b", "c" and "d" along its top.
inline const char* kTestAtlas = R"(
test.png
size: 64, 64
format: RGBA8888
filter: Linear,Linear
repeat: none
a
  xy: 0, 0
  size: 16, 16
b
  xy: 16, 0
  size: 16, 16
c
  xy: 32, 0
  size: 16, 16
d
  xy: 48, 0
  size: 16, 16
)";

struct ReadSkeleton {
    std::shared_ptr<Atlas> atlas;
    RefPtr<SkeletonData> data;
    std::string error;
};

inline ReadSkeleton readSkeleton(const std::string& json, const std::string& atlasText = kTestAtlas,
                                 float scale = 1) {
    ReadSkeleton result;
    result.atlas = Atlas::createFromText(atlasText, "", nullptr, &result.error);
    if (!result.atlas) return result;
    SkeletonJson reader(result.atlas);
    reader.scale = scale;
    result.data = reader.readSkeletonData(json);
    result.error = reader.error();
    return result;
}

// The skeleton JSON document with the given bones and the other sections verbatim.
inline std::string skeletonJson(const std::string& bones, const std::string& rest = "") {
    return "{\"bones\": [" + bones + "]" + (rest.empty() ? "" : ", " + rest) + "}";
}

}  // namespace engine::testing
