// Feeds arbitrary text to the skeleton atlas reader. A read that fails says why; one that
// succeeds gives regions that each sit on one of its pages and are found by their name.

#include <cstddef>
#include <cstdint>

#include "engine/skeleton/atlas.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool silenced = (fuzzing::silenceLog(), true);
    (void)silenced;
    std::string error;
    std::shared_ptr<engine::Atlas> atlas =
        engine::Atlas::createFromText(fuzzing::text(data, size), "pack", nullptr, &error);
    if (!atlas) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const auto& region : atlas->regions()) {
        FUZZ_CHECK(region->page != nullptr);
        bool onAPage = false;
        for (const auto& page : atlas->pages())
            onAPage = onAPage || page.get() == region->page;
        FUZZ_CHECK(onAPage);
        FUZZ_CHECK(atlas->findRegion(region->name) != nullptr);
    }
    return 0;
}
