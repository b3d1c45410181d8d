#pragma once
// A copyable callable holder, like std::function, whose buffer holds a callable of up to `Capacity`
// bytes in place, whatever its captures (std::function keeps only 16 bytes of trivially copyable
// captures in place: a lambda holding one weak or shared handle already goes to the heap). A larger
// callable lives in a block of the size-classed free lists. So storing the usual callback (a few
// handles and values) asks the heap for nothing.
//
// Calling an empty one throws std::bad_function_call, as std::function does; a null function
// pointer or an empty std::function makes an empty one.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/Blocks.h"

namespace Engine {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsInlineFunction : std::false_type {};
template <class S, std::size_t N>
struct IsInlineFunction<InlineFunction<S, N>> : std::true_type {};
}  // namespace detail

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}  // NOLINT

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: converts like std::function
    static_assert(std::is_copy_constructible_v<D>, "a stored callable must be copyable");
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunction<D>::value ||
                  detail::IsInlineFunction<D>::value) {
      if (!f) return;
    }
    Emplace<D>(buffer_, std::forward<F>(f));
    ops_ = &kOps<D>;
  }

  InlineFunction(const InlineFunction& o) {
    if (o.ops_) {
      o.ops_->copy(buffer_, o.buffer_);
      ops_ = o.ops_;
    }
  }
  InlineFunction(InlineFunction&& o) noexcept {
    if (o.ops_) {
      o.ops_->move(buffer_, o.buffer_);
      ops_ = std::exchange(o.ops_, nullptr);
    }
  }
  InlineFunction& operator=(const InlineFunction& o) {
    if (this != &o) {
      InlineFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      if (o.ops_) {
        o.ops_->move(buffer_, o.buffer_);
        ops_ = std::exchange(o.ops_, nullptr);
      }
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction& operator=(F&& f) {
    InlineFunction next(std::forward<F>(f));
    *this = std::move(next);
    return *this;
  }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }

  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->invoke(buffer_, std::forward<Args>(args)...);
  }

 private:
  template <class D>
  static constexpr bool kInPlace = sizeof(D) <= Capacity &&
                                   alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

  struct Ops {
    R (*invoke)(void* storage, Args&&... args);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from) noexcept;  // leaves `from` empty of any resource
    void (*destroy)(void* storage) noexcept;
  };

  template <class D>
  static D* Target(void* storage) noexcept {
    if constexpr (kInPlace<D>)
      return std::launder(reinterpret_cast<D*>(storage));
    else
      return static_cast<D*>(*reinterpret_cast<void**>(storage));
  }
  template <class D>
  static const D* Target(const void* storage) noexcept {
    return Target<D>(const_cast<void*>(storage));
  }

  // Makes a D from `from` in `storage`: in place, or in a block whose pointer `storage` keeps.
  template <class D, class From>
  static void Emplace(void* storage, From&& from) {
    if constexpr (kInPlace<D>) {
      ::new (storage) D(std::forward<From>(from));
    } else {
      void* block = AllocateBlock(sizeof(D));
      try {
        ::new (block) D(std::forward<From>(from));
      } catch (...) {
        FreeBlock(block, sizeof(D));
        throw;
      }
      *static_cast<void**>(storage) = block;
    }
  }

  template <class D>
  static constexpr Ops kOps = {
      [](void* storage, Args&&... args) -> R {
        if constexpr (std::is_void_v<R>)
          std::invoke(*Target<D>(storage), std::forward<Args>(args)...);
        else
          return std::invoke(*Target<D>(storage), std::forward<Args>(args)...);
      },
      [](void* to, const void* from) { Emplace<D>(to, *Target<D>(from)); },
      [](void* to, void* from) noexcept {
        if constexpr (kInPlace<D>) {
          D* source = Target<D>(from);
          ::new (to) D(std::move(*source));
          source->~D();
        } else {
          *static_cast<void**>(to) = *static_cast<void**>(from);
        }
      },
      [](void* storage) noexcept {
        D* target = Target<D>(storage);
        target->~D();
        if constexpr (!kInPlace<D>) FreeBlock(target, sizeof(D));
      },
  };

  void Reset() noexcept {
    if (const Ops* ops = std::exchange(ops_, nullptr)) ops->destroy(buffer_);
  }

  static_assert(Capacity >= sizeof(void*), "the buffer holds at least a block pointer");
  alignas(std::max_align_t) mutable unsigned char buffer_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace Engine
