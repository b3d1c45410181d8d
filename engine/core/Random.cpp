/*
 * Draws integers and floats from one generator that is built on first use and shared by the whole
 * program. Each draw advances the same state, so an extra call anywhere shifts what later callers
 * get. Seeding replaces that state and restarts the sequence.
 */
#include "engine/core/Random.h"

namespace Engine {
namespace {

// xoshiro128** seeded through splitmix64.
struct Xoshiro {
  uint32_t s[4];
  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  void Seed(uint64_t seed) {
    for (int i = 0; i < 2; ++i) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      s[2 * i] = static_cast<uint32_t>(z);
      s[2 * i + 1] = static_cast<uint32_t>(z >> 32);
    }
    // An all-zero state would stay zero through the shifts and xors, and Next would return 0
    // forever.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
  }
  uint32_t Next() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }
};

Xoshiro& Gen() {
  static Xoshiro g = [] {
    Xoshiro x{};
    x.Seed(0x5EED);
    return x;
  }();
  return g;
}

}  // namespace

void Random::Seed(uint64_t seed) { Gen().Seed(seed); }
uint32_t Random::Next() { return Gen().Next(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, because the full int range spans 4294967295, which an int cannot
  // hold.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection sampling: no modulo bias.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  // With a span of 10 the limit is 4294967290, so the top six values are drawn again.
  do {
    r = Gen().Next();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  uint32_t bits = Gen().Next() >> 8;
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace Engine
