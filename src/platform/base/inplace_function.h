// A move-only callable stored inside the object when it fits, for per-frame callbacks that should not allocate.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace gw {

// Wraps one callable behind a pointer to a static table of call, move and destroy functions made
// for its type. The constructor picks in-place or heap storage by IsInline, and the table's
// functions repeat that test to know whether buffer_ holds the object or a pointer to it. A null
// ops_ means empty, and buffer_ has meaning only while ops_ is set.
template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

// Callables up to Capacity bytes live in the object; larger ones go to the heap, like std::function's.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InplaceFunction(F&& f) {
        using D = std::decay_t<F>;
        // Wrapped like other callables, an empty std::function would make the bool test true and
        // throw std::bad_function_call when called.
        if constexpr (std::is_same_v<D, std::function<R(Args...)>>) {
            if (!f) return;  // an empty std::function stays empty
        }
        if constexpr (IsInline<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
        }
        ops_ = &kOps<D>;
    }
    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    // The wrapper must not be empty: ops_ is dereferenced without a check, so test with bool
    // first.
    R operator()(Args... args) { return ops_->call(buffer_, std::forward<Args>(args)...); }

    // Whether a callable of type F is kept without a heap allocation.
    template <class F>
    static constexpr bool IsInline() {
        // Moving the wrapper is noexcept, so a type whose move may throw goes to the heap, where
        // only its pointer moves. At Capacity 48, a 56-byte lambda goes there too.
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    static D& Target(void* storage) {
        if constexpr (IsInline<D>()) {
            return *std::launder(static_cast<D*>(storage));
        } else {
            return **std::launder(static_cast<D**>(storage));
        }
    }
    template <class D>
    static constexpr Ops kOps{
        [](void* s, Args&&... args) -> R { return std::invoke(Target<D>(s), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept {
            if constexpr (IsInline<D>()) {
                D& source = Target<D>(from);
                ::new (to) D(std::move(source));
                source.~D();
            } else {
                ::new (to) D*(*std::launder(static_cast<D**>(from)));
            }
        },
        [](void* s) noexcept {
            if constexpr (IsInline<D>()) {
                Target<D>(s).~D();
            } else {
                delete &Target<D>(s);
            }
        },
    };

    void MoveFrom(InplaceFunction& other) noexcept {
        if (!other.ops_) return;
        // The table's move has already ended the source's hold on the callable, so other.ops_ is
        // cleared without calling destroy; left set, the callable would be destroyed twice.
        other.ops_->move(other.buffer_, buffer_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Reset() noexcept {
        // Cleared before destroy runs, so a destructor that reaches back to this wrapper finds it
        // empty.
        if (ops_) std::exchange(ops_, nullptr)->destroy(buffer_);
    }

    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace gw
