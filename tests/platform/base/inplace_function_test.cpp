// InplaceFunction: small callables kept in place, large ones on the heap, moves hand the target over once.
#include "platform/base/inplace_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace gw {
namespace {

using Fn = InplaceFunction<int(int), 32>;

// Runs the same checks on callables that fit inside an InplaceFunction and on ones that do not,
// since the two are stored differently. Typed tests build a target, pass it on by move
// construction and move assignment, and look at what source and destination hold. The lifetime
// tests read the use count of a captured shared_ptr to follow when targets are destroyed.
struct Small {
    int add;
    int operator()(int x) const { return x + add; }
};
struct Large {
    // Makes the type 17 ints, 68 bytes with 4-byte ints. Being zeroed, pad[0] adds nothing to a
    // call's result.
    std::array<int, 16> pad{};
    int add;
    int operator()(int x) const { return x + add + pad[0]; }
};

// These keep the typed tests meaningful: if the room grew enough to take Large, the heap path
// would go untested, so the build stops instead.
static_assert(Fn::IsInline<Small>());
static_assert(!Fn::IsInline<Large>());

template <class F>
class InplaceFunctionKinds : public testing::Test {};
using Kinds = testing::Types<Small, Large>;
TYPED_TEST_SUITE(InplaceFunctionKinds, Kinds);

TYPED_TEST(InplaceFunctionKinds, CallsItsTargetAndMovesHandItOverLeavingTheSourceEmpty) {
    TypeParam target{};
    target.add = 5;
    Fn f(target);
    ASSERT_TRUE(f);
    EXPECT_EQ(f(1), 6);
    Fn moved(std::move(f));
    EXPECT_FALSE(f);
    EXPECT_EQ(moved(2), 7);
    Fn assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(assigned(3), 8);
}

// Counts live copies of a captured value to see that every target is destroyed exactly once.
struct Tracked {
    std::shared_ptr<int> alive;
    int operator()(int x) const { return x; }
};
// The padding alone is twice the 32 given to Fn.
struct TrackedLarge {
    std::shared_ptr<int> alive;
    std::array<char, 64> pad{};
    int operator()(int x) const { return x; }
};

template <class F>
class InplaceFunctionLifetime : public testing::Test {};
using Tracks = testing::Types<Tracked, TrackedLarge>;
TYPED_TEST_SUITE(InplaceFunctionLifetime, Tracks);

TYPED_TEST(InplaceFunctionLifetime, EveryTargetIsDestroyedOnceThroughMovesAndReassignment) {
    auto alive = std::make_shared<int>(0);
    {
        TypeParam target{};
        target.alive = alive;
        Fn a(std::move(target));
        Fn b(std::move(a));
        Fn c;
        c = std::move(b);
        // One count is the local pointer, the other the target now in c. The moved-from target, a
        // and b must hold none.
        EXPECT_EQ(alive.use_count(), 2);
        c = Fn(Small{1});  // replacing a target destroys it
        EXPECT_EQ(alive.use_count(), 1);
        TypeParam again{};
        again.alive = alive;
        c = Fn(std::move(again));
        EXPECT_EQ(alive.use_count(), 2);
    }
    // Leaving the scope destroyed c and its target. A leaked target would keep the count at 2.
    EXPECT_EQ(alive.use_count(), 1);
}

TEST(InplaceFunction, AnEmptyStdFunctionMakesAnEmptyOne) {
    // An empty std::function is still an object; wrapped like any other callable it would look
    // callable and throw when called.
    EXPECT_FALSE(Fn(std::function<int(int)>()));
    EXPECT_TRUE(Fn(std::function<int(int)>([](int x) { return x; })));
    EXPECT_FALSE(Fn(nullptr));
}

}  // namespace
}  // namespace gw
