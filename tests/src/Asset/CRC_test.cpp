#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Asset/CRC.h"

using Veltrane::Asset::CRC;

namespace {

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(CRCTest, PathKeysFollowTheCrc32OfTheUtf8Bytes) {
  struct Case {
    std::string path;
    uint32_t key;
    std::string text;
  };
  const Case cases[] = {
      {"abc", 0x352441C2u, "352441c2"},
      {"", 0u, "00000000"},
      {"123456789", 0xCBF43926u, "cbf43926"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CRC::PathKey(c.path), c.key);
    EXPECT_EQ(CRC::GetCRC32Hash(c.path), c.text);
    EXPECT_EQ(std::stoul(CRC::GetCRC32Hash(c.path), nullptr, 16), CRC::PathKey(c.path))
        << "parsing the text back gives the key";
  }
}

TEST(CRCTest, CaseAndSeparatorsChangeTheKey) {
  const std::string path = "Assets/Pellmont/Res/Audio/Box.mp3";
  EXPECT_NE(CRC::PathKey(path), CRC::PathKey("assets/pellmont/res/audio/box.mp3"));
  EXPECT_NE(CRC::PathKey(path), CRC::PathKey("Assets\\Pellmont\\Res\\Audio\\Box.mp3"));
  EXPECT_EQ(CRC::PathKey("图标"), CRC::Checksum(Bytes("图标"))) << "text is hashed as its UTF-8 bytes";
}

TEST(CRCTest, HashObjectAgreesWithTheFastFormsAndAcrossChunks) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 7919) & 0xFF);
  CRC::CRC32 hash;
  hash.HashCore(Bytes(data.substr(0, 1)));
  hash.HashCore(Bytes(data.substr(1, 2000)));
  hash.HashCore(Bytes(data.substr(2001)));
  const uint32_t whole = CRC::Checksum(Bytes(data));
  EXPECT_EQ(hash.Value(), whole);
  EXPECT_EQ(CRC::ToHash(hash.HashFinal()), CRC::GetCRC32Hash(data));
  EXPECT_EQ(CRC::CRC32::Compute(Bytes(data)), whole);
  EXPECT_EQ(CRC::CRC32::Compute(CRC::DefaultPolynomial, CRC::DefaultSeed, Bytes(data)), whole);

  hash.Initialize();
  hash.HashCore(Bytes("abc"));
  EXPECT_EQ(hash.HashFinal(), (std::array<uint8_t, 4>{0x35, 0x24, 0x41, 0xC2})) << "most significant byte first";

  std::istringstream stream(data);
  EXPECT_EQ(CRC::GetCRC32Hash(stream), CRC::GetCRC32Hash(data));
}

TEST(CRCTest, OtherPolynomialsAndSeeds) {
  // CRC-32C (Castagnoli), reflected polynomial 0x82F63B78: check value of "123456789".
  EXPECT_EQ(CRC::CRC32::Compute(0x82F63B78u, 0xFFFFFFFFu, Bytes("123456789")), 0xE3069283u);
  CRC::CRC32 castagnoli(0x82F63B78u, 0xFFFFFFFFu);
  CRC::CRC32 copy = castagnoli;
  copy.HashCore(Bytes("123456789"));
  EXPECT_EQ(copy.Value(), 0xE3069283u) << "a copied hash object keeps its own table";
  // A seed continues a hash: seeding with the complement of a partial result extends it.
  const uint32_t first = CRC::Checksum(Bytes("1234"));
  EXPECT_EQ(CRC::CRC32::Compute(~first, Bytes("56789")), 0xCBF43926u);
}

TEST(CRCTest, ToHashRendersLowerCasePairs) {
  const std::vector<uint8_t> bytes = {0x00, 0x0A, 0xFF, 0x7B};
  EXPECT_EQ(CRC::ToHash(bytes), "000aff7b");
  EXPECT_EQ(CRC::ToHash({}), "");
}

}  // namespace
