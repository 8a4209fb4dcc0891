#pragma once
// File look-ups through the resource search path, reads and writes.
//
// A relative name is tried under each search path in order; each search path is
// relative to the resource root unless absolute. Look-ups and reads are safe from
// any thread (the preloader's workers use them); the full-path cache takes a mutex.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();
    // Tears the instance down; the next getInstance() builds a fresh one (tests).
    static void destroyInstance();

    // The content pack folder, ending with "/".
    std::string getResourceRoot() const;
    void setResourceRoot(const std::string& folder);

    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& paths);
    // Puts a folder first, so its files win (language folders).
    void addSearchPathInFront(const std::string& path);
    void addSearchPath(const std::string& path);

    // The existing file's absolute path, or "" when no search path has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const;

    // Whole-file reads through the read step; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Replaceable read step: gets every file's bytes after reading, and may change or
    // shorten them in place. An empty function removes it.
    using ReadDelegate = std::function<void(const std::string& fullPath, std::vector<uint8_t>& bytes)>;
    void setReadDelegate(ReadDelegate delegate);

    bool writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;

    // The folder the game may write to, ending with "/".
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);

    // Creates every missing level (mode 0755).
    bool createDirectory(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    // Entry names of a folder, without "." and "..".
    std::vector<std::string> listFiles(const std::string& folder) const;
    // -1 when missing.
    int64_t getFileSize(const std::string& path) const;
    // Modification time in nanoseconds since the epoch; 0 when missing.
    int64_t getModificationTime(const std::string& path) const;

private:
    FileUtils();
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
