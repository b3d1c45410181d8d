/*
 * Picks one font face and keeps a single SDL_ttf font of it that is resized for each use. The
 * constructor starts SDL_ttf and opens the file on another thread; the first Get collects the
 * result, and Advance and FamilyName go through Get. Because the font is shared, a call with a new
 * size or outline changes it for whoever still holds the pointer.
 */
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
// The size the face is opened at; every use sets its own.
constexpr int kFirstSize = 32;

bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

FontFace FontLibrary::FindFace() {
  if (const char* env = std::getenv("VELTRANE_FONT"); env && *env) {
    if (Exists(env)) {
      int index = 0;
      // atoi turns text that is no number into 0, and the clamp turns 300 into 255.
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
  if (face_.path.empty()) {
    Log::Error("no Chinese font found (install fonts-noto-cjk or set VELTRANE_FONT)");
    return;
  }
  // Nothing else uses the font library until the first Get, which waits for this.
  opening_ = std::async(std::launch::async, [face = face_] {
    TTF_Font* f = TTF_OpenFontIndex(face.path.c_str(), kFirstSize, face.index);
    if (!f) Log::Error("cannot open font " + face.path + ": " + TTF_GetError());
    return f;
  });
}

FontLibrary::~FontLibrary() {
  // Waits for an opening that no Get collected, since that font must be closed too, and before
  // TTF_Quit.
  if (opening_.valid()) font_ = opening_.get();
  if (font_) TTF_CloseFont(font_);
  font_ = nullptr;
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, int outline) {
  if (!Available() || failed_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  outline = std::clamp(outline, 0, 64);
  if (!font_) {
    ++fileOpens_;
    // A future gives its result once; afterwards font_ or failed_ holds the outcome, so a failed
    // opening is not tried again.
    font_ = opening_.valid() ? opening_.get() : nullptr;
    if (!font_) {  // logged by the opening
      failed_ = true;
      return nullptr;
    }
    TTF_SetFontKerning(font_, 0);
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    size_ = kFirstSize;
    outline_ = 0;
  }
  if (size_ != pixelSize) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) {
      Log::Error(std::string("cannot set the font size: ") + TTF_GetError());
      return nullptr;
    }
    // Recorded after success, so a size that failed is tried again next time.
    size_ = pixelSize;
  }
  if (outline_ != outline) {
    TTF_SetFontOutline(font_, outline);
    outline_ = outline;
  }
  return font_;
}

int FontLibrary::Advance(int pixelSize, char32_t cp) {
  // Clamped before the key is built, so 600 and 512 share one entry.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_pair(pixelSize, cp);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  TTF_Font* font = Get(pixelSize, 0);
  // This 0 is not stored, unlike the 0 kept for a glyph without metrics.
  if (!font) return 0;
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
