// Reference-counted objects and the smart reference that holds them.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace automation {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t AddRef() { return ++refs_; }
    std::uint32_t Release() {
        std::uint32_t left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    std::uint32_t RefCount() const { return refs_; }

protected:
    virtual ~Object() = default;

private:
    std::atomic<std::uint32_t> refs_{0};
};

// Holds one reference. Assigning from a raw pointer takes a new reference.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p_) {
            p_->AddRef();
        }
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    ~Ref() { reset(); }

    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) {
            p->Release();
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up the reference without releasing it, for handing it to a caller.
    T* detach() { return std::exchange(p_, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// A reference to a newly made object.
template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Asks an object whether it is also a T (the runtime's interface query).
template <typename T, typename U>
Ref<T> QueryAs(const Ref<U>& o) {
    return Ref<T>(dynamic_cast<T*>(o.get()));
}

}  // namespace automation
