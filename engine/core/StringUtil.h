#pragma once
// Text helpers: "{0}"-style formatting and UTF-8 utilities.
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

namespace detail {
template <class T>
std::string ToText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    std::ostringstream os;
    os << v;
    return os.str();
  }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Replaces "{0}", "{1}", ... with the arguments; enums enter as numbers; "{{" and "}}" are braces.
// A placeholder without an argument is left as it stands.
template <class... A>
std::string StrFormat(std::string_view pattern, const A&... args) {
  return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

// The UTF-8 sequence at s[i]: its code point and its length in bytes (1 to 4); a length of 0 where
// what stands there is not UTF-8 (a stray or missing continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF) or i is past the end.
struct Utf8Sequence {
  char32_t codePoint = 0;
  size_t length = 0;
};
Utf8Sequence DecodeUtf8At(std::string_view s, size_t i);

// Splits UTF-8 into code points; what is not UTF-8 (a stray or missing continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF) becomes U+FFFD, one for each byte it takes.
std::vector<char32_t> DecodeUtf8(std::string_view s);

// Text as a label shows it, from any bytes: valid Unicode in which noncharacters (U+FFFE, U+FFFF,
// U+FDD0..U+FDEF, ...), control characters other than tab and, unless keepLineBreaks, the line
// breaks "\n" and "\r" are U+FFFD. Labels lay out only such text, so what they measure they draw.
bool IsNoncharacter(char32_t c);
char32_t ShownCodePoint(char32_t c, bool keepLineBreaks = true);
std::vector<char32_t> DecodeShownText(std::string_view s, bool keepLineBreaks = true);
// The same, appended to `out` (whose capacity is reused).
void AppendShownText(std::string_view s, std::vector<char32_t>& out, bool keepLineBreaks = true);
std::string ShownText(std::string_view s, bool keepLineBreaks = true);
std::string EncodeUtf8(char32_t cp);
std::string EncodeUtf8(const std::vector<char32_t>& cps);
// The UTF-8 of a code point or a sequence of them, appended to `out`.
void AppendUtf8(std::string& out, char32_t cp);
void AppendUtf8(std::string& out, std::span<const char32_t> cps);

}  // namespace Engine
