/*
 * Scrolls a row or column of items by moving the whole layer against a view rectangle fixed in the
 * parent's space, freely or page by page. Filling either lays out given items or derives slots
 * from children already in place, then counts the pages; entering the stage shows the first one. A
 * drag is followed step by step, and its distance and time then decide where the list comes to
 * rest. Each content's tag must equal its item's index, because lookups, clicks and selection rely
 * on it. One tagged action at a time moves the list.
 */
#include "toolkit/nodes/zx_scroll_layer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/delay_time.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"
#include "toolkit/nodes/zx_track_bar.h"

// Numbers the schedule keys of insertItem and removeItem across all lists, so that overlapping
// insertions and removals each keep their own pending step.
int ZXScrollLayer::s_scheduleNo = 0;

namespace {

const char* const kLogTag = "ZXUtils";
const char* const kResumeKey = "scrollResumeKey";

// Settle timings and distances of the drag model.
constexpr float kPageDuration = 0.3f;
constexpr float kSettleDuration = 0.2f;
// A fling past an end first runs kOvershoot points beyond it in this time, then eases back to the
// end.
constexpr float kOvershootDuration = 0.1f;
constexpr float kOvershoot = 50;
// The distance past an end at which a step of the finger counts half.
constexpr float kResistance = 50;
// A paged drag must exceed this; one of exactly 100 points returns to the current page.
constexpr float kPageTurnDistance = 100;
constexpr float kFlingDistance = 30;
constexpr int64_t kFlingMaxMs = 299;
constexpr float kResumeDelay = 0.1f;
// A remainder up to this share of a view does not make a page of its own.
constexpr float kPageRemainder = 0.05f;

// The variable exists only so that its initializer runs at start-up and registers the reset.
const bool s_registered = [] {
    engine::addStateReset("ZXScrollLayer", [] { ZXScrollLayer::s_scheduleNo = 0; });
    return true;
}();

// The view and touch rectangles do not move with the list, so touches are compared in the parent's
// space. A node without a parent takes the world point as it is.
engine::Vec2 parentPoint(const engine::Node* node, const engine::Vec2& world) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

}  // namespace

ZXScrollLayer::~ZXScrollLayer() = default;

// The list swallows touches while its items are told not to, and it starts out as a horizontal
// one.
bool ZXScrollLayer::init() {
    if (!ZXLayer::init()) return false;
    setClickAble(false);
    setMoveAble(true);
    setRelativeMove(false);
    setMoveEffect(false);
    setTouchSwallowsTouches(true);
    setHorizontalMove(true);
    setVerticalMove(false);
    return true;
}

// ---- axis helpers

float ZXScrollLayer::axisPosition() const {
    return isHScrollbox() ? getPositionX() : getPositionY();
}

// Replaces the coordinate along the scroll axis and keeps the other, so a scroll never shifts the
// list sideways.
engine::Vec2 ZXScrollLayer::withAxisPosition(float position) const {
    return isHScrollbox() ? engine::Vec2(position, getPositionY()) : engine::Vec2(getPositionX(), position);
}

float ZXScrollLayer::viewExtent() const {
    return isHScrollbox() ? _scrollRect.size.width : _scrollRect.size.height;
}

float ZXScrollLayer::contentLength() const {
    return isHScrollbox() ? _contentLengthX : _contentLengthY;
}

float ZXScrollLayer::axisScale() const {
    return isHScrollbox() ? getScaleX() : getScaleY();
}

// With a view of 400, a length of 1000 gives 2 full pages and a remainder of 200, so 3 pages; a
// length of 820 leaves 20, exactly 5 %, and stays at 2. Without a usable view, a list that has any
// length counts as one page.
void ZXScrollLayer::updatePageCount() {
    float length = contentLength();
    float view = viewExtent();
    float pages = 0;
    if (view > 0 && length > 0) {
        pages = std::floor(length / view);
        // Measured in points, so a content of exactly 5 % over keeps its page count.
        if (length - pages * view > kPageRemainder * view + 1e-3f) pages += 1;
    } else if (length > 0) {
        pages = 1;
    }
    // A list with items always has a page to show, however short its content.
    if (pages < 1 && !_items.empty()) pages = 1;
    bool changed = pages != _pageCount;
    _pageCount = pages;
    // Passing the bar in again refreshes its count, selected mark and visibility together.
    if (changed && _trackBar) setPageChangedTrackbar(_trackBar.get());
}

// ---- filling

bool ZXScrollLayer::initWithItems(const engine::RefVector<ZXScrollItem>& items, const engine::Rect& viewRect,
                                  const engine::Rect* touchRect, bool lazyLoad, uint8_t pressOpacity,
                                  const engine::Color3B& pressColor, bool clickable, bool itemTouchRects,
                                  bool clip, float spacing, float firstOffset) {
    // Tells slotPosition to measure from the view rectangle, not from the layer's own content
    // size.
    _subNodesMode = false;
    _scrollRect = viewRect;
    _touchRect = touchRect ? *touchRect : viewRect;
    _lazyLoad = lazyLoad;
    // -1 means no selection, so -2 sets a fresh list apart from one whose selection was cleared.
    _preSelectedIndex = -2;
    _selectedIndex = -1;
    setCustomizeTouchRect(_touchRect, true);
    // A negative spacing counts as none, since the layout below treats any spacing above zero as a
    // different anchor rule.
    _itemSpacing = std::max(0.0f, spacing);
    _firstOffset = firstOffset;

    bool pressLook = !(pressOpacity == 255 && pressColor == engine::Color3B::WHITE);
    // Selection happens in onItemClick, which is reached only through the click handler set on
    // clickable items.
    if (_selectOnClick) clickable = true;

    // A copy first: the caller may hand in this list's own vector.
    engine::RefVector<ZXScrollItem> kept = items;
    _items = kept;
    // Comes after _items has taken its references: contents used again in the new list are kept
    // alive by their items while they leave the layer.
    removeAllChildrenWithCleanup(true);
    // The background was a child too and has just been removed; it has to be set again after a
    // refill.
    _background.reset();
    _contentLengthX = 0;
    _contentLengthY = 0;
    _currentPage = 0;
    _previousPage = 0;
    _firstPageLoaded = false;
    // An empty list is a valid result. It ends with no pages, and the clip area is left as it was.
    if (_items.empty()) {
        updatePageCount();
        return true;
    }
    if (clip) setClipArea(viewRect, true);

    bool horizontal = isHScrollbox();
    // A horizontal list runs right from the view's left edge, a vertical one down from its top.
    // With a left edge of 20, a first offset of 10, widths of 100 and a spacing of 5, the slots
    // start at 30, 135 and 240.
    float running = horizontal ? viewRect.origin.x + firstOffset : viewRect.getMaxY() - firstOffset;
    engine::WeakRef<ZXScrollLayer> self(this);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        ZXScrollItem* item = _items[i];
        engine::Node* node = item->getContentNode();
        ZXBase* base = item->getContent();
        engine::Vec2 anchor = node->getAnchorPoint();
        float offset = 0;  // from the slot's start to the content's position
        if (horizontal) {
            // With spacing, the anchor itself moves to the slot's start. Without it the anchor
            // stays and the content is shifted instead: a slot of 100 starting at 30 with anchor
            // 0.5 puts the content at 80.
            if (_itemSpacing > 0) {
                node->setAnchorPoint(engine::Vec2(0, anchor.y));
            } else {
                offset = item->getWidth() * anchor.x;
            }
            node->setPositionX(running + offset);
            running += item->getWidth() + _itemSpacing;
            // The spacing after the last item counts as well, so three items of 100 with a spacing
            // of 5 are 315 long. The first offset is not included.
            _contentLengthX += item->getWidth() + _itemSpacing;
        } else {
            if (_itemSpacing > 0) {
                node->setAnchorPoint(engine::Vec2(anchor.x, 1));
            } else {
                offset = item->getHeight() * (1 - anchor.y);
            }
            // Vertical anchors count from the bottom, so the part above the anchor is what
            // separates the content from the slot's top: 60 high with anchor 0.5 and a top at 400
            // gives 370.
            node->setPositionY(running - offset);
            running -= item->getHeight() + _itemSpacing;
            _contentLengthY += item->getHeight() + _itemSpacing;
        }

        node->setTag(static_cast<int>(i));
        // Saved only once the slot position is set, so the saved state belongs to the laid-out
        // content.
        base->saveCurrentProperties();
        // An item that swallowed the touch would keep the list from being dragged by it.
        base->setTouchSwallowsTouches(false);
        // A list priority of 0 leaves the items' own priorities alone; otherwise each gets one
        // less than the list's, for example -11 under -10.
        if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
        base->setClickAble(clickable);
        // Full opacity with white would change nothing on a press, so that pair switches the
        // effect off.
        if (pressLook) {
            base->setEffectOpacity(pressOpacity);
            base->setEffectColor(pressColor);
        } else {
            base->noClickMoveEffect();
        }
        if (!_selectedSuffix.empty()) base->setSelectedSpriteSuffix(_selectedSuffix, _selectedSuffixFile);
        if (itemTouchRects && dynamic_cast<ZXLayer*>(node)) {
            // The slot is measured from the content's position: in a horizontal list an offset of
            // 50 makes it begin at -50. Across the axis it spans the whole touch rectangle. Only
            // contents that are ZXLayers get one.
            const engine::Vec2& at = node->getPosition();
            engine::Rect slot = horizontal ? engine::Rect(-offset, _touchRect.origin.y - at.y,
                                                          item->getWidth(), _touchRect.size.height)
                                           : engine::Rect(_touchRect.origin.x - at.x, -offset,
                                                          _touchRect.size.width, item->getHeight());
            base->setCustomizeTouchRect(slot, true);
        }
        if (clickable) {
            // Weak: a content may outlive the list that filled it.
            base->setOnClick([self](engine::Node* n, ZXTouchEvent* e) {
                if (ZXScrollLayer* list = self.get()) list->onItemClick(n, e);
            });
        }
        // A node can have only one parent. Leaving without cleanup spares the content's running
        // actions, and the item's reference keeps it alive in between.
        if (node->getParent()) node->removeFromParentAndCleanup(false);
        addChild(node);
    }
    if (horizontal) {
        _contentLengthY = viewRect.size.height;
    } else {
        _contentLengthX = viewRect.size.width;
    }
    // Item sizes are in the layer's own units, while the limits are worked out in the parent's,
    // hence the scale.
    _contentLengthX *= getScaleX();
    _contentLengthY *= getScaleY();
    updatePageCount();
    return true;
}

// Turns children already placed in the layer into items without moving them. Children that are not
// ZXBase stay in the layer but get no item.
bool ZXScrollLayer::initWithSubNodes(bool clip) {
    _subNodesMode = true;
    _scrollRect = getBoundingBox();
    if (clip) setClipArea(_scrollRect, true);
    _touchRect = _scrollRect;
    setCustomizeTouchRect(_touchRect, true);
    _selectedIndex = -1;
    _preSelectedIndex = -2;
    _items.clear();
    _firstOffset = 0;

    bool horizontal = isHScrollbox();
    // Sorted in a copy, so the layer's own child order is not touched. Items run left to right or
    // top to bottom, and children at equal positions keep their order.
    std::vector<engine::Node*> children(getChildren().begin(), getChildren().end());
    std::stable_sort(children.begin(), children.end(), [horizontal](engine::Node* a, engine::Node* b) {
        return horizontal ? a->getPositionX() < b->getPositionX() : a->getPositionY() > b->getPositionY();
    });
    std::vector<ZXBase*> bases;
    for (engine::Node* child : children) {
        if (ZXBase* base = ZXBase::convertToZXBase(child)) bases.push_back(base);
    }

    const engine::Size& size = getContentSize();
    // Near and far edges along the axis: left and right, or top and bottom.
    auto nearEdge = [horizontal](engine::Node* n) {
        engine::Rect box = n->getBoundingBox();
        return horizontal ? box.getMinX() : box.getMaxY();
    };
    auto farEdge = [horizontal](engine::Node* n) {
        engine::Rect box = n->getBoundingBox();
        return horizontal ? box.getMaxX() : box.getMinY();
    };
    float rightmost = 0;
    float lowest = 99999;
    for (std::size_t k = 0; k < bases.size(); ++k) {
        engine::Node* node = bases[k]->nodeInstance();
        // Neighbouring slots meet halfway across the gap between their contents. Children spanning
        // 10 to 110 and 130 to 230 get slots 0 to 120 and 120 to 230: the first starts at the
        // layer's edge and the last ends at its own.
        float start = k == 0 ? (horizontal ? 0 : size.height)
                             : (farEdge(bases[k - 1]->nodeInstance()) + nearEdge(node)) / 2;
        float end = k + 1 == bases.size() ? farEdge(node)
                                          : (farEdge(node) + nearEdge(bases[k + 1]->nodeInstance())) / 2;
        float width = horizontal ? end - start : size.width;
        float height = horizontal ? size.height : start - end;
        // Taken over all the items, because the last one by position need not be the one that
        // reaches furthest.
        rightmost = std::max(rightmost, node->getBoundingBox().getMaxX());
        lowest = std::min(lowest, node->getBoundingBox().getMinY());

        bases[k]->setTouchSwallowsTouches(false);
        if (getTouchPriority() != 0) bases[k]->setTouchPriority(getTouchPriority() - 1);
        node->setTag(static_cast<int>(k));
        _items.pushBack(ZXScrollItem::create(bases[k], width, height));
    }
    if (bases.empty()) {
        _contentLengthX = 0;
        _contentLengthY = 0;
    } else if (horizontal) {
        _contentLengthX = rightmost * getScaleX();
        _contentLengthY = _scrollRect.size.height;
    } else {
        // A child reaching below the layer's origin lengthens the content: a height of 400 and a
        // lowest edge at -200 give 600 at scale 1.
        _contentLengthY = _scrollRect.size.height - lowest * getScaleY();
        _contentLengthX = _scrollRect.size.width;
    }
    // The place where the list stands now becomes the rest position of its first page, from which
    // the limits and page numbers are measured.
    _firstPagePosition = getPosition();
    updatePageCount();
    _currentPage = 0;
    _previousPage = 0;
    _firstPageLoaded = false;
    return true;
}

// Repeats the layout rule of initWithItems for one index, so both must change together. An index
// equal to the item count gives the place just after the last slot: 220 for two widths of 100, a
// spacing of 10 and a start at 0.
float ZXScrollLayer::slotPosition(int index) const {
    bool horizontal = isHScrollbox();
    float before = 0;
    for (int j = 0; j < index && j < getItemCount(); ++j)
        before += (horizontal ? _items[j]->getWidth() : _items[j]->getHeight()) + _itemSpacing;
    const ZXScrollItem* item = _items.at(static_cast<std::size_t>(index));
    engine::Vec2 anchor = item ? item->getContentNode()->getAnchorPoint() : engine::Vec2();
    if (horizontal) {
        float start = (_subNodesMode ? 0 : _scrollRect.origin.x) + _firstOffset + before;
        return start + (_itemSpacing > 0 || !item ? 0 : item->getWidth() * anchor.x);
    }
    float top = (_subNodesMode ? getContentSize().height : _scrollRect.getMaxY()) - _firstOffset - before;
    return top - (_itemSpacing > 0 || !item ? 0 : item->getHeight() * (1 - anchor.y));
}

// The item joins _items and the tags are renumbered at once, but its content is added only when
// the later items have finished moving. The returned position is therefore where the content will
// be, not where it is yet. A null item gives a zero vector and no callback.
engine::Vec2 ZXScrollLayer::insertItem(int index, ZXScrollItem* item, float duration,
                                       ZXScrollLayerCallback done, float delay) {
    if (!item) {
        engine::log(engine::LogPriority::Warn, kLogTag, "%s: %s", "insertItem", "no item");
        return engine::Vec2();
    }
    index = std::clamp(index, 0, getItemCount());
    // Has to come before slotPosition, which reads the new item's own extent and anchor at that
    // index.
    _items.insert(static_cast<std::size_t>(index), item);
    engine::RefPtr<engine::Node> content(item->getContentNode());
    bool horizontal = isHScrollbox();
    if (_itemSpacing > 0) {
        // The layout's rule: with spacing a content hangs from its slot's start.
        engine::Vec2 anchor = content->getAnchorPoint();
        content->setAnchorPoint(horizontal ? engine::Vec2(0, anchor.y) : engine::Vec2(anchor.x, 1));
    }
    float slot = slotPosition(index);
    engine::Vec2 position = horizontal ? engine::Vec2(slot, content->getPositionY())
                                       : engine::Vec2(content->getPositionX(), slot);
    content->setTag(index);
    // The selection stays with its item: with item 2 selected, an insertion at 1 makes it 3.
    if (_selectedIndex >= index) ++_selectedIndex;

    // Later items make room by moving right, or down, which is negative y.
    engine::Vec2 shift = horizontal ? engine::Vec2(item->getWidth() + _itemSpacing, 0)
                                    : engine::Vec2(0, -(item->getHeight() + _itemSpacing));
    for (int j = index + 1; j < getItemCount(); ++j) {
        ZXScrollItem* later = _items[j];
        engine::Node* node = later->getContentNode();
        ZXBase* base = later->getContent();
        node->setTag(j);
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::MoveBy::create(duration, shift),
            engine::CallFunc::create([base] { base->saveCurrentPosition(); })));
    }

    ZXBase* base = item->getContent();
    std::string key = "scrollInsertItemKey" + std::to_string(++s_scheduleNo);
    // Runs when the moves above end. The captured reference keeps the content alive until then,
    // and with it the bare base pointer.
    scheduleOnce(
        [this, content, base, position, done](float) {
            if (content->getParent() != this) {
                if (content->getParent()) content->removeFromParentAndCleanup(false);
                addChild(content.get());
            }
            content->setPosition(position);
            base->saveCurrentPosition();
            // The content length still has its old value during the animation; it takes in the new
            // item only here.
            refreshScrollContent();
            if (done) done(this);
        },
        delay + duration, key);
    return position;
}

engine::Vec2 ZXScrollLayer::addItem(ZXScrollItem* item, float duration, ZXScrollLayerCallback done,
                                    float delay) {
    // Inserting at the item count leaves no later items to move.
    return insertItem(getItemCount(), item, duration, std::move(done), delay);
}

int ZXScrollLayer::appendItem(ZXScrollItem* item, const engine::Vec2& position) {
    // An item listed twice could not have two tags, so a repeated one is turned away with -1.
    if (!item || _items.contains(item)) {
        engine::log(engine::LogPriority::Warn, kLogTag, "%s: %s", "appendItem",
                    item ? "the item is in the list already" : "no item");
        return -1;
    }
    int index = getItemCount();
    _items.pushBack(item);
    engine::Node* content = item->getContentNode();
    content->setTag(index);
    if (content->getParent() != this) {
        // Kept alive across the move: the old parent may hold the only other reference.
        engine::RefPtr<engine::Node> keep(content);
        if (content->getParent()) content->removeFromParentAndCleanup(false);
        addChild(content);
    }
    // The caller's position is taken as it is; spacing and anchor rules are not applied here.
    content->setPosition(position);
    item->getContent()->saveCurrentPosition();
    refreshScrollContent();
    return index;
}

void ZXScrollLayer::removeItem(int index, float duration, bool removeNode, ZXScrollLayerCallback done) {
    // The other two overloads lean on this check: a content that is not in the list arrives as -1
    // and nothing happens, not even the callback.
    if (index < 0 || index >= getItemCount()) return;
    // Keeps the item alive after it is erased from _items below.
    engine::RefPtr<ZXScrollItem> item(_items[index]);
    bool horizontal = isHScrollbox();
    engine::Vec2 shift = horizontal ? engine::Vec2(-(item->getWidth() + _itemSpacing), 0)
                                    : engine::Vec2(0, item->getHeight() + _itemSpacing);
    for (int j = index + 1; j < getItemCount(); ++j) {
        engine::Node* node = _items[j]->getContentNode();
        ZXBase* base = _items[j]->getContent();
        // Tags follow the new indices at once, although the contents are still sliding.
        node->setTag(j - 1);
        node->runAction(
            engine::Sequence::create(engine::MoveBy::create(duration, shift),
                                     engine::CallFunc::create([base] { base->saveCurrentPosition(); })));
    }
    // Otherwise the content stays a child of the list, without an item.
    if (removeNode) item->getContentNode()->removeFromParent();
    _items.erase(static_cast<std::size_t>(index));
    // Removing the selected item leaves none selected; removing item 1 while 3 is selected makes
    // it 2.
    if (_selectedIndex == index) {
        _selectedIndex = -1;
    } else if (_selectedIndex > index) {
        --_selectedIndex;
    }

    std::string key = "scrollRemoveItemKey" + std::to_string(++s_scheduleNo);
    scheduleOnce(
        [this, done](float) {
            refreshScrollContent();
            if (done) done(this);
        },
        duration, key);
}

void ZXScrollLayer::removeItem(ZXScrollItem* item, float duration, bool removeNode,
                               ZXScrollLayerCallback done) {
    removeItem(static_cast<int>(_items.indexOf(item)), duration, removeNode, std::move(done));
}

void ZXScrollLayer::removeItem(engine::Node* content, float duration, bool removeNode,
                               ZXScrollLayerCallback done) {
    removeItem(getItemIndex(content), duration, removeNode, std::move(done));
}

// ---- geometry

float ZXScrollLayer::getMinPosition() const {
    // A horizontal list shows its end at its lowest x: a first page at 0, content of 1000 and a
    // view of 400 give -600, and a last space of 20 gives -620. Content shorter than the view does
    // not move this limit past the first page.
    if (isHScrollbox()) {
        float x = _firstPagePosition.x;
        return std::min(x, x - (_contentLengthX - _scrollRect.size.width)) - _lastSpace;
    }
    return _firstPagePosition.y - _firstSpace;
}

float ZXScrollLayer::getMaxPosition() const {
    if (isHScrollbox()) return _firstPagePosition.x + _firstSpace;
    // A vertical list moves up to show later items, so here the end is the largest y and the first
    // page the smallest.
    float y = _firstPagePosition.y;
    return std::max(y, y + (_contentLengthY - _scrollRect.size.height)) + _lastSpace;
}

// Gives a fraction between pages: with the first page at 0 and a view of 400, x = -600 is page
// 1.5. The upper end is held at the last page, but a list pulled back before its first page gives
// a negative number.
float ZXScrollLayer::getPageFromPosition(float position) const {
    float view = viewExtent();
    if (view <= 0 || _pageCount <= 0) return 0;
    float page =
        isHScrollbox() ? (_firstPagePosition.x - position) / view : (position - _firstPagePosition.y) / view;
    return page >= _pageCount ? _pageCount - 1 : page;
}

float ZXScrollLayer::getCurrentPage() const {
    // A paged list trusts the page it was last told to show; a free one works it out from where it
    // stands.
    return _pagedMode ? _currentPage : getPageFromPosition(axisPosition());
}

int ZXScrollLayer::getCurrentPageFirstItem() {
    int first = -1, last = -1;
    float offset = 0;
    if (!getPageItems(static_cast<int>(getCurrentPage()), &first, &last, &offset)) return -1;
    return first;
}

engine::Vec2 ZXScrollLayer::getLastPagePosition() const {
    return isHScrollbox() ? engine::Vec2(getMinPosition(), getPositionY())
                          : engine::Vec2(getPositionX(), getMaxPosition());
}

ZXScrollItem* ZXScrollLayer::getItem(int index) const {
    // Checked before the cast, which would turn a negative index into a huge one.
    if (index < 0) return nullptr;
    return _items.at(static_cast<std::size_t>(index));
}

ZXScrollItem* ZXScrollLayer::getItem(const engine::Node* content) const {
    return getItem(getItemIndex(content));
}

int ZXScrollLayer::getItemIndex(const engine::Node* content) const {
    if (!content) return -1;
    ZXScrollItem* item = getItem(content->getTag());
    // The tag only suggests an index; comparing the node keeps a foreign one with the same tag
    // from being taken for an item.
    return item && item->getContentNode() == content ? content->getTag() : -1;
}

void ZXScrollLayer::setScrollRect(const engine::Rect& rect) {
    _scrollRect = rect;
    // setClipArea also switches clipping on, so the earlier state is put back after it.
    bool clipping = isClipAreaEnabled();
    setClipArea(rect, true);
    setClipEnabled(clipping);
    _touchRect = rect;
    setCustomizeTouchRect(rect, true);
    updatePageCount();
    updateScrollPosition(0, 0);
}

void ZXScrollLayer::resetScrollRectWithBoundingBox() {
    // Set first, because setScrollRect settles the list at once against limits measured from this
    // position.
    _firstPagePosition = getPosition();
    setScrollRect(getBoundingBox());
}

void ZXScrollLayer::setScrollFirstLastSpace(float first, float last) {
    // Nothing moves here; the new limits count from the next time the list settles.
    _firstSpace = first;
    _lastSpace = last;
}

// The length is expected in the parent's units, with the layer's scale already applied.
void ZXScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox()) {
        _contentLengthX = length;
    } else {
        _contentLengthY = length;
    }
    updatePageCount();
}

void ZXScrollLayer::refreshScrollContent() {
    bool horizontal = isHScrollbox();
    float length = 0;
    for (ZXScrollItem* item : _items)
        length += (horizontal ? item->getWidth() : item->getHeight()) + _itemSpacing;
    setScrollContentLength(length * axisScale());
    // Brings a list that is now out of its limits, or on a page that is gone, back into range. A
    // paused list is left where it is.
    if (!_scrollPaused) updateScrollPosition(0, 0);
}

// ---- pages

bool ZXScrollLayer::getPageItems(int page, int* first, int* last, float* offset) {
    if (_items.empty()) return false;
    bool horizontal = isHScrollbox();
    float scale = axisScale();
    float view = viewExtent();
    float spanned = 0;  // extent + spacing, through the item
    float extents = 0;  // extent alone, through the item
    int firstItem = -1, lastItem = -1;
    float firstOffset = 0, lastBefore = 0;
    for (int i = 0; i < getItemCount(); ++i) {
        float extent = (horizontal ? _items[i]->getWidth() : _items[i]->getHeight()) * scale;
        float before = spanned;
        lastBefore = before;
        spanned += extent + _itemSpacing * scale;
        extents += extent;
        // An item opens the page when more than half of it lies beyond the page's start. With
        // items of 100 and a view of 250, item 2 is exactly half over, so it stays on page 0 and
        // page 1 opens with item 3 at offset 300.
        if (firstItem < 0 && extents - static_cast<float>(page) * view > extent / 2) {
            firstItem = i;
            firstOffset = before;
        }
        // The last item is the first to reach the page's end, with one point of tolerance for
        // rounding: items 0 to 2 make page 0 in the same example, and 3 to 4 page 1.
        if (lastItem < 0 && spanned >= static_cast<float>(page + 1) * view - 1) lastItem = i;
        if (firstItem >= 0 && lastItem >= 0) break;
    }
    // Past the content the page starts at the last item.
    if (firstItem < 0) {
        firstItem = getItemCount() - 1;
        firstOffset = lastBefore;
    }
    // When no item reaches the page's end the page runs to the end of the list; an item opening
    // the page after the last one found is a page by itself.
    if (lastItem < firstItem) lastItem = lastItem < 0 ? getItemCount() - 1 : firstItem;
    *first = firstItem;
    *last = lastItem;
    *offset = horizontal ? firstOffset - _firstPagePosition.x : firstOffset + _firstPagePosition.y;
    return true;
}

void ZXScrollLayer::runScrollAction(engine::FiniteTimeAction* move) {
    // Stopping the old action also drops its closing step, so an interrupted scroll reports no
    // stop of its own.
    stopActionByTag(kScrollActionTag);
    engine::Action* action =
        engine::Sequence::create(move, engine::CallFunc::create([this] { doEventScrollStoped(this); }));
    action->setTag(kScrollActionTag);
    runAction(action);
}

void ZXScrollLayer::showPage(int page, bool async, bool animate) {
    if (_items.empty()) return;
    int count = std::max(1, static_cast<int>(_pageCount));
    // A page out of range is held at the nearest end when page scrolling is animated, and wraps
    // round when it is not: of 3 pages, page 3 becomes 2 or 0.
    if (page < 0) {
        page = _pageScrollAnimation ? 0 : count - 1;
    } else if (page >= count) {
        page = _pageScrollAnimation ? count - 1 : 0;
    }
    _currentPage = static_cast<float>(page);
    int first = 0, last = 0;
    float offset = 0;
    getPageItems(page, &first, &last, &offset);
    if (_lazyLoad) lazyLoadPage(page, async);

    // The first page's position is already part of the offset, with the sign each axis needs: a
    // first page at x = 20 and an item starting at 300 give 280, so the list goes to -280.
    engine::Vec2 target =
        isHScrollbox() ? engine::Vec2(-offset, getPositionY()) : engine::Vec2(getPositionX(), offset);
    if (_pageScrollAnimation && animate) {
        runScrollAction(engine::EaseSineOut::create(engine::MoveTo::create(kPageDuration, target)));
    } else {
        stopActionByTag(kScrollActionTag);
        setPosition(target);
        // A jump reports its stop at once, before the page change below; an animated move reports
        // it when the move ends.
        doEventScrollStoped(this);
    }

    int previous = static_cast<int>(_previousPage);
    // Stored before the callback, so a handler that calls showPage again is compared with the new
    // page.
    _previousPage = static_cast<float>(page);
    _firstPageLoaded = true;
    // Settling back on the same page is not a page change.
    if (page != previous) {
        if (ZXTrackBar* bar = _trackBar.get()) bar->setSelectIndex(page);
        ZXPageChangeCallback callback = _onPageChange;
        if (callback) callback(this, page, previous);
    }
}

void ZXScrollLayer::showCurrPage(bool animate) {
    showPage(static_cast<int>(getCurrentPage()), true, animate);
}

void ZXScrollLayer::showNextPage() {
    showPage(static_cast<int>(getCurrentPage()) + 1, true, true);
}

void ZXScrollLayer::showPrevPage() {
    showPage(static_cast<int>(getCurrentPage()) - 1, true, true);
}

void ZXScrollLayer::loadFirstPageOnce(bool async, bool animate) {
    // Filling the list clears the flag. An empty list returns from showPage without setting it, so
    // a later call can still load the first page.
    if (!_firstPageLoaded) showPage(static_cast<int>(getCurrentPage()), async, animate);
}

void ZXScrollLayer::showPageAndHideOther(int page) {
    if (_items.empty()) return;
    showPage(page, _lazyLoad, false);
    int first = 0, last = 0;
    float offset = 0;
    // Reads _currentPage and not the argument, which showPage may have brought into range.
    // Neighbouring pages that lazy loading has just shown are hidden again.
    getPageItems(static_cast<int>(_currentPage), &first, &last, &offset);
    for (int i = 0; i < getItemCount(); ++i) {
        if (i < first || i > last) _items[i]->getContentNode()->setVisible(false);
    }
}

void ZXScrollLayer::showLast(bool async, bool animate) {
    if (_items.empty()) return;
    if (_pagedMode) {
        showPage(static_cast<int>(_pageCount) - 1, async, animate);
        return;
    }
    // A free list jumps to its end whatever animate says, then settles there, which loads its
    // pictures and reports the stop.
    stopActionByTag(kScrollActionTag);
    setPosition(withAxisPosition(isHScrollbox() ? getMinPosition() : getMaxPosition()));
    updateScrollPosition(0, 0);
}

void ZXScrollLayer::lazyLoadPage(int page, bool async) {
    if (_items.empty()) return;
    int count = std::max(1, static_cast<int>(_pageCount));
    // A page worked out from a position can be negative when the list is pulled before its start.
    page = std::clamp(page, 0, count - 1);
    int first = 0, last = 0, unused = 0;
    float offset = 0;
    // The loaded range runs from the first item of the page before to the last item of the page
    // after, so a turn to either side finds its pictures requested. Items outside it are hidden,
    // not unloaded.
    getPageItems(page == 0 ? 0 : page - 1, &first, &unused, &offset);
    getPageItems(page >= count - 1 ? page : page + 1, &unused, &last, &offset);
    for (int i = 0; i < getItemCount(); ++i) {
        engine::Node* node = _items[i]->getContentNode();
        if (i >= first && i <= last) {
            _items[i]->getContent()->loadSpriteTexture(async);
            node->setVisible(true);
        } else {
            node->setVisible(false);
        }
    }
}

// Decides where the list rests after a drag, or after a change when called with (0, 0). A paged
// list turns a page or returns; a free one flings on, goes back inside its limits or stays.
void ZXScrollLayer::updateScrollPosition(float distance, int64_t milliseconds) {
    if (!_pageScrollAnimation) return;
    bool horizontal = isHScrollbox();
    if (_pagedMode) {
        // Dragging left moves a horizontal list on to its next page, whereas a vertical one moves
        // on when dragged up, hence the opposite choices.
        if (distance < -kPageTurnDistance) {
            horizontal ? showNextPage() : showPrevPage();
        } else if (distance > kPageTurnDistance) {
            horizontal ? showPrevPage() : showNextPage();
        } else {
            showCurrPage(true);
        }
        return;
    }

    float position = axisPosition();
    float minimum = getMinPosition();
    float maximum = getMaxPosition();
    // Called with the resting place before the move starts, so pictures are requested while the
    // list is still on its way.
    auto loadAround = [this](float final) {
        if (_lazyLoad) lazyLoadPage(static_cast<int>(getPageFromPosition(final)), true);
    };

    // The lower bound also keeps a time of 0 from being divided by below.
    if (milliseconds >= 1 && milliseconds <= kFlingMaxMs && std::fabs(distance) > kFlingDistance) {
        engine::Size screen = engine::Director::getInstance()->getWinSize();
        float reach = horizontal ? screen.width : screen.height;
        // Integer division: a gesture of 201 ms or longer carries nothing on.
        auto factor = static_cast<float>(200 / milliseconds);
        // A drag of -80 in 50 ms has factor 4 and carries on by -320. From -500 with a lower limit
        // of -600 that would pass the end, so the list goes to -650, then back to -600.
        float target = std::clamp(position + factor * distance, minimum - reach, maximum + reach);
        engine::FiniteTimeAction* move = nullptr;
        if (target < minimum || target > maximum) {
            float limit = target < minimum ? minimum : maximum;
            float overshoot = target < minimum ? minimum - kOvershoot : maximum + kOvershoot;
            loadAround(limit);
            engine::FiniteTimeAction* out =
                _limitScroll ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0))
                             : engine::EaseSineIn::create(
                                   engine::MoveTo::create(kOvershootDuration, withAxisPosition(overshoot)));
            move = engine::Sequence::create(out, engine::EaseSineOut::create(engine::MoveTo::create(
                                                     kPageDuration, withAxisPosition(limit))));
        } else {
            loadAround(target);
            move =
                engine::EaseSineOut::create(engine::MoveTo::create(kPageDuration, withAxisPosition(target)));
        }
        runScrollAction(move);
        return;
    }

    if (position < minimum || position > maximum) {
        float limit = position < minimum ? minimum : maximum;
        loadAround(limit);
        runScrollAction(
            engine::EaseSineOut::create(engine::MoveTo::create(kSettleDuration, withAxisPosition(limit))));
        return;
    }
    // A list dragged by hand to another page needs that page's pictures too.
    loadAround(position);
    // Nothing is left to move, so the stop is reported directly.
    doEventScrollStoped(this);
}

// ---- limits and pause

void ZXScrollLayer::setLimitScroll(bool on, float marginAfter, float marginBefore) {
    _limitScroll = on;
    if (!on) {
        setMoveAbleRect(engine::Rect());
        return;
    }
    // The range is worked out once from the present limits; after a change of content or spaces
    // this has to be called again. With limits of -600 and 0, a margin before of 10 and one after
    // of 20, it runs from -610 to 20.
    float minimum = getMinPosition();
    float span = getMaxPosition() - minimum + marginBefore + marginAfter;
    setMoveAbleRect(isHScrollbox() ? engine::Rect(minimum - marginBefore, -10000, span, 20000)
                                   : engine::Rect(-10000, minimum - marginBefore, 20000, span));
}

void ZXScrollLayer::pauseScroll() {
    // A resume still pending would silently undo this pause.
    unschedule(kResumeKey);
    _scrollPaused = true;
    setHorizontalMove(false);
    setVerticalMove(false);
    setEnabled(false, false);
}

// Everything comes back together after the short delay, and only the list's own axis is released.
// Until then the list still counts as paused.
void ZXScrollLayer::resumeScroll() {
    scheduleOnce(
        [this](float) {
            _scrollPaused = false;
            if (isHScrollbox()) {
                setHorizontalMove(true);
            } else {
                setVerticalMove(true);
            }
            setEnabled(true, false);
        },
        kResumeDelay, kResumeKey);
}

// ---- selection and events

void ZXScrollLayer::setSelectedItem(int index) {
    if (index < -1 || index >= getItemCount()) {
        engine::log(engine::LogPriority::Warn, kLogTag, "setSelectedItem: no item %d of %d; none selected",
                    index, getItemCount());
        // An index of -1 clears the selection, and an unknown one is treated the same way.
        index = -1;
    }
    _preSelectedIndex = _selectedIndex;
    // The old item is cleared before the new one is marked, so selecting the same index again
    // leaves it selected.
    if (ZXScrollItem* old = getItem(_selectedIndex)) old->getContent()->setIsSelected(false);
    if (ZXScrollItem* now = getItem(index)) now->getContent()->setIsSelected(true);
    _selectedIndex = index;
}

void ZXScrollLayer::setSpriteItemSelectedSuffix(const std::string& suffix, const std::string& file) {
    // Only stored here; initWithItems hands the suffix to the items, so it has to be set before
    // the list is filled.
    _selectedSuffix = suffix;
    _selectedSuffixFile = file;
}

void ZXScrollLayer::setPageChangedTrackbar(ZXTrackBar* bar) {
    _trackBar = bar;
    if (!bar) return;
    bar->setCount(static_cast<int>(_pageCount));
    bar->setSelectIndex(static_cast<int>(getCurrentPage()));
    // A single page needs no bar.
    bar->setVisible(_pageCount > 1);
}

void ZXScrollLayer::setBackground(engine::Node* node, float x, float y) {
    // Held here, so a node that is also the old background survives its removal.
    engine::RefPtr<engine::Node> next(node);
    if (_background) _background->removeFromParentAndCleanup(true);
    _background = next;
    if (!node) return;
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    node->setPosition(x, y);
    addChild(node, kBackgroundZOrder);
}

void ZXScrollLayer::lockLayerJsonBackground() {
    // Starts the per-frame update only if the protected node exists by now, so the background has
    // to be in place before this call.
    if (hasProtectedNode()) scheduleUpdate();
}

void ZXScrollLayer::update(float dt) {
    ZXLayer::update(dt);
    if (!hasProtectedNode() || !isRunning()) return;
    if (getScene() != engine::Director::getInstance()->getRunningScene()) return;
    engine::Vec2 centre(_scrollRect.getMidX(), _scrollRect.getMidY());
    engine::Node* parent = getParent();
    engine::Vec2 world = parent ? parent->convertToWorldSpace(centre) : centre;
    // The view's centre is fixed in the parent's space, so its place in the layer changes with
    // every scroll: with the centre at 200 and the layer's origin at -600, unscaled, it is 800.
    // Setting it each frame makes the background seem to stand still.
    engine::Vec2 local = convertToNodeSpace(world);
    for (engine::Node* child : getProtectedNode()->getChildren()) {
        if (child->getTag() == kLayoutBackgroundTag) child->setPosition(local);
    }
}

void ZXScrollLayer::setIsPageScrollAni(bool on) {
    _pageScrollAnimation = on;
    // Switched off, the list cannot be dragged and updateScrollPosition does nothing; pages then
    // change by jumps through showPage.
    setMoveAble(on);
}

void ZXScrollLayer::onItemClick(engine::Node* node, ZXTouchEvent* event) {
    if (!event->touch) return;
    // An item can reach beyond the visible part of the list, so a click counts only inside the
    // touch rectangle.
    if (!_touchRect.containsPoint(parentPoint(this, event->touch->getLocation()))) return;
    // Done before the callback, which therefore already sees the new selection.
    if (_selectOnClick) setSelectedItem(node->getTag());
    ZXTouchCallback callback = _onItemClick;
    if (callback) callback(node, event);
}

void ZXScrollLayer::doEventScrollStoped(engine::Node* node) {
    // Called through a copy, so the handler may replace or clear itself while it runs.
    ZXScrollLayerCallback callback = _onScrollStoped;
    if (callback) callback(node);
}

// ---- the drag

bool ZXScrollLayer::doEventTouchAble(engine::Node* node, ZXTouchEvent* event) {
    // A finger put down catches a list that is still moving.
    stopActionByTag(kScrollActionTag);
    _lastTouchPoint = engine::Vec2(event->x, event->y);
    return ZXLayer::doEventTouchAble(node, event);
}

bool ZXScrollLayer::doEventWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    if (!_limitScroll && event->touch) {
        engine::Vec2 point = parentPoint(this, event->touch->getLocation());
        bool horizontal = isHScrollbox();
        float step = horizontal ? point.x - _lastTouchPoint.x : point.y - _lastTouchPoint.y;
        // Updated on every step, inside the limits too, so that a step is measured from the
        // previous event and not from the start of the drag.
        _lastTouchPoint = point;
        float position = axisPosition();
        float minimum = getMinPosition(), maximum = getMaxPosition();
        // Measured before this step is applied, so the step that first crosses an end is not yet
        // slowed. At 50 points beyond, a step of 10 moves the list by 10 * 50 / 100 = 5.
        float beyond = position < minimum ? minimum - position : position > maximum ? position - maximum : 0;
        if (beyond > 0) {
            // The further past the end, the less a step of the finger carries the list.
            float proposed = position + step * kResistance / (beyond + kResistance);
            (horizontal ? event->x : event->y) = proposed;
        }
    }
    return ZXLayer::doEventWillMoveTo(node, event);
}

void ZXScrollLayer::doEventMoveEnded(engine::Node* node, ZXTouchEvent* event) {
    ZXLayer::doEventMoveEnded(node, event);
    // A list disabled or paused during the drag stays where it was let go.
    if (!isEnabled() || _scrollPaused) return;
    updateScrollPosition(isHScrollbox() ? event->dx : event->dy, event->elapsed);
}

bool ZXScrollLayer::containsTouchLocation(engine::Touch* touch) {
    bool inNodeSpace = false, on = false;
    const engine::Rect& rect = getCustomizeTouchRect(&inNodeSpace, &on);
    // Filling sets this rectangle in the parent's space, so the touchable area stays put while the
    // layer moves under it. The content rectangle serves only while no such rectangle is on.
    if (on) {
        engine::Vec2 point = inNodeSpace ? parentPoint(this, touch->getLocation()) : touch->getLocation();
        return rect.containsPoint(point);
    }
    return getContentRectInNode().containsPoint(convertTouchToNodeSpace(touch));
}

void ZXScrollLayer::onEnter() {
    ZXLayer::onEnter();
    // Without animation, so the list is already in place when it appears. Entering again does not
    // return a used list to its first page.
    loadFirstPageOnce(true, false);
}
