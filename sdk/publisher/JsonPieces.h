#pragma once
// Splits the text of a JSON object or array into its members or elements without judging what is
// inside them, so that the stores' readers can take every piece that reads and leave out only the
// ones that do not (a row with invalid UTF-8, a lone surrogate escape, a value of the wrong kind,
// the cut-off end of a file). Each piece is then parsed on its own, strictly.
//
// Pieces are found by their brackets and commas (strings skipped, escapes honoured); a piece that
// cannot be told apart (a member without a key or a colon, text cut off inside it) sets `damaged`
// and is skipped or given as far as it goes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk::Publisher {

class JsonPieces {
 public:
  struct Member {
    std::string key;         // decoded; members whose key does not read are skipped
    std::string_view value;  // the value's text, trimmed
  };
  // The members of the object that `text` holds (after white space), in their order; none when
  // `text` holds no object.
  static std::optional<std::vector<Member>> Members(std::string_view text, bool& damaged);
  // The elements of the array that `text` holds; none when `text` holds no array.
  static std::optional<std::vector<std::string_view>> Elements(std::string_view text, bool& damaged);
  // The first member named `key`, or null.
  static const Member* Find(const std::vector<Member>& members, std::string_view key);
  // A JSON string's text decoded as far as it reads: invalid UTF-8, lone surrogates and unknown
  // escapes become U+FFFD, so the result is always valid UTF-8. None when `text` is no string.
  static std::optional<std::string> MendedString(std::string_view text);
};

}  // namespace Sdk::Publisher
