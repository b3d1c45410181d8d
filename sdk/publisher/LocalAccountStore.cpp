#include "sdk/publisher/LocalAccountStore.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Sdk::Publisher {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxNicknameBytes = 64;
constexpr size_t kMaxScopes = 16;

bool IsIdentifier(const Json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return !s.empty() && s.size() <= kMaxIdLength && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
  });
}

std::string RandomHex(std::random_device& rd, int digits) {
  static const char* kHex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < digits; ++i) s += kHex[rd() & 15];
  return s;
}

}  // namespace

std::filesystem::path LocalAccountStore::FilePath() {
  return Engine::Paths::UserDir() / "sdk" / "publisher-account.json";
}

std::optional<Account> LocalAccountStore::Parse(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer() || *version != 1) return std::nullopt;
  auto unionId = j.find("unionId");
  auto openId = j.find("openId");
  auto nickname = j.find("nickname");
  auto scopes = j.find("scopes");
  if (unionId == j.end() || !IsIdentifier(*unionId)) return std::nullopt;
  if (openId == j.end() || !IsIdentifier(*openId)) return std::nullopt;
  if (nickname == j.end() || !nickname->is_string() ||
      nickname->get_ref<const std::string&>().size() > kMaxNicknameBytes) {
    return std::nullopt;
  }
  if (scopes == j.end() || !scopes->is_array() || scopes->size() > kMaxScopes) return std::nullopt;
  Account a;
  a.unionId = unionId->get<std::string>();
  a.openId = openId->get<std::string>();
  a.nickname = nickname->get<std::string>();
  for (const Json& s : *scopes) {
    if (!IsIdentifier(s)) return std::nullopt;
    a.scopes.push_back(s.get<std::string>());
  }
  return a;
}

std::string LocalAccountStore::Serialize(const Account& account) {
  nlohmann::ordered_json j;
  j["version"] = 1;
  j["unionId"] = account.unionId;
  j["openId"] = account.openId;
  j["nickname"] = account.nickname;
  j["scopes"] = account.scopes;
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<Account> LocalAccountStore::Load() {
  std::filesystem::path path = FilePath();
  std::error_code ec;
  // Nothing there, or something that is no file (a folder in its place): nobody has signed in,
  // and storing the next account says what stands in the way.
  if (!std::filesystem::exists(path, ec) || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::optional<std::string> text = Engine::ReadFileText(path, kMaxFileBytes);
  std::optional<Account> account = text ? Parse(*text) : std::nullopt;
  if (!account) Engine::Log::Warning("publisher: the stored account is unreadable; nobody is signed in");
  return account;
}

bool LocalAccountStore::Save(const Account& account, std::string* why) {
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
  a.nickname = "玩家" + std::to_string(1000 + rd() % 9000);
  a.scopes = std::move(scopes);
  return a;
}

}  // namespace Sdk::Publisher
