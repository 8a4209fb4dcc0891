/*
 * Remembers one thread's id in an atomic, so that any thread can ask whether it is the marked one.
 */
#include "engine/base/gl_thread.h"

#include <atomic>
#include <thread>

namespace engine {
namespace {
std::atomic<std::thread::id> g_glThread{};
}  // namespace

void markGLThread() {
    g_glThread.store(std::this_thread::get_id());
}

bool isGLThread() {
    std::thread::id marked = g_glThread.load();
    return marked == std::thread::id() || marked == std::this_thread::get_id();
}

}  // namespace engine
