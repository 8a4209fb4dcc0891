/*
 * Keeps a vector of targets: the first is the screen, the last is the one drawing goes to.
 * Replacing, pushing and popping each end in apply, so GL's framebuffer and view port follow the
 * last entry, while the projection is only stored for others to read. The vector starts with one
 * default entry and pop leaves the last one, so there is a first and last entry at any time.
 */
#include "engine/render/render_targets.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"

namespace engine {

namespace {

std::vector<RenderTarget>& stack() {
    static std::vector<RenderTarget> targets(1);
    return targets;
}

void apply(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(target.viewport.x, target.viewport.y, target.viewport.width, target.viewport.height);
}

[[maybe_unused]] const bool registered = [] {
    // Resets the bookkeeping only: no GL call is made, so GL keeps its binding until a target is
    // next applied.
    addStateReset("render targets", [] { stack().assign(1, RenderTarget()); });
    return true;
}();

}  // namespace

void RenderTargets::setScreen(const RenderTarget& screen) {
    stack().assign(1, screen);
    apply(screen);
}

const RenderTarget& RenderTargets::screen() {
    return stack().front();
}

void RenderTargets::push(const RenderTarget& target) {
    stack().push_back(target);
    apply(target);
}

void RenderTargets::pop() {
    if (stack().size() <= 1) {
        log(LogPriority::Warn, "render", "render targets: pop without a push");
        return;
    }
    stack().pop_back();
    apply(stack().back());
}

const RenderTarget& RenderTargets::current() {
    return stack().back();
}

int RenderTargets::depth() {
    return static_cast<int>(stack().size()) - 1;
}

void RenderTargets::applyViewport() {
    const Viewport& v = current().viewport;
    glViewport(v.x, v.y, v.width, v.height);
}

void RenderTargets::setProjection(const Mat4& projection) {
    stack().back().projection = projection;
}

}  // namespace engine
