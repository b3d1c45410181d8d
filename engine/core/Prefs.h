#pragma once
// A key-value store of ints, floats and strings, saved explicitly to "prefs.txt" in the per-user
// folder (written atomically). Loaded on first use. A missing file gives the defaults. A malformed
// line is skipped and the other lines are kept, with one warning naming the skipped lines; a file
// without the header line (or too large to be ours) gives the defaults and one warning. A file
// saved with CRLF line ends or starting with a UTF-8 byte-order mark reads as the same file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  // A non-finite value is refused (a warning; the key keeps its value).
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store; false (and an error line) when the file cannot be written.
  static bool Save();
  // Drops the in-memory store; the next use reads the file again (tests, a new data folder).
  static void Reload();

  // The file format, exposed for tests and the fuzzer. Parse returns false, with `out` empty, when
  // the text is not a preferences file at all (no header line, or too large). Otherwise it keeps
  // every well-formed line and skips the others, adding their line numbers (1-based) to
  // `skippedLines` when given. A line that does not end with a newline may have been cut off and
  // is skipped too.
  static std::string Serialize(const std::map<std::string, Value>& values);
  static bool Parse(std::string_view text, std::map<std::string, Value>& out, std::vector<int>* skippedLines = nullptr);
};

}  // namespace Engine
