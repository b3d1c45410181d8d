#pragma once
// Line breaking for labels. Where a line may break is the Unicode line breaking algorithm's answer
// (UAX #14, by Debian's libunibreak, for Chinese): between any two Chinese characters, after spaces,
// never inside a number or a word. On top of it the game's rule: a line never starts with closing
// punctuation ("，", "。", "！", "）", "」", "：", ...), not even after a space, and never ends with
// opening punctuation ("（", "《", "“", ...). "\n", "\r\n" and a lone "\r" break the line. This code
// only fits the runs between opportunities to the width.
#include <cstddef>
#include <cstdint>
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
// Spaces, which draw nothing and do not count at a line's ends.
inline bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// For each code point, whether a line may break after it (before the next one); line breaks and the
// text's end are not counted.
std::vector<bool> BreakOpportunities(std::span<const char32_t> text);

// Buffers a break may reuse from one call to the next (their capacity is kept).
struct BreakScratch {
  std::vector<bool> canBreak;
  std::vector<uint32_t> units;
  std::vector<char> breaks;
};
// BreakOpportunities into `out`.
void BreakOpportunities(std::span<const char32_t> text, std::vector<bool>& out, BreakScratch& scratch);

// Splits `text` (with one advance per code point) into lines no wider than maxWidth; maxWidth <= 0
// means no wrapping. A run with no opportunity that is wider than maxWidth is broken by character;
// a single character wider than maxWidth gets a line of its own; closing punctuation that cannot
// move down with a neighbour overhangs the line instead of starting one.
std::vector<TextLine> Break(std::span<const char32_t> text, std::span<const float> advances, float maxWidth);
// Break into `lines` (cleared first), with reused buffers.
void Break(std::span<const char32_t> text, std::span<const float> advances, float maxWidth,
           std::vector<TextLine>& lines, BreakScratch& scratch);

}  // namespace LineBreaker
}  // namespace Engine
