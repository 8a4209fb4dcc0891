#include "engine/render/gl_program_cache.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"

namespace engine {

namespace {

std::unique_ptr<GLProgramCache>& instance() {
    static std::unique_ptr<GLProgramCache> cache;
    return cache;
}

unsigned long g_generation = 0;

[[maybe_unused]] const bool registered = [] {
    addStateReset("gl program cache", GLProgramCache::destroyInstance);
    return true;
}();

struct StandardProgram {
    const char* name;
    const char* const* vertex;
    const char* const* fragment;
};

// Pointers to the sources, since those are defined in another file.
const StandardProgram kStandardPrograms[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &shaders::positionTextureColorVert,
     &shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &shaders::positionTextureColorNoMvpVert,
     &shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_NO_MVP, &shaders::positionTextureNoMvpVert,
     &shaders::positionTextureFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP, &shaders::positionTextureColorNoMvpVert,
     &shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, &shaders::positionColorVert, &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &shaders::positionColorNoMvpVert,
     &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_LABEL_NORMAL, &shaders::positionTextureColorNoMvpVert, &shaders::labelNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_OUTLINE, &shaders::positionTextureColorNoMvpVert,
     &shaders::labelOutlineFrag},
    {GLProgram::SHADER_NAME_LABEL_SHADOW, &shaders::positionTextureColorNoMvpVert, &shaders::labelNormalFrag},
    {GLProgram::SHADER_NAME_GRAYSCALE, &shaders::positionTextureColorNoMvpVert, &shaders::grayscaleFrag},
};

}  // namespace

GLProgramCache& GLProgramCache::getInstance() {
    auto& cache = instance();
    if (!cache) {
        cache.reset(new GLProgramCache());
        cache->loadDefaultGLPrograms();
    }
    return *cache;
}

void GLProgramCache::destroyInstance() {
    instance().reset();
    // What was kept from the old cache is stale even before a new one is made.
    ++g_generation;
}

GLProgramCache::GLProgramCache() {
    ++g_generation;
}

unsigned long GLProgramCache::getGeneration() {
    return g_generation;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    return _programs.at(name);
}

bool GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program || _programs.at(name)) return false;
    _programs.insert(name, program);
    return true;
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (const StandardProgram& p : kStandardPrograms) {
        GLProgram* program = GLProgram::createWithByteArrays(*p.vertex, *p.fragment);
        if (!program) {
            log(LogPriority::Error, "render", "program cache: standard program %s does not build", p.name);
            continue;
        }
        _programs.insert(p.name, program);
    }
    if (GLProgram* alphaTest = _programs.at(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP)) {
        // Default threshold 0: only fully transparent stencil fragments are dropped.
        alphaTest->setUniformLocationWith1f(
            alphaTest->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 0.0f);
    }
}

void GLProgramCache::reloadDefaultGLPrograms() {
    for (const StandardProgram& p : kStandardPrograms) {
        GLProgram* program = _programs.at(p.name);
        if (program) program->initWithByteArrays(*p.vertex, *p.fragment);
    }
}

}  // namespace engine
