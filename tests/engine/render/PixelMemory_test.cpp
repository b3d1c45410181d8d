#include "engine/render/PixelMemory.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

using namespace Engine;

namespace {

// SDL's allocations keep working through the mapping: blocks from 1 MiB are mapped (calloc's
// zeroed), grow and shrink with their bytes, and go away; small ones and blocks made before are the
// previous allocator's.
TEST(PixelMemory, LargeBlocksAreMappedAndEverythingElseIsAsBefore) {
  void* before = SDL_malloc(3 << 20);  // made before: freed by the allocator that made it
  ASSERT_NE(before, nullptr);
  PixelMemory::Install();
  PixelMemory::Install();
  const int mapped = PixelMemory::MappedBlocks();

  auto* big = static_cast<uint8_t*>(SDL_calloc(2 << 20, 5));  // 10 MiB, a full-screen frame
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(PixelMemory::MappedBlocks(), mapped + 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 64, 0u);
  EXPECT_EQ(big[0] | big[(10 << 20) - 1], 0) << "zeroed";
  for (size_t i = 0; i < (size_t{10} << 20); i += 4096) big[i] = static_cast<uint8_t>(i >> 12);
  big = static_cast<uint8_t*>(SDL_realloc(big, 12 << 20));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big[5 * 4096], 5) << "growing keeps the bytes";
  big = static_cast<uint8_t*>(SDL_realloc(big, 4096 * 8));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big[7 * 4096], 7) << "shrinking keeps the bytes";
  SDL_free(big);

  void* small = SDL_malloc(100);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(PixelMemory::MappedBlocks(), mapped) << "small blocks are not mapped";
  auto* banner = static_cast<uint8_t*>(SDL_malloc(3 << 19));  // 1.5 MiB: mapped, in small pages
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(PixelMemory::MappedBlocks(), mapped + 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(banner) % 64, 0u);
  std::memset(banner, 0x5a, 3 << 19);
  SDL_free(banner);
  EXPECT_EQ(PixelMemory::MappedBlocks(), mapped);
  small = SDL_realloc(small, 4 << 20);
  ASSERT_NE(small, nullptr);
  SDL_free(small);
  SDL_free(before);
  SDL_free(nullptr);

  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2340, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(PixelMemory::MappedBlocks(), mapped + 1) << "a frame's pixels";
  std::memset(frame->pixels, 0xab, static_cast<size_t>(frame->pitch) * frame->h);
  SDL_FreeSurface(frame);
  EXPECT_EQ(PixelMemory::MappedBlocks(), mapped);
}

}  // namespace
