/*
 * Keeps typed values in a sorted map in memory and exchanges the whole map with one XML file. The
 * constructor fixes the path and loads the file; getters and setters then touch only the map, and
 * flush() writes all of it back. Writing goes through escape() and typeName(), reading through
 * unescape() and decodeEntry(), so a change on one side needs its match on the other.
 */
#include "engine/platform/settings_store.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/base/value.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_file_operations.h"

// File format: one <entry key="..." type="..." value="..."/> per key under a
// <settings> root. tinyxml2 escapes the XML specials; control characters and "%"
// are written as %XX ourselves, because XML cannot carry a bare carriage return
// or most control bytes through a parse. Every other byte is written as it is.

namespace engine {
namespace {

const char* const kTag = "SettingsStore";
const char* const kFileName = "settings.xml";

// Local to the function, so the slot is built on first use, whatever order the static initialisers
// of other files run in.
std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}

const bool g_resetRegistered = [] {
    addStateReset("SettingsStore", [] { SettingsStore::destroyInstance(); });
    return true;
}();

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%';
}

// An escaped byte becomes its two hex digits, high half first: a carriage return (13) turns into
// "%0D" and "50%" into "50%25". Escaping "%" itself keeps a literal "%41" from reading back as
// "A".
std::string escape(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (needsEscape(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads up to the terminating zero. A "%" without two hex digits after it gives false, and `out`
// then holds only the part before it.
bool unescape(const char* text, std::string& out) {
    out.clear();
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        int high = hexDigit(p[1]);
        // A bad first digit may be the terminator itself, so the byte after it is not read.
        int low = high < 0 ? -1 : hexDigit(p[2]);
        if (low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        p += 2;
    }
    return true;
}

// Numbers in the stored text read back exactly: shortest round-trip form out,
// from_chars in, neither touched by the locale.
template <class T>
bool parseExact(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12px" converts to 12 but stops short of the end, so it is
    // refused.
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Bool:
            return "bool";
        case Value::Type::Integer:
            return "int";
        case Value::Type::Float:
            return "float";
        case Value::Type::Double:
            return "double";
        // Any other type is labelled as text and so loads as a string.
        default:
            return "string";
    }
}

// The names tested here must match those typeName() writes. An unknown type, or text that does not
// fit its type, gives false and leaves `value` unchanged.
bool decodeEntry(const char* type, const std::string& text, Value& value) {
    if (std::strcmp(type, "string") == 0) {
        value = Value(text);
        return true;
    }
    if (std::strcmp(type, "bool") == 0) {
        if (text != "true" && text != "false") return false;
        value = Value(text == "true");
        return true;
    }
    if (std::strcmp(type, "int") == 0) {
        int number = 0;
        if (!parseExact(text, number)) return false;
        value = Value(number);
        return true;
    }
    if (std::strcmp(type, "float") == 0) {
        float number = 0;
        if (!parseExact(text, number)) return false;
        value = Value(number);
        return true;
    }
    if (std::strcmp(type, "double") == 0) {
        double number = 0;
        if (!parseExact(text, number)) return false;
        value = Value(number);
        return true;
    }
    return false;
}

// Appends the file's content to `bytes`. False with `missing` set means there is no such file;
// false without it means the file could not be opened or read to its end. load() moves the file
// aside only in the second case.
bool readFile(const std::string& path, std::string& bytes, bool& missing) {
    missing = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        missing = errno == ENOENT;
        return false;
    }
    char chunk[16 * 1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    // fread returns 0 both at the end of the file and on an error. Only the stream's error flag
    // tells them apart, and it has to be read before fclose.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

struct SettingsStore::State {
    std::string filePath;
    std::map<std::string, Value> values;

    void load();
};

// Expects `filePath` to be set and the map to be empty. A file that is missing, unreadable or
// corrupt returns before any entry is stored, so the map stays empty; single bad entries are only
// skipped.
void SettingsStore::State::load() {
    std::string bytes;
    bool missing = false;
    if (!readFile(filePath, bytes, missing)) {
        if (missing) {
            log(LogPriority::Info, kTag, "no settings file at %s yet; starting empty", filePath.c_str());
            return;
        }
        // Moved aside like a corrupt file, or the next flush would replace what could not be read.
        const char* reason = std::strerror(errno);
        std::string aside = filePath + ".unreadable";
        bool kept = std::rename(filePath.c_str(), aside.c_str()) == 0;
        log(LogPriority::Error, kTag, "cannot read settings file %s (%s); starting empty, %s%s",
            filePath.c_str(), reason, kept ? "old file kept as " : "could not move the old file aside",
            kept ? aside.c_str() : "");
        return;
    }

    // The first argument turns on entity decoding, so an "&amp;" in an attribute reads back as
    // "&".
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(bytes.data(), bytes.size());
    // A text that does not parse, a zero-length file included, leaves no root and is handled as
    // corrupt.
    const tinyxml2::XMLElement* root = document.Error() ? nullptr : document.RootElement();
    if (!root || std::strcmp(root->Name(), "settings") != 0) {
        // The bad file is kept aside rather than overwritten by the next flush.
        std::string aside = filePath + ".corrupt";
        std::rename(filePath.c_str(), aside.c_str());
        log(LogPriority::Error, kTag, "settings file %s is corrupt (%s); starting empty, old file kept as %s",
            filePath.c_str(), document.Error() ? document.ErrorStr() : "no <settings> root", aside.c_str());
        return;
    }

    int skipped = 0;
    std::string key, text;
    for (const auto* entry = root->FirstChildElement("entry"); entry;
         entry = entry->NextSiblingElement("entry")) {
        const char* rawKey = entry->Attribute("key");
        const char* type = entry->Attribute("type");
        const char* rawValue = entry->Attribute("value");
        Value value;
        // The null checks come first, because unescape() and decodeEntry() read their text without
        // testing the pointer. One bad entry is counted and passed over while the others still
        // load.
        if (!rawKey || !type || !rawValue || !unescape(rawKey, key) || !unescape(rawValue, text) ||
            !decodeEntry(type, text, value)) {
            ++skipped;
            continue;
        }
        // If a key is repeated in the file, its last valid entry wins.
        values[key] = std::move(value);
    }
    if (skipped > 0)
        log(LogPriority::Error, kTag, "settings file %s: skipped %d unreadable entries", filePath.c_str(),
            skipped);
}

SettingsStore::SettingsStore() : _state(std::make_unique<State>()) {
    _state->filePath = FileUtils::getInstance().getWritablePath() + kFileName;
    _state->load();
}

SettingsStore& SettingsStore::getInstance() {
    auto& slot = instanceSlot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new SettingsStore());
    return *slot;
}

// A reference obtained earlier from getInstance() dangles after this.
void SettingsStore::destroyInstance() {
    (void)g_resetRegistered;
    instanceSlot().reset();
}

namespace {
// Looks up without operator[], which would add an empty entry for an unknown key. The pointer is
// good only until that entry is erased.
const Value* findValue(const std::map<std::string, Value>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}
}  // namespace

// A key stored with another type goes through Value's conversion and does not yield the fallback;
// the other getters work the same way.
bool SettingsStore::getBoolForKey(const std::string& key, bool fallback) const {
    const Value* value = findValue(_state->values, key);
    return value ? value->asBool() : fallback;
}

int SettingsStore::getIntegerForKey(const std::string& key, int fallback) const {
    const Value* value = findValue(_state->values, key);
    return value ? value->asInt() : fallback;
}

float SettingsStore::getFloatForKey(const std::string& key, float fallback) const {
    const Value* value = findValue(_state->values, key);
    return value ? value->asFloat() : fallback;
}

double SettingsStore::getDoubleForKey(const std::string& key, double fallback) const {
    const Value* value = findValue(_state->values, key);
    return value ? value->asDouble() : fallback;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& fallback) const {
    const Value* value = findValue(_state->values, key);
    return value ? value->asString() : fallback;
}

// Like the other setters, replaces both the value and the type stored for the key.
void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    _state->values[key] = Value(value);
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    _state->values[key] = Value(value);
}
void SettingsStore::setFloatForKey(const std::string& key, float value) {
    _state->values[key] = Value(value);
}
void SettingsStore::setDoubleForKey(const std::string& key, double value) {
    _state->values[key] = Value(value);
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    _state->values[key] = Value(value);
}

bool SettingsStore::hasKey(const std::string& key) const {
    return _state->values.count(key) > 0;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    _state->values.erase(key);
}

// The names come out in the map's sorted order, not in the order they were set.
std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> result;
    result.reserve(_state->values.size());
    for (const auto& entry : _state->values)
        result.push_back(entry.first);
    return result;
}

std::string SettingsStore::filePath() const {
    return _state->filePath;
}

// Builds the complete text in memory, writes it to a temporary file and renames that over the real
// one. A failure before the rename leaves the old file as it was.
bool SettingsStore::flush() {
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement("settings");
    document.InsertEndChild(root);
    for (const auto& [key, value] : _state->values) {
        tinyxml2::XMLElement* entry = document.NewElement("entry");
        entry->SetAttribute("key", escape(key).c_str());
        // The value is written as text whatever its type, so this label is what lets decodeEntry()
        // restore an int as an int.
        entry->SetAttribute("type", typeName(value.getType()));
        entry->SetAttribute("value", escape(value.asString()).c_str());
        root->InsertEndChild(entry);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize() counts the terminating zero, which must not end up in the file.
    std::string text(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));

    const std::string& path = _state->filePath;
    // For "/data/app/settings.xml" the folder is "/data/app". A path with no slash, or only the
    // leading one, needs no folder created.
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 &&
        !FileUtils::getInstance().createDirectory(path.substr(0, slash))) {
        log(LogPriority::Error, kTag, "flush failed: no folder for %s", path.c_str());
        return false;
    }
    SettingsFileOperations& files = SettingsFileOperations::current();
    std::string temporary = path + ".tmp";
    int fd = files.create(temporary);
    if (fd < 0) {
        log(LogPriority::Error, kTag, "flush failed: cannot create %s: %s", temporary.c_str(),
            std::strerror(errno));
        return false;
    }
    // Synced before the rename, so the new name never points at a file whose bytes are not on disk yet.
    bool written = files.write(fd, text) && files.sync(fd);
    // Saved at once, because close() may change errno.
    int writeError = errno;
    // The file is closed even after a failed write, so the descriptor does not leak. A close error
    // counts only if nothing failed earlier, which keeps the first cause for the log.
    if (!files.close(fd) && written) {
        written = false;
        writeError = errno;
    }
    if (!written || !files.rename(temporary, path)) {
        // Reaching this with `written` true means the rename failed, so errno is taken from it,
        // before remove() can change it.
        if (written) writeError = errno;
        files.remove(temporary);
        log(LogPriority::Error, kTag, "flush failed: cannot write %s: %s", path.c_str(),
            std::strerror(writeError));
        return false;
    }
    // The rename lives in the folder: until the folder is synced a power loss can undo it.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // False here does not mean the old content is back: the rename has already happened, and only
    // its durability is in doubt.
    if (!files.syncFolder(folder)) {
        log(LogPriority::Error, kTag, "flush failed: cannot sync folder %s after writing %s: %s",
            folder.c_str(), path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace engine
