#include "engine/render/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/base/gl_thread.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {

constexpr std::size_t kMaxBatchVertices = 65536;  // 16-bit indices

struct Stored {
    RenderCommandType type = RenderCommandType::Custom;
    float globalZ = 0;
    // Quads and triangles: their vertices in the frame's arena; quads have no stored indices.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Texture2D* texture = nullptr;
    GLProgramState* state = nullptr;
    BlendFunc blend;
    bool white = false;  // every vertex opaque white
    // Groups: the queue; custom commands: the function.
    int index = 0;
};

template <typename T>
[[gnu::noinline]] void makeRoom(std::vector<T>& store, std::size_t needed) {
    store.resize(std::max(needed, store.size() + store.size() / 2));
}

// Room for `count` more elements after the first `used` of `store`, which only grows: a
// frame writes each element once, without clearing it first.
template <typename T>
inline T* growInto(std::vector<T>& store, std::size_t& used, std::size_t count) {
    if (used + count > store.size()) makeRoom(store, used + count);  // rarely: storage is kept
    T* at = store.data() + used;
    used += count;
    return at;
}

// The quad pattern from vertex `first` on, for `quads` quads, after the first `used` of `out`.
void appendQuadIndices(std::vector<uint16_t>& out, std::size_t& used, uint32_t first, uint32_t quads) {
    uint16_t* strip = growInto(out, used, std::size_t{quads} * 6);
    for (uint32_t q = 0; q < quads; ++q, strip += 6) {
        auto base = static_cast<uint16_t>(first + q * 4);
        strip[0] = base;
        strip[1] = strip[5] = static_cast<uint16_t>(base + 1);
        strip[2] = strip[4] = static_cast<uint16_t>(base + 2);
        strip[3] = static_cast<uint16_t>(base + 3);
    }
}

int bucketOf(float z) {
    return z < 0 ? 0 : (z > 0 ? 2 : 1);
}

GLuint nameOf(const Texture2D* texture) {
    return texture ? texture->getName() : 0;
}

bool sameMaterial(const Stored& a, const Stored& b) {
    // Neighbours mostly share their texture and state objects: no need to look inside.
    if (a.texture == b.texture && a.state == b.state) return a.blend == b.blend;
    if (nameOf(a.texture) != nameOf(b.texture) || a.blend != b.blend) return false;
    return a.state == b.state || a.state->drawsLike(*b.state);
}

// Transforms `count` vertices and tells whether every one is opaque white. `out` may be
// `in` (vertices built in place): each vertex is read whole before it is written.
bool transformInto(Vertex* out, const Vertex* in, std::size_t count, const Mat4& m) {
    static_assert(sizeof(Color4B) == 4, "a colour is one word");
    auto colourOf = [](const Vertex& v) {
        uint32_t c;
        std::memcpy(&c, &v.color, sizeof c);
        return c;
    };
    uint32_t colours = ~0u;  // all bits stay set only if every colour is (255, 255, 255, 255)
    if (m.isFlat()) {
        if (m.isIdentity()) {
            if (out != in) std::memcpy(out, in, count * sizeof(Vertex));
            for (std::size_t i = 0; i < count; ++i)
                colours &= colourOf(out[i]);
            return colours == ~0u;
        }
        // x and y alone: the same values as the general sum, whose extra terms are zero. A
        // copy of the matrix, which the stores below cannot alias, is read once.
        const Mat4 flat = m;
        for (std::size_t i = 0; i < count; ++i) {
            const Vertex v = in[i];
            colours &= colourOf(v);
            Vec2 p = flat.transformPoint(Vec2(v.position.x, v.position.y));
            out[i].position = Vec3(p.x, p.y, v.position.z);
            out[i].color = v.color;
            out[i].texCoord = v.texCoord;
        }
        return colours == ~0u;
    }
    float c[16];
    std::memcpy(c, m.m, sizeof c);
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex v = in[i];
        const Vec3& p = v.position;
        colours &= colourOf(v);
        out[i].position =
            Vec3(c[0] * p.x + c[4] * p.y + c[8] * p.z + c[12], c[1] * p.x + c[5] * p.y + c[9] * p.z + c[13],
                 c[2] * p.x + c[6] * p.y + c[10] * p.z + c[14]);
        out[i].color = v.color;
        out[i].texCoord = v.texCoord;
    }
    return colours == ~0u;
}

GLProgramState* defaultState() {
    return GLProgramState::getOrCreateDefaultTextured();
}

// What draws a batch of `state`: an untinted batch of the plain default program draws
// with the texture-only one, since colour times texel is the texel when the colour is
// opaque white everywhere.
GLProgramState* drawingState(GLProgramState* state, bool white) {
    if (!white || state->getUniformCount() != 0) return state;
    GLProgramState* textured = defaultState();
    if (!textured || state->getGLProgram() != textured->getGLProgram()) return state;
    GLProgramState* untinted = GLProgramState::getOrCreateDefaultUntinted();
    return untinted ? untinted : state;
}

}  // namespace

struct Renderer::Frame {
    std::vector<Stored> commands;
    std::vector<std::vector<uint32_t>> queues;
    std::size_t queueCount = 1;
    // The frame's vertices are the first `vertexCount`; the storage is kept between frames
    // so that a frame writes each vertex once, without clearing it first.
    std::vector<Vertex> vertices;
    std::size_t vertexCount = 0;
    std::vector<uint16_t> indices;  // the first `indexCount`, kept like the vertices
    std::size_t indexCount = 0;
    std::vector<std::function<void()>> customs;
    std::vector<RefPtr<Ref>> keepAlive;  // textures and program states until executed
    Ref* lastKeptTexture = nullptr;
    Ref* lastKeptState = nullptr;
    // The room handed out by reserveVertices, at the arena's end.
    std::size_t reservedAt = 0, reservedCount = 0;

    Frame() : queues(1) {}

    void clear() {
        commands.clear();
        for (std::size_t i = 0; i < queueCount && i < queues.size(); ++i)
            queues[i].clear();
        queueCount = 1;
        vertexCount = 0;
        indexCount = 0;
        customs.clear();
        keepAlive.clear();
        lastKeptTexture = lastKeptState = nullptr;
        reservedAt = reservedCount = 0;
    }

    // Ends a reservation: true when `used` vertices at `at` are its own (they stay in the
    // arena); otherwise the room is given back.
    bool takeReserved(const Vertex* at, std::size_t used) {
        if (reservedCount == 0) return false;
        bool own = at == vertices.data() + reservedAt && used <= reservedCount;
        vertexCount = reservedAt + (own ? used : 0);
        reservedAt = reservedCount = 0;
        return own;
    }

    int newQueue() {
        if (queueCount == queues.size()) queues.emplace_back();
        queues[queueCount].clear();
        return static_cast<int>(queueCount++);
    }

    void add(int queue, const Stored& command) {
        queues[static_cast<std::size_t>(queue)].push_back(static_cast<uint32_t>(commands.size()));
        commands.push_back(command);
    }

    void keep(Texture2D* texture, GLProgramState* state) {
        if (texture && texture != lastKeptTexture) {
            keepAlive.emplace_back(texture);
            lastKeptTexture = texture;
        }
        if (state != lastKeptState) {
            keepAlive.emplace_back(state);
            lastKeptState = state;
        }
    }

    std::size_t size() const { return commands.size(); }

    Vertex* addVertices(std::size_t count) { return growInto(vertices, vertexCount, count); }
};

Renderer::Renderer() : _pending(std::make_unique<Frame>()), _spare(std::make_unique<Frame>()) {}

Renderer::~Renderer() {
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    if (_quadIndexBuffer) glDeleteBuffers(1, &_quadIndexBuffer);
}

int Renderer::getGroupDepth() const {
    return static_cast<int>(_groupStack.size());
}

Vertex* Renderer::reserveVertices(std::size_t count) {
    ENGINE_ASSERT_GL_THREAD();
    Frame& f = *_pending;
    f.takeReserved(nullptr, 0);
    f.reservedAt = f.vertexCount;
    f.reservedCount = count;
    return f.addVertices(count);
}

void Renderer::addCommand(const QuadCommand& command) {
    ENGINE_ASSERT_GL_THREAD();
    Frame& f = *_pending;
    f.takeReserved(nullptr, 0);
    if (!command.quads || command.quadCount == 0) return;
    Stored s;
    s.type = RenderCommandType::Quad;
    s.globalZ = command.globalZ;
    s.firstVertex = static_cast<uint32_t>(f.vertexCount);
    s.vertexCount = static_cast<uint32_t>(command.quadCount * 4);
    s.texture = command.texture;
    s.state = command.programState ? command.programState : defaultState();
    s.blend = command.blend;
    s.white =
        transformInto(f.addVertices(s.vertexCount), &command.quads->tl, s.vertexCount, command.modelView);
    f.keep(s.texture, s.state);
    f.add(_groupStack.empty() ? 0 : _groupStack.back().first, s);
}

void Renderer::addCommand(const TrianglesCommand& command) {
    ENGINE_ASSERT_GL_THREAD();
    const Triangles& t = command.triangles;
    Frame& f = *_pending;
    std::size_t reservedAt = f.reservedAt;
    bool inPlace = f.takeReserved(t.vertices, t.vertexCount);
    auto refuse = [&] {
        if (inPlace) f.vertexCount = reservedAt;
    };
    if (!t.vertices || !t.indices || t.vertexCount == 0 || t.indexCount == 0) return refuse();
    if (t.vertexCount > kMaxBatchVertices) {
        log(LogPriority::Error, "render", "renderer: %zu vertices in one triangles command; the limit is %zu",
            t.vertexCount, kMaxBatchVertices);
        return refuse();
    }
    Stored s;
    s.type = RenderCommandType::Triangles;
    s.globalZ = command.globalZ;
    s.firstVertex = static_cast<uint32_t>(f.vertexCount);
    s.vertexCount = static_cast<uint32_t>(t.vertexCount);
    s.firstIndex = static_cast<uint32_t>(f.indexCount);
    s.indexCount = static_cast<uint32_t>(t.indexCount);
    s.texture = command.texture;
    s.state = command.programState ? command.programState : defaultState();
    s.blend = command.blend;
    if (inPlace) {
        s.firstVertex = static_cast<uint32_t>(reservedAt);
        s.white = transformInto(&f.vertices[s.firstVertex], &f.vertices[s.firstVertex], s.vertexCount,
                                command.modelView);
    } else {
        s.white = transformInto(f.addVertices(s.vertexCount), t.vertices, s.vertexCount, command.modelView);
    }
    std::memcpy(growInto(f.indices, f.indexCount, t.indexCount), t.indices, t.indexCount * sizeof(uint16_t));
    f.keep(s.texture, s.state);
    f.add(_groupStack.empty() ? 0 : _groupStack.back().first, s);
}

void Renderer::addCommand(const CustomCommand& command) {
    ENGINE_ASSERT_GL_THREAD();
    Frame& f = *_pending;
    f.takeReserved(nullptr, 0);
    Stored s;
    s.type = RenderCommandType::Custom;
    s.globalZ = command.globalZ;
    s.index = static_cast<int>(f.customs.size());
    f.customs.push_back(command.func);
    f.add(_groupStack.empty() ? 0 : _groupStack.back().first, s);
}

void Renderer::pushGroup(float globalZ) {
    ENGINE_ASSERT_GL_THREAD();
    Frame& f = *_pending;
    f.takeReserved(nullptr, 0);
    int queue = f.newQueue();
    Stored s;
    s.type = RenderCommandType::Group;
    s.globalZ = globalZ;
    s.index = queue;
    f.add(_groupStack.empty() ? 0 : _groupStack.back().first, s);
    _groupStack.emplace_back(queue, globalZ);
}

void Renderer::popGroup() {
    if (_groupStack.empty()) {
        log(LogPriority::Warn, "render", "renderer: popGroup without an open group");
        return;
    }
    _groupStack.pop_back();
}

std::size_t Renderer::getQueuedCommandCount() const {
    return _pending->size();
}

void Renderer::discardQueued() {
    _pending->clear();
    int parent = 0;
    for (auto& [queue, z] : _groupStack) {
        int q = _pending->newQueue();
        Stored s;
        s.type = RenderCommandType::Group;
        s.globalZ = z;
        s.index = q;
        _pending->add(parent, s);
        queue = q;
        parent = q;
    }
}

void Renderer::takePendingInto(Frame& target) {
    target.clear();
    std::swap(target, *_pending);
    // Open groups continue in the new queues: the commands still to come (their content,
    // their end) run inside a group at the same place in the next execution.
    discardQueued();
}

void Renderer::flush() {
    ENGINE_ASSERT_GL_THREAD();
    if (_pending->size() == 0) return;
    std::unique_ptr<Frame> run;
    if (_executingDepth == 0 && _spare) {
        run = std::move(_spare);
    } else {
        run = std::make_unique<Frame>();
    }
    takePendingInto(*run);
    ++_executingDepth;
    execute(*run);
    --_executingDepth;
    run->clear();
    if (!_spare) _spare = std::move(run);
}

void Renderer::render() {
    ENGINE_ASSERT_GL_THREAD();
    if (!_groupStack.empty()) {
        log(LogPriority::Warn, "render", "renderer: %zu groups left open at the end of the frame",
            _groupStack.size());
        _groupStack.clear();
    }
    // Commands added by custom commands run too, but a command that keeps adding itself
    // cannot hold the frame forever.
    for (int round = 0; round < 8 && _pending->size() > 0; ++round)
        flush();
    if (_pending->size() > 0) {
        log(LogPriority::Warn, "render", "renderer: commands kept adding commands; %zu dropped",
            _pending->size());
        discardQueued();
    }
}

void Renderer::clearDrawStats() {
    _drawnBatches = 0;
    _drawnVertices = 0;
    _executedCommands = 0;
}

void Renderer::startRecording() {
    _recorded.clear();
    _recording = true;
}

void Renderer::stopRecording() {
    _recording = false;
}

void Renderer::execute(Frame& frame) {
    executeQueue(frame, 0, 0);
}

void Renderer::executeQueue(Frame& frame, int queueIndex, int depth) {
    std::vector<uint32_t>& queue = frame.queues[static_cast<std::size_t>(queueIndex)];
    bool allZero =
        std::all_of(queue.begin(), queue.end(), [&](uint32_t i) { return frame.commands[i].globalZ == 0; });
    if (!allZero) {
        std::stable_sort(queue.begin(), queue.end(), [&](uint32_t a, uint32_t b) {
            float za = frame.commands[a].globalZ, zb = frame.commands[b].globalZ;
            int ba = bucketOf(za), bb = bucketOf(zb);
            if (ba != bb) return ba < bb;
            return ba != 1 && za < zb;
        });
    }
    // Each run of quads and triangles between other commands is drawn as one.
    std::size_t runStart = 0;
    auto drawRun = [&](std::size_t end) {
        if (end > runStart) {
            _batchCommands.assign(queue.begin() + static_cast<std::ptrdiff_t>(runStart),
                                  queue.begin() + static_cast<std::ptrdiff_t>(end));
            drawPending(frame, depth);
        }
        runStart = end + 1;
    };
    _executedCommands += queue.size();
    for (std::size_t slot = 0; slot < queue.size(); ++slot) {
        const Stored& c = frame.commands[queue[slot]];
        if (c.type == RenderCommandType::Quad || c.type == RenderCommandType::Triangles) continue;
        drawRun(slot);
        if (_recording) {
            RecordedCommand r;
            r.kind = c.type;
            r.globalZ = c.globalZ;
            r.groupDepth = depth;
            _recorded.push_back(r);
        }
        if (c.type == RenderCommandType::Group) {
            executeQueue(frame, c.index, depth + 1);
        } else if (frame.customs[static_cast<std::size_t>(c.index)]) {
            frame.customs[static_cast<std::size_t>(c.index)]();
        }
    }
    drawRun(queue.size());
}

void Renderer::ensureBuffers(std::size_t quads) {
    if (!_vertexBuffer) glGenBuffers(1, &_vertexBuffer);
    if (!_indexBuffer) glGenBuffers(1, &_indexBuffer);
    if (!_quadIndexBuffer) glGenBuffers(1, &_quadIndexBuffer);
    if (quads <= _quadIndexQuads) return;
    // Every batch of quads draws with the same pattern from its first vertex, so one
    // buffer for the largest batch so far serves them all. It holds no more than the
    // largest batch needs: the driver's work per draw grows with the buffer's size.
    std::size_t made = std::min(quads, kMaxBatchVertices / 4);
    std::vector<uint16_t> pattern;
    std::size_t patternSize = 0;
    appendQuadIndices(pattern, patternSize, 0, static_cast<uint32_t>(made));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(patternSize * sizeof(uint16_t)),
                 pattern.data(), GL_STATIC_DRAW);
    _quadIndexQuads = made;
}

namespace {

// Into a buffer that only grows: a frame that fits in the last one's storage rewrites it
// instead of allocating again.
void upload(GLenum target, std::size_t& capacity, const void* data, std::size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity + capacity / 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

void Renderer::drawPending(Frame& frame, int depth) {
    std::vector<Batch>& batches = _batches;
    batches.clear();
    _stageVertices.clear();
    _stagedIndexCount = 0;
    // Which batch each command starts in is asked only by the recording.
    if (_recording) _commandBatch.assign(_batchCommands.size(), 0);

    // A run of commands queued one after another already lies in the frame's arena in
    // drawing order: its vertices are uploaded from there instead of being copied first.
    bool inPlace = true;
    for (uint32_t slot = 1; slot < _batchCommands.size() && inPlace; ++slot) {
        const Stored& previous = frame.commands[_batchCommands[slot - 1]];
        inPlace =
            frame.commands[_batchCommands[slot]].firstVertex == previous.firstVertex + previous.vertexCount;
    }
    uint32_t staged = 0;  // vertices of the run so far
    auto stage = [&](const Vertex* from, uint32_t count) {
        if (!inPlace) _stageVertices.insert(_stageVertices.end(), from, from + count);
        staged += count;
    };
    const Stored* head = nullptr;  // the open batch's first command
    auto openBatch = [&](uint32_t commandSlot) {
        head = &frame.commands[_batchCommands[commandSlot]];
        batches.push_back(
            {commandSlot, staged, 0, static_cast<uint32_t>(_stagedIndexCount), 0, true, head->white});
    };
    for (uint32_t slot = 0; slot < _batchCommands.size(); ++slot) {
        const Stored& c = frame.commands[_batchCommands[slot]];
        if (!head || !sameMaterial(*head, c)) openBatch(slot);
        if (_recording) _commandBatch[slot] = static_cast<uint32_t>(batches.size() - 1);
        batches.back().white = batches.back().white && c.white;
        const Vertex* source = &frame.vertices[c.firstVertex];
        if (c.type == RenderCommandType::Quad) {
            Batch* b = &batches.back();
            if (b->vertexCount + c.vertexCount <= kMaxBatchVertices) {
                // The common case: the whole command joins the batch.
                stage(source, c.vertexCount);
                if (!b->quadsOnly)
                    appendQuadIndices(_stageIndices, _stagedIndexCount, b->vertexCount, c.vertexCount / 4);
                b->vertexCount += c.vertexCount;
                b->indexCount += c.vertexCount / 4 * 6;
                continue;
            }
            // Quads may be split between batches, four vertices at a time.
            uint32_t v = 0;
            while (v < c.vertexCount) {
                if (batches.back().vertexCount + 4 > kMaxBatchVertices) openBatch(slot);
                b = &batches.back();
                uint32_t room = (static_cast<uint32_t>(kMaxBatchVertices) - b->vertexCount) / 4 * 4;
                uint32_t fit = std::min(c.vertexCount - v, room);
                stage(source + v, fit);
                if (!b->quadsOnly)
                    appendQuadIndices(_stageIndices, _stagedIndexCount, b->vertexCount, fit / 4);
                b->vertexCount += fit;
                b->indexCount += fit / 4 * 6;
                v += fit;
            }
        } else {
            if (batches.back().vertexCount + c.vertexCount > kMaxBatchVertices) openBatch(slot);
            Batch& b = batches.back();
            if (b.quadsOnly) {
                // The batch's quads so far get indices of their own, ahead of these.
                appendQuadIndices(_stageIndices, _stagedIndexCount, 0, b.vertexCount / 4);
                b.quadsOnly = false;
            }
            auto base = static_cast<uint16_t>(b.vertexCount);
            stage(source, c.vertexCount);
            uint16_t* out = growInto(_stageIndices, _stagedIndexCount, c.indexCount);
            const uint16_t* in = &frame.indices[c.firstIndex];
            for (uint32_t i = 0; i < c.indexCount; ++i)
                out[i] = static_cast<uint16_t>(base + in[i]);
            b.vertexCount += c.vertexCount;
            b.indexCount += c.indexCount;
        }
    }

    std::size_t mostQuads = 0;
    for (const Batch& b : batches)
        if (b.quadsOnly) mostQuads = std::max<std::size_t>(mostQuads, b.vertexCount / 4);
    ensureBuffers(mostQuads);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const Vertex* vertices =
        inPlace ? &frame.vertices[frame.commands[_batchCommands[0]].firstVertex] : _stageVertices.data();
    upload(GL_ARRAY_BUFFER, _vertexBufferBytes, vertices, staged * sizeof(Vertex));
    GLuint boundIndices = 0;
    if (_stagedIndexCount != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        upload(GL_ELEMENT_ARRAY_BUFFER, _indexBufferBytes, _stageIndices.data(),
               _stagedIndexCount * sizeof(uint16_t));
        boundIndices = _indexBuffer;
    }
    glDisable(GL_DEPTH_TEST);
    gl::enableVertexAttribs(gl::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);

    std::size_t firstDrawCall = _drawnBatches;
    for (const Batch& b : batches) {
        const Stored& c = frame.commands[_batchCommands[b.firstCommand]];
        drawingState(c.state, b.white)->apply(Mat4());
        gl::bindTexture2D(0, nameOf(c.texture));
        gl::blendFunc(c.blend.src, c.blend.dst);
        auto offset = static_cast<std::size_t>(b.vertexStart) * sizeof(Vertex);
        glVertexAttribPointer(gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, position)));
        glVertexAttribPointer(gl::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, color)));
        glVertexAttribPointer(gl::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, texCoord)));
        GLuint indices = b.quadsOnly ? _quadIndexBuffer : _indexBuffer;
        if (indices != boundIndices) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
            boundIndices = indices;
        }
        std::size_t firstIndex = b.quadsOnly ? 0 : b.indexStart;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(firstIndex * sizeof(uint16_t)));
        ++_drawnBatches;
        _drawnVertices += b.vertexCount;
    }
    // Custom commands draw from client memory; leave no buffer bound under them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    if (_recording) {
        for (uint32_t slot = 0; slot < _batchCommands.size(); ++slot) {
            const Stored& c = frame.commands[_batchCommands[slot]];
            RecordedCommand r;
            r.kind = c.type;
            r.globalZ = c.globalZ;
            r.texture = nameOf(c.texture);
            r.program = c.state->getGLProgram();
            r.blend = c.blend;
            r.vertexCount = c.vertexCount;
            r.drawCall = static_cast<long>(firstDrawCall + _commandBatch[slot]);
            r.groupDepth = depth;
            _recorded.push_back(r);
        }
    }
}

}  // namespace engine
