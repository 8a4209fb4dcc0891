#pragma once
// A linked GLSL ES 1.00 program with the engine's fixed names.
//
// Every engine program, and every program the toolkit writes, uses these names:
//
//   attributes (locations fixed before linking)
//     vec4 a_position   location 0   (x, y, z from the vertex; w = 1)
//     vec4 a_color      location 1   (the vertex's colour bytes, normalised to 0..1)
//     vec2 a_texCoord   location 2
//   varyings of the standard vertex programs
//     vec4 v_color      (lowp)       the vertex colour
//     vec2 v_texCoord                the texture coordinate
//   built-in uniforms (set by setUniformsForBuiltins when the program declares them)
//     mat4 u_projection              the current render target's projection
//     mat4 u_modelView               the model-view matrix given
//     mat4 u_mvp                     u_projection x u_modelView
//     sampler2D u_texture            texture unit 0
//     float u_time                   seconds on the engine clock since the first program was built
//   uniforms of particular standard programs
//     float u_alphaThreshold         alpha test: fragments with alpha <= it are discarded
//     vec4 u_textColor, u_outlineColor   label programs
//
// Quads and triangles reach the GPU already transformed into world space, so the
// "no MVP" vertex program is gl_Position = u_projection * a_position. Fragment sources
// without a precision statement get "precision mediump float;" in front.
// GL thread only.

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/mat4.h"

namespace engine {

class GLProgram : public Ref {
  public:
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* VARYING_NAME_COLOR = "v_color";
    static constexpr const char* VARYING_NAME_TEX_COORD = "v_texCoord";
    static constexpr const char* UNIFORM_NAME_P_MATRIX = "u_projection";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "u_modelView";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_mvp";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "u_texture";
    static constexpr const char* UNIFORM_NAME_TIME = "u_time";
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "u_alphaThreshold";
    static constexpr const char* UNIFORM_NAME_TEXT_COLOR = "u_textColor";
    static constexpr const char* UNIFORM_NAME_OUTLINE_COLOR = "u_outlineColor";

    // Names of the standard programs in the program cache.
    // Position, texture and colour with u_mvp (drawn with a model-view, such as pen stamps).
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "position_texture_color";
    // The same for world-space vertices: sprites, CPU-transformed quads, and the vertex
    // half of every toolkit program.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "position_texture_color_no_mvp";
    // Texture only, for world-space vertices that are all opaque white: the renderer draws
    // such batches of the program above with it (the same pixels, less work per vertex).
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_NO_MVP = "position_texture_no_mvp";
    // The same with the alpha test, for clipping stencils.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP =
        "position_texture_color_alpha_test_no_mvp";
    // Colour only: colour and gradient layers, progress fills, line nodes.
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "position_color";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "position_color_no_mvp";
    // Labels: glyph alpha times u_textColor; outline: fill coverage in the texture's alpha,
    // outline coverage in its red channel, u_outlineColor under u_textColor; shadow: the
    // normal program, drawn with the shadow colour as u_textColor.
    static constexpr const char* SHADER_NAME_LABEL_NORMAL = "label_normal";
    static constexpr const char* SHADER_NAME_LABEL_OUTLINE = "label_outline";
    static constexpr const char* SHADER_NAME_LABEL_SHADOW = "label_shadow";
    // g = 0.299 R + 0.587 G + 0.114 B of texture x vertex colour, alpha kept.
    static constexpr const char* SHADER_NAME_GRAYSCALE = "grayscale";

    // Compiles, binds the fixed attribute locations, links and finds the built-ins.
    // Null when compiling or linking fails; the GL logs go to the engine log.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Looks up the built-in uniforms again and points u_texture at unit 0.
    void updateUniforms();

    void use();
    GLuint getProgram() const { return _program; }
    // -1 when the program has no such active uniform or attribute.
    GLint getUniformLocation(const std::string& name) const;
    GLint getAttribLocation(const std::string& name) const;

    // Sets the built-ins the program declares, with an identity model-view.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // Uniform setters; they make the program current. A location of -1 is ignored.
    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith1f(GLint location, GLfloat value);
    void setUniformLocationWith2f(GLint location, GLfloat x, GLfloat y);
    void setUniformLocationWith3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
    void setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix);

  protected:
    GLProgram() = default;
    ~GLProgram() override;

  private:
    GLuint compile(GLenum type, const char* source);
    // The built-in matrices change rarely between batches, so repeated values are skipped.
    void setBuiltinMatrix(GLint location, const GLfloat* matrix);
    // True when the value differs from the one last set at the location (and stores it).
    bool updateCachedValue(GLint location, const void* data, size_t bytes);

    GLuint _program = 0;
    GLint _projectionLocation = -1;
    GLint _modelViewLocation = -1;
    GLint _mvpLocation = -1;
    GLint _samplerLocation = -1;
    GLint _timeLocation = -1;
    std::unordered_map<GLint, std::vector<unsigned char>> _uniformValues;  // built-in matrices only
};

}  // namespace engine
