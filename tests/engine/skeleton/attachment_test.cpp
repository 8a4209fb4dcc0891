// Vertices and texture coordinates of region and mesh attachments.
#include <gtest/gtest.h>

#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "skeleton_test_support.h"

namespace engine {
namespace {

using testing::readSkeleton;
using testing::skeletonJson;

// Compares as many values as expected lists and no more, so actual must point to at least that
// many. Each mismatch is reported with its index, and the loop goes on.
void expectFloats(const float* actual, std::initializer_list<float> expected, float tolerance = 1e-4f) {
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, tolerance) << "at " << i;
        ++i;
    }
}

TEST(Attachments, RegionCornersFollowTheBone) {
    auto read =
        readSkeleton(skeletonJson(R"({"name": "root"}, {"name": "b", "parent": "root", "x": 10, "y": 20,
        "rotation": 90})",
                                  R"("slots": [{"name": "s", "bone": "b", "attachment": "r"}],
        "skins": {"default": {"s": {"r": {"path": "a", "x": 5, "width": 4, "height": 2}}}})"));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    // The bone's world position and rotation are needed by the vertex computation below, so they
    // have to be computed first.
    skeleton.updateWorldTransform();
    Slot& slot = *skeleton.findSlot("s");
    // Fatal, because the cast on the next line is valid only for this type.
    ASSERT_EQ(slot.attachment()->type(), AttachmentType::Region);
    auto& region = *static_cast<RegionAttachment*>(slot.attachment());
    float world[8];
    region.computeWorldVertices(slot.bone(), world);
    // Bottom-left, top-left, top-right, bottom-right of the box (3..7, -1..1) on a bone
    // turned a quarter at (10, 20).
    expectFloats(world, {11, 23, 9, 23, 9, 27, 11, 27});
    // Same corner order as the vertices. The region covers a quarter of the page from its top
    // left, and v grows downwards, so the bottom corners have the larger v.
    float uvs[8];
    region.computeUVs(uvs);
    expectFloats(uvs, {0, 0.25f, 0, 0, 0.25f, 0, 0.25f, 0.25f});
}

TEST(Attachments, TrimmedAndRotatedRegionsKeepTheirBoxAndPicture) {
    const char* atlasText = R"(
p.png
size: 64, 64
trimmed
  xy: 0, 0
  size: 6, 6
  orig: 8, 8
  offset: 1, 1
turned
  rotate: true
  xy: 16, 0
  size: 16, 8
)";
    auto atlas = Atlas::createFromText(atlasText, "", nullptr, nullptr);
    ASSERT_TRUE(atlas);
    RegionAttachment trimmed("t");
    trimmed.setRegion(atlas, atlas->findRegion("trimmed"));
    trimmed.width = 16;
    trimmed.height = 16;
    // The scale is 16 / 8 = 2 and the full box runs from -8 to 8. The left edge is -8 + 1 * 2 = -6
    // and the right -6 + 6 * 2 = 6, with the same sums vertically.
    trimmed.updateOffset();
    // The packed 6 x 6 sits one pixel in from the 8 x 8 original: scaled by 2.
    expectFloats(trimmed.offsets(), {-6, -6, -6, 6, 6, 6, 6, -6});

    RegionAttachment turned("r");
    turned.setRegion(atlas, atlas->findRegion("turned"));
    // No size or offsets are set for this one, since texture coordinates come from the region
    // alone.
    float uvs[8];
    turned.computeUVs(uvs);
    // The picture's top edge runs down the right side of its 8 x 16 footprint.
    float u = 16 / 64.0f, u2 = 24 / 64.0f, v2 = 16 / 64.0f;
    expectFloats(uvs, {u, 0, u2, 0, u2, v2, u, v2});
}

// The weighted vertices list, for each vertex, a bone count and then a bone index, x, y and weight
// per bone. So 1, 1, 1, 2, 1 is one bone, index 1, at (1, 2) with full weight, and the second
// vertex has two bones weighted 0.25 and 0.75. The plain mesh has simple x, y pairs.
const char* kMeshes = R"(
  "slots": [{"name": "plain", "bone": "b", "attachment": "plain"},
            {"name": "weighted", "bone": "a", "attachment": "weighted"}],
  "skins": {"default": {
    "plain": {
      "plain": {"type": "mesh", "path": "a", "uvs": [0, 1, 0, 0, 1, 0], "triangles": [0, 1, 2],
                "vertices": [0, 0, 0, 10, 10, 10], "hull": 3},
      "linked": {"type": "linkedmesh", "path": "b", "parent": "plain"}},
    "weighted": {
      "weighted": {"type": "mesh", "path": "c", "uvs": [0, 0, 1, 1], "triangles": [],
                   "vertices": [1, 1, 1, 2, 1,  2, 1, 10, 0, 0.25, 2, 0, 10, 0.75]},
      "weightedLinked": {"type": "linkedmesh", "path": "d", "parent": "weighted", "deform": false}}
  }}
)";
// The order matters: the weighted mesh refers to bones by index, with root 0, a 1 and b 2.
const char* kMeshBones = R"({"name": "root"}, {"name": "a", "parent": "root"},
    {"name": "b", "parent": "root", "x": 100, "rotation": 90})";

// Each bone places its own copy of the vertex, and the weights blend them: 0.25 * 10 + 0.75 * 90 =
// 70.
TEST(Attachments, AWeightedMeshBlendsItsVerticesOverTheirBones) {
    auto read = readSkeleton(skeletonJson(kMeshBones, kMeshes));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    Slot& slot = *skeleton.findSlot("weighted");
    auto& mesh = *static_cast<MeshAttachment*>(slot.attachment());
    EXPECT_EQ(mesh.type(), AttachmentType::WeightedMesh);
    ASSERT_EQ(mesh.vertexCount(), 2);
    float world[4];
    mesh.computeWorldVertices(slot, world);
    // Vertex 1: a quarter of (10, 0) on bone a, three quarters of (0, 10) on bone b,
    // which is turned a quarter at (100, 0): (-10 + 100, 0).
    expectFloats(world, {1, 2, 70, 0});

    // Deform offsets go per (vertex, bone) entry, in the entry's bone axes.
    ASSERT_EQ(mesh.deformLength(), 6u);
    // Moves the second vertex by 4 in bone a's part only, which has weight 0.25, so the result
    // shifts by 1.
    slot.deform() = {0, 0, 4, 0, 0, 0};
    mesh.computeWorldVertices(slot, world);
    expectFloats(world, {1, 2, 71, 0});

    // The bones move the vertices.
    skeleton.findBone("b")->x = 200;
    skeleton.updateWorldTransform();
    mesh.computeWorldVertices(slot, world);
    // The deform is still in place: 0.25 * 14 + 0.75 * 190 = 3.5 + 142.5 = 146.
    expectFloats(world, {1, 2, 146, 0});
}

// All vertices follow bone b, which turns (x, y) into (100 - y, x): (10, 10) lands at (90, 10).
TEST(Attachments, APlainMeshFollowsItsSlotBoneWithTheDeformOffsets) {
    auto read = readSkeleton(skeletonJson(kMeshBones, kMeshes));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    Slot& slot = *skeleton.findSlot("plain");
    auto& mesh = *static_cast<MeshAttachment*>(slot.attachment());
    EXPECT_EQ(mesh.type(), AttachmentType::Mesh);
    float world[6];
    mesh.computeWorldVertices(slot, world);
    expectFloats(world, {100, 0, 90, 0, 90, 10});
    // One x, y pair per vertex, added before the bone transform, so an offset of 1 along x appears
    // as 1 along world y.
    slot.deform() = {1, 0, 0, 0, 0, 0};
    mesh.computeWorldVertices(slot, world);
    expectFloats(world, {100, 1, 90, 0, 90, 10});
    // Deform offsets of another attachment do not apply.
    slot.setAttachment(skeleton.getAttachment("plain", "linked"));
    // The offsets are dropped even though this linked mesh accepts the deform keys of the mesh it
    // replaces.
    EXPECT_TRUE(slot.deform().empty());
}

// Triangles, vertices and the mesh's own texture coordinates come from the parent; the region, and
// so the final coordinates, belong to the linked mesh.
TEST(Attachments, LinkedMeshesShareTheParentsShapeWithAPictureOfTheirOwn) {
    auto read = readSkeleton(skeletonJson(kMeshBones, kMeshes));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    auto* parent = static_cast<MeshAttachment*>(skeleton.getAttachment("plain", "plain"));
    auto* linked = static_cast<MeshAttachment*>(skeleton.getAttachment("plain", "linked"));
    auto* weightedLinked = static_cast<MeshAttachment*>(skeleton.getAttachment("weighted", "weightedLinked"));
    // Fatal, since all three are dereferenced below.
    ASSERT_TRUE(parent && linked && weightedLinked);
    EXPECT_EQ(linked->type(), AttachmentType::LinkedMesh);
    EXPECT_EQ(weightedLinked->type(), AttachmentType::WeightedLinkedMesh);
    EXPECT_EQ(linked->parentMesh(), parent);
    EXPECT_EQ(linked->triangles, parent->triangles);
    EXPECT_EQ(linked->vertexCount(), 3);

    float parentUVs[6], linkedUVs[6];
    parent->computeUVs(parentUVs);
    linked->computeUVs(linkedUVs);
    expectFloats(parentUVs, {0, 0.25f, 0, 0, 0.25f, 0});
    // The parent's mesh coordinates mapped into the second region, which starts at u 0.25: u = 0
    // gives 0.25 and u = 1 gives 0.5.
    expectFloats(linkedUVs, {0.25f, 0.25f, 0.25f, 0, 0.5f, 0});
    EXPECT_FLOAT_EQ(linked->regionU(), 0.25f);
    EXPECT_FLOAT_EQ(linked->regionWidth(), 16);

    // Deform keys made for the parent move a linked mesh that inherits them.
    EXPECT_TRUE(linked->takesDeformOf(parent));
    // This one is declared with deform set to false, so it keeps its shape when the parent's keys
    // play; without that entry a linked mesh inherits them.
    EXPECT_FALSE(weightedLinked->takesDeformOf(weightedLinked->parentMesh()));
}

}  // namespace
}  // namespace engine
