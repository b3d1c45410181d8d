#pragma once
// The stand-in's local leaderboards, kept in the per-user folder as "sdk/publisher-scores.json":
//   {"version":1,"boards":{"<leaderboard id>":[{"unionId":"...","nickname":"...","score":123}, ...]}}
// Each board keeps the best score of each account, best first. A corrupt file reads as no scores
// and gives one warning; the next stored score replaces it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/publisher/PublisherTypes.h"

namespace Sdk::Publisher {

class LocalScoreStore {
 public:
  using Boards = std::map<std::string, std::vector<ScoreEntry>>;

  static std::filesystem::path FilePath();
  static Boards Load();
  static bool Save(const Boards& boards);

  static std::optional<Boards> Parse(std::string_view text);
  static std::string Serialize(const Boards& boards);

  // Keeps the better of the account's stored score and `score`; the board stays sorted best first
  // and keeps its best 1000 rows. False when a new board would exceed the 64 boards a file holds.
  static bool Record(Boards& boards, const std::string& leaderboardId, const Account& account, int64_t score);
};

}  // namespace Sdk::Publisher
