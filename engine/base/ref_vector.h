/*
 * Wraps a standard vector and a standard map whose elements are RefPtr, so that storing an object
 * retains it and removing it releases it. Look-ups hand out plain pointers without a reference of
 * their own: a caller that keeps one past the entry's removal must retain it.
 */
#pragma once
// Ordered and keyed containers that retain what they hold.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

template <class T>
class RefVector {
  public:
    RefVector() = default;
    // Copying retains every element again. Because the copy operations are declared, there are no
    // implicit moves, so std::move on a RefVector copies too.
    RefVector(const RefVector& other) : _items(other._items) {}
    RefVector& operator=(const RefVector& other) = default;

    void pushBack(T* object) { _items.emplace_back(object); }
    void reserve(std::size_t count) { _items.reserve(count); }
    // An index past the end appends: index 9 in a list of 3 inserts at 3.
    void insert(std::size_t index, T* object) {
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, _items.size())),
                      RefPtr<T>(object));
    }
    void erase(std::size_t index) {
        if (index < _items.size()) _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Removes the first occurrence; false when absent.
    bool eraseObject(const T* object) {
        auto it =
            std::find_if(_items.begin(), _items.end(), [&](const RefPtr<T>& p) { return p.get() == object; });
        if (it == _items.end()) return false;
        // This may drop the last reference, so the caller's pointer can dangle once the call
        // returns.
        _items.erase(it);
        return true;
    }
    void clear() { _items.clear(); }

    T* at(std::size_t index) const { return index < _items.size() ? _items[index].get() : nullptr; }
    // Unlike at(), this does no range check: the index must be below size().
    T* operator[](std::size_t index) const { return _items[index].get(); }
    T* front() const { return _items.empty() ? nullptr : _items.front().get(); }
    T* back() const { return _items.empty() ? nullptr : _items.back().get(); }
    // Index of the first occurrence, or -1.
    long indexOf(const T* object) const {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i].get() == object) return static_cast<long>(i);
        return -1;
    }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

  private:
    std::vector<RefPtr<T>> _items;
};

template <class T>
class RefMap {
  public:
    // Replaces the value of an existing key. RefPtr retains the new object before it releases the
    // old one, so storing the same object again never drops its count to 0.
    void insert(const std::string& key, T* object) { _items[key] = object; }
    // Null means either an absent key or a key stored with a null object.
    T* at(const std::string& key) const {
        auto it = _items.find(key);
        return it == _items.end() ? nullptr : it->second.get();
    }
    bool erase(const std::string& key) { return _items.erase(key) > 0; }
    void clear() { _items.clear(); }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    // The keys come out sorted, as std::map keeps them, and are copies, so the caller may erase
    // entries while walking them.
    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        for (const auto& [key, value] : _items)
            result.push_back(key);
        return result;
    }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

  private:
    std::map<std::string, RefPtr<T>> _items;
};

}  // namespace engine
