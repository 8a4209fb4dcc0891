// Feeds arbitrary bytes to the 3D model reader: JSON text as a glTF file (with the
// fixture's buffer beside it), "glTF" as a binary glTF, anything else as an OBJ file.
// A model that is read is whole: parents come before their children, meshes and
// triangles point at what exists, and every vertex has its normal and texture point when
// the mesh has any. Its rest pose, box and animations are evaluated.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/model3d/model_data.h"
#include "engine/platform/file_utils.h"
#include "fuzz/fuzz_support.h"

namespace {

engine::testing::TempFolder& folder() {
    static engine::testing::TempFolder* made = [] {
        fuzzing::silenceLog();
        auto* folder = new engine::testing::TempFolder();
        folder->write("box.bin", engine::FileUtils::getInstance().getDataFromFile("models/fixtures/box.bin"));
        return folder;
    }();
    return *made;
}

const char* nameFor(const uint8_t* data, std::size_t size) {
    if (size >= 4 && std::memcmp(data, "glTF", 4) == 0) return "input.glb";
    std::size_t i = 0;
    while (i < size && (data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == '\t'))
        ++i;
    return i < size && data[i] == '{' ? "input.gltf" : "input.obj";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string path = folder().write(nameFor(data, size), fuzzing::text(data, size));
    std::unique_ptr<engine::ModelData> model = engine::ModelData::load(path);
    engine::FileUtils::getInstance().removeFile(path);
    if (!model) return 0;

    const auto& meshes = model->getMeshes();
    const auto& nodes = model->getNodes();
    FUZZ_CHECK(!meshes.empty());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        FUZZ_CHECK(nodes[i].parent < static_cast<int>(i));
        FUZZ_CHECK(i == 0 ? nodes[i].parent == -1 : nodes[i].parent >= 0);
        for (int mesh : nodes[i].meshes)
            FUZZ_CHECK(mesh >= 0 && mesh < static_cast<int>(meshes.size()));
    }
    for (const engine::MeshData& mesh : meshes) {
        FUZZ_CHECK(mesh.indices.size() % 3 == 0);
        for (uint32_t index : mesh.indices)
            FUZZ_CHECK(index < mesh.positions.size());
        FUZZ_CHECK(mesh.normals.empty() || mesh.normals.size() == mesh.positions.size());
        FUZZ_CHECK(mesh.texCoords.empty() || mesh.texCoords.size() == mesh.positions.size());
    }

    std::vector<engine::Mat4> globals = model->globalTransforms(model->restTransforms());
    FUZZ_CHECK(globals.size() == nodes.size());
    (void)model->getBoundingBox(globals);
    for (const engine::AnimationData& animation : model->getAnimations()) {
        for (const engine::AnimationChannel& channel : animation.channels) {
            int node = model->findNode(channel.node);
            engine::Vec3 translation, scale{1, 1, 1};
            engine::Quaternion rotation;
            for (float time : {-1.0f, 0.0f, animation.duration * 0.5f, animation.duration + 1})
                channel.sample(time, translation, rotation, scale);
            (void)node;
        }
    }
    return 0;
}
