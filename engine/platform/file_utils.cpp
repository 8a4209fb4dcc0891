#include "engine/platform/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/readers/plist.h"

#ifndef ORVANE_CONTENT_DIR
#define ORVANE_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

const char* const kTag = "FileUtils";

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string defaultResourceRoot() {
    const char* fromEnvironment = std::getenv("ORVANE_CONTENT_DIR");
    if (fromEnvironment && *fromEnvironment) return withSlash(fromEnvironment);
    return withSlash(ORVANE_CONTENT_DIR);
}

std::string defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return withSlash(dataHome) + "orvane/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/orvane/";
    return "/tmp/orvane/";
}

// `size`, when given, takes the file's reported size.
bool isRegularFile(const std::string& path, int64_t* size = nullptr) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (size) *size = static_cast<int64_t>(info.st_size);
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The whole file, read until end of file so that files whose size the system
// does not report (pipes, /proc) are read completely too. A file of known size is
// read in one call asking for a byte more than its size: the short answer is its end.
// `sizeHint` is the size the look-up saw, which spares asking the system again; a file
// that has grown since fills the first read and is read on to its end as any other.
template <class Bytes>
bool readWholeFile(const std::string& path, Bytes& bytes, int64_t sizeHint) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int64_t size = sizeHint;
    if (size <= 0) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd);
            return false;
        }
        // /proc files report 0 and answer a page at a time, so they are read until the
        // end is reported; only a regular file's short read is its end.
        size = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
    }
    const bool sized = size > 0;
    std::size_t ask = sized ? static_cast<std::size_t>(size) + 1 : 64 * 1024;
    bool failed = false;
    for (;;) {
        std::size_t at = bytes.size();
        bytes.resize(at + ask);
        ssize_t got = ::read(fd, bytes.data() + at, ask);
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        bytes.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got < 0) failed = true;
        if (got <= 0 || (sized && static_cast<std::size_t>(got) < ask)) break;
        ask = 64 * 1024;
    }
    int saved = errno;
    ::close(fd);
    errno = saved;
    return !failed;
}

std::atomic<FileUtils*> g_instance{nullptr};
std::mutex g_instanceMutex;

const bool g_resetRegistered = [] {
    addStateReset("FileUtils", [] { FileUtils::destroyInstance(); });
    return true;
}();

}  // namespace

struct FileUtils::State {
    // Guards every field; never held while calling the read delegate or touching the disk,
    // so a delegate may itself use the file utilities.
    mutable std::mutex mutex;
    std::string resourceRoot = defaultResourceRoot();
    std::vector<std::string> searchPaths{""};  // "" is the resource root itself
    std::string writablePath = defaultWritablePath();
    // Name (relative or absolute) to full path of files found, with the size seen then;
    // misses are not kept, so a file written later is found. Removals through this class
    // forget every answer.
    struct Found {
        std::string fullPath;
        int64_t size = 0;
    };
    mutable std::unordered_map<std::string, Found> fullPathCache;
    // Counts the cache's clearings: a search begun before one must not store its answer.
    uint64_t cacheGeneration = 0;

    // Under the mutex.
    void forgetPaths() {
        fullPathCache.clear();
        ++cacheGeneration;
    }
    // Under the mutex: whether a full path lies in the resource root or a search path,
    // and not in the writable folder.
    bool inContent(const std::string& path) const {
        auto under = [&](const std::string& folder) {
            return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
        };
        if (under(writablePath)) return false;
        if (under(resourceRoot)) return true;
        for (const auto& folder : searchPaths)
            if (!folder.empty() && folder[0] == '/' && under(folder)) return true;
        return false;
    }
    // Copied out under the lock and called outside it.
    std::shared_ptr<const ReadDelegate> readDelegate;
};

FileUtils::FileUtils() : _state(std::make_unique<State>()) {}

FileUtils& FileUtils::getInstance() {
    FileUtils* instance = g_instance.load(std::memory_order_acquire);
    if (instance) return *instance;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    instance = g_instance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new FileUtils();
        g_instance.store(instance, std::memory_order_release);
    }
    return *instance;
}

void FileUtils::destroyInstance() {
    (void)g_resetRegistered;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance.exchange(nullptr);
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->resourceRoot;
}

void FileUtils::setResourceRoot(const std::string& folder) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->resourceRoot = withSlash(folder);
    _state->forgetPaths();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->searchPaths;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> normalised;
    for (const auto& path : paths) {
        std::string folder = withSlash(path);
        if (std::find(normalised.begin(), normalised.end(), folder) == normalised.end())
            normalised.push_back(folder);
    }
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->searchPaths = std::move(normalised);
    _state->forgetPaths();
}

void FileUtils::addSearchPathInFront(const std::string& path) {
    std::string folder = withSlash(path);
    std::lock_guard<std::mutex> lock(_state->mutex);
    auto& paths = _state->searchPaths;
    paths.erase(std::remove(paths.begin(), paths.end(), folder), paths.end());
    paths.insert(paths.begin(), folder);
    _state->forgetPaths();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::string folder = withSlash(path);
    std::lock_guard<std::mutex> lock(_state->mutex);
    auto& paths = _state->searchPaths;
    if (std::find(paths.begin(), paths.end(), folder) != paths.end()) return;
    paths.push_back(folder);
    _state->forgetPaths();
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return findFile(name, nullptr);
}

std::string FileUtils::findFile(const std::string& name, int64_t* size) const {
    if (name.empty()) return "";

    std::vector<std::string> folders;
    uint64_t generation = 0;
    bool keep = true;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        auto hit = _state->fullPathCache.find(name);
        if (hit != _state->fullPathCache.end()) {
            if (size) *size = hit->second.size;
            return hit->second.fullPath;
        }
        if (isAbsolutePath(name)) {
            // Full paths into the content pack are kept as relative names are (the texture
            // cache asks by full path on every use); others, such as the writable folder's
            // files that the game removes by itself, are checked on the disk each time.
            keep = _state->inContent(name);
            folders.emplace_back();
        } else {
            for (const auto& path : _state->searchPaths)
                folders.push_back(isAbsolutePath(path) ? path : _state->resourceRoot + path);
        }
        generation = _state->cacheGeneration;
    }
    // The disk is searched without the lock; two threads may both search for a name,
    // and both find the same answer. An answer found under paths changed meanwhile is
    // returned to this caller but not kept.
    for (const auto& folder : folders) {
        std::string candidate = folder + name;
        int64_t found = 0;
        if (isRegularFile(candidate, &found)) {
            if (size) *size = found;
            std::lock_guard<std::mutex> lock(_state->mutex);
            if (keep && _state->cacheGeneration == generation)
                _state->fullPathCache.emplace(name, State::Found{candidate, found});
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    int64_t size = 0;
    std::string fullPath = findFile(name, &size);
    if (fullPath.empty()) {
        logContentMiss(ContentMiss::File, name);
        return bytes;
    }
    if (!readWholeFile(fullPath, bytes, size)) {
        log(LogPriority::Warn, kTag, "cannot read %s: %s", fullPath.c_str(), std::strerror(errno));
        return {};
    }
    std::shared_ptr<const ReadDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        delegate = _state->readDelegate;
    }
    if (delegate) (*delegate)(fullPath, bytes);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::shared_ptr<const ReadDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        delegate = _state->readDelegate;
    }
    if (delegate) {
        std::vector<uint8_t> bytes = getDataFromFile(name);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Without a read step the bytes go straight into the text.
    std::string text;
    int64_t size = 0;
    std::string fullPath = findFile(name, &size);
    if (fullPath.empty()) {
        logContentMiss(ContentMiss::File, name);
        return text;
    }
    if (!readWholeFile(fullPath, text, size)) {
        log(LogPriority::Warn, kTag, "cannot read %s: %s", fullPath.c_str(), std::strerror(errno));
        return {};
    }
    return text;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    return readPlistMap(name);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    return readPlistVector(name);
}

void FileUtils::setReadDelegate(ReadDelegate delegate) {
    auto shared = delegate ? std::make_shared<const ReadDelegate>(std::move(delegate)) : nullptr;
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->readDelegate = std::move(shared);
}

std::string FileUtils::writableFullPath(const std::string& path) const {
    return isAbsolutePath(path) ? path : getWritablePath() + path;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path) const {
    return writeBytes(bytes.data(), bytes.size(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), path);
}

bool FileUtils::writeBytes(const uint8_t* data, std::size_t size, const std::string& path) const {
    if (path.empty()) {
        log(LogPriority::Warn, kTag, "write failed: no path");
        return false;
    }
    std::string fullPath = writableFullPath(path);
    std::string parent = parentOf(fullPath);
    if (!parent.empty() && !isDirectory(parent) && !createDirectory(parent)) return false;
    std::FILE* file = std::fopen(fullPath.c_str(), "wb");
    if (!file) {
        log(LogPriority::Warn, kTag, "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data, 1, size, file) == size;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) log(LogPriority::Warn, kTag, "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
    return ok;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->writablePath = withSlash(folder);
    _state->forgetPaths();  // which full paths are kept depends on it
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string fullPath = writableFullPath(path);
    if (isDirectory(fullPath)) return true;
    // Each level in turn, so every new level gets mode 0755.
    std::size_t from = 1;
    while (from <= fullPath.size()) {
        std::size_t slash = fullPath.find('/', from);
        std::string level = fullPath.substr(0, slash);
        if (!level.empty() && ::mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) {
            log(LogPriority::Warn, kTag, "cannot create folder %s: %s", level.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    if (!isDirectory(fullPath)) {
        log(LogPriority::Warn, kTag, "cannot create folder %s: a file is in the way", fullPath.c_str());
        return false;
    }
    return true;
}

std::string FileUtils::existingDirectory(const std::string& path) const {
    if (path.empty()) return "";
    if (isAbsolutePath(path)) return isDirectory(path) ? path : "";
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        for (const auto& searchPath : _state->searchPaths)
            folders.push_back(isAbsolutePath(searchPath) ? searchPath : _state->resourceRoot + searchPath);
    }
    for (const auto& folder : folders)
        if (isDirectory(folder + path)) return folder + path;
    return "";
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return !existingDirectory(path).empty();
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string fullPath = writableFullPath(path);
    if (isDirectory(fullPath)) {
        log(LogPriority::Warn, kTag, "cannot remove file %s: it is a folder", fullPath.c_str());
        return false;
    }
    if (::unlink(fullPath.c_str()) != 0) {
        log(LogPriority::Warn, kTag, "cannot remove file %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->forgetPaths();
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::string fullPath = writableFullPath(path);
    if (!isDirectory(fullPath)) {
        log(LogPriority::Warn, kTag, "cannot remove folder %s: no such folder", fullPath.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::remove_all(fullPath, error);
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->forgetPaths();
    }
    if (error) {
        log(LogPriority::Warn, kTag, "cannot remove folder %s: %s", fullPath.c_str(),
            error.message().c_str());
        return false;
    }
    return true;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> names;
    std::string fullPath = existingDirectory(folder);
    DIR* directory = fullPath.empty() ? nullptr : ::opendir(fullPath.c_str());
    if (!directory) {
        log(LogPriority::Warn, kTag, "cannot list folder %s", folder.c_str());
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

int64_t FileUtils::getFileSize(const std::string& path) const {
    std::string fullPath = fullPathForFilename(path);
    struct stat info;
    if (fullPath.empty() || ::stat(fullPath.c_str(), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

int64_t FileUtils::getModificationTime(const std::string& path) const {
    std::string fullPath = fullPathForFilename(path);
    struct stat info;
    if (fullPath.empty() || ::stat(fullPath.c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace engine
