// The skeleton nodes on the real engine: drawing read back from GL, batching, bounds,
// the per-frame update, shared data and page textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/render/image.h"
#include "engine/render/render_test_util.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/attachment_loader.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::pixelNear;

// Runs skeleton nodes inside a live engine scene and checks what reaches the screen, the recorded
// draw commands and the texture cache. The fixture gives each test a 64 by 64 frame and an empty
// scene; a test adds nodes, lets the harness step frames, then looks at pixels, animation times or
// reference counts. Drawing happens during a step, so poses are set before it and the screen is
// read after it. The pixel tests share one small chain of three links and a knot, whose flat
// colours make the expected values easy to work out.
const char* const kChainJson = "skeletons/fixtures/chain.json";
const char* const kChainAtlas = "skeletons/fixtures/chain.atlas";
const Color4B kGreen(0, 160, 0, 255);
const Color4B kRed(200, 0, 0, 255);
const Color4B kBackground(0, 0, 0, 255);  // the harness clears the screen to opaque black

// Each test gets a new fixture object, and with it a new harness and scene. The texture cache is
// reached through a global instance instead, so a test that depends on its contents clears it
// itself.
class SkeletonNode : public ::testing::Test {
  protected:
    SkeletonNode() : harness(test::pixelFrame(64, 64)) {}
    void SetUp() override { scene = harness.runEmptyScene(); }

    // The chain stood upright from (32, 4): links at y 4..20, 20..36, 36..52, the knot over 48..56.
    SkeletonAnimation* uprightChain() {
        SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, kChainAtlas);
        if (!node) return nullptr;
        node->setPosition(32, 4);
        node->findBone("first")->rotation = 90;
        scene->addChild(node);
        return node;
    }
    // World y to the screen row (rows top down).
    static int row(int y) { return 63 - y; }

    testing::Harness harness;
    Scene* scene = nullptr;
};

TEST_F(SkeletonNode, APosedSkeletonDrawsItsPartsWhereItsBonesPutThem) {
    SkeletonAnimation* node = uprightChain();
    ASSERT_TRUE(node);
    harness.step();
    RefPtr<Image> screen = harness.readScreen();
    ASSERT_TRUE(screen);
    // The samples keep away from edges, where rasterising could go either way. y 12 is in the
    // first link; y 30 is in the second, two pixels left of the centre line.
    EXPECT_TRUE(pixelNear(*screen, 32, row(12), kGreen));
    EXPECT_TRUE(pixelNear(*screen, 30, row(30), kGreen));
    EXPECT_TRUE(pixelNear(*screen, 32, row(54), kRed));
    EXPECT_TRUE(pixelNear(*screen, 33, row(50), kRed));  // the knot is drawn over the last link
    // A link is 8 wide, so it spans x 28 to 36 here and 40 is outside. The next sample is above
    // the knot, which ends at y 56.
    EXPECT_TRUE(pixelNear(*screen, 40, row(12), kBackground));
    EXPECT_TRUE(pixelNear(*screen, 32, row(60), kBackground));
    if (::testing::Test::HasFailure()) harness.saveFrameAsPng(harness.writableFolder() + "chain.png");
}

TEST_F(SkeletonNode, ColoursMultiplyNodeSkeletonSlotAndPremultiply) {
    SkeletonAnimation* node = uprightChain();
    ASSERT_TRUE(node);
    // Opacity is out of 255, so 128 is a factor of about 0.502. The link's green of 160 is also
    // halved by the skeleton colour: 160 * 0.5 * 0.502 is about 40. The knot's red of 200 meets a
    // colour factor of 1 and becomes about 100.
    node->setOpacity(128);
    node->getSkeleton()->color = Color4F(1, 0.5f, 1, 1);
    // A slot's alpha affects that slot alone: the second link vanishes while the first and the
    // knot remain.
    node->findSlot("second")->color.a = 0;
    harness.step();
    RefPtr<Image> screen = harness.readScreen();
    // Premultiplied half-transparent colours over the black screen.
    EXPECT_TRUE(pixelNear(*screen, 32, row(12), Color4B(0, 40, 0, 255)));
    EXPECT_TRUE(pixelNear(*screen, 32, row(28), kBackground));
    EXPECT_TRUE(pixelNear(*screen, 32, row(54), Color4B(100, 0, 0, 255)));
}

TEST_F(SkeletonNode, SlotsOfOneTextureAndBlendDrawInOneBatch) {
    ASSERT_TRUE(uprightChain());
    SkeletonAnimation* puppet = SkeletonAnimation::createWithFile("skeletons/fixtures/puppet.json",
                                                                  "skeletons/fixtures/puppet.atlas");
    ASSERT_TRUE(puppet);
    puppet->setPosition(-500, -500);  // off screen: recorded, not seen
    scene->addChild(puppet);
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_TRUE(renderer);
    // Recording covers a single frame, so the triangle commands line up with the slots: 0 to 3 for
    // the chain, which was added first, and 4 to 9 for the puppet.
    renderer->startRecording();
    harness.step();
    renderer->stopRecording();
    std::vector<RecordedCommand> triangles;
    for (const RecordedCommand& c : renderer->getRecordedCommands())
        if (c.kind == RenderCommandType::Triangles) triangles.push_back(c);
    // Chain: four slots, one draw call. Puppet: six shown pictures (the hair has no skin
    // yet, the bounding box is never drawn), split where the additive flag changes the blend.
    ASSERT_EQ(triangles.size(), 10u);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(triangles[static_cast<std::size_t>(i)].drawCall, triangles[0].drawCall);
    EXPECT_EQ(triangles[0].blend, BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(triangles[0].vertexCount, 4u);
    EXPECT_EQ(triangles[7].drawCall, triangles[4].drawCall);
    EXPECT_EQ(triangles[8].blend, (BlendFunc{GL_ONE, GL_ONE}));  // the flag
    EXPECT_NE(triangles[8].drawCall, triangles[7].drawCall);
    // Command 9 cannot join the batch before the flag, because it would then be drawn beneath the
    // flag instead of over it.
    EXPECT_NE(triangles[9].drawCall, triangles[8].drawCall);
    EXPECT_EQ(triangles[5].vertexCount, 4u);  // the arm mesh
}

// A parent that lifts what it holds along z: its children's transforms are no longer
// flat, so the renderer moves their vertices itself.
class LiftedNode : public Node {
  public:
    static LiftedNode* create() {
        return createInitialised(new LiftedNode(), [](LiftedNode* node) { return node->init(); });
    }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        Mat4 lifted = parentTransform;
        // Element 14 is the z translation of a column-major 4 by 4 matrix. The change is made to a
        // copy, so the caller's matrix is untouched.
        lifted.m[14] += 0.5f;
        Node::visit(renderer, lifted, parentFlags);
    }
};

// Draws each placement twice, under a plain parent and under a lifted one, so that the two ways of
// transforming vertices can be compared. They must agree to the byte, rounding included.
TEST_F(SkeletonNode, AFlatNodeTransformDrawsTheSamePixelsAsTheRenderersOwn) {
    struct Case {
        const char* name;
        Vec2 position;
        float degrees, scaleX, scaleY;
    };
    const Case cases[] = {
        {"moved", {30, 6}, 0, 1, 1},
        {"turned", {33, 10}, 33, 1, 1},
        {"scaled and mirrored", {40, 8}, 0, -1.25f, 0.75f},
        {"turned and scaled", {28.5f, 12.25f}, -71, 1.5f, 1.1f},
    };
    for (const Case& c : cases) {
        RefPtr<Image> screens[2];
        for (int lifted = 0; lifted < 2; ++lifted) {
            // Clears the previous pass, so each screen holds a single chain.
            scene->removeAllChildren();
            Node* parent = lifted ? LiftedNode::create() : Node::create();
            scene->addChild(parent);
            SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, kChainAtlas);
            ASSERT_TRUE(node);
            node->setPosition(c.position);
            node->setRotation(c.degrees);
            node->setScale(c.scaleX, c.scaleY);
            node->findBone("first")->rotation = 80;
            node->updateWorldTransform();
            parent->addChild(node);
            harness.step();
            screens[lifted] = harness.readScreen();
            ASSERT_TRUE(screens[lifted]);
        }
        const Image& flat = *screens[0];
        const Image& lifted = *screens[1];
        // std::equal reads as many bytes from the second picture as the first one has, so the
        // lengths are checked first.
        ASSERT_EQ(flat.getDataLen(), lifted.getDataLen());
        EXPECT_TRUE(std::equal(flat.getData(), flat.getData() + flat.getDataLen(), lifted.getData()))
            << c.name;
        // Something was drawn: the chain is not all background.
        EXPECT_FALSE(std::all_of(flat.getData(), flat.getData() + flat.getDataLen(), [&](uint8_t b) {
            // An empty screen consists of the bytes 0 and 255, while the links' 160 and the knot's
            // 200 are neither. Without this check two blank screens would count as a match.
            return b == 0 || b == 255;
        })) << c.name;
    }
}

// Position and scale are applied to the skeleton's own box and the node's rotation is left out: x
// 0 to 52 times -2 is -104 to 0, which moved by 100 is -4 to 100.
TEST_F(SkeletonNode, BoundsAreMovedAndScaledButNotTurned) {
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, kChainAtlas);
    ASSERT_TRUE(node);
    node->setPosition(100, 50);
    node->setScale(-2, 1);
    node->setRotation(30);
    // Unposed chain: x 0..52, y -4..4; mirrored, it runs left of the position.
    Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100 - 104);
    EXPECT_FLOAT_EQ(box.size.width, 104);
    EXPECT_FLOAT_EQ(box.origin.y, 46);
    EXPECT_FLOAT_EQ(box.size.height, 8);
    // With no attachments there is nothing to enclose, so the box must collapse to zero size at
    // the node's position.
    for (const auto& slot : node->getSkeleton()->slots())
        slot->setAttachment(nullptr);
    box = node->getBoundingBox();
    EXPECT_EQ(box, Rect(100, 50, 0, 0));
}

// The harness steps at 60 frames a second, so 30 frames are half a second and 15 a quarter.
TEST_F(SkeletonNode, TheUpdateRunsOnlyWhileTheNodeRunsAndIsNotPaused) {
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, kChainAtlas);
    ASSERT_TRUE(node);
    // This reference keeps the node alive while it has no parent, before it is first added and
    // again between its removal and return. It is given back at the end.
    node->retain();
    TrackEntry* entry = node->setAnimation(0, "swing", true);
    ASSERT_TRUE(entry);
    harness.stepFrames(6);
    EXPECT_FLOAT_EQ(entry->time(), 0);  // not in the scene
    scene->addChild(node);
    harness.stepFrames(30);
    EXPECT_NEAR(entry->time(), 0.5f, 1e-4f);
    EXPECT_NEAR(node->findBone("first")->rotation, 15, 1e-3f);
    node->pause();
    harness.stepFrames(30);
    EXPECT_NEAR(entry->time(), 0.5f, 1e-4f);
    node->resume();
    node->setTimeScale(-1);
    harness.stepFrames(15);
    EXPECT_NEAR(entry->time(), 0.25f, 1e-4f);
    // Called directly with any step.
    node->update(1.0f);
    // A step of one second times the scale of -1 takes 0.25 to -0.75. The entry's time is neither
    // clamped at 0 nor wrapped into the loop.
    EXPECT_NEAR(entry->time(), -0.75f, 1e-4f);
    // Removed with clean-up and added again, it plays on.
    node->removeFromParent();
    scene->addChild(node);
    harness.stepFrames(15);
    // The time scale of -1 survived the removal, so another quarter second leads from -0.75 to -1.
    EXPECT_NEAR(entry->time(), -1.0f, 1e-4f);
    node->release();
}

TEST_F(SkeletonNode, NodeAndEntryListenersHearTheirNotifications) {
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, kChainAtlas);
    ASSERT_TRUE(node);
    scene->addChild(node);
    std::vector<std::string> heard;
    // These listeners belong to the node, so they can be in place before an entry exists. The two
    // set further down need the entry and so follow setAnimation.
    node->setStartListener([&](TrackEntry* e) { heard.push_back("start " + e->animation()->name()); });
    node->setCompleteListener([&](TrackEntry*) { heard.push_back("complete"); });
    node->setEndListener([&](TrackEntry*) { heard.push_back("end"); });
    TrackEntry* entry = node->setAnimation(0, "swing", false);
    node->setTrackCompleteListener(entry, [&](TrackEntry*) { heard.push_back("entry complete"); });
    node->setTrackEndListener(entry, [&](TrackEntry*) { heard.push_back("entry end"); });
    // 121 frames are just over two seconds, long enough for the unlooped swing to complete.
    harness.stepFrames(121);
    node->clearTrack(0);
    // For the same event the entry's listener is called before the node's.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"start swing", "entry complete", "complete", "entry end", "end"}));
    EXPECT_EQ(node->setAnimation(0, "missing", false), nullptr);
}

TEST_F(SkeletonNode, ListenersOfADroppedQueuedEntryNeverReachALaterEntry) {
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, kChainAtlas);
    ASSERT_TRUE(node);
    scene->addChild(node);
    int stale = 0;
    node->setAnimation(0, "swing", true);
    // No frame is stepped before the replacement below, so this queued entry has not begun to play
    // when it is dropped.
    TrackEntry* queued = node->addAnimation(0, "swing", false);
    node->setTrackCompleteListener(queued, [&](TrackEntry*) { ++stale; });
    node->setTrackEndListener(queued, [&](TrackEntry*) { ++stale; });
    // Replacing the current entry drops the queue behind it without an end; new entries
    // are free to take the dropped one's memory, and each must hear only its own listeners.
    int heard = 0;
    node->setTrackEndListener(node->setAnimation(0, "swing", false), [&](TrackEntry*) { ++heard; });
    // Together with the replacement this makes five new entries, several chances for the dropped
    // one's memory to be reused.
    for (int i = 0; i < 4; ++i)
        node->setTrackEndListener(node->addAnimation(0, "swing", false), [&](TrackEntry*) { ++heard; });
    float swing = node->getCurrent(0)->animation()->duration();
    // Five swings play one after another; time for six plus 10 frames leaves room for rounding and
    // for the handover between entries.
    harness.stepFrames(static_cast<int>(swing * 60 * 6) + 10);
    // Nothing follows the last entry to end it, so clearing the track brings its end and the count
    // of five.
    node->clearTrack(0);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(heard, 5);
}

TEST_F(SkeletonNode, NodesOverSharedDataKeepItAliveAfterOthersLetGo) {
    std::string error;
    auto atlas = Atlas::createFromFile(kChainAtlas, skeletonTextureLoader(), &error);
    ASSERT_TRUE(atlas) << error;
    SkeletonJson reader(atlas);
    RefPtr<SkeletonData> data = reader.readSkeletonDataFile(kChainJson);
    ASSERT_TRUE(data) << reader.error();
    SkeletonAnimation* first = SkeletonAnimation::createWithData(data.get());
    SkeletonAnimation* second = SkeletonAnimation::createWithData(data.get());
    ASSERT_TRUE(first && second);
    // The nodes do not count as owners, yet they hold a reference, as the checks below show.
    EXPECT_FALSE(first->ownsSkeletonData());
    scene->addChild(first);
    scene->addChild(second);
    first->setPosition(32, 4);
    first->findBone("first")->rotation = 90;
    second->setPosition(-100, 0);
    // A weak reference watches the data without keeping it alive.
    WeakRef<SkeletonData> alive(data.get());
    data.reset();  // a cache dropping its entry
    atlas.reset();
    second->removeFromParent();
    harness.step();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(pixelNear(*harness.readScreen(), 32, row(12), kGreen));
    // The last node takes the data with it.
    first->removeFromParent();
    harness.step();
    EXPECT_FALSE(alive);
}

TEST_F(SkeletonNode, DataBuiltOnAWorkerBindsItsPageOnTheGLThreadWhenFirstDrawn) {
    // The preloader puts the page picture in the texture cache before its workers run;
    // a page the cache does not have is loaded when first drawn.
    for (bool cachedFirst : {true, false}) {
        SCOPED_TRACE(cachedFirst ? "page cached first" : "page not cached");
        // Drops a page left by earlier drawing, so that the second round really starts without it.
        TextureCache::getInstance().removeAllTextures();
        if (cachedFirst) {
            ASSERT_TRUE(TextureCache::getInstance().addImage("skeletons/fixtures/chain.png"));
        }
        std::shared_ptr<Atlas> atlas;
        RefPtr<SkeletonData> data;
        std::thread worker([&] {
            EXPECT_FALSE(isSkeletonTextureThread());
            atlas = Atlas::createFromFile(kChainAtlas, skeletonTextureLoader(), nullptr);
            // Leaving early is enough: the null atlas is caught by the assertion after the join.
            if (!atlas) return;
            SkeletonJson reader(atlas);
            data = reader.readSkeletonDataFile(kChainJson);
        });
        // The worker writes atlas and data without a lock, so the join has to come before they are
        // read here.
        worker.join();
        ASSERT_TRUE(atlas && data);
        // Even with the picture in the cache, the worker leaves the page unbound.
        EXPECT_FALSE(atlas->pages()[0]->isBound());
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
        node->setPosition(32, 4);
        node->findBone("first")->rotation = 90;
        scene->addChild(node);
        harness.step();
        EXPECT_TRUE(atlas->pages()[0]->isBound());
        // In both rounds the page uses the cache's texture and not a second copy.
        EXPECT_EQ(atlas->pages()[0]->boundTexture(),
                  TextureCache::getInstance().getTextureForKey("skeletons/fixtures/chain.png"));
        EXPECT_TRUE(pixelNear(*harness.readScreen(), 32, row(12), kGreen));
        node->removeFromParent();
    }
}

TEST_F(SkeletonNode, AMappedTextureBecomesThePageOfAOneRegionReplacement) {
    SkeletonAnimation* node = uprightChain();
    ASSERT_TRUE(node);
    RefPtr<Image> image = testing::solidImage(4, 4, Color4B(0, 0, 255, 255));
    RefPtr<Texture2D> texture(Texture2D::createWithImage(image.get()));
    ASSERT_TRUE(texture);
    unsigned int before = texture->getReferenceCount();

    // The map connects a name with a texture made in memory. An atlas page of that name gets this
    // texture instead of a picture from disk.
    ASSERT_TRUE(SkeletonTextureMap::add("_slotTextureKey_", texture.get()));
    // A name already in the map keeps its texture.
    RefPtr<Texture2D> other(Texture2D::createWithImage(image.get()));
    EXPECT_FALSE(SkeletonTextureMap::add("_slotTextureKey_", other.get()));
    EXPECT_EQ(SkeletonTextureMap::get("_slotTextureKey_"), texture.get());
    char text[512];
    // The page is named after the map entry, and its single region covers the whole 4 by 4
    // texture. The sizes are printed with %f, as 4.000000, so the atlas reader has to accept
    // decimals there.
    std::snprintf(
        text, sizeof text,
        "\n_slotTextureKey_\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzxattachment\n"
        "  rotate: false\n  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, 0\n  index: -1\n",
        4.0f, 4.0f, 4.0f, 4.0f);
    std::string error;
    auto atlas = Atlas::createFromText(text, "", skeletonTextureLoader(), &error);
    // The entry can go as soon as the atlas is built, since the page has already bound the texture
    // and holds its own reference. That one is the extra count checked below.
    SkeletonTextureMap::remove("_slotTextureKey_");
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(SkeletonTextureMap::get("_slotTextureKey_"), nullptr);
    EXPECT_EQ(atlas->pages()[0]->boundTexture(), texture.get());
    EXPECT_EQ(texture->getReferenceCount(), before + 1);

    // A region attachment over it, in the geometry of the part it replaces.
    auto loader = std::make_unique<AtlasAttachmentLoader>(atlas);
    Skin none("replacement");
    auto replacement = loader->newRegionAttachment(none, "zxattachment", "zxattachment", &error);
    ASSERT_TRUE(replacement) << error;
    Slot& slot = *node->findSlot("second");
    // The cast relies on the second link being a region attachment. Taking over its geometry puts
    // the 4 by 4 texture in the link's place at the link's size.
    replacement->copyGeometryFrom(*static_cast<RegionAttachment*>(slot.attachment()));
    // The offsets derive from the geometry, so they are computed after the copy and before the
    // slot shows the attachment.
    replacement->updateOffset();
    loader->configureAttachment(*replacement);
    slot.setAttachment(replacement.get());
    harness.step();
    RefPtr<Image> screen = harness.readScreen();
    EXPECT_TRUE(pixelNear(*screen, 32, row(28), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(pixelNear(*screen, 32, row(12), kGreen));

    slot.setAttachment(nullptr);
    // Counted after the slot has let go, so the drop below comes from the replacement, the loader
    // and the atlas alone. The page holds one texture reference, so the count falls by exactly
    // one.
    unsigned int held = texture->getReferenceCount();
    replacement.reset();
    loader.reset();
    atlas.reset();
    EXPECT_EQ(texture->getReferenceCount(), held - 1);
}

TEST_F(SkeletonNode, APageWithoutAPictureLogsAndDrawsNothing) {
    std::string error;
    auto atlas = Atlas::createFromText(
        "nothere.png\nlink\n  xy: 0, 0\n  size: 16, 8\nknot\n  xy: 16, 0\n  size: 8, 8\n",
        "skeletons/fixtures", skeletonTextureLoader(), &error);
    // A page whose picture does not exist is not a read error: the atlas is still returned, and
    // the loss is logged during loading, before anything is drawn.
    ASSERT_TRUE(atlas) << error;
    EXPECT_TRUE(harness.logContains("atlas page skeletons/fixtures/nothere.png has no texture", "skeleton"));
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(kChainJson, atlas);
    ASSERT_TRUE(node);
    node->setPosition(32, 4);
    scene->addChild(node);
    harness.step();
    // Unturned, the chain starts at x 32 and covers y 0 to 8, so this point would be green if the
    // first link had been drawn.
    EXPECT_TRUE(pixelNear(*harness.readScreen(), 32, row(4), kBackground));
}

// Failure shows as a null node and a log line naming the path, for a missing skeleton as well as
// for a missing atlas. Null data gives no node either.
TEST_F(SkeletonNode, FilesThatCannotBeReadGiveNoNodeAndALogLine) {
    EXPECT_EQ(SkeletonAnimation::createWithFile("skeletons/fixtures/missing.json", kChainAtlas), nullptr);
    EXPECT_TRUE(harness.logContains("skeletons/fixtures/missing.json", "skeleton"));
    EXPECT_EQ(SkeletonRenderer::createWithFile(kChainJson, "skeletons/fixtures/missing.atlas"), nullptr);
    EXPECT_TRUE(harness.logContains("skeletons/fixtures/missing.atlas", "skeleton"));
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
