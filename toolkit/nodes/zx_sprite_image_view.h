#pragma once
// ZXSpriteImageView: a ZXSprite that shows its picture through a nine-slice sprite held in
// its protected node, so the picture stretches over any content size (by its cap insets
// with nine-slicing on, as one scaled quad with it off). The base of ZXButton and the node
// the layout readers make for image views.
//
// With keepContentSize on, the first non-zero content size stays across every later
// picture and setContentSize call. The view always loads synchronously. A file the
// nine-slice sprite cannot load still gives a node (layouts look their nodes up by name),
// with a log line and `spriteLoaded` false; a later picture that cannot load (a missing
// pressed or disabled variant) leaves the one on screen.

#include "engine/render/nine_slice_sprite.h"
#include "toolkit/nodes/zx_sprite.h"

class ZXSpriteImageView : public ZXSprite {
  public:
    static ZXSpriteImageView* create();
    static ZXSpriteImageView* create(const std::string& file, bool premultiply = true);

    bool init() override;
    bool initWithFile(const std::string& file, bool premultiply) override;
    bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultiply) override;
    using ZXSprite::initWithFile;

    // The view never loads in the background, so there is nothing to finish.
    void asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter) override;
    void loadLazySpriteTexture() override;
    void loadSpriteTexture(bool async) override;
    using ZXSprite::loadSpriteTexture;
    // The picture of `file` is in: the view takes its size (or keeps the saved one).
    virtual void loadTextureAfter(const std::string& file);
    // A new nine-slice sprite in the protected node (the old one goes).
    void initScale9Sprite();
    // Fits the nine-slice sprite to the view's content size.
    void refreshScale9Sprite();

    void setCapInsets(const engine::Rect& insets);
    const engine::Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void keepContentSize(bool on) { _keepContentSize = on; }
    bool isKeepContentSize() const { return _keepContentSize; }
    const engine::Size& getSavedContentSize() const { return _savedContentSize; }
    // Null only before init.
    engine::NineSliceSprite* getScale9Sprite() const { return _scale9Sprite.get(); }

    // Ignored while keepContentSize holds a saved size.
    void setContentSize(const engine::Size& size) override;
    void setBlendFunc(const engine::BlendFunc& blend) override;
    void setGrayEnabled(bool on, bool recursive = false) override;
    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

  protected:
    ZXSpriteImageView() = default;
    // Loads the nine-slice sprite from the file; false (with a log line) when it cannot.
    bool initScale9File(const std::string& file, const engine::Rect* rect, bool premultiply);
    // Both initWithFile: a file that cannot load still gives a view, unloaded.
    bool initViewWithFile(const std::string& file, const engine::Rect* rect, bool premultiply);
    // Copies what every view clone shares.
    void copyViewInto(ZXSpriteImageView* copy, bool copyTouch, bool cloneOtherChildren);

    engine::RefPtr<engine::NineSliceSprite> _scale9Sprite;  // a child of the protected node
    bool _scale9Enabled = false;
    engine::Rect _capInsets;
    bool _keepContentSize = false;
    engine::Size _savedContentSize;
};
