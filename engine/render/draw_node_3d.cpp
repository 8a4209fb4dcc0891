/*
 * Collects coloured segments as pairs of vertices and draws them with a single GL_LINES call. draw
 * runs during the visit and queues a command holding copies of the transform and projection;
 * drawLines does the GL work when that command executes.
 */
#include "engine/render/draw_node_3d.h"

#include <GLES2/gl2.h>

#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/render_targets.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

DrawNode3D* DrawNode3D::create() {
    auto* node = new DrawNode3D();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

void DrawNode3D::drawLine(const Vec3& from, const Vec3& to, const Color4F& color) {
    Color4B c(color);
    _vertices.push_back({from, c, {0, 0}});
    _vertices.push_back({to, c, {0, 0}});
}

// Each pass adds one edge of either face and the edge joining them. For i = 3 these are 3-0, 7-4
// and 3-7, where the modulo closes both loops. Four passes of three lines store 24 vertices.
void DrawNode3D::drawCube(const Vec3 corners[8], const Color4F& color) {
    for (int i = 0; i < 4; ++i) {
        drawLine(corners[i], corners[(i + 1) % 4], color);
        drawLine(corners[4 + i], corners[4 + (i + 1) % 4], color);
        drawLine(corners[i], corners[4 + i], color);
    }
}

void DrawNode3D::clear() {
    _vertices.clear();
}

void DrawNode3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _vertices.empty()) return;
    renderer->markBuffersUsed(GL_DEPTH_BUFFER_BIT);
    Mat4 projection = Director::getInstance()->getMatrix(MatrixStackType::PROJECTION);
    // Keeps the node alive until the command has run, even if it leaves the scene first.
    RefPtr<DrawNode3D> self(this);
    renderer->addCommand(CustomCommand{
        getGlobalZOrder(), [self, transform, projection] { self->drawLines(transform, projection); }});
}

void DrawNode3D::drawLines(const Mat4& transform, const Mat4& projection) {
    GLProgramState* state = getGLProgramState();
    if (!state) state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!state) return;
    // The projection from the visit is in force only while the program state is applied; the
    // target's own goes back straight after, so later commands are not affected.
    Mat4 targetProjection = RenderTargets::current().projection;
    RenderTargets::setProjection(projection);
    state->apply(transform);
    RenderTargets::setProjection(targetProjection);

    gl::blendFunc(_blendFunc.src, _blendFunc.dst);
    gl::enableVertexAttribs(gl::VERTEX_ATTRIB_FLAG_POSITION | gl::VERTEX_ATTRIB_FLAG_COLOR);
    glVertexAttribPointer(gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          &_vertices[0].position);
    // GL_TRUE scales the colour bytes from 0-255 to 0-1, so 255 arrives as 1.0. The stride steps
    // over whole vertices.
    glVertexAttribPointer(gl::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          &_vertices[0].color);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_vertices.size()));
    glDisable(GL_DEPTH_TEST);
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_vertices.size());
    }
}

}  // namespace engine
