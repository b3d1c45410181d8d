#pragma once
// CRC-32 (IEEE 802.3, the checksum of zip and gzip) for the asset layer: the 32-bit key of a
// resource path in the asset catalogue, and the checksum of a bundle file.
//
// The path key of a resource path is the CRC-32 of its UTF-8 bytes, taken exactly as given (letter
// case and separators matter). GetCRC32Hash renders it as eight lower-case hexadecimal digits, most
// significant byte first; PathKey gives the number itself ("abc" -> 0x352441C2).
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>

namespace Veltrane::Asset {

class CRC {
 public:
  static constexpr uint32_t DefaultPolynomial = 0xEDB88320u;
  static constexpr uint32_t DefaultSeed = 0xFFFFFFFFu;

  // A CRC-32 hash object over any reflected polynomial and seed.
  class CRC32 {
   public:
    static constexpr int HashSize = 32;

    CRC32() : CRC32(DefaultPolynomial, DefaultSeed) {}
    CRC32(uint32_t polynomial, uint32_t seed);

    // Back to the seed: a new hash starts.
    void Initialize() { hash_ = seed_; }
    void HashCore(std::span<const uint8_t> bytes);
    // Ends the hash (complemented) and returns it most significant byte first.
    std::array<uint8_t, 4> HashFinal();
    // The value of the hash so far, as HashFinal would give it, as one number.
    uint32_t Value() const { return ~hash_; }

    static uint32_t Compute(std::span<const uint8_t> buffer);
    static uint32_t Compute(uint32_t seed, std::span<const uint8_t> buffer);
    static uint32_t Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer);

   private:
    bool ownTable_ = false;  // false: the shared table of the default polynomial
    std::array<uint32_t, 256> table_{};
    uint32_t seed_;
    uint32_t hash_;
  };

  // The path key as text: "abc" -> "352441c2".
  static std::string GetCRC32Hash(std::string_view text);
  // The same over every byte a stream yields.
  static std::string GetCRC32Hash(std::istream& stream);
  // Any bytes as lower-case hexadecimal pairs.
  static std::string ToHash(std::span<const uint8_t> bytes);

  // The path key as a number: the catalogue's AssetArray key for this resource path.
  static uint32_t PathKey(std::string_view path);
  // The plain CRC-32 of a byte range (what a bundle's Crc holds for the bundle file).
  static uint32_t Checksum(std::span<const uint8_t> bytes);
};

}  // namespace Veltrane::Asset
