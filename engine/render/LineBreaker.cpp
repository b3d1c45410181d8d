#include "engine/render/LineBreaker.h"

#include <linebreak.h>

#include <algorithm>
#include <type_traits>

namespace Engine::LineBreaker {
namespace {

constexpr char32_t kClosing[] = {
    U'，', U'。', U'！', U'？', U'、', U'：', U'；', U'）', U'》', U'」', U'』', U'”',  U'’',
    U'〉', U'】', U'〕', U'〗', U'｝', U'］', U'…',  U'·',  U'～', U'％', U'．', U'・', U'ー',
    U'々', U'〃', U',',  U'.',  U'!',  U'?',  U':',  U';',  U')',  U']',  U'}',  U'%',
};
constexpr char32_t kOpening[] = {
    U'（', U'《', U'「', U'『', U'“', U'‘', U'〈', U'【', U'〔', U'〖', U'｛', U'［', U'(', U'[', U'{',
};

}  // namespace

std::vector<bool> BreakOpportunities(std::span<const char32_t> text) {
  std::vector<bool> out;
  BreakScratch scratch;
  BreakOpportunities(text, out, scratch);
  return out;
}

void BreakOpportunities(std::span<const char32_t> text, std::vector<bool>& out, BreakScratch& scratch) {
  static_assert(std::is_same_v<utf32_t, uint32_t>);
  const size_t n = text.size();
  out.assign(n, false);
  if (n == 0) return;
  static const bool ready = (init_linebreak(), true);
  (void)ready;
  // The library takes 0xFFFF for the end of the text (and stops on an assertion when it meets it
  // inside one); it is given only scalar values other than that.
  std::vector<uint32_t>& units = scratch.units;
  units.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    units[i] = scalar && c != 0xFFFF ? c : 0xFFFD;
  }
  std::vector<char>& brks = scratch.breaks;
  brks.resize(n);
  set_linebreaks_utf32(units.data(), n, "zh", brks.data());
  for (size_t i = 0; i + 1 < n; ++i) {
    bool allowed = brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK;
    // The game's rule over the standard's: a closing mark never starts a line, even after a space,
    // and an opening mark never ends one. Line breaks are the caller's.
    if (IsClosingPunctuation(text[i + 1]) || IsOpeningPunctuation(text[i])) allowed = false;
    if (IsLineBreak(text[i]) || IsLineBreak(text[i + 1])) allowed = false;
    out[i] = allowed;
  }
}

bool IsClosingPunctuation(char32_t c) {
  return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}
bool IsOpeningPunctuation(char32_t c) {
  return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

std::vector<TextLine> Break(std::span<const char32_t> text, std::span<const float> advances, float maxWidth) {
  std::vector<TextLine> lines;
  BreakScratch scratch;
  Break(text, advances, maxWidth, lines, scratch);
  return lines;
}

void Break(std::span<const char32_t> text, std::span<const float> advances, float maxWidth,
           std::vector<TextLine>& lines, BreakScratch& scratch) {
  lines.clear();
  const size_t n = text.size();
  auto adv = [&](size_t i) { return i < advances.size() ? advances[i] : 0.0f; };
  auto widthOf = [&](size_t b, size_t e) {
    while (e > b && IsSpace(text[e - 1])) --e;  // trailing spaces do not count
    float w = 0;
    for (size_t i = b; i < e; ++i) w += adv(i);
    return w;
  };
  auto emit = [&](size_t b, size_t e) { lines.push_back({b, e, widthOf(b, e)}); };
  auto skipSpaces = [&](size_t b) {
    while (b < n && IsSpace(text[b])) ++b;
    return b;
  };
  // Whether a line wrapped before b would start with a closing mark.
  auto closingStarts = [&](size_t b) {
    b = skipSpaces(b);
    return b < n && IsClosingPunctuation(text[b]);
  };
  const bool wrap = maxWidth > 0;
  const float limit = maxWidth + 0.01f;
  std::vector<bool>& canBreak = scratch.canBreak;
  if (wrap) {
    BreakOpportunities(text, canBreak, scratch);
  } else {
    canBreak.assign(n, false);
  }

  size_t begin = 0, i = 0;
  float width = 0;
  size_t lastBreak = 0;  // the last break opportunity after the line's start (0: none yet)
  while (i < n) {
    char32_t c = text[i];
    if (IsLineBreak(c)) {
      emit(begin, i);
      i += (c == U'\r' && i + 1 < n && text[i + 1] == U'\n') ? 2 : 1;
      begin = i;
      width = 0;
      lastBreak = 0;
      continue;
    }
    // Spaces may run past the edge; they are not drawn at a line's end.
    if (!wrap || IsSpace(c) || i == begin || width + adv(i) <= limit) {
      width += adv(i);
      if (canBreak[i]) lastBreak = i + 1;
      ++i;
      continue;
    }
    // c does not fit: break at the last opportunity on this line.
    size_t brk = lastBreak;
    if (brk <= begin) {
      // None (a run wider than the line): break before c, moved back so that no closing mark starts
      // the next line (spaces there are dropped, so a mark after them would) and no opening mark
      // ends this one.
      brk = i;
      while (brk > begin + 1 && (closingStarts(brk) || IsOpeningPunctuation(text[brk - 1]))) --brk;
      if (closingStarts(brk)) {
        // Nothing can move down with it: let the closing marks (and spaces between them) overhang
        // this line.
        brk = i;
        while (closingStarts(brk)) brk = skipSpaces(brk) + 1;
      }
    }
    emit(begin, brk);
    begin = skipSpaces(brk);  // a wrapped line does not start with spaces
    // Overhanging marks may reach a line break: it ends the line just emitted, not a new empty one.
    if (begin < n && IsLineBreak(text[begin]))
      begin += (text[begin] == U'\r' && begin + 1 < n && text[begin + 1] == U'\n') ? 2 : 1;
    i = begin;
    width = 0;
    lastBreak = 0;
  }
  if (begin < n || lines.empty() || (n > 0 && IsLineBreak(text[n - 1]))) emit(begin, n);
}

}  // namespace Engine::LineBreaker
