/*
 * Fills numbered placeholders and converts between UTF-8 and code points. Decoding rests on
 * DecodeUtf8At, which judges one sequence, and on ForEachCodePoint, which walks a string and
 * replaces what was rejected. Shown text passes each decoded point through ShownCodePoint as well,
 * then may be encoded again through AppendUtf8.
 */
#include "engine/core/StringUtil.h"

namespace Engine {

std::string detail::FormatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and not as the
    // first argument.
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = pattern.find('}', i);
      // Accepts one to three characters between the braces, which keeps index small; "{}" fails
      // the test and is copied as text.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
        bool digits = true;
        size_t index = 0;
        for (size_t k = i + 1; k < close; ++k) {
          if (pattern[k] < '0' || pattern[k] > '9')
            digits = false;
          else
            index = index * 10 + static_cast<size_t>(pattern[k] - '0');
        }
        // When this fails, only the brace is emitted below and the loop copies the rest character
        // by character.
        if (digits && index < args.size()) {
          // The argument is appended without being scanned, so braces inside it stay as they are.
          out += args[index];
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

Utf8Sequence DecodeUtf8At(std::string_view s, size_t i) {
  if (i >= s.size()) return {};
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  char32_t cp;
  size_t length;
  if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F;
    length = 2;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F;
    length = 3;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07;
    length = 4;
  } else {
    return {};
  }
  // Compares with the bytes left; i is below s.size() here, so the subtraction cannot wrap.
  if (length > s.size() - i) return {};
  for (size_t k = 1; k < length; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (cb & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length. The bytes C0 80 decode to 0 with length 2, below the least
  // value 0x80, and are rejected as overlong.
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length};
}

namespace {
// Calls `f` with each code point of `s`, U+FFFD for each byte of what is not UTF-8.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
  for (size_t i = 0; i < s.size();) {
    const Utf8Sequence at = DecodeUtf8At(s, i);
    f(at.length == 0 ? char32_t{0xFFFD} : at.codePoint);
    // Stepping one byte after a failure guarantees progress and finds the next valid start: E2 82
    // 41 gives U+FFFD twice, then "A".
    i += at.length == 0 ? 1 : at.length;
  }
}
}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is enough room for the result.
  out.reserve(s.size());
  ForEachCodePoint(s, [&out](char32_t c) { out.push_back(c); });
  return out;
}

// The mask ignores the plane and the lowest bit, so it matches the last two code points of each
// plane, such as U+1FFFE and U+1FFFF.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || ((c & 0xFFFE) == 0xFFFE && c <= 0x10FFFF); }

char32_t ShownCodePoint(char32_t c, bool keepLineBreaks) {
  constexpr char32_t kReplacement = 0xFFFD;
  // Decoded text holds no surrogates or oversized values, but a direct caller may pass them.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || IsNoncharacter(c)) return kReplacement;
  if (c == U'\n' || c == U'\r') return keepLineBreaks ? c : kReplacement;
  if (c == U'\t') return c;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return kReplacement;  // control characters
  return c;
}

std::vector<char32_t> DecodeShownText(std::string_view s, bool keepLineBreaks) {
  std::vector<char32_t> cps;
  cps.reserve(s.size());
  AppendShownText(s, cps, keepLineBreaks);
  return cps;
}

void AppendShownText(std::string_view s, std::vector<char32_t>& out, bool keepLineBreaks) {
  ForEachCodePoint(s, [&out, keepLineBreaks](char32_t c) { out.push_back(ShownCodePoint(c, keepLineBreaks)); });
}

std::string ShownText(std::string_view s, bool keepLineBreaks) {
  return EncodeUtf8(DecodeShownText(s, keepLineBreaks));
}

std::string EncodeUtf8(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

// The value is not checked, so callers pass a valid code point. U+20AC takes the three-byte branch
// and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf8(std::string& out, std::span<const char32_t> cps) {
  for (char32_t c : cps) AppendUtf8(out, c);
}

std::string EncodeUtf8(const std::vector<char32_t>& cps) {
  std::string out;
  AppendUtf8(out, cps);
  return out;
}

}  // namespace Engine
