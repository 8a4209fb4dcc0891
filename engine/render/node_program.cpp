// Node's program slot, which lives with the rendering module that defines programs.
#include "engine/render/gl_program_state.h"
#include "engine/scene/node.h"

namespace engine {

void Node::setGLProgram(GLProgram* program) {
    setGLProgramState(program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

GLProgram* Node::getGLProgram() const {
    GLProgramState* state = getGLProgramState();
    return state ? state->getGLProgram() : nullptr;
}

void Node::setGLProgramState(GLProgramState* state) {
    _glProgramState = state;
}

GLProgramState* Node::getGLProgramState() const {
    return static_cast<GLProgramState*>(_glProgramState.get());
}

}  // namespace engine
