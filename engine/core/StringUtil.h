#pragma once
// Text helpers: "{0}"-style formatting and UTF-8 utilities.
#include <cstdint>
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

// Splits UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s);
std::string EncodeUtf8(char32_t cp);
std::string EncodeUtf8(const std::vector<char32_t>& cps);

}  // namespace Engine
