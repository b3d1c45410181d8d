// Label text from templates, tables and outside files: the rich-text parser, the line breaker and
// the cleaning of what labels show take any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/StringUtil.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // First byte: the line width; the rest: the text.
  float width = static_cast<float>(data[0] % 12);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string plain;
  for (const auto& run : Engine::RichText::Parse(text)) plain += run.text;
  std::vector<char32_t> cps = Engine::DecodeUtf8(plain);
  std::vector<float> advances(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) advances[i] = static_cast<float>(1 + cps[i] % 3);
  auto lines = Engine::LineBreaker::Break(cps, advances, width);
  size_t last = 0;
  for (const auto& l : lines) {
    if (l.begin > l.end || l.end > cps.size() || l.begin < last) __builtin_trap();
    last = l.end;
  }
  // What a label lays out: valid UTF-8 holding only what can be shown, the same when cleaned again.
  std::string shown = Engine::ShownText(plain);
  std::vector<char32_t> shownCps = Engine::DecodeUtf8(shown);
  if (shownCps.size() != cps.size() || Engine::EncodeUtf8(shownCps) != shown) __builtin_trap();
  for (char32_t c : shownCps) {
    if (Engine::ShownCodePoint(c) != c) __builtin_trap();
  }
  return 0;
}
