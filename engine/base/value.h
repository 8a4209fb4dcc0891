#pragma once
// A variant of the engine's plain data: none, bool, int, float, double, string, a
// vector of values, or a string-keyed map of values that keeps insertion order.
// It is the user data of custom events and what the property-list reader returns.
//
// The typed getters convert between kinds instead of failing: a number from a
// string reads its leading number as atoi / atof do (but in the "C" locale always),
// a bool from a string is true for "true" or a non-zero number. Values copy deeply.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Value;
class ValueMap;
using ValueVector = std::vector<Value>;

class Value {
  public:
    enum class Type { None, Bool, Integer, Float, Double, String, Vector, Map };

    Value() = default;
    Value(bool value);
    Value(int value);
    Value(float value);
    Value(double value);
    Value(const char* text);  // null gives ""
    Value(std::string text);
    Value(ValueVector vector);
    Value(ValueMap map);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::None; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Float || _type == Type::Double; }
    bool isString() const { return _type == Type::String; }
    bool isVector() const { return _type == Type::Vector; }
    bool isMap() const { return _type == Type::Map; }

    // Conversions; none, a vector and a map give false, 0 and "".
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // Numbers in the shortest form that reads back to the same value ("0.1", "1e+20").
    std::string asString() const;
    // The value's own vector or map; an empty one for any other kind.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    // Mutable access for building: turns a value of another kind into an empty vector or map first.
    ValueVector& vectorRef();
    ValueMap& mapRef();

    // Same kind and same content (a map's order counts).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value Null;

  private:
    void clear();
    void copyFrom(const Value& other);
    // The union member that other's type makes active (the double for the kinds without one).
    void copyScalar(const Value& other);

    Type _type = Type::None;
    union {
        bool _bool;
        int _int;
        float _float;
        double _double = 0;
    };
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

// String keys to values in the order they were first inserted.
class ValueMap {
  public:
    using Entry = std::pair<std::string, Value>;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    bool contains(const std::string& key) const { return _index.count(key) > 0; }
    // The value under the key, or null.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    // The value under the key, or Value::Null.
    const Value& at(const std::string& key) const;
    // Inserts a none value at the end when the key is new.
    Value& operator[](const std::string& key);
    // Replaces the value of an existing key in place, or appends.
    void set(const std::string& key, Value value);
    bool erase(const std::string& key);
    void clear();
    std::vector<std::string> keys() const;

    // Entries in insertion order; change values through find() or set(), which keep the index.
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    bool operator==(const ValueMap& other) const { return _entries == other._entries; }
    bool operator!=(const ValueMap& other) const { return !(*this == other); }

  private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;  // key to position in _entries
};

// The leading integer of a text as atoi reads it (spaces, sign, digits), saturated to int.
int parseLeadingInt(const std::string& text);
// The leading number of a text as atof reads it, in the "C" locale; 0 when none.
double parseLeadingDouble(const std::string& text);

}  // namespace engine
