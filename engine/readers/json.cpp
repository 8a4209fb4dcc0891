#include "engine/readers/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

// Receives rapidjson's events and grows the item tree. The reader recurses once per
// nesting level, so refusing a container past kMaxDepth in StartObject/StartArray
// also bounds the reader's own stack.
struct JsonBuilder {
    std::unique_ptr<JsonItem> root;
    std::vector<JsonItem*> open;  // the containers being filled, innermost last
    std::string pendingName;
    bool tooDeep = false;
    bool numberTooBig = false;

    JsonItem* add(JsonType type) {
        auto item = std::make_unique<JsonItem>();
        item->_type = type;
        JsonItem* raw = item.get();
        if (open.empty()) {
            root = std::move(item);
            return raw;
        }
        JsonItem* parent = open.back();
        if (parent->_type == JsonType::Object) item->_name = std::move(pendingName);
        pendingName.clear();
        if (!parent->_children.empty()) parent->_children.back()->_next = raw;
        parent->_children.push_back(std::move(item));
        return raw;
    }

    bool number(double value) {
        add(JsonType::Number)->_number = value;
        return true;
    }

    bool Null() {
        add(JsonType::Null);
        return true;
    }
    bool Bool(bool value) {
        add(value ? JsonType::True : JsonType::False);
        return true;
    }
    bool Int(int value) { return number(value); }
    bool Uint(unsigned value) { return number(value); }
    bool Int64(int64_t value) { return number(static_cast<double>(value)); }
    bool Uint64(uint64_t value) { return number(static_cast<double>(value)); }
    bool Double(double value) { return number(value); }
    // Numbers arrive as their text (already checked against the grammar) and are converted
    // here, correctly rounded: rapidjson's own full-precision conversion reads outside its
    // tables for a zero with a large exponent ("0e104", "0.000...0" with 23 or more zeros).
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        double value = 0;
        auto [end, error] = std::from_chars(text, text + length, value);
        if (error == std::errc::result_out_of_range) {
            if (decimalMagnitude(text, length) > 0) {
                numberTooBig = true;
                return false;
            }
            value = text[0] == '-' ? -0.0 : 0.0;
        } else if (error != std::errc() || end != text + length) {
            return false;
        }
        // An integer zero is +0, as an integer is ("-0" too).
        if (value == 0 && std::find_if(text, text + length, [](char c) {
                              return c == '.' || c == 'e' || c == 'E';
                          }) == text + length)
            value = 0.0;
        return number(value);
    }
    // m where the number lies in [10^(m-1), 10^m): 1 for "5", -2 for "0.005", plus the
    // exponent. Only asked about a nonzero number out of range, far from 0 either way.
    static long decimalMagnitude(const char* text, std::size_t length) {
        const char* end = text + length;
        const char* p = text + (text[0] == '-' ? 1 : 0);
        long magnitude = 0;
        bool significant = false;
        for (; p < end && *p != '.' && *p != 'e' && *p != 'E'; ++p) {
            if (*p != '0') significant = true;
            if (significant) ++magnitude;
        }
        if (p < end && *p == '.') {
            for (++p; p < end && *p != 'e' && *p != 'E'; ++p) {
                if (significant) continue;
                if (*p != '0')
                    significant = true;
                else
                    --magnitude;
            }
        }
        long exponent = 0;
        if (p < end) {
            ++p;
            bool negative = p < end && *p == '-';
            if (p < end && (*p == '-' || *p == '+')) ++p;
            for (; p < end; ++p)
                exponent = std::min(exponent * 10 + (*p - '0'), 1L << 30);
            if (negative) exponent = -exponent;
        }
        return magnitude + exponent;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        add(JsonType::String)->_string.assign(text, length);
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        pendingName.assign(text, length);
        return true;
    }
    bool startContainer(JsonType type) {
        if (open.size() >= static_cast<std::size_t>(JsonDocument::kMaxDepth)) {
            tooDeep = true;
            return false;
        }
        open.push_back(add(type));
        return true;
    }
    bool StartObject() { return startContainer(JsonType::Object); }
    bool StartArray() { return startContainer(JsonType::Array); }
    bool EndObject(rapidjson::SizeType) {
        open.pop_back();
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        open.pop_back();
        return true;
    }
};

JsonDocument JsonDocument::parse(const char* data, std::size_t length) {
    JsonDocument document;
    if (!data && length > 0) {
        document._error = "no input";
        return document;
    }
    // A UTF-8 byte order mark (some editors write one) is not part of the document.
    std::size_t skipped = 0;
    if (length >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
        static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
        skipped = 3;

    rapidjson::MemoryStream stream(data + skipped, length - skipped);
    JsonBuilder builder;
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::ParseResult result = reader.Parse<flags>(stream, builder);
    if (result.IsError()) {
        document._errorOffset = result.Offset() + skipped;
        if (builder.tooDeep) {
            // The reader has already taken the refused bracket; point at it.
            document._errorOffset -= 1;
            document._error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        } else if (builder.numberTooBig) {
            document._error = rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig);
        } else {
            document._error = rapidjson::GetParseError_En(result.Code());
        }
        return document;
    }
    document._root = std::move(builder.root);
    return document;
}

const JsonItem* JsonItem::get(const std::string& name) const {
    if (_type != JsonType::Object) return nullptr;
    for (const auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

std::string JsonItem::asString(const std::string& fallback) const {
    return _type == JsonType::String ? _string : fallback;
}

double JsonItem::asDouble(double fallback) const {
    return _type == JsonType::Number ? _number : fallback;
}

int JsonItem::asInt(int fallback) const {
    if (_type != JsonType::Number) return fallback;
    // Out-of-range values saturate rather than overflow the conversion.
    double value = std::trunc(_number);
    if (!(value >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

bool JsonItem::asBool(bool fallback) const {
    if (_type == JsonType::True) return true;
    if (_type == JsonType::False) return false;
    return fallback;
}

std::string JsonItem::getString(const std::string& name, const std::string& fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asString(fallback) : fallback;
}

float JsonItem::getFloat(const std::string& name, float fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asFloat(fallback) : fallback;
}

double JsonItem::getDouble(const std::string& name, double fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asDouble(fallback) : fallback;
}

int JsonItem::getInt(const std::string& name, int fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asInt(fallback) : fallback;
}

bool JsonItem::getBool(const std::string& name, bool fallback) const {
    const JsonItem* child = get(name);
    if (!child) return fallback;
    return child->_type == JsonType::True;
}

}  // namespace engine
