// Sprites per frame in the headless context: every sprite moves and turns each frame,
// drawn through the engine (nodes, visit, renderer) and, in the same run, by a
// hand-written batched GL loop of the same scene (one vertex buffer, one draw call per
// texture). The engine's figure is its frame time over the hand-written one
// ("ratio", judged by its median over the repetitions); "draw calls" is the engine's
// per frame. Both frames end with glFinish, so the software rasteriser's work is
// inside the time. The reported time is the engine's frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/render_system.h"
#include "engine/render/render_targets.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"

namespace {

using namespace engine;

constexpr int kFrame = 512;
constexpr float kSpriteSize = 16;

// Where sprite i is in frame f, and how far it has turned: the same for both loops.
struct Placement {
    float x, y, degrees;
};
Placement place(int i, int frame) {
    float t = static_cast<float>(frame) / 60.0f;
    float baseX = static_cast<float>((i * 37) % kFrame), baseY = static_cast<float>((i * 91) % kFrame);
    return {baseX + 20 * std::sin(t + i * 0.1f), baseY + 20 * std::cos(t + i * 0.1f), 90.0f * t + i};
}

std::vector<RefPtr<Texture2D>> makeTextures(int count) {
    const Color4B colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 200}};
    std::vector<RefPtr<Texture2D>> textures;
    for (int t = 0; t < count; ++t)
        textures.push_back(engine::testing::solidTexture(16, 16, colors[t]));
    return textures;
}

// 16-bit indices reach this many quads from one attribute offset.
constexpr int kQuadsPerDraw = 65536 / 4;

// The hand-written reference: quads transformed on the CPU into one buffer, sorted by
// texture, one glDrawElements per texture (per 16,384 quads of a texture).
class HandWrittenBatch {
  public:
    HandWrittenBatch(int sprites, const std::vector<RefPtr<Texture2D>>& textures)
        : _sprites(sprites), _textures(textures) {
        _program =
            GLProgramCache::getInstance().getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        std::vector<uint16_t> indices;
        int perTexture =
            (sprites + static_cast<int>(textures.size()) - 1) / static_cast<int>(textures.size());
        for (int q = 0; q < std::min(perTexture, kQuadsPerDraw); ++q) {
            auto b = static_cast<uint16_t>(q * 4);
            indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3),
                                           uint16_t(b + 2), uint16_t(b + 1)});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        _vertices.resize(static_cast<size_t>(sprites) * 4);
    }
    ~HandWrittenBatch() {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
    }

    void frame(int frameNumber, GLuint framebuffer) {
        int textureCount = static_cast<int>(_textures.size());
        std::vector<int> counts(static_cast<size_t>(textureCount), 0);
        int perTexture = (_sprites + textureCount - 1) / textureCount;
        for (int i = 0; i < _sprites; ++i) {
            int t = i % textureCount;
            Placement p = place(i, frameNumber);
            float c = std::cos(-degreesToRadians(p.degrees)), s = std::sin(-degreesToRadians(p.degrees));
            float h = kSpriteSize / 2;
            const float corners[4][4] = {{-h, h, 0, 0}, {-h, -h, 0, 1}, {h, h, 1, 0}, {h, -h, 1, 1}};
            Vertex* out =
                &_vertices[static_cast<size_t>(t * perTexture + counts[static_cast<size_t>(t)]++) * 4];
            for (int k = 0; k < 4; ++k) {
                out[k].position = Vec3(p.x + corners[k][0] * c - corners[k][1] * s,
                                       p.y + corners[k][0] * s + corners[k][1] * c, 0);
                out[k].color = Color4B(255, 255, 255, 255);
                out[k].texCoord = {corners[k][2], corners[k][3]};
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kFrame, kFrame);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(_program->getProgram());
        Mat4 projection = Mat4::orthographic(0, kFrame, 0, kFrame, -1024, 1024);
        glUniformMatrix4fv(_program->getUniformLocation(GLProgram::UNIFORM_NAME_P_MATRIX), 1, GL_FALSE,
                           projection.m);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                     _vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glActiveTexture(GL_TEXTURE0);
        for (int t = 0; t < textureCount; ++t) {
            glBindTexture(GL_TEXTURE_2D, _textures[static_cast<size_t>(t)]->getName());
            for (int done = 0; done < counts[static_cast<size_t>(t)]; done += kQuadsPerDraw) {
                size_t first = static_cast<size_t>(t * perTexture + done) * sizeof(Vertex) * 4;
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                      reinterpret_cast<void*>(first + offsetof(Vertex, position)));
                glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                      reinterpret_cast<void*>(first + offsetof(Vertex, color)));
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                      reinterpret_cast<void*>(first + offsetof(Vertex, texCoord)));
                int quads = std::min(kQuadsPerDraw, counts[static_cast<size_t>(t)] - done);
                glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
        gl::invalidateStateCache();
    }

  private:
    int _sprites;
    std::vector<RefPtr<Texture2D>> _textures;
    GLProgram* _program = nullptr;
    GLuint _vbo = 0, _ibo = 0;
    std::vector<Vertex> _vertices;
};

// The engine's scene: one parent per texture, so each texture's sprites are neighbours
// in the visit, as a game lays out a sheet's sprites.
void BM_Sprites(benchmark::State& state) {
    int sprites = static_cast<int>(state.range(0));
    int textureCount = static_cast<int>(state.range(1));
    engine::testing::Harness::Options options;
    options.frameSize = options.designSize = Size(kFrame, kFrame);
    engine::testing::Harness harness(options);
    Scene* scene = harness.runEmptyScene();
    std::vector<RefPtr<Texture2D>> textures = makeTextures(textureCount);
    std::vector<Node*> groups;
    for (int t = 0; t < textureCount; ++t) {
        groups.push_back(Node::create());
        scene->addChild(groups.back());
    }
    std::vector<Sprite*> nodes;
    for (int i = 0; i < sprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(textures[static_cast<size_t>(i % textureCount)].get());
        groups[static_cast<size_t>(i % textureCount)]->addChild(sprite);
        nodes.push_back(sprite);
    }
    int frameNumber = 0;
    auto move = [&] {
        for (int i = 0; i < sprites; ++i) {
            Placement p = place(i, frameNumber);
            nodes[static_cast<size_t>(i)]->setPosition(p.x, p.y);
            nodes[static_cast<size_t>(i)]->setRotation(p.degrees);
        }
        ++frameNumber;
    };
    harness.step();
    Renderer* renderer = RenderSystem::getRenderer();
    // Frames of the two alternate, so a load that comes and goes on the machine falls
    // on both alike.
    HandWrittenBatch reference(sprites, textures);
    GLuint screen = RenderSystem::getContext()->getScreenFramebuffer();
    reference.frame(0, screen);
    double engineSeconds = 0, handSeconds = 0;
    std::size_t drawCalls = 0;
    int handFrame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        move();
        harness.step();
        glFinish();
        auto middle = std::chrono::steady_clock::now();
        drawCalls = renderer->getDrawnBatches();
        reference.frame(++handFrame, screen);
        auto end = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        handSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    auto frames = static_cast<double>(state.iterations());
    state.counters["sprites"] = sprites;
    state.counters["textures"] = textureCount;
    state.counters["draw calls"] = static_cast<double>(drawCalls);
    state.counters["frames/s"] = frames / engineSeconds;
    state.counters["hand GL frames/s"] = frames / handSeconds;
    // Engine frame time over the hand-written one: 1 would be as fast as hand-written GL.
    state.counters["ratio"] = engineSeconds / handSeconds;
    // The sprite count the engine would keep at 60 frames per second, at this rate.
    state.counters["sprites at 60 fps"] = sprites * frames / (60.0 * engineSeconds);
}

BENCHMARK(BM_Sprites)
    ->ArgsProduct({{1000, 5000, 10000, 20000}, {1, 4}})
    ->ArgNames({"sprites", "textures"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
