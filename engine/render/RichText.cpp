/*
 * Turns colour markup into pieces of text with an optional colour. ParseSpans does the scanning:
 * it asks ReadTag about each '<' and keeps the open colours on a stack whose top applies to the
 * text that follows. Parse copies those spans into merged runs, and Strip joins the runs without
 * their colours.
 */
#include "engine/render/RichText.h"

#include <array>
#include <cctype>

namespace Engine::RichText {
namespace {

struct NamedColor {
  const char* name;
  uint32_t rgba;
};
// Values are 0xRRGGBBAA. The array size must match the number of entries, since a spare slot would
// have a null name that ParseColor would then read.
constexpr std::array<NamedColor, 24> kNames{{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},    {"gold", 0xffd700ff},
}};

Color FromRgba(uint32_t v) { return Color::RGBA8((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The casts matter: std::tolower is undefined for negative values, which plain char can give for
// UTF-8 bytes.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A tag at text[pos] ('<'): its kind and length.
enum class Tag { None, Open, Close };
struct TagInfo {
  Tag kind = Tag::None;
  size_t length = 0;
  Color color;
};

// Expects text[pos] to be '<'; kind None means the character is ordinary text. For "<color=red>"
// the '>' is at offset 10, the body is "color=red" and the length is 11, both brackets included.
TagInfo ReadTag(std::string_view text, size_t pos) {
  TagInfo info;
  // No tag we accept is longer than this; looking further would make a text full of '<' cost the
  // square of its length.
  constexpr size_t kMaxTagLength = 64;
  size_t close = text.substr(pos, kMaxTagLength).find('>');
  if (close == std::string_view::npos) return info;
  size_t end = pos + close;
  std::string_view body = text.substr(pos + 1, end - pos - 1);
  if (EqualsNoCase(body, "/color")) {
    info.kind = Tag::Close;
    info.length = end - pos + 1;
    return info;
  }
  constexpr std::string_view prefix = "color=";
  if (body.size() <= prefix.size() || !EqualsNoCase(body.substr(0, prefix.size()), prefix)) return info;
  std::string_view value = body.substr(prefix.size());
  // The size check stops a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  auto c = ParseColor(value);
  if (!c) return info;
  info.kind = Tag::Open;
  info.length = end - pos + 1;
  info.color = *c;
  return info;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view v) {
  if (!v.empty() && v[0] == '#') {
    std::string_view hex = v.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : hex) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = (value << 4) | static_cast<uint32_t>(d);
    }
    // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff.
    if (hex.size() == 6) value = (value << 8) | 0xff;
    return FromRgba(value);
  }
  for (const auto& n : kNames) {
    if (EqualsNoCase(v, n.name)) return FromRgba(n.rgba);
  }
  return std::nullopt;
}

// The spans point into text, so its storage must outlive them. "a<color=red>b</color>c" gives "a"
// without colour, "b" in red and "c" without colour.
void ParseSpans(std::string_view text, std::vector<TextSpan>& spans, std::vector<Color>& stack) {
  spans.clear();
  stack.clear();
  size_t start = 0, i = 0;
  auto current = [&]() -> std::optional<Color> {
    if (stack.empty()) return std::nullopt;
    return stack.back();
  };
  auto append = [&](std::string_view piece) {
    if (!piece.empty()) spans.push_back({piece, current()});
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    TagInfo tag = ReadTag(text, i);
    // A rejected '<' advances by one character only, so a real tag right behind it is still found:
    // in "<<color=red>x" the first '<' stays as text and x is red.
    if (tag.kind == Tag::None || (tag.kind == Tag::Close && stack.empty())) {
      ++i;
      continue;
    }
    // The text before the tag is stored before the stack changes, so it gets the colour that was
    // in force ahead of the tag.
    append(text.substr(start, i - start));
    if (tag.kind == Tag::Open) {
      stack.push_back(tag.color);
    } else {
      stack.pop_back();
    }
    i += tag.length;
    start = i;
  }
  append(text.substr(start));
}

std::vector<TextRun> Parse(std::string_view text) {
  std::vector<TextSpan> spans;
  std::vector<Color> stack;
  ParseSpans(text, spans, stack);
  std::vector<TextRun> runs;
  for (const TextSpan& span : spans) {
    // Nested tags of one colour, or a tag pair around nothing, split text into neighbouring spans
    // of equal colour; they are joined here.
    if (!runs.empty() && runs.back().color == span.color) {
      runs.back().text.append(span.text);
    } else {
      runs.push_back({std::string(span.text), span.color});
    }
  }
  return runs;
}

std::string Strip(std::string_view text) {
  std::string out;
  for (const auto& r : Parse(text)) out += r.text;
  return out;
}

}  // namespace Engine::RichText
