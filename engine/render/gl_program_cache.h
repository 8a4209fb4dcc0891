#pragma once
// The engine's programs by name: the standard ones (see the names in gl_program.h),
// built when the cache is first used, and any program added under a new name.
// The cache retains its programs. GL thread only; needs a current context.

#include <string>

#include "engine/base/ref_vector.h"
#include "engine/render/gl_program.h"

namespace engine {

class GLProgramCache {
  public:
    static GLProgramCache& getInstance();
    // Drops every program; the next getInstance() builds the standard ones again.
    static void destroyInstance();

    // Null when no program has the name.
    GLProgram* getGLProgram(const std::string& name) const;
    // Adds under a name that is still free; the first program added under a name
    // stays (false for the later one, and for a null program).
    bool addGLProgram(GLProgram* program, const std::string& name);
    // Builds the standard programs again (after the context was replaced).
    void reloadDefaultGLPrograms();
    // Moves on each time a cache is made or ended: a program looked up by name stays the
    // cache's answer until this changes.
    static unsigned long getGeneration();

  private:
    GLProgramCache();
    void loadDefaultGLPrograms();

    RefMap<GLProgram> _programs;
};

// Vertex and fragment sources of the standard programs, for code that builds
// variants (the toolkit pairs its fragment programs with the no-MVP vertex program).
namespace shaders {
extern const char* const positionTextureColorVert;       // with u_mvp
extern const char* const positionTextureColorNoMvpVert;  // u_projection only
extern const char* const positionTextureColorFrag;
extern const char* const positionTextureNoMvpVert;  // u_projection only, no colour
extern const char* const positionTextureFrag;
extern const char* const positionTextureColorAlphaTestFrag;
extern const char* const positionColorVert;       // with u_mvp
extern const char* const positionColorNoMvpVert;  // u_projection only
extern const char* const positionColorFrag;
extern const char* const labelNormalFrag;
extern const char* const labelOutlineFrag;
extern const char* const grayscaleFrag;
}  // namespace shaders

}  // namespace engine
