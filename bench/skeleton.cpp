// Skeletons: what one dressed character (60 slots, as the heroine has) costs per frame,
// updated, posed and drawn in the headless context, and what building its data from
// files costs (the preloader's work).
//
// The frame figure is "characters_per_frame": how many such characters fit into one
// 16.7 ms frame at the measured cost of a whole frame ("frame_ms", the clear and the
// frame's fixed work included, so ten characters give the fairer figure). The character is generated into a
// temporary folder: 40 bones, 45 region, 10 mesh and 5 weighted mesh slots on one 512 x 512 page, and a
// looping animation that turns every bone, moves the hip, fades two slots and deforms a mesh.
// BM_DollsVsSprites sets many small skeletons against sprites (see there).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "engine/testing/harness.h"

namespace {

using namespace engine;

constexpr int kBones = 40;
constexpr int kRegions = 45, kMeshes = 10, kWeighted = 5;
constexpr int kSlots = kRegions + kMeshes + kWeighted;

struct CharacterFiles {
    std::string folder, json, atlas;
};

std::string boneJson(int i) {
    char text[160];
    if (i == 0) return R"({"name": "root"})";
    // A tree four levels deep: each bone hangs on the one (i - 1) / 3.
    std::snprintf(text, sizeof text,
                  R"({"name": "b%d", "parent": "%s", "x": %d, "y": %d, "rotation": %d, "length": 20})", i,
                  i <= 3 ? "root" : ("b" + std::to_string((i - 1) / 3)).c_str(), 10 + i % 7, 5 + i % 5,
                  (i * 37) % 90 - 45);
    return text;
}

std::string meshJson(int slot, bool weighted) {
    // Eight vertices around a box; weighted ones share the slot's bone and its parent.
    const float xs[8] = {0, 10, 20, 20, 20, 10, 0, 0}, ys[8] = {0, 0, 0, 8, 16, 16, 16, 8};
    int bone = 1 + slot % (kBones - 1), parent = (bone - 1) / 3;
    std::string uvs, vertices;
    for (int v = 0; v < 8; ++v) {
        uvs += (v ? ", " : "") + std::to_string(xs[v] / 20) + ", " + std::to_string(ys[v] / 16);
        if (weighted) {
            vertices += (v ? ", " : "") + std::string("2, ") + std::to_string(bone) + ", " +
                        std::to_string(xs[v]) + ", " + std::to_string(ys[v]) + ", 0.6, " +
                        std::to_string(parent) + ", " + std::to_string(xs[v] + 5) + ", " +
                        std::to_string(ys[v]) + ", 0.4";
        } else {
            vertices += (v ? ", " : "") + std::to_string(xs[v]) + ", " + std::to_string(ys[v]);
        }
    }
    return R"({"type": "mesh", "path": "r)" + std::to_string(slot) + R"(", "uvs": [)" + uvs +
           R"(], "triangles": [0, 1, 7, 1, 3, 7, 1, 2, 3, 7, 3, 6, 3, 5, 6, 3, 4, 5], "vertices": [)" +
           vertices + R"(], "hull": 8, "width": 20, "height": 16})";
}

CharacterFiles writeCharacter() {
    CharacterFiles files;
    files.folder = (std::filesystem::temp_directory_path() / "orvane-bench-skeleton").string();
    std::filesystem::create_directories(files.folder);
    files.json = files.folder + "/character.json";
    files.atlas = files.folder + "/character.atlas";

    std::string atlas =
        "\ncharacter.png\nsize: 512, 512\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < kSlots; ++i)
        atlas += "r" + std::to_string(i) + "\n  rotate: false\n  xy: " + std::to_string(i % 16 * 32) + ", " +
                 std::to_string(i / 16 * 32) +
                 "\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";
    std::FILE* f = std::fopen(files.atlas.c_str(), "w");
    std::fputs(atlas.c_str(), f);
    std::fclose(f);

    std::vector<uint8_t> pixels(512 * 512 * 4);
    for (std::size_t p = 0; p < pixels.size(); p += 4) {
        pixels[p] = static_cast<uint8_t>(p * 7);
        pixels[p + 1] = static_cast<uint8_t>(p * 3);
        pixels[p + 2] = 200;
        pixels[p + 3] = 255;
    }
    RefPtr<Image> image = Image::make();
    image->initWithRawData(pixels.data(), 512, 512, true);
    image->saveToFile(files.folder + "/character.png");

    std::string json = R"({"skeleton": {"spine": "3.6.53"}, "bones": [)";
    for (int i = 0; i < kBones; ++i)
        json += (i ? ", " : "") + boneJson(i);
    json += R"(], "slots": [)";
    for (int i = 0; i < kSlots; ++i)
        json += (i ? ", " : "") + std::string(R"({"name": "s)") + std::to_string(i) + R"(", "bone": "b)" +
                std::to_string(1 + i % (kBones - 1)) + R"(", "attachment": "a)" + std::to_string(i) + "\"}";
    json += R"(], "skins": {"default": {)";
    for (int i = 0; i < kSlots; ++i) {
        std::string attachment =
            i < kRegions ? R"({"path": "r)" + std::to_string(i) + R"(", "x": 8, "width": 24, "height": 24})"
                         : meshJson(i, i >= kRegions + kMeshes);
        json += (i ? ", " : "") + std::string("\"s") + std::to_string(i) + R"(": {"a)" + std::to_string(i) +
                "\": " + attachment + "}";
    }
    json += R"(}}, "events": {"step": {}}, "animations": {"idle": {"bones": {)";
    for (int i = 1; i < kBones; ++i)
        json +=
            (i > 1 ? ", " : "") + std::string("\"b") + std::to_string(i) +
            R"(": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "angle": )" +
            std::to_string(i % 20 - 10) + R"(, "curve": [0.25, 0, 0.75, 1]}, {"time": 2, "angle": 0}])" +
            (i == 1 ? R"(, "translate": [{"time": 0}, {"time": 1, "y": 6}, {"time": 2}])" : "") + "}";
    json +=
        R"(}, "slots": {"s3": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff80"},
        {"time": 2, "color": "ffffffff"}]}, "s9": {"color": [{"time": 0, "color": "ffffffff"},
        {"time": 2, "color": "ff8080ff"}]}},
        "deform": {"default": {"s)" +
        std::to_string(kRegions) + R"(": {"a)" + std::to_string(kRegions) +
        R"(": [{"time": 0}, {"time": 1, "offset": 0, "vertices": [1, 1, 2, 2, 3, 3]}, {"time": 2}]}}},
        "events": [{"time": 0.5, "name": "step"}, {"time": 1.5, "name": "step"}]}}})";
    f = std::fopen(files.json.c_str(), "w");
    std::fputs(json.c_str(), f);
    std::fclose(f);
    return files;
}

const CharacterFiles& character() {
    static const CharacterFiles files = writeCharacter();
    return files;
}

// The preloader's work for one character: atlas and JSON read, data built, no textures.
void BM_BuildCharacterFromFiles(benchmark::State& state) {
    const CharacterFiles& files = character();
    for (auto _ : state) {
        std::string error;
        auto atlas = Atlas::createFromFile(files.atlas, nullptr, &error);
        SkeletonJson reader(atlas);
        RefPtr<SkeletonData> data = reader.readSkeletonDataFile(files.json);
        if (!data) {
            state.SkipWithError(("cannot build the character: " + error + reader.error()).c_str());
            return;
        }
        benchmark::DoNotOptimize(data.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildCharacterFromFiles)->Unit(benchmark::kMicrosecond);

// Whole frames of the engine with `range(0)` characters on screen, each updated, posed and
// drawn; glFinish makes the GPU's share count.
void BM_UpdateAndDrawCharacters(benchmark::State& state) {
    const CharacterFiles& files = character();
    testing::Harness::Options options;
    options.frameSize = Size(768, 1024);
    options.designSize = Size(768, 1024);
    testing::Harness harness(options);
    Scene* scene = harness.runEmptyScene();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SkeletonAnimation* node = SkeletonAnimation::createWithFile(files.json, files.atlas);
        if (!node) {
            state.SkipWithError("cannot build the character");
            return;
        }
        node->setPosition(100 + 60 * (i % 10), 200 + 150 * (i / 10 % 5));
        TrackEntry* entry = node->setAnimation(0, "idle", true);
        entry->setTime(0.1f * i);
        scene->addChild(node);
    }
    harness.step();
    glFinish();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        harness.step();
        glFinish();
    }
    double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frame * 1000;
    state.counters["characters_per_frame"] = count * (1.0 / 60) / frame;
}
BENCHMARK(BM_UpdateAndDrawCharacters)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The CPU share alone: animation state, pose and world transforms of one character.
void BM_UpdateOneCharacter(benchmark::State& state) {
    const CharacterFiles& files = character();
    auto atlas = Atlas::createFromFile(files.atlas, nullptr, nullptr);
    SkeletonJson reader(atlas);
    RefPtr<SkeletonData> data = reader.readSkeletonDataFile(files.json);
    if (!data) {
        state.SkipWithError("cannot build the character");
        return;
    }
    Skeleton skeleton(data.get());
    AnimationState animation(data.get());
    animation.setAnimation(0, "idle", true);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        animation.update(1.0f / 60);
        animation.apply(skeleton);
        skeleton.updateWorldTransform();
        benchmark::DoNotOptimize(skeleton.rootBone()->worldX());
    }
    double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.counters["characters_per_frame"] = (1.0 / 60) / each;
}
BENCHMARK(BM_UpdateOneCharacter)->Unit(benchmark::kMicrosecond);

// 1,000 doll skeletons (the fixture: three regions and a four-vertex mesh, posed by the
// "swing" animation) against the same 4,000 quads drawn as sprites from the same
// page, in frames that alternate between the two scenes. "vs_sprites" is the dolls'
// frame time over the sprites' frame time; 1 is as fast. "*_cpu_ms" are the steps alone
// on this thread's CPU clock (our work and the driver's queueing, no rasterising), which a
// busy machine moves less.
//
// The dolls share one skeleton data read from the files, as the game's skeleton data cache
// hands one data to every node of a file. BM_DollsOwnDataVsSprites ("own_data_vs_sprites")
// reads the files for every doll instead, so each doll's data lies apart in memory.
//
// The still sprites do less than the dolls, whose pieces move every frame:
// BM_DollsVsMovingSprites ("vs_moving_sprites") sets the dolls against the same sprites
// moved and turned every frame as the doll's pieces move (the body sliding 10 units a
// second, the hand turning 90 degrees a second).
constexpr int kDolls = 1000;

// The doll's visible pieces as sprites: a rectangle of its page, an offset from the
// doll's position and a turn.
struct DollPiece {
    Rect rect;
    Vec2 offset;
    float degrees;
};
const DollPiece kDollPieces[] = {
    {Rect(0, 0, 16, 24), Vec2(0, 32), 0},
    {Rect(32, 0, 16, 16), Vec2(-22, 28), 0},
    {Rect(24, 0, 8, 8), Vec2(22, 34), -75},
    {Rect(48, 0, 8, 4), Vec2(20, 10), 0},
};

struct DollScenes {
    bool movingSprites = false;
    bool ownData = false;  // each doll reads its own files
};

void dollsAgainstSprites(benchmark::State& state, DollScenes setup) {
    const bool movingSprites = setup.movingSprites;
    testing::Harness::Options options;
    options.frameSize = options.designSize = Size(512, 512);
    testing::Harness harness(options);
    Scene* scene = harness.runEmptyScene();
    RefPtr<SkeletonData> shared;
    if (!setup.ownData) {
        std::string error;
        auto atlas = Atlas::createFromFile("skeletons/fixtures/doll.atlas", skeletonTextureLoader(), &error);
        if (atlas) shared = SkeletonJson(atlas).readSkeletonDataFile("skeletons/fixtures/doll.json");
    }
    RefPtr<Node> dolls(Node::create()), sprites(Node::create());
    struct Piece {
        Sprite* sprite;
        Vec2 at;
        const DollPiece* piece;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < kDolls; ++i) {
        Vec2 at(static_cast<float>(16 + (i * 37) % 480), static_cast<float>((i * 91) % 440));
        SkeletonAnimation* doll = setup.ownData
                                      ? SkeletonAnimation::createWithFile("skeletons/fixtures/doll.json",
                                                                          "skeletons/fixtures/doll.atlas")
                                      : SkeletonAnimation::createWithData(shared.get());
        if (!doll) {
            state.SkipWithError("the doll fixture does not load");
            return;
        }
        doll->setPosition(at);
        doll->setAnimation(0, "swing", true);
        dolls->addChild(doll);
        for (const DollPiece& piece : kDollPieces) {
            Sprite* sprite = Sprite::create("skeletons/fixtures/doll.png", piece.rect);
            sprite->setPosition(at + piece.offset);
            sprite->setRotation(piece.degrees);
            sprites->addChild(sprite);
            pieces.push_back({sprite, at, &piece});
        }
    }
    float swing = 0;
    if (movingSprites) {
        sprites->schedule(
            [&](float dt) {
                swing = std::fmod(swing + dt, 1.0f);
                for (const Piece& p : pieces) {
                    bool hand = p.piece == &kDollPieces[2];
                    p.sprite->setPosition(p.at + p.piece->offset + Vec2(10 * swing, 0));
                    p.sprite->setRotation(p.piece->degrees - (hand ? 90 * swing : 0));
                }
            },
            "swing");
    }
    // Each scene is in the running scene only for its own frames, so the other's
    // updates do not fall into them.
    auto show = [&](Node* shown) {
        scene->removeAllChildren();
        scene->addChild(shown);
        harness.step();
    };
    double dollSeconds = 0, spriteSeconds = 0, dollCpuSeconds = 0, spriteCpuSeconds = 0;
    auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto timedFrame = [&](double* cpuSeconds) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadSeconds();
        harness.step();
        *cpuSeconds += threadSeconds() - cpuStart;
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        show(dolls.get());
        double dollFrame = timedFrame(&dollCpuSeconds);
        show(sprites.get());
        double spriteFrame = timedFrame(&spriteCpuSeconds);
        dollSeconds += dollFrame;
        spriteSeconds += spriteFrame;
        state.SetIterationTime(dollFrame);
    }
    scene->removeAllChildren();
    const double frames = static_cast<double>(state.iterations());
    state.counters[movingSprites   ? "vs_moving_sprites"
                   : setup.ownData ? "own_data_vs_sprites"
                                   : "vs_sprites"] = spriteSeconds > 0 ? dollSeconds / spriteSeconds : 0;
    state.counters["doll_frame_ms"] = dollSeconds / frames * 1000;
    state.counters["sprite_frame_ms"] = spriteSeconds / frames * 1000;
    state.counters["doll_cpu_ms"] = dollCpuSeconds / frames * 1000;
    state.counters["sprite_cpu_ms"] = spriteCpuSeconds / frames * 1000;
}

void BM_DollsVsSprites(benchmark::State& state) {
    dollsAgainstSprites(state, {});
}
BENCHMARK(BM_DollsVsSprites)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DollsOwnDataVsSprites(benchmark::State& state) {
    DollScenes setup;
    setup.ownData = true;
    dollsAgainstSprites(state, setup);
}
BENCHMARK(BM_DollsOwnDataVsSprites)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DollsVsMovingSprites(benchmark::State& state) {
    DollScenes setup;
    setup.movingSprites = true;
    dollsAgainstSprites(state, setup);
}
BENCHMARK(BM_DollsVsMovingSprites)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
