/*
 * Checks the binary catalogue format in both directions: bytes from Config::Write are compared
 * with bytes assembled by hand, and Config::Read is given hand-made, cut-off and malformed
 * buffers. Bytes is a chained builder independent of the production writer, so a mistake that
 * Write and Read share still shows. The log is part of the contract, and a LogCapture has to exist
 * before the Read whose lines it counts. The last test takes the same records through real files
 * in a temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Asset/CRC.h"
#include "Asset/Config.h"
#include "engine/core/Log.h"

namespace Config = Veltrane::Asset::Config;
using Veltrane::Asset::CRC;
namespace fs = std::filesystem;

namespace {

// Builds catalogue bytes item by item, as the layout describes them.
struct Bytes {
  std::vector<uint8_t> out;
  Bytes& U8(uint8_t v) {
    out.push_back(v);
    return *this;
  }
  Bytes& I32(int32_t v) {
    // Casting to unsigned before shifting gives negative counts their two's-complement bytes,
    // lowest first: I32(-3) appends FD FF FF FF.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& U32(uint32_t v) { return I32(static_cast<int32_t>(v)); }
  // UTF-8 form: ~byteCount, then the UTF-16 length, then the bytes.
  Bytes& Utf8(const std::string& s, int32_t utf16Length) {
    // The caller passes the UTF-16 length so that a test can give a wrong one. "ab" yields ~2 =
    // -3, then 2, then the two bytes. An empty string would yield ~0 = -1, the mark of a null
    // string, so tests write the empty string as I32(0).
    I32(~static_cast<int32_t>(s.size())).I32(utf16Length);
    out.insert(out.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Ascii8(const std::string& s) { return Utf8(s, static_cast<int32_t>(s.size())); }
  Bytes& Utf16(const std::u16string& s) {
    I32(static_cast<int32_t>(s.size()));
    // Works on code units without checking pairs, which lets a test write an unpaired surrogate.
    for (char16_t c : s) U8(static_cast<uint8_t>(c & 0xFF)).U8(static_cast<uint8_t>(c >> 8));
    return *this;
  }
};

// Gathers values that a careless round trip would merge or lose: a null list beside an empty one,
// an empty string inside a list, a negative size. The emoji name takes 9 bytes in UTF-8 but 7
// UTF-16 units, so the two lengths cannot be confused unnoticed.
Config::Data Sample() {
  Config::Data d;
  d.VersionCode = 7;
  d.BundleArray.emplace();
  (*d.BundleArray)["prefabs"] = {"prefabs", 0xDEADBEEFu, 1234, std::vector<std::string>{"Res/Prefabs/Unit.prefab", ""}};
  (*d.BundleArray)["图集"] = {"图集", 1u, 0, std::nullopt};
  (*d.BundleArray)["emoji😀"] = {"emoji😀", 2u, -5, std::vector<std::string>{}};
  d.AssetArray.emplace();
  (*d.AssetArray)[CRC::PathKey("Assets/Pellmont/Res/Prefabs/Unit.prefab")] = {
      "Res/Prefabs/Unit.prefab", "prefabs", std::vector<std::string>{"图集", "emoji😀"}};
  (*d.AssetArray)[CRC::PathKey("Assets/Pellmont/Res/Sprite/一.png")] = {"Res/Sprite/一.png", "图集", std::nullopt};
  return d;
}

TEST(ConfigTest, BothStringFormsRoundTripToTheSameRecords) {
  const Config::Data sample = Sample();
  for (Config::StringForm form : {Config::StringForm::Utf8, Config::StringForm::Utf16}) {
    SCOPED_TRACE(static_cast<int>(form));
    std::shared_ptr<Config::Data> back = Config::Read(Config::Write(sample, form));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample);
  }
  // The round trips would also pass if Write ignored the form, so the two outputs must differ.
  EXPECT_NE(Config::Write(sample, Config::StringForm::Utf8), Config::Write(sample, Config::StringForm::Utf16));
}

TEST(ConfigTest, TheByteLayoutIsExact) {
  Config::Data d;
  d.VersionCode = 0x01020304;
  d.BundleArray.emplace();
  (*d.BundleArray)["ab"] = {"ab", 0xA1B2C3D4u, 9, std::vector<std::string>{"x"}};
  d.AssetArray.emplace();
  (*d.AssetArray)[0x11223344u] = {"p", "ab", std::nullopt};

  Bytes expected;
  expected.U8(3).I32(0x01020304).I32(1);
  // A map entry is the key followed by the record: a member count (4), then name, CRC, size and
  // the asset list with its own count. The name is stored again even though it equals the key.
  expected.Ascii8("ab").U8(4).Ascii8("ab").U32(0xA1B2C3D4u).I32(9).I32(1).Ascii8("x");
  expected.I32(1).U32(0x11223344u).U8(3).Ascii8("p").Ascii8("ab").I32(-1);
  EXPECT_EQ(Config::Write(d), expected.out);
  // Little-endian throughout, ~n for the UTF-8 form: spot-check the first bytes.
  EXPECT_EQ((std::vector<uint8_t>(expected.out.begin(), expected.out.begin() + 17)),
            (std::vector<uint8_t>{3, 4, 3, 2, 1, 1, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}));

  Bytes utf16;
  utf16.U8(3).I32(0x01020304).I32(1);
  utf16.Utf16(u"ab").U8(4).Utf16(u"ab").U32(0xA1B2C3D4u).I32(9).I32(1).Utf16(u"x");
  utf16.I32(1).U32(0x11223344u).U8(3).Utf16(u"p").Utf16(u"ab").I32(-1);
  EXPECT_EQ(Config::Write(d, Config::StringForm::Utf16), utf16.out);
}

TEST(ConfigTest, MixedFormsShortRecordsAndNulls) {
  // Strings of both forms side by side, a Bundle with 3 members (Assets stays null), an Asset with
  // 2 (Dependencies null), a null string (read as empty), the empty string, a null asset map.
  Bytes b;
  b.U8(3).I32(42).I32(2);
  b.Utf16(u"图集").U8(3).Utf8("图集", 2).U32(5).I32(6);
  // The null name does not affect the key, so the record is still found under "b". Its two list
  // entries are the empty string and a string with a lone high surrogate.
  b.Ascii8("b").U8(4).I32(-1).U32(7).I32(8).I32(2).I32(0).Utf16(u"Res/\xD800x");
  b.I32(1).U32(99).U8(2).Utf16(u"Res/a.png").Ascii8("b");
  std::shared_ptr<Config::Data> d = Config::Read(b.out);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->VersionCode, 42);
  ASSERT_TRUE(d->BundleArray);
  const Config::Bundle& atlas = d->BundleArray->at("图集");
  EXPECT_EQ(atlas, (Config::Bundle{"图集", 5u, 6, std::nullopt}));
  const Config::Bundle& second = d->BundleArray->at("b");
  EXPECT_EQ(second.Name, "");
  EXPECT_EQ(second.Assets, (std::vector<std::string>{"", "Res/\xEF\xBF\xBDx"}))
      << "an unpaired surrogate reads as U+FFFD";
  ASSERT_TRUE(d->AssetArray);
  EXPECT_EQ(d->AssetArray->at(99), (Config::Asset{"Res/a.png", "b", std::nullopt}));

  Bytes few;
  // A member count of 1 announces the version alone, so Read must not look for the two maps that
  // would follow.
  few.U8(1).I32(3);
  d = Config::Read(few.out);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->VersionCode, 3);
  EXPECT_FALSE(d->BundleArray);
  EXPECT_FALSE(d->AssetArray);

  Bytes nullMaps;
  nullMaps.U8(3).I32(3).I32(-1).I32(-1);
  d = Config::Read(nullMaps.out);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->BundleArray);
  EXPECT_FALSE(d->AssetArray);
}

TEST(ConfigTest, ANullCatalogueIsEmptyWithAWarning) {
  Engine::LogCapture log;
  EXPECT_FALSE(Config::Read(std::vector<uint8_t>{255}));
  EXPECT_EQ(log.CountLevel(Engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.CountLevel(Engine::LogLevel::Error), 0);
}

TEST(ConfigTest, EveryProperPrefixIsUnreadableWithOneErrorLine) {
  const std::vector<uint8_t> whole = Config::Write(Sample());
  // Cutting at each length from 0 to size - 1 ends the input inside every kind of field the sample
  // holds. The capture is new in each round, and exactly one error means a failure deep in a
  // record is not reported again further out.
  for (size_t n = 0; n < whole.size(); ++n) {
    Engine::LogCapture log;
    std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(Config::Read(prefix)) << n;
    EXPECT_EQ(log.CountLevel(Engine::LogLevel::Error), 1) << n;
  }
  std::vector<uint8_t> longer = whole;
  longer.push_back(0xAB);
  EXPECT_TRUE(Config::Read(longer)) << "bytes after the catalogue are ignored";
}

TEST(ConfigTest, BadInputIsRefusedWithoutHugeAllocations) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const auto head = [] { return Bytes().U8(3).I32(1); };
  // The huge counts claim far more than the few bytes behind them. C0 AF is an overlong encoding
  // of a slash, ED A0 80 encodes the surrogate U+D800, and the one character declared as 3 units
  // is 3 bytes but 1 unit.
  std::vector<Case> cases = {
      {"wrong catalogue header", Bytes().U8(4).I32(1).I32(0).I32(0)},
      {"empty", Bytes()},
      {"huge bundle count", head().I32(0x7FFFFFFF).I32(0)},
      {"negative count", head().I32(-2).I32(0)},
      {"huge utf-16 string", head().I32(1).I32(0x7FFFFFF0).I32(0)},
      {"huge utf-8 string", head().I32(1).I32(-0x7FFFFFF0).I32(1).I32(0)},
      {"huge asset list", head().I32(1).Ascii8("a").U8(4).Ascii8("a").U32(0).I32(0).I32(0x40000000)},
      {"bundle header above 4", head().I32(1).Ascii8("a").U8(5).Ascii8("a").U32(0).I32(0).I32(-1).I32(0)},
      {"asset header above 3", head().I32(0).I32(1).U32(1).U8(4).I32(0).I32(0).I32(-1)},
      {"null bundle value", head().I32(1).Ascii8("a").U8(255).I32(0)},
      {"null asset value", head().I32(0).I32(1).U32(1).U8(255)},
      {"null bundle key", head().I32(1).I32(-1).U8(0).I32(0)},
      {"repeated bundle key", head().I32(2).Ascii8("a").U8(0).Ascii8("a").U8(0).I32(0)},
      {"repeated asset key", head().I32(0).I32(2).U32(5).U8(0).U32(5).U8(0)},
      {"invalid utf-8", head().I32(1).Utf8("\xC0\xAF", 1).U8(0).I32(0)},
      {"utf-8 surrogate", head().I32(1).Utf8("\xED\xA0\x80", 1).U8(0).I32(0)},
      {"wrong utf-16 length of a utf-8 string", head().I32(1).Utf8("图", 3).U8(0).I32(0)},
      {"negative utf-16 length", head().I32(1).Utf8("a", -1).U8(0).I32(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::LogCapture log;
    EXPECT_FALSE(Config::Read(c.bytes.out, "test.bin"));
    EXPECT_EQ(log.Count("test.bin", Engine::LogLevel::Error), 1);
    // Together with the count above, this rules out extra lines of other levels or without the
    // source name.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(ConfigTest, FilesAreWrittenAtomicallyAndAMissingFileIsSilent) {
  const fs::path dir = fs::temp_directory_path() / ("veltrane-config-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Neither parent folder exists yet, so WriteFile has to create both.
  const fs::path file = dir / "bundles" / "config.bin";
  Engine::LogCapture log;
  EXPECT_FALSE(Config::ReadFile(file));
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_TRUE(Config::WriteFile(file, Sample(), Config::StringForm::Utf16));
  std::shared_ptr<Config::Data> back = Config::ReadFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Sample());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bundles"), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
  fs::remove_all(dir);
}

}  // namespace
