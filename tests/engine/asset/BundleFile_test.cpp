#include "engine/asset/BundleFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using namespace Engine;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> SampleBundle() {
  BundleWriter w;
  EXPECT_TRUE(w.Add("Assets/Pellmont/Res/Sprite/B.png", "png", Bytes("bbbb")));
  EXPECT_TRUE(w.Add("Assets/Pellmont/Res/Prefabs/A.prefab", "template", Bytes("{\"a\":1}")));
  EXPECT_TRUE(w.Add("Assets/Pellmont/Res/Empty", "", {}));
  return *w.Build();
}

std::shared_ptr<const BundleFile> ParseBytes(std::vector<uint8_t> b) {
  return BundleFile::Parse(std::make_shared<const std::vector<uint8_t>>(std::move(b)), "test.bundle");
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(BundleFileTest, WrittenBundleReadsBackEveryEntryWithItsKindAndBytes) {
  auto file = ParseBytes(SampleBundle());
  ASSERT_TRUE(file);
  ASSERT_EQ(file->Entries().size(), 3u);
  const auto* a = file->Find("Assets/Pellmont/Res/Prefabs/A.prefab");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, "template");
  auto bytes = file->Bytes(*a);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{\"a\":1}");
  const auto* b = file->Find("Assets/Pellmont/Res/Sprite/B.png");
  ASSERT_TRUE(b);
  EXPECT_EQ(std::string(file->Bytes(*b).begin(), file->Bytes(*b).end()), "bbbb");
  const auto* empty = file->Find("Assets/Pellmont/Res/Empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size, 0u);
  EXPECT_EQ(file->Find("assets/pellmont/res/sprite/b.png"), nullptr) << "names are exact";
}

TEST(BundleFileTest, WriterIsDeterministicAndRefusesBadNames) {
  BundleWriter one, two;
  one.Add("x", "k", Bytes("1"));
  one.Add("y", "k", Bytes("22"));
  two.Add("y", "k", Bytes("22"));
  two.Add("x", "k", Bytes("1"));
  EXPECT_EQ(*one.Build(), *two.Build()) << "the order of adding does not matter";

  EXPECT_FALSE(one.Add("x", "k", Bytes("again")));
  EXPECT_FALSE(one.Add("", "k", {}));
  EXPECT_FALSE(one.Add(std::string(BundleFile::MaxNameLength + 1, 'n'), "k", {}));
  EXPECT_FALSE(one.Add("z", std::string(BundleFile::MaxKindLength + 1, 'k'), {}));
  EXPECT_EQ(one.Count(), 2u);
}

TEST(BundleFileTest, EveryProperPrefixIsRefusedWithOneErrorLine) {
  const std::vector<uint8_t> full = SampleBundle();
  for (size_t n = 0; n < full.size(); ++n) {
    LogCapture log;
    auto file = ParseBytes(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
    EXPECT_FALSE(file) << "prefix of " << n << " bytes";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "prefix of " << n << " bytes";
  }
}

TEST(BundleFileTest, MalformedHeadersAndTablesAreRefused) {
  const std::vector<uint8_t> good = SampleBundle();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"wrong magic", [](auto& b) { b[0] = 'X'; }, "wrong magic"},
      {"other version", [](auto& b) { PutU32(b, 8, 2); }, "unsupported version"},
      {"huge count in a short file", [](auto& b) { PutU32(b, 12, 0xFFFFFFFFu); }, "entry count"},
      {"table past the end", [](auto& b) { PutU32(b, 16, 0x7FFFFFFFu); }, "table runs past"},
      {"fewer entries than the table holds", [](auto& b) { PutU32(b, 12, 2); }, "trailing bytes"},
      {"entry outside the data",
       [](auto& b) {
         // The last entry's size field is the last 4 bytes of the table.
         uint32_t tableSize = 0;
         std::memcpy(&tableSize, &b[16], 4);
         PutU32(b, BundleFile::HeaderSize + tableSize - 4, 1000000);
       },
       "outside the data"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    c.spoil(b);
    LogCapture log;
    EXPECT_FALSE(ParseBytes(b)) << c.what;
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << c.what;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.what;
  }
}

TEST(BundleFileTest, RepeatedEntryNameIsRefused) {
  // Two entries named "a" written by hand: the writer never produces this.
  std::vector<uint8_t> b(BundleFile::Magic, BundleFile::Magic + 8);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  u32(1);
  u32(2);
  u32(24);
  for (int i = 0; i < 2; ++i) {
    b.insert(b.end(), {1, 0, 'a', 0});
    u32(0);
    u32(0);
  }
  LogCapture log;
  EXPECT_FALSE(ParseBytes(b));
  EXPECT_TRUE(log.Contains("appears twice", LogLevel::Error));
}
