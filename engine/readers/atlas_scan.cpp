/*
 * Walks the text once, line by line, remembering only whether the previous line was empty; that
 * flag decides whether a non-empty line is collected.
 */
#include "engine/readers/atlas_scan.h"

namespace engine {

std::vector<std::string> scanAtlasPageNames(const char* data, std::size_t length, AtlasScanRule rule) {
    std::vector<std::string> pages;
    if (!data) return pages;
    const bool allPages = rule == AtlasScanRule::AllPages;
    // For the format's rule the text starts as if after an empty line.
    bool previousEmpty = allPages;
    for (std::size_t start = 0; start < length;) {
        std::size_t end = start;
        while (end < length && data[end] != '\n')
            ++end;
        if (end == length && !allPages) break;
        std::size_t lineEnd = end;
        // Dropping the carriage return lets a line holding only "\r" count as empty, so files with
        // "\r\n" endings give the same names.
        if (lineEnd > start && data[lineEnd - 1] == '\r') --lineEnd;
        bool empty = lineEnd == start;
        if (!empty && previousEmpty) pages.emplace_back(data + start, lineEnd - start);
        previousEmpty = empty;
        start = end + 1;
    }
    return pages;
}

}  // namespace engine
