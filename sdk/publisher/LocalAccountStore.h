#pragma once
// The stand-in's local account, kept in the per-user folder as "sdk/publisher-account.json":
//   {"version":1,"unionId":"...","openId":"...","nickname":"...","scopes":["basic_info"]}
// Only identifiers are stored, never a token. A missing file means nobody has signed in. The
// identifiers are the account: a file without them (or not an object of version 1) counts as
// nobody signed in, gives one warning and is kept aside under another name (Engine::KeepAside)
// for the next sign-in not to overwrite it. The rest is mended where it does not read (a nickname
// too long, not valid UTF-8 or with a lone surrogate escape; scopes of the wrong kind), with one
// warning, and the account is kept.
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

  // The file format, exposed for tests and the fuzzer: none without the identifiers; `mended`
  // (when given) tells whether anything else had to be mended or left out.
  static std::optional<Account> Parse(std::string_view text, bool* mended = nullptr);
  static std::string Serialize(const Account& account);

  // A new local account with fresh random identifiers (not drawn from the game's seeded random).
  static Account Create(std::vector<std::string> scopes);
};

}  // namespace Sdk::Publisher
