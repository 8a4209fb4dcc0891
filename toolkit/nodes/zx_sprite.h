#pragma once
// ZXSprite: the engine's sprite with the ZXBase mix-in, the picture node of every scene.
//
// A sprite is loaded (a real picture, or a texture given at creation) or lazy: it shows the
// placeholder "base/none.png" until loadSpriteTexture brings its file in, now or on the
// engine's image-loading thread. The flag `spriteLoaded` is set as soon as a load is asked
// for, so a second request while one is pending does nothing; a load that fails (a missing
// or broken file) keeps the picture that was there and clears the flag again, so a later
// load retries. An init that fails on a sprite that shows nothing yet (a layout's) puts
// the placeholder in. The press and disabled looks swap the picture by a file-name suffix. A
// protected node, created on first use, is drawn over the sprite's own picture and under
// its children of z 0 or more, without being a child.

#include <string>

#include "engine/render/sprite.h"
#include "toolkit/nodes/protected_node_host.h"
#include "toolkit/nodes/zx_base.h"

class ZXSprite : public ProtectedNodeHost<engine::Sprite>, public ZXBase {
  public:
    // The placeholder a lazy or unloaded sprite shows.
    static constexpr const char* kPlaceholderFile = "base/none.png";

    // ---- creation; all return an autoreleased node or null
    static ZXSprite* create();
    // Null when the engine cannot load the file. With premultiply false the pixels stay
    // straight (decoded while the engine's premultiplication switch is off).
    static ZXSprite* create(const std::string& file, bool premultiply = true);
    static ZXSprite* spriteWithFile(const std::string& file) { return create(file, true); }
    static ZXSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    // The frame of the sprite-frame cache; the name becomes the sprite's file name.
    static ZXSprite* createWithSpriteFrameName(const std::string& name);
    // An empty sprite whose sprite-frame name is given later.
    static ZXSprite* createWithSpriteFrame();
    // A non-empty name is recorded as the file name.
    static ZXSprite* createWithTexture(engine::Texture2D* texture, const std::string& name = "");
    // A lazy sprite: the placeholder now, the file on the first loadSpriteTexture.
    static ZXSprite* spriteWithoutLoad(const std::string& file);

    ~ZXSprite() override;

    // ---- loading
    // The texture of an asynchronous (releaseAfter true) or synchronous load; null keeps
    // the picture. An asynchronous load holds a reference that this call gives back.
    virtual void asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter);
    virtual void asyncLoadFailCallback();
    // Puts the placeholder in and marks the sprite lazy.
    virtual void loadLazySpriteTexture();
    bool initWithFile(const std::string& file) override { return initWithFile(file, true); }
    bool initWithFile(const std::string& file, const engine::Rect& rect) override {
        return initWithFile(file, rect, true);
    }
    virtual bool initWithFile(const std::string& file, bool premultiply);
    virtual bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultiply);
    bool initWithSpriteFrameName(const std::string& name) override;
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    // Loads the file name when the sprite is lazy; nothing when it is loaded.
    void loadSpriteTexture(bool async) override;
    // Records the file, marks the sprite lazy and loads it.
    virtual void loadSpriteTexture(const std::string& file, bool async, bool premultiply);
    // "|" loads `file` itself; any other suffix goes before the extension of the file name.
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file, bool async) override;
    // "|" loads the normal file name; any other suffix is taken out of the file name.
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;
    // The placeholder again; the file name stays, so a later load brings the picture back.
    void unloadSpriteTexture() override;

    const std::string& getSpriteFileName() const { return _spriteFileName; }
    void setSpriteFileName(const std::string& file) { _spriteFileName = file; }
    bool isSpriteLoaded() const { return _spriteLoaded; }
    bool isFromSpriteFrame() const { return _fromSpriteFrame; }

    // ---- geometry
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;

    // Also applies the disabled look when a disabled suffix is set.
    void setEnabled(bool enabled, bool recursive = false) override;
    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

    // ---- engine node
    void onEnter() override;
    void onExit() override;
    void update(float dt) override { engine::Sprite::update(dt); }

  protected:
    ZXSprite();
    int zxInstanceType() const override { return 1; }
    // The end of an init by file or frame name; a failed one marks the sprite unloaded.
    bool initFinished(bool loaded);
    // Copies what every clone shares after the clone has its picture.
    void copySpriteInto(ZXSprite* copy, bool copyTouch, bool cloneOtherChildren);

    std::string _spriteFileName;
    bool _spriteLoaded = true;
    bool _fromSpriteFrame = false;
};
