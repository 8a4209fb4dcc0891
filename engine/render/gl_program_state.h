#pragma once
// A program together with the values of its own uniforms: what a node draws with.
//
// Nodes that set no uniforms share one state per program (getOrCreateWithGLProgram),
// which lets the renderer batch them. A node with uniforms of its own (a mask texture,
// a blur radius) makes its own state with create(). Textures set here go on units 1
// and up, in the order they were first set; unit 0 is the command's own texture.
// GL thread only.

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/mat4.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"

namespace engine {

class GLProgramState : public Ref {
  public:
    // A state of its own for the program; null for a null program.
    static GLProgramState* create(GLProgram* program);
    // The shared state of the program; null for a null program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of a program of the program cache; null (with a log line) when
    // the cache has no program of that name.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // The shared state of the cache's SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, the
    // program of sprites and of commands that name none, without a look-up by name.
    static GLProgramState* getOrCreateDefaultTextured();
    // The shared state of the texture-only program, which draws untinted batches of the one
    // above.
    static GLProgramState* getOrCreateDefaultUntinted();

    GLProgram* getGLProgram() const { return _program.get(); }

    // Setters by name return false when the program has no such active uniform (the
    // compiler drops unused ones); nothing is stored then. By location, -1 is ignored.
    bool setUniformInt(const std::string& name, int value);
    bool setUniformFloat(const std::string& name, float value);
    bool setUniformVec2(const std::string& name, const Vec2& value);
    bool setUniformVec3(const std::string& name, const Vec3& value);
    bool setUniformVec4(const std::string& name, const Vec4& value);
    bool setUniformMat4(const std::string& name, const Mat4& value);
    bool setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformInt(GLint location, int value);
    void setUniformFloat(GLint location, float value);
    void setUniformVec2(GLint location, const Vec2& value);
    void setUniformVec3(GLint location, const Vec3& value);
    void setUniformVec4(GLint location, const Vec4& value);
    void setUniformMat4(GLint location, const Mat4& value);
    // The texture is retained until replaced or the state dies; null unbinds the unit.
    void setUniformTexture(GLint location, Texture2D* texture);
    // A raw GL name, for textures the engine does not own.
    void setUniformTexture(GLint location, GLuint textureName);

    // Uses the program, sets its built-ins with the model-view and applies the uniforms.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyUniforms();

    std::size_t getUniformCount() const { return _uniforms.size(); }
    // Same program and the same uniform values: two draws may share one batch.
    bool drawsLike(const GLProgramState& other) const;

  protected:
    GLProgramState() = default;

  private:
    enum class Kind { Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };
    struct Uniform {
        GLint location = -1;
        Kind kind = Kind::Float;
        float values[16] = {};
        int intValue = 0;
        GLuint unit = 0;
        GLuint textureName = 0;
        RefPtr<Texture2D> texture;
    };
    Uniform& slot(GLint location, Kind kind);
    GLint locationOf(const std::string& name) const;

    RefPtr<GLProgram> _program;
    std::vector<Uniform> _uniforms;
    GLuint _nextTextureUnit = 1;
};

}  // namespace engine
