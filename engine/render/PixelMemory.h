#pragma once
// SDL's large allocations (surfaces and software textures: a full-screen picture is ten megabytes)
// mapped on their own, and the largest in transparent huge pages.
// - Blocks of 1 MiB or more are mapped on their own and given back to the system when freed. (Not
//   smaller ones: the software renderer makes and frees smaller buffers every frame, and a fresh
//   mapping each time costs its page faults again.)
// - Fresh memory costs a page fault for every 4 KiB page on first touch; for a 1080 x 2340 frame
//   that is 2,500 faults, several milliseconds at start-up for each picture. Blocks of 2 MiB or
//   more start on a 2 MiB boundary and their whole 2 MiB pages are marked for huge pages; the part
//   past the last whole one keeps small pages, so a block never holds more than its size rounded up
//   to a page.
// Smaller blocks go to the allocator SDL had before. The C allocator's own threshold for mapping a
// block on its own is fixed at 256 KiB: by default it rises to the largest block freed so far, after
// which big freed blocks (pictures come and go as they are shown) stay with the process, scattered
// in the heap or in a worker thread's arena. Where the system gives no huge pages the mapping works
// as before. Process-wide; any thread.
namespace Engine::PixelMemory {

// Routes SDL's allocations through here from now on. Idempotent; blocks SDL allocated before are
// still freed by the allocator that made them.
void Install();

// How many blocks are mapped here now (tests).
int MappedBlocks();

}  // namespace Engine::PixelMemory
