// Paths, files and folders.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

// Takes paths apart and edits them as text, and copies, deletes and lists files and hands out
// writable folders. Subfolders from callers and names listed by the host pass the checks in this
// namespace before they are joined to a folder. A refused subfolder falls back to the root folder
// and a refused name is skipped, each with a log line.
const char* kTag = "ZXUtils";

// Compares whole steps between slashes: "a/../b" and ".." match, while "a..b" does not.
bool hasParentStep(const std::string& path) {
    std::size_t start = 0;
    // The end position itself is still allowed, as an empty last step starts there; the next start
    // lies past it and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool hasControlByte(const std::string& text) {
    // The bytes must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and count as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// The root must end in a slash, since the subfolder is appended directly: "saves/a" gives the root
// plus "saves/a/". The caller text only names the method in the log.
std::string folderUnder(const std::string& root, const std::string& subfolder, const char* caller) {
    if (subfolder.empty()) return root;
    // Tested first, so the next message can print the subfolder as it is.
    if (hasControlByte(subfolder)) {
        engine::log(engine::LogPriority::Debug, kTag, "%s: refused subfolder with a control character: %s",
                    caller, zx_utils_detail::printableName(subfolder).c_str());
        return root;
    }
    if (subfolder[0] == '/' || hasParentStep(subfolder)) {
        engine::log(engine::LogPriority::Debug, kTag, "%s: refused subfolder outside the folder: %s", caller,
                    subfolder.c_str());
        return root;
    }
    std::string path = root + subfolder;
    if (path.back() != '/') path += '/';
    auto& files = engine::FileUtils::getInstance();
    // A folder that cannot be made is only logged; the path is returned all the same, and the
    // caller meets the failure when it uses it.
    if (!files.isDirectoryExist(path) && !files.createDirectory(path)) {
        engine::log(engine::LogPriority::Debug, kTag, "%s: could not create %s", caller, path.c_str());
    }
    return path;
}

// A file name the host listed: one plain name, nothing that steps into another folder.
bool isPlainName(const std::string& name) {
    // A std::string can carry a NUL, but C file functions stop at it and would see a different
    // name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

// A slash and an empty name pass this test, so callers have to deal with those themselves.
bool zx_utils_detail::isFileNameText(const std::string& name) {
    if (hasControlByte(name)) return false;
    return name.find_first_of("\\:*?\"<>|") == std::string::npos;
}

// Control bytes are written out in hex, so a name cannot break up the log: byte 0x1f becomes a
// backslash, "x" and "1f". Only the first 200 bytes are shown.
std::string zx_utils_detail::printableName(const std::string& name) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (unsigned char c : name.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f) {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// Keeps the slash, so this and getFileName together give the path again: "a/b/c.png" splits into
// "a/b/" and "c.png".
std::string ZXUtils::getFilePath(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string ZXUtils::getFileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "img/12.png" gives 12 and "img/a.png" gives 0, while a path without a slash or a dot gives -1,
// so "12.png" alone is -1.
int ZXUtils::getFileNameNo(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos) return -1;
    // atoi stops at the first character that is not part of a number, the "." included.
    return std::atoi(path.c_str() + slash + 1);
}

// Whatever stands between the suffix and the extension goes too: "a/btn_on2.png" without "_on" is
// "a/btn.png". A path that does not fit comes back unchanged.
std::string ZXUtils::removeFileSuffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty()) return path;
    std::size_t dot = path.rfind('.');
    std::size_t at = path.rfind(suffix);
    std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || at == std::string::npos) return path;
    // A match in a folder name is not a suffix of the file.
    if (slash != std::string::npos && at < slash) return path;
    if (at > dot) return path;
    return path.substr(0, at) + path.substr(dot);
}

// The old suffix is removed first, so repeated calls replace it: "a/btn_on2.png" with "_on" and
// "3" becomes "a/btn_on3.png". Without a dot nothing is added.
std::string ZXUtils::addFileSuffix(const std::string& path, const std::string& suffix,
                                   const std::string& extra) {
    std::string result = removeFileSuffix(path, suffix);
    std::size_t dot = result.rfind('.');
    if (dot == std::string::npos) return result;
    return result.substr(0, dot) + suffix + extra + result.substr(dot);
}

std::string ZXUtils::addFileSuffix(const std::string& path, const std::string& suffix, int extra) {
    return addFileSuffix(path, suffix, std::to_string(extra));
}

bool ZXUtils::fileExists(const std::string& path) {
    return engine::FileUtils::getInstance().isFileExist(path);
}

// Returns 0 on success and another value on failure, the reverse of the bool methods here.
int ZXUtils::deleteFile(const std::string& path) {
    return std::remove(path.c_str());
}

bool ZXUtils::copyFile(const std::string& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        engine::log(engine::LogPriority::Debug, kTag, "copyFile: cannot read %s", source.c_str());
        return false;
    }
    // The whole file is held in memory between reading and writing, so its size matters.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        engine::log(engine::LogPriority::Debug, kTag, "copyFile: read failed for %s", source.c_str());
        return false;
    }
    // Written as every other file of the game is, missing folders made.
    if (!engine::FileUtils::getInstance().writeStringToFile(bytes, target)) {
        engine::log(engine::LogPriority::Debug, kTag, "copyFile: cannot write %s", target.c_str());
        return false;
    }
    return true;
}

std::string ZXUtils::getWritableFolderPath(const std::string& subfolder) {
    return folderUnder(engine::FileUtils::getInstance().getWritablePath(), subfolder,
                       "getWritableFolderPath");
}

std::string ZXUtils::getCachesFolderPath(const std::string& subfolder) {
    // Uses the same root as getWritableFolderPath, so equal subfolder names mean the same folder.
    return folderUnder(engine::FileUtils::getInstance().getWritablePath(), subfolder, "getCachesFolderPath");
}

// Appends to the list without clearing it, and the ordering at the end covers entries that were
// there before.
void ZXUtils::getFolderFiles(const std::string& folder, std::vector<std::string>& list,
                             const std::string& suffix, int order) {
    // The app's private data on Android is read directly; the host lists other folders and is also
    // given the suffix to filter by.
    if (startWith(folder, "/data/data/")) {
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name.empty() || name[0] == '.') continue;
                struct stat info;
                // An entry whose stat fails is kept; only known folders are left out.
                if (stat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
                if (name.size() < suffix.size() || !endWith(name, suffix)) continue;
                list.push_back(folder + "/" + name);
            }
            closedir(dir);
        }
    } else {
        std::string answer = callaction_retstr(HostAction::ListFolder, folder + "|" + suffix);
        std::size_t start = 0;
        // Names are parted by bars and empty ones skipped: "a.png||b.png" gives two files.
        while (start < answer.size()) {
            std::size_t bar = answer.find('|', start);
            if (bar == std::string::npos) bar = answer.size();
            std::string name = answer.substr(start, bar - start);
            start = bar + 1;
            if (name.empty()) continue;
            if (!isPlainName(name)) {
                engine::log(engine::LogPriority::Debug, kTag, "getFolderFiles: skipped host entry %s",
                            name.c_str());
                continue;
            }
            list.push_back(folder + "/" + name);
        }
    }
    if (order == 1) {
        std::sort(list.begin(), list.end());
    } else if (order == 2) {
        // Turns the found order around; it does not sort in descending order.
        std::reverse(list.begin(), list.end());
    }
}
