/*
 * Writes bundles with BundleWriter, reads them back with BundleFile, and then damages them to see
 * that each fault is refused. Tests on memory go through ParseBytes, while the last one goes
 * through BundleFile::Open and a real file. The byte offsets used here follow the layout: 8 bytes
 * of magic, then the version, the entry count and the table size as 32-bit little-endian numbers,
 * then the table, then the data. A refusal means a null file, in most tests checked together with
 * exactly one error line.
 */
#include "engine/asset/BundleFile.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace Engine;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The entries cover a plain one, one with a short JSON text, and one with neither kind nor bytes.
// The malformed cases below count on there being exactly three.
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

// Overwrites four bytes, lowest first: the value 2 becomes 2, 0, 0, 0. The caller must make sure
// that at + 4 stays within the buffer.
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
  auto text = [&](const BundleFile::Entry& e) {
    auto bytes = file->Read(e);
    EXPECT_TRUE(bytes) << e.name;
    // A failed read is reported above and then becomes an empty string, so the test goes on
    // without touching a null result.
    return bytes ? std::string(bytes->Span().begin(), bytes->Span().end()) : std::string();
  };
  EXPECT_EQ(text(*a), "{\"a\":1}");
  const auto* b = file->Find("Assets/Pellmont/Res/Sprite/B.png");
  ASSERT_TRUE(b);
  EXPECT_EQ(text(*b), "bbbb");
  const auto* empty = file->Find("Assets/Pellmont/Res/Empty");
  ASSERT_TRUE(empty);
  // An entry without bytes is still found, so size 0 does not mean that it is missing.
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

  // A repeated name is refused even with different bytes; the first entry stays.
  EXPECT_FALSE(one.Add("x", "k", Bytes("again")));
  EXPECT_FALSE(one.Add("", "k", {}));
  // One character over the limit, the smallest length that must fail.
  EXPECT_FALSE(one.Add(std::string(BundleFile::MaxNameLength + 1, 'n'), "k", {}));
  EXPECT_FALSE(one.Add("z", std::string(BundleFile::MaxKindLength + 1, 'k'), {}));
  // The four refused calls leave nothing behind, so only x and y are counted.
  EXPECT_EQ(one.Count(), 2u);
}

TEST(BundleFileTest, EveryProperPrefixIsRefusedWithOneErrorLine) {
  const std::vector<uint8_t> full = SampleBundle();
  // Stops one short of the full size, since the full bundle is valid. Length 0 is included.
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
  // Each case spoils one field of a good bundle: offset 8 is the version, 12 the count and 16 the
  // table size. A count of 2 over a table of three entries leaves the third entry's bytes unread,
  // hence the trailing bytes.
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
         // Only 4 + 7 = 11 bytes of data exist, so a size of 1000000 must reach outside them.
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
    // Checking the reason shows that the intended rule refused the bundle and not some other one.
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
  // The table size: each entry below takes 4 + 4 + 4 = 12 bytes, and there are two. Both are
  // empty, so no data has to follow and the repeated name is the only fault.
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

TEST(BundleFileTest, AFileIsOpenedWithItsWholeTableAndItsSizeAndCrcButNotItsData) {
  // Long names make a table far larger than one read of the file.
  BundleWriter w;
  for (int i = 0; i < 100; ++i) {
    // The number in front makes each name unique, and taking 4 off the limit leaves room for its
    // one or two digits.
    ASSERT_TRUE(w.Add(std::to_string(i) + std::string(BundleFile::MaxNameLength - 4, 'n'), "k",
                      Bytes("bytes of " + std::to_string(i))));
  }
  const std::vector<uint8_t> full = *w.Build();
  // Guards the setup: the data is about 1 KB, so nearly all of this is table, and the cuts at 256
  // KB below really fall inside the table.
  ASSERT_GT(full.size(), size_t{400} << 10);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("veltrane_bundle_file_" + std::to_string(::getpid()));

  ASSERT_TRUE(WriteFileAtomic(path, full.data(), full.size()));
  BundleFile::Opened opened = BundleFile::Open(path, "big.bundle");
  ASSERT_TRUE(opened.file);
  EXPECT_EQ(opened.size, full.size());
  EXPECT_EQ(opened.crc, static_cast<uint32_t>(crc32(0L, full.data(), static_cast<uInt>(full.size()))));
  EXPECT_EQ(opened.file->DataBytesHeld(), 0u);
  ASSERT_EQ(opened.file->Entries().size(), 100u);
  // Takes entries 0, 33, 66 and 99, so both ends of the numbering are read.
  for (int i = 0; i < 100; i += 33) {
    const auto* e = opened.file->Find(std::to_string(i) + std::string(BundleFile::MaxNameLength - 4, 'n'));
    ASSERT_TRUE(e) << i;
    auto bytes = opened.file->Read(*e);
    ASSERT_TRUE(bytes) << i;
    EXPECT_EQ(std::string(bytes->Span().begin(), bytes->Span().end()), "bytes of " + std::to_string(i));
  }

  // Files cut short before they were opened are refused as from memory: in the header, in the
  // table on either side of where one read of the file ends, and in the data.
  for (size_t keep :
       {size_t{10}, BundleFile::HeaderSize, size_t{256} << 10, (size_t{256} << 10) + 1, full.size() - 1}) {
    ASSERT_TRUE(WriteFileAtomic(path, full.data(), keep));
    LogCapture log;
    BundleFile::Opened cut = BundleFile::Open(path, "big.bundle");
    EXPECT_FALSE(cut.file) << keep;
    // The size is reported even when the file is refused, and it is the size on disk, not the one
    // the header implies.
    EXPECT_EQ(cut.size, keep);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << keep;
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
