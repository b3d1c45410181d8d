/*
 * Turns one account into a small JSON file and back. Parse first splits the object into members
 * and then parses each value on its own, so a broken nickname does not cost the identifiers. Load
 * adds the file handling and the warnings around Parse, and Save writes what Serialize produces.
 * Create only builds an account in memory; it lasts beyond the run only once the caller passes it
 * to Save. Nothing is cached here, so each Load reads the disk again.
 */
#include "sdk/publisher/LocalAccountStore.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "sdk/publisher/JsonPieces.h"

namespace Sdk::Publisher {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxNicknameBytes = 64;
constexpr size_t kMaxScopes = 16;
// The nickname of a stored account whose own does not read at all.
constexpr const char* kDefaultNickname = "玩家";

// One to 64 ASCII letters, digits, underscores or hyphens. The stored scopes must pass this test
// as well as the two identifiers.
bool IsIdentifier(const Json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return !s.empty() && s.size() <= kMaxIdLength && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
  });
}

// The longest start of `s` of at most `bytes` bytes that ends on a whole character (`s` is valid
// UTF-8).
std::string CutToBytes(const std::string& s, size_t bytes) {
  if (s.size() <= bytes) return s;
  // `s[end]` is the first byte left out; while it continues a character, the cut moves back. With
  // three-byte characters and a limit of 64, byte 64 lies inside the 22nd character, so the cut
  // falls at 63 and 21 characters stay.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

std::string RandomHex(std::random_device& rd, int digits) {
  static const char* kHex = "0123456789abcdef";
  std::string s;
  // The low four bits of each draw pick one digit, so 32 digits carry 128 bits.
  for (int i = 0; i < digits; ++i) s += kHex[rd() & 15];
  return s;
}

}  // namespace

std::filesystem::path LocalAccountStore::FilePath() {
  return Engine::Paths::UserDir() / "sdk" / "publisher-account.json";
}

std::optional<Account> LocalAccountStore::Parse(std::string_view text, bool* mended) {
  bool damaged = false;
  std::optional<std::vector<JsonPieces::Member>> members = JsonPieces::Members(text, damaged);
  if (!members) return std::nullopt;
  const auto member = [&](std::string_view key) {
    const JsonPieces::Member* m = JsonPieces::Find(*members, key);
    // A missing member becomes a discarded value, the same as one that does not parse, so the type
    // checks below refuse both alike.
    return m ? Json::parse(m->value.begin(), m->value.end(), nullptr, false) : Json(Json::value_t::discarded);
  };
  // The identifiers are the account: without them it does not read.
  Json version = member("version");
  // The type is tested as well as the value because the library compares 1.0 and 1 as equal.
  if (!version.is_number_integer() || version != 1) return std::nullopt;
  Json unionId = member("unionId");
  Json openId = member("openId");
  if (!IsIdentifier(unionId) || !IsIdentifier(openId)) return std::nullopt;
  Account a;
  a.unionId = unionId.get<std::string>();
  a.openId = openId.get<std::string>();
  // The rest is mended where it does not read.
  Json nickname = member("nickname");
  if (nickname.is_string() && nickname.get_ref<const std::string&>().size() <= kMaxNicknameBytes) {
    a.nickname = nickname.get<std::string>();
  } else {
    damaged = true;
    // The strict parse keeps nothing of a string it refuses, so mending goes back to the member's
    // raw text. A string that is merely too long also comes this way and is cut; a missing
    // nickname or a number gets the default.
    const JsonPieces::Member* m = JsonPieces::Find(*members, "nickname");
    std::optional<std::string> text = m ? JsonPieces::MendedString(m->value) : std::nullopt;
    a.nickname = text ? CutToBytes(*text, kMaxNicknameBytes) : kDefaultNickname;
  }
  const JsonPieces::Member* scopes = JsonPieces::Find(*members, "scopes");
  std::optional<std::vector<std::string_view>> list =
      scopes ? JsonPieces::Elements(scopes->value, damaged) : std::nullopt;
  // Scopes that are missing or no array leave the account with an empty list instead of refusing
  // it.
  if (!list) damaged = true;
  for (std::string_view piece : list ? *list : std::vector<std::string_view>{}) {
    Json scope = Json::parse(piece.begin(), piece.end(), nullptr, false);
    // Scopes beyond the sixteenth are left out and count as damage, like those of the wrong form.
    if (!IsIdentifier(scope) || a.scopes.size() >= kMaxScopes) {
      damaged = true;
      continue;
    }
    a.scopes.push_back(scope.get<std::string>());
  }
  // Written only when an account is returned; after an early return the caller's flag keeps its
  // old value.
  if (mended) *mended = damaged;
  return a;
}

std::string LocalAccountStore::Serialize(const Account& account) {
  nlohmann::ordered_json j;
  j["version"] = 1;
  j["unionId"] = account.unionId;
  j["openId"] = account.openId;
  j["nickname"] = account.nickname;
  j["scopes"] = account.scopes;
  // With the replace handler, invalid UTF-8 in a field is written as a replacement character; the
  // default handler would throw.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<Account> LocalAccountStore::Load() {
  std::filesystem::path path = FilePath();
  std::error_code ec;
  // Nothing there, or something that is no file (a folder in its place): nobody has signed in,
  // and storing the next account says what stands in the way.
  if (!std::filesystem::exists(path, ec) || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::optional<std::string> text = Engine::ReadFileText(path, kMaxFileBytes);
  bool mended = false;
  // A read that gives no text is treated like text that does not parse: the file is set aside and
  // nobody is signed in.
  std::optional<Account> account = text ? Parse(*text, &mended) : std::nullopt;
  if (!account) {
    // Kept under another name: the next sign-in does not overwrite what it held.
    std::filesystem::path aside = Engine::KeepAside(path);
    Engine::Log::Warning("publisher: the stored account is unreadable; nobody is signed in" +
                         (aside.empty() ? std::string() : " (the file is kept as " + aside.string() + ")"));
  } else if (mended) {
    // Nothing is written back here, so the warning comes again on the next load unless the account
    // has been saved since.
    Engine::Log::Warning("publisher: parts of the stored account in " + path.string() +
                         " are unreadable and were mended or left out; the account is kept");
  }
  return account;
}

bool LocalAccountStore::Save(const Account& account, std::string* why) {
  // With `why`, reporting is the caller's task and no line is logged here.
  if (why) return Engine::WriteFileAtomic(FilePath(), Serialize(account), why);
  if (!Engine::WriteFileAtomic(FilePath(), Serialize(account))) {
    Engine::Log::Error("publisher: the account cannot be stored");
    return false;
  }
  return true;
}

Account LocalAccountStore::Create(std::vector<std::string> scopes) {
  std::random_device rd;
  Account a;
  a.unionId = RandomHex(rd, 32);
  a.openId = RandomHex(rd, 32);
  // The remainder is 0 to 8999, so the number has four digits, 1000 to 9999. Two accounts may
  // share a nickname; the identifiers tell them apart.
  a.nickname = "玩家" + std::to_string(1000 + rd() % 9000);
  a.scopes = std::move(scopes);
  return a;
}

}  // namespace Sdk::Publisher
