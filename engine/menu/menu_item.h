#pragma once
// Menu items: a node with a click callback that a menu selects while a finger is on
// it and activates when the finger is lifted over it. Label items show a label and
// grow a little while selected; font items make their label from the menu font.

#include <functional>
#include <string>

#include "engine/math/color.h"
#include "engine/scene/node.h"

namespace engine {

class Label;

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);

    // Runs the callback when the item is enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setCallback(const Callback& callback) { _callback = callback; }

    // The item's box in its parent's space: where a touch selects it.
    Rect rect() const;

  protected:
    MenuItem() = default;

    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

class MenuItemLabel : public MenuItem {
  public:
    // Null for a null label. The label becomes the item's child at its bottom-left.
    static MenuItemLabel* create(Label* label, const Callback& callback = nullptr);

    Label* getLabel() const { return _label; }
    void setString(const std::string& text);
    const std::string& getString() const;
    // Grayed by default.
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    const Color3B& getDisabledColor() const { return _disabledColor; }

    // Zoom to 1.2 of the item's scale over 0.1 s while selected, back when unselected.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Action tag of the zoom.
    static constexpr int kZoomActionTag = 0xc0c05002;

  protected:
    MenuItemLabel() = default;
    bool initWithLabel(Label* label, const Callback& callback);
    void fitToLabel();

    Label* _label = nullptr;  // a child, kept by the child list
    Color3B _colorBackup = Color3B::WHITE;
    Color3B _disabledColor{126, 126, 126};
    float _originalScale = 1;
};

// A label item in the menu font: the system font stand-in at the menu font size.
class MenuItemFont : public MenuItemLabel {
  public:
    static constexpr int kDefaultFontSize = 32;

    static MenuItemFont* create(const std::string& text, const Callback& callback = nullptr);

    // The defaults for items made afterwards; the state reset restores them.
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    // This item's own size and name.
    void setFontSizeObj(int size);
    int getFontSizeObj() const;
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const;

  protected:
    MenuItemFont() = default;
};

}  // namespace engine
