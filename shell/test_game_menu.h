#pragma once
// TestGameMenu: the debug menu that jumps to any registered scene. It lists the names of
// the scene numbers 1 to 20 in two columns; an item switches to its scene through the
// scene switch when the registry has one, and does nothing for a number without a scene
// (13, 14, 16 to 20 in the game). "Back" closes it. It opens only from the scene base's
// opener, which exists only in builds with M_DEBUG. GL thread only.

#include "toolkit/nodes/zx_layer.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine

class TestGameMenu : public ZXLayer {
  public:
    static constexpr int kFirstNumber = 1;
    static constexpr int kLastNumber = 20;
    static constexpr const char* kTitle = "Test Menu";
    static constexpr const char* kBackText = "Back";
    static constexpr const char* kOpenerText = "[菜=单]";
    static constexpr float kTitleFontSize = 28;
    static constexpr int kOpenerFontSize = 24;
    // The opener's place on the scene base's top layer.
    static constexpr int kOpenerZ = 10000;

    // A new menu in a modal dialog (removed on close) on the running scene, shown with the
    // fade; null without a running scene.
    static TestGameMenu* show();
    static TestGameMenu* create();

    // The scene base's opener: a menu at (0, 0) with one item at the visible area's left
    // edge and middle height that runs show().
    static engine::Menu* createOpener();

    bool init() override;

    engine::Menu* getMenu() const { return _menu; }
    // The item of a scene number from 1 to 20, or null.
    engine::MenuItem* getItem(int number) const;
    engine::MenuItem* getBackItem() const { return _back; }

  protected:
    TestGameMenu() = default;

  private:
    void onItem(int number);
    void onBack();

    engine::Menu* _menu = nullptr;      // a child
    engine::MenuItem* _back = nullptr;  // a child of the menu
};
