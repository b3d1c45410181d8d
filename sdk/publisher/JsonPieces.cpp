/*
 * Cuts JSON text into pieces by following only brackets, commas and strings, and decodes broken
 * strings as far as they go. Walk moves one cursor through a container and hands each trimmed
 * piece to a callback; Members and Elements are such callbacks, and a nested container is read by
 * calling them again on a piece. Apart from decoded keys, the results are views into the caller's
 * text, which must outlive them. `damaged` is set here but not cleared, so a caller starts it at
 * false and may share it between calls.
 */
#include "sdk/publisher/JsonPieces.h"

#include <nlohmann/json.hpp>

#include "engine/core/StringUtil.h"

namespace Sdk::Publisher {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipSpace(std::string_view t, size_t i) {
  while (i < t.size() && IsSpace(t[i])) ++i;
  return i;
}

// From the opening quote at `i`: the position after the closing quote, or the end of the text.
size_t SkipString(std::string_view t, size_t i) {
  for (++i; i < t.size(); ++i) {
    // The character after a backslash cannot close the string: "a\"b" ends at its last quote. A
    // backslash at the very end moves `i` past the text, and the end of the text is returned.
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i + 1;
    }
  }
  return t.size();
}

// The end of the piece that starts at `i`: the first ',' or closing bracket outside brackets and
// strings, or the end of the text.
size_t PieceEnd(std::string_view t, size_t i) {
  // Both kinds of brackets share one count, so [1} passes as one nested piece; refusing it is left
  // to whoever parses the piece.
  int depth = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c == '"') {
      i = SkipString(t, i);
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      // This bracket closes the container itself. It is not consumed, so that Walk can check that
      // it is the right kind.
      if (depth == 0) return i;
      --depth;
    } else if (c == ',' && depth == 0) {
      return i;
    }
    ++i;
  }
  return t.size();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Walks the pieces of the container opening at the start of `text`; `each(piece, at)` gets the
// piece's text and its offset. False when `text` does not open with `open`.
template <class Each>
bool Walk(std::string_view t, char open, bool& damaged, const Each& each) {
  size_t i = SkipSpace(t, 0);
  if (i >= t.size() || t[i] != open) return false;
  const char close = open == '{' ? '}' : ']';
  ++i;
  for (;;) {
    i = SkipSpace(t, i);
    // Reached when the text stops after the opening bracket or after a comma: "[1," gives the
    // piece 1 and then damage.
    if (i >= t.size()) {
      damaged = true;  // cut off
      return true;
    }
    if (t[i] == close) return true;
    size_t end = PieceEnd(t, i);
    std::string_view piece = Trim(t.substr(i, end - i));
    // Two commas in a row: "[1,,2]" marks damage for the gap and still gives 1 and 2.
    if (piece.empty()) {
      damaged = true;
    } else {
      each(piece);
    }
    // The piece was cut off by the end of the text; the callback has already had what there is of
    // it.
    if (end >= t.size()) {
      damaged = true;
      return true;
    }
    if (t[end] != ',') {
      // A closing bracket of the other kind ends the walk as well, but counts as damage. Text
      // after the bracket is not looked at.
      if (t[end] != close) damaged = true;
      return true;
    }
    i = end + 1;
  }
}

void AppendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The \uXXXX code unit at t[i] (pointing at the backslash), or -1.
long CodeUnit(std::string_view t, size_t i) {
  // Six characters are needed: the backslash, the u and four digits. The length test comes first,
  // so any `i` may be passed, even one at the end of the text.
  if (i + 6 > t.size() || t[i] != '\\' || t[i + 1] != 'u') return -1;
  long v = 0;
  for (size_t k = 2; k < 6; ++k) {
    int h = HexValue(t[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

std::optional<std::vector<JsonPieces::Member>> JsonPieces::Members(std::string_view text, bool& damaged) {
  std::vector<Member> out;
  bool opened = Walk(text, '{', damaged, [&](std::string_view piece) {
    // Walk passes on no empty piece, so front() is valid here.
    if (piece.front() != '"') {
      damaged = true;
      return;
    }
    size_t keyEnd = SkipString(piece, 0);
    // The key is parsed with its quotes and with exceptions off; a failed parse gives a discarded
    // value, which is_string() below refuses.
    nlohmann::json key = nlohmann::json::parse(piece.substr(0, keyEnd), nullptr, false);
    size_t colon = SkipSpace(piece, keyEnd);
    if (!key.is_string() || colon >= piece.size() || piece[colon] != ':') {
      damaged = true;
      return;
    }
    std::string_view value = Trim(piece.substr(colon + 1));
    if (value.empty()) {
      damaged = true;
      return;
    }
    // Repeated keys are all kept, in order; Find then returns the first.
    out.push_back({key.get<std::string>(), value});
  });
  if (!opened) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string_view>> JsonPieces::Elements(std::string_view text, bool& damaged) {
  std::vector<std::string_view> out;
  if (!Walk(text, '[', damaged, [&](std::string_view piece) { out.push_back(piece); })) return std::nullopt;
  return out;
}

const JsonPieces::Member* JsonPieces::Find(const std::vector<Member>& members, std::string_view key) {
  for (const Member& m : members) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

std::optional<std::string> JsonPieces::MendedString(std::string_view t) {
  if (t.empty() || t.front() != '"') return std::nullopt;
  std::string out;
  // The last quote is left out when skipping the string ends exactly at the end of the text.
  // Otherwise everything after the opening quote is content: "ab"c" gives ab"c". The size test
  // keeps a lone quote from serving as both opening and closing one.
  size_t end = t.size() >= 2 && t.back() == '"' && SkipString(t, 0) == t.size() ? t.size() - 1 : t.size();
  for (size_t i = 1; i < end;) {
    const char c = t[i];
    if (c != '\\') {
      const size_t n = Engine::DecodeUtf8At(t.substr(0, end), i).length;
      // Only one byte is given up before decoding is tried again, so good characters after a bad
      // byte survive. Raw control characters are not allowed inside a JSON string and are replaced
      // too.
      if (n == 0 || static_cast<unsigned char>(c) < 0x20) {
        AppendReplacement(out);
        ++i;
      } else {
        out.append(t.substr(i, n));
        i += n;
      }
      continue;
    }
    if (i + 1 >= end) {
      AppendReplacement(out);
      break;
    }
    const char e = t[i + 1];
    const char* simple = nullptr;
    switch (e) {
      case '"':
        simple = "\"";
        break;
      case '\\':
        simple = "\\";
        break;
      case '/':
        simple = "/";
        break;
      case 'b':
        simple = "\b";
        break;
      case 'f':
        simple = "\f";
        break;
      case 'n':
        simple = "\n";
        break;
      case 'r':
        simple = "\r";
        break;
      case 't':
        simple = "\t";
        break;
      default:
        break;
    }
    if (simple) {
      out += simple;
      i += 2;
      continue;
    }
    const long unit = CodeUnit(t.substr(0, end), i);
    if (unit < 0) {
      AppendReplacement(out);
      i += 2;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = CodeUnit(t.substr(0, end), i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += Engine::EncodeUtf8(static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        i += 12;
        continue;
      }
      AppendReplacement(out);  // a lone high surrogate
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendReplacement(out);  // a lone low surrogate
    } else {
      out += Engine::EncodeUtf8(static_cast<char32_t>(unit));
    }
    i += 6;
  }
  return out;
}

}  // namespace Sdk::Publisher
