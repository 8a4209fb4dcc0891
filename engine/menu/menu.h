#pragma once
// A menu: a window-sized layer whose children are menu items. A finger that goes
// down on an enabled, visible item selects it (and swallows the touch); moving
// selects the item under the finger instead; lifting it over the selected item
// activates that item. Items are found through their boxes in the menu's space,
// the last-drawn first.

#include <vector>

#include "engine/base/ref.h"
#include "engine/menu/menu_item.h"
#include "engine/scene/layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
  public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item being pressed, or null (also once it has left the menu).
    MenuItem* getSelectedItem() const;

    // Stacks the items top to bottom around the menu's origin, `padding` apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

  protected:
    Menu() = default;

  private:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    bool _enabled = true;
    bool _tracking = false;
    // One of the children; it may be removed, or die, while the finger is down.
    WeakRef<MenuItem> _selected;
    EventListenerTouchOneByOne* _listener = nullptr;  // held by the dispatcher while registered
};

}  // namespace engine
