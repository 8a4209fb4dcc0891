/*
 * Tests the preloader at two levels: the walkers are called directly to see what they collect from
 * a document, then the whole preloader is driven frame by frame through the harness. A request
 * goes in through asyncPreload or asyncPreloadSpine, which sends the start notification at once;
 * later frames load the pictures and skeletons, call the callback and send the complete
 * notification. The preloader, the texture cache, the skeleton cache and the event dispatcher are
 * shared singletons, so a test that destroys the preloader has to fetch it again. Requests are
 * told apart by their user data, and nested layouts show up with a null one.
 */
#include "toolkit/layout/zx_layer_json_preload.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "tests/toolkit/layout/layout_test_support.h"
#include "toolkit/layout/zx_layer_json_1x.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

using Strings = std::set<std::string>;

// What the walkers collect, without any thread.
class PreloadWalk : public layout_test::LayoutTest {
  protected:
    // Chooses the walker by isJson1x. Only the 1.x walker also gets the path, because its sheet
    // pictures are named relative to the layout's folder. A failed read is recorded as a failure
    // and gives an empty result, so no walker runs on a document that did not load.
    PreloadJsonResourceInfo walk(const std::string& path) {
        bool ok = false;
        engine::JsonDocument document = ZXLayerJson::readJsonFromFile(path, &ok);
        PreloadJsonResourceInfo result;
        EXPECT_TRUE(ok) << path;
        if (!ok) return result;
        if (ZXLayerJson::isJson1x(document.root()))
            ZXLayerJson1x::parseJsonPreloadRoot(&result, document.root(), path);
        else
            ZXLayerJson2x::parseJsonPreloadRoot(&result, document.root());
        return result;
    }
};

TEST_F(PreloadWalk, TheTwoXWalkCollectsExistingPicturesSkeletonsAndNestedLayouts) {
    PreloadJsonResourceInfo result = walk("fixtures/layout/preload_scene_2x.json");
    // Whole sets are compared, so one picture too many fails just as a missing one does, and a
    // picture used by several nodes counts once.
    EXPECT_EQ(result.images,
              (Strings{"fixtures/nodes/frame.png", "fixtures/nodes/red.png", "fixtures/nodes/red_d.png",
                       "fixtures/nodes/red_s.png", "fixtures/nodes/yellow.png", "fonts/fixtures/boxes.png",
                       "skeletons/fixtures/doll.png"}))
        << "missing files, editor-only and layout-only nodes and non-texture tracks are left out";
    // The skeleton file is the key and its atlas the value; the picture of the atlas page is found
    // among the images above.
    EXPECT_EQ(result.skeletons, (std::map<std::string, std::string>{
                                    {"skeletons/fixtures/doll.json", "skeletons/fixtures/doll.atlas"}}));
    EXPECT_EQ(result.nestedLayouts, (Strings{"fixtures/layout/inner_2x.json"}));
}

TEST_F(PreloadWalk, TheOneXWalkTakesSheetPicturesInsteadOfNodePictures) {
    PreloadJsonResourceInfo normal = walk("fixtures/layout/widgets_1x.json");
    // Without sheets the node pictures themselves are collected. The sheet layout further down
    // names red.png in a node as well, and there it is not taken.
    EXPECT_EQ(normal.images,
              (Strings{"fixtures/nodes/red.png", "fixtures/nodes/red_d.png", "fonts/fixtures/boxes.png"}));
    PreloadJsonResourceInfo skeletons = walk("fixtures/layout/lists_1x.json");
    EXPECT_EQ(skeletons.skeletons.size(), 1u) << "the skeleton with only one file is left out";
    EXPECT_EQ(skeletons.images.count("skeletons/fixtures/doll.png"), 1u);

    // The content cannot be decoded, yet the picture is expected in the result: collecting a
    // picture does not depend on whether it will load.
    folder.write("ui/sheet.png", "not even a picture");
    std::string path = folder.write("ui/sheets.json",
                                    "{\"textures\": [\"sheet.plist\"], \"texturesPng\": [\"sheet.png\"], "
                                    "\"widgetTree\": {\"classname\": \"Panel\","
                                    " \"options\": {}, \"children\": [{\"classname\": \"ImageView\", "
                                    "\"options\": {\"fileNameData\": {\"path\":"
                                    " \"fixtures/nodes/red.png\"}}}]}}");
    PreloadJsonResourceInfo sheets = walk(path);
    // "sheet.png" comes back as "ui/sheet.png" under the test folder, so it was resolved against
    // the folder of the layout. The node's red.png is left out because the sheet picture takes its
    // place.
    EXPECT_EQ(sheets.images, (Strings{folder / "ui/sheet.png"}));
}

TEST_F(PreloadWalk, AtlasPagesAreTheCompleteLinesRightAfterAnEmptyLine) {
    // Only second.png meets both conditions. first.png has no empty line before it, and third.png
    // follows an empty line but ends the file without a line break, so it is not a complete line.
    folder.write("a/first.atlas", "first.png\nsize: 8, 8\n\nsecond.png\nsize: 8, 8\n\nthird.png");
    // All three pages exist on disk, so a page left out was left out by the line rule and not
    // because its file is missing.
    for (const char* page : {"first.png", "second.png", "third.png"})
        folder.write(std::string("a/") + page, "x");
    PreloadJsonResourceInfo result;
    EXPECT_TRUE(ZXLayerJsonPreload::parseAtlasFile(folder / "a/first.atlas", &result));
    EXPECT_EQ(result.images, (Strings{folder / "a/second.png"}));
    // A missing atlas still returns true and adds nothing, so the one page found before is all
    // there is.
    EXPECT_TRUE(ZXLayerJsonPreload::parseAtlasFile(folder / "a/none.atlas", &result));
    EXPECT_EQ(result.images.size(), 1u);
}

// The preloader on its two workers, driven by frames on the manual clock. Before each frame
// the workers and the image-loading thread finish what they were given, so an answer takes
// a number of frames that does not depend on how busy the machine is.
class Preloader : public layout_test::LayoutTest {
  protected:
    // The listeners must be in place before a test makes its first request, because the start
    // notification is sent inside asyncPreload. The thread noted here is the one that steps the
    // frames, against which each callback and notification is compared.
    void SetUp() override {
        glThread = std::this_thread::get_id();
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const char* name :
             {ZXLayerJsonPreload::kStartNotification, ZXLayerJsonPreload::kCompleteNotification})
            dispatcher->addCustomEventListener(name, [this, name](engine::EventCustom* event) {
                // The user data is what the request was made with, which lets count tell one
                // request's notifications from another's.
                events.push_back({name, event->getUserData()});
                // Once set, the flag stays set, so a single call on another thread is enough to
                // fail the test at its end.
                if (std::this_thread::get_id() != glThread) offThread = true;
            });
    }

    // The bound only ends a test that would otherwise step for ever: the burst of two
    // hundred takes about four hundred frames.
    bool stepUntil(const std::function<bool()>& done) { return harness.stepUntil(done, 5000); }
    // The callback keeps a pointer to the fixture and appends to answers, so the order of answers
    // is the order in which the requests were answered.
    PreloadCallback record() {
        return [this](const std::string& path, void* userData) {
            answers.push_back({path, userData});
            if (std::this_thread::get_id() != glThread) offThread = true;
        };
    }
    // The name is compared as text and the user data by pointer value. Passing null counts the
    // notifications of nested layouts, which are requested without user data.
    int count(const char* name, void* userData) const {
        int n = 0;
        for (const auto& [event, data] : events)
            if (event == name && data == userData) ++n;
        return n;
    }
    // Dresses a number up as user data; the pointer is compared and never dereferenced. Numbers
    // start at 1 because tag(0) would normally be null and look like a nested request.
    static void* tag(intptr_t n) { return reinterpret_cast<void*>(n); }
    // Textures are looked up by full path, so the relative name has to be resolved first or a
    // loaded picture would seem absent.
    static bool cached(const std::string& path) {
        return engine::TextureCache::getInstance().getTextureForKey(
                   engine::FileUtils::getInstance().fullPathForFilename(path)) != nullptr;
    }

    std::thread::id glThread;
    bool offThread = false;
    std::vector<std::pair<std::string, void*>> events;
    std::vector<std::pair<std::string, void*>> answers;
    // Fetched when the fixture is constructed. After destroyInstance this pointer is stale and
    // must be assigned again before use.
    ZXLayerJsonPreload* preload = ZXLayerJsonPreload::getInstance();
};

TEST_F(Preloader, ALayoutWithNothingToLoadIsAnsweredWithinAFewFrames) {
    std::string path = writeLayout("empty.json", layout_test::document2x(""));
    preload->asyncPreload(path, tag(7), record());
    EXPECT_EQ(count(ZXLayerJsonPreload::kStartNotification, tag(7)), 1) << "the start comes at once";
    // The request counts as a task from the moment asyncPreload returns, before any frame has run.
    EXPECT_EQ(preload->getTaskCount(), 1);
    ASSERT_TRUE(stepUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], std::make_pair(path, tag(7)));
    EXPECT_EQ(count(ZXLayerJsonPreload::kCompleteNotification, tag(7)), 1);
    EXPECT_EQ(preload->getTaskCount(), 0);
    EXPECT_FALSE(offThread);
}

TEST_F(Preloader, OnceTheWorkersAreWaitedForTheFramesAloneAnswerEveryRequest) {
    for (intptr_t n = 1; n <= 10; ++n)
        preload->asyncPreload(writeLayout("empty" + std::to_string(n) + ".json", layout_test::document2x("")),
                              tag(n), record());
    // With all worker results ready, ten requests at two frames each need at most 10 x 2 = 20
    // frames, which is the number stepped below.
    ZXLayerJsonPreload::waitForWorkers();
    // A result with nothing to load takes one frame to be taken and one to be answered.
    harness.stepFrames(20);
    EXPECT_EQ(answers.size(), 10u);
    EXPECT_EQ(preload->getTaskCount(), 0);
}

TEST_F(Preloader, AScenesPicturesSkeletonsAndNestedLayoutsAreLoadedAndEveryRequestAnswered) {
    preload->asyncPreload("fixtures/layout/preload_scene_2x.json", tag(1), record());
    // The callback alone is not enough to wait for: the nested layout is a request of its own,
    // with its own complete notification and its own share of the task count.
    ASSERT_TRUE(stepUntil([&] {
        return !answers.empty() && count(ZXLayerJsonPreload::kCompleteNotification, nullptr) == 1 &&
               preload->getTaskCount() == 0;
    }));
    ASSERT_EQ(answers.size(), 1u) << "the nested layout's own request has no callback";
    EXPECT_EQ(answers[0], std::make_pair(std::string("fixtures/layout/preload_scene_2x.json"), tag(1)));
    EXPECT_EQ(count(ZXLayerJsonPreload::kStartNotification, tag(1)), 1);
    EXPECT_EQ(count(ZXLayerJsonPreload::kStartNotification, nullptr), 1);
    EXPECT_EQ(count(ZXLayerJsonPreload::kCompleteNotification, nullptr), 1);
    EXPECT_EQ(count(ZXLayerJsonPreload::kCompleteNotification, tag(1)), 1);
    for (const char* picture :
         {"fixtures/nodes/red.png", "fixtures/nodes/red_s.png", "fixtures/nodes/frame.png",
          "fixtures/nodes/yellow.png", "fonts/fixtures/boxes.png", "skeletons/fixtures/doll.png"})
        EXPECT_TRUE(cached(picture)) << picture;
    // quads.png is not among the pictures collected from this scene, so finding it cached would
    // mean that too much was loaded. The chain skeleton below serves the same purpose.
    EXPECT_FALSE(cached("fixtures/nodes/quads.png"));
    EXPECT_NE(ZXSkeletonDataCache::getInstance()->getSkeletonData("skeletons/fixtures/doll.json"), nullptr);
    EXPECT_EQ(ZXSkeletonDataCache::getInstance()->getSkeletonData("skeletons/fixtures/chain.json"), nullptr);
    EXPECT_FALSE(offThread) << "callbacks and notifications come on the GL thread";

    // The scene built afterwards takes what was loaded.
    ZXLayerJson* layer = loadFixture("preload_scene_2x.json");
    ASSERT_NE(layer, nullptr);
    // Equal pointers show that the node shares the cached data instead of holding a second copy
    // parsed from the file.
    EXPECT_EQ(layer->getSubSkeleton("doll")->getZXSkeletonData(),
              ZXSkeletonDataCache::getInstance()->getSkeletonData("skeletons/fixtures/doll.json"));
}

TEST_F(Preloader, ASkeletonRequestCountsAgainWhileItsDataIsBuiltAfterItsPages) {
    std::vector<int> counts;
    preload->asyncPreloadSpine("skeletons/fixtures/doll.json", "skeletons/fixtures/doll.atlas", tag(3),
                               record());
    ASSERT_TRUE(stepUntil([&] {
        // Only changes are noted, so the list does not depend on how many frames a stage lasts.
        // The count is noted before the answer is checked, so the value in the answering frame is
        // included.
        if (counts.empty() || counts.back() != preload->getTaskCount())
            counts.push_back(preload->getTaskCount());
        return !answers.empty();
    }));
    // The count is 1 while the pages load, 0 when they are in, 1 again while the skeleton data is
    // built and 0 at the answer. A count of 0 alone therefore does not mean that a request has
    // been answered, and waits must look at the answers too.
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_TRUE(cached("skeletons/fixtures/doll.png"));
    EXPECT_NE(ZXSkeletonDataCache::getInstance()->getSkeletonData("skeletons/fixtures/doll.json"), nullptr);
    EXPECT_EQ(answers[0].first, "skeletons/fixtures/doll.json");
}

TEST_F(Preloader, MissingLayoutsAndPicturesThatFailStillComplete) {
    // The file exists and starts like a PNG, so it passes the check for existence and fails only
    // when it is decoded. nowhere.png below covers the picture that does not exist at all.
    std::string broken = folder.write("broken.png", "\x89PNG but nothing after");
    std::string layout = writeLayout(
        "pictures.json",
        layout_test::document2x(
            "{\"ctype\": \"SpriteObjectData\", \"FileData\": {\"Path\": \"" + broken +
            "\"}}, {\"ctype\": \"SpriteObjectData\", \"FileData\": {\"Path\": \"nowhere.png\"}}"));
    // Three different failures: pictures that cannot be loaded, a layout file that is absent and
    // one that is not JSON. Each must still give one answer and one complete notification, or a
    // caller would wait for ever.
    preload->asyncPreload(layout, tag(1), record());
    preload->asyncPreload(folder / "absent.json", tag(2), record());
    preload->asyncPreload(writeLayout("garbage.json", "not json"), tag(3), record());
    ASSERT_TRUE(stepUntil([&] { return answers.size() == 3; }));
    harness.step();
    EXPECT_EQ(preload->getTaskCount(), 0);
    for (intptr_t n : {1, 2, 3})
        EXPECT_EQ(count(ZXLayerJsonPreload::kCompleteNotification, tag(n)), 1) << n;
}

TEST_F(Preloader, TheSecondRequestsPicturesStartOnlyWhenTheFirstsAreAllIn) {
    const Strings a = {"fixtures/nodes/red.png", "fixtures/nodes/red_s.png", "fixtures/nodes/red_d.png"};
    const Strings b = {"fixtures/nodes/yellow.png", "fixtures/nodes/quads.png", "fixtures/nodes/half.png"};
    // Builds a layout with one sprite per picture; the comma is put in front of each child but the
    // first, as JSON allows no trailing one.
    auto layoutOf = [](const Strings& pictures) {
        std::string children;
        for (const std::string& picture : pictures)
            children += std::string(children.empty() ? "" : ",") +
                        "{\"ctype\": \"SpriteObjectData\", \"FileData\":"
                        " {\"Path\": \"" +
                        picture + "\"}}";
        return layout_test::document2x(children);
    };
    preload->asyncPreload(writeLayout("a.json", layoutOf(a)), tag(1), record());
    preload->asyncPreload(writeLayout("b.json", layoutOf(b)), tag(2), record());
    EXPECT_EQ(events.size(), 2u) << "both starts come at once";
    bool overlapped = false;
    ASSERT_TRUE(stepUntil([&] {
        auto loaded = [](const Strings& group) {
            int n = 0;
            for (const std::string& picture : group)
                n += cached(picture);
            return n;
        };
        // The cache finishes one picture per frame, so an overlap shows both groups part-loaded.
        int inA = loaded(a), inB = loaded(b);
        // Part-loaded means 1 or 2 of 3. In the right order the first group reaches 3 before the
        // second leaves 0, so both conditions never hold together; a second group starting early
        // would show a frame such as 2 and 1.
        if (inA > 0 && inA < 3 && inB > 0 && inB < 3) overlapped = true;
        return answers.size() == 2;
    }));
    EXPECT_FALSE(overlapped);
}

TEST_F(Preloader, ABurstOfTwoHundredRequestsLosesNone) {
    // n % 5 gives each file 40 of the 200 requests. Those for absent.json fail to read and must be
    // answered like the rest.
    const std::string files[] = {writeLayout("empty.json", layout_test::document2x("")),
                                 "fixtures/layout/inner_2x.json", "fixtures/layout/panel_1x.json",
                                 folder / "absent.json", "fixtures/layout/kinds_2x.json"};
    for (intptr_t n = 1; n <= 200; ++n)
        preload->asyncPreload(files[n % 5], tag(n), record());
    // The workers may have finished some files by now, but the count goes down only as frames are
    // stepped, so it is exactly 200 here.
    EXPECT_EQ(preload->getTaskCount(), 200);
    // The first frames do not wait: their polls take results while the workers add more.
    harness.stepFrames(50);
    // The task count is waited for as well because nested layouts add requests that have no
    // callback and so never appear in the answers.
    ASSERT_TRUE(stepUntil([&] { return answers.size() == 200 && preload->getTaskCount() == 0; }));
    // Answers are counted per tag because a total of 200 could also come from one request answered
    // twice and another lost.
    std::map<void*, int> answered;
    for (const auto& [path, userData] : answers)
        ++answered[userData];
    for (intptr_t n = 1; n <= 200; ++n) {
        EXPECT_EQ(answered[tag(n)], 1) << n;
        EXPECT_EQ(count(ZXLayerJsonPreload::kCompleteNotification, tag(n)), 1) << n;
    }
    EXPECT_FALSE(offThread);
}

TEST_F(Preloader, LayoutsThatIncludeThemselvesAreRequestedOnce) {
    const char* complete = ZXLayerJsonPreload::kCompleteNotification;
    preload->asyncPreload("fixtures/layout/self_2x.json", tag(1), record());
    // Once nothing is counted, every nested request there will be has been made.
    ASSERT_TRUE(stepUntil([&] {
        return answers.size() == 1 && count(complete, nullptr) == 1 && preload->getTaskCount() == 0;
    }));
    // The extra frames give a repeated request time to show up before the notifications are
    // counted.
    harness.stepFrames(10);
    EXPECT_EQ(count(ZXLayerJsonPreload::kStartNotification, nullptr), 1)
        << "the layout it includes (which includes both back) is requested once, itself not again";
    EXPECT_EQ(count(complete, nullptr), 1);
    EXPECT_EQ(count(ZXLayerJsonPreload::kCompleteNotification, tag(1)), 1);
    EXPECT_TRUE(harness.logContains("already requested"));

    // A later batch requests nested layouts afresh.
    preload->asyncPreload("fixtures/layout/self_2x.json", tag(2), record());
    // The counts run on from the first batch: two nested completions mean that the second batch
    // made exactly one nested request of its own.
    EXPECT_TRUE(stepUntil([&] {
        return answers.size() == 2 && count(complete, nullptr) == 2 && preload->getTaskCount() == 0;
    }));
}

TEST_F(Preloader, OneWorkerAnswersTheSame) {
    // The old instance goes first, so that the one created by the next getInstance starts with the
    // new worker count. The fixture's pointer is stale in between and is assigned again before any
    // request.
    ZXLayerJsonPreload::destroyInstance();
    ZXLayerJsonPreload::setWorkerCount(1);
    preload = ZXLayerJsonPreload::getInstance();
    for (intptr_t n = 1; n <= 20; ++n)
        preload->asyncPreload("fixtures/layout/inner_2x.json", tag(n), record());
    EXPECT_TRUE(stepUntil([&] { return answers.size() == 20; }));
}

}  // namespace

namespace {

using PreloaderTeardown = layout_test::LayoutTest;

TEST_F(PreloaderTeardown, ACallbackMayDestroyThePreloaderWhileOtherWorkIsPending) {
    ZXLayerJsonPreload* preload = ZXLayerJsonPreload::getInstance();
    bool answered = false;
    preload->asyncPreload("fixtures/layout/inner_2x.json", nullptr, [&](const std::string&, void*) {
        answered = true;
        // The preloader is destroyed from inside its own callback, so its code must not touch the
        // instance after the callback returns. The local pointer is stale from here on too and is
        // not used again.
        ZXLayerJsonPreload::destroyInstance();
    });
    // These requests are still to be answered when the first callback runs. They also show that a
    // null callback is accepted.
    for (int i = 0; i < 5; ++i)
        preload->asyncPreload("fixtures/layout/kinds_2x.json", nullptr, nullptr);
    ASSERT_TRUE(harness.stepUntil([&] { return answered; }, 5000));
    // Frames keep running after the destruction, so that anything still scheduled for the old
    // instance would run now.
    harness.stepFrames(30);
    // getInstance makes a new preloader here; a count of 0 shows that none of the five pending
    // requests was carried over.
    EXPECT_EQ(ZXLayerJsonPreload::getInstance()->getTaskCount(), 0) << "a fresh instance";
}

}  // namespace
