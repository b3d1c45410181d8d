// Fuzzes the publishing-platform stand-in's stored account reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/publisher/LocalAccountStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Sdk::Publisher::LocalAccountStore;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto account = LocalAccountStore::Parse(text)) {
    // Whatever parses must serialise back to the same account.
    auto again = LocalAccountStore::Parse(LocalAccountStore::Serialize(*account));
    if (!again || *again != *account) __builtin_trap();
  }
  return 0;
}
