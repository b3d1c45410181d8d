#include "engine/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using Engine::InlineFunction;

namespace {

// A capture that counts its live copies through a shared handle, padded to a chosen size.
template <std::size_t Pad>
struct Counted {
  std::shared_ptr<int> life;
  std::array<char, Pad> pad{};
  int operator()(int x) const { return x + static_cast<int>(life.use_count()); }
};

// Both storages: in place (small) and in a block (larger than the buffer).
template <class T>
class InlineFunctionStorage : public ::testing::Test {};
using Storages = ::testing::Types<Counted<8>, Counted<200>>;
TYPED_TEST_SUITE(InlineFunctionStorage, Storages);

TYPED_TEST(InlineFunctionStorage, CopiesMovesAndDestroysItsCallableExactlyOnce) {
  auto life = std::make_shared<int>(0);
  {
    InlineFunction<int(int)> f = TypeParam{life};
    EXPECT_EQ(life.use_count(), 2);
    EXPECT_EQ(f(1), 3);

    InlineFunction<int(int)> copy = f;
    EXPECT_EQ(life.use_count(), 3);
    InlineFunction<int(int)> moved = std::move(f);
    EXPECT_FALSE(f);  // NOLINT: a moved-from holder is empty
    EXPECT_EQ(life.use_count(), 3);
    EXPECT_EQ(moved(0), 3);

    copy = moved;  // replaces its own callable
    EXPECT_EQ(life.use_count(), 3);
    copy = nullptr;
    EXPECT_FALSE(copy);
    EXPECT_EQ(life.use_count(), 2);

    copy = std::move(moved);
    EXPECT_EQ(life.use_count(), 2);
    EXPECT_EQ(copy(0), 2);
  }
  EXPECT_EQ(life.use_count(), 1);
}

TEST(InlineFunction, EmptyCallsThrowAsStdFunctionDoes) {
  InlineFunction<void()> none;
  EXPECT_FALSE(none);
  EXPECT_THROW(none(), std::bad_function_call);

  // Null sources give an empty holder, not one that holds a null.
  void (*nullPointer)() = nullptr;
  std::function<void()> emptyStd;
  InlineFunction<void()> fromPointer = nullPointer;
  InlineFunction<void()> fromStd = emptyStd;
  EXPECT_FALSE(fromPointer);
  EXPECT_FALSE(fromStd);
  EXPECT_THROW(fromStd(), std::bad_function_call);
}

TEST(InlineFunction, KeepsTheStateOfAMutableCallableAndPassesArgumentsThrough) {
  InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(counter(), 2);

  InlineFunction<std::string(const std::string&, std::unique_ptr<int>)> join =
      [](const std::string& s, std::unique_ptr<int> p) { return s + std::to_string(*p); };
  EXPECT_EQ(join("a", std::make_unique<int>(7)), "a7");

  std::function<int(int)> twice = [](int x) { return 2 * x; };
  InlineFunction<int(int)> wrapped = twice;
  EXPECT_EQ(wrapped(4), 8);
}

TEST(InlineFunction, AThrowingCallableLeavesTheHolderUsable) {
  InlineFunction<void()> f = [] { throw std::runtime_error("boom"); };
  EXPECT_THROW(f(), std::runtime_error);
  EXPECT_TRUE(f);
  f = [] {};
  EXPECT_NO_THROW(f());
}

}  // namespace
