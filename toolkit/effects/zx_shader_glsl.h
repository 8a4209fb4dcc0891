#pragma once
// Pieces of GLSL shared by the toolkit's fragment programs.

namespace zx_glsl {

// The head of every program: high precision where the GPU has it, the engine's varyings
// and the picture's sampler.
extern const char* const kHead;
// rgb2hsl(vec3) and hsl2rgb(vec3), hue in 0..1.
extern const char* const kHsl;

}  // namespace zx_glsl
