// Feeds arbitrary text to the bitmap font (.fnt) reader, with the fixture font's page
// picture beside the input. A font that fails says why; a font that is read lays out and
// draws a label.

#include <cstddef>
#include <cstdint>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_atlas_cache.h"
#include "engine/text/label.h"
#include "fuzz/fuzz_support.h"

namespace {

fuzzing::Stage& stage() {
    static fuzzing::Stage* made = [] {
        auto* stage = new fuzzing::Stage(true);
        stage->folder.write("boxes.png",
                            engine::FileUtils::getInstance().getDataFromFile("fonts/fixtures/boxes.png"));
        return stage;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::Stage& s = stage();
    std::string path = s.input("input.fnt", data, size);
    std::string error;
    std::unique_ptr<engine::BitmapFont> font =
        engine::BitmapFont::parse(fuzzing::text(data, size), path, error);
    if (!font) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }

    if (engine::Label* label = engine::Label::createWithBMFont(path, "Ab c\n\xC3\xA9t\xC3\xA9 \xE6\x98\x9F!",
                                                               engine::TextHAlignment::CENTER, 40)) {
        s.scene->addChild(label);
        s.harness.step();
        label->removeFromParent();
    }
    engine::ReleasePool::instance().drain();
    engine::FontAtlasCache::getInstance().removeUnusedFontAtlases();
    engine::TextureCache::getInstance().removeUnusedTextures();
    return 0;
}
