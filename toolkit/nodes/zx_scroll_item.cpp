/*
 * Wraps contents as entries of a scroll list, either one given node or a sprite for each of
 * several picture files, with a placeholder for a file that fails to load.
 */
#include "toolkit/nodes/zx_scroll_item.h"

#include "engine/base/log.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_sprite.h"

ZXScrollItem* ZXScrollItem::create(ZXBase* content, float width, float height) {
    if (!content) {
        engine::log(engine::LogPriority::Warn, "ZXUtils", "%s: %s", "ZXScrollItem::create", "no content");
        return nullptr;
    }
    auto* item = new ZXScrollItem();
    // Both members point at one object; only _contentNode holds a reference, and that keeps the
    // bare _content pointer valid.
    item->_content = content;
    item->_contentNode = content->nodeInstance();
    item->_width = width;
    item->_height = height;
    item->autorelease();
    return item;
}

engine::RefVector<ZXScrollItem> ZXScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                     float scale) {
    engine::RefVector<ZXScrollItem> items;
    for (std::size_t i = 0; i < files.size(); ++i) {
        ZXSprite* sprite = ZXSprite::create(files[i]);
        if (!sprite) {
            engine::log(engine::LogPriority::Warn, "ZXUtils", "%s: %s %s", "ZXScrollItem::create",
                        "the placeholder stands in for", files[i].c_str());
            sprite = ZXSprite::create(ZXSprite::kPlaceholderFile);
            // Without even the placeholder an empty sprite keeps the index.
            if (!sprite) sprite = ZXSprite::create();
            if (!sprite) continue;
            // The sprite carries the name of the wanted file, not the placeholder's.
            sprite->setSpriteFileName(files[i]);
        }
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        sprite->setTag(static_cast<int>(i));
        // Read after the scale is set, so a picture 200 wide at scale 0.5 takes a slot of 100.
        engine::Size size = sprite->getContentScaleSize();
        items.pushBack(create(sprite, size.width, size.height));
    }
    return items;
}
