#pragma once
// SDL's large allocations (surfaces and software textures: a full-screen picture is ten megabytes)
// in transparent huge pages. Fresh memory costs a page fault for every 4 KiB page on first touch;
// for a 1080 x 2340 frame that is 2,500 faults, several milliseconds at start-up for each picture.
// Blocks of a mebibyte or more are mapped on their own, 2 MiB aligned and marked for huge pages;
// smaller ones go to the allocator SDL had before. Where the system gives no huge pages the
// mapping works as before. Process-wide; any thread.
namespace Engine::PixelMemory {

// Routes SDL's allocations through here from now on. Idempotent; blocks SDL allocated before are
// still freed by the allocator that made them.
void Install();

// How many blocks are mapped here now (tests).
int MappedBlocks();

}  // namespace Engine::PixelMemory
