/*
 * Remembers the GL state last set through these helpers and drops a call that would only repeat
 * it. Each setter compares its arguments with one shared Cache, records the new values and then
 * issues the GL calls. State that is not known holds a marker or a cleared flag, so the next
 * request for it reaches GL. Deleting an object or invalidating the cache brings that unknown
 * state back without touching other GL state.
 */
#include "engine/render/gl_state_cache.h"

#include <array>

#include "engine/base/state_reset.h"

namespace engine::gl {
namespace {

constexpr GLuint kUnknown = 0xFFFFFFFFu;
constexpr int kUnits = 16;

struct Cache {
    GLuint program = kUnknown;
    GLuint activeUnit = kUnknown;
    std::array<GLuint, kUnits> textures;
    GLenum blendSource = kUnknown;
    GLenum blendDestination = kUnknown;
    uint32_t attribs = 0;
    // Zero is a valid attribute set, so a separate flag tells whether attribs can be relied on.
    bool attribsKnown = false;

    Cache() { textures.fill(kUnknown); }
};

Cache& cache() {
    static Cache state;
    return state;
}

// A new context per test starts from GL's defaults, not from the last test's state.
[[maybe_unused]] const bool registered = [] {
    addStateReset("gl state cache", invalidateStateCache);
    return true;
}();

}  // namespace

void invalidateStateCache() {
    cache() = Cache();
}

void useProgram(GLuint program) {
    if (cache().program == program) return;
    cache().program = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program) {
    // GL may give the same name to a later program; a stale entry would make useProgram skip
    // selecting it.
    if (cache().program == program) cache().program = kUnknown;
    glDeleteProgram(program);
}

void activeTexture(GLuint unit) {
    if (cache().activeUnit == unit) return;
    cache().activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void bindTexture2D(GLuint texture) {
    bindTexture2D(0, texture);
}

void bindTexture2D(GLuint unit, GLuint texture) {
    // Units from 16 up have no slot, so they are bound again on every call.
    if (unit < kUnits && cache().textures[unit] == texture) return;
    // glBindTexture acts on the active unit, so the switch has to come first.
    activeTexture(unit);
    if (unit < kUnits) cache().textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture) {
    for (GLuint& bound : cache().textures)
        if (bound == texture) bound = kUnknown;
    glDeleteTextures(1, &texture);
}

void blendFunc(GLenum source, GLenum destination) {
    Cache& c = cache();
    if (c.blendSource == source && c.blendDestination == destination) return;
    c.blendSource = source;
    c.blendDestination = destination;
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

void enableVertexAttribs(uint32_t flags) {
    Cache& c = cache();
    for (GLuint index = 0; index < 3; ++index) {
        uint32_t bit = 1u << index;
        bool wanted = (flags & bit) != 0;
        bool current = (c.attribs & bit) != 0;
        // With attribs 0b001 known and flags 0b111, location 0 is skipped while 1 and 2 are
        // enabled.
        if (c.attribsKnown && wanted == current) continue;
        if (wanted)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
    c.attribs = flags;
    c.attribsKnown = true;
}

}  // namespace engine::gl
