#pragma once

#include <vector>

namespace eng {

// Intrusive reference count. A new object starts with a count of one, owned by whoever made it;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    int getReferenceCount() const { return refCount_; }

  private:
    int refCount_ = 1;
};

// The pool that autoreleased objects wait in until the director drains it once per frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object) { objects_.push_back(object); }
    // Releases every object added so far; objects autoreleased while draining wait for the next
    // drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// A new object's hand-over, the one way every create() ends: `object` (fresh from new, its count
// one) autoreleased when `initialised`, else deleted and nullptr.
template <typename T>
T* keepIf(T* object, bool initialised) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Constructs T, calls init(args...) and hands it back autoreleased, or nullptr when init fails.
template <typename T, typename... Args>
T* make(Args&&... args) {
    T* object = new T();
    return keepIf(object, object->init(static_cast<Args&&>(args)...));
}

}  // namespace eng
