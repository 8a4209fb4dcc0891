/*
 * Turns skeleton JSON into a SkeletonData and stops at the first thing that is wrong. A Reader
 * lives for one read and fills the data part by part, in an order where later parts look up by
 * name what earlier ones stored. Positions and lengths are multiplied by the scale on the way in,
 * while angles, factors and weights are kept as they are. The attachment loader creates the
 * attachments and the reader fills in their geometry. A failure travels up as false or null, the
 * half-built data is dropped, and the caller gets null with the message in _error.
 */
#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/platform/file_utils.h"
#include "engine/readers/json.h"
#include "engine/skeleton/attachment_loader.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/text_fields.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine {

SkeletonJson::SkeletonJson(AttachmentLoader& loader) : _loader(loader) {}

// _loader is bound to the loader that _ownLoader holds, so _ownLoader must be initialized first.
// Members are initialized in the order the class declares them, whatever the order written here,
// so the declarations must keep _ownLoader ahead of _loader.
SkeletonJson::SkeletonJson(std::shared_ptr<Atlas> atlas)
    : _ownLoader(std::make_unique<AtlasAttachmentLoader>(std::move(atlas))), _loader(*_ownLoader) {}

// Defined here, where the loader's type is complete, because deleting through the unique_ptr needs
// the full type.
SkeletonJson::~SkeletonJson() = default;

namespace {

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// A number from the file as an error names it: whole numbers without a fraction, and any
// size at all (a cast to an integer type would overflow for the hostile ones).
std::string numberText(float value) {
    char text[32];
    // Seven significant digits in the shorter of the two notations: 3 prints as 3, 2.5 as 2.5 and
    // 1e20 as 1e+20. Because large values switch to an exponent, the text stays well within the 32
    // bytes.
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

// The nearest int, for numbers the runtime only keeps.
int saturatedInt(double value) {
    // The comparison is negated so that NaN, which compares false with everything, also ends here
    // and does not reach the cast. In between the limits the cast drops the fraction, so 7.9 gives
    // 7 and -7.9 gives -7, while 1e12 gives INT_MAX.
    if (!(value > INT_MIN)) return INT_MIN;
    if (value >= INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// One read: the document, the data being built and the first error. Every step
// returns false once something is wrong, and the error names the place.
struct Reader {
    AttachmentLoader& loader;
    float scale;
    SkeletonData& data;
    std::string error;

    // A linked mesh whose parent is still to be found. The skin owns the mesh by the time the link
    // is resolved, and the pointer stays good because moving the unique_ptr does not move the
    // mesh. An empty `skin` stands for the default skin, and `where` keeps the place in the file
    // for an error that is only found later.
    struct PendingLink {
        MeshAttachment* mesh;
        std::string skin;
        int slotIndex;
        std::string parent;
        std::string where;
    };
    std::vector<PendingLink> links;

    // Keeps only the first message, as later ones tend to be consequences of it. Returning false
    // lets a caller report and stop in one statement; functions that return a pointer call it and
    // then return null themselves.
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }

    // An absent key is a success that leaves *out untouched, so the colour the caller put there
    // stays as the default. The digits are parsed into a local array first, so a malformed colour
    // does not change *out either.
    bool readColor(const JsonItem& item, const char* key, Color4F* out, const std::string& where) {
        const JsonItem* value = item.get(key);
        if (!value) return true;
        float rgba[4];
        if (!value->isString() || !text::parseHexColor(value->asString(), rgba))
            return fail(where + ": colour " + quoted(value->asString()) + " is not RRGGBBAA hexadecimal");
        *out = Color4F(rgba[0], rgba[1], rgba[2], rgba[3]);
        return true;
    }

    // A null array counts as an empty list and succeeds, so callers that need a certain length
    // must check it themselves. `factor` is 1 for lists that hold indices, counts or uvs, and the
    // scale for deform offsets. After a failure *out may hold the numbers that came before the bad
    // one.
    bool readFloats(const JsonItem* array, float factor, std::vector<float>* out, const std::string& where) {
        out->clear();
        if (!array) return true;
        if (!array->isArray()) return fail(where + " must be an array of numbers");
        out->reserve(array->size());
        for (const auto& item : *array) {
            if (!item->isNumber()) return fail(where + " must be an array of numbers");
            out->push_back(item->asFloat() * factor);
        }
        return true;
    }

    // Null has two meanings: the section is absent, which is fine, or it has the wrong type, which
    // sets `error`. Callers must therefore look at `error` before they treat null as an absent
    // section.
    const JsonItem* section(const JsonItem& root, const char* name, JsonType type) {
        const JsonItem* item = root.get(name);
        if (!item) return nullptr;
        if (item->type() != type) {
            fail(std::string("\"") + name + "\" must be " +
                 (type == JsonType::Array ? "an array" : "an object"));
            return nullptr;
        }
        return item;
    }

    // ---- header, bones, slots, constraints, events

    bool readHeader(const JsonItem& root) {
        const JsonItem* header = root.get("skeleton");
        // A file without a header is accepted and keeps the defaults of SkeletonData, such as 30
        // frames per second.
        if (!header) return true;
        if (!header->isObject()) return fail("\"skeleton\" must be an object");
        data.hash = header->getString("hash");
        data.version = header->getString("spine");
        // The bounds are lengths in the file's units and take the scale like the bones do: at
        // scale 0.5 a width of 200 is stored as 100.
        data.x = header->getFloat("x") * scale;
        data.y = header->getFloat("y") * scale;
        data.width = header->getFloat("width") * scale;
        data.height = header->getFloat("height") * scale;
        data.fps = header->getFloat("fps", 30);
        data.imagesPath = header->getString("images");
        return true;
    }

    bool readBones(const JsonItem& root) {
        const JsonItem* bones = section(root, "bones", JsonType::Array);
        if (!error.empty()) return false;
        // At least one bone is required because slots and constraints must name one, and the first
        // bone serves as the root.
        if (!bones || bones->size() == 0) return fail("the skeleton has no bones");
        for (const auto& item : *bones) {
            if (!item->isObject()) return fail("each bone must be an object");
            std::string name = item->getString("name");
            std::string where = "bone " + quoted(name);
            if (name.empty()) return fail("a bone has no name");
            // Parents, slots, constraints and timelines refer to bones by name, so a second bone
            // of the same name could not be reached by them.
            if (data.findBone(name)) return fail(where + " is defined twice");
            auto bone = std::make_unique<BoneData>();
            // The index equals the bone's place in data.bones, since the bone is appended at the
            // end of this same pass. Bone timelines store this number and weighted vertices are
            // checked against the same range, so the list must not be reordered later.
            bone->index = static_cast<int>(data.bones.size());
            bone->name = name;
            if (const JsonItem* parent = item->get("parent")) {
                // Only bones already appended can be found, so a parent listed later, or the bone
                // itself, counts as missing. This is what guarantees that parents come before
                // children and that the hierarchy has no cycles.
                bone->parent = data.findBone(parent->asString());
                if (!bone->parent)
                    return fail(where + ": parent bone " + quoted(parent->asString()) +
                                " does not exist (parents are listed before their children)");
            } else if (!data.bones.empty()) {
                return fail(where + " has no parent; only the first bone may be the root");
            }
            // Length and position take the scale. Rotation and shear are angles, and scaleX and
            // scaleY are factors that default to 1, so those stay as the file gives them.
            bone->length = item->getFloat("length") * scale;
            bone->x = item->getFloat("x") * scale;
            bone->y = item->getFloat("y") * scale;
            bone->rotation = item->getFloat("rotation");
            bone->scaleX = item->getFloat("scaleX", 1);
            bone->scaleY = item->getFloat("scaleY", 1);
            bone->shearX = item->getFloat("shearX");
            bone->shearY = item->getFloat("shearY");
            if (const JsonItem* mode = item->get("transform")) {
                static constexpr std::pair<const char*, TransformMode> kModes[] = {
                    {"normal", TransformMode::Normal},
                    {"onlyTranslation", TransformMode::OnlyTranslation},
                    {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
                    {"noScale", TransformMode::NoScale},
                    {"noScaleOrReflection", TransformMode::NoScaleOrReflection},
                };
                // The names must match exactly, including case; an unknown one is an error instead
                // of a silent fall back to the normal mode.
                auto found = std::find_if(std::begin(kModes), std::end(kModes),
                                          [&](const auto& m) { return mode->asString() == m.first; });
                if (found == std::end(kModes))
                    return fail(where + ": unknown transform mode " + quoted(mode->asString()));
                bone->transformMode = found->second;
            } else {
                // These two flags count only when the bone has no "transform" key, so a named mode
                // wins over them. With both flags true nothing is assigned and the bone keeps the
                // default mode of BoneData.
                bool rotation = item->getBool("inheritRotation", true),
                     scaled = item->getBool("inheritScale", true);
                if (!rotation && !scaled) {
                    bone->transformMode = TransformMode::OnlyTranslation;
                } else if (!rotation) {
                    bone->transformMode = TransformMode::NoRotationOrReflection;
                } else if (!scaled) {
                    bone->transformMode = TransformMode::NoScale;
                }
            }
            data.bones.push_back(std::move(bone));
        }
        return true;
    }

    bool readSlots(const JsonItem& root) {
        const JsonItem* slots = section(root, "slots", JsonType::Array);
        if (!error.empty()) return false;
        if (!slots) return true;
        for (const auto& item : *slots) {
            if (!item->isObject()) return fail("each slot must be an object");
            std::string name = item->getString("name");
            std::string where = "slot " + quoted(name);
            if (name.empty()) return fail("a slot has no name");
            if (data.findSlot(name)) return fail(where + " is defined twice");
            auto slot = std::make_unique<SlotData>();
            // The slot's place in the file is also its place in the setup draw order. Skins, slot
            // timelines and draw order keys all refer to slots by this index.
            slot->index = static_cast<int>(data.slots.size());
            slot->name = name;
            std::string boneName = item->getString("bone");
            // Works because the bones were read before. The slot keeps a plain pointer, which
            // stays good while data.bones grows or moves, as each bone is a separate heap object
            // owned by the data.
            slot->bone = data.findBone(boneName);
            if (!slot->bone) return fail(where + ": bone " + quoted(boneName) + " does not exist");
            if (!readColor(*item, "color", &slot->color, where)) return false;
            // A value that is not a string, such as null, gives an empty attachment name and is
            // not an error.
            if (const JsonItem* attachment = item->get("attachment"))
                slot->attachmentName = attachment->isString() ? attachment->asString() : "";
            std::string blend = item->getString("blend", "normal");
            if (blend == "normal") {
                slot->blendMode = SlotBlendMode::Normal;
            } else if (blend == "additive") {
                slot->blendMode = SlotBlendMode::Additive;
            } else if (blend == "multiply") {
                slot->blendMode = SlotBlendMode::Multiply;
            } else if (blend == "screen") {
                slot->blendMode = SlotBlendMode::Screen;
            } else {
                return fail(where + ": unknown blend mode " + quoted(blend));
            }
            data.slots.push_back(std::move(slot));
        }
        return true;
    }

    // Accepts either a "bones" array or a single "bone" name; the single name is looked at only
    // when "bones" is missing or not an array. The bones are appended in file order, which the IK
    // check on parent and child relies on. At least one bone and an existing target are required.
    bool readConstraintBones(const JsonItem& item, const std::string& where,
                             std::vector<const BoneData*>* bones, const BoneData** target) {
        const JsonItem* list = item.get("bones");
        if (list && list->isArray()) {
            for (const auto& name : *list) {
                const BoneData* bone = data.findBone(name->asString());
                if (!bone) return fail(where + ": bone " + quoted(name->asString()) + " does not exist");
                bones->push_back(bone);
            }
        } else if (const JsonItem* one = item.get("bone")) {
            const BoneData* bone = data.findBone(one->asString());
            if (!bone) return fail(where + ": bone " + quoted(one->asString()) + " does not exist");
            bones->push_back(bone);
        }
        if (bones->empty()) return fail(where + " constrains no bone");
        std::string targetName = item.getString("target");
        *target = data.findBone(targetName);
        if (!*target) return fail(where + ": target bone " + quoted(targetName) + " does not exist");
        return true;
    }

    bool readConstraints(const JsonItem& root) {
        if (const JsonItem* ik = section(root, "ik", JsonType::Array)) {
            for (const auto& item : *ik) {
                auto constraint = std::make_unique<IkConstraintData>();
                constraint->name = item->getString("name");
                std::string where = "IK constraint " + quoted(constraint->name);
                // Without an "order" value the constraint gets its place in its own list: the
                // first IK constraint gets 0, the second 1. Transform constraints are counted
                // separately in the same way.
                constraint->order = item->getInt("order", static_cast<int>(data.ikConstraints.size()));
                if (!readConstraintBones(*item, where, &constraint->bones, &constraint->target)) return false;
                if (constraint->bones.size() > 2) return fail(where + " takes one or two bones");
                // With two bones the order matters: bones[0] must be the direct parent of
                // bones[1]. A grandparent, or the same pair listed child first, is refused.
                if (constraint->bones.size() == 2 && constraint->bones[1]->parent != constraint->bones[0])
                    return fail(where + ": the second bone must be a child of the first");
                constraint->mix = item->getFloat("mix", 1);
                // The flag is stored as a sign, 1 or -1. The IK timeline keys use the same form,
                // so the two can stand in for each other.
                constraint->bendDirection = item->getBool("bendPositive", true) ? 1 : -1;
                data.ikConstraints.push_back(std::move(constraint));
            }
        }
        // An "ik" entry of the wrong type makes section() return null and skips the block above
        // just as an absent one does; only this check tells them apart.
        if (!error.empty()) return false;
        if (const JsonItem* transform = section(root, "transform", JsonType::Array)) {
            for (const auto& item : *transform) {
                auto constraint = std::make_unique<TransformConstraintData>();
                constraint->name = item->getString("name");
                std::string where = "transform constraint " + quoted(constraint->name);
                constraint->order = item->getInt("order", static_cast<int>(data.transformConstraints.size()));
                if (!readConstraintBones(*item, where, &constraint->bones, &constraint->target)) return false;
                constraint->translateMix = item->getFloat("translateMix", 1);
                // The offsets are distances and take the scale, while translateMix is a proportion
                // and does not.
                constraint->offsetX = item->getFloat("x") * scale;
                constraint->offsetY = item->getFloat("y") * scale;
                data.transformConstraints.push_back(std::move(constraint));
            }
        }
        if (!error.empty()) return false;
        // An empty "path" list is let through, so only files that really contain path constraints
        // are refused.
        if (const JsonItem* paths = root.get("path"))
            if (paths->size() > 0) return fail("path constraints are not supported");
        return true;
    }

    bool readEvents(const JsonItem& root) {
        const JsonItem* events = section(root, "events", JsonType::Object);
        if (!error.empty()) return false;
        if (!events) return true;
        for (const auto& item : *events) {
            auto event = std::make_unique<SkeletonEventData>();
            // Events are keyed by name in an object, so the name comes from the key and not from a
            // field. The values read here are defaults that a key of an event timeline may
            // replace.
            event->name = std::string(item->name());
            event->intValue = item->getInt("int");
            event->floatValue = item->getFloat("float");
            event->stringValue = item->getString("string");
            data.events.push_back(std::move(event));
        }
        return true;
    }

    // ---- skins and attachments

    bool readVertexData(const JsonItem& item, VertexAttachment& attachment, std::size_t plainLength,
                        const std::string& where) {
        std::vector<float> values;
        // Read with factor 1 because the weighted layout mixes positions with counts, bone indices
        // and weights, which must not be scaled. Each branch below scales just the positions.
        if (!readFloats(item.get("vertices"), 1, &values, where + ": vertices")) return false;
        if (values.size() == plainLength) {
            for (float& v : values)
                v *= scale;
            attachment.vertices = std::move(values);
            attachment.setVertexCount(static_cast<int>(plainLength / 2));
            return true;
        }
        // Weighted: per vertex a bone count, then bone index, x, y, weight per bone.
        int vertexCount = 0;
        std::size_t i = 0;
        while (i < values.size()) {
            // The count is checked before use: it must be a whole number, not negative, and its
            // bones need four numbers each from what is left. A vertex with 2 bones needs 8 more
            // numbers after the count. The product is taken in double so that a huge count cannot
            // overflow, and NaN fails the comparison with its floor.
            float count = values[i++];
            if (count < 0 || count != std::floor(count) ||
                static_cast<double>(count) * 4 > static_cast<double>(values.size() - i))
                return fail(where + ": weighted vertices end inside vertex " + std::to_string(vertexCount));
            attachment.bones.push_back(static_cast<int>(count));
            for (int n = 0; n < static_cast<int>(count); ++n) {
                float bone = values[i];
                // The index is tested while it is still a float, since casting a value outside the
                // range of int is undefined. Past this point each stored index is valid for
                // data.bones.
                if (bone < 0 || bone >= static_cast<float>(data.bones.size()) || bone != std::floor(bone))
                    return fail(where + ": weighted vertex " + std::to_string(vertexCount) +
                                " names bone index " + numberText(bone) + ", which does not exist");
                // The two output lists run side by side: `bones` gets the count and then the
                // indices, `vertices` gets x, y and weight per bone. At scale 0.5 the input 1, 3,
                // 10, 20, 1 adds 1, 3 to `bones` and 5, 10, 1 to `vertices`.
                attachment.bones.push_back(static_cast<int>(bone));
                attachment.vertices.push_back(values[i + 1] * scale);
                attachment.vertices.push_back(values[i + 2] * scale);
                attachment.vertices.push_back(values[i + 3]);
                i += 4;
            }
            ++vertexCount;
        }
        // A mesh must have one weighted vertex per uv pair, so 8 uv numbers call for 4 vertices. A
        // plain length of 0, as for a bounding box that gives no vertex count, leaves nothing to
        // compare with, and the number found in the data is taken.
        if (plainLength > 0 && static_cast<std::size_t>(vertexCount) * 2 != plainLength)
            return fail(where + ": " + std::to_string(vertexCount) + " weighted vertices for " +
                        std::to_string(plainLength / 2) + " uvs");
        attachment.setVertexCount(vertexCount);
        return true;
    }

    // Creates one attachment through the loader and fills it in from the file. Null means that
    // fail() has already been called, so the caller just passes the failure on. Ownership goes to
    // the caller, which hands the attachment to the skin.
    std::unique_ptr<Attachment> readAttachment(const JsonItem& item, Skin& skin, int slotIndex,
                                               const std::string& key, const std::string& where) {
        if (!item.isObject()) {
            fail(where + " must be an object");
            return nullptr;
        }
        // The defaults chain: the name falls back to the key in the skin, and the path falls back
        // to the name. A key "hat" with the name "hat-red" and no path is therefore looked for as
        // "hat-red".
        std::string name = item.getString("name", key);
        std::string path = item.getString("path", name);
        std::string type = item.getString("type", "region");
        std::string loaderError;
        if (type == "region") {
            auto region = loader.newRegionAttachment(skin, name, path, &loaderError);
            // The loader reports a failure by returning null and putting its reason in
            // loaderError; the place in the file is added here because the loader is not told
            // about it.
            if (!region) {
                fail(where + ": " + loaderError);
                return nullptr;
            }
            region->x = item.getFloat("x") * scale;
            region->y = item.getFloat("y") * scale;
            region->scaleX = item.getFloat("scaleX", 1);
            region->scaleY = item.getFloat("scaleY", 1);
            region->rotation = item.getFloat("rotation");
            // The default size of 32 is in the file's units and is scaled too, so at scale 0.5 a
            // region without a width becomes 16 wide.
            region->width = item.getFloat("width", 32) * scale;
            region->height = item.getFloat("height", 32) * scale;
            if (!readColor(item, "color", &region->color, where)) return nullptr;
            region->updateOffset();
            return region;
        }
        // All four type names share one path. Whether the mesh is weighted is decided by the
        // length of its vertex list in readVertexData, and whether it is linked by the "parent"
        // key, so the type name alone settles neither, except that "linkedmesh" demands a parent.
        if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
            auto mesh = loader.newMeshAttachment(skin, name, path, &loaderError);
            if (!mesh) {
                fail(where + ": " + loaderError);
                return nullptr;
            }
            if (!readColor(item, "color", &mesh->color, where)) return nullptr;
            mesh->width = item.getFloat("width") * scale;
            mesh->height = item.getFloat("height") * scale;
            if (item.get("parent") || type == "linkedmesh") {
                std::string parent = item.getString("parent");
                if (parent.empty()) {
                    fail(where + ": a linked mesh needs a parent");
                    return nullptr;
                }
                mesh->inheritDeform = item.getBool("deform", true);
                // The parent may be in a skin that has not been read yet, so only a note is kept
                // here. The mesh is returned without uvs, vertices or triangles of its own, and
                // readSkins() connects it to its parent once all the skins are in place.
                links.push_back({mesh.get(), item.getString("skin"), slotIndex, parent, where});
                return mesh;
            }
            // The uvs have to come first: their number is the plain length by which readVertexData
            // tells the two vertex layouts apart.
            if (!readFloats(item.get("uvs"), 1, &mesh->regionUVs, where + ": uvs")) return nullptr;
            if (mesh->regionUVs.size() % 2 != 0) {
                fail(where + ": uvs must come in pairs");
                return nullptr;
            }
            if (!readVertexData(item, *mesh, mesh->regionUVs.size(), where)) return nullptr;
            std::vector<float> triangles;
            if (!readFloats(item.get("triangles"), 1, &triangles, where + ": triangles")) return nullptr;
            // Three indices make one triangle, so a list of 7 numbers would leave an incomplete
            // one at the end.
            if (triangles.size() % 3 != 0) {
                fail(where + ": triangles must come in threes");
                return nullptr;
            }
            for (float index : triangles) {
                // Needs the vertex count that readVertexData has just set, so the triangles cannot
                // be read before the vertices. With 4 vertices the indices 0 to 3 pass and 4 is
                // refused.
                if (index < 0 || index >= static_cast<float>(mesh->vertexCount())) {
                    fail(where + ": triangle index " + numberText(index) + " is beyond the mesh's " +
                         std::to_string(mesh->vertexCount()) + " vertices");
                    return nullptr;
                }
                mesh->triangles.push_back(static_cast<unsigned short>(index));
            }
            // The file counts hull vertices, while the field counts numbers, two per vertex: a
            // hull of 4 is stored as 8. Multiplying in double avoids an int overflow, so a hull of
            // 1500000000 is stored as INT_MAX.
            mesh->hullLength = saturatedInt(2.0 * item.getInt("hull"));
            std::vector<float> edges;
            if (!readFloats(item.get("edges"), 1, &edges, where + ": edges")) return nullptr;
            for (float e : edges)
                mesh->edges.push_back(saturatedInt(e));
            return mesh;
        }
        if (type == "boundingbox") {
            auto box = loader.newBoundingBoxAttachment(skin, name, &loaderError);
            if (!box) {
                fail(where + ": " + loaderError);
                return nullptr;
            }
            int count = item.getInt("vertexCount");
            // Must come before the cast to an unsigned type below, where -1 would turn into an
            // enormous length.
            if (count < 0) {
                fail(where + ": negative vertex count");
                return nullptr;
            }
            // The file gives the number of vertices and readVertexData wants the number of plain
            // values, hence the factor of 2: 5 vertices mean 10 numbers.
            if (!readVertexData(item, *box, static_cast<std::size_t>(count) * 2, where)) return nullptr;
            if (!readColor(item, "color", &box->color, where)) return nullptr;
            return box;
        }
        // These types are recognized but not handled, and get their own message so that a user can
        // tell an unsupported feature from a misspelt type.
        if (type == "path" || type == "point" || type == "clipping") {
            fail(where + ": attachment type " + quoted(type) + " is not supported");
        } else {
            fail(where + ": unknown attachment type " + quoted(type));
        }
        return nullptr;
    }

    // `slots` may be null: a skin without attachments.
    bool readSkin(const std::string& skinName, const JsonItem* slots) {
        if (slots && !slots->isObject())
            return fail("skin " + quoted(skinName) + " must be an object of slots");
        if (data.findSkin(skinName)) return fail("skin " + quoted(skinName) + " is defined twice");
        // The skin joins the data before its attachments are read. The reference below stays good
        // when more skins are appended, because the list holds pointers and not the skins
        // themselves. If an attachment fails, the partly filled skin goes away with the rest of
        // the data.
        data.skins.push_back(std::make_unique<Skin>(skinName));
        Skin& skin = *data.skins.back();
        // Linked meshes that name no skin are looked up in this one, so the pointer must be set
        // before the links are resolved.
        if (skinName == "default") data.defaultSkin = &skin;
        if (!slots) return true;
        for (const auto& slotItem : *slots) {
            // Turns the slot's name into the index under which the skin stores its attachments.
            int slotIndex = data.findSlotIndex(std::string(slotItem->name()));
            if (slotIndex < 0)
                return fail("skin " + quoted(skinName) + ": slot " + quoted(std::string(slotItem->name())) +
                            " does not exist");
            if (!slotItem->isObject())
                return fail("skin " + quoted(skinName) + ": slot entries must be objects");
            for (const auto& attachmentItem : *slotItem) {
                std::string where = "attachment " + quoted(std::string(attachmentItem->name())) +
                                    " in slot " + quoted(std::string(slotItem->name())) + " of skin " +
                                    quoted(skinName);
                auto attachment = readAttachment(*attachmentItem, skin, slotIndex,
                                                 std::string(attachmentItem->name()), where);
                if (!attachment) return false;
                // The attachment is stored under its key in the file, which may differ from its
                // own name. Linked meshes and deform timelines look attachments up by this key,
                // together with the slot index.
                skin.addAttachment(slotIndex, std::string(attachmentItem->name()), std::move(attachment));
            }
        }
        return true;
    }

    // Accepts two shapes: an object whose keys are the skin names, or an array of objects that
    // each carry a "name" and an "attachments" object. Both end in readSkin(). The linked meshes
    // are resolved only after the last skin has been read.
    bool readSkins(const JsonItem& root) {
        const JsonItem* skins = root.get("skins");
        if (!skins) return true;
        if (skins->isObject()) {
            for (const auto& item : *skins)
                if (!readSkin(std::string(item->name()), item.get())) return false;
        } else if (skins->isArray()) {
            for (const auto& item : *skins) {
                std::string name = item->getString("name");
                if (name.empty()) return fail("a skin has no name");
                if (!readSkin(name, item->get("attachments"))) return false;
            }
        } else {
            return fail("\"skins\" must be an object or an array");
        }
        // Linked meshes name parents that may sit in skins read later.
        for (const PendingLink& link : links) {
            // With no skin named, the default skin is searched, and if the file has none the link
            // fails here. The parent is then looked up in the slot of the linked mesh itself.
            const Skin* skin = link.skin.empty() ? data.defaultSkin : data.findSkin(link.skin);
            if (!skin) return fail(link.where + ": skin " + quoted(link.skin) + " does not exist");
            Attachment* parent = skin->getAttachment(link.slotIndex, link.parent);
            if (!parent) return fail(link.where + ": parent mesh " + quoted(link.parent) + " does not exist");
            if (!parent->isMesh())
                return fail(link.where + ": parent " + quoted(link.parent) + " is not a mesh");
            // The isMesh() check above is what makes this cast valid.
            auto* parentMesh = static_cast<MeshAttachment*>(parent);
            if (parentMesh->parentMesh()) parentMesh = const_cast<MeshAttachment*>(parentMesh->parentMesh());
            link.mesh->setParentMesh(parentMesh);
        }
        return true;
    }

    // ---- animations

    // Reads the curve of `key` toward the next key.
    void readCurve(const JsonItem& keyItem, CurveTimeline& timeline, int key) {
        const JsonItem* curve = keyItem.get("curve");
        if (!curve) return;
        if (curve->isString()) {
            if (curve->asString() == "stepped") timeline.setStepped(key);
        } else if (curve->isArray() && curve->size() >= 4) {
            // The four numbers are the x and y of two control points, in that order. Entries
            // beyond the fourth are ignored.
            timeline.setBezier(key, curve->at(0)->asFloat(), curve->at(1)->asFloat(), curve->at(2)->asFloat(),
                               curve->at(3)->asFloat());
        } else if (curve->isNumber()) {
            // The other spelling puts the first number in "curve" itself and the rest in "c2",
            // "c3" and "c4". A curve of 0.25 with only a c2 of 0.1 gives 0.25, 0.1, 1, 1.
            timeline.setBezier(key, curve->asFloat(), keyItem.getFloat("c2"), keyItem.getFloat("c3", 1),
                               keyItem.getFloat("c4", 1));
        }
    }

    // Checks the shape of a key list and its ascending times.
    bool forKeys(const JsonItem* keys, const std::string& where,
                 const std::function<bool(const JsonItem& key, float time)>& read) {
        if (!keys->isArray()) return fail(where + " must be an array of keys");
        float last = -1;
        for (const auto& key : *keys) {
            if (!key->isObject()) return fail(where + ": each key must be an object");
            float time = key->getFloat("time");
            // Equal times are allowed, so 0, 0.5, 0.5 passes while 0, 0.5, 0.4 is refused. The
            // timelines receive their keys in this order and nothing sorts them afterwards.
            if (time < last) return fail(where + ": key times must not decrease");
            last = time;
            if (!read(*key, time)) return false;
        }
        return true;
    }

    using Timelines = std::vector<std::unique_ptr<SkeletonTimeline>>;

    // Reads every key into the timeline with `add` (false stops the read), then keeps the
    // timeline when it got any key.
    template <class T, class Add>
    bool readKeys(const JsonItem* keys, const std::string& where, std::unique_ptr<T> timeline, Timelines* out,
                  float* duration, Add add) {
        // Taken before the unique_ptr is moved into the output list; the reference stays good
        // because the timeline itself stays where it is on the heap.
        T& target = *timeline;
        if (!forKeys(keys, where, [&](const JsonItem& key, float time) { return add(target, key, time); }))
            return false;
        // An empty key list is no error, but its timeline is dropped here. This also means that
        // lastKeyTime() is asked only of a timeline that has a key.
        if (target.keyCount() == 0) return true;
        *duration = std::max(*duration, target.lastKeyTime());
        // `duration` is shared by all the timelines of one animation and only grows: with last
        // keys at 1.2 and 0.8 it ends at 1.2.
        out->push_back(std::move(timeline));
        return true;
    }

    // The same, with each key's curve toward the next key read after the key.
    template <class T, class Add>
    bool readCurveKeys(const JsonItem* keys, const std::string& where, std::unique_ptr<T> timeline,
                       Timelines* out, float* duration, Add add) {
        // Wraps `add` so that forKeys still walks the list just once and the curve is taken from
        // the same key object.
        return readKeys(keys, where, std::move(timeline), out, duration,
                        [&](T& target, const JsonItem& key, float time) {
                            if (!add(target, key, time)) return false;
                            // The curve is set by key index, so the key must exist first. The last
                            // index is the right one only if `add` appended exactly one key, which
                            // each callback here must do when it returns true.
                            readCurve(key, target, target.keyCount() - 1);
                            return true;
                        });
    }

    // The place of a constraint the data holds in its list.
    template <class T>
    static int indexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
        // Constraint timelines refer to their constraint by this position. An item that is not in
        // the list would give the list's size, so callers pass only pointers they have just found
        // in the same list.
        return static_cast<int>(
            std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == item; }) -
            list.begin());
    }

    // The section is nested: bone name, then the kind of timeline, then its keys. A bone may have
    // several timelines, and each becomes a separate entry in *out that carries the bone's index.
    bool readBoneTimelines(const JsonItem& bones, const std::string& animation, Timelines* out,
                           float* duration) {
        for (const auto& boneItem : bones) {
            int boneIndex = data.findBoneIndex(std::string(boneItem->name()));
            std::string where =
                "animation " + quoted(animation) + ", bone " + quoted(std::string(boneItem->name()));
            if (boneIndex < 0) return fail(where + " does not exist");
            for (const auto& timelineItem : *boneItem) {
                // Binding the temporary string to a const reference keeps it alive until the end
                // of this pass.
                const std::string& kind = std::string(timelineItem->name());
                std::string at = where + ", " + kind;
                bool ok = true;
                if (kind == "rotate") {
                    ok =
                        readCurveKeys(timelineItem.get(), at, std::make_unique<BoneRotateTimeline>(boneIndex),
                                      out, duration, [&](auto& timeline, const JsonItem& key, float time) {
                                          // The angle is taken from "angle" and, when that is
                                          // absent, from "value". It is not scaled.
                                          timeline.addKey(time, key.getFloat("angle", key.getFloat("value")));
                                          return true;
                                      });
                } else if (kind == "translate" || kind == "scale" || kind == "shear") {
                    SkeletonTimelineType type = kind == "translate" ? SkeletonTimelineType::Translate
                                                : kind == "scale"   ? SkeletonTimelineType::Scale
                                                                    : SkeletonTimelineType::Shear;
                    // A component left out of a key must have no effect, which means 1 for a scale
                    // and 0 for a translation or shear. A scale key with only a y of 2 is stored
                    // as 1, 2.
                    float fallback = type == SkeletonTimelineType::Scale ? 1 : 0;
                    // Only translations are distances. At scale 0.5 a translate key with x 10 and
                    // no y becomes 5, 0, while shear and scale keys keep their numbers.
                    float factor = type == SkeletonTimelineType::Translate ? scale : 1;
                    ok = readCurveKeys(timelineItem.get(), at,
                                       std::make_unique<BoneVectorTimeline>(type, boneIndex), out, duration,
                                       [&](auto& timeline, const JsonItem& key, float time) {
                                           timeline.addKey(time, key.getFloat("x", fallback) * factor,
                                                           key.getFloat("y", fallback) * factor);
                                           return true;
                                       });
                } else {
                    ok = fail(where + ": unknown timeline " + quoted(kind));
                }
                if (!ok) return false;
            }
        }
        return true;
    }

    bool readSlotTimelines(const JsonItem& slots, const std::string& animation, Timelines* out,
                           float* duration) {
        for (const auto& slotItem : slots) {
            int slotIndex = data.findSlotIndex(std::string(slotItem->name()));
            std::string where =
                "animation " + quoted(animation) + ", slot " + quoted(std::string(slotItem->name()));
            if (slotIndex < 0) return fail(where + " does not exist");
            for (const auto& timelineItem : *slotItem) {
                const std::string& kind = std::string(timelineItem->name());
                std::string at = where + ", " + kind;
                bool ok = true;
                if (kind == "color" || kind == "twoColor") {
                    // A "twoColor" timeline is read as a plain colour timeline from its "light"
                    // field; its other colour is not used.
                    const char* field = kind == "color" ? "color" : "light";
                    ok = readCurveKeys(timelineItem.get(), at, std::make_unique<SlotColorTimeline>(slotIndex),
                                       out, duration, [&](auto& timeline, const JsonItem& key, float time) {
                                           Color4F color;
                                           // The error text is already set by readColor, so
                                           // returning false is enough to end the whole read.
                                           if (!readColor(key, field, &color, at)) return false;
                                           timeline.addKey(time, color.r, color.g, color.b, color.a);
                                           return true;
                                       });
                } else if (kind == "attachment") {
                    // Uses readKeys and not readCurveKeys: one attachment cannot be blended into
                    // another, so a curve in the file is not looked at and each key is marked as
                    // stepped below.
                    ok = readKeys(timelineItem.get(), at, std::make_unique<SlotAttachmentTimeline>(slotIndex),
                                  out, duration, [&](auto& timeline, const JsonItem& key, float time) {
                                      const JsonItem* name = key.get("name");
                                      // A null or missing name becomes an empty string, the same
                                      // form that a slot without a setup attachment gets in
                                      // readSlots().
                                      timeline.addKey(time, name && name->isString() ? name->asString() : "");
                                      timeline.setStepped(timeline.keyCount() - 1);
                                      return true;
                                  });
                } else {
                    ok = fail(where + ": unknown timeline " + quoted(kind));
                }
                if (!ok) return false;
            }
        }
        return true;
    }

    // Takes the whole animation object and fetches "ik" and "transform" from it by itself, so it
    // must be called once per animation. Either may be missing. Each entry is keyed by the name of
    // a constraint that readConstraints() has already stored.
    bool readConstraintTimelines(const JsonItem& animationItem, const std::string& animation, Timelines* out,
                                 float* duration) {
        if (const JsonItem* ik = animationItem.get("ik")) {
            for (const auto& item : *ik) {
                IkConstraintData* constraint = data.findIkConstraint(std::string(item->name()));
                std::string where =
                    "animation " + quoted(animation) + ", IK constraint " + quoted(std::string(item->name()));
                if (!constraint) return fail(where + " does not exist");
                auto timeline =
                    std::make_unique<IkConstraintTimeline>(indexIn(data.ikConstraints, constraint));
                if (!readCurveKeys(item.get(), where, std::move(timeline), out, duration,
                                   [&](auto& target, const JsonItem& key, float time) {
                                       // Missing values mean full mix and a positive bend, the
                                       // same defaults as in the constraint's definition; they are
                                       // not taken from the values that this constraint was
                                       // defined with.
                                       target.addKey(time, key.getFloat("mix", 1),
                                                     key.getBool("bendPositive", true) ? 1 : -1);
                                       return true;
                                   }))
                    return false;
            }
        }
        if (const JsonItem* transform = animationItem.get("transform")) {
            for (const auto& item : *transform) {
                TransformConstraintData* constraint = data.findTransformConstraint(std::string(item->name()));
                std::string where = "animation " + quoted(animation) + ", transform constraint " +
                                    quoted(std::string(item->name()));
                if (!constraint) return fail(where + " does not exist");
                auto timeline = std::make_unique<TransformConstraintTimeline>(
                    indexIn(data.transformConstraints, constraint));
                if (!readCurveKeys(item.get(), where, std::move(timeline), out, duration,
                                   [&](auto& target, const JsonItem& key, float time) {
                                       target.addKey(time, key.getFloat("translateMix", 1));
                                       return true;
                                   }))
                    return false;
            }
        }
        return true;
    }

    // Four levels deep: skin, slot, attachment, keys. The skins must be complete by now, since
    // each timeline holds a pointer to the attachment whose vertices it moves.
    bool readDeformTimelines(const JsonItem& deform, const std::string& animation, Timelines* out,
                             float* duration) {
        for (const auto& skinItem : deform) {
            Skin* skin = data.findSkin(std::string(skinItem->name()));
            std::string where =
                "animation " + quoted(animation) + ", deform skin " + quoted(std::string(skinItem->name()));
            if (!skin) return fail(where + " does not exist");
            for (const auto& slotItem : *skinItem) {
                int slotIndex = data.findSlotIndex(std::string(slotItem->name()));
                std::string atSlot = where + ", slot " + quoted(std::string(slotItem->name()));
                if (slotIndex < 0) return fail(atSlot + " does not exist");
                for (const auto& attachmentItem : *slotItem) {
                    std::string at = atSlot + ", attachment " + quoted(std::string(attachmentItem->name()));
                    Attachment* attachment =
                        skin->getAttachment(slotIndex, std::string(attachmentItem->name()));
                    if (!attachment) return fail(at + " does not exist");
                    // Meshes and bounding boxes are the kinds accepted here, and the cast below
                    // depends on this check because a region has no vertex list.
                    if (!attachment->isMesh() && attachment->type() != AttachmentType::BoundingBox)
                        return fail(at + " has no vertices to deform");
                    auto* vertices = static_cast<VertexAttachment*>(attachment);
                    // Every key of this timeline is expanded to this length, so neighbouring keys
                    // can be compared number by number.
                    std::size_t length = vertices->deformLength();
                    if (!readCurveKeys(
                            attachmentItem.get(), at, std::make_unique<DeformTimeline>(slotIndex, vertices),
                            out, duration, [&](auto& timeline, const JsonItem& key, float time) {
                                // A key stores only the run of values that change, and the rest
                                // are filled with zeros. With a length of 8, an offset of 2 and
                                // the vertices 1, 2 at scale 1, the result is 0, 0, 1, 2, 0, 0, 0,
                                // 0. A key without vertices gives all zeros.
                                std::vector<float> offsets(length, 0.0f);
                                std::vector<float> given;
                                if (!readFloats(key.get("vertices"), scale, &given, at + ": vertices"))
                                    return false;
                                int start = key.getInt("offset");
                                // The sign is tested first so that the cast to an unsigned type is
                                // sound. The check must pass before the copy below, which writes
                                // without any bounds of its own.
                                if (start < 0 || static_cast<std::size_t>(start) + given.size() > length)
                                    return fail(at + ": deform vertices run past the attachment's " +
                                                std::to_string(length) + " values");
                                std::copy(given.begin(), given.end(), offsets.begin() + start);
                                timeline.addKey(time, std::move(offsets));
                                return true;
                            }))
                        return false;
                }
            }
        }
        return true;
    }

    // Builds a full order for each key that lists offsets: order[place] is the index of the slot
    // drawn at that place. It uses readKeys because an order has no values in between to curve
    // through.
    bool readDrawOrderTimeline(const JsonItem& keys, const std::string& animation, Timelines* out,
                               float* duration) {
        std::string where = "animation " + quoted(animation) + ", draw order";
        int slotCount = static_cast<int>(data.slots.size());
        return readKeys(
            &keys, where, std::make_unique<DrawOrderTimeline>(), out, duration,
            [&](auto& timeline, const JsonItem& key, float time) {
                const JsonItem* offsets = key.get("offsets");
                // A key without offsets is stored with an empty order, not with a written-out list
                // of the setup order.
                if (!offsets || offsets->size() == 0) {
                    timeline.addKey(time, {});
                    return true;
                }
                // Each listed slot moves by its offset; the others keep their order
                // and fill the places left free.
                std::vector<int> order(static_cast<std::size_t>(slotCount), -1);
                // With 4 slots and slot 1 moved by 2: slot 0 goes to `unchanged`, slot 1 lands at
                // place 1 + 2 = 3, and slots 2 and 3 follow into `unchanged`. The free places 2,
                // 1, 0 then take 3, 2, 0 from the back, so the order is 0, 2, 3, 1.
                std::vector<int> unchanged;
                int original = 0;
                for (const auto& item : *offsets) {
                    int slotIndex = data.findSlotIndex(item->getString("slot"));
                    if (slotIndex < 0)
                        return fail(where + ": slot " + quoted(item->getString("slot")) + " does not exist");
                    // `original` is one past the last listed slot, so this refuses a slot listed
                    // twice as well as one out of order. Without it the loop below would count
                    // upwards past the slot and not meet it.
                    if (slotIndex < original) return fail(where + ": slots must be listed in setup order");
                    while (original != slotIndex)
                        unchanged.push_back(original++);
                    // The sum is made in a wider type because an offset near the limits of int
                    // would overflow before the range check.
                    long long place = static_cast<long long>(original) + item->getInt("offset");
                    if (place < 0 || place >= slotCount || order[static_cast<std::size_t>(place)] != -1)
                        return fail(where + ": slot " + quoted(item->getString("slot")) +
                                    " moves outside the order or onto another slot");
                    order[static_cast<std::size_t>(place)] = original++;
                }
                while (original < slotCount)
                    unchanged.push_back(original++);
                // Walks from the last place to the first because the slots are taken from the back
                // of `unchanged`; going the same way through both keeps the unlisted slots in
                // their setup order.
                for (int i = slotCount - 1; i >= 0; --i) {
                    if (order[static_cast<std::size_t>(i)] != -1) continue;
                    // Each listed slot took one place, so the unlisted slots are as many as the
                    // free places. The check keeps back() and pop_back() from being called on an
                    // empty list should that balance be broken by a change above.
                    if (unchanged.empty()) return fail(where + ": the offsets leave a place empty");
                    order[static_cast<std::size_t>(i)] = unchanged.back();
                    unchanged.pop_back();
                }
                timeline.addKey(time, std::move(order));
                return true;
            });
    }

    bool readEventTimeline(const JsonItem& keys, const std::string& animation, Timelines* out,
                           float* duration) {
        std::string where = "animation " + quoted(animation) + ", events";
        return readKeys(&keys, where, std::make_unique<SkeletonEventTimeline>(), out, duration,
                        [&](auto& timeline, const JsonItem& key, float time) {
                            std::string name = key.getString("name");
                            const SkeletonEventData* eventData = data.findEvent(name);
                            if (!eventData)
                                return fail(where + ": event " + quoted(name) + " does not exist");
                            SkeletonEvent event;
                            // Points into data.events, where each event is a heap object of its
                            // own, so the pointer holds for as long as the skeleton data does.
                            event.data = eventData;
                            event.time = time;
                            // A value missing from the key is copied from the definition. If the
                            // definition has an int of 5, a key without "int" fires with 5, and
                            // one with "int" 0 fires with 0.
                            event.intValue = key.getInt("int", eventData->intValue);
                            event.floatValue = key.getFloat("float", eventData->floatValue);
                            event.stringValue = key.getString("string", eventData->stringValue);
                            timeline.addKey(std::move(event));
                            return true;
                        });
    }

    bool readAnimations(const JsonItem& root) {
        const JsonItem* animations = section(root, "animations", JsonType::Object);
        if (!error.empty()) return false;
        if (!animations) return true;
        for (const auto& item : *animations) {
            const std::string& name = std::string(item->name());
            if (!item->isObject()) return fail("animation " + quoted(name) + " must be an object");
            if (data.findAnimation(name)) return fail("animation " + quoted(name) + " is defined twice");
            Timelines timelines;
            // Grows while the sections are read and ends as the time of the last key in the
            // animation. An animation without keys keeps 0 and is still stored.
            float duration = 0;
            // The sections are handled in file order, so the timelines enter the clip in that
            // order too, with the constraint timelines after them. An unknown section is an error,
            // so that a misspelt or newer feature does not go missing unnoticed.
            for (const auto& part : *item) {
                const std::string& kind = std::string(part->name());
                bool ok = true;
                if (kind == "bones") {
                    ok = readBoneTimelines(*part, name, &timelines, &duration);
                } else if (kind == "slots") {
                    ok = readSlotTimelines(*part, name, &timelines, &duration);
                } else if (kind == "ik" || kind == "transform") {
                    // Both are read together below.
                } else if (kind == "deform" || kind == "ffd") {
                    ok = readDeformTimelines(*part, name, &timelines, &duration);
                } else if (kind == "drawOrder" || kind == "draworder") {
                    ok = readDrawOrderTimeline(*part, name, &timelines, &duration);
                } else if (kind == "events") {
                    ok = readEventTimeline(*part, name, &timelines, &duration);
                } else if (kind == "paths") {
                    // An empty section is let through, as with path constraints in the setup data.
                    if (part->size() > 0)
                        ok = fail("animation " + quoted(name) + ": path timelines are not supported");
                } else {
                    ok = fail("animation " + quoted(name) + ": unknown section " + quoted(kind));
                }
                if (!ok) return false;
            }
            // Called outside the loop because it covers two sections at once; a call from each of
            // them would add the timelines twice.
            if (!readConstraintTimelines(*item, name, &timelines, &duration)) return false;
            data.animations.push_back(std::make_unique<AnimationClip>(name, std::move(timelines), duration));
        }
        return true;
    }

    bool read(const JsonItem& root) {
        if (!root.isObject()) return fail("the skeleton file must hold an object");
        // The && chain stops at the first part that fails. Slots need the bones, constraints need
        // the bones, skins need the slots and the number of bones for their weights, and
        // animations need everything before them, so the calls cannot be swapped freely.
        return readHeader(root) && readBones(root) && readSlots(root) && readConstraints(root) &&
               readEvents(root) && readSkins(root) && readAnimations(root);
    }
};

}  // namespace

RefPtr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json) {
    return readSkeletonData(json.data(), json.size());
}

RefPtr<SkeletonData> SkeletonJson::readSkeletonData(const char* bytes, std::size_t length) {
    // Clears the message of an earlier read, so that after a success no old error is left behind.
    _error.clear();
    JsonDocument document = JsonDocument::parse(bytes, length);
    if (!document.ok()) {
        // The byte offset comes from the parser and is the only hint about the place, since no
        // part of the skeleton has been named yet at this stage.
        _error = "skeleton JSON is malformed at byte " + std::to_string(document.errorOffset()) + ": " +
                 document.error();
        return nullptr;
    }
    RefPtr<SkeletonData> data = SkeletonData::make();
    // The values follow the order in which Reader declares its fields: loader, scale, data, error,
    // links. The reader refers to *data without owning it, so `data` must stay in place until the
    // read is over.
    Reader reader{_loader, scale, *data, {}, {}};
    if (!reader.read(*document.root())) {
        _error = reader.error;
        // Returning null lets go of the only reference to the data, which frees everything that
        // was read up to the error.
        return nullptr;
    }
    return data;
}

RefPtr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    // An empty file and one that could not be read look the same here and give the same message.
    if (bytes.empty()) {
        _error = "cannot read skeleton file " + path;
        return nullptr;
    }
    RefPtr<SkeletonData> data = readSkeletonData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!data) {
        // The message from the parser or the reader does not know the file, so the path is put in
        // front of it.
        _error = path + ": " + _error;
        return nullptr;
    }
    // The skeleton is named after the file, without its directory and last extension:
    // "res/hero.v2.json" becomes "hero.v2". Only this function sets the name; data read straight
    // from memory keeps an empty one.
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    data->name = dot == std::string::npos ? name : name.substr(0, dot);
    return data;
}

}  // namespace engine
