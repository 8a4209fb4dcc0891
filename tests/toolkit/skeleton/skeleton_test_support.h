#pragma once
// Test support of the toolkit's skeleton node: the fixture skeletons, pictures made in
// memory and a count of the files the engine reads.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/color.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"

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

// An image of one colour; with `bottom` given, its lower half has that colour.
inline engine::RefPtr<engine::Image> solidImage(int width, int height, const engine::Color4B& colour,
                                                const engine::Color4B* bottom = nullptr) {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const engine::Color4B& c = bottom && y >= height / 2 ? *bottom : colour;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    engine::RefPtr<engine::Image> image = engine::Image::make();
    image->initWithRawData(pixels.data(), width, height, true);
    return image;
}

inline engine::RefPtr<engine::Texture2D> solidTexture(int width, int height, const engine::Color4B& colour,
                                                      const engine::Color4B* bottom = nullptr) {
    engine::RefPtr<engine::Image> image = solidImage(width, height, colour, bottom);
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
