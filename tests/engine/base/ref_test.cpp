#include "engine/base/ref.h"

#include <gtest/gtest.h>

#include "engine/base/ref_vector.h"

namespace engine {
namespace {

class Probe : public Ref {
  public:
    explicit Probe(bool* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { *_destroyed = true; }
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
    keeper->retain();
    drainPool();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(kept);
    EXPECT_EQ(keeper->getReferenceCount(), 1u);
    keeper->release();
    EXPECT_TRUE(kept);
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
