/*
 * Exercises the command renderer on its own, without a scene: commands are queued with addCommand,
 * sorted by z within their group, merged into batches and drawn by render() or flush(). Custom
 * commands append names to a list, which shows the order of execution; recorded commands show
 * which draw call a quad or triangle command ended up in; pixels read from a 32 x 32 headless
 * screen show where it landed. No scene clears that screen, so tests that loop over drawn cases
 * clear it themselves. Draw statistics also carry on until clearDrawStats.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "render_test_util.h"

namespace engine {
namespace {

class RendererTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without a context. The members are
    // built before SetUp, so the constructor of _renderer cannot count on the context made here.
    void SetUp() override { ASSERT_NE(testing::useHeadlessContext(32, 32), nullptr); }

    // A one-quad command kept alive by the fixture (the renderer copies it anyway).
    QuadCommand quad(float z, Texture2D* texture, Color4B color = Color4B::WHITE,
                     Rect area = Rect(0, 0, 4, 4), GLProgramState* state = nullptr,
                     BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED) {
        // Each quad gets its own allocation so that its address stays put while _quads grows. Case
        // tables build several commands before the first is added, and with plain Quad elements
        // the earlier pointers would dangle.
        _quads.push_back(std::make_unique<Quad>(
            test::quadAt(area.origin.x, area.origin.y, area.size.width, area.size.height, color)));
        QuadCommand c;
        c.globalZ = z;
        c.texture = texture;
        c.programState = state;
        c.blend = blend;
        c.quads = _quads.back().get();
        c.quadCount = 1;
        return c;
    }

    // A custom command that notes its name when it runs.
    CustomCommand note(float z, const std::string& name) {
        CustomCommand c;
        c.globalZ = z;
        // The name is captured by value: the command runs at render time, when the string passed
        // in may be gone.
        c.func = [this, name] { _ran.push_back(name); };
        return c;
    }

    // Lists the draw call number of each recorded quad and triangles command in execution order,
    // so equal numbers mean a shared batch. Custom and group commands are left out because the
    // tests compare batches only.
    std::vector<long> drawCalls() const {
        std::vector<long> calls;
        for (const RecordedCommand& r : _renderer.getRecordedCommands())
            if (r.kind == RenderCommandType::Quad || r.kind == RenderCommandType::Triangles)
                calls.push_back(r.drawCall);
        return calls;
    }

    Renderer _renderer;
    std::vector<std::unique_ptr<Quad>> _quads;
    // Names in the order their custom commands ran; a test that renders several cases has to clear
    // it between them.
    std::vector<std::string> _ran;
};

TEST_F(RendererTest, OrdersByGlobalZInThreeBucketsKeepingSubmissionOrderForEqualZ) {
    struct Case {
        std::vector<std::pair<float, std::string>> submitted;
        std::vector<std::string> executed;
    };
    // Negative z runs first, then 0, then positive, and equal z keeps the order of submission: 2a,
    // 1b, 2c, 1d runs as b, d, a, c. The 0.5 entry has to come after 0, so z must not be cut to a
    // whole number.
    const Case cases[] = {
        {{{0, "a"}, {0, "b"}, {0, "c"}}, {"a", "b", "c"}},
        {{{1, "a"}, {0, "b"}, {-1, "c"}}, {"c", "b", "a"}},
        {{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}}, {"b", "d", "a", "c"}},
        {{{-1, "a"}, {-3, "b"}, {-1, "c"}, {0, "d"}, {0.5f, "e"}}, {"b", "a", "c", "d", "e"}},
        {{{0, "a"}, {5, "b"}, {0, "c"}, {-5, "d"}, {0, "e"}}, {"d", "a", "c", "e", "b"}},
    };
    for (const Case& c : cases) {
        _ran.clear();
        for (const auto& [z, name] : c.submitted)
            _renderer.addCommand(note(z, name));
        _renderer.render();
        EXPECT_EQ(_ran, c.executed);
    }
}

TEST_F(RendererTest, BatchesMergeOnlyNeighboursThatDrawAlike) {
    RefPtr<Texture2D> a = testing::solidTexture(2, 2, Color4B::RED);
    RefPtr<Texture2D> b = testing::solidTexture(2, 2, Color4B::GREEN);
    GLProgram* alphaTest =
        GLProgramCache::getInstance().getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP);
    GLProgramState* half1 = GLProgramState::create(alphaTest);
    GLProgramState* half2 = GLProgramState::create(alphaTest);
    GLProgramState* tenth = GLProgramState::create(alphaTest);
    // half1 and half2 are separate states holding the same value, while tenth differs in the value
    // alone. This separates comparing uniform values from comparing state pointers.
    half1->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    half2->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    tenth->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.1f);
    Rect area(0, 0, 4, 4);
    Color4B white = Color4B::WHITE;

    struct Case {
        const char* name;
        std::vector<QuadCommand> commands;
        std::vector<long> drawCalls;  // per command, in execution order
    };
    // Execution order decides what is a neighbour. In the z case a(0), b(1), a(0) runs as a, a, b,
    // giving 0, 0, 1, whereas the same textures at equal z need three draw calls.
    const Case cases[] = {
        {"one texture", {quad(0, a), quad(0, a), quad(0, a)}, {0, 0, 0}},
        {"texture changes", {quad(0, a), quad(0, b), quad(0, a)}, {0, 1, 2}},
        {"z brings equal ones together", {quad(0, a), quad(1, b), quad(0, a)}, {0, 0, 1}},
        {"blend differs", {quad(0, a), quad(0, a, white, area, nullptr, BlendFunc::ADDITIVE)}, {0, 1}},
        {"program differs", {quad(0, a), quad(0, a, white, area, half1)}, {0, 1}},
        {"same uniforms in two states",
         {quad(0, a, white, area, half1), quad(0, a, white, area, half2)},
         {0, 0}},
        {"uniform values differ", {quad(0, a, white, area, half1), quad(0, a, white, area, tenth)}, {0, 1}},
    };
    for (const Case& c : cases) {
        // The renderer is shared by the cases, so the counts and the recording start afresh; the
        // expected draw call numbers begin at 0 in each case.
        _renderer.clearDrawStats();
        _renderer.startRecording();
        for (const QuadCommand& command : c.commands)
            _renderer.addCommand(command);
        _renderer.render();
        EXPECT_EQ(drawCalls(), c.drawCalls) << c.name;
        // Draw calls are numbered from 0 without gaps, so the last number plus one is the number
        // of batches.
        EXPECT_EQ(_renderer.getDrawnBatches(), static_cast<size_t>(c.drawCalls.back() + 1)) << c.name;
    }
}

TEST_F(RendererTest, CustomAndGroupCommandsEndABatchSoSubmissionOrderIsDrawn) {
    RefPtr<Texture2D> a = testing::solidTexture(2, 2, Color4B::RED);
    _renderer.startRecording();
    _renderer.addCommand(quad(0, a.get()));
    _renderer.addCommand(note(0, "between"));
    _renderer.addCommand(quad(0, a.get()));
    _renderer.pushGroup(0);
    _renderer.addCommand(quad(0, a.get()));
    _renderer.popGroup();
    _renderer.addCommand(quad(0, a.get()));
    _renderer.render();
    // All four quads share texture, program and blend and would fit one batch. The custom command,
    // the start of the group and its end each cut it, giving four draw calls.
    EXPECT_EQ(drawCalls(), (std::vector<long>{0, 1, 2, 3}));

    std::vector<RenderCommandType> kinds;
    for (const RecordedCommand& r : _renderer.getRecordedCommands())
        kinds.push_back(r.kind);
    using K = RenderCommandType;
    // A group is recorded ahead of its contents, which puts the quad inside it at index 4, with
    // depth 1.
    EXPECT_EQ(kinds, (std::vector<K>{K::Quad, K::Custom, K::Quad, K::Group, K::Quad, K::Quad}));
    EXPECT_EQ(_renderer.getRecordedCommands()[4].groupDepth, 1);
}

TEST_F(RendererTest, RecordsKindZTextureProgramBlendAndVertices) {
    RefPtr<Texture2D> a = testing::solidTexture(2, 2, Color4B::RED);
    _renderer.startRecording();
    QuadCommand two =
        quad(3, a.get(), Color4B::WHITE, Rect(0, 0, 4, 4), nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Two copies of the helper's quad in one array, since a command points at consecutive quads.
    // The array has to live at least until addCommand has been called.
    Quad pair[2] = {*two.quads, *two.quads};
    two.quads = pair;
    two.quadCount = 2;
    _renderer.addCommand(two);
    Vertex triangle[3] = {{Vec3(0, 0, 0), Color4B::WHITE, {0, 0}},
                          {Vec3(4, 0, 0), Color4B::WHITE, {1, 0}},
                          {Vec3(0, 4, 0), Color4B::WHITE, {0, 1}}};
    uint16_t indices[3] = {0, 1, 2};
    TrianglesCommand triangles;
    triangles.globalZ = -2;
    triangles.triangles = {triangle, 3, indices, 3};
    _renderer.addCommand(triangles);
    _renderer.render();

    const auto& recorded = _renderer.getRecordedCommands();
    ASSERT_EQ(recorded.size(), 2u);
    // The triangles were added second but have z -2 against 3, so they run and are recorded first.
    // They have no texture, which is recorded as name 0.
    EXPECT_EQ(recorded[0].kind, RenderCommandType::Triangles);
    EXPECT_EQ(recorded[0].globalZ, -2);
    EXPECT_EQ(recorded[0].texture, 0u);
    EXPECT_EQ(recorded[0].vertexCount, 3u);
    EXPECT_EQ(recorded[1].kind, RenderCommandType::Quad);
    EXPECT_EQ(recorded[1].texture, a->getName());
    // These quads are plain white, yet the colour program is recorded: the entry names the program
    // of the command, not the texture-only one that an untinted batch may be drawn with.
    EXPECT_EQ(recorded[1].program, GLProgramCache::getInstance().getGLProgram(
                                       GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    EXPECT_EQ(recorded[1].blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Two quads of four vertices each.
    EXPECT_EQ(recorded[1].vertexCount, 8u);
}

TEST_F(RendererTest, DrawsQuadsWhereTheirTransformPutsThemWithTheirBlend) {
    RefPtr<Texture2D> white = testing::solidTexture(2, 2, Color4B::WHITE);
    // Opaque red at the origin, moved by its model-view to (8, 8).
    QuadCommand red = quad(0, white.get(), Color4B::RED, Rect(0, 0, 8, 8));
    // Its vertices cover 0..8, so a renderer that ignored the matrix would paint (4, 4) in world
    // units and leave the sampled points without red.
    red.modelView = Mat4::translation(8, 8);
    _renderer.addCommand(red);
    // Half-transparent blue over its right half, premultiplied (vertex colour premultiplied too).
    _renderer.addCommand(quad(0, white.get(), Color4B(0, 0, 128, 128), Rect(12, 8, 8, 8)));
    _renderer.render();

    RefPtr<Image> screen = testing::readScreen();
    // Screen rows are top-down: world y 8..16 are rows 16..23.
    EXPECT_TRUE(testing::pixelNear(*screen, 9, 20, Color4B(255, 0, 0, 255)));
    // Row 20 is world y 11. At x 14 the blue lies over the red: red is 255 x (1 - 128 / 255) =
    // 127, blue 128 and alpha 128 + 127 = 255. At x 18 there is nothing beneath, so the blue stays
    // as it was given.
    EXPECT_TRUE(testing::pixelNear(*screen, 14, 20, Color4B(127, 0, 128, 255)));
    EXPECT_TRUE(testing::pixelNear(*screen, 18, 20, Color4B(0, 0, 128, 128)));
    EXPECT_TRUE(testing::pixelNear(*screen, 4, 4, Color4B(0, 0, 0, 0)));
}

TEST_F(RendererTest, FlushDrawsAtOnceAndOpenGroupsKeepTheirLaterCommands) {
    _renderer.startRecording();
    _renderer.pushGroup(0);
    _renderer.addCommand(note(0, "begin"));
    _renderer.addCommand(note(0, "content"));
    // The group is still open here. Flushing runs what it holds so far but must not close it,
    // otherwise "end" would be recorded with depth 0 and the popGroup below would have nothing to
    // pop.
    _renderer.flush();
    EXPECT_EQ(_ran, (std::vector<std::string>{"begin", "content"}));
    _renderer.addCommand(note(0, "end"));
    _renderer.popGroup();
    _renderer.addCommand(note(0, "after"));
    _renderer.render();
    EXPECT_EQ(_ran, (std::vector<std::string>{"begin", "content", "end", "after"}));

    std::vector<int> depths;
    for (const RecordedCommand& r : _renderer.getRecordedCommands())
        if (r.kind == RenderCommandType::Custom) depths.push_back(r.groupDepth);
    // The recording carries on over the flush: three commands inside the group, then "after" at
    // the top level.
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(RendererTest, GroupIsOrderedAsOneCommandAndSortsItsOwnQueue) {
    _renderer.addCommand(note(1, "above"));
    _renderer.pushGroup(0);
    // This z of 5 counts inside the group only. The group as a whole sits at 0, so its contents
    // still run before "above" at 1, and the nested group takes its place at 0 between -5 and 5.
    _renderer.addCommand(note(5, "inner high"));
    _renderer.addCommand(note(-5, "inner low"));
    _renderer.pushGroup(0);
    _renderer.addCommand(note(0, "nested"));
    _renderer.popGroup();
    _renderer.popGroup();
    _renderer.addCommand(note(-1, "below"));
    _renderer.render();
    EXPECT_EQ(_ran, (std::vector<std::string>{"below", "inner low", "nested", "inner high", "above"}));
}

TEST_F(RendererTest, CommandsAddedWhileExecutingRunInTheSameRender) {
    CustomCommand adder;
    // Adding to the queue from inside a running command means the renderer must cope with its
    // queue growing while it walks it. The new command goes behind those already waiting, so
    // "queued" runs before "added".
    adder.func = [this] {
        _ran.push_back("adder");
        _renderer.addCommand(note(0, "added"));
    };
    _renderer.addCommand(adder);
    _renderer.addCommand(note(0, "queued"));
    _renderer.render();
    EXPECT_EQ(_ran, (std::vector<std::string>{"adder", "queued", "added"}));
    EXPECT_EQ(_renderer.getQueuedCommandCount(), 0u);
}

TEST_F(RendererTest, OneCommandBeyondSixteenBitIndicesIsSplitAndFullyDrawn) {
    RefPtr<Texture2D> white = testing::solidTexture(2, 2, Color4B::WHITE);
    // 20000 tiny quads along the bottom row, the last one green at x 31.
    std::vector<Quad> quads(20000, test::quadAt(0, 0, 1, 1, Color4B::RED));
    quads.back() = test::quadAt(31, 0, 1, 1, Color4B::GREEN);
    QuadCommand many;
    many.texture = white.get();
    many.quads = quads.data();
    many.quadCount = quads.size();
    _renderer.clearDrawStats();
    _renderer.addCommand(many);
    _renderer.render();
    // 16-bit indices reach 65536 vertices, which is 16384 quads. 20000 quads therefore draw as
    // 16384 and 3616, with 20000 x 4 = 80000 vertices in total.
    EXPECT_EQ(_renderer.getDrawnBatches(), 2u);
    EXPECT_EQ(_renderer.getDrawnVertices(), 80000u);
    RefPtr<Image> screen = testing::readScreen();
    // The green quad is the very last one, so seeing it shows that the second part was drawn to
    // its end. World y 0 is row 31 of the screen.
    EXPECT_TRUE(testing::pixelNear(*screen, 31, 31, Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(testing::pixelNear(*screen, 0, 31, Color4B(255, 0, 0, 255)));
}

// Quads and indexed triangles of one material share a draw call whatever their mix and
// order; each lands where its vertices are, in its own colour.
TEST_F(RendererTest, QuadsAndTrianglesSharingABatchEachDrawWhereTheyAre) {
    struct Shape {
        bool triangles;
        float z;
        Color4B color;
    };
    struct Case {
        const char* name;
        std::vector<Shape> shapes;  // shape i covers x 4i..4i+4, y 0..4
        std::size_t drawCalls;
    };
    const Color4B red = Color4B::RED, green = Color4B::GREEN, blue = Color4B::BLUE;
    // Expected is one draw call in each case, as nothing but kind, z and colour varies. In the z
    // case the quads run green, red, blue, yet each must keep its own place and colour.
    const Case cases[] = {
        {"quads only, in queue order", {{false, 0, red}, {false, 0, green}, {false, 0, blue}}, 1},
        {"quads reordered by z", {{false, 2, red}, {false, 1, green}, {false, 3, blue}}, 1},
        {"quad, triangles, quad", {{false, 0, red}, {true, 0, green}, {false, 0, blue}}, 1},
        {"triangles first", {{true, 0, red}, {false, 0, green}, {true, 0, blue}, {false, 0, red}}, 1},
    };
    RefPtr<Texture2D> white = testing::solidTexture(2, 2, Color4B::WHITE);
    // Two triangles that share the edge between vertices 1 and 2. They fill the square because
    // vertices 0 and 3 are opposite corners.
    const uint16_t squareIndices[6] = {0, 1, 2, 2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise squares of the case before could satisfy the pixel checks of this one.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<Quad> squares;
        // Commands take pointers to the elements, so the vector must not reallocate while it is
        // being filled.
        squares.reserve(c.shapes.size());
        for (std::size_t i = 0; i < c.shapes.size(); ++i) {
            const Shape& shape = c.shapes[i];
            squares.push_back(test::quadAt(4.0f * static_cast<float>(i), 0, 4, 4, shape.color));
            if (!shape.triangles) {
                // The helper supplies texture and blend; its own quad is then replaced by the
                // square of this shape.
                QuadCommand command = quad(shape.z, white.get());
                command.quads = &squares.back();
                _renderer.addCommand(command);
                continue;
            }
            TrianglesCommand command;
            command.globalZ = shape.z;
            command.texture = white.get();
            command.triangles = {&squares.back().tl, 4, squareIndices, 6};
            _renderer.addCommand(command);
        }
        _renderer.clearDrawStats();
        _renderer.render();

        EXPECT_EQ(_renderer.getDrawnBatches(), c.drawCalls);
        EXPECT_EQ(_renderer.getDrawnVertices(), c.shapes.size() * 4);
        RefPtr<Image> screen = testing::readScreen();
        // Samples the middle of each square: shape 2 covers x 8..12 and is read at (10, 2).
        for (std::size_t i = 0; i < c.shapes.size(); ++i)
            EXPECT_EQ(test::worldPixel(*screen, static_cast<int>(4 * i + 2), 2), c.shapes[i].color)
                << "shape " << i;
    }
}

// Triangles written straight into the arena draw like copied ones; a reservation that is
// not taken up leaves nothing drawn behind.
TEST_F(RendererTest, TrianglesBuiltInPlaceDrawWhereTheirTransformPutsThem) {
    // What follows the reservation: the reserved vertices are used, in full or in part, or another
    // command comes instead, or the command that uses them has no indices.
    enum class After { Commit, CommitFewer, OtherTriangles, Quad, NoIndices };
    struct Case {
        const char* name;
        After after;
        std::size_t queued;         // commands
        std::size_t drawnVertices;  // of the whole frame
        bool greenDrawn;            // the in-place square at world (8..12, 4..8)
    };
    // The red square adds 4 vertices and one command to each case. Whatever is queued after it
    // adds 4 more, except for the command without indices, which is not queued at all and leaves 1
    // command and 4 vertices.
    const Case cases[] = {
        {"committed", After::Commit, 2, 8, true},
        {"committed with fewer vertices than reserved", After::CommitFewer, 2, 8, true},
        {"given up for triangles of other vertices", After::OtherTriangles, 2, 8, false},
        {"given up for a quad", After::Quad, 2, 8, false},
        {"committed without indices", After::NoIndices, 1, 4, false},
    };
    RefPtr<Texture2D> white = testing::solidTexture(2, 2, Color4B::WHITE);
    const uint16_t squareIndices[6] = {0, 1, 2, 2, 1, 3};
    const Quad green = test::quadAt(0, 0, 4, 4, Color4B::GREEN);
    const Quad blue = test::quadAt(16, 4, 4, 4, Color4B::BLUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // A red square before it, copied as usual.
        Quad red = test::quadAt(0, 4, 4, 4, Color4B::RED);
        TrianglesCommand first;
        first.texture = white.get();
        first.triangles = {&red.tl, 4, squareIndices, 6};
        _renderer.addCommand(first);

        // The command below names 4 vertices in either case, so with 8 reserved the other half
        // goes unused and must not be counted or drawn.
        std::size_t reserved = c.after == After::CommitFewer ? 8 : 4;
        Vertex* room = _renderer.reserveVertices(reserved);
        // Writes the four vertices straight into the renderer's room, reading the quad as an array
        // that starts at tl.
        std::copy(&green.tl, &green.tl + 4, room);
        TrianglesCommand inPlace;
        inPlace.texture = white.get();
        // The square is built at 0..4 and reaches world (8..12, 4..8) through this matrix alone,
        // so the pixel check also covers the transform of vertices that were not copied.
        inPlace.modelView = Mat4::translation(8, 4);
        inPlace.triangles = {room, 4, squareIndices, 6};
        // Copied before the switch, because one case changes inPlace. The matrix is reset since
        // the blue vertices are already in world units.
        TrianglesCommand other = inPlace;
        other.modelView = Mat4();
        other.triangles = {&blue.tl, 4, squareIndices, 6};
        switch (c.after) {
            case After::Commit:
            case After::CommitFewer:
                _renderer.addCommand(inPlace);
                break;
            case After::OtherTriangles:
                _renderer.addCommand(other);
                break;
            case After::Quad: {
                QuadCommand command = quad(0, white.get());
                command.quads = &blue;
                _renderer.addCommand(command);
                break;
            }
            case After::NoIndices:
                inPlace.triangles.indexCount = 0;
                _renderer.addCommand(inPlace);
                break;
        }
        EXPECT_EQ(_renderer.getQueuedCommandCount(), c.queued);
        _renderer.clearDrawStats();
        _renderer.render();

        // Red and its successor share a batch in the cases that queue two commands; room given up
        // between them must not split it.
        EXPECT_EQ(_renderer.getDrawnBatches(), 1u);
        EXPECT_EQ(_renderer.getDrawnVertices(), c.drawnVertices);
        RefPtr<Image> screen = testing::readScreen();
        EXPECT_EQ(test::worldPixel(*screen, 2, 6), Color4B::RED);
        EXPECT_EQ(test::worldPixel(*screen, 10, 6), c.greenDrawn ? Color4B::GREEN : Color4B(0, 0, 0, 0));
        bool blueDrawn = c.after == After::OtherTriangles || c.after == After::Quad;
        EXPECT_EQ(test::worldPixel(*screen, 18, 6), blueDrawn ? Color4B::BLUE : Color4B(0, 0, 0, 0));
    }
}

// Quads after a triangle command whose vertices are not a multiple of four still go to
// the next draw call whole, four vertices at a time.
TEST_F(RendererTest, QuadsFillingABatchAfterTrianglesSplitOnWholeQuads) {
    RefPtr<Texture2D> white = testing::solidTexture(2, 2, Color4B::WHITE);
    // A corner triangle with 3 vertices, so the quads that follow start at a vertex number not
    // divisible by four.
    const Vertex corner[3] = {{Vec3(0, 8, 0), Color4B::BLUE, {0, 0}},
                              {Vec3(0, 0, 0), Color4B::BLUE, {0, 1}},
                              {Vec3(8, 0, 0), Color4B::BLUE, {1, 1}}};
    const uint16_t cornerIndices[3] = {0, 1, 2};
    TrianglesCommand triangle;
    triangle.texture = white.get();
    triangle.triangles = {corner, 3, cornerIndices, 3};
    // With the triangle's three vertices, one quad fewer than a full batch fits.
    std::vector<Quad> quads(16384, test::quadAt(20, 20, 1, 1, Color4B::RED));
    quads.back() = test::quadAt(31, 31, 1, 1, Color4B::GREEN);
    QuadCommand many;
    many.texture = white.get();
    many.quads = quads.data();
    many.quadCount = quads.size();
    _renderer.clearDrawStats();
    _renderer.addCommand(triangle);
    _renderer.addCommand(many);
    _renderer.render();

    // After the 3 vertices, 65533 remain in the batch, enough for 16383 whole quads (65532). The
    // last quad, the green one, moves to the second draw call whole; cutting at the vertex limit
    // would tear it apart.
    EXPECT_EQ(_renderer.getDrawnBatches(), 2u);
    EXPECT_EQ(_renderer.getDrawnVertices(), 3u + 16384u * 4u);
    RefPtr<Image> screen = testing::readScreen();
    EXPECT_EQ(test::worldPixel(*screen, 1, 1), Color4B::BLUE);
    EXPECT_EQ(test::worldPixel(*screen, 20, 20), Color4B::RED);
    EXPECT_EQ(test::worldPixel(*screen, 31, 31), Color4B::GREEN);
}

// A batch whose every vertex is opaque white draws with the texture-only program (colour
// times texel is the texel); one tinted command keeps its batch on the colour program.
// A batch split at the 16-bit limit is judged by the commands in each part.
TEST_F(RendererTest, UntintedBatchesDrawWithTheTextureOnlyProgramAndTheSamePixels) {
    struct Command {
        std::size_t quads;
        bool tinted;  // red vertices, else white
    };
    struct Case {
        const char* name;
        std::vector<Command> commands;  // command i's first quad at x 4i, the rest at x 28
        const char* lastProgram;
    };
    const char* const colour = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    const char* const textureOnly = GLProgram::SHADER_NAME_POSITION_TEXTURE_NO_MVP;
    // The split cases check that tint is judged per batch and not once per render: a tinted batch
    // must not carry over to a white one after it, and the second part of a split tinted command
    // must still count as tinted.
    const Case cases[] = {
        {"all white", {{1, false}, {1, false}, {1, false}}, textureOnly},
        {"one tinted among white", {{1, false}, {1, true}, {1, false}}, colour},
        // 16384 quads fill the first batch: the second command draws in a batch of its own.
        {"a full white batch, then a tinted one", {{16384, false}, {10, true}}, colour},
        {"a full tinted batch, then a white one", {{16384, true}, {10, false}}, textureOnly},
        {"one tinted command split in two", {{20000, true}}, colour},
    };
    const Color4B yellow(255, 255, 0, 255);
    // Yellow tells the programs apart: red vertices times yellow give red, while the texture-only
    // program would show yellow. White vertices give yellow with either.
    RefPtr<Texture2D> texture = testing::solidTexture(2, 2, yellow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<std::vector<Quad>> quads;
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            Color4B tint = c.commands[i].tinted ? Color4B::RED : Color4B::WHITE;
            // The filler quads sit at 28..32, away from the sampled points. Growing the outer
            // vector moves the inner ones without moving their elements, so pointers in earlier
            // commands stay valid.
            quads.emplace_back(c.commands[i].quads, test::quadAt(28, 28, 4, 4, tint));
            quads.back().front() = test::quadAt(4.0f * static_cast<float>(i), 0, 4, 4, tint);
            QuadCommand command = quad(0, texture.get());
            command.quads = quads.back().data();
            command.quadCount = quads.back().size();
            _renderer.addCommand(command);
        }
        _renderer.render();

        RefPtr<Image> screen = testing::readScreen();
        for (std::size_t i = 0; i < c.commands.size(); ++i)
            EXPECT_EQ(test::worldPixel(*screen, static_cast<int>(4 * i + 2), 2),
                      c.commands[i].tinted ? Color4B::RED : yellow)
                << "command " << i;
        // GL still has the program of the last draw bound after render, so this looks at the final
        // batch only; the pixels above cover the earlier ones.
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current),
                  GLProgramCache::getInstance().getGLProgram(c.lastProgram)->getProgram());
    }
}

// A program state with uniforms of its own keeps its program even when untinted.
TEST_F(RendererTest, AnUntintedQuadOfAStateWithUniformsKeepsItsProgram) {
    GLProgram* program =
        GLProgramCache::getInstance().getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    RefPtr<GLProgramState> state(GLProgramState::create(program));
    RefPtr<Texture2D> texture = testing::solidTexture(2, 2, Color4B::GREEN);
    // Setting a uniform gives the state something of its own. The quad is white and would
    // otherwise qualify for the texture-only program, which would not receive that uniform through
    // this state.
    ASSERT_TRUE(state->setUniformTexture(GLProgram::UNIFORM_NAME_SAMPLER0, texture.get()));
    _renderer.addCommand(quad(0, texture.get(), Color4B::WHITE, Rect(0, 0, 4, 4), state.get()));
    _renderer.render();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->getProgram());
    EXPECT_EQ(test::worldPixel(*testing::readScreen(), 2, 2), Color4B::GREEN);
}

TEST_F(RendererTest, UnbalancedGroupsAreReportedNotFatal) {
    // The capture has to exist before the first call that logs.
    testing::LogCapture log;
    // A stray pop must leave the renderer usable: the group opened next still takes its command.
    _renderer.popGroup();
    EXPECT_TRUE(log.contains("popGroup without an open group"));
    _renderer.pushGroup(0);
    _renderer.addCommand(note(0, "inside"));
    // Rendering with a group still open runs its contents, reports it and closes it, so the next
    // frame starts again at depth 0.
    _renderer.render();
    EXPECT_TRUE(log.contains("groups left open"));
    EXPECT_EQ(_ran, (std::vector<std::string>{"inside"}));
    EXPECT_EQ(_renderer.getGroupDepth(), 0);
}

}  // namespace
}  // namespace engine
