#pragma once
// ZXScrollLayer: a ZXLayer whose whole content moves along one axis under the finger,
// clipped to a view rectangle; the thumbnail lists, tool trays and page views of the game.
// ZXHScrollLayer scrolls horizontally, ZXVScrollLayer vertically.
//
// The list is the dragged node: the ZXBase drag model with absolute moves on the list's
// axis. Its content nodes are touch-aware children that do not swallow touches (and, when
// the list has a fixed touch priority, take the next lower number so they are asked
// first), so a tap reaches the item while a drag moves the list.
//
// Geometry. The view (scroll rectangle) and the touch rectangle are in the list's parent
// space, and so is the clip; the list's position while showing the start of its content
// is the first-page position. Items are laid out in the list's own space along the axis,
// each taking its extent plus the item spacing. The list may move between
// getMinPosition() and getMaxPosition() on its axis; a drag past either end meets a
// growing resistance and the list settles back when released (the rubber band).
//
// Pages are view lengths of content. A list either scrolls freely (a fling carries it
// on, then it settles) or, in paged mode, settles on the page the drag chose. Every
// settle, fling and page move runs as the action tagged kScrollActionTag, so a new touch
// or move stops the one running.
//
// Items are owned by the list's vector; item i's content node is a child of the list with
// tag i. Out-of-range indexes give null (getItem), -1 (the index look-ups) or nothing at
// all; an empty list shows no page.

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/math/color.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_item.h"

namespace engine {
class FiniteTimeAction;
}
class ZXTrackBar;

using ZXPageChangeCallback = std::function<void(engine::Node* list, int newPage, int oldPage)>;
using ZXScrollLayerCallback = std::function<void(engine::Node* list)>;

class ZXScrollLayer : public ZXLayer {
  public:
    // The action that settles, flings and pages the list.
    static constexpr int kScrollActionTag = 3101;
    // The tag of the layout's background nodes kept still by lockLayerJsonBackground.
    static constexpr int kLayoutBackgroundTag = 32020;
    static constexpr int kBackgroundZOrder = -1000;
    // Counter that makes the keys of the insert and remove one-shots unique.
    static int s_scheduleNo;

    ~ZXScrollLayer() override;
    bool init() override;

    // ---- filling
    // Replaces the items and every child. `touchRect` may be null (the view is used).
    // Without a press look when pressOpacity is 255 and pressColor white. With
    // itemTouchRects a layer content is hit over its whole slot across the touch rectangle.
    // Negative spacing counts as 0. False only when the list cannot be set up.
    bool initWithItems(const engine::RefVector<ZXScrollItem>& items, const engine::Rect& viewRect,
                       const engine::Rect* touchRect, bool lazyLoad, uint8_t pressOpacity,
                       const engine::Color3B& pressColor, bool clickable, bool itemTouchRects, bool clip,
                       float spacing = 0, float firstOffset = 0);
    // Builds the items from the list's own touch-aware children, each taking the slot
    // between the midpoints to its neighbours; the view is the list's bounding box.
    bool initWithSubNodes(bool clip);
    // Inserts at the index (clamped to 0..count); the items after it move one slot on over
    // `duration` after `delay`, and then the new content takes its slot, `done` runs and
    // the content length is refreshed. Returns the slot position of the new content.
    engine::Vec2 insertItem(int index, ZXScrollItem* item, float duration = 0,
                            ZXScrollLayerCallback done = nullptr, float delay = 0);
    engine::Vec2 addItem(ZXScrollItem* item, float duration = 0, ZXScrollLayerCallback done = nullptr,
                         float delay = 0);
    // Appends the item at once, with no slot rule, anchor change, animation or schedule:
    // the caller has chosen where its content goes (the game's thumbnail lists, through
    // MVScrollLayer::my_addItem, stack items by their own spacing rule). The content gets
    // the item's index as its tag, becomes a child of the list when it is not one yet
    // (leaving its old parent without clean-up), is placed at `position` in the list's space
    // and saves it; then the content length is refreshed (refreshScrollContent). Returns
    // the index, or -1 with a log line for a null item or an item already in the list.
    int appendItem(ZXScrollItem* item, const engine::Vec2& position);
    // Nothing at all (not even `done`) for an index outside 0..count-1 or an absent item.
    void removeItem(int index, float duration = 0, bool removeNode = true,
                    ZXScrollLayerCallback done = nullptr);
    void removeItem(ZXScrollItem* item, float duration = 0, bool removeNode = true,
                    ZXScrollLayerCallback done = nullptr);
    void removeItem(engine::Node* content, float duration = 0, bool removeNode = true,
                    ZXScrollLayerCallback done = nullptr);

    // ---- geometry and paging
    // The allowed range of the list's position on its axis.
    float getMinPosition() const;
    float getMaxPosition() const;
    // Fractional; at or past the page count it gives the last page.
    float getPageFromPosition(float position) const;
    // In paged mode the page shown last; otherwise the page of the current position.
    float getCurrentPage() const;
    // The first item of the current page; -1 for an empty list.
    int getCurrentPageFirstItem();
    float getPageCount() const { return _pageCount; }
    const engine::Vec2& getFirstPagePosition() const { return _firstPagePosition; }
    engine::Vec2 getLastPagePosition() const;
    const engine::Rect& getScrollRect() const { return _scrollRect; }
    const engine::Rect& getTouchRect() const { return _touchRect; }
    const engine::RefVector<ZXScrollItem>& getItems() const { return _items; }
    // Null outside 0..count-1.
    ZXScrollItem* getItem(int index) const;
    // The item whose content is the node; null when none.
    ZXScrollItem* getItem(const engine::Node* content) const;
    // The node's tag when it is the content of an item, else -1.
    int getItemIndex(const engine::Node* content) const;
    int getItemCount() const { return static_cast<int>(_items.size()); }
    float getContentLengthX() const { return _contentLengthX; }
    float getContentLengthY() const { return _contentLengthY; }
    float getItemSpacing() const { return _itemSpacing; }
    void setItemSpacing(float spacing) { _itemSpacing = spacing < 0 ? 0 : spacing; }
    bool isSubNodesMode() const { return _subNodesMode; }

    // View, clip area (clipping keeps its on or off) and touch rectangle; then settles.
    void setScrollRect(const engine::Rect& rect);
    // The current position becomes the first page's and the bounding box the view.
    void resetScrollRectWithBoundingBox();
    // Extra room before the first and after the last item.
    void setScrollFirstLastSpace(float first, float last);
    float getScrollFirstSpace() const { return _firstSpace; }
    float getScrollLastSpace() const { return _lastSpace; }
    // The content length on the list's axis; the page count follows it.
    void setScrollContentLength(float length);
    // Length from the items' extents and spacing; settles unless paused.
    void refreshScrollContent();

    // An empty list shows no page. Pages below 0 or past the last clamp with page
    // animation on and wrap around with it off.
    void showPage(int page, bool async = true, bool animate = true);
    void showCurrPage(bool animate = true);
    void showNextPage();
    void showPrevPage();
    // Shows the current page while no page was shown yet; the list does it on entering.
    void loadFirstPageOnce(bool async = true, bool animate = false);
    // Shows the page at once and hides every item outside it.
    void showPageAndHideOther(int page);
    void showLast(bool async = true, bool animate = true);
    // Loads and shows the items of the page and its neighbours; hides the others.
    void lazyLoadPage(int page, bool async = true);
    // The settle after a drag of `distance` points lasting `milliseconds`: a page turn in
    // paged mode, otherwise a fling or the rubber band back to the range.
    void updateScrollPosition(float distance, int64_t milliseconds);

    // On: the drag is held to the range (margins beyond it allowed), without a rubber band.
    void setLimitScroll(bool on, float marginAfter = 0, float marginBefore = 0);
    bool isLimitScroll() const { return _limitScroll; }
    // Stops drags at once; resumeScroll lets them back 0.1 s later. A pause cancels a
    // resume still pending.
    void pauseScroll();
    void resumeScroll();
    bool isScrollPaused() const { return _scrollPaused; }

    // ---- selection and events
    // -1 selects none; another index outside the items logs and selects none.
    void setSelectedItem(int index);
    int getSelectedItem() const { return _selectedIndex; }
    int getPreSelectedItem() const { return _preSelectedIndex; }
    void setOnItemClick(ZXTouchCallback callback) { _onItemClick = std::move(callback); }
    void setOnPageChange(ZXPageChangeCallback callback) { _onPageChange = std::move(callback); }
    void setOnScrollStoped(ZXScrollLayerCallback callback) { _onScrollStoped = std::move(callback); }
    // Copied; handed to every content by the next initWithItems.
    void setSpriteItemSelectedSuffix(const std::string& suffix, const std::string& file = "");
    // Held weakly; shown only for more than one page and kept on the shown page. Null clears.
    void setPageChangedTrackbar(ZXTrackBar* bar);
    ZXTrackBar* getPageChangedTrackbar() const { return _trackBar.get(); }
    // Replaces the background (the old one leaves with clean-up); null only removes it.
    void setBackground(engine::Node* node, float x = 0, float y = 0);
    engine::Node* getBackground() const { return _background.get(); }
    // Keeps the layout's background nodes (the protected node's children tagged 32020)
    // still at the view's centre while the content moves.
    void lockLayerJsonBackground();

    void setFirstPageLoaded(bool loaded) { _firstPageLoaded = loaded; }
    bool isFirstPageLoaded() const { return _firstPageLoaded; }
    void setLazyLoad(bool on) { _lazyLoad = on; }
    bool isLazyLoad() const { return _lazyLoad; }
    void setPagedMode(bool on) { _pagedMode = on; }
    bool isPagedMode() const { return _pagedMode; }
    void setSelectOnClick(bool on) { _selectOnClick = on; }
    bool isSelectOnClick() const { return _selectOnClick; }
    bool getIsPageScrollAni() const { return _pageScrollAnimation; }
    // Also makes the list move-able or not.
    void setIsPageScrollAni(bool on);

    // ---- the drag, through the mix-in's hooks
    bool doEventTouchAble(engine::Node* node, ZXTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, ZXTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, ZXTouchEvent* event) override;
    // The first item, last item and offset of a page; false for an empty list.
    virtual bool getPageItems(int page, int* first, int* last, float* offset);
    // Raised whenever the list comes to rest; calls the scroll-stopped callback.
    virtual void doEventScrollStoped(engine::Node* node);
    virtual bool isHScrollbox() const = 0;
    // The list position on its axis that brings the item into view.
    virtual float getItemScrollPosition(int index) = 0;
    // With a customize rectangle in node space, tested in the parent's space: the list
    // moves, the rectangle stays with the view.
    bool containsTouchLocation(engine::Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

  protected:
    ZXScrollLayer() = default;

    // A click of a content made clickable by initWithItems.
    void onItemClick(engine::Node* node, ZXTouchEvent* event);
    // The position on the axis; the other coordinate is kept.
    float axisPosition() const;
    engine::Vec2 withAxisPosition(float position) const;
    float viewExtent() const;
    float contentLength() const;
    float axisScale() const;
    void updatePageCount();
    // Runs the settle action, replacing a running one.
    void runScrollAction(engine::FiniteTimeAction* move);
    // Where a content goes in slot `index` on the axis, by the layout's rule.
    float slotPosition(int index) const;

    bool _lazyLoad = false;
    engine::RefVector<ZXScrollItem> _items;
    bool _subNodesMode = false;
    engine::Rect _scrollRect;  // parent space
    engine::Rect _touchRect;   // parent space
    float _contentLengthX = 0;
    float _contentLengthY = 0;
    float _pageCount = 0;  // a whole number
    float _currentPage = 0;
    float _previousPage = 0;
    int _selectedIndex = -1;
    int _preSelectedIndex = -2;
    float _itemSpacing = 0;  // never negative
    float _firstOffset = 0;  // room before the first slot, in the list's space
    engine::RefPtr<engine::Node> _background;
    ZXTouchCallback _onItemClick;
    ZXPageChangeCallback _onPageChange;
    ZXScrollLayerCallback _onScrollStoped;
    engine::WeakRef<ZXTrackBar> _trackBar;
    std::string _selectedSuffix;
    std::string _selectedSuffixFile;
    bool _scrollPaused = false;
    bool _limitScroll = false;
    engine::Vec2 _firstPagePosition;
    engine::Vec2 _lastTouchPoint;  // parent space
    float _firstSpace = 0;
    float _lastSpace = 0;
    bool _pagedMode = false;
    bool _selectOnClick = false;
    bool _pageScrollAnimation = true;
    bool _firstPageLoaded = false;
};
