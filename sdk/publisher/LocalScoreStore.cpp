/*
 * Reads, writes and updates score boards held as a map from board identifier to a sorted list of
 * rows. Parse and Record both keep one row per account, order rows best first and apply the same
 * limits on boards and rows. Record changes only the map it is given; the caller decides whether
 * to pass it to Save. Load wraps Parse with the file handling and the warnings.
 */
#include "sdk/publisher/LocalScoreStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringUtil.h"
#include "sdk/publisher/JsonPieces.h"

namespace Sdk::Publisher {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr size_t kMaxBoards = 64;
constexpr size_t kMaxEntries = 1000;
// One limit for board identifiers, account identifiers and nicknames, counted in bytes and not in
// characters.
constexpr size_t kMaxTextBytes = 64;

bool IsShortString(const Json& v, bool allowEmpty) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return (allowEmpty || !s.empty()) && s.size() <= kMaxTextBytes;
}

void SortBoard(std::vector<ScoreEntry>& entries) {
  // The sort is stable, so rows with equal scores keep their order and a newly added row goes
  // below those it ties with.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

}  // namespace

std::filesystem::path LocalScoreStore::FilePath() { return Engine::Paths::UserDir() / "sdk" / "publisher-scores.json"; }

std::optional<ScoreEntry> LocalScoreStore::ParseRow(std::string_view text) {
  Json e = Json::parse(text.begin(), text.end(), nullptr, false);
  if (e.is_discarded() || !e.is_object()) return std::nullopt;
  auto unionId = e.find("unionId");
  auto nickname = e.find("nickname");
  auto score = e.find("score");
  if (unionId == e.end() || !IsShortString(*unionId, false)) return std::nullopt;
  if (nickname == e.end() || !IsShortString(*nickname, true)) return std::nullopt;
  if (score == e.end() || !score->is_number_integer()) return std::nullopt;
  // The library holds a parsed non-negative integer as unsigned. One above INT64_MAX, such as
  // 9223372036854775808, would turn negative when read as int64_t, so the row is refused first.
  if (score->is_number_unsigned() && score->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return ScoreEntry{unionId->get<std::string>(), nickname->get<std::string>(), score->get<int64_t>()};
}

std::optional<LocalScoreStore::Boards> LocalScoreStore::Parse(std::string_view text, int* dropped) {
  bool damaged = false;
  int left = 0;
  std::optional<std::vector<JsonPieces::Member>> top = JsonPieces::Members(text, damaged);
  if (!top) return std::nullopt;
  const JsonPieces::Member* version = JsonPieces::Find(*top, "version");
  const JsonPieces::Member* boards = JsonPieces::Find(*top, "boards");
  if (!version || !boards) return std::nullopt;
  Json v = Json::parse(version->value.begin(), version->value.end(), nullptr, false);
  if (!v.is_number_integer() || v != 1) return std::nullopt;
  std::optional<std::vector<JsonPieces::Member>> lists = JsonPieces::Members(boards->value, damaged);
  if (!lists) return std::nullopt;
  Boards out;
  for (const JsonPieces::Member& list : *lists) {
    std::optional<std::vector<std::string_view>> rows = JsonPieces::Elements(list.value, damaged);
    // A board refused here counts as one piece left out, however many rows it has. The limit
    // applies to new identifiers only: a board listed twice has its rows merged into the first.
    if (list.key.empty() || list.key.size() > kMaxTextBytes || !rows ||
        (!out.count(list.key) && out.size() >= kMaxBoards)) {
      ++left;
      continue;
    }
    // The board is created before its rows are read, so one without any readable row stays as an
    // empty board and counts towards the limit.
    std::vector<ScoreEntry>& entries = out[list.key];
    for (std::string_view row : *rows) {
      std::optional<ScoreEntry> entry = ParseRow(row);
      if (!entry) {
        ++left;
        continue;
      }
      auto same = std::find_if(entries.begin(), entries.end(),
                               [&](const ScoreEntry& x) { return x.unionId == entry->unionId; });
      if (same == entries.end()) {
        entries.push_back(std::move(*entry));
        continue;
      }
      ++left;  // one account twice: its best stays
      // The whole row is replaced, so the nickname comes from the better score. On a tie the
      // earlier row stays.
      if (entry->score > same->score) *same = std::move(*entry);
    }
    // Sorting has to come before the cut, so that the lowest scores go: of 1003 rows the last
    // three are dropped and added to `left`.
    SortBoard(entries);
    if (entries.size() > kMaxEntries) {
      left += static_cast<int>(entries.size() - kMaxEntries);
      entries.resize(kMaxEntries);
    }
  }
  // Damage that cost no counted row, such as a missing closing bracket, still gives 1, so that
  // Load warns about it.
  if (damaged && left == 0) left = 1;  // something that was no row at all
  if (dropped) *dropped = left;
  return out;
}

std::string LocalScoreStore::Serialize(const Boards& boards) {
  nlohmann::ordered_json j;
  j["version"] = 1;
  // An explicit object, because an unset value is written as null: with no boards, Parse would
  // then refuse the whole file. The array for each board is explicit for the same reason, as an
  // empty board written as null would be dropped.
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const auto& [id, entries] : boards) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ScoreEntry& e : entries) {
      // The list of key and value pairs becomes one object with three members.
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
  // A missing file is the normal first start and gives empty boards without a warning.
  if (!std::filesystem::exists(path, ec) || !std::filesystem::is_regular_file(path, ec)) return {};
  std::optional<std::string> text = Engine::ReadFileText(path, kMaxFileBytes);
  int dropped = 0;
  std::optional<Boards> boards = text ? Parse(*text, &dropped) : std::nullopt;
  if (!boards) {
    // Kept under another name: the next stored score does not overwrite what it held.
    std::filesystem::path aside = Engine::KeepAside(path);
    Engine::Log::Warning("publisher: the stored scores are unreadable; the leaderboards start empty" +
                         (aside.empty() ? std::string() : " (the file is kept as " + aside.string() + ")"));
    return {};
  }
  if (dropped > 0) {
    Engine::Log::Warning(Engine::StrFormat(
        "publisher: {0} unreadable part(s) of the stored scores in {1} are left out; the other rows are kept", dropped,
        path.string()));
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
  // Tested before the lookup below, since operator[] would already have added the board.
  if (!boards.count(leaderboardId) && boards.size() >= kMaxBoards) return false;
  std::vector<ScoreEntry>& entries = boards[leaderboardId];
  auto it =
      std::find_if(entries.begin(), entries.end(), [&](const ScoreEntry& e) { return e.unionId == account.unionId; });
  if (it == entries.end()) {
    entries.push_back({account.unionId, account.nickname, score});
  } else {
    // The nickname is updated even when the new score is lower: with 500 stored, submitting 300
    // keeps 500 under the current nickname.
    it->nickname = account.nickname;
    it->score = std::max(it->score, score);
  }
  SortBoard(entries);
  // At most one row is over the limit here. It may be the one just added, when 1000 others rank
  // above it; the result is still true.
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
  return true;
}

}  // namespace Sdk::Publisher
