#pragma once
// Page picture names of a skeleton atlas text, found without parsing the atlas.
//
// The text is split at each line feed, a carriage return just before it dropped.
// A page name is a non-empty line that directly follows an empty line. Reentrant.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

enum class AtlasScanRule {
    // The atlas format's pages: also the first non-empty line of the text, and a last
    // line that has no closing line feed.
    AllPages,
    // Only lines right after an empty line, and only complete lines (ended by a line
    // feed): the first page of a text that does not start with an empty line is missed.
    AfterEmptyLineOnly,
};

std::vector<std::string> scanAtlasPageNames(const char* data, std::size_t length,
                                            AtlasScanRule rule = AtlasScanRule::AllPages);
inline std::vector<std::string> scanAtlasPageNames(const std::string& text,
                                                   AtlasScanRule rule = AtlasScanRule::AllPages) {
    return scanAtlasPageNames(text.data(), text.size(), rule);
}

}  // namespace engine
