#pragma once
// The run-time half of the content check: every look-up of content that misses logs one
// line tagged kContentMissTag (engine/base/content_miss.h); the harness counts them per
// test. A test that opts in (scene tests do by default) fails when it logged any, unless it
// says that it checks a miss on purpose.

#include <string>
#include <vector>

namespace engine::testing {

// The content misses logged since the current test started, as their log texts.
std::vector<std::string> contentMisses();

// The current test fails at its end when it logged a content miss.
void failOnContentMisses();
// The current test checks a missing file, node, animation or key on purpose.
void allowContentMisses();
// For a whole test program: every test fails on misses unless it allows them.
void setContentMissesFailByDefault(bool on);

// Called by the test environment at the end of each test: reports the misses as a failure
// of the test when the rule is on, then resets the per-test switches.
void checkContentMissesAtTestEnd();

}  // namespace engine::testing
