#pragma once
// Test support of the toolkit's skeleton node: the fixture skeletons, two-colour pictures
// made in memory and a count of the files the engine reads.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/color.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/testing/gl_test_support.h"

namespace skeleton_test {

// The doll stands on its root: "dress" shows region dressA (16 x 24, centred 32 over the
// root), "cloth" a plain mesh left of it, "hand" a turned region on bone "arm", "gem" a
// region packed rotated, "hitbox" a bounding box and "spare" nothing. Animation "change"
// switches the dress to dressB (another box), "swing" moves the body and turns the arm,
// "steps" fires "step" at 0.25 s ("left") and 0.75 s ("right").
const char* const kDoll = "skeletons/fixtures/doll";
const char* const kDollJson = "skeletons/fixtures/doll.json";
const char* const kDollAtlas = "skeletons/fixtures/doll.atlas";
const char* const kPuppetJson = "skeletons/fixtures/puppet.json";
const char* const kPuppetAtlas = "skeletons/fixtures/puppet.atlas";
const char* const kChainJson = "skeletons/fixtures/chain.json";
const char* const kChainAtlas = "skeletons/fixtures/chain.atlas";

// The page colours of the doll's regions.
const engine::Color4B kDressA(255, 0, 128, 255);
const engine::Color4B kCloth(128, 0, 255, 255);
const engine::Color4B kBlack(0, 0, 0, 255);  // the harness clears to opaque black

// An image of `top` over `bottom`: rows of the first half, then the rest (premultiplied).
inline engine::RefPtr<engine::Image> halvesImage(int width, int height, const engine::Color4B& top,
                                                 const engine::Color4B& bottom) {
    std::vector<engine::Color4B> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        pixels.insert(pixels.end(), static_cast<std::size_t>(width), y >= height / 2 ? bottom : top);
    return engine::testing::imageOf(width, height, pixels, true);
}

inline engine::RefPtr<engine::Texture2D> halvesTexture(int width, int height, const engine::Color4B& top,
                                                       const engine::Color4B& bottom) {
    engine::RefPtr<engine::Image> image = halvesImage(width, height, top, bottom);
    return engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImage(image.get()));
}

// Counts every file the file utilities read while it lives (from any thread).
class FileReadCounter {
  public:
    FileReadCounter() : _reads(std::make_shared<std::atomic<int>>(0)) {
        auto reads = _reads;
        engine::FileUtils::getInstance().setReadDelegate(
            [reads](const std::string&, std::vector<uint8_t>&) { ++*reads; });
    }
    ~FileReadCounter() { engine::FileUtils::getInstance().setReadDelegate(nullptr); }
    int reads() const { return *_reads; }

  private:
    std::shared_ptr<std::atomic<int>> _reads;
};

}  // namespace skeleton_test
