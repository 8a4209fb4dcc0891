// Feeds arbitrary text to the skeleton JSON reader over a small atlas with the regions
// "a" to "d". A read that fails says why; skeleton data that was read is posed: every
// animation is played for a few updates with the constraints solved, and skins are worn.

#include <cstddef>
#include <cstdint>

#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skin.h"
#include "fuzz/fuzz_support.h"

namespace {

const char* const kAtlas = R"(
pack.png
size: 64, 64
format: RGBA8888
filter: Linear,Linear
repeat: none
a
  xy: 0, 0
  size: 16, 16
b
  rotate: true
  xy: 16, 0
  size: 16, 16
c
  xy: 32, 0
  size: 16, 16
  orig: 20, 20
  offset: 2, 2
d
  xy: 48, 0
  size: 16, 16
)";

// Enough to reach every kind of timeline without letting one input run for long.
const std::size_t kMostAnimations = 16;
const std::size_t kMostSkins = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::shared_ptr<engine::Atlas> atlas = [] {
        fuzzing::silenceLog();
        std::string error;
        return engine::Atlas::createFromText(kAtlas, "", nullptr, &error);
    }();
    engine::SkeletonJson reader(atlas);
    engine::RefPtr<engine::SkeletonData> skeletonData =
        reader.readSkeletonData(reinterpret_cast<const char*>(data), size);
    if (!skeletonData) {
        FUZZ_CHECK(!reader.error().empty());
        return 0;
    }
    FUZZ_CHECK(reader.error().empty());

    engine::Skeleton skeleton(skeletonData.get());
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    for (std::size_t i = 0; i < skeletonData->skins.size() && i < kMostSkins; ++i) {
        skeleton.setSkin(skeletonData->skins[i].get());
        skeleton.setSlotsToSetupPose();
        skeleton.updateWorldTransform();
    }

    engine::AnimationState state(skeletonData.get());
    const auto& animations = skeletonData->animations;
    for (std::size_t i = 0; i < animations.size() && i < kMostAnimations; ++i) {
        state.setAnimation(0, animations[i].get(), true);
        if (i + 1 < animations.size()) state.addAnimation(1, animations[i + 1].get(), false, 0);
        for (float dt : {0.0f, 0.05f, 0.4f, -0.1f, 1.5f}) {
            state.update(dt);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    state.clearTracks();
    return 0;
}
