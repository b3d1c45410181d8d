/*
 * Saves a 4 x 3 surface twice to one path while symbolic links sit at temporary-style names beside
 * it, then checks that the links' target is untouched, that the result is a real picture, and that
 * the folder gained nothing else.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SaveSurfacePng, AScreenshotNeverGoesThroughALinkPlantedBesideIt) {
  const fs::path root = fs::temp_directory_path() / ("veltrane-shot-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "user");
  const fs::path shot = root / "user" / "screenshot.png";
  const fs::path outside = root / "outside.png";
  std::ofstream(outside, std::ios::binary) << "outside";
  // The names a screenshot's temporary had: a count from 1, and this process's id.
  for (const std::string& suffix : {std::string(".tmp1"), std::string(".tmp2"), ".tmp" + std::to_string(::getpid())}) {
    fs::create_symlink(outside, shot.string() + suffix);
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 200, 30, 255));
  // The first save creates the screenshot and the second has to replace an existing one, both with
  // the links still in place.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Engine::SaveSurfacePng(surface, shot));
  SDL_FreeSurface(surface);

  EXPECT_EQ(Read(outside), "outside") << "nothing is written outside the folder";
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(shot)));
  SDL_Surface* back = IMG_Load(shot.c_str());
  ASSERT_TRUE(back) << IMG_GetError();
  EXPECT_EQ(back->w, 4);
  EXPECT_EQ(back->h, 3);
  SDL_FreeSurface(back);
  // The iterator lists a link as an entry of its own, so three links and one screenshot make 4; a
  // fifth entry would be a temporary left by either save.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "user"), fs::directory_iterator()), 4)
      << "the screenshot and the three links; no temporary left";
  fs::remove_all(root);
}

}  // namespace
