#pragma once
// SDL's large allocations (surfaces and software textures: a full-screen picture is ten megabytes)
// mapped on their own, and the largest in transparent huge pages.
// - Blocks of 64 KiB or more are mapped on their own and given back to the system when freed:
//   pictures come and go as they are shown, and in the general allocator their freed blocks would
//   stay with the process (scattered between smaller ones, or in a worker thread's arena).
// - Fresh memory costs a page fault for every 4 KiB page on first touch; for a 1080 x 2340 frame
//   that is 2,500 faults, several milliseconds at start-up for each picture. Blocks of 2 MiB or
//   more start on a 2 MiB boundary and their whole 2 MiB pages are marked for huge pages.
// Smaller blocks go to the allocator SDL had before. The C allocator is set to do the same for the
// rest of the process's blocks of 256 KiB or more (bundle reads, decoded sound), whoever frees them. Where the system
// gives no huge pages the mapping works as before. Process-wide; any thread.
namespace Engine::PixelMemory {

// Routes SDL's allocations through here from now on. Idempotent; blocks SDL allocated before are
// still freed by the allocator that made them.
void Install();

// How many blocks are mapped here now (tests).
int MappedBlocks();

}  // namespace Engine::PixelMemory
