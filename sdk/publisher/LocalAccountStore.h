#pragma once
// The stand-in's local account, kept in the per-user folder as "sdk/publisher-account.json":
//   {"version":1,"unionId":"...","openId":"...","nickname":"...","scopes":["basic_info"]}
// Only identifiers are stored, never a token. A missing file means nobody has signed in; a corrupt
// one counts the same and gives one warning.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/publisher/PublisherTypes.h"

namespace Sdk::Publisher {

class LocalAccountStore {
 public:
  static std::filesystem::path FilePath();
  static std::optional<Account> Load();
  // Written atomically; false when it cannot be written, with `why` saying what stood in the way
  // (or, without `why`, an error line).
  static bool Save(const Account& account, std::string* why = nullptr);

  // The file format, exposed for tests and the fuzzer: Parse refuses anything malformed.
  static std::optional<Account> Parse(std::string_view text);
  static std::string Serialize(const Account& account);

  // A new local account with fresh random identifiers (not drawn from the game's seeded random).
  static Account Create(std::vector<std::string> scopes);
};

}  // namespace Sdk::Publisher
