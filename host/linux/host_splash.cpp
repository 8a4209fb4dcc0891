/*
 * Loads the splash picture on the first frame that needs it, then centres and scales it over that
 * frame until a pending hide takes effect.
 */
#include "host/linux/host_splash.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"

void HostSplash::draw() {
    // Read before a pending hide is applied: the first draw after hide() still paints, the next
    // returns early.
    bool shown = _shown;
    if (_hiding) _shown = _hiding = false;
    if (!shown || _failed) return;
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    if (!renderer) return;
    if (!_sprite) {
        _sprite = engine::Sprite::create(kPicture);
        if (!_sprite) {
            _failed = true;
            engine::log(engine::LogPriority::Warn, "orvane-run",
                        "no splash picture %s (tools/make-content makes it): the splash shows the game",
                        kPicture);
            return;
        }
    }
    engine::Size visible = director->getVisibleSize();
    engine::Vec2 origin = director->getVisibleOrigin();
    engine::Size picture = _sprite->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    _sprite->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    // The larger ratio covers both axes: a 100x100 picture on 432x936 gets 9.36.
    _sprite->setScale(std::max(visible.width / picture.width, visible.height / picture.height));
    _sprite->visit();
    renderer->render();
}
