/*
 * Implements a tagged variant and the insertion-ordered map it can hold. The type tag decides
 * which union member or owned container is live, so copies, moves, comparisons and getters all
 * switch on it. Getters convert through the two text parsers and the saturating cast here rather
 * than fail. The map keeps its entries in a vector for order and a hash index from key to position
 * for look-up; each change must update both.
 */
#include "engine/base/value.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// Created once and kept for the process. It keeps number parsing independent of the current
// locale, where a comma could be the decimal mark.
locale_t cLocale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Casting an out-of-range double to int is undefined, so the limits are tested first: 3e9 gives
// 2147483647, -2.9 gives -2, and NaN gives 0.
int saturatedInt(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Keeps the value's own type: 0.1f prints as "0.1", while widened to double it would need many
// more digits to read back.
template <class T>
std::string shortestText(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A shared object that outlives every call, since asVector() returns a reference.
const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

}  // namespace

int parseLeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    // One more than the largest int, so that -2147483648 can still be represented before the sign
    // is applied.
    const int64_t limit = int64_t(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping at each digit keeps the next multiplication far inside 64 bits. "99999999999"
        // sticks at 2147483648 and ends as 2147483647, or as -2147483648 with a minus sign.
        if (magnitude > limit) magnitude = limit;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

double parseLeadingDouble(const std::string& text) {
    return ::strtod_l(text.c_str(), nullptr, cLocale());
}

const Value Value::Null{};

Value::Value(bool value) : _type(Type::Bool) {
    _bool = value;
}
Value::Value(int value) : _type(Type::Integer) {
    _int = value;
}
Value::Value(float value) : _type(Type::Float) {
    _float = value;
}
Value::Value(double value) : _type(Type::Double) {
    _double = value;
}
// Without this overload a string literal would become a bool, because a pointer converts to bool
// in preference to std::string.
Value::Value(const char* text) : _type(Type::String), _string(text ? text : "") {}
Value::Value(std::string text) : _type(Type::String), _string(std::move(text)) {}
Value::Value(ValueVector vector)
    : _type(Type::Vector), _vector(std::make_unique<ValueVector>(std::move(vector))) {}
Value::Value(ValueMap map) : _type(Type::Map), _map(std::make_unique<ValueMap>(std::move(map))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept {
    *this = std::move(other);
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The full copy is made before the old content goes, so a value may be assigned from an
        // element inside itself, and a copy that throws leaves the target unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // Without this test a self-move would end in clear() and lose the content.
    if (this != &other) {
        _type = other._type;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        // Reads other's type, so it must run before other is cleared. The source ends as none.
        copyScalar(other);
        other.clear();
    }
    return *this;
}

// Defined where ValueMap is complete, which unique_ptr needs to delete it.
Value::~Value() = default;

void Value::clear() {
    _type = Type::None;
    _double = 0;
    _string.clear();
    _vector.reset();
    _map.reset();
}

// The switch follows the source's tag because reading a union member other than the one last
// written is undefined.
void Value::copyScalar(const Value& other) {
    switch (other._type) {
        case Type::Bool:
            _bool = other._bool;
            break;
        case Type::Integer:
            _int = other._int;
            break;
        case Type::Float:
            _float = other._float;
            break;
        default:
            _double = other._double;
            break;
    }
}

// Expects a freshly constructed target, as the copy constructor gives it: it does not drop content
// of another kind. Nested containers copy deeply, as each element runs this again.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    copyScalar(other);
    switch (_type) {
        case Type::String:
            _string = other._string;
            break;
        case Type::Vector:
            _vector = std::make_unique<ValueVector>(*other._vector);
            break;
        case Type::Map:
            _map = std::make_unique<ValueMap>(*other._map);
            break;
        default:
            break;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::Bool:
            return _bool;
        case Type::Integer:
            return _int != 0;
        case Type::Float:
            return _float != 0;
        case Type::Double:
            return _double != 0;
        case Type::String:
            // The word must match exactly: "true" and "0.5" are true, "True" and "0" are false.
            return _string == "true" || parseLeadingDouble(_string) != 0;
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::Bool:
            return _bool ? 1 : 0;
        case Type::Integer:
            return _int;
        case Type::Float:
            return saturatedInt(_float);
        case Type::Double:
            return saturatedInt(_double);
        case Type::String:
            // Reads digits alone, so "3.9" gives 3 and "1e3" gives 1, where asDouble() gives 1000.
            return parseLeadingInt(_string);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    if (_type == Type::Float) return _float;
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
        case Type::Bool:
            return _bool ? 1 : 0;
        case Type::Integer:
            return _int;
        case Type::Float:
            return _float;
        case Type::Double:
            return _double;
        case Type::String:
            return parseLeadingDouble(_string);
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::Bool:
            return _bool ? "true" : "false";
        case Type::Integer:
            return std::to_string(_int);
        case Type::Float:
            return shortestText(_float);
        case Type::Double:
            return shortestText(_double);
        case Type::String:
            return _string;
        default:
            return "";
    }
}

const ValueVector& Value::asVector() const {
    return _type == Type::Vector ? *_vector : emptyVector();
}

const ValueMap& Value::asMap() const {
    return _type == Type::Map ? *_map : emptyMap();
}

ValueVector& Value::vectorRef() {
    // Content of another kind is discarded here. The returned reference lasts until the value is
    // next assigned or moved from.
    if (_type != Type::Vector) *this = Value(ValueVector{});
    return *_vector;
}

ValueMap& Value::mapRef() {
    if (_type != Type::Map) *this = Value(ValueMap{});
    return *_map;
}

bool Value::operator==(const Value& other) const {
    // No conversion takes place: Value(1) and Value(1.0) differ although both read as 1.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::None:
            return true;
        case Type::Bool:
            return _bool == other._bool;
        case Type::Integer:
            return _int == other._int;
        case Type::Float:
            return _float == other._float;
        case Type::Double:
            return _double == other._double;
        case Type::String:
            return _string == other._string;
        case Type::Vector:
            return *_vector == *other._vector;
        case Type::Map:
            return *_map == *other._map;
    }
    return false;
}

// A repeated key keeps its first position and takes the last value: a=1, b=2, a=3 gives a=3, b=2.
ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    for (const auto& entry : entries)
        set(entry.first, entry.second);
}

// The pointer goes into the entry vector, so adding a new key or erasing one may invalidate it.
const Value* ValueMap::find(const std::string& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

Value* ValueMap::find(const std::string& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

const Value& ValueMap::at(const std::string& key) const {
    const Value* value = find(key);
    return value ? *value : Value::Null;
}

Value& ValueMap::operator[](const std::string& key) {
    if (Value* value = find(key)) return *value;
    // The size before the append is the new entry's position, so the index is filled first.
    _index.emplace(key, _entries.size());
    _entries.emplace_back(key, Value());
    return _entries.back().second;
}

// Taking the value by value means one read from this same map is already copied before the entries
// can move.
void ValueMap::set(const std::string& key, Value value) {
    (*this)[key] = std::move(value);
}

bool ValueMap::erase(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    std::size_t position = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Entries behind the gap moved down by one, so their positions follow: erasing b from a=0,
    // b=1, c=2 leaves c at 1. The cost grows with the map's size.
    for (auto& [name, index] : _index)
        if (index > position) --index;
    return true;
}

void ValueMap::clear() {
    _entries.clear();
    _index.clear();
}

std::vector<std::string> ValueMap::keys() const {
    std::vector<std::string> result;
    result.reserve(_entries.size());
    // Walks the entries, not the index, whose hash order is unrelated to insertion.
    for (const auto& entry : _entries)
        result.push_back(entry.first);
    return result;
}

}  // namespace engine
