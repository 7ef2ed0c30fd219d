// Base of everything a weak handle can point at, and the handle itself.
#pragma once

#include <cstdint>
#include <type_traits>

namespace gw {

// A slot in the process-wide object table. Generation 0 is never used, so a
// default id is null; a reused slot gets a new generation, so an old id never
// passes for the new object.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Game objects and components derive from this. Registration happens in the
// constructor; the id reads as dead from the destructor on.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

protected:
    // For a recycled object: gives up its id as destruction would, and later
    // takes a new one as construction would, so handles to the old one stay dead.
    void ReleaseId();
    void AcquireId();

private:
    ObjectId id_;
};

namespace detail {
Object* LookupObject(ObjectId id);
[[noreturn]] void NullHandleDereferenced();
std::size_t LiveObjectCount();
}  // namespace detail

// Weak reference to an Object of type T. Reads as null once the target has
// been deleted (destruction is deferred to the end of the frame). Look the
// target up per use; do not keep the raw pointer across frames.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? target->Id() : ObjectId{}) {}
    Handle(T& target) : id_(target.Id()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return static_cast<T*>(detail::LookupObject(id_)); }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T& Deref() const {
        T* target = Get();
        if (!target) detail::NullHandleDereferenced();
        return *target;
    }
    ObjectId id_;
};

}  // namespace gw
