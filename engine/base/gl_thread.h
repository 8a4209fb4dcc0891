#pragma once
// The GL thread: the one thread that may touch the scene graph, the scheduler,
// the dispatcher, the release pool and GL. Debug builds check it at the entry
// points that other threads must never reach; release builds check nothing.

#include <cassert>

namespace engine {

// Makes the calling thread the GL thread (the director does it when it is made).
void markGLThread();
// True on the GL thread, and before any thread was marked.
bool isGLThread();

}  // namespace engine

#define ENGINE_ASSERT_GL_THREAD() assert(::engine::isGLThread() && "GL-thread only")
