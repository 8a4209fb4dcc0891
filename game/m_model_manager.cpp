/*
 * Dresses a skeleton character by swapping slot pictures, switching hair skins and binding bows,
 * masks and props to her bones. A setter turns its id into a number, builds a resource name from
 * it or looks up a record, applies it, and in most cases returns a world position where an effect
 * can be played. setModelAnimation must come first, and pieces that hang on bones also need the
 * skeleton to sit two levels below its layout. The returned positions are remembered in one
 * file-wide record, so a setter that places nothing returns the last known spot.
 */
#include "game/m_model_manager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"
#include "engine/skeleton/attachment.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"
#include "game/m_utils.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

const char* const kTag = "MModelManager";
const char* const kNone = "base/none.png";
const char* const kTipsParticle = "particles/tips.plist";
// Returned by a setter that has not yet placed anything, far from any usual screen position.
const engine::Vec2 kNoPosition(-9999, -9999);
// Where the scenes play their effect for a change of hair: above the face.
const engine::Vec2 kHairEffectOffset(20, 80);
const engine::Vec2 kWashClothOffset(-54.7f, -123.2f);
const float kDecoScale = 0.5f;
const float kMaskScale = 0.368f;
const float kFaceModelScale = 0.4f;
const float kFaceScale = 2.45f;
// The part of the scaled face model that becomes the head picture.
const engine::Rect kFaceCapture(-5.1f, -1.4f, 183, 241);

// One kept position per setter that places something.
struct KeptPositions {
    engine::Vec2 hair = kNoPosition, diyHair = kNoPosition, waist = kNoPosition, pants = kNoPosition,
                 dress = kNoPosition, necklace = kNoPosition, tiara = kNoPosition, earrings = kNoPosition,
                 shoe = kNoPosition, cloak = kNoPosition, mask = kNoPosition, prop1 = kNoPosition,
                 prop2 = kNoPosition, prop3 = kNoPosition;
};
// Shared by the whole file and not tied to a skeleton: positions from one character remain after
// setModelAnimation until resetKeptPositions is called.
KeptPositions kept;

// A position of exactly (0, 0) counts as not found and does not replace the kept one. With (300,
// 420) kept, a failed placement or a result of (0, 0) returns (300, 420); before the first success
// the result is (-9999, -9999).
engine::Vec2 keep(engine::Vec2* slot, bool placed, const engine::Vec2& position) {
    if (placed && !(position.x == 0 && position.y == 0)) *slot = position;
    return *slot;
}

// Text beyond 255 characters is cut off. The pattern must take one int here, and an int followed
// by a string in the overload below.
std::string format(const char* pattern, int n) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::string format(const char* pattern, int n, const std::string& s) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, n, s.c_str());
    return text;
}

std::string threeDigits(int n) {
    return format("%03d", n);
}

bool exists(const std::string& path) {
    return engine::FileUtils::getInstance().isFileExist(path);
}

// "game/anires/clothes/<slot>/<prefix>NN_<slot>.png", or the empty picture.
std::string clothesFile(const std::string& slot, const char* prefix, int n) {
    // Slot "skirt2" with prefix "clothes" and number 7 gives
    // "game/anires/clothes/skirt2/clothes07_skirt2.png". An empty id becomes number 0; when there
    // is no 00 picture for the slot, the result is the empty picture, which is how a garment is
    // taken off.
    char text[256];
    std::snprintf(text, sizeof text, "game/anires/clothes/%s/%s%02d_%s.png", slot.c_str(), prefix, n,
                  slot.c_str());
    return exists(text) ? std::string(text) : std::string(kNone);
}

// Matches anywhere in the name, so the plain hair slots and the "hairdiy" ones are both covered.
bool isHairSlot(const std::string& name) {
    return name.find("hair") != std::string::npos;
}

// Empty parts are dropped: "a:b::c" gives a, b and c, and an empty text gives no parts at all.
std::vector<std::string> splitLetters(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

ZXSkeletonAnimation* MModelManager::getModelAnimation() const {
    return _skeleton.get();
}

// Later calls work on this skeleton, and with null most of them do nothing or return a kept
// position. Clothes and props set on the previous one are not carried over.
void MModelManager::setModelAnimation(ZXSkeletonAnimation* skeleton) {
    _skeleton = skeleton;
}

// Reads the leading digits: "012" gives 12 and "7b" gives 7. An empty id, one that starts with a
// sign or a letter, and a value above 9999 give 0, which the setters treat as nothing chosen.
int MModelManager::partNumber(const std::string& id) {
    if (id.empty() || !std::isdigit(static_cast<unsigned char>(id[0]))) return 0;
    long value = std::strtol(id.c_str(), nullptr, 10);
    return value > 9999 ? 0 : static_cast<int>(value);
}

// Takes the single digit just before the first underscore: "2_left" gives 2, and "deco12_a" also
// gives 2. The result picks the "decoNN" placeholder in the layout, with 0 for a name without such
// a digit.
int MModelManager::decoNumberOf(const std::string& boneName) {
    std::size_t underscore = boneName.find('_');
    // No "_", or one at the start, names no place.
    if (underscore == std::string::npos || underscore == 0) return 0;
    char digit = boneName[underscore - 1];
    return std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : 0;
}

void MModelManager::resetKeptPositions() {
    kept = KeptPositions();
}

// Climbs from the skeleton to its container and from there to the layer. Returns null when the
// skeleton hangs anywhere else, and the setters that need placeholders then change nothing.
ZXLayerJson* MModelManager::layout() const {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    engine::Node* container = skeleton ? skeleton->getParent() : nullptr;
    return container ? dynamic_cast<ZXLayerJson*>(container->getParent()) : nullptr;
}

// ---- the body

void MModelManager::setSKin(const std::string& id) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    // Numbers outside 1 to 5 leave the character as she is. Number 3 puts "npc03_body.png" on the
    // body and the matching pictures on the limbs. The "tou" slot is written as well, so a face
    // drawn by setFace is replaced; call setFace after this.
    int n = partNumber(id);
    if (!skeleton || n < 1 || n > 5) return;
    for (const char* slot : {"body", "legl", "legr", "arml", "armr"})
        skeleton->setSlotAttachmentTexture(slot, format("game/anires/npc/npc%02d_%s.png", n, slot));
    skeleton->setSlotTexture("tou", format("game/anires/npc/npc%02d_%s.png", n, "tou"), "RGBA8888");
}

void MModelManager::setFace(const std::string& skin, const std::string& face) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return;
    // The number is not range-checked: an id that names no picture ends at the log below, with the
    // old face still in place.
    const std::string modelFile = format("game/01_character/faceModel/face%03d.png", partNumber(skin));
    engine::Sprite* model = engine::Sprite::create(modelFile);
    if (!model) {
        engine::log(engine::LogPriority::Warn, kTag, "set face: no face model %s", modelFile.c_str());
        return;
    }
    // The sprite has no parent to hold it, so this reference keeps it alive until the capture is
    // done.
    engine::RefPtr<engine::Sprite> hold(model);
    model->setScale(kFaceModelScale);
    const engine::Size size = model->getContentSize();
    if (engine::Sprite* drawn =
            engine::Sprite::create(format("game/01_character/npc_face%03d.png", partNumber(face)))) {
        // The drawn face inherits the model's scale, so it appears at 2.45 x 0.4 = 0.98 of its own
        // size. Its position is in the model's unscaled units: on a model of 450 x 600 it sits at
        // (225, 228). If its picture is missing, the model is captured without it.
        drawn->setScale(kFaceScale);
        drawn->setPosition(0.5f * size.width, 0.38f * size.height);
        model->addChild(drawn);
    }
    engine::Texture2D* captured = ZXUtils::captureScreen(model, kFaceCapture, false);
    if (!captured) {
        engine::log(engine::LogPriority::Warn, kTag, "set face: the face of %s could not be drawn",
                    modelFile.c_str());
        return;
    }
    skeleton->setSlotTexture("tou", captured);
}

// ---- hair

bool MModelManager::switchSkin(const std::string& skin) {
    // The caller must have checked the skeleton, as it is used here without a test. The skin is
    // looked up before anything changes, so an unknown name leaves the current hair untouched.
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    engine::Skeleton* posed = skeleton->getSkeleton();
    if (!posed->data()->findSkin(skin)) {
        engine::log(engine::LogPriority::Warn, kTag, "the character has no skin %s; her hair stays as it is",
                    skin.c_str());
        return false;
    }
    // Cleared first, so the new skin shows its own setup attachments.
    posed->setSkin(std::string());
    posed->setSkin(skin);
    // Only hair slots are reset, so the clothes she wears survive a change of hair.
    setHairToSetupPose();
    return true;
}

engine::Vec2 MModelManager::setHair(const std::string& id) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    // Id "7" selects skin "hair07". Number 0 and an unknown skin both return the earlier position,
    // so the result alone does not tell whether the hair changed.
    int n = partNumber(id);
    if (!skeleton || n == 0) return kept.hair;
    if (!switchSkin(format("hair%02d", n))) return kept.hair;
    // Read after the switch. With "tou" at (400, 600) the effect spot is (420, 680).
    return keep(&kept.hair, true, skeleton->getSlotWorldPosition("tou") + kHairEffectOffset);
}

// Returns the shape number on success and 0 when the number is outside 1 to 5, the skin is missing
// or there is no skeleton.
int MModelManager::setDiyHairSkin(int hair) {
    if (!_skeleton.get() || hair < 1 || hair > 5) return 0;
    return switchSkin(format("hairdiy%02d", hair)) ? hair : 0;
}

// For shape 3 and colour 2 the record is looked up under "003" and "002". Its variants text "a:b"
// then names slots "hairdiy03a" and "hairdiy03b", and the first gets "cloth02_hairdiy03a.png". The
// shape itself is not switched here, so setDiyHairSkin has to select the same one.
DiyHairInfo* MModelManager::setDiyColor(int hair, int colour) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton || hair < 1 || hair > 5 || colour < 1 || colour > 5) return nullptr;
    DiyHairInfo* record = MUtils::getDiyHairInfo(threeDigits(hair), threeDigits(colour));
    if (!record) return nullptr;
    for (const std::string& letter : splitLetters(record->variants)) {
        const std::string slot = format("hairdiy%02d%s", hair, letter);
        skeleton->setSlotAttachmentTexture(slot, format("game/anires/hair/cloth%02d_%s.png", colour, slot));
    }
    return record;
}

engine::Vec2 MModelManager::setDiyHair(const std::string& key) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    // An unknown key, like a missing skeleton, changes nothing and returns the earlier position.
    DiyHairInfo* record = skeleton ? MUtils::getDiyHairInfo(key) : nullptr;
    if (!record) return kept.diyHair;
    // Copies: the bows below must not depend on the record staying where it is.
    const DiyHairInfo hair = *record;
    int shape = partNumber(hair.hairId);
    // The shape comes before the colour because switching the skin puts the hair slots back to
    // their setup pose.
    setDiyHairSkin(shape);
    setDiyColor(shape, partNumber(hair.colourId));
    // A name missing from the end of the list clears that place, while an empty name leaves it as
    // it is. With the names "1_a" and "", place 1 gets its bow, place 2 is untouched and place 3
    // is cleared through "3_" with style 0. For a given name the placeholder follows from the
    // digit in it, not from its index in the list.
    for (int place = 1; place <= 3; ++place) {
        std::size_t i = static_cast<std::size_t>(place - 1);
        if (i < hair.decoNames.size()) {
            if (hair.decoNames[i].empty()) continue;
            setDeco(hair.decoNames[i], i < hair.decoStyles.size() ? hair.decoStyles[i] : 0);
        } else {
            setDeco(std::to_string(place) + "_", 0);
        }
    }
    return keep(&kept.diyHair, true, skeleton->getSlotWorldPosition("tou") + kHairEffectOffset);
}

// Returns the bone's world position, or (0, 0) when no bow was put on; unlike the clothes setters
// it keeps no earlier position. Each call first takes off what hangs at that place, so style 0 or
// below just removes the bow.
engine::Vec2 MModelManager::setDeco(const std::string& boneName, int style) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    ZXLayerJson* layer = layout();
    if (!skeleton || !layer) return engine::Vec2();
    const std::string name = format("deco%02d", decoNumberOf(boneName));
    engine::Node* placeholder = layer->getSubNode(name);
    if (!placeholder) return engine::Vec2();
    placeholder->setVisible(false);
    // Unbound before it is replaced, so the skeleton no longer drives a node that is about to
    // leave the layout.
    skeleton->removeBindNode(placeholder);
    if (style <= 0) return engine::Vec2();

    // Styles start at 1 and the files at 06, so style 1 loads "bowknot06" and style 3 loads
    // "bowknot08".
    const std::string file = format("game/skeleton/bowknot/bowknot%02d", style + 5);
    ZXSkeletonAnimation* bow = ZXSkeletonAnimation::createWithFile(file);
    if (!bow) {
        engine::log(engine::LogPriority::Warn, kTag, "set deco: no bow %s for %s", file.c_str(),
                    boneName.c_str());
        return engine::Vec2();
    }
    // The click animation plays once, and the looping idle is queued behind it.
    bow->playAnimation("aniClick", false, 0);
    bow->addAnimation("aniIdle", true, 0, 0);
    // The bow takes over the placeholder's name, so the next setDeco or setDecoTips for this place
    // finds the bow under it.
    layer->replaceSubNode(name, bow, true);
    bow->setVisible(true);
    bow->setScale(kDecoScale);
    if (!skeleton->bindNodeToBone(bow, boneName)) return engine::Vec2();
    return skeleton->getBoneWorldPosition(boneName);
}

void MModelManager::setDecoTips(const std::string& boneName) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    ZXLayerJson* layer = layout();
    if (!skeleton || !layer) return;
    const std::string name = format("deco%02d", decoNumberOf(boneName));
    engine::Node* node = layer->getSubNode(name);
    if (!node) return;
    skeleton->removeBindNode(node);
    // A bow already at this place is swapped for an empty node, so the hint shows without it. The
    // empty node takes the name and serves as the placeholder for a later bow.
    if (dynamic_cast<ZXSkeletonAnimation*>(node)) {
        engine::Node* empty = engine::Node::create();
        layer->replaceSubNode(name, empty, true);
        node = empty;
    }
    node->setVisible(true);
    node->setScale(kDecoScale);
    // A particle system found under this name is restarted, so repeated hints do not pile up on
    // one node.
    if (auto* tips = dynamic_cast<engine::ParticleSystem*>(node->getChildByName(kTipsParticle))) {
        tips->resetSystem();
    } else {
        ZXUtils::playParticle(kTipsParticle, node, 0, false, false);
    }
    skeleton->bindNodeToBone(node, boneName);
}

// Changes only the alpha of the slots, so the attachments stay and the same hair comes back when
// shown again. Showing sets the alpha to 1, whatever it was before.
void MModelManager::hideHair(bool hide) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return;
    for (const auto& slot : skeleton->getSkeleton()->slots())
        if (isHairSlot(slot->data().name)) slot->color.a = hide ? 0.0f : 1.0f;
}

void MModelManager::setHairToSetupPose() {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return;
    for (const auto& slot : skeleton->getSkeleton()->slots())
        if (isHairSlot(slot->data().name)) slot->setToSetupPose();
}

// ---- clothes and accessories

engine::Vec2 MModelManager::dressSlots(const char* prefix, int count, const std::string& id,
                                       engine::Vec2* keptSlot) {
    // Handles the slots named prefix plus 1 to count, passing over those the skeleton lacks.
    // "skirt" with count 6 covers "skirt1" to "skirt6". Each slot looks up its own file, so a
    // garment may fill some of them and leave the rest empty.
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return *keptSlot;
    int n = partNumber(id);
    for (int i = 1; i <= count; ++i) {
        const std::string slotName = prefix + std::to_string(i);
        engine::Slot* slot = skeleton->findSlot(slotName);
        if (!slot) continue;
        const std::string file = clothesFile(slotName, "clothes", n);
        engine::Attachment* shown = slot->attachment();
        // A region shows the whole picture in its box; a mesh keeps its shape, so its
        // pixels are written in place.
        if (shown && shown->type() == engine::AttachmentType::Region) {
            // A region slot also accepts the empty picture, so it needs no separate blank case. A
            // mesh has its pixels blanked instead, which takes the old garment off without
            // changing the shape.
            skeleton->setSlotTexture(slotName, file, "RGBA8888");
        } else if (file == kNone) {
            skeleton->setSlotAttachmentTextureBlank(slotName);
        } else {
            skeleton->setSlotAttachmentTexture(slotName, file);
        }
    }
    // The first slot alone decides the position. It is read even when a garment has no picture for
    // it, so taking clothes off also updates the kept value.
    const std::string first = prefix + std::string("1");
    return keep(keptSlot, skeleton->findSlot(first) != nullptr, skeleton->getSlotWorldPosition(first));
}

// An id with no pictures, such as an empty one, empties these slots; setWashCloth uses that to
// undress her.
engine::Vec2 MModelManager::setWaist(const std::string& id) {
    return dressSlots("clothes", 3, id, &kept.waist);
}

// Leaves the dress slots alone, so a caller that wants one or the other has to clear the other
// itself.
engine::Vec2 MModelManager::setPants(const std::string& id) {
    return dressSlots("pants", 4, id, &kept.pants);
}

engine::Vec2 MModelManager::setDress(const std::string& id) {
    return dressSlots("skirt", 6, id, &kept.dress);
}

// Has its own code because the slot is named without a number. The picture goes into the
// attachment in place, with no case for a region.
engine::Vec2 MModelManager::setNecklace(const std::string& id) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton || !skeleton->findSlot("necklace")) return kept.necklace;
    const std::string file = clothesFile("necklace", "clothes", partNumber(id));
    if (file == kNone) {
        skeleton->setSlotAttachmentTextureBlank("necklace");
    } else {
        skeleton->setSlotAttachmentTexture("necklace", file);
    }
    return keep(&kept.necklace, true, skeleton->getSlotWorldPosition("necklace"));
}

engine::Vec2 MModelManager::wholeImageSlots(const char* const* slots, int count, const char* filePrefix,
                                            const std::string& id, engine::Vec2* keptSlot) {
    // For slots that show a whole picture, so the attachment type is not checked and the empty
    // picture is set like any other. The first slot in the list supplies the position, and slots
    // the skeleton lacks are passed over.
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return *keptSlot;
    int n = partNumber(id);
    for (int i = 0; i < count; ++i)
        if (skeleton->findSlot(slots[i]))
            skeleton->setSlotTexture(slots[i], clothesFile(slots[i], filePrefix, n), "RGBA8888");
    return keep(keptSlot, skeleton->findSlot(slots[0]) != nullptr, skeleton->getSlotWorldPosition(slots[0]));
}

engine::Vec2 MModelManager::setTiara(const std::string& id) {
    static const char* const kSlots[] = {"headwear1", "headwear2", "headwear3"};
    return wholeImageSlots(kSlots, 3, "clothes", id, &kept.tiara);
}

// The effect position comes from "earringsL", the first slot in the list, though both sides are
// dressed.
engine::Vec2 MModelManager::setEarrings(const std::string& id) {
    static const char* const kSlots[] = {"earringsL", "earringsR"};
    return wholeImageSlots(kSlots, 2, "clothes", id, &kept.earrings);
}

// These files use the prefix "cloth" where the other accessories use "clothes": id "4" gives
// "cloth04_shoesl.png".
engine::Vec2 MModelManager::setShoe(const std::string& id) {
    static const char* const kSlots[] = {"shoesl", "shoesr"};
    return wholeImageSlots(kSlots, 2, "cloth", id, &kept.shoe);
}

void MModelManager::hidePlaceholder(const std::string& name) const {
    // Hides whatever node now bears the name, which may be a piece from an earlier placePiece
    // call. It stays bound to its bone but is not shown.
    ZXLayerJson* layer = layout();
    if (engine::Node* node = layer ? layer->getSubNode(name) : nullptr) node->setVisible(false);
}

engine::Vec2 MModelManager::setCloak(const std::string& id) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    ZXLayerJson* layer = layout();
    if (!skeleton || !layer) return kept.cloak;
    // Hidden before the id is looked at, so an id that gives 0 takes the cloak off. The earlier
    // position is still returned then.
    hidePlaceholder("cloak");
    int n = partNumber(id);
    engine::Vec2 position;
    bool placed =
        n > 0 && placePiece(format("game/skeleton/clothes/cloak/cloak%02d", n), "cloak", "cloak", &position);
    return keep(&kept.cloak, placed, position);
}

engine::Vec2 MModelManager::setMask(const std::string& index) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    ZXLayerJson* layer = layout();
    if (!skeleton || !layer) return kept.mask;
    auto* sprite = dynamic_cast<engine::Sprite*>(layer->getSubNode("mask"));
    if (sprite) sprite->setVisible(false);
    // Ids count from 1 and the records from 0: "3" reads record 2. An id that gives 0, or one
    // without a record, leaves the mask hidden.
    int n = partNumber(index);
    const MaskInfo* mask = n >= 1 ? MUtils::getMaskInfo(n - 1) : nullptr;
    if (!mask || !sprite) return kept.mask;

    skeleton->removeBindNode(sprite);
    const std::string file = MUtils::getMaskPath(mask->name);
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(file);
    if (!texture) {
        engine::log(engine::LogPriority::Warn, kTag, "set mask: cannot load %s", file.c_str());
        return kept.mask;
    }
    sprite->setTexture(texture);
    // Masks can differ in size, so the rect is set to the full size of the new picture.
    sprite->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
    // The record's x and y are the point of the picture that sits on the slot, as fractions of its
    // size.
    sprite->setAnchorPoint(engine::Vec2(mask->x, mask->y));
    sprite->setVisible(true);
    sprite->setScale(kMaskScale);
    texture->setAntiAliasTexParameters();
    if (!skeleton->bindNodeToSlotAttachment(sprite, "tou", "", true, false)) return kept.mask;
    // Placed now rather than on the next frame, so the position is where she wears it.
    skeleton->update(0);
    engine::Node* parent = sprite->getParent();
    // The sprite's position is in its parent's space, while the other setters return world
    // positions, so it is converted.
    engine::Vec2 world = parent ? parent->convertToWorldSpace(sprite->getPosition()) : sprite->getPosition();
    return keep(&kept.mask, true, world);
}

void MModelManager::setWashCloth(engine::Node* node) {
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return;
    // Empty ids take these pieces off. Hair, cloak, tiara, earrings, shoes and props stay on, and
    // a null node just undresses her without binding a cloth.
    setWaist("");
    setPants("");
    setDress("");
    setNecklace("");
    setMask("");
    if (node) skeleton->bindNodeToBone(node, "body02", kWashClothOffset);
}

// ---- props

bool MModelManager::placePiece(const std::string& resource, const std::string& placeholderName,
                               const std::string& bone, engine::Vec2* position) {
    // Puts a newly made skeleton piece in the place of a named layout node and hangs it on a bone.
    // The position is written only on success, so callers must check the result before they use
    // it.
    ZXSkeletonAnimation* skeleton = _skeleton.get();
    ZXLayerJson* layer = layout();
    if (resource.empty() || !skeleton || !layer) return false;
    engine::Node* placeholder = layer->getSubNode(placeholderName);
    if (!placeholder) return false;
    // Made before the old node is touched, so a resource that cannot be loaded leaves the layout
    // as it was.
    ZXSkeletonAnimation* piece = ZXSkeletonAnimation::createWithFile(resource);
    if (!piece) {
        engine::log(engine::LogPriority::Warn, kTag, "cannot make %s for %s", resource.c_str(),
                    placeholderName.c_str());
        return false;
    }
    MUtils::playDefaultAnimation(piece, true);
    // The old node is unbound while it is still in the layout; the new piece then takes its name
    // and can itself be replaced by the next call.
    skeleton->removeBindNode(placeholder);
    layer->replaceSubNode(placeholderName, piece, true);
    piece->setVisible(true);
    if (!skeleton->bindNodeToBone(piece, bone)) return false;
    *position = skeleton->getBoneWorldPosition(bone);
    return true;
}

engine::Vec2 MModelManager::setProp1(const std::string& id) {
    if (!_skeleton.get() || !layout()) return kept.prop1;
    // Hidden before the lookup, so an unknown id puts the prop away and returns the earlier
    // position.
    hidePlaceholder("h");
    const OtherLockItem* item = MUtils::getOtherLockItem("prop:" + id);
    if (!item) return kept.prop1;
    engine::Vec2 position;
    // Variant 4 hangs on a bone of its own; the other variants share "guadian".
    const char* bone = partNumber(item->variantId) == 4 ? "guadian2" : "guadian";
    bool placed = placePiece(item->firstResource(), "h", bone, &position);
    return keep(&kept.prop1, placed, position);
}

engine::Vec2 MModelManager::setProp2(const std::string& id) {
    if (!_skeleton.get() || !layout()) return kept.prop2;
    // Variants use different placeholders, so all four are hidden first; otherwise a prop from
    // another group would stay beside the new one.
    for (const char* name : {"ga", "gb", "gb_up", "gc"})
        hidePlaceholder(name);
    const OtherLockItem* item = MUtils::getOtherLockItem("prop:" + id);
    if (!item) return kept.prop2;
    engine::Vec2 position;
    bool placed = false;
    switch (partNumber(item->variantId)) {
        case 1:
        case 3:
        case 5:
        case 10:
            placed = placePiece(item->lastResource(), "ga", "ground_a", &position);
            break;
        case 6:
        case 7:
        case 9: {
            // Two pieces share the bone "ground_b". The position comes from the lower piece, and
            // the upper one's result is ignored, so its failure does not affect what is returned.
            placed = placePiece(item->lastResource(), "gb", "ground_b", &position);
            engine::Vec2 upper;
            placePiece(item->firstResource(), "gb_up", "ground_b", &upper);
            break;
        }
        case 2:
        case 4:
        case 8:
            placed = placePiece(item->firstResource(), "gc", "ground_c", &position);
            break;
        default:
            break;
    }
    return keep(&kept.prop2, placed, position);
}

engine::Vec2 MModelManager::setProp3(const std::string& id) {
    if (!_skeleton.get() || !layout()) return kept.prop3;
    // Six placeholders can hold parts of an earlier choice, and one variant fills at most two of
    // them, so all are hidden before the new one is placed.
    for (const char* name : {"a_up", "a_down", "b_up", "b_down", "c", "d"})
        hidePlaceholder(name);
    const OtherLockItem* item = MUtils::getOtherLockItem("prop:" + id);
    if (!item) return kept.prop3;
    engine::Vec2 position;
    bool placed = false;
    // The result is the last piece placed, the upper piece of "b" not counted.
    auto put = [&](const std::string& resource, const char* placeholder, const char* bone, bool counts) {
        engine::Vec2 at;
        if (placePiece(resource, placeholder, bone, &at) && counts) {
            position = at;
            placed = true;
        }
    };
    switch (partNumber(item->variantId)) {
        case 1:
        case 4:
        case 8:
        case 9:
        case 10:
            // Both halves hang on "special_a". The second normally supplies the position; if it
            // cannot be placed, the first half's position stands.
            put(item->firstResource(), "a_up", "special_a", true);
            put(item->lastResource(), "a_down", "special_a", true);
            break;
        case 2:
        case 6:
            // If the lower piece fails, the earlier position is returned even when the upper one
            // was placed, because the upper does not count.
            put(item->lastResource(), "b_down", "special_b", true);
            put(item->firstResource(), "b_up", "special_b", false);
            break;
        case 3:
        case 5:
            put(item->firstResource(), "d", "special_d", true);
            break;
        case 7:
            put(item->firstResource(), "c", "special_c", true);
            break;
        default:
            break;
    }
    // A variant outside 1 to 10 reaches this point with nothing placed: the old pieces are hidden
    // and the earlier position is returned.
    return keep(&kept.prop3, placed, position);
}
