// Fuzzes the publishing-platform stand-in's stored scores reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/publisher/LocalScoreStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Sdk::Publisher::LocalScoreStore;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto boards = LocalScoreStore::Parse(text)) {
    // Whatever was accepted must come back equal after being written and read again.
    auto again = LocalScoreStore::Parse(LocalScoreStore::Serialize(*boards));
    if (!again || *again != *boards) __builtin_trap();
    for (const auto& [id, entries] : *boards) {
      // Starting at 1 passes over empty boards and boards with a single entry; equal neighbouring
      // scores are allowed.
      for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].score < entries[i].score) __builtin_trap();  // best first
      }
    }
  }
  return 0;
}
