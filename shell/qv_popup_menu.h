#pragma once
// QVPopupMenu: a toolbar with a main button that fans out a horizontal and a vertical list
// of buttons.
//
// Closed, only the main button and the fixed buttons show: a fixed button sits next to the
// main button at its place in its fixed list; the others hide behind the main button. Open,
// the k-th existing button of a list stands k steps from the main button, a step being the
// main button's size plus the button space, towards the middle of the window. The main
// button shows its "_opened" picture while open.
//
// A tap of the main button toggles the menu. The open, close and toggle operations can
// report the main button to the toolbar-level handling (music toggle, click function); a
// report never toggles the menu again. With auto-close on, a touch anywhere closes an open
// menu (reporting it) and still goes on to whatever is under it. The back key acts on the
// menu's 3103/3105/3104 button even while the closed menu hides it.

#include <vector>

#include "engine/math/vec2.h"
#include "shell/qv_toolbar.h"

class QVPopupMenu : public QVToolbar {
  public:
    static constexpr int kMainButtonTag = 3101;
    // Tag of the fan-out moves of the list buttons.
    static constexpr int kMoveActionTag = 9681;
    static constexpr float kMoveDuration = 0.2f;
    static constexpr const char* kOpenedSuffix = "_opened";

    static QVPopupMenu* create(ZXTouchCallback onClick);

    bool init(ZXTouchCallback onClick) override;
    void onMenuButtonClick(engine::Node* node, ZXTouchEvent* event) override;
    void onEnter() override;

    // The main button (addButton), tagged `tag`, which becomes the main tag.
    ZXButton* setMainButton(const std::string& file, float x, float y, int tag = kMainButtonTag,
                            float scale = 1, const std::string& suffix1 = "", const std::string& suffix2 = "",
                            int z = 0, int touchPriority = 0);
    // A button at (0, 0) and z 0 appended to the list.
    ZXButton* addHorizontalButton(const std::string& file, int tag, float scale = 1,
                                  const std::string& suffix1 = "", const std::string& suffix2 = "",
                                  int touchPriority = 0);
    ZXButton* addVerticalButton(const std::string& file, int tag, float scale = 1,
                                const std::string& suffix1 = "", const std::string& suffix2 = "",
                                int touchPriority = 0);
    // The same, also appended to the list's fixed buttons.
    ZXButton* addFixedHorizontalButton(const std::string& file, int tag, float scale = 1,
                                       const std::string& suffix1 = "", const std::string& suffix2 = "",
                                       int touchPriority = 0);
    ZXButton* addFixedVerticalButton(const std::string& file, int tag, float scale = 1,
                                     const std::string& suffix1 = "", const std::string& suffix2 = "",
                                     int touchPriority = 0);
    ZXButton* setVerticalMoreGameButton(const std::string& file, int tag, float scale = 1,
                                        const std::string& suffix1 = "", const std::string& suffix2 = "",
                                        int touchPriority = 0) {
        return addFixedVerticalButton(file, tag, scale, suffix1, suffix2, touchPriority);
    }

    // Animated. Nothing while open or without a main button.
    void openMenu(bool report = false);
    // Only while open, or with `force` (which closes at once, without animation).
    void closeMenu(bool report = false, bool force = false);
    void toggleMenu(bool report = false);
    bool isOpened() const { return _opened; }

    // An open menu closes (reporting it) and the button goes 0.5 s later; a closed menu
    // loses it at once. The tag leaves every list.
    void removeItem(int tag);

    // Each replaces and closes the lists at once.
    void setMainButtonTag(int tag);
    void setHorizontalButtonTags(const std::vector<int>& tags);
    void setVerticalButtonTags(const std::vector<int>& tags);
    int getMainButtonTag() const { return _mainTag; }
    const std::vector<int>& getHorizontalButtonTags() const { return _horizontalTags; }
    const std::vector<int>& getVerticalButtonTags() const { return _verticalTags; }
    int getHorizontalButtonCount() const { return static_cast<int>(_horizontalTags.size()); }
    int getVerticalButtonCount() const { return static_cast<int>(_verticalTags.size()); }

    void setButtonSpace(int space) { _buttonSpace = space; }
    int getButtonSpace() const { return _buttonSpace; }
    void setAutoCloseMenu(bool on) { _autoCloseMenu = on; }
    bool isAutoCloseMenu() const { return _autoCloseMenu; }

    // One step between the main button and the next button of each list.
    engine::Vec2 getHorizontalStep() const;
    engine::Vec2 getVerticalStep() const;

  protected:
    QVPopupMenu() = default;

  private:
    ZXButton* addListButton(std::vector<int>& tags, std::vector<int>* fixedTags, const std::string& file,
                            int tag, float scale, const std::string& suffix1, const std::string& suffix2,
                            int touchPriority);
    void open();
    void close(bool animated);
    void openList(const std::vector<int>& tags, const engine::Vec2& step);
    void closeList(const std::vector<int>& tags, const std::vector<int>& fixedTags, const engine::Vec2& step,
                   bool animated);
    void refreshMainImage();
    // The toolbar-level handling of a main-button click, without the toggle.
    void reportMainButton();

    int _mainTag = kMainButtonTag;
    engine::Size _mainSize;  // content size times scale
    std::vector<int> _horizontalTags;
    std::vector<int> _verticalTags;
    bool _opened = false;
    std::vector<int> _fixedHorizontalTags;
    std::vector<int> _fixedVerticalTags;
    int _buttonSpace = 10;
    bool _autoCloseMenu = false;
};
