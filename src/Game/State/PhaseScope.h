#pragma once
// A held phase: ends the phase it stands for when it goes out of scope (or is reset), however the
// code that holds it ends, an exception included. Movable, not copyable. It keeps only a weak link
// to the owner of the phase, so a scope that outlives its owner does nothing. The end is held in
// place (its captures are a handle and a value or two), so taking a scope never allocates.
#include <memory>
#include <utility>

#include "engine/core/InlineFunction.h"

class PhaseScope {
 public:
  PhaseScope() = default;
  explicit PhaseScope(Engine::InlineFunction<void()> end) : end_(std::move(end)) {}
  PhaseScope(PhaseScope&& o) noexcept : end_(std::exchange(o.end_, nullptr)) {}
  PhaseScope& operator=(PhaseScope&& o) noexcept {
    if (this != &o) {
      Reset();
      end_ = std::exchange(o.end_, nullptr);
    }
    return *this;
  }
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;
  ~PhaseScope() { Reset(); }

  // Ends the phase now (once).
  void Reset() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }
  bool Holds() const { return static_cast<bool>(end_); }

 private:
  Engine::InlineFunction<void()> end_;
};

// A phase that nests: set while at least one Begin has no matching End. An End without a Begin
// does nothing.
class DepthFlag {
 public:
  void Begin() { ++depth_; }
  void End() {
    if (depth_ > 0) --depth_;
  }
  void Clear() { depth_ = 0; }
  bool IsSet() const { return depth_ > 0; }
  int Depth() const { return depth_; }

 private:
  int depth_ = 0;
};
