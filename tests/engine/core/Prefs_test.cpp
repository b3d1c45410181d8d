/*
 * Checks the preferences store and its text file, prefs.txt in the user folder. The store is
 * shared by the whole process: setters change memory, Save writes the file, and Reload drops what
 * is in memory and reads the file again. The fixture therefore gives each test a folder of its own
 * and reloads on both sides of it. LogCapture counts the warnings, since a damaged file has to be
 * reported once and still leave usable values.
 */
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
    // The folder must be set before Reload, which would otherwise read the file of the previous
    // one.
    Paths::SetUserDir(dir);
    Prefs::Reload();
  }
  void TearDown() override {
    // Restores the usual folder first, so that the reload drops this test's values and the next
    // test does not see them.
    Paths::Reset();
    Prefs::Reload();
    fs::remove_all(dir);
  }
  void WriteRaw(const std::string& s) {
    // The unnamed stream closes at the end of this statement, so all the bytes are in the file
    // before Reload reads it.
    std::ofstream(dir / "prefs.txt", std::ios::binary) << s;
    Prefs::Reload();
  }
  fs::path dir;
};

TEST_F(PrefsTest, ANonFiniteFloatIsRefusedSoTheSavedFileStaysReadable) {
  LogCapture log;
  Prefs::SetInt("Level", 4);
  Prefs::SetFloat("BGMVolume", 0.5f);
  // Refusing the value leaves the earlier 0.5 in place, while SoundVolume, which had no value, is
  // not created at all. Each refusal logs one warning.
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
  // Tabs separate the fields of a line and newlines end it, so both need escaping in the file. The
  // value holds a backslash followed by the letter n, which must not come back as a newline.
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
  // The key exists but holds a float, so the default 3 comes back rather than 2.5 cut to 2.
  EXPECT_EQ(Prefs::GetInt("f", 3), 3);
  Prefs::DeleteKey("f");
  EXPECT_FALSE(Prefs::HasKey("f"));
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
  Prefs::SetInt("a", 1);
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, AFileThatIsNotAPreferencesFileGivesTheDefaultsAndOneWarning) {
  const std::string header = "VELTRANE-PREFS 1\n";
  const std::vector<std::string> notPrefs = {
      "",                                  // empty
      "garbage\n",                         // wrong header
      "VELTRANE-PREFS 2\ni\tkey\t1\n",     // another version
      "VELTRANE-PREFS 1",                  // a header cut off before its newline
      std::string("\0\1\2\3", 4),          // binary
      header + std::string(1 << 20, 'x'),  // larger than any file of ours
  };
  for (const auto& text : notPrefs) {
    // Cut to 40 characters because the last case is over a megabyte long.
    SCOPED_TRACE(text.substr(0, 40));
    LogCapture log;
    WriteRaw(text);
    EXPECT_EQ(Prefs::GetInt("key", 5), 5);
    EXPECT_EQ(Prefs::GetInt("other", 6), 6);
    // The two reads of missing keys add no warning of their own.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  }
}

TEST_F(PrefsTest, AMalformedLineIsSkippedWithOneWarningAndTheOtherValuesAreKept) {
  const std::string header = "VELTRANE-PREFS 1\n";
  const std::string before = "f\tBGMVolume\t0.25\ni\tDownloadFlag\t1\n";
  const std::string after = "f\tSFXVolume\t0.75\n";
  struct Case {
    const char* what;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"bad int", "i\tkey\tnot-a-number\n"},
      {"int out of range", "i\tkey\t99999999999\n"},
      {"float not finite", "f\tkey\tnan\n"},
      {"unknown type", "x\tkey\t1\n"},
      {"bad escape", "s\tkey\tbad\\q\n"},
      {"no tabs", "i key 1\n"},
      {"one tab", "i\tkey\n"},
      {"empty line", "\n"},
      {"binary", std::string("\0\1\2\n", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    WriteRaw(header + before + c.line + after);
    EXPECT_EQ(Prefs::GetInt("key", 5), 5);
    EXPECT_EQ(Prefs::GetFloat("BGMVolume", 1), 0.25f);
    EXPECT_EQ(Prefs::GetInt("DownloadFlag", 0), 1) << "the update guard survives";
    EXPECT_EQ(Prefs::GetFloat("SFXVolume", 1), 0.75f);
    ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("line(s) 4 skipped", LogLevel::Warning)) << log.Lines()[0].text;
  }

  // A last line without its newline may have been cut off: it is skipped, the rest is kept.
  LogCapture log;
  // The 12 would parse, but it could be the start of a longer number such as 123, so the default
  // is given instead.
  WriteRaw(header + before + "i\tkey\t12");
  EXPECT_EQ(Prefs::GetInt("key", 5), 5);
  EXPECT_EQ(Prefs::GetInt("DownloadFlag", 0), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);

  // Many bad lines still make one warning.
  LogCapture many;
  std::string text = header;
  for (int i = 0; i < 50; ++i) text += "junk\n";
  WriteRaw(text + after);
  EXPECT_EQ(Prefs::GetFloat("SFXVolume", 1), 0.75f);
  ASSERT_EQ(many.CountLevel(LogLevel::Warning), 1);
  // Of the 50 bad lines, 40 are only counted, which keeps the message short however damaged the
  // file is.
  EXPECT_TRUE(many.Contains("and 40 more", LogLevel::Warning));
}

TEST_F(PrefsTest, CrlfLineEndsAndAByteOrderMarkReadAsTheSameFile) {
  Prefs::SetInt("DownloadFlag", 1);
  Prefs::SetFloat("BGMVolume", 0.3f);
  // The carriage return inside the value must survive, while the one that a CRLF line end adds
  // must be dropped.
  Prefs::SetString("name", "a\rb");
  ASSERT_TRUE(Prefs::Save());
  std::ifstream in(dir / "prefs.txt", std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string crlf;
  for (char c : saved) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text : {crlf, bom + saved, bom + crlf}) {
    LogCapture log;
    WriteRaw(text);
    EXPECT_EQ(Prefs::GetInt("DownloadFlag", 0), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("BGMVolume", 1), 0.3f);
    EXPECT_EQ(Prefs::GetString("name"), "a\rb");
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
  }
}

TEST_F(PrefsTest, SavingOverACorruptFileRepairsIt) {
  WriteRaw("junk");
  Prefs::SetInt("a", 2);
  ASSERT_TRUE(Prefs::Save());
  // Starts after the corrupt file was read, so only a warning about the repaired file would count.
  LogCapture log;
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST(PrefsFormat, SerializeParsesBack) {
  // The values are compared exactly, type included, so floats must be written with enough digits
  // to come back bit for bit. 1.0e-40f lies below the smallest normal float, about 1.2e-38, a
  // range that some number parsers report as an error.
  std::map<std::string, Prefs::Value> in{
      {"i", -42}, {"f", 1.0e-7f}, {"tiny", 1.0e-40f}, {"s", std::string("a\tb\\c\r\n")}};
  std::map<std::string, Prefs::Value> out;
  ASSERT_TRUE(Prefs::Parse(Prefs::Serialize(in), out));
  EXPECT_EQ(in, out);
}

}  // namespace
