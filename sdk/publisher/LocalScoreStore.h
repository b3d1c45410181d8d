#pragma once
// The stand-in's local leaderboards, kept in the per-user folder as "sdk/publisher-scores.json":
//   {"version":1,"boards":{"<leaderboard id>":[{"unionId":"...","nickname":"...","score":123}, ...]}}
// Each board keeps the best score of each account, best first. The file is read row by row: a
// row that does not read (a nickname too long or not valid UTF-8, a lone surrogate escape, a
// score of the wrong kind) is left out with one warning for the file, and the others are kept. A
// file that does not read at all (not an object of version 1 with boards) reads as no scores with
// one warning and is kept aside under another name (Engine::KeepAside) for the next stored score
// not to overwrite it.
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

  // None when the file does not read at all; otherwise the rows that read, with `dropped` (when
  // given) the count of pieces left out.
  static std::optional<Boards> Parse(std::string_view text, int* dropped = nullptr);
  // One row {"unionId":..., "nickname":..., "score":...}, strictly; none when it does not read.
  static std::optional<ScoreEntry> ParseRow(std::string_view text);
  static std::string Serialize(const Boards& boards);

  // Keeps the better of the account's stored score and `score`; the board stays sorted best first
  // and keeps its best 1000 rows. False when a new board would exceed the 64 boards a file holds.
  static bool Record(Boards& boards, const std::string& leaderboardId, const Account& account, int64_t score);
};

}  // namespace Sdk::Publisher
