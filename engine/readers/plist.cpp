/*
 * Turns XML property list text into a tree of Value objects. parsePlist lets tinyxml2 build the
 * element tree, steps inside the optional plist wrapper and hands the one value there to a
 * Builder, which recurses through dicts and arrays and stops at the first error. The two file
 * readers look the path up, load the bytes, run parsePlist and check the root's kind, turning a
 * failure into a warning and an empty container. Errors travel as text in PlistResult, where an
 * empty text means success.
 */
#include "engine/readers/plist.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/base64.h"

namespace engine {
namespace {

const char* const kTag = "Plist";

using tinyxml2::XMLElement;

// All text directly inside an element (several pieces when comments or CDATA split it).
std::string textOf(const XMLElement* element) {
    std::string text;
    // Comments and child elements are not text nodes and are skipped, so "a", a comment, then "b"
    // gives "ab".
    for (const auto* node = element->FirstChild(); node; node = node->NextSibling())
        if (const auto* piece = node->ToText()) text += piece->Value();
    return text;
}

// The range is tested before the cast because converting a double that int cannot hold is
// undefined behaviour. A parsed 3.9 becomes the int 3, while 3000000000 stays a double.
Value integerValue(const std::string& text) {
    // An integer outside int stays a number, as a double (exact up to 2^53).
    double number = std::trunc(parseLeadingDouble(text));
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return Value(static_cast<int>(number));
    return Value(number);
}

// read and the two container readers call each other down the tree. A false return goes straight
// up without trying further elements, so error keeps the message of the first failure, and the
// output may be half filled by then.
class Builder {
  public:
    std::string error;

    bool read(const XMLElement* element, Value& out) {
        const char* name = element->Name();
        if (std::strcmp(name, "dict") == 0) return readDict(element, out);
        if (std::strcmp(name, "array") == 0) return readArray(element, out);
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            out = Value(textOf(element));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            out = integerValue(textOf(element));
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            out = Value(parseLeadingDouble(textOf(element)));
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            // The name is already known to be one of two words, so its first letter decides.
            out = Value(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            std::vector<uint8_t> bytes;
            if (!decodeBase64(textOf(element), bytes)) return fail(element, "data that is not base64");
            // Built from the byte range rather than a C string, so zero bytes inside the data
            // survive.
            out = Value(std::string(bytes.begin(), bytes.end()));
            return true;
        }
        return fail(element, std::string("unknown element <") + name + ">");
    }

  private:
    // Returns false so that a caller can record the message and leave in one statement.
    bool fail(const XMLElement* element, const std::string& what) {
        error = what + " on line " + std::to_string(element->GetLineNum());
        return false;
    }

    bool readDict(const XMLElement* dict, Value& out) {
        ValueMap& map = out.mapRef();
        // Keys and values are siblings, so each pass consumes two elements: the key here and the
        // value after it.
        for (const auto* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
            if (std::strcmp(key->Name(), "key") != 0)
                return fail(key, std::string("<") + key->Name() + "> where a <key> belongs");
            const auto* value = key->NextSiblingElement();
            if (!value) return fail(key, "a <key> without a value");
            Value item;
            if (!read(value, item)) return false;
            map.set(textOf(key), std::move(item));
            // Standing on the value makes the loop's own step land on the next key; without this
            // the value would be taken for a key.
            key = value;
        }
        return true;
    }

    bool readArray(const XMLElement* array, Value& out) {
        ValueVector& vector = out.vectorRef();
        for (const auto* item = array->FirstChildElement(); item; item = item->NextSiblingElement()) {
            // The element is added first and filled in place. Nested reads touch only that
            // element, so the reference stays valid until the next pass grows the vector.
            vector.emplace_back();
            if (!read(item, vector.back())) return false;
        }
        return true;
    }
};

PlistResult readFile(const std::string& fileName) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(fileName);
    if (fullPath.empty()) return {Value(), "file not found"};
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    return parsePlist(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

PlistResult parsePlist(const char* data, std::size_t length) {
    PlistResult result;
    // An empty file read through readFile also ends here, with a length of zero.
    if (!data || length == 0) {
        result.error = "empty document";
        return result;
    }
    // Entities are decoded, and spaces around and inside string text are kept instead of being
    // collapsed. The document owns the elements, but the Builder copies their text, so the result
    // outlives it.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        result.error = document.ErrorStr();
        return result;
    }
    // The wrapper is optional: a bare dict or array as the root element is read just the same.
    const XMLElement* top = document.RootElement();
    if (top && std::strcmp(top->Name(), "plist") == 0) {
        const XMLElement* content = top->FirstChildElement();
        if (!content) {
            result.error = "an empty <plist>";
            return result;
        }
        if (content->NextSiblingElement()) {
            result.error = "more than one value in <plist> on line " + std::to_string(content->GetLineNum());
            return result;
        }
        top = content;
    }
    if (!top) {
        result.error = "no root element";
        return result;
    }
    Builder builder;
    if (!builder.read(top, result.root)) {
        // Drops what was built before the error, so a failed parse hands out no partial tree.
        result.root = Value();
        result.error = builder.error;
    }
    return result;
}

ValueMap readPlistMap(const std::string& fileName) {
    PlistResult result = readFile(fileName);
    // The kind is checked only after a successful parse, so a parse error is not overwritten, and
    // both sorts of failure share the one log call below.
    if (result.ok() && !result.root.isMap()) result.error = "the root is not a dict";
    if (!result.ok()) {
        log(LogPriority::Warn, kTag, "cannot read property list %s: %s", fileName.c_str(),
            result.error.c_str());
        return {};
    }
    // The result is local, so its map can be moved out instead of copied.
    return std::move(result.root.mapRef());
}

ValueVector readPlistVector(const std::string& fileName) {
    PlistResult result = readFile(fileName);
    if (result.ok() && !result.root.isVector()) result.error = "the root is not an array";
    if (!result.ok()) {
        log(LogPriority::Warn, kTag, "cannot read property list %s: %s", fileName.c_str(),
            result.error.c_str());
        return {};
    }
    return std::move(result.root.vectorRef());
}

}  // namespace engine
