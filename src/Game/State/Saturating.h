#pragma once
// Integer arithmetic that stops at the type's bounds instead of wrapping (or being undefined), and
// float-to-integer conversion that clamps first. The run's values (health, coins, shield, attack,
// generated levels) can be pushed that far by a long game.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Saturating {

template <class T>
requires std::is_integral_v<T> && std::is_signed_v<T>
constexpr T Add(T a, T b) {
  T r{};
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return r;
}

template <class T>
requires std::is_integral_v<T> && std::is_signed_v<T>
constexpr T Sub(T a, T b) {
  T r{};
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return r;
}

template <class T>
requires std::is_integral_v<T> && std::is_signed_v<T>
constexpr T Mul(T a, T b) {
  T r{};
  if (__builtin_mul_overflow(a, b, &r)) {
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  }
  return r;
}

// A 64-bit value clamped into a 32-bit int.
constexpr int32_t ToInt(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Truncates toward zero after clamping into T's range; NaN gives 0.
template <class T>
requires std::is_integral_v<T> && std::is_signed_v<T> T FromFloat(double f) {
  if (std::isnan(f)) return 0;
  // The bounds as doubles: max() rounds up to 2^(bits-1) for 64 bits, so compare with >=.
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  if (f >= hi) return std::numeric_limits<T>::max();
  if (f <= lo) return std::numeric_limits<T>::min();
  return static_cast<T>(f);
}

}  // namespace Saturating
