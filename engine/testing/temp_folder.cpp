/*
 * Makes a uniquely named folder for each object and reads and writes files by names appended to
 * its path. The stored path ends with a slash, so a name can be joined directly. A failed mkdtemp
 * or write is recorded as a non-fatal gtest failure, so the test goes on running.
 */
#include "engine/testing/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <gtest/gtest.h>

namespace engine::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends with a
    // zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    EXPECT_NE(made, nullptr) << "cannot make a temporary folder";
    // An empty path marks a folder that was not made; the destructor then removes nothing.
    _path = made ? std::string(made) + "/" : "";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path full = _path + name;
    std::error_code ignored;
    // The error is dropped here because a folder that could not be made shows up below, when the
    // stream fails to open and the check reports it.
    std::filesystem::create_directories(full.parent_path(), ignored);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << full;
    return full.string();
}

std::string TempFolder::write(const std::string& name, const std::string& content) const {
    // Goes through the byte overload, so the text is written unchanged, with no newline
    // translation and with any zero bytes kept.
    return write(name, std::vector<uint8_t>(content.begin(), content.end()));
}

// A stream that failed to open gives the end iterator at once, which yields the empty string
// without a test failure.
std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(_path + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace engine::testing
