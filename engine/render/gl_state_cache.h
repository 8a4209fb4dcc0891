#pragma once
// The engine's cache of GL state, so the renderer does not repeat calls GL would
// ignore. It covers the bound 2D texture of each unit, the active unit, the program,
// the blend function and the enabled vertex attributes, nothing else: scissor, view
// port, blend equation, stencil and pixel-store state are set directly by whoever
// needs them, and the cache never assumes anything about them.
//
// Code that changes covered state with direct GL calls calls invalidateStateCache()
// afterwards (or uses these helpers instead). GL thread only.

#include <GLES2/gl2.h>

#include <cstdint>

namespace engine::gl {

// Fixed attribute locations of every engine program.
constexpr GLuint VERTEX_ATTRIB_POSITION = 0;
constexpr GLuint VERTEX_ATTRIB_COLOR = 1;
constexpr GLuint VERTEX_ATTRIB_TEX_COORD = 2;

// Bits for enableVertexAttribs.
constexpr uint32_t VERTEX_ATTRIB_FLAG_NONE = 0;
constexpr uint32_t VERTEX_ATTRIB_FLAG_POSITION = 1u << VERTEX_ATTRIB_POSITION;
constexpr uint32_t VERTEX_ATTRIB_FLAG_COLOR = 1u << VERTEX_ATTRIB_COLOR;
constexpr uint32_t VERTEX_ATTRIB_FLAG_TEX_COORD = 1u << VERTEX_ATTRIB_TEX_COORD;
constexpr uint32_t VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
    VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD;

// Forgets everything cached; the next helper call issues its GL call again.
void invalidateStateCache();

void useProgram(GLuint program);
// Deletes the program and forgets it when it was the cached one.
void deleteProgram(GLuint program);

// Binds a 2D texture on unit 0 (making unit 0 active when it is not).
void bindTexture2D(GLuint texture);
// Binds a 2D texture on a unit (0 based; the unit becomes the active one).
void bindTexture2D(GLuint unit, GLuint texture);
// Makes GL_TEXTURE0 + unit active.
void activeTexture(GLuint unit);
// Deletes the texture and clears every cache entry that named it.
void deleteTexture(GLuint texture);

// (GL_ONE, GL_ZERO) disables blending; anything else enables it with that function.
void blendFunc(GLenum source, GLenum destination);

// Enables exactly the attributes whose bits are set and disables the others (of the three).
void enableVertexAttribs(uint32_t flags);

}  // namespace engine::gl
