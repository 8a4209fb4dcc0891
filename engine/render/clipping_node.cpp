/*
 * Clips children through one stencil bit per nesting level. A visit queues a setup command, the
 * stencil node's drawing, a command that turns the test on, the children's drawing and a restoring
 * command, all in one render group; the GL calls of the three commands happen only when they
 * execute. Those commands share one SavedStencil, and g_layer counts the nesting at execution
 * time, so their order must be kept. The stencil is held outside the list of children, so the
 * enter, exit and cleanup calls are passed on to it by hand.
 */
#include "engine/render/clipping_node.h"

#include <GLES2/gl2.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

// The stencil layer of the innermost clipping node being executed; -1 for none.
int g_layer = -1;

// The initialiser runs during static initialisation, which registers the reset without a call from
// elsewhere. The reset closes any layer still counted as open.
[[maybe_unused]] const bool registered = [] {
    addStateReset("clipping node layer", [] { g_layer = -1; });
    return true;
}();

// The GL stencil and depth-write state around one clipping node.
struct SavedStencil {
    GLboolean enabled = GL_FALSE;
    GLint writeMask = 0, func = GL_ALWAYS, ref = 0, valueMask = 0, fail = GL_KEEP, depthFail = GL_KEEP,
          depthPass = GL_KEEP;
    GLboolean depthWrite = GL_TRUE;
    bool clipped = false;  // false when no stencil bit was free

    // Asks GL for the state in force at this moment, so it belongs in an executing command and not
    // in the visit that queues it.
    void save() {
        enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &func);
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    }
    void restore() const {
        glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
        glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail),
                    static_cast<GLenum>(depthPass));
        glStencilMask(static_cast<GLuint>(writeMask));
        glDepthMask(depthWrite);
        if (enabled)
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
    }
};

// Gives a subtree the alpha-test program for one visit and puts the old states back.
class AlphaTestSwap {
  public:
    // One program state serves the whole subtree. If it cannot be created, nothing is saved or
    // changed, and the stencil is drawn with the programs it already has.
    AlphaTestSwap(Node* root, float threshold) {
        GLProgram* program = GLProgramCache::getInstance().getGLProgram(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP);
        _state = GLProgramState::create(program);
        if (!_state) return;
        _state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, threshold);
        apply(root);
    }
    ~AlphaTestSwap() {
        for (auto& [node, state] : _saved)
            node->setGLProgramState(state.get());
    }

  private:
    // Works from the node down to its descendants. The saved references keep each node and its
    // former state alive until the destructor hands them back; a node that had no state gets null
    // again.
    void apply(Node* node) {
        _saved.emplace_back(node, RefPtr<GLProgramState>(node->getGLProgramState()));
        node->setGLProgramState(_state.get());
        for (Node* child : node->getChildren())
            apply(child);
    }
    RefPtr<GLProgramState> _state;
    std::vector<std::pair<RefPtr<Node>, RefPtr<GLProgramState>>> _saved;
};

}  // namespace

// Turns the zero-based layer into a count: -1 gives 0, and layer 2 gives 3.
int ClippingNode::getStencilLayerInUse() {
    return g_layer + 1;
}

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init(stencil)) {
        node->release();
        return nullptr;
    }
    // The creator's reference passes to the autorelease pool, so a caller that keeps the node must
    // hold a reference of its own.
    node->autorelease();
    return node;
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
}

// Setting the same stencil again returns early, so a running one is not restarted. The old stencil
// is taken out of the scene before the assignment, which may drop the last reference to it. A new
// one gets both enter calls here if the clipping node is already running; otherwise it receives
// them along with the node.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

// On the way out the stencil goes first and the node second, the reverse of entering.
void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

// Relies on the children already being in ascending local z order, as the first loop stops at the
// first child that is not negative. With orders -2, -1, 0, 3, two children are visited, then the
// node's own draw runs, then the other two.
void ClippingNode::visitChildren(Renderer* renderer, uint32_t flags) {
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);
}

void ClippingNode::visitStencil(Renderer* renderer, uint32_t flags) {
    if (_alphaThreshold < 1) {
        // The swap ends with this block, right after the visit, so the stencil's own programs are
        // back before the children are visited. The caller has made sure that there is a stencil.
        AlphaTestSwap swap(_stencil.get(), _alphaThreshold);
        _stencil->visit(renderer, _modelViewTransform, flags);
    } else {
        _stencil->visit(renderer, _modelViewTransform, flags);
    }
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    // Both ways out below must pop this matrix again.
    director->pushMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    if (!renderer || !_stencil || !_stencil->isVisible()) {
        // Nothing to clip against: everything is outside the stencil.
        if (_inverted) visitChildren(renderer, flags);
        director->popMatrix(MatrixStackType::MODELVIEW);
        return;
    }

    float z = getGlobalZOrder();
    // Copied so that the command uses the value from the visit, even if the flag changes before it
    // executes.
    bool inverted = _inverted;
    renderer->markBuffersUsed(GL_STENCIL_BUFFER_BIT);
    // The commands execute after this scope may have ended, so each lambda holds a share of the
    // saved state.
    auto saved = std::make_shared<SavedStencil>();
    renderer->pushGroup(z);
    renderer->addCommand(CustomCommand{
        z, [saved, inverted] {
            saved->save();
            // Layers run from 0 to 7. With g_layer at 7, 7 + 1 reaches 8 and clipped stays false,
            // so the next command does nothing and the last one leaves the counter alone.
            if (g_layer + 1 >= STENCIL_BITS) {
                log(LogPriority::Warn, "render",
                    "clipping node: all %d stencil bits are in use; drawing unclipped", STENCIL_BITS);
                return;
            }
            ++g_layer;
            saved->clipped = true;
            GLuint bit = 1u << g_layer;
            glEnable(GL_STENCIL_TEST);
            // This layer's bit: 0 everywhere (1 when inverted), then the
            // stencil's fragments flip it; nothing reaches the colour.
            glStencilMask(bit);
            // glClear obeys the stencil write mask, so even 0xFF sets just this layer's bit and
            // the bits of outer layers survive.
            glClearStencil(inverted ? 0xFF : 0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glClearStencil(0);
            glDepthMask(GL_FALSE);
            // GL_NEVER fails every fragment, so only the first stencil operation applies.
            // GL_REPLACE writes the reference value, which sets the bit; GL_ZERO clears it for an
            // inverted node.
            glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
            glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
        }});
    visitStencil(renderer, flags);
    renderer->addCommand(CustomCommand{z, [saved] {
                                           if (!saved->clipped) return;
                                           // Children pass where this bit and every outer one are set.
                                           GLuint bit = 1u << g_layer;
                                           // On layer 2 the bit is 4 and the bits below it are 3,
                                           // giving 7, so a child's fragment passes only where all
                                           // three bits are set. The outer bits are needed because
                                           // the stencil was drawn without testing them.
                                           GLuint upToHere = bit | (bit - 1);
                                           glDepthMask(saved->depthWrite);
                                           // With a zero mask the children cannot alter the bits
                                           // they are tested against.
                                           glStencilMask(0);
                                           glStencilFunc(GL_EQUAL, static_cast<GLint>(upToHere), upToHere);
                                           glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                                       }});
    visitChildren(renderer, flags);
    renderer->addCommand(CustomCommand{z, [saved] {
                                           // The restore also runs for an unclipped node, since
                                           // its state was saved before the layer check. It brings
                                           // back the outer node's test for whatever is drawn
                                           // next. The bit itself may stay set, as the next node
                                           // on this layer clears it first.
                                           if (saved->clipped) --g_layer;
                                           saved->restore();
                                       }});
    renderer->popGroup();
    director->popMatrix(MatrixStackType::MODELVIEW);
}

}  // namespace engine
