/*
 * Builds a photo dialog from a layout and a picture, puts it on a parent and fades it in. The file
 * version of snapShow loads its picture and passes on to the texture version, which goes through
 * create.
 */
#include "game/m_snapshot_layer_json.h"

#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

MSnapshotLayerJson::~MSnapshotLayerJson() = default;

MSnapshotLayerJson* MSnapshotLayerJson::create(const std::string& layoutPath, engine::Texture2D* texture) {
    auto* dialog = new MSnapshotLayerJson();
    return engine::createInitialised(
        dialog, [&](MSnapshotLayerJson* made) { return made->init(layoutPath, texture); });
}

MSnapshotLayerJson* MSnapshotLayerJson::snapShow(const std::string& layoutPath, engine::Texture2D* texture,
                                                 engine::Node* parent, int z) {
    // The parent is settled before the dialog is made, so with no scene running nothing is created
    // and null comes back.
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) return nullptr;
    MSnapshotLayerJson* dialog = create(layoutPath, texture);
    if (!dialog) return nullptr;
    // The dialog joins the parent first and is shown afterwards, so its fade runs on a node
    // already in the tree.
    parent->addChild(dialog, z);
    dialog->show(QVModalDialogAnimationTypeFade);
    return dialog;
}

MSnapshotLayerJson* MSnapshotLayerJson::snapShow(const std::string& layoutPath,
                                                 const std::string& pictureFile, engine::Node* parent,
                                                 int z) {
    return snapShow(layoutPath, ZXUtils::captureScreenFromFile(pictureFile), parent, z);
}

// The text is set before the fitting, because the limit has to be applied to the new text and not
// to the old one.
void MSnapshotLayerJson::setLabelStringInLimit(const std::string& labelName, const std::string& text) {
    ZXLayerJson* layout = getLayerJson();
    engine::Label* label = layout ? layout->getSubLabel(labelName) : nullptr;
    if (!label) return;
    label->setString(text);
    if (engine::Node* parent = label->getParent())
        MUtils::setLabelLimit(label, engine::Size(kLabelLimitWidth, parent->getContentSize().height), false);
}
