/*
 * Swaps the process-wide log sink for a recording one, or for none, and checks what arrives. The
 * sink may be entered from several threads at once and from within itself, so the recording sink
 * does its own locking.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Puts the previous sink back however the test ends.
class SinkSwap {
  public:
    explicit SinkSwap(LogSink sink) : _previous(setLogSink(std::move(sink))) {}
    ~SinkSwap() { setLogSink(std::move(_previous)); }

  private:
    LogSink _previous;
};

TEST(Log, ASinkMayLogItselfAndEveryThreadsLinesArrive) {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Declared after the mutex and the list, so it is destroyed before them and the sink that
    // refers to them is gone first.
    SinkSwap swap([&](LogPriority priority, const std::string& tag, const std::string& text) {
        {
            // The lock must end before the nested log call below. That call enters this sink again
            // on the same thread, and locking a std::mutex twice there is undefined and would
            // typically hang.
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(std::string(1, logPriorityLetter(priority)) + "/" + tag + ": " + text);
        }
        // A sink that reports through the log, as one that writes a file and fails would.
        if (tag == "outer") log(LogPriority::Warn, "inner", "about %s", text.c_str());
    });

    // Logged before the workers start, so its two lines have fixed places. The nested line carries
    // another tag, which ends the recursion after one level.
    log(LogPriority::Error, "outer", "line %d", 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                log(LogPriority::Debug, "worker", "%d.%d", t, i);
        });
    for (auto& thread : threads)
        thread.join();

    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 2u + 4 * 50);
    EXPECT_EQ(lines[0], "E/outer: line 1");
    EXPECT_EQ(lines[1], "W/inner: about line 1");
}

TEST(Log, WithoutASinkEachPriorityGoesToStandardErrorAsLetterTagAndText) {
    SinkSwap swap(nullptr);
    ::testing::internal::CaptureStderr();
    log(LogPriority::Verbose, "V", "%d", 1);
    log(LogPriority::Debug, "ZXUtils", "text %s", "here");
    log(LogPriority::Info, "I", "%d", 3);
    log(LogPriority::Warn, "W", "%d", 4);
    log(LogPriority::Error, "E", "%d", 5);
    // A null tag is accepted and printed as empty text, leaving the slash and colon in place.
    log(LogPriority::Info, nullptr, "no tag");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "V/V: 1\nD/ZXUtils: text here\nI/I: 3\nW/W: 4\nE/E: 5\nI/: no tag\n");
}

}  // namespace
}  // namespace engine
