#pragma once
// Line breaking for labels: by character (the text is mostly Chinese), with the usual rule that a
// line never starts with closing punctuation ("，", "。", "！", "）", "」", ...) and never ends with
// opening punctuation ("（", "《", "“", ...). "\n", "\r\n" and a lone "\r" break the line.
#include <cstddef>
#include <span>
#include <vector>

namespace Engine {

struct TextLine {
  size_t begin = 0;  // first code point of the line
  size_t end = 0;    // one past the last code point shown on it (line breaks excluded)
  float width = 0;   // sum of the shown code points' advances (trailing spaces not counted)
  bool operator==(const TextLine&) const = default;
};

namespace LineBreaker {

bool IsClosingPunctuation(char32_t c);
bool IsOpeningPunctuation(char32_t c);
inline bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Splits `text` (with one advance per code point) into lines no wider than maxWidth; maxWidth <= 0
// means no wrapping. A single character wider than maxWidth gets a line of its own; closing
// punctuation that cannot move down with a neighbour overhangs the line instead of starting one.
std::vector<TextLine> Break(std::span<const char32_t> text, std::span<const float> advances, float maxWidth);

}  // namespace LineBreaker
}  // namespace Engine
