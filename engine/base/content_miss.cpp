/*
 * Logs content that was asked for and not found, all under one tag: a kind and a name become a
 * warning such as file "a.png" not in the content, while the text variant formats the caller's own
 * message at a chosen priority.
 */
#include "engine/base/content_miss.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

const char* const kContentMissTag = "ContentMiss";

namespace {

const char* kindName(ContentMiss kind) {
    switch (kind) {
        case ContentMiss::File:
            return "file";
        case ContentMiss::Node:
            return "node";
        case ContentMiss::Timeline:
            return "animation";
        case ContentMiss::Sound:
            return "sound key";
        case ContentMiss::Message:
            return "message key";
    }
    return "content";
}

const char* defaultWhere(ContentMiss kind) {
    switch (kind) {
        case ContentMiss::File:
            return "the content";
        case ContentMiss::Sound:
            return "the sound table";
        case ContentMiss::Message:
            return "the message table";
        default:
            return "its layout";
    }
}

}  // namespace

void logContentMiss(ContentMiss kind, const std::string& name, const std::string& where) {
    log(LogPriority::Warn, kContentMissTag, "%s \"%s\" not in %s", kindName(kind), name.c_str(),
        where.empty() ? defaultWhere(kind) : where.c_str());
}

void logContentMissText(LogPriority priority, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures; it reads the copy because vsnprintf uses up the list it is given,
    // and the second pass still needs args.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One byte is added for the terminator; a format error or empty text leaves a single zero
    // byte, which logs as empty text.
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Passed as an argument, so a percent sign in the finished text is not read as a format again.
    log(priority, kContentMissTag, "%s", text.data());
}

}  // namespace engine
