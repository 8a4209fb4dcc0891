// The one audio controller and the sounds every scene shares.
#include <string>
#include <vector>

#include "engine/base/state_reset.h"
#include "shell/common.h"

QVAudioControllerT<SoundTemplate> Common::sound;

namespace {
const bool kRegistered = (engine::addStateReset("Common sound", [] { Common::sound.reset(); }), true);
}  // namespace

void Common::loadCommonEffect() {
    // Keys first: a preload reads the table, which may rebuild and clear the list.
    std::vector<std::string> keys;
    for (const SoundTemplate* row : ConfigDataTemplate<SoundTemplate>::Lis("Common"))
        keys.push_back(row->Key);
    for (const auto& key : keys)
        sound.preloadOne(key);
}
