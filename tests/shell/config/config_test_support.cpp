/*
 * Records log lines, provides throw-away folders, and gives each running test a writable folder of
 * its own. Nothing has to call the last part: a static initializer registers a GoogleTest
 * listener, which builds a ScratchFolder when a test starts and drops it when the test ends.
 */
#include "shell/config/config_test_support.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "engine/platform/file_utils.h"

namespace config_test {

LogCapture::LogCapture() {
    // The sink captures this, so the capture must stay where it is until its destructor puts the
    // previous sink back. Nested captures have to end in reverse order.
    _previous = engine::setLogSink([this](engine::LogPriority, const std::string& tag,
                                          const std::string& text) { _lines.push_back(tag + ": " + text); });
}

LogCapture::~LogCapture() {
    engine::setLogSink(std::move(_previous));
}

bool LogCapture::has(const std::vector<std::string>& pieces) const {
    for (const auto& line : _lines) {
        bool all = true;
        for (const auto& piece : pieces)
            all = all && line.find(piece) != std::string::npos;
        if (all) return true;
    }
    return false;
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test processes running in parallel, the counter separates folders
    // within one process. A folder left by an earlier process with the same id is cleared first.
    _path = std::filesystem::temp_directory_path() /
            ("orvane-config-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
    std::filesystem::path file = _path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void ScratchFolder::putInFrontOfSearchPath() const {
    engine::FileUtils::getInstance().addSearchPathInFront(path());
}

namespace {

// The language setting flushes the settings store; every test gets a writable
// folder of its own, so no test writes into the user's data folder or reads what
// a test running in parallel flushed.
class ScratchWritableFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        _folder = std::make_unique<ScratchFolder>();
        engine::FileUtils::getInstance().setWritablePath(_folder->path());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { _folder.reset(); }

    std::unique_ptr<ScratchFolder> _folder;
};

// Runs during static initialization, before any test. GoogleTest takes ownership of an appended
// listener, so nothing here deletes it.
const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchWritableFolder);
    return true;
}();

}  // namespace

}  // namespace config_test
