#pragma once
// MSnapshotLayerJson: the photo preview the scene base opens after a capture: the maker's
// photo dialog, shown on a chosen parent, with labels fitted to their place.

#include <string>

#include "shell/qv_snapshot_layer_json.h"

class MSnapshotLayerJson : public QVSnapshotLayerJson {
  public:
    static constexpr float kLabelLimitWidth = 120;

    // Null (with the dialog's log line) when the layout or the picture is missing.
    static MSnapshotLayerJson* create(const std::string& layoutPath, engine::Texture2D* texture);
    // Added to parent (the running scene when null) at z and shown with type 2.
    static MSnapshotLayerJson* snapShow(const std::string& layoutPath, engine::Texture2D* texture,
                                        engine::Node* parent = nullptr, int z = 0);
    // The picture file becomes the last screenshot first.
    static MSnapshotLayerJson* snapShow(const std::string& layoutPath, const std::string& pictureFile,
                                        engine::Node* parent = nullptr, int z = 0);

    // The label gets the text, fitted without growing into a box as high as its parent and
    // kLabelLimitWidth wide; nothing without the label, no fitting without a parent.
    void setLabelStringInLimit(const std::string& labelName, const std::string& text);

  protected:
    MSnapshotLayerJson() = default;
    // Out of line: the base's members need their complete types.
    ~MSnapshotLayerJson() override;
};
