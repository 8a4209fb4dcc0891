// The runner's stand-in for the map, entered under number 15 until the game's own map scene
// exists, so that the welcome scene's play button leads somewhere. It is the runner's,
// never the library's: a library build must not carry a scene of its own under a game
// number.
//
// It shows that the switch arrived: a backdrop, a band and a pulsing room marker (drawn with
// plain colour layers, there being no pictures or labels of its own), the lobby music, a
// button sound and a sparkle where a finger taps, and the back key asking the host to quit.

#include "engine/actions/fade.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/repeat.h"
#include "engine/actions/scale.h"
#include "engine/actions/sequence.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_keyboard.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/touch.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/gradient_layer.h"
#include "engine/scene/layer.h"
#include "shell/common.h"
#include "shell/design_scale.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

constexpr float kSparkleSize = 48;

engine::ColorLayer* box(const engine::Color4B& color, float width, float height, float centreX,
                        float centreY) {
    engine::ColorLayer* layer = engine::ColorLayer::create(color, width, height);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layer->setPosition(centreX, centreY);
    return layer;
}

void addSparkle(engine::Node* parent, const engine::Vec2& at) {
    engine::ColorLayer* sparkle =
        box(engine::Color4B(255, 255, 255, 255), kSparkleSize, kSparkleSize, at.x, at.y);
    sparkle->setRotation(45);
    parent->addChild(sparkle, 10);
    sparkle->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 2.0f),
                                                engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
}

engine::Node* createPlaceholderMap(void*) {
    engine::Layer* layer = engine::Layer::create();
    const float w = kDesignWidth, h = kDesignHeight;

    layer->addChild(engine::GradientLayer::create(engine::Color4B(150, 220, 170, 255),
                                                  engine::Color4B(60, 120, 190, 255)));
    layer->addChild(box(engine::Color4B(255, 255, 255, 200), w * 0.8f, 180, w / 2, h * 0.72f));
    layer->addChild(box(engine::Color4B(40, 150, 110, 255), w * 0.7f, 120, w / 2, h * 0.72f));

    engine::ColorLayer* room = box(engine::Color4B(250, 240, 200, 255), 200, 200, w / 2, h * 0.35f);
    layer->addChild(room);
    room->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.6f, 1.08f), engine::ScaleTo::create(0.6f, 1.0f))));

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [layer](engine::Touch* touch, engine::Event*) {
        addSparkle(layer, layer->convertToNodeSpace(touch->getLocation()));
        Common::sound.play("Common:button");
        return true;
    };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key == engine::EventKeyboard::KeyCode::KEY_BACK) ZXUtils::callaction_void(HostAction::Quit, "");
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, layer);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, layer);

    Common::sound.playBackgroundMusic("BGM:bgm_lobby");
    return layer;
}

void loadNothing() {}

// A stand-in: the game's own map scene, once registered, wins whatever the order of the
// static initialisers.
PLoader g_placeholderMap(GameNumberMap, createPlaceholderMap, loadNothing, PLoader::Role::StandIn);

}  // namespace
