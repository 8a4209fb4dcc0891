// Sounds with a completion callback, and particles that run along the curves of a file.
#include <algorithm>

#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/repeat.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Plays a sound and calls back when it ends, and moves particle systems along curves read from a
// file. The sound's callback comes from its finish event, or from a timed wait if nothing played.
// Each curve with actions gets its own holder node, which runs them as a sequence while the
// particle plays inside it; a run that does not loop removes its holder afterwards.
constexpr const char* kTag = "MUtils";
// How long a curve's particle trails off before its holder goes.
constexpr float kParticleTrail = 0.5f;
constexpr float kDefaultCurveMove = 0.5f;

}  // namespace

int MUtils::playEffectWithCallback(engine::Node* node, const std::string& key, std::function<void()> callback,
                                   float minimumWait) {
    int id = Common::sound.play(key);
    // An id that does not sound gives -1 s, so a key that plays nothing waits the minimum.
    float wait = std::max(minimumWait, ZXUtils::getEffectDuration(id) + 1);
    engine::log(engine::LogPriority::Debug, kTag, "[%s] duration -> [%.2f]", key.c_str(), wait);
    // An empty weak reference could mean that no node was given or that the node has gone. This
    // flag keeps the two apart: only in the second case is the callback dropped.
    bool tied = node != nullptr;
    engine::WeakRef<engine::Node> owner(node);
    auto run = [tied, owner, callback] {
        if (tied && !owner.get()) return;
        if (callback) callback();
    };
    // The wait is used only when nothing played. With id -1 it is the larger of minimumWait and 0,
    // so a negative minimum becomes no wait at all.
    if (id != -1) {
        ZXUtils::setEffectFinishCallback(id, [run](int) { run(); });
    } else if (node) {
        node->runAction(
            engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create(run)));
    } else {
        ZXUtils::delayExecute(wait, [run](float) { run(); });
    }
    return id;
}

std::vector<engine::RefVector<engine::FiniteTimeAction>> MUtils::readBezierActionPlist(
    const std::string& file, float duration, bool closed) {
    // The toolkit's reader checks the indices; each move then gets its share of the time.
    auto curves = ZXUtils::readBezierActionPlist(file, duration, closed);
    for (auto& actions : curves) {
        float share = duration / static_cast<float>(actions.size());
        // Starts at 1, so the first action keeps the duration the reader gave it. For an empty
        // curve the loop sets nothing and the share goes unused.
        for (std::size_t k = 1; k < actions.size(); ++k)
            actions[k]->setDuration(share);
    }
    return curves;
}

void MUtils::runActionParticle(engine::Node* parent, const std::string& particleFile,
                               const engine::Vec2& point, int z, const std::string& curveFile, float duration,
                               bool closed, bool loop) {
    if (!parent) return;
    if (curveFile.empty()) {
        // The holder is named after the particle file, so a repeated call moves and restarts the
        // same effect instead of stacking another.
        engine::Node* holder = parent->getChildByName(particleFile);
        if (!holder) {
            holder = engine::Node::create();
            parent->addChild(holder, z, particleFile);
        }
        holder->setPosition(point);
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(holder->getChildByName(particleFile))) {
            particles->resetSystem();
        } else {
            ZXUtils::playParticle(particleFile, holder, 0, false, true);
        }
        return;
    }
    // Shares of a zero or negative duration would be useless, so the toolkit's reader is then
    // called directly and its own timing stays.
    auto curves = duration > 0 ? readBezierActionPlist(curveFile, duration, closed)
                               : ZXUtils::readBezierActionPlist(curveFile, kDefaultCurveMove, closed);
    for (const auto& actions : curves) {
        if (actions.empty()) continue;
        engine::Node* holder = engine::Node::create();
        parent->addChild(holder, z, particleFile);
        // The callback below runs later, when the particle may already be gone; a weak reference
        // then gives null, where a plain pointer would dangle.
        engine::WeakRef<engine::ParticleSystem> particles(
            ZXUtils::playParticle(particleFile, holder, 0, true, true));
        std::vector<engine::FiniteTimeAction*> steps;
        for (std::size_t k = 0; k < actions.size(); ++k)
            steps.push_back(actions[k]);
        engine::ActionInterval* path = engine::Sequence::create(steps);
        if (loop) {
            // A repeated path never finishes, so no clean-up can follow it; the holder stays until
            // other code removes it.
            holder->runAction(engine::RepeatForever::create(path));
            continue;
        }
        // The order matters: emission stops first, the particles already out get kParticleTrail to
        // fade, and only then does the holder go. Removing it at once would cut them off.
        holder->runAction(engine::Sequence::create(path, engine::CallFunc::create([particles] {
                                                       engine::ParticleSystem* system = particles.get();
                                                       if (system && system->isActive()) system->stopSystem();
                                                   }),
                                                   engine::DelayTime::create(kParticleTrail),
                                                   engine::RemoveSelf::create()));
    }
}
