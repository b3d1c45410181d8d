/*
 * Keeps typed preferences in one in-memory map, filled from a text file on first use and written
 * back only by Save. The accessors call EnsureLoaded first, which reads the file through Parse;
 * Save turns the whole map into text with Serialize and replaces the file in one step. Escaping
 * keeps tabs and line breaks out of keys and strings, so a record stays one line of three
 * tab-separated fields. Reload drops the map, unsaved changes included. The store has no lock, so
 * calls must not overlap between threads.
 */
#include "engine/core/Prefs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Engine {
namespace {

constexpr std::string_view kHeader = "VELTRANE-PREFS 1";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxEntries = 10000;
// The skipped lines a warning names at most.
constexpr size_t kMaxListedLines = 10;

struct Store {
  bool loaded = false;
  std::map<std::string, Prefs::Value> values;
};
Store store;

std::filesystem::path FilePath() { return Paths::UserDir() / "prefs.txt"; }

void EnsureLoaded() {
  if (store.loaded) return;
  // Set before reading, so a missing or unreadable file is not tried again on every access; Reload
  // clears the flag.
  store.loaded = true;
  store.values.clear();
  std::error_code ec;
  auto path = FilePath();
  // Runs before the existence check, so leftovers go even when no preferences file was ever
  // completed.
  RemoveStaleTemporaries(path);
  if (!std::filesystem::exists(path, ec)) return;
  auto text = ReadFileText(path, kMaxFileBytes);
  std::vector<int> skipped;
  if (!text || !Prefs::Parse(*text, store.values, &skipped)) {
    store.values.clear();
    Log::Warning("preferences file " + path.string() + " is unreadable; using defaults");
    return;
  }
  if (skipped.empty()) return;
  std::string lines;
  for (size_t i = 0; i < skipped.size() && i < kMaxListedLines; ++i)
    lines += (i ? ", " : "") + std::to_string(skipped[i]);
  // With 13 skipped lines the warning lists ten numbers and ends in "and 3 more".
  if (skipped.size() > kMaxListedLines) lines += " and " + std::to_string(skipped.size() - kMaxListedLines) + " more";
  Log::Warning("preferences file " + path.string() + ": malformed line(s) " + lines +
               " skipped; the other values are kept");
}

// The backslash must be escaped too: otherwise a stored backslash followed by the letter t would
// come back as a tab.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end has no partner, so the whole field is refused, as it is for an
    // unknown escape below.
    if (++i >= s.size()) return std::nullopt;
    switch (s[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::optional<long long> ParseInteger(const std::string& s) {
  // Twenty characters are enough for the smallest long long, sign included.
  if (s.empty() || s.size() > 20) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // strtoll stops at the first character it cannot use, so comparing the end refuses "12x" instead
  // of reading it as 12.
  if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(const std::string& s) {
  if (s.empty() || s.size() > 64) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // Underflow (a denormal we wrote ourselves) is fine; overflow is not finite and is refused.
  if ((errno != 0 && errno != ERANGE) || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// One "type\tkey\tvalue" line into `out`; false when it is malformed.
bool ParseLine(std::string_view line, std::map<std::string, Prefs::Value>& out) {
  size_t t1 = line.find('\t');
  size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
  // The type is exactly one character, so the first tab must be at index 1. In an "i" line with
  // key "volume" and value 7 the tabs are at 1 and 8: the key is the 8 - 1 - 1 = 6 characters from
  // index 2, and the value starts at 9.
  if (t1 != 1 || t2 == std::string_view::npos) return false;
  auto key = Unescape(line.substr(t1 + 1, t2 - t1 - 1));
  auto raw = Unescape(line.substr(t2 + 1));
  if (!key || !raw) return false;
  switch (line[0]) {
    case 'i': {
      auto v = ParseInteger(*raw);
      // Checked before the cast: 2147483648 fits a long long but not an int, so that line is
      // malformed.
      if (!v || *v < INT32_MIN || *v > INT32_MAX) return false;
      out[*key] = static_cast<int>(*v);
      return true;
    }
    case 'f': {
      auto v = ParseFloat(*raw);
      if (!v) return false;
      out[*key] = *v;
      return true;
    }
    case 's':
      out[*key] = *raw;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string Prefs::Serialize(const std::map<std::string, Value>& values) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [key, value] : values) {
    char buf[64];
    if (auto* i = std::get_if<int>(&value)) {
      out += "i\t" + Escape(key) + "\t" + std::to_string(*i) + "\n";
    } else if (auto* f = std::get_if<float>(&value)) {
      // Nine significant digits bring any finite float back exactly: 0.1f is written as
      // 0.100000001 and reads as the same float.
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
      out += "f\t" + Escape(key) + "\t" + buf + "\n";
    } else {
      out += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
    }
  }
  return out;
}

bool Prefs::Parse(std::string_view text, std::map<std::string, Value>& out, std::vector<int>* skippedLines) {
  out.clear();
  if (text.size() > kMaxFileBytes) return false;
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  // Each line without its end: "\n" or "\r\n" (the writer escapes CR, so a raw one only comes
  // from a CRLF file).
  const auto nextLine = [&text](std::string_view& line) {
    size_t nl = text.find('\n');
    bool ended = nl != std::string_view::npos;
    line = text.substr(0, ended ? nl : text.size());
    text.remove_prefix(ended ? nl + 1 : text.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return ended;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader) return false;
  for (int number = 2; !text.empty(); ++number) {
    bool ended = nextLine(line);
    // A last line without its newline may have been cut short (100 would read as 10), so it is
    // skipped even if it would parse. When a key occurs twice, the later line wins.
    if (!ended || out.size() >= kMaxEntries || !ParseLine(line, out)) {
      if (skippedLines) skippedLines->push_back(number);
    }
  }
  return true;
}

bool Prefs::HasKey(const std::string& key) {
  EnsureLoaded();
  return store.values.count(key) > 0;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = store.values.find(key);
  if (it == store.values.end()) return defaultValue;
  // A key stored with another type gives the default; nothing is converted between int, float and
  // string.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  EnsureLoaded();
  auto it = store.values.find(key);
  if (it == store.values.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  EnsureLoaded();
  auto it = store.values.find(key);
  if (it == store.values.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
  // Loading first matters even for a plain write: a later load would clear the map and lose the
  // new value.
  EnsureLoaded();
  store.values[key] = value;
}
void Prefs::SetFloat(const std::string& key, float value) {
  EnsureLoaded();
  // The file refuses non-finite numbers (a corrupt file loses every value): keep the old value.
  if (!std::isfinite(value)) {
    Log::Warning("preference " + key + " not set: the value is not a finite number");
    return;
  }
  store.values[key] = value;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  EnsureLoaded();
  store.values[key] = value;
}
void Prefs::DeleteKey(const std::string& key) {
  EnsureLoaded();
  store.values.erase(key);
}
void Prefs::DeleteAll() {
  // Without this load, the next access would bring the file's values back after the clear.
  EnsureLoaded();
  store.values.clear();
}

bool Prefs::Save() {
  EnsureLoaded();
  // No error string is passed, so a failed write is logged there and reported here as false.
  return WriteFileAtomic(FilePath(), Serialize(store.values));
}

void Prefs::Reload() {
  // The next load works out the path again, so a changed user folder takes effect then.
  store.loaded = false;
  store.values.clear();
}

}  // namespace Engine
