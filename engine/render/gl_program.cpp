#include "engine/render/gl_program.h"

#include <cstring>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/render_targets.h"

namespace engine {

namespace {

int64_t g_timeOriginMs = 0;
bool g_timeOriginSet = false;

[[maybe_unused]] const bool registered = [] {
    addStateReset("gl program time", [] { g_timeOriginSet = false; });
    return true;
}();

// Puts a default float precision in front of a fragment source that has none, after
// the lines that must stay first (#version, #extension).
std::string withPrecision(const char* source) {
    std::string text = source;
    if (text.find("precision ") != std::string::npos) return text;
    size_t insertAt = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lineStart = text.find_first_not_of(" \t\r\n", pos);
        if (lineStart == std::string::npos) break;
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        if (text.compare(lineStart, 8, "#version") != 0 && text.compare(lineStart, 10, "#extension") != 0)
            break;
        insertAt = lineEnd == text.size() ? lineEnd : lineEnd + 1;
        pos = insertAt;
    }
    std::string header = "precision mediump float;\n";
    if (insertAt > 0 && text[insertAt - 1] != '\n') header = "\n" + header;
    text.insert(insertAt, header);
    return text;
}

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* program = new GLProgram();
    program->autorelease();
    return program->initWithByteArrays(vertexSource, fragmentSource) ? program : nullptr;
}

GLProgram::~GLProgram() {
    if (_program) gl::deleteProgram(_program);
}

GLuint GLProgram::compile(GLenum type, const char* source) {
    std::string text = type == GL_FRAGMENT_SHADER ? withPrecision(source) : std::string(source);
    GLuint shader = glCreateShader(type);
    const char* sources[] = {text.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    log(LogPriority::Error, "render", "gl program: %s shader does not compile: %s",
        type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.c_str());
    glDeleteShader(shader);
    return 0;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    if (!vertexSource || !fragmentSource) {
        log(LogPriority::Error, "render", "gl program: a source is missing");
        return false;
    }
    if (!g_timeOriginSet) {
        g_timeOriginMs = Clock::nowMs();
        g_timeOriginSet = true;
    }
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, gl::VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(program, gl::VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(program, gl::VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(program);
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, info.data());
        log(LogPriority::Error, "render", "gl program: does not link: %s", info.c_str());
        glDeleteProgram(program);
        return false;
    }
    if (_program) gl::deleteProgram(_program);
    _program = program;
    _uniformValues.clear();
    updateUniforms();
    return true;
}

void GLProgram::updateUniforms() {
    _projectionLocation = glGetUniformLocation(_program, UNIFORM_NAME_P_MATRIX);
    _modelViewLocation = glGetUniformLocation(_program, UNIFORM_NAME_MV_MATRIX);
    _mvpLocation = glGetUniformLocation(_program, UNIFORM_NAME_MVP_MATRIX);
    _samplerLocation = glGetUniformLocation(_program, UNIFORM_NAME_SAMPLER0);
    _timeLocation = glGetUniformLocation(_program, UNIFORM_NAME_TIME);
    setUniformLocationWith1i(_samplerLocation, 0);
}

void GLProgram::use() {
    gl::useProgram(_program);
}

GLint GLProgram::getUniformLocation(const std::string& name) const {
    return _program ? glGetUniformLocation(_program, name.c_str()) : -1;
}

GLint GLProgram::getAttribLocation(const std::string& name) const {
    return _program ? glGetAttribLocation(_program, name.c_str()) : -1;
}

void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(Mat4());
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    const Mat4& projection = RenderTargets::current().projection;
    setBuiltinMatrix(_projectionLocation, projection.m);
    setBuiltinMatrix(_modelViewLocation, modelView.m);
    if (_mvpLocation != -1) {
        Mat4 mvp = projection * modelView;
        setBuiltinMatrix(_mvpLocation, mvp.m);
    }
    if (_timeLocation != -1) {
        // Kept within an hour so a float still resolves milliseconds.
        int64_t elapsed = (Clock::nowMs() - g_timeOriginMs) % 3600000;
        setUniformLocationWith1f(_timeLocation, static_cast<float>(elapsed) / 1000.0f);
    }
}

bool GLProgram::updateCachedValue(GLint location, const void* data, size_t bytes) {
    auto& stored = _uniformValues[location];
    if (stored.size() == bytes && std::memcmp(stored.data(), data, bytes) == 0) return false;
    stored.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint value) {
    if (location < 0) return;
    use();
    glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat value) {
    if (location < 0) return;
    use();
    glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat x, GLfloat y) {
    if (location < 0) return;
    use();
    glUniform2f(location, x, y);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    if (location < 0) return;
    use();
    glUniform3f(location, x, y, z);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    if (location < 0) return;
    use();
    glUniform4f(location, x, y, z, w);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix) {
    if (location < 0) return;
    use();
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

void GLProgram::setBuiltinMatrix(GLint location, const GLfloat* matrix) {
    if (location < 0 || !updateCachedValue(location, matrix, sizeof(GLfloat) * 16)) return;
    use();
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

}  // namespace engine
