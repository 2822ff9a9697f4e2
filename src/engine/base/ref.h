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

// Factory helper: constructs T, calls init(args...) and hands it back autoreleased, or nullptr when
// init fails.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
