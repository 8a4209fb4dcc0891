// Feeds arbitrary text to the particle definition reader (a property list, with its
// picture beside it or embedded). A definition that is read keeps its counts within the
// engine's limits, and the particle system made from the file runs and draws for a while.

#include <cstddef>
#include <cstdint>

#include "engine/particles/particle_definition.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/plist.h"
#include "engine/render/texture_cache.h"
#include "fuzz/fuzz_support.h"

namespace {

fuzzing::Stage& stage() {
    static fuzzing::Stage* made = [] {
        auto* stage = new fuzzing::Stage(true);
        stage->folder.write("spark.png",
                            engine::FileUtils::getInstance().getDataFromFile("particles/fixtures/spark.png"));
        return stage;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::Stage& s = stage();
    std::string path = s.input("input.plist", data, size);
    engine::PlistResult parsed = engine::parsePlist(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(parsed.ok() || !parsed.error.empty());

    std::unique_ptr<engine::ParticleDefinition> definition = engine::ParticleDefinition::load(path);
    if (!definition) return 0;
    FUZZ_CHECK(definition->maxParticles >= 0 &&
               definition->maxParticles <= engine::ParticleDefinition::kMostParticles);

    if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
        s.scene->addChild(system);
        for (int frame = 0; frame < 4; ++frame)
            s.harness.step(0.25f);
        system->removeFromParent();
    }
    engine::ReleasePool::instance().drain();
    engine::TextureCache::getInstance().removeUnusedTextures();
    return 0;
}
