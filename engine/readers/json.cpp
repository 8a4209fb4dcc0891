#include "engine/readers/json.h"

// The library's SSE2 scans of whitespace and strings, which every x86-64 processor has.
// Not under the address sanitizer: they load whole aligned 16-byte blocks, which may reach
// past a string's last byte (never past its block, so never into another page), and the
// sanitizer would report those bytes.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_JSON_NO_SIMD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_JSON_NO_SIMD 1
#endif
#if defined(__SSE2__) && !defined(ORVANE_JSON_NO_SIMD)
#define RAPIDJSON_SSE2
#endif

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace engine {
namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A number of at most 15 digits and no exponent, as most numbers of a layout are:
// the digits and the power of ten are both exact doubles, so the one division rounds
// correctly, to what a full conversion gives. False for any other number. The text has
// already passed the grammar.
bool readShortNumber(const char* text, std::size_t length, double& value) {
    const char* p = text;
    const char* end = text + length;
    bool negative = *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        char c = *p;
        if (c == '.') {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 15) return false;
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        if (point) ++fraction;
    }
    value = static_cast<double>(digits) / kPowersOfTen[fraction];
    // An integer zero is +0, as an integer is ("-0" too).
    if (negative && (digits != 0 || point)) value = -value;
    return true;
}

}  // namespace

// Receives rapidjson's events and grows the item tree. The reader recurses once per
// nesting level, so refusing a container past kMaxDepth in StartObject/StartArray
// also bounds the reader's own stack.
//
// Items of open containers wait in `pending`, in file order; when a container ends,
// its children are copied together into the document's storage, so every container's
// children are neighbours there. Names and strings are copied once, into the same storage.
struct JsonBuilder {
    JsonDocument& document;
    std::vector<JsonItem> pending;
    std::vector<std::size_t> open;  // places in `pending` of the containers being filled
    const char* pendingName = "";
    uint32_t pendingNameLength = 0;
    bool tooDeep = false;
    bool numberTooBig = false;

    const char* keep(const char* text, rapidjson::SizeType length) {
        if (length == 0) return "";
        auto* kept = static_cast<char*>(document.allocate(length));
        std::memcpy(kept, text, length);
        return kept;
    }

    JsonItem& add(JsonType type) {
        pending.emplace_back();
        JsonItem& item = pending.back();
        item._type = type;
        if (!open.empty() && pending[open.back()]._type == JsonType::Object) {
            item._name = pendingName;
            item._nameLength = pendingNameLength;
        }
        pendingName = "";
        pendingNameLength = 0;
        return item;
    }

    bool number(double value) {
        add(JsonType::Number)._value.number = value;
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
        if (readShortNumber(text, length, value)) return number(value);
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
    // Parsed in place, names and strings arrive decoded inside the document's text and
    // stay there; a copy is asked for only of text that lives elsewhere.
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        const char* kept = copy ? keep(text, length) : text;
        JsonItem& item = add(JsonType::String);
        item._value.string = kept;
        item._size = length;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        pendingName = copy ? keep(text, length) : text;
        pendingNameLength = length;
        return true;
    }
    bool startContainer(JsonType type) {
        if (open.size() >= static_cast<std::size_t>(JsonDocument::kMaxDepth)) {
            tooDeep = true;
            return false;
        }
        add(type);
        open.push_back(pending.size() - 1);
        return true;
    }
    bool StartObject() { return startContainer(JsonType::Object); }
    bool StartArray() { return startContainer(JsonType::Array); }
    bool endContainer() {
        std::size_t at = open.back();
        open.pop_back();
        JsonItem& container = pending[at];
        container._size = static_cast<uint32_t>(pending.size() - at - 1);
        if (container._size > 0) {
            auto* children = static_cast<JsonItem*>(document.allocate(container._size * sizeof(JsonItem)));
            std::uninitialized_copy(pending.begin() + static_cast<std::ptrdiff_t>(at) + 1, pending.end(),
                                    children);
            for (uint32_t i = 0; i + 1 < container._size; ++i)
                children[i]._last = false;
            container._value.children = children;
        }
        pending.resize(at + 1);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return endContainer(); }
    bool EndArray(rapidjson::SizeType) { return endContainer(); }

    void finish() {
        auto* root = static_cast<JsonItem*>(document.allocate(sizeof(JsonItem)));
        std::uninitialized_copy(pending.end() - 1, pending.end(), root);
        pending.clear();
        document._root = root;
    }
};

void JsonDocument::FreeBlock::operator()(unsigned char* block) const {
    std::free(block);
}

void* JsonDocument::allocate(std::size_t bytes) {
    constexpr std::size_t kBlock = 64 * 1024;
    bytes = (bytes + alignof(JsonItem) - 1) / alignof(JsonItem) * alignof(JsonItem);
    if (_blocks.empty() || _blockUsed + bytes > _blockSize) {
        _blockSize = std::max(kBlock, bytes);
        // Left uninitialised: every byte handed out is written before it is read.
        _blocks.emplace_back(static_cast<unsigned char*>(std::malloc(_blockSize)));
        if (!_blocks.back()) throw std::bad_alloc();
        _blockUsed = 0;
    }
    void* at = _blocks.back().get() + _blockUsed;
    _blockUsed += bytes;
    return at;
}

JsonDocument JsonDocument::parse(const char* data, std::size_t length) {
    if (!data && length > 0) {
        JsonDocument document;
        document._error = "no input";
        return document;
    }
    return parseOwnText(std::make_unique<std::string>(data ? data : "", length));
}

JsonDocument JsonDocument::parse(std::string&& text) {
    return parseOwnText(std::make_unique<std::string>(std::move(text)));
}

JsonDocument JsonDocument::parseOwnText(std::unique_ptr<std::string> text) {
    JsonDocument document;
    char* data = text->data();
    std::size_t length = text->size();
    document._text = std::move(text);
    // A UTF-8 byte order mark (some editors write one) is not part of the document.
    std::size_t skipped = 0;
    if (length >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
        static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
        skipped = 3;

    // The in-place stream ends at a zero byte: the string's terminator past the text, or
    // a zero inside it, where a stream over the length would also have read a zero.
    rapidjson::InsituStringStream stream(data + skipped);
    JsonBuilder builder{document, {}, {}, "", 0, false};
    builder.pending.reserve(64);
    builder.open.reserve(16);
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag |
                               rapidjson::kParseInsituFlag;
    rapidjson::ParseResult result = reader.Parse<flags>(stream, builder);
    if (result.IsError()) {
        JsonDocument failed;
        failed._errorOffset = result.Offset() + skipped;
        if (builder.tooDeep) {
            // The reader has already taken the refused bracket; point at it.
            failed._errorOffset -= 1;
            failed._error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        } else if (builder.numberTooBig) {
            failed._error = rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig);
        } else {
            failed._error = rapidjson::GetParseError_En(result.Code());
        }
        return failed;
    }
    builder.finish();
    return document;
}

const JsonItem* JsonItem::get(std::string_view name) const {
    if (_type != JsonType::Object) return nullptr;
    // Most names differ in length or in their first byte, which spares the comparison call.
    const std::size_t length = name.size();
    for (const JsonItem *child = _value.children, *end = _value.children + _size; child != end; ++child)
        if (child->_nameLength == length &&
            (length == 0 ||
             (child->_name[0] == name[0] && std::memcmp(child->_name, name.data(), length) == 0)))
            return child;
    return nullptr;
}

std::string JsonItem::asString(const std::string& fallback) const {
    return _type == JsonType::String ? std::string(_value.string, _size) : fallback;
}

double JsonItem::asDouble(double fallback) const {
    return _type == JsonType::Number ? _value.number : fallback;
}

int JsonItem::asInt(int fallback) const {
    if (_type != JsonType::Number) return fallback;
    // Out-of-range values saturate rather than overflow the conversion.
    double value = std::trunc(_value.number);
    if (!(value >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

bool JsonItem::asBool(bool fallback) const {
    if (_type == JsonType::True) return true;
    if (_type == JsonType::False) return false;
    return fallback;
}

std::string JsonItem::getString(std::string_view name, const std::string& fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asString(fallback) : fallback;
}

float JsonItem::getFloat(std::string_view name, float fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asFloat(fallback) : fallback;
}

double JsonItem::getDouble(std::string_view name, double fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asDouble(fallback) : fallback;
}

int JsonItem::getInt(std::string_view name, int fallback) const {
    const JsonItem* child = get(name);
    return child ? child->asInt(fallback) : fallback;
}

bool JsonItem::getBool(std::string_view name, bool fallback) const {
    const JsonItem* child = get(name);
    if (!child) return fallback;
    return child->_type == JsonType::True;
}

}  // namespace engine
