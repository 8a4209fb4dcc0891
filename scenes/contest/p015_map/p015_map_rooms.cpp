// The rooms: which touches a room takes, the pan that centres it, and entering its scene.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {
constexpr int kEnterParticleZ = 100;
}  // namespace

// Reads the number from the last three characters: "room012" gives 12, while "room12" ends in
// "m12" and gives 0. Zero means no room, so a name ending in "000" counts as none too.
int P015::getRoomNumber(const std::string& roomName) {
    if (roomName.size() < 3) return 0;
    std::string tail = roomName.substr(roomName.size() - 3);
    if (!std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return std::isdigit(c); })) return 0;
    return std::stoi(tail);
}

// Works out where the scroll must go to bring worldX to the window's middle. With a window of
// 1000, worldX 800 and scrollX -100, the offset is -300 and the target -400; a minimum of -350
// makes it -350. The duration comes from the offset before clamping, here 300 / kPanSpeed. Limits
// in the wrong order are not applied.
P015::PanPlan P015::planPan(float scrollX, float worldX, float windowWidth, float minX, float maxX) {
    float offset = windowWidth / 2 - worldX;
    float target = scrollX + offset;
    if (minX <= maxX) target = std::min(std::max(target, minX), maxX);
    return {target, std::fabs(offset) / kPanSpeed};
}

// Pans to the room's building and runs the callback when the pan has ended. Without a scroll, room
// or building it returns without calling it, so callers must not count on the callback.
void P015::moveScrollToRoom(const std::string& roomName, std::function<void()> callback) {
    ZXScrollLayer* scroll = _scroll.get();
    ZXLayerJson* layout = getSceneJson();
    engine::Node* room = layout ? layout->getSubNode(roomName) : nullptr;
    engine::Node* building = room ? room->getChildByName("building") : nullptr;
    if (!scroll || !building) {
        P015_LOG("%s %s", "no building to pan to in", roomName.c_str());
        return;
    }
    float worldX = MUtils::getWorldPosition(building).x;
    float width = engine::Director::getInstance()->getWinSize().width;
    PanPlan plan =
        planPan(scroll->getPositionX(), worldX, width, scroll->getMinPosition(), scroll->getMaxPosition());
    // An earlier pan is dropped together with its pending callback, so two moves never pull at the
    // scroll at once.
    scroll->stopAllActions();
    scroll->runAction(engine::Sequence::create(
        engine::MoveTo::create(plan.duration, engine::Vec2(plan.targetX, scroll->getPositionY())),
        engine::CallFunc::create([callback] {
            if (callback) callback();
        })));
}

// A disabled scroll refuses touches on rooms as well, which is what blocks taps during a pan. A
// room with a "touch" sprite is tested against that sprite's pixels; one without it accepts the
// touch as it is.
bool P015::onRoomTouchAble(engine::Node* room, ZXTouchEvent* event) {
    ZXScrollLayer* scroll = _scroll.get();
    if (!scroll || !scroll->isEnabled()) return false;
    auto* touch = dynamic_cast<ZXSprite*>(room->getChildByName("touch"));
    if (!touch) return true;
    return MUtils::isTouchInPixel(touch, event);
}

void P015::onRoomClick(engine::Node* room, ZXTouchEvent*) {
    int number = getRoomNumber(room->getName());
    if (number == 0) return;
    // A room without a building cannot be panned to: it is not entered, and the town
    // stays usable rather than locked by a pan that never starts.
    if (!room->getChildByName("building")) {
        P015_LOG("%s %s", "no building in", room->getName().c_str());
        return;
    }
    // Locks the town until the scene changes: onRoomTouchAble turns down further rooms while the
    // scroll is disabled, so only one entry can be under way.
    if (ZXScrollLayer* scroll = _scroll.get()) scroll->setEnabled(false);
    engine::WeakRef<P015> self(this);
    engine::WeakRef<engine::Node> target(room);
    // The pan takes time, so the scene and room are held weakly and both are checked before
    // entering.
    moveScrollToRoom(room->getName(), [self, target, number] {
        P015* scene = self.get();
        engine::Node* node = target.get();
        if (scene && node) scene->enterRoom(node, number);
    });
}

// Runs after the pan, so the scroll position it remembers is the one centred on this room. It
// plays the entry effects and leaves for the room's scene after kEnterDelay.
void P015::enterRoom(engine::Node* room, int number) {
    if (ZXScrollLayer* scroll = _scroll.get()) g_lastMapPosX = scroll->getPositionX();
    engine::Size size = room->getContentSize();
    // The effect's point is refined in steps: the room's centre, then the building's position,
    // then that of "touch". The last one found wins.
    engine::Vec2 point(size.width / 2, size.height / 2);
    if (auto* building = dynamic_cast<ZXSkeletonAnimation*>(room->getChildByName("building"))) {
        point = building->getPosition();
        building->playAnimation("aniClick", false);
        // Queued behind the click animation, so the building goes back to a looping idle once the
        // click has played.
        building->addAnimation("aniIdle", true, 0, 0);
    }
    if (engine::Node* touch = room->getChildByName("touch")) point = touch->getPosition();
    Common::sound.play("Common:enter");
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create("particles/enter.plist")) {
        particles->setPosition(point);
        particles->setAutoRemoveOnFinish(true);
        room->addChild(particles, kEnterParticleZ);
    }
    // The name is fetched before the delay, and the callback holds only copies, so it needs no
    // access to the scene or the room.
    std::string name = Common::getGameName(number);
    runAction(engine::Sequence::create(engine::DelayTime::create(kEnterDelay),
                                       engine::CallFunc::create([name, number] {
                                           ZXUtils::umengEvent1("gameIn", name);
                                           Loading::gotoScene(number, nullptr);
                                       })));
}
