#pragma once
// The renderer: a queue of commands that nodes fill while they are visited, executed
// in order at the end of the frame (render) or at once in the middle of it (flush).
//
// Order: each queue is split by global z into three buckets, negative, zero and
// positive, executed in that order. The zero bucket keeps submission order exactly;
// the other two are sorted by global z, stably, so equal z keeps submission order.
//
// Batching: consecutive quad and triangle commands with the same texture, program,
// uniform values and blend function become one draw call. A custom or group command
// always ends a batch, so what is submitted around it is drawn around it.
//
// Groups: pushGroup() adds a group command to the current queue and sends the
// following commands into the group's own queue until popGroup(). A group is
// ordered as one command in its parent queue and its queue is ordered on its own:
// render textures and clipping nodes use this to keep their begin, content and end
// together. flush() with groups still open draws what they hold so far; the commands
// added afterwards continue inside the same groups.
//
// Commands added while commands execute (from a custom command) run in the next
// flush or render. GL thread only; needs a current context.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/render_command.h"

namespace engine {

class GLProgram;

// One executed command, for tests that check order and batching without pixels.
struct RecordedCommand {
    RenderCommandType kind = RenderCommandType::Custom;
    float globalZ = 0;
    GLuint texture = 0;            // 0 for groups and custom commands
    GLProgram* program = nullptr;  // null for groups and custom commands
    BlendFunc blend = BlendFunc::DISABLE;
    std::size_t vertexCount = 0;
    // The draw call (counted since clearDrawStats) that drew it; -1 for groups and custom
    // commands. Commands merged into one batch share it.
    long drawCall = -1;
    // Number of groups around it (0 at the root).
    int groupDepth = 0;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void addCommand(const QuadCommand& command);
    void addCommand(const TrianglesCommand& command);
    void addCommand(const CustomCommand& command);

    // Room for `count` vertices at the end of the frame's arena, for a triangles command
    // built in place: the caller writes its vertices there (in model space, as always) and
    // adds the command with `triangles.vertices` pointing at them; they are then
    // transformed where they lie instead of being copied. Valid until the next call on the
    // renderer; any other command (or one with other vertices) gives the room back.
    Vertex* reserveVertices(std::size_t count);

    void pushGroup(float globalZ);
    void popGroup();
    // Groups open now (0 at the root).
    int getGroupDepth() const;

    // Executes everything queued, then forgets it. The end of each frame.
    void render();
    // The same in the middle of a frame; open groups stay open.
    void flush();
    // Forgets what is queued without drawing it.
    void discardQueued();
    // Commands waiting to execute (all queues).
    std::size_t getQueuedCommandCount() const;
    bool isExecuting() const { return _executingDepth > 0; }

    // Draw statistics since the last clearDrawStats (the director clears them each frame).
    void clearDrawStats();
    std::size_t getDrawnBatches() const { return _drawnBatches; }
    // Commands of every kind executed since then.
    std::size_t getExecutedCommands() const { return _executedCommands; }
    std::size_t getDrawnVertices() const { return _drawnVertices; }
    // For custom commands that draw by themselves.
    void addDrawnBatches(std::size_t batches) { _drawnBatches += batches; }
    void addDrawnVertices(std::size_t vertices) { _drawnVertices += vertices; }

    // Depth and stencil bits (GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT) of the screen
    // that queued drawing may write: the next frame clears those besides the colour.
    void markBuffersUsed(GLbitfield bits) { _usedBuffers |= bits; }
    // The bits marked since the last call, which forgets them.
    GLbitfield takeUsedBuffers() {
        GLbitfield bits = _usedBuffers;
        _usedBuffers = 0;
        return bits;
    }

    // The recorder of executed commands (off by default; starting it empties it).
    void startRecording();
    void stopRecording();
    bool isRecording() const { return _recording; }
    const std::vector<RecordedCommand>& getRecordedCommands() const { return _recorded; }

  private:
    struct Frame;
    struct Batch {
        uint32_t firstCommand;  // slot in _batchCommands
        uint32_t vertexStart;
        uint32_t vertexCount;
        uint32_t indexStart;
        uint32_t indexCount;
        bool quadsOnly;  // drawn with the shared quad indices; stages none of its own
        bool white;      // every vertex opaque white
    };
    void execute(Frame& frame);
    void executeQueue(Frame& frame, int queue, int depth);
    void drawPending(Frame& frame, int depth);
    // Buffers made, the shared quad indices reaching `quads` quads.
    void ensureBuffers(std::size_t quads);
    void uploadVertices();
    void takePendingInto(Frame& target);

    std::unique_ptr<Frame> _pending;                 // being filled by visits
    std::unique_ptr<Frame> _spare;                   // reused for execution, keeping its capacity
    std::vector<std::pair<int, float>> _groupStack;  // open groups: queue and global z
    int _executingDepth = 0;
    GLuint _vertexBuffer = 0;
    std::size_t _vertexBufferBytes = 0;  // allocated size; uploads that fit reuse it
    GLuint _indexBuffer = 0;             // indices of batches that hold triangles
    std::size_t _indexBufferBytes = 0;
    GLuint _quadIndexBuffer = 0;  // the quad pattern for the largest batch so far
    std::size_t _quadIndexQuads = 0;
    GLbitfield _usedBuffers = 0;
    std::size_t _drawnBatches = 0;
    std::size_t _drawnVertices = 0;
    std::size_t _executedCommands = 0;
    bool _recording = false;
    std::vector<RecordedCommand> _recorded;
    // Scratch of drawPending, kept for its capacity.
    std::vector<uint32_t> _batchCommands;  // the run of quad and triangle commands to draw
    std::vector<uint32_t> _commandBatch;   // batch of each slot of _batchCommands
    std::vector<Batch> _batches;
    std::vector<Vertex> _stageVertices;
    std::vector<uint16_t> _stageIndices;  // the first _stagedIndexCount are this draw's
    std::size_t _stagedIndexCount = 0;
};

}  // namespace engine
