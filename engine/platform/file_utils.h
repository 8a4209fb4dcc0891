#pragma once
// File look-ups through the resource search path, reads and writes.
//
// A relative name is tried under each search path in order; each search path is
// relative to the resource root unless absolute. Look-ups and reads are safe from
// any thread (the preloader's workers use them); the full-path cache takes a mutex.
//
// Paths given to the operations that write or remove (write, create, remove) are
// taken relative to the writable folder unless absolute, so a relative name can
// never change the content pack. The state reset restores every default.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/value.h"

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

    // The existing regular file's absolute path, or "" when no search path has it.
    // An absolute path is returned as it is when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const;

    // Whole-file reads through the read step; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // A property list's root dict or array (see readers/plist.h); empty, with a log line,
    // when the file is missing or malformed.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;

    // Replaceable read step: gets every file's bytes after reading, and may change or
    // shorten them in place. An empty function removes it. It is called without any
    // lock held, possibly from several threads at once.
    using ReadDelegate = std::function<void(const std::string& fullPath, std::vector<uint8_t>& bytes)>;
    void setReadDelegate(ReadDelegate delegate);

    // Creates the file's folder when missing.
    bool writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;

    // The folder the game may write to, ending with "/".
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);

    // Creates every missing level (mode 0755).
    bool createDirectory(const std::string& path) const;
    // A relative folder is looked for through the search paths, as files are.
    bool isDirectoryExist(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    // Entry names of a folder (found as isDirectoryExist finds it), sorted, without "." and "..".
    std::vector<std::string> listFiles(const std::string& folder) const;
    // Of a file found as fullPathForFilename finds it; -1 when missing.
    int64_t getFileSize(const std::string& path) const;
    // Modification time in nanoseconds since the epoch; 0 when missing.
    int64_t getModificationTime(const std::string& path) const;

  private:
    FileUtils();
    // fullPathForFilename, and the size the file had when it was found.
    std::string findFile(const std::string& name, int64_t* size) const;
    std::string writableFullPath(const std::string& path) const;
    bool writeBytes(const uint8_t* data, std::size_t size, const std::string& path) const;
    // The folder's absolute path through the search paths, or "".
    std::string existingDirectory(const std::string& path) const;

    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
