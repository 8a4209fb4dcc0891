/*
 * Checks loading glTF models: meshes, node tree, texture path, bounding boxes, animations, and the
 * refusal of unusable files. Each test loads its own model, and the meshes, nodes and animations
 * it examines are reached through that model, which must stay alive meanwhile. Fatal assertions
 * guard the pointers and indices that later lines depend on. The failure cases pair a null result
 * with exactly one captured log line.
 */
#include "engine/model3d/model_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/model3d/ray.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(ModelData, LoadsMeshesNodesTextureAndBoxesAsTheFileGivesThem) {
    // Both files must yield the same model, so every check runs on each; the trace names the file
    // that failed.
    for (const char* file : {"models/fixtures/box.gltf", "models/fixtures/box_external.gltf"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<ModelData> model = ModelData::load(file);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->getMeshes().size(), 2u);
        // Picked by its 8 vertices, so the test does not depend on the order of the meshes.
        const MeshData* box = nullptr;
        for (const MeshData& m : model->getMeshes())
            if (m.positions.size() == 8) box = &m;
        ASSERT_TRUE(box);
        // The accessor's min and max in the file.
        expectNear(box->aabb.min, Vec3(-1, -2, -3));
        expectNear(box->aabb.max, Vec3(1, 2, 3));
        // Six faces of two triangles with three indices each make 36.
        EXPECT_EQ(box->indices.size(), 36u);
        ASSERT_EQ(box->texCoords.size(), 8u);
        // The file's v 0 is the picture's top row, and stays so.
        for (std::size_t i = 0; i < 8; ++i)
            if (box->positions[i].y < 0) { EXPECT_NEAR(box->texCoords[i].v, 0, 1e-6f); }
        EXPECT_EQ(box->texturePath, FileUtils::getInstance().fullPathForFilename("models/fixtures/box.png"));

        int body = model->findNode("body");
        // Stops on a negative index, which the casts below would turn into a huge position in the
        // node list.
        ASSERT_GE(body, 0);
        expectNear(model->getNodes()[static_cast<std::size_t>(body)].translation, Vec3(5, 0, 0));
        EXPECT_EQ(model->getNodes()[static_cast<std::size_t>(body)].parent, model->findNode("root"));
        // The whole model: the box moved to x 5, and the marker at the origin.
        AABB all = model->getBoundingBox();
        // The box spans x -1 to 1 and its node moves it by 5, giving 4 to 6. The marker at the
        // origin pulls the minimum x down to 0.
        expectNear(all.min, Vec3(0, -2, -3));
        expectNear(all.max, Vec3(6, 2, 3));
    }
}

TEST(ModelData, ReadsNodeAnimationsInSecondsAndSamplesBetweenKeys) {
    std::unique_ptr<ModelData> model = ModelData::load("models/fixtures/box.gltf");
    ASSERT_TRUE(model);
    const AnimationData* lift = model->findAnimation("lift");
    ASSERT_TRUE(lift);
    EXPECT_NEAR(lift->duration, 2, 1e-4f);
    EXPECT_EQ(model->findAnimation(""), &model->getAnimations().front());
    EXPECT_EQ(model->findAnimation("dance"), nullptr);
    const AnimationChannel* channel = lift->findChannel("body");
    ASSERT_TRUE(channel);

    // The node rises 5 units a second from y 0 to 10, so 0.5 s gives 2.5. Times before the first
    // key or after the last hold the end values: -1 reads as 0, and 3 as 2.
    struct Sample {
        float time;
        Vec3 translation;
    } samples[] = {{-1, Vec3(5, 0, 0)}, {0, Vec3(5, 0, 0)},  {0.5f, Vec3(5, 2.5f, 0)},
                   {1, Vec3(5, 5, 0)},  {2, Vec3(5, 10, 0)}, {3, Vec3(5, 10, 0)}};
    for (const auto& s : samples) {
        Vec3 t, scale(1, 1, 1);
        Quaternion r;
        channel->sample(s.time, t, r, scale);
        expectNear(t, s.translation);
    }

    const AnimationData* spin = model->findAnimation("spin");
    ASSERT_TRUE(spin);
    // The translation starts at a value that is not zero, so a sample that wrote to it by mistake
    // would show.
    Vec3 t(5, 0, 0), scale(1, 1, 1);
    Quaternion r;
    spin->findChannel("body")->sample(0.5f, t, r, scale);
    // At half a second the turn about y has reached 45 degrees, which takes the x axis to about
    // (0.707, 0, -0.707).
    expectNear(r.rotate(Vec3(1, 0, 0)), Vec3(std::cos(kPi / 4), 0, -std::sin(kPi / 4)));
    expectNear(t, Vec3(5, 0, 0));  // a channel without translation keys leaves it alone
}

TEST(ModelData, ARayThroughTheBoxCentreHitsAndOneBesideItMisses) {
    std::unique_ptr<ModelData> model = ModelData::load("models/fixtures/box.gltf");
    ASSERT_TRUE(model);
    AABB box = model->getBoundingBox();
    Vec3 centre = box.getCenter();
    // The ray starts 50 in front of the centre and points back along z.
    EXPECT_TRUE(Ray(centre + Vec3(0, 0, 50), Vec3(0, 0, -1)).intersects(box));
    // The same direction, started half a unit beyond the box's largest x: at x 6.5 it runs
    // parallel to the side and can never meet it.
    EXPECT_FALSE(Ray(Vec3(box.max.x + 0.5f, centre.y, 50), Vec3(0, 0, -1)).intersects(box));
}

TEST(ModelData, AFileThatIsNotAModelGivesNullAndOneLine) {
    testing::TempFolder folder;
    std::string junk = folder.write("junk.gltf", "{ this is not json");
    // Well-formed JSON with a version but no meshes or nodes; it parses, yet is still refused.
    std::string empty = folder.write("empty.gltf", R"({"asset": {"version": "2.0"}})");
    std::string nothing = folder.write("nothing.gltf", "");
    // The fault is text the log line must contain: the reason for the missing file, the file's own
    // name for the others.
    struct Case {
        std::string file;
        const char* fault;
    } cases[] = {
        {"models/none.gltf", "no such file"},
        {junk, "junk.gltf"},
        {"models/fixtures/box.png", "box.png"},
        {empty, "empty.gltf"},
        {nothing, "nothing.gltf"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count covers a single load.
        testing::LogCapture logs;
        EXPECT_EQ(ModelData::load(c.file), nullptr) << c.file;
        // Fatal, because the next check reads the first line and needs one to exist.
        ASSERT_EQ(logs.lines().size(), 1u) << c.file;
        EXPECT_NE(logs.lines()[0].find(c.fault), std::string::npos) << logs.lines()[0];
    }
}

}  // namespace
}  // namespace engine
