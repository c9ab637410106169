#pragma once
// Base of everything that lives in a scene, and Ref<T>: a non-owning reference that turns
// null once its object is destroyed, so a behaviour holding a reference to a soldier that
// was removed sees "none" instead of a dangling pointer.
#include <memory>

namespace engine {

class Object {
public:
    Object() : token_(std::make_shared<Object*>(this)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Object*>& token() const { return token_; }

protected:
    // Ends every Ref to this object ahead of the memory going away.
    void expireRefs() { token_.reset(); }

private:
    std::shared_ptr<Object*> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p && static_cast<const Object*>(p)->token()) token_ = static_cast<const Object*>(p)->token();
        else ptr_ = nullptr;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Object*> token_;
};

}  // namespace engine
