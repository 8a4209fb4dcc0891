/*
 * Opens the snapshot dialog from a layout and a picture, then checks where it is attached and how
 * its label text is fitted. snapShow does the whole opening and gives null when it fails, so each
 * test checks the pointer before using the dialog.
 */
#include "game/m_snapshot_layer_json.h"

#include <gtest/gtest.h>

#include "engine/text/label.h"
#include "game_scene_test_support.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {

using gametest::GameSceneTest;

constexpr const char* kLayout = "fixtures/dialogs/snapshot_2x.json";
constexpr const char* kPhoto = "fixtures/dialogs/photo_wide.png";

class SnapshotTest : public GameSceneTest {};

TEST_F(SnapshotTest, ThePreviewShowsOnItsParentAndRefusesAMissingPicture) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    MSnapshotLayerJson* dialog = MSnapshotLayerJson::snapShow(kLayout, kPhoto, parent, 7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), parent);
    EXPECT_EQ(dialog->getLocalZOrder(), 7);
    EXPECT_TRUE(dialog->isShowing());

    // With no parent given, the dialog goes onto the test's scene.
    MSnapshotLayerJson* onScene = MSnapshotLayerJson::snapShow(kLayout, kPhoto);
    ASSERT_NE(onScene, nullptr);
    EXPECT_EQ(onScene->getParent(), scene);

    // Either missing file is enough for a null result.
    EXPECT_EQ(MSnapshotLayerJson::snapShow(kLayout, "fixtures/dialogs/missing.png"), nullptr);
    EXPECT_EQ(MSnapshotLayerJson::snapShow("fixtures/dialogs/missing.json", kPhoto), nullptr);
}

TEST_F(SnapshotTest, ALabelTakesItsTextAndShrinksIntoItsPlaceButNeverGrows) {
    MSnapshotLayerJson* dialog = MSnapshotLayerJson::snapShow(kLayout, kPhoto);
    ASSERT_NE(dialog, nullptr);
    engine::Label* label = dialog->getLayerJson()->getSubLabel("saveLabel");
    ASSERT_NE(label, nullptr);
    // The height limit is that of the label's parent, while the width limit is a constant of the
    // class.
    float boxHeight = label->getParent()->getContentSize().height;

    dialog->setLabelStringInLimit("saveLabel", "Save this wonderful photo to the album");
    EXPECT_EQ(label->getString(), "Save this wonderful photo to the album");
    // The content size ignores the node's own scale, so the size on screen is the product of the
    // two.
    EXPECT_LE(label->getContentSize().width * label->getScale(),
              MSnapshotLayerJson::kLabelLimitWidth + 1e-3f);
    EXPECT_LE(label->getContentSize().height * label->getScale(), boxHeight + 1e-3f);
    EXPECT_LT(label->getScale(), 1);

    // Starting again from 1 keeps the scale left by the long text out of the second check.
    label->setScale(1);
    dialog->setLabelStringInLimit("saveLabel", "Ok");
    EXPECT_EQ(label->getScale(), 1) << "a short text keeps its size";
    dialog->setLabelStringInLimit("noSuchLabel", "x");  // nothing happens
}

}  // namespace
