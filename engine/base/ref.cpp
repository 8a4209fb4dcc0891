#include "engine/base/ref.h"
#include "engine/base/gl_thread.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace engine {

Ref::~Ref() {
    if (_weakFlag) _weakFlag->object = nullptr;
}

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a destroyed object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a destroyed object");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

std::shared_ptr<detail::WeakFlag> Ref::weakFlag() {
    if (!_weakFlag) {
        _weakFlag = std::make_shared<detail::WeakFlag>();
        _weakFlag->object = this;
    }
    return _weakFlag;
}

struct ReleasePool::State {
    std::vector<Ref*> objects;
};

ReleasePool::ReleasePool() : _state(std::make_unique<State>()) {}

ReleasePool& ReleasePool::instance() {
    static ReleasePool* pool = new ReleasePool();  // lives for the process; never torn down mid-exit
    return *pool;
}

void ReleasePool::add(Ref* object) {
    ENGINE_ASSERT_GL_THREAD();
    _state->objects.push_back(object);
}

void ReleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those
    // wait for the next drain, so take the current list first.
    std::vector<Ref*> objects;
    objects.swap(_state->objects);
    for (Ref* object : objects)
        object->release();
    // The list's room goes back to the pool, so the next frame's objects do not grow it
    // again from nothing; a rare huge frame does not keep its room.
    constexpr std::size_t kKeptRoom = 4096;
    if (_state->objects.empty() && objects.capacity() <= kKeptRoom) {
        objects.clear();
        objects.swap(_state->objects);
    }
}

bool ReleasePool::contains(const Ref* object) const {
    const auto& v = _state->objects;
    return std::find(v.begin(), v.end(), object) != v.end();
}

std::size_t ReleasePool::size() const {
    return _state->objects.size();
}

void drainPool() {
    ReleasePool::instance().drain();
}

}  // namespace engine
