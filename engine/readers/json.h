#pragma once
// The JSON reader of layouts, skeletons and the preloader.
//
// A document is a tree of items that keeps the file's order and duplicate names.
// Parsing never reads past the given length, needs no terminator, and stops at the
// end of the root value. Reentrant: every parse owns its state, so worker threads
// parse concurrently.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class JsonType { Null, False, True, Number, String, Array, Object };

class JsonItem {
  public:
    JsonType type() const { return _type; }
    // The item's name inside an object; "" elsewhere.
    const std::string& name() const { return _name; }

    bool isObject() const { return _type == JsonType::Object; }
    bool isArray() const { return _type == JsonType::Array; }
    bool isString() const { return _type == JsonType::String; }
    bool isNumber() const { return _type == JsonType::Number; }
    bool isBool() const { return _type == JsonType::True || _type == JsonType::False; }
    bool isNull() const { return _type == JsonType::Null; }

    // Children of an object or array, in file order.
    std::size_t size() const { return _children.size(); }
    const JsonItem* at(std::size_t index) const {
        return index < _children.size() ? _children[index].get() : nullptr;
    }
    const JsonItem* firstChild() const { return at(0); }
    // The following sibling inside the same parent, or null.
    const JsonItem* next() const { return _next; }
    // The first child with that name (case-sensitive), or null.
    const JsonItem* get(const std::string& name) const;

    // Own value; a getter on an item of another kind returns the default.
    std::string asString(const std::string& fallback = "") const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    // A number truncated toward zero.
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // Child values by name; the default when the child is missing or of another kind.
    std::string getString(const std::string& name, const std::string& fallback = "") const;
    float getFloat(const std::string& name, float fallback = 0) const;
    double getDouble(const std::string& name, double fallback = 0) const;
    int getInt(const std::string& name, int fallback = 0) const;
    // True when the child is JSON true, false when it exists otherwise, the default when missing.
    bool getBool(const std::string& name, bool fallback = false) const;

    auto begin() const { return _children.begin(); }
    auto end() const { return _children.end(); }

  private:
    friend class JsonDocument;
    friend struct JsonBuilder;
    JsonType _type = JsonType::Null;
    std::string _name;
    std::string _string;
    double _number = 0;
    std::vector<std::unique_ptr<JsonItem>> _children;
    const JsonItem* _next = nullptr;
};

class JsonDocument {
  public:
    // Null root and an error text when the input is malformed or nested deeper than kMaxDepth.
    static JsonDocument parse(const char* data, std::size_t length);
    static JsonDocument parse(const std::string& text) { return parse(text.data(), text.size()); }

    static constexpr int kMaxDepth = 512;

    const JsonItem* root() const { return _root.get(); }
    bool ok() const { return _root != nullptr; }
    const std::string& error() const { return _error; }
    // Byte offset where parsing failed.
    std::size_t errorOffset() const { return _errorOffset; }

  private:
    std::unique_ptr<JsonItem> _root;
    std::string _error;
    std::size_t _errorOffset = 0;
};

}  // namespace engine
