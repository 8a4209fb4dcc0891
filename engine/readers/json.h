#pragma once
// The JSON reader of layouts, skeletons and the preloader.
//
// A document is a tree of items that keeps the file's order and duplicate names. Its
// items live in a store owned by the document, not one heap block per value, and
// names and strings are decoded in place inside the document's own copy of the text,
// so a parse costs little more than the scan.
// Parsing never reads past the given length, needs no terminator, and stops at the
// end of the root value. Reentrant: every parse owns its state, so worker threads
// parse concurrently.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class JsonType : uint8_t { Null, False, True, Number, String, Array, Object };

class JsonItem {
  public:
    JsonType type() const { return _type; }
    // The item's name inside an object; "" elsewhere. Valid while the document lives.
    std::string_view name() const { return std::string_view(_name, _nameLength); }

    bool isObject() const { return _type == JsonType::Object; }
    bool isArray() const { return _type == JsonType::Array; }
    bool isString() const { return _type == JsonType::String; }
    bool isNumber() const { return _type == JsonType::Number; }
    bool isBool() const { return _type == JsonType::True || _type == JsonType::False; }
    bool isNull() const { return _type == JsonType::Null; }

    // Children of an object or array, in file order.
    std::size_t size() const { return isContainer() ? _size : 0; }
    const JsonItem* at(std::size_t index) const { return index < size() ? _value.children + index : nullptr; }
    const JsonItem* firstChild() const { return at(0); }
    // The following sibling inside the same parent, or null.
    const JsonItem* next() const { return _last ? nullptr : this + 1; }
    // The first child with that name (case-sensitive), or null.
    const JsonItem* get(std::string_view name) const;

    // Own value; a getter on an item of another kind returns the default.
    std::string asString(const std::string& fallback = "") const;
    // A string's bytes without a copy, valid while the document lives; "" for other kinds.
    std::string_view asText() const {
        return _type == JsonType::String ? std::string_view(_value.string, _size) : std::string_view();
    }
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    // A number truncated toward zero.
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // Child values by name; the default when the child is missing or of another kind.
    std::string getString(std::string_view name, const std::string& fallback = "") const;
    float getFloat(std::string_view name, float fallback = 0) const;
    double getDouble(std::string_view name, double fallback = 0) const;
    int getInt(std::string_view name, int fallback = 0) const;
    // True when the child is JSON true, false when it exists otherwise, the default when missing.
    bool getBool(std::string_view name, bool fallback = false) const;

    // A child as the walk hands it out: used like an owning pointer to the item.
    class Child {
      public:
        explicit Child(const JsonItem* item) : _item(item) {}
        const JsonItem* get() const { return _item; }
        const JsonItem* operator->() const { return _item; }
        const JsonItem& operator*() const { return *_item; }
        operator const JsonItem*() const { return _item; }

      private:
        const JsonItem* _item;
    };

    // Walks the children in file order.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Child;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Child;

        explicit Iterator(const JsonItem* item) : _item(item) {}
        Child operator*() const { return Child(_item); }
        Iterator& operator++() {
            ++_item;
            return *this;
        }
        Iterator operator++(int) { return Iterator(_item++); }
        difference_type operator-(const Iterator& other) const { return _item - other._item; }
        bool operator==(const Iterator& other) const { return _item == other._item; }
        bool operator!=(const Iterator& other) const { return _item != other._item; }

      private:
        const JsonItem* _item;
    };
    Iterator begin() const { return Iterator(isContainer() ? _value.children : nullptr); }
    Iterator end() const { return Iterator(isContainer() ? _value.children + _size : nullptr); }

  private:
    friend class JsonDocument;
    friend struct JsonBuilder;
    bool isContainer() const { return _type == JsonType::Object || _type == JsonType::Array; }

    // Plain data, so the builder moves items by copying bytes. Names and strings point
    // into the document's text store, children into its item store.
    const char* _name = "";
    uint32_t _nameLength = 0;
    uint32_t _size = 0;  // children of a container, bytes of a string
    union Value {
        double number;
        const char* string;
        const JsonItem* children;
    } _value{0.0};
    JsonType _type = JsonType::Null;
    bool _last = true;  // no sibling follows
};

class JsonDocument {
  public:
    // Null root and an error text when the input is malformed or nested deeper than kMaxDepth.
    static JsonDocument parse(const char* data, std::size_t length);
    static JsonDocument parse(const std::string& text) { return parse(text.data(), text.size()); }
    // Takes the text over as the document's own copy, sparing the copy.
    static JsonDocument parse(std::string&& text);

    static constexpr int kMaxDepth = 512;

    JsonDocument() = default;
    JsonDocument(JsonDocument&&) = default;
    JsonDocument& operator=(JsonDocument&&) = default;
    // Items point into the document's storage, so it moves but is never copied.
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    const JsonItem* root() const { return _root; }
    bool ok() const { return _root != nullptr; }
    const std::string& error() const { return _error; }
    // Byte offset where parsing failed.
    std::size_t errorOffset() const { return _errorOffset; }

  private:
    friend struct JsonBuilder;
    static JsonDocument parseOwnText(std::unique_ptr<std::string> text);
    // Bump storage in blocks of 64 KiB (larger for one long run): items, each container's
    // children side by side, and the bytes of names and strings. Blocks never move.
    void* allocate(std::size_t bytes);
    struct FreeBlock {
        void operator()(unsigned char* block) const;
    };
    std::vector<std::unique_ptr<unsigned char[], FreeBlock>> _blocks;
    std::size_t _blockUsed = 0, _blockSize = 0;  // of the last block
    // The text, parsed in place: names and strings point into it. On the heap so that a
    // short text does not live inside a string object that moves with the document.
    std::unique_ptr<std::string> _text;
    const JsonItem* _root = nullptr;
    std::string _error;
    std::size_t _errorOffset = 0;
};

}  // namespace engine
