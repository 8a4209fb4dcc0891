#include "engine/render/gl_program_state.h"

#include <cstring>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_state_cache.h"

namespace engine {

namespace {

std::unordered_map<GLProgram*, RefPtr<GLProgramState>>& sharedStates() {
    static std::unordered_map<GLProgram*, RefPtr<GLProgramState>> states;
    return states;
}

// A shared state of a standard program and the program cache it was taken from; null
// until asked.
struct DefaultState {
    GLProgramState* state = nullptr;  // held by sharedStates()
    unsigned long cacheGeneration = 0;
};
DefaultState g_defaultTextured, g_defaultUntinted;

GLProgramState* sharedStateOf(DefaultState& kept, const char* programName) {
    // A kept state of the current generation implies its cache is still there: making and
    // ending a cache both start a new generation.
    if (kept.state && kept.cacheGeneration == GLProgramCache::getGeneration()) return kept.state;
    // Makes the cache first when there is none, so its generation is the current one.
    GLProgramCache::getInstance();
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(programName);
    if (state) kept = {state, GLProgramCache::getGeneration()};
    return state;
}

[[maybe_unused]] const bool registered = [] {
    addStateReset("gl program states", [] {
        sharedStates().clear();
        g_defaultTextured = {};
        g_defaultUntinted = {};
    });
    return true;
}();

}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new GLProgramState();
    state->_program = program;
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end()) return it->second.get();
    GLProgramState* state = create(program);
    states.emplace(program, state);
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    GLProgram* program = GLProgramCache::getInstance().getGLProgram(name);
    if (!program) {
        log(LogPriority::Error, "render", "gl program state: no program named %s", name.c_str());
        return nullptr;
    }
    return getOrCreateWithGLProgram(program);
}

GLProgramState* GLProgramState::getOrCreateDefaultTextured() {
    return sharedStateOf(g_defaultTextured, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

GLProgramState* GLProgramState::getOrCreateDefaultUntinted() {
    return sharedStateOf(g_defaultUntinted, GLProgram::SHADER_NAME_POSITION_TEXTURE_NO_MVP);
}

GLint GLProgramState::locationOf(const std::string& name) const {
    return _program->getUniformLocation(name);
}

GLProgramState::Uniform& GLProgramState::slot(GLint location, Kind kind) {
    for (Uniform& u : _uniforms)
        if (u.location == location) {
            if (u.kind != Kind::Texture && kind == Kind::Texture) u.unit = _nextTextureUnit++;
            u.kind = kind;
            return u;
        }
    Uniform u;
    u.location = location;
    u.kind = kind;
    if (kind == Kind::Texture) u.unit = _nextTextureUnit++;
    _uniforms.push_back(u);
    return _uniforms.back();
}

void GLProgramState::setUniformInt(GLint location, int value) {
    if (location < 0) return;
    slot(location, Kind::Int).intValue = value;
}

void GLProgramState::setUniformFloat(GLint location, float value) {
    if (location < 0) return;
    slot(location, Kind::Float).values[0] = value;
}

void GLProgramState::setUniformVec2(GLint location, const Vec2& value) {
    if (location < 0) return;
    float* v = slot(location, Kind::Vec2).values;
    v[0] = value.x;
    v[1] = value.y;
}

void GLProgramState::setUniformVec3(GLint location, const Vec3& value) {
    if (location < 0) return;
    float* v = slot(location, Kind::Vec3).values;
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
}

void GLProgramState::setUniformVec4(GLint location, const Vec4& value) {
    if (location < 0) return;
    float* v = slot(location, Kind::Vec4).values;
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
    v[3] = value.w;
}

void GLProgramState::setUniformMat4(GLint location, const Mat4& value) {
    if (location < 0) return;
    std::memcpy(slot(location, Kind::Mat4).values, value.m, sizeof value.m);
}

void GLProgramState::setUniformTexture(GLint location, Texture2D* texture) {
    if (location < 0) return;
    Uniform& u = slot(location, Kind::Texture);
    u.texture = texture;
    u.textureName = texture ? texture->getName() : 0;
}

void GLProgramState::setUniformTexture(GLint location, GLuint textureName) {
    if (location < 0) return;
    Uniform& u = slot(location, Kind::Texture);
    u.texture = nullptr;
    u.textureName = textureName;
}

#define ENGINE_NAMED_SETTER(Function, Type)                              \
    bool GLProgramState::Function(const std::string& name, Type value) { \
        GLint location = locationOf(name);                               \
        if (location < 0) return false;                                  \
        Function(location, value);                                       \
        return true;                                                     \
    }
ENGINE_NAMED_SETTER(setUniformInt, int)
ENGINE_NAMED_SETTER(setUniformFloat, float)
ENGINE_NAMED_SETTER(setUniformVec2, const Vec2&)
ENGINE_NAMED_SETTER(setUniformVec3, const Vec3&)
ENGINE_NAMED_SETTER(setUniformVec4, const Vec4&)
ENGINE_NAMED_SETTER(setUniformMat4, const Mat4&)
ENGINE_NAMED_SETTER(setUniformTexture, Texture2D*)
#undef ENGINE_NAMED_SETTER

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    _program->use();
    _program->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyUniforms() {
    GLProgram* p = _program.get();
    for (const Uniform& u : _uniforms) {
        switch (u.kind) {
            case Kind::Int:
                p->setUniformLocationWith1i(u.location, u.intValue);
                break;
            case Kind::Float:
                p->setUniformLocationWith1f(u.location, u.values[0]);
                break;
            case Kind::Vec2:
                p->setUniformLocationWith2f(u.location, u.values[0], u.values[1]);
                break;
            case Kind::Vec3:
                p->setUniformLocationWith3f(u.location, u.values[0], u.values[1], u.values[2]);
                break;
            case Kind::Vec4:
                p->setUniformLocationWith4f(u.location, u.values[0], u.values[1], u.values[2], u.values[3]);
                break;
            case Kind::Mat4:
                p->setUniformLocationWithMatrix4fv(u.location, u.values);
                break;
            case Kind::Texture:
                gl::bindTexture2D(u.unit, u.texture ? u.texture->getName() : u.textureName);
                p->setUniformLocationWith1i(u.location, static_cast<GLint>(u.unit));
                break;
        }
    }
    // Commands bind their own texture on unit 0 next; leave that unit active.
    gl::activeTexture(0);
}

bool GLProgramState::drawsLike(const GLProgramState& other) const {
    if (this == &other) return true;
    if (_program != other._program || _uniforms.size() != other._uniforms.size()) return false;
    for (size_t i = 0; i < _uniforms.size(); ++i) {
        const Uniform& a = _uniforms[i];
        const Uniform& b = other._uniforms[i];
        if (a.location != b.location || a.kind != b.kind) return false;
        switch (a.kind) {
            case Kind::Int:
                if (a.intValue != b.intValue) return false;
                break;
            case Kind::Texture:
                if ((a.texture ? a.texture->getName() : a.textureName) !=
                        (b.texture ? b.texture->getName() : b.textureName) ||
                    a.unit != b.unit)
                    return false;
                break;
            default:
                if (std::memcmp(a.values, b.values, sizeof a.values) != 0) return false;
                break;
        }
    }
    return true;
}

}  // namespace engine
