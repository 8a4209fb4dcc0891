/*
 * Covers reference-counted objects that report their own destruction through a flag. A new object
 * starts with one reference, which autorelease hands to a pool, and a drain gives that reference
 * up. Retaining, or storing the object in a container, keeps it past the drain, while a weak
 * reference does not.
 */
#include "engine/base/ref.h"

#include <gtest/gtest.h>

#include "engine/base/ref_vector.h"

namespace engine {
namespace {

class Probe : public Ref {
  public:
    explicit Probe(bool* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { *_destroyed = true; }
    // The caller gets a pointer it does not own: without a retain, the object is gone after the
    // next drain.
    static Probe* create(bool* destroyed) {
        auto* p = new Probe(destroyed);
        p->autorelease();
        return p;
    }

  private:
    bool* _destroyed;
};

TEST(Ref, AutoreleasedObjectDiesAtTheDrainUnlessRetained) {
    bool freed = false, kept = false;
    Probe::create(&freed);
    Probe* keeper = Probe::create(&kept);
    // The count goes from 1 to 2 here, back to 1 at the drain and to 0 at the release below.
    keeper->retain();
    drainPool();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(kept);
    EXPECT_EQ(keeper->getReferenceCount(), 1u);
    keeper->release();
    EXPECT_TRUE(kept);
}

// Dies at a drain and autoreleases its heir as it goes.
class Parent : public Ref {
  public:
    Parent(bool* destroyed, bool* heirDestroyed) : _destroyed(destroyed), _heirDestroyed(heirDestroyed) {}
    ~Parent() override {
        *_destroyed = true;
        // This runs inside the drain that destroys the parent, so the pool receives a new entry
        // while it is still releasing the old ones.
        Probe::create(_heirDestroyed);
    }

  private:
    bool* _destroyed;
    bool* _heirDestroyed;
};

// The pool's list is reused from drain to drain; what a drain's releases autorelease
// waits for the next one and is never lost.
TEST(Ref, ObjectsAutoreleasedDuringADrainDieAtTheNextOne) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        bool parent = false, heir = false, other = false;
        (new Parent(&parent, &heir))->autorelease();
        Probe::create(&other);
        drainPool();
        EXPECT_TRUE(parent);
        EXPECT_TRUE(other);
        EXPECT_FALSE(heir);
        // The one entry left is the heir. A drain that cleared its list after the releases would
        // lose it, and the heir would leak.
        EXPECT_EQ(ReleasePool::instance().size(), 1u);
        drainPool();
        EXPECT_TRUE(heir);
        EXPECT_EQ(ReleasePool::instance().size(), 0u);
    }
}

TEST(Ref, WeakRefReadsNullOnceTheObjectIsDestroyed) {
    bool freed = false;
    Probe* p = Probe::create(&freed);
    WeakRef<Probe> weak(p);
    EXPECT_EQ(weak.get(), p);
    ReleasePool::instance().drain();
    EXPECT_TRUE(freed);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(Ref, ContainersRetainWhatTheyHold) {
    bool a = false, b = false;
    RefVector<Probe> vector;
    RefMap<Probe> map;
    vector.pushBack(Probe::create(&a));
    map.insert("b", Probe::create(&b));
    ReleasePool::instance().drain();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The copy retains its elements as well. The first probe goes from one reference to two here,
    // to one when the vector is cleared and to zero at the erase.
    RefVector<Probe> copy = vector;
    vector.clear();
    EXPECT_FALSE(a);
    copy.erase(0);
    EXPECT_TRUE(a);
    map.erase("b");
    EXPECT_TRUE(b);
}

}  // namespace
}  // namespace engine
