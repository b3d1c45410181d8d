// Linked into the game only in sanitizer builds. LeakSanitizer looks for leaks when the process
// ends, and names a leak's library only if that library is still loaded then: the graphics driver
// that SDL loads for the window is unloaded when the window closes, so its leaks would show as
// "<unknown module>" and could not be told from ours. Libraries are kept loaded instead (dlclose
// does nothing), so every leak is named and scripts/lsan.supp can tell system libraries' apart.
extern "C" int dlclose(void*) { return 0; }
