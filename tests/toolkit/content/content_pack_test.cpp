// The game's own layouts and skeletons, as tools/make-content makes them from content/src:
// each loads with every picture, particle and skeleton it names, and the names the scenes
// look up are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "engine/testing/content_check.h"
#include "engine/testing/harness.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

namespace fs = std::filesystem;

// The pack's files below the folder, with the extension, as content paths.
std::vector<std::string> packFiles(const std::string& folder, const std::string& extension) {
    // Finds the content folder by resolving one file the pack must hold, so the files are listed
    // from the place the engine loads them. An unmade pack or a missing folder gives an empty list
    // instead of an exception.
    std::vector<std::string> out;
    std::string anchor = engine::FileUtils::getInstance().fullPathForFilename("game/json/loading.json");
    if (anchor.empty()) return out;
    // Three steps up from game/json/loading.json: past json, past game, to the content root that
    // the returned paths are relative to.
    fs::path content = fs::path(anchor).parent_path().parent_path().parent_path();
    if (!fs::is_directory(content / folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(content / folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            out.push_back(fs::relative(entry.path(), content).generic_string());
    // Directory iteration has no fixed order; sorting keeps runs and their failure messages
    // comparable.
    std::sort(out.begin(), out.end());
    return out;
}

class ContentPack : public ::testing::Test {
  protected:
    // Once the scene runs, a content miss counts as a test failure. That is how the tests catch a
    // missing picture or particle, although they check only the node they created.
    ContentPack() {
        scene = harness.runEmptyScene();
        engine::testing::failOnContentMisses();
    }
    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
};

TEST_F(ContentPack, EveryGameLayoutLoadsWithAllItNames) {
    std::vector<std::string> layouts = packFiles("game/json", ".json");
    // An empty list would let the loop pass without checking anything, so it has to stop the test
    // here.
    ASSERT_FALSE(layouts.empty()) << "run tools/make-content (./test does)";
    for (const std::string& path : layouts) {
        SCOPED_TRACE(path);
        ZXLayerJson* layout = ZXLayerJson::create(path);
        ASSERT_NE(layout, nullptr);
        scene->addChild(layout);
        // Runs the layout inside the live scene for two frames, so what happens only after
        // creation is covered too.
        harness.stepFrames(2);
        EXPECT_GT(layout->getSubNodeCount(), 0);
    }
}

TEST_F(ContentPack, EveryGameSkeletonLoadsAndHasItsAnimations) {
    std::vector<std::string> skeletons = packFiles("game/skeletons", ".json");
    ASSERT_FALSE(skeletons.empty());
    for (const std::string& json : skeletons) {
        SCOPED_TRACE(json);
        // Swaps the 5 characters of ".json" for ".atlas", so title.json pairs with title.atlas.
        // packFiles returns only names with that extension, so the cut cannot underflow.
        std::string atlas = json.substr(0, json.size() - 5) + ".atlas";
        ZXSkeletonAnimation* skeleton = ZXSkeletonAnimation::createWithFile(json, atlas);
        ASSERT_NE(skeleton, nullptr);
        scene->addChild(skeleton);
        harness.stepFrames(2);
    }
    ZXSkeletonAnimation* title = ZXSkeletonAnimation::createWithFile("game/skeletons/welcome/title.json",
                                                                     "game/skeletons/welcome/title.atlas");
    ASSERT_NE(title, nullptr);
    // A null result would mean that the skeleton has no animation of this name.
    EXPECT_NE(title->playAnimation("aniIdle", false), nullptr);
}

// Scenes find these nodes by name at run time, so a rename in a layout would otherwise show only
// in the running game. A name a scene newly looks up belongs in this table.
TEST_F(ContentPack, TheLayoutsHoldTheNamesTheirScenesLookUp) {
    struct Case {
        const char* path;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {"game/json/publicUI.json",
         {"001",       "002",          "003",        "004",       "005",          "006",     "007",
          "map001",    "camera001",    "reset001",   "finish001", "pause002",     "fans004", "phone004",
          "letter004", "mprogress001", "level_text", "bar001",    "mprogress002", "bar002",  "starprogress",
          "star",      "bar003",       "map006",     "skip007",   "finish007"}},
        {"game/json/levelUp.json", {"level"}},
        {"game/json/welcome.json", {"play", "title", "frame"}},
        {"game/json/loading.json", {"bg", "spinner"}},
    };
    // The layouts are only created and never added to the scene, as the names can be looked up
    // right after loading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ZXLayerJson* layout = ZXLayerJson::create(c.path);
        ASSERT_NE(layout, nullptr);
        for (const char* name : c.names)
            EXPECT_TRUE(layout->hasSubNode(name)) << name;
    }
}

}  // namespace
