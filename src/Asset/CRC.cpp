/*
 * Computes CRC-32 by two routes that agree for the default polynomial and seed. Path keys,
 * checksums and the one-argument Compute hand a whole buffer to zlib, while CRC32 objects work
 * through a lookup table and take input in pieces, other polynomials or other seeds.
 */
#include "Asset/CRC.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Veltrane::Asset {
namespace {

std::array<uint32_t, 256> MakeTable(uint32_t polynomial) {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t entry = i;
    // Bits leave at the low end, as a reflected polynomial requires. For i = 128, seven plain
    // shifts give 1 and the eighth gives the polynomial itself.
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 1u) ? (entry >> 1) ^ polynomial : entry >> 1;
    table[i] = entry;
  }
  return table;
}

// The table of the default polynomial, built once and shared by every hash object.
const std::array<uint32_t, 256>& DefaultTable() {
  static const std::array<uint32_t, 256> table = MakeTable(CRC::DefaultPolynomial);
  return table;
}

// zlib's crc32 is the same CRC-32 (default polynomial, seed 0xFFFFFFFF, complemented), only faster.
uint32_t ZlibCrc(std::span<const uint8_t> bytes) {
  // Gives zlib's starting value, 0, which is also the result for empty input.
  uLong crc = crc32(0L, Z_NULL, 0);
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // zlib takes the length as a uInt, which can be narrower than size_t, so 2.5 GiB goes in as
    // pieces of 1, 1 and 0.5 GiB, each continuing from the last crc.
    uInt chunk = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
    crc = crc32(crc, p, chunk);
    p += chunk;
    left -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

std::string Hex32(uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v)};
  return CRC::ToHash(bytes);
}

}  // namespace

CRC::CRC32::CRC32(uint32_t polynomial, uint32_t seed) : seed_(seed), hash_(seed) {
  if (polynomial != DefaultPolynomial) {
    ownTable_ = true;
    table_ = MakeTable(polynomial);
  }
}

void CRC::CRC32::HashCore(std::span<const uint8_t> bytes) {
  // Chosen by flag on each call; a stored pointer to table_ would still point into the original
  // after a copy.
  const std::array<uint32_t, 256>& table = ownTable_ ? table_ : DefaultTable();
  uint32_t h = hash_;
  for (uint8_t b : bytes) h = table[(h ^ b) & 0xFFu] ^ (h >> 8);
  // Kept uncomplemented, so the next call can carry on from here.
  hash_ = h;
}

std::array<uint8_t, 4> CRC::CRC32::HashFinal() {
  // hash_ itself is not changed, so Initialize must be called before the object is used for
  // another hash.
  uint32_t v = ~hash_;
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

uint32_t CRC::CRC32::Compute(std::span<const uint8_t> buffer) { return ZlibCrc(buffer); }

// The seed is the raw starting register, not an earlier result: passing DefaultSeed gives the same
// value as the overload without a seed.
uint32_t CRC::CRC32::Compute(uint32_t seed, std::span<const uint8_t> buffer) {
  return Compute(DefaultPolynomial, seed, buffer);
}

uint32_t CRC::CRC32::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> buffer) {
  CRC32 hash(polynomial, seed);
  hash.HashCore(buffer);
  return hash.Value();
}

std::string CRC::GetCRC32Hash(std::string_view text) { return Hex32(PathKey(text)); }

std::string CRC::GetCRC32Hash(std::istream& stream) {
  CRC32 hash;
  std::vector<char> buffer(64 * 1024);
  while (stream) {
    stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // A short last read puts the stream in a failed state but still delivers bytes, so the count
    // decides: 150 KiB is hashed as 64, 64 and 22. An empty stream gives "00000000".
    std::streamsize got = stream.gcount();
    if (got <= 0) break;
    hash.HashCore({reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<size_t>(got)});
  }
  return ToHash(hash.HashFinal());
}

std::string CRC::ToHash(std::span<const uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

uint32_t CRC::PathKey(std::string_view path) { return ZlibCrc(Bytes(path)); }

uint32_t CRC::Checksum(std::span<const uint8_t> bytes) { return ZlibCrc(bytes); }

}  // namespace Veltrane::Asset
