/*
 * Picks a test's content misses out of the captured log and, at its end, turns them into a
 * failure, by a per-test rule that overrides the program's default.
 */
#include "engine/testing/content_check.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/base/content_miss.h"
#include "engine/testing/log_capture.h"

namespace engine::testing {
namespace {

std::atomic<bool> byDefault{false};
// Per test: -1 as the program's default, 0 allowed, 1 failing.
std::atomic<int> rule{-1};

}  // namespace

std::vector<std::string> contentMisses() {
    std::vector<std::string> out;
    for (const LogLine& line : capturedLog())
        if (line.tag == kContentMissTag) out.push_back(line.text);
    return out;
}

void failOnContentMisses() {
    rule = 1;
}

void allowContentMisses() {
    rule = 0;
}

void setContentMissesFailByDefault(bool on) {
    byDefault = on;
}

void checkContentMissesAtTestEnd() {
    // Read and reset in one step, ahead of the early returns, so the next test starts from the
    // default even when this one reports nothing.
    int current = rule.exchange(-1);
    // An explicit 0 wins over a default of true, and an explicit 1 over false.
    bool failing = current == -1 ? byDefault.load() : current == 1;
    if (!failing) return;
    std::vector<std::string> misses = contentMisses();
    if (misses.empty()) return;
    std::string list;
    for (const std::string& miss : misses)
        list += "\n  " + miss;
    ADD_FAILURE() << misses.size() << " content look-up(s) missed during the test (call "
                  << "engine::testing::allowContentMisses() in a test that misses on purpose):" << list;
}

}  // namespace engine::testing
