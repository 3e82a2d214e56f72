#pragma once

#include <cstddef>
#include <utility>

namespace qor::py {

// Base of every shared payload of a runtime value. The count is a plain integer:
// runtime values never leave the thread that made them, so atomic counts would only
// slow down every copy on the hot paths.
class HeapObject {
public:
    HeapObject() = default;
    HeapObject(const HeapObject&) = delete;
    HeapObject& operator=(const HeapObject&) = delete;
    virtual ~HeapObject() = default;

// g++ 12 cannot see that a value only touches its payload for shared kinds and warns
// about the inline None state's null payload on paths that never run.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    void retain() const noexcept { ++references_; }
    void release() const noexcept {
        if (--references_ == 0) delete this;
    }
#pragma GCC diagnostic pop
    std::size_t reference_count() const noexcept { return references_; }

private:
    // A 64-bit count cannot overflow: every reference is a value in memory.
    mutable std::size_t references_ = 1;
};

// An owning, intrusive, non-atomic pointer to a heap payload.
template <class T>
class Rc {
public:
    Rc() noexcept = default;
    // Takes over the one reference a freshly made object starts with.
    static Rc adopt(T* object) noexcept {
        Rc rc;
        rc.object_ = object;
        return rc;
    }
    Rc(const Rc& other) noexcept : object_(other.object_) {
        if (object_) object_->retain();
    }
    Rc(Rc&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Rc& operator=(Rc other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Rc() {
        if (object_) object_->release();
    }

    T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Gives up ownership without releasing.
    T* leak() noexcept { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

template <class T, class... Args>
Rc<T> make_rc(Args&&... args) {
    return Rc<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace qor::py
