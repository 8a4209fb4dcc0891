#pragma once
// MModelManager: dresses one skeleton character part by part.
//
// A part is changed in one of four ways: pixels written into (or blanked in) the slot's
// region of the shared atlas page, the slot's picture replaced by a whole image, a skin
// switch (the hair shapes), or a separate skeleton or sprite put in place of a
// placeholder of the character's layout and bound to a bone or slot, so it follows her.
// The layout is the skeleton's grandparent (the skeleton sits in a container node of a
// ZXLayerJson); without one, the setters that place nodes change nothing.
//
// Part ids are texts holding a number ("003"); an empty id is 0. The art follows fixed
// file patterns; a clothes picture that does not exist is "base/none.png".
//
// Position results: each setter that places something returns a world position where
// the scenes play their effect. Every such setter keeps its own process-wide last
// position, (-9999, -9999) at the start: a call that places its part returns and keeps
// the new position; one that places nothing, or finds exactly (0, 0), returns the kept
// one. Every setter does nothing (returning its kept position) without a skeleton.
//
// A plain object, cheap to make: scenes build one on the stack for a few calls. It does
// not own the skeleton. GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"

namespace engine {
class Node;
}  // namespace engine

class ZXLayerJson;
class ZXSkeletonAnimation;
struct DiyHairInfo;

class MModelManager {
  public:
    MModelManager() = default;
    virtual ~MModelManager() = default;

    virtual ZXSkeletonAnimation* getModelAnimation() const;
    // May be null; the manager then changes nothing.
    virtual void setModelAnimation(ZXSkeletonAnimation* skeleton);

    // ---- the body
    // Skins 1 to 5: body, legs and arms written from "game/anires/npc/npc%02d_<slot>.png",
    // the head ("tou") replaced by the skin's whole head picture. Other ids change nothing.
    void setSKin(const std::string& id);
    // The face model of the skin with the face drawn on it, captured and worn on "tou".
    void setFace(const std::string& skin, const std::string& face);

    // ---- hair
    // A non-zero id switches to skin "hair%02d" with the hair slots in setup pose; the
    // result is the head's world position plus (20, 80). Id 0 changes nothing.
    engine::Vec2 setHair(const std::string& id);
    // Hair 1 to 5: skin "hairdiy%02d", hair slots in setup pose. Returns the hair, or 0.
    int setDiyHairSkin(int hair);
    // Writes the colour's pictures into every attachment letter of the custom hair's
    // shape; both 1 to 5. The custom-hair record of that shape and colour, or null (and
    // nothing changed).
    DiyHairInfo* setDiyColor(int hair, int colour);
    // The custom hair of the key: its shape, its colour and a bow on each place; places
    // beyond its list lose their bow. Returns and keeps the head's position + (20, 80).
    engine::Vec2 setDiyHair(const std::string& key);
    // The bow placeholder "deco" + the digit before the first "_" of boneName (0 when
    // there is none) is hidden and unbound; a style above 0 puts bow skeleton style + 5
    // there, bound to the bone. The bone's world position, or (0, 0): nothing is kept.
    engine::Vec2 setDeco(const std::string& boneName, int style);
    // The hint that a bow can go on the bone: the deco placeholder plays the tips
    // particle there (a bow standing in it gives way to an empty node).
    void setDecoTips(const std::string& boneName);
    // Every slot whose name holds "hair": alpha 0 when hiding, full when showing.
    void hideHair(bool hide);
    void setHairToSetupPose();

    // ---- clothes and accessories
    engine::Vec2 setWaist(const std::string& id);  // "clothes1" to "clothes3"
    engine::Vec2 setPants(const std::string& id);  // "pants1" to "pants4"
    engine::Vec2 setDress(const std::string& id);  // "skirt1" to "skirt6"
    engine::Vec2 setNecklace(const std::string& id);
    engine::Vec2 setTiara(const std::string& id);     // "headwear1" to "headwear3"
    engine::Vec2 setEarrings(const std::string& id);  // "earringsL", "earringsR"
    engine::Vec2 setShoe(const std::string& id);      // "shoesl", "shoesr"
    engine::Vec2 setCloak(const std::string& id);
    // Index n >= 1 wears the saved mask at place n - 1 on the head, following its turn.
    // Returns and keeps the mask's world position.
    engine::Vec2 setMask(const std::string& index);
    // Takes off waist, pants, dress, necklace and mask and binds the apron to "body02".
    void setWashCloth(engine::Node* node);

    // ---- props, from the item "prop:" + id and its resource "first,last"
    engine::Vec2 setProp1(const std::string& id);  // hand
    engine::Vec2 setProp2(const std::string& id);  // ground
    engine::Vec2 setProp3(const std::string& id);  // special

    // The deco number of a bow place's bone name: the digit just before the first "_",
    // 0 when there is no such digit.
    static int decoNumberOf(const std::string& boneName);
    // The number a part id holds; 0 for an empty or non-numeric id.
    static int partNumber(const std::string& id);
    // Every kept position back to (-9999, -9999).
    static void resetKeptPositions();

  private:
    // The layout holding the character, or null.
    ZXLayerJson* layout() const;
    engine::Vec2 dressSlots(const char* prefix, int count, const std::string& id, engine::Vec2* kept);
    engine::Vec2 wholeImageSlots(const char* const* slots, int count, const char* filePrefix,
                                 const std::string& id, engine::Vec2* kept);
    void hidePlaceholder(const std::string& name) const;
    // Puts the skeleton `resource` in place of the placeholder, playing its first
    // animation, bound to the bone. False (nothing placed) for an empty resource, a
    // missing placeholder or a skeleton that cannot be made.
    bool placePiece(const std::string& resource, const std::string& placeholder, const std::string& bone,
                    engine::Vec2* position);
    bool switchSkin(const std::string& skin);

    engine::WeakRef<ZXSkeletonAnimation> _skeleton;
};
