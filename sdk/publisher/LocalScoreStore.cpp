#include "sdk/publisher/LocalScoreStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Sdk::Publisher {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr size_t kMaxBoards = 64;
constexpr size_t kMaxEntries = 1000;
constexpr size_t kMaxTextBytes = 64;

bool IsShortString(const Json& v, bool allowEmpty) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return (allowEmpty || !s.empty()) && s.size() <= kMaxTextBytes;
}

void SortBoard(std::vector<ScoreEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

}  // namespace

std::filesystem::path LocalScoreStore::FilePath() { return Engine::Paths::UserDir() / "sdk" / "publisher-scores.json"; }

std::optional<LocalScoreStore::Boards> LocalScoreStore::Parse(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer() || *version != 1) return std::nullopt;
  auto boards = j.find("boards");
  if (boards == j.end() || !boards->is_object() || boards->size() > kMaxBoards) return std::nullopt;
  Boards out;
  for (auto it = boards->begin(); it != boards->end(); ++it) {
    if (it.key().empty() || it.key().size() > kMaxTextBytes) return std::nullopt;
    const Json& list = it.value();
    if (!list.is_array() || list.size() > kMaxEntries) return std::nullopt;
    std::vector<ScoreEntry>& entries = out[it.key()];
    for (const Json& e : list) {
      if (!e.is_object()) return std::nullopt;
      auto unionId = e.find("unionId");
      auto nickname = e.find("nickname");
      auto score = e.find("score");
      if (unionId == e.end() || !IsShortString(*unionId, false)) return std::nullopt;
      if (nickname == e.end() || !IsShortString(*nickname, true)) return std::nullopt;
      if (score == e.end() || !score->is_number_integer()) return std::nullopt;
      if (score->is_number_unsigned() && score->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
      ScoreEntry entry{unionId->get<std::string>(), nickname->get<std::string>(), score->get<int64_t>()};
      bool repeated =
          std::any_of(entries.begin(), entries.end(), [&](const ScoreEntry& x) { return x.unionId == entry.unionId; });
      if (repeated) return std::nullopt;
      entries.push_back(std::move(entry));
    }
    SortBoard(entries);
  }
  return out;
}

std::string LocalScoreStore::Serialize(const Boards& boards) {
  nlohmann::ordered_json j;
  j["version"] = 1;
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const auto& [id, entries] : boards) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ScoreEntry& e : entries) {
      list.push_back({{"unionId", e.unionId}, {"nickname", e.nickname}, {"score", e.score}});
    }
    all[id] = std::move(list);
  }
  j["boards"] = std::move(all);
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

LocalScoreStore::Boards LocalScoreStore::Load() {
  std::filesystem::path path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::optional<std::string> text = Engine::ReadFileText(path, kMaxFileBytes);
  std::optional<Boards> boards = text ? Parse(*text) : std::nullopt;
  if (!boards) {
    Engine::Log::Warning("publisher: the stored scores are unreadable; the leaderboards start empty");
    return {};
  }
  return *boards;
}

bool LocalScoreStore::Save(const Boards& boards) {
  if (!Engine::WriteFileAtomic(FilePath(), Serialize(boards))) {
    Engine::Log::Error("publisher: the scores cannot be stored");
    return false;
  }
  return true;
}

bool LocalScoreStore::Record(Boards& boards, const std::string& leaderboardId, const Account& account, int64_t score) {
  if (!boards.count(leaderboardId) && boards.size() >= kMaxBoards) return false;
  std::vector<ScoreEntry>& entries = boards[leaderboardId];
  auto it =
      std::find_if(entries.begin(), entries.end(), [&](const ScoreEntry& e) { return e.unionId == account.unionId; });
  if (it == entries.end()) {
    entries.push_back({account.unionId, account.nickname, score});
  } else {
    it->nickname = account.nickname;
    it->score = std::max(it->score, score);
  }
  SortBoard(entries);
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
  return true;
}

}  // namespace Sdk::Publisher
