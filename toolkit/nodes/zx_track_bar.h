#pragma once
// ZXTrackBar: the page indicator under a list, a row of dots of which one shows the
// selected picture. The bar honours its anchor point, (0.5, 0.5), so it is placed by its
// centre. Dot i is the child tagged i; the selected-dot sprite lies over the row at z 1
// and the dot it covers is hidden.

#include <string>

#include "toolkit/nodes/zx_layer.h"

namespace engine {
class Sprite;
}

class ZXTrackBar : public ZXLayer {
  public:
    static ZXTrackBar* create();
    bool init() override;

    // The file names are copied. Rebuilds the row.
    void setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale = 1,
                       float spacing = 0);
    // Ignored for n <= 0. Rebuilds the row and selects the second dot; the owner of the bar
    // selects the real one right after.
    void setCount(int n);
    int getCount() const { return _count; }
    // Ignored outside 0..count-1.
    void setSelectIndex(int index);
    int getSelectedIndex() const { return _selectedIndex; }

    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getSelectedFile() const { return _selectedFile; }
    float getDotScale() const { return _dotScale; }
    float getDotSpacing() const { return _spacing; }

    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

  protected:
    ZXTrackBar() = default;
    // Builds the dots and the selected-dot sprite from the files, scale and spacing.
    void recreateSprites();

  private:
    int _selectedIndex = -1;
    int _count = 0;
    std::string _normalFile;
    std::string _selectedFile;
    float _dotScale = 1;
    float _spacing = 0;
    engine::Sprite* _selectedSprite = nullptr;  // a child of the bar; null when the row is empty
};
