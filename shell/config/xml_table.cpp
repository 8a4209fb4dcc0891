/*
 * Turns an XML file into a map of rows that callers look up by key. parse fetches the bytes and
 * hands them to parseText, which does the reading and can also be called alone. Both clear the map
 * first, so a failed read never leaves the rows of an earlier file behind.
 */
#include "shell/config/xml_table.h"

#include <tinyxml2.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace {
const char* const kTag = "ZXUtils";
const char* const kRootName = "XML_TABLE";
}  // namespace

bool XmlTable::parse(const std::string& path) {
    _rows.clear();
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: no file %s, the table stays empty",
                    "XmlTable::parse", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files.getDataFromFile(path);
    if (bytes.empty()) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: %s is empty or unreadable, the table stays empty",
                    "XmlTable::parse", path.c_str());
        return false;
    }
    // The bytes carry no terminating zero, so their count goes along with the pointer.
    return parseText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
}

bool XmlTable::parseText(const char* text, std::size_t length, const std::string& path) {
    _rows.clear();
    // The first argument turns on entity processing: "&amp;" in an attribute value arrives as "&".
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text, length) != tinyxml2::XML_SUCCESS) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: %s is not well-formed XML: %s", "XmlTable::parse",
                    path.c_str(), document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement(kRootName);
    if (!root) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: %s has no element %s", "XmlTable::parse",
                    path.c_str(), kRootName);
        return false;
    }
    // The element names play no part here; an element without attributes has no key and is
    // skipped.
    for (const auto* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        const tinyxml2::XMLAttribute* first = element->FirstAttribute();
        if (!first) continue;
        std::string key = first->Value();
        // The first of two rows with the same key wins; the later one is dropped whole, not
        // merged.
        if (_rows.count(key)) continue;
        XmlTableAttributes row;
        // The loop starts at the first attribute again, so the row also holds its own key under
        // that attribute's name.
        for (const auto* attribute = first; attribute; attribute = attribute->Next())
            row.addAttribute(attribute->Name(), attribute->Value());
        _rows.emplace(std::move(key), std::move(row));
    }
    return true;
}

// The pointer refers into the map and is good until the next parse or parseText, which clears the
// rows.
const XmlTableAttributes* XmlTable::queryAttribute(const std::string& key) const {
    auto it = _rows.find(key);
    return it == _rows.end() ? nullptr : &it->second;
}
