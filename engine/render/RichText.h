#pragma once
// Rich-text colour markup of text labels.
//
//   <color=#rrggbb>…</color>     a colour run (hex digits in either case)
//   <color=#rrggbbaa>…</color>   with alpha
//   <color=name>…</color>        a named colour (red, green, blue, yellow, white, black, grey, orange, …)
//
// Runs nest; a closing tag ends the innermost open one and a run left open lasts to the end of the
// text. Anything that is not one of these tags (a lone "<", an unknown tag, a bad colour, a closing
// tag with nothing open) stays in the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct TextRun {
  std::string text;            // UTF-8; may contain line breaks
  std::optional<Color> color;  // empty: the label's own colour
  bool operator==(const TextRun&) const = default;
};

// A piece of a text between its tags, as a view into that text.
struct TextSpan {
  std::string_view text;  // never empty
  std::optional<Color> color;
};

namespace RichText {

// Splits `text` into colour runs (adjacent runs of the same colour are merged; empty runs dropped).
std::vector<TextRun> Parse(std::string_view text);
// The same runs as views into `text`, into reused buffers: a run of Parse is one span or several
// adjacent spans of its colour. `stack` holds the open tags while it parses.
void ParseSpans(std::string_view text, std::vector<TextSpan>& spans, std::vector<Color>& stack);
// "#rrggbb", "#rrggbbaa" or a colour name; empty when it is none of these.
std::optional<Color> ParseColor(std::string_view value);
// The text without its markup.
std::string Strip(std::string_view text);

}  // namespace RichText
}  // namespace Engine
