#pragma once
// Reference counting for scene-graph objects.
//
// An object starts with one reference, owned by whoever called `new` (only a
// create() function does). create() hands that reference to the current
// release pool with autorelease(), so an object nobody retained is freed when
// the pool drains at the end of the frame. Parents, running actions and the
// caches retain what they hold. GL thread only, except where a type says so.

#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

class Ref;

namespace detail {
// Shared by an object and its weak handles; the object clears it as it dies.
struct WeakFlag {
    Ref* object = nullptr;
};
}  // namespace detail

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches 0.
    void release();
    // Hands one reference to the current release pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

  protected:
    Ref() = default;

  private:
    template <class T>
    friend class WeakRef;
    std::shared_ptr<detail::WeakFlag> weakFlag();

    unsigned int _referenceCount = 1;
    std::shared_ptr<detail::WeakFlag> _weakFlag;  // null until the first weak handle
};

// Hands a new object to the release pool and gives it back: a create() that cannot fail.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// The end of a create() after `new`: `init(object)` decides. A failure releases the object
// and gives null; a success hands the object to the release pool and gives it back.
template <class T, class Init>
T* createInitialised(T* object, Init init) {
    if (!init(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The objects autoreleased since the last drain. One pool per process, drained by
// the director after each frame's rendering and by tests after set-up.
class ReleasePool {
  public:
    static ReleasePool& instance();
    void add(Ref* object);
    // Releases every pooled reference; objects autoreleased meanwhile go to the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const;

  private:
    struct State;
    ReleasePool();
    std::unique_ptr<State> _state;
};

// Drains the process's release pool: what tests call once their set-up is built.
void drainPool();

// A retaining pointer: holds one reference for as long as it points.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        if (_object) std::exchange(_object, nullptr)->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(_object, other._object); }
    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    operator T*() const { return _object; }

  private:
    T* _object = nullptr;
};

// A handle that reads null once its object is destroyed. It never keeps the object alive.
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* object) { *this = object; }
    WeakRef& operator=(T* object) {
        _flag = object ? static_cast<Ref*>(object)->weakFlag() : nullptr;
        _object = object;
        return *this;
    }
    // The object, or null when it was destroyed or never set.
    T* get() const { return (_flag && _flag->object) ? _object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = nullptr; }

  private:
    std::shared_ptr<detail::WeakFlag> _flag;
    T* _object = nullptr;
};

}  // namespace engine
