#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veltrane-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Paths::SetUserDir(dir);
    Prefs::Reload();
  }
  void TearDown() override {
    Paths::Reset();
    Prefs::Reload();
    fs::remove_all(dir);
  }
  void WriteRaw(const std::string& s) {
    std::ofstream(dir / "prefs.txt", std::ios::binary) << s;
    Prefs::Reload();
  }
  fs::path dir;
};

TEST_F(PrefsTest, ANonFiniteFloatIsRefusedSoTheSavedFileStaysReadable) {
  LogCapture log;
  Prefs::SetInt("Level", 4);
  Prefs::SetFloat("BGMVolume", 0.5f);
  Prefs::SetFloat("BGMVolume", std::nanf(""));
  Prefs::SetFloat("SoundVolume", std::numeric_limits<float>::infinity());
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("Level", 0), 4);
  EXPECT_EQ(Prefs::GetFloat("BGMVolume", 1), 0.5f);
  EXPECT_FALSE(Prefs::HasKey("SoundVolume"));
}

TEST_F(PrefsTest, ValuesSurviveASaveAndReload) {
  Prefs::SetInt("DownloadFlag", 1);
  Prefs::SetFloat("BGMVolume", 0.3f);
  Prefs::SetString("name\twith\ttabs\n", "值\\n");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("DownloadFlag"), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("BGMVolume"), 0.3f);
  EXPECT_EQ(Prefs::GetString("name\twith\ttabs\n"), "值\\n");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.txt"}) << "no temporary file is left behind";
}

TEST_F(PrefsTest, MissingKeysAndWrongTypesGiveTheDefault) {
  Prefs::SetFloat("f", 2.5f);
  EXPECT_FALSE(Prefs::HasKey("nope"));
  EXPECT_EQ(Prefs::GetInt("nope", 7), 7);
  EXPECT_EQ(Prefs::GetInt("f", 3), 3);
  Prefs::DeleteKey("f");
  EXPECT_FALSE(Prefs::HasKey("f"));
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
  Prefs::SetInt("a", 1);
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, CorruptFilesGiveTheDefaultsAndOneWarning) {
  const std::string header = "VELTRANE-PREFS 1\n";
  const std::vector<std::string> corrupt = {
      "",                                 // empty
      "garbage\n",                        // wrong header
      header + "i\tkey\t12",              // cut off before the newline
      header + "i\tkey\tnot-a-number\n",  // bad int
      header + "i\tkey\t99999999999\n",   // out of range
      header + "f\tkey\tnan\n",           // not finite
      header + "x\tkey\t1\n",             // unknown type
      header + "s\tkey\tbad\\q\n",        // bad escape
      header + "i key 1\n",               // no tabs
      std::string("\0\1\2\3", 4),         // binary
  };
  for (const auto& text : corrupt) {
    LogCapture log;
    WriteRaw(text);
    EXPECT_EQ(Prefs::GetInt("key", 5), 5) << text;
    EXPECT_EQ(Prefs::GetInt("other", 6), 6);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << "one warning for: " << text;
  }
}

TEST_F(PrefsTest, SavingOverACorruptFileRepairsIt) {
  WriteRaw("junk");
  Prefs::SetInt("a", 2);
  ASSERT_TRUE(Prefs::Save());
  LogCapture log;
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST(PrefsFormat, SerializeParsesBack) {
  std::map<std::string, Prefs::Value> in{
      {"i", -42}, {"f", 1.0e-7f}, {"tiny", 1.0e-40f}, {"s", std::string("a\tb\\c\r\n")}};
  std::map<std::string, Prefs::Value> out;
  ASSERT_TRUE(Prefs::Parse(Prefs::Serialize(in), out));
  EXPECT_EQ(in, out);
}

}  // namespace
