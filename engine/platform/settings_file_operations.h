#pragma once
// The file operations a settings flush makes, in the order it makes them: create the
// temporary file, write, sync, close, rename it over the store's file, sync the folder.
// The folder sync makes the rename itself durable: without it a power loss right after
// a flush can bring back the old file. Tests put in a fake that records or fails calls.

#include <string>

namespace engine {

class SettingsFileOperations {
  public:
    virtual ~SettingsFileOperations() = default;
    // A descriptor open for writing on a new or emptied file, or -1 with errno set.
    virtual int create(const std::string& path);
    // False with errno set unless every byte was written.
    virtual bool write(int fd, const std::string& bytes);
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool rename(const std::string& from, const std::string& to);
    virtual bool remove(const std::string& path);
    // Syncs the folder's entries. True where the file system cannot sync a folder at all.
    virtual bool syncFolder(const std::string& folder);

    // The operations in use: the POSIX ones unless a test put others in.
    static SettingsFileOperations& current();
    // Not owned; null puts the POSIX ones back. The state reset does that too.
    static void setCurrent(SettingsFileOperations* operations);
};

}  // namespace engine
