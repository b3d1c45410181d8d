#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kNotoCjkScFace = 2;
constexpr const char* kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

FontFace FontLibrary::FindFace() {
  if (const char* env = std::getenv("VELTRANE_FONT"); env && *env) {
    if (Exists(env)) {
      int index = 0;
      if (const char* idx = std::getenv("VELTRANE_FONT_INDEX"); idx && *idx) index = std::clamp(std::atoi(idx), 0, 255);
      return {env, index};
    }
    Log::Warning(std::string("VELTRANE_FONT names no font file: ") + env);
  }
  if (Exists(kNotoCjk)) return {kNotoCjk, kNotoCjkScFace};
  if (Exists(kWqyMicroHei)) return {kWqyMicroHei, 0};
  return {};
}

FontLibrary::FontLibrary() : face_(FindFace()) {
  if (TTF_Init() != 0) {
    Log::Error(std::string("font library: ") + TTF_GetError());
    return;
  }
  ttfReady_ = true;
  if (face_.path.empty()) Log::Error("no Chinese font found (install fonts-noto-cjk or set VELTRANE_FONT)");
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, int outline) {
  if (!Available() || failed_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  outline = std::clamp(outline, 0, 64);
  auto key = std::make_pair(pixelSize, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(face_.path.c_str(), pixelSize, face_.index);
  if (!f) {
    Log::Error("cannot open font " + face_.path + ": " + TTF_GetError());
    failed_ = true;
    return nullptr;
  }
  TTF_SetFontKerning(f, 0);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key] = f;
  return f;
}

int FontLibrary::Advance(TTF_Font* font, char32_t cp) {
  if (!font) return 0;
  auto key = std::make_pair(font, cp);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  int minx, maxx, miny, maxy, adv = 0;
  if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
  advances_[key] = adv;
  return adv;
}

std::string FontLibrary::FamilyName() {
  TTF_Font* f = Get(16);
  if (!f) return {};
  const char* name = TTF_FontFaceFamilyName(f);
  return name ? name : "";
}

}  // namespace Engine
