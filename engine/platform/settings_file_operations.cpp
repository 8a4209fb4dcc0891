/*
 * Wraps the POSIX file calls in virtual methods and holds the one pointer that chooses between
 * them and a substitute. A failed call reports false or -1 and leaves errno for the caller to read
 * at once. current() looks the pointer up on each call, so setCurrent() takes effect from the next
 * lookup.
 */
#include "engine/platform/settings_file_operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/base/state_reset.h"

namespace engine {
namespace {

SettingsFileOperations*& currentSlot() {
    static SettingsFileOperations* operations = nullptr;
    return operations;
}

const bool g_resetRegistered = [] {
    addStateReset("SettingsFileOperations", [] { SettingsFileOperations::setCurrent(nullptr); });
    return true;
}();

}  // namespace

int SettingsFileOperations::create(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool SettingsFileOperations::write(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // One call may take fewer bytes than asked: if 4096 of 10000 go out, the next starts at byte
    // 4096 with 5904 left.
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            // A signal came before anything was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool SettingsFileOperations::sync(int fd) {
    return ::fsync(fd) == 0;
}

bool SettingsFileOperations::close(int fd) {
    return ::close(fd) == 0;
}

bool SettingsFileOperations::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SettingsFileOperations::remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool SettingsFileOperations::syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    // Some file systems cannot sync a folder; there the rename is as durable as it gets.
    if (!synced && (errno == EINVAL || errno == ENOTSUP)) synced = true;
    // close() may overwrite errno, from which the caller reports why the sync failed.
    int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

SettingsFileOperations& SettingsFileOperations::current() {
    (void)g_resetRegistered;
    static SettingsFileOperations posix;
    SettingsFileOperations* operations = currentSlot();
    return operations ? *operations : posix;
}

void SettingsFileOperations::setCurrent(SettingsFileOperations* operations) {
    currentSlot() = operations;
}

}  // namespace engine
