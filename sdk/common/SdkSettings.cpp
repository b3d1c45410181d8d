/*
 * Builds the SDK settings by layering sources over one SdkSettings value. Load starts from the
 * defaults, applies the packaged file, then the per-user file, then the environment, so a later
 * source wins member by member. File text goes through Apply, which hands each section to a
 * SectionReader; environment variables go through the small Env helpers. Both paths leave the
 * current value alone when a new one is absent or malformed, and warnings name the member or
 * variable but not its value.
 */
#include "sdk/common/SdkSettings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringUtil.h"

namespace Sdk {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxFileBytes = 64 * 1024;
// Ten minutes, 600000 ms; the same limit holds for delays from files and from the environment.
constexpr int kMaxDelayMs = 10 * 60 * 1000;

// Reads the members of one section and collects the names of those of the wrong type.
class SectionReader {
 public:
  // Keeps references to the section and the list, so both must outlive the reader. Every key is
  // noted as not yet asked for, except the "_" notes, which therefore never count as unknown.
  SectionReader(const Json& section, std::string prefix, std::vector<std::string>& bad)
      : section_(section), prefix_(std::move(prefix)), bad_(bad) {
    for (auto it = section_.begin(); it != section_.end(); ++it) {
      if (!it.key().empty() && it.key()[0] == '_') continue;
      known_.push_back(it.key());
    }
  }
  // Whatever no read has asked for by now is reported as unknown. The list is thus complete only
  // after the reader is destroyed, and a new member needs a read call, or files that use it draw a
  // warning.
  ~SectionReader() {
    for (const auto& k : known_) bad_.push_back(prefix_ + k + " (unknown)");
  }

  void String(const char* name, std::string& out) {
    const Json* v = Take(name);
    if (!v) return;
    if (v->is_string())
      out = v->get<std::string>();
    else
      Bad(name);
  }
  void Bool(const char* name, bool& out) {
    const Json* v = Take(name);
    if (!v) return;
    if (v->is_boolean())
      out = v->get<bool>();
    else
      Bad(name);
  }
  // Accepts JSON integers only: 500 passes, while 500.0 and "500" are reported. A number outside
  // min to max is reported too, not clamped, and `out` keeps its value.
  void Int(const char* name, int& out, int64_t min, int64_t max) {
    const Json* v = Take(name);
    if (!v) return;
    if (v->is_number_integer()) {
      // An unsigned value above INT64_MAX would turn negative in a plain cast and might pass a
      // range that admits negatives. Capped at INT64_MAX, it fails the upper bound of every range
      // used here.
      int64_t n = v->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX))
                                          : v->get<int64_t>();
      if (n >= min && n <= max) {
        out = static_cast<int>(n);
        return;
      }
    }
    Bad(name);
  }
  void Order(const char* name, CallbackOrder& out) {
    const Json* v = Take(name);
    if (!v) return;
    if (v->is_string() && *v == "reward-close")
      out = CallbackOrder::RewardThenClose;
    else if (v->is_string() && *v == "close-reward")
      out = CallbackOrder::CloseThenReward;
    else
      Bad(name);
  }
  // Merges into the map: a name already there gets the new identifier, and names this file doesn't
  // mention stay. An entry that is not a string is reported by its full path, such as
  // "ads.placements.CoinReward", and the rest are still read.
  void StringMap(const char* name, std::map<std::string, std::string>& out) {
    const Json* v = Take(name);
    if (!v) return;
    if (!v->is_object()) {
      Bad(name);
      return;
    }
    for (auto it = v->begin(); it != v->end(); ++it) {
      if (it.value().is_string())
        out[it.key()] = it.value().get<std::string>();
      else
        bad_.push_back(prefix_ + name + "." + it.key());
    }
  }
  // Null both when the section is absent and when it is not an object; only the second is
  // reported.
  const Json* Section(const char* name) {
    const Json* v = Take(name);
    if (v && !v->is_object()) {
      Bad(name);
      return nullptr;
    }
    return v;
  }

 private:
  const Json* Take(const char* name) {
    // Struck off before the type is checked, so a member of the wrong type is reported once and
    // not again as unknown.
    std::erase(known_, std::string(name));
    auto it = section_.find(name);
    return it == section_.end() ? nullptr : &*it;
  }
  void Bad(const char* name) { bad_.push_back(prefix_ + name); }

  const Json& section_;
  std::string prefix_;
  std::vector<std::string>& bad_;
  std::vector<std::string> known_;
};

// The fields passed in already hold the result of the earlier sources, and a read writes only on
// success, so a file may give just the members it wants to change.
void ReadAds(const Json& j, AdSettings& ads, std::vector<std::string>& bad) {
  SectionReader r(j, "ads.", bad);
  r.String("appId", ads.appId);
  r.String("appKey", ads.appKey);
  r.StringMap("placements", ads.placements);
  AdBehaviour& b = ads.behaviour;
  r.Bool("fill", b.fill);
  r.Bool("rewarded", b.rewarded);
  r.Order("callbackOrder", b.order);
  r.Int("loadDelayMs", b.loadDelayMs, 0, kMaxDelayMs);
  r.Int("countdownMs", b.countdownMs, 0, kMaxDelayMs);
  r.Int("callbackDelayMs", b.callbackDelayMs, 0, kMaxDelayMs);
  r.Int("retryDelayMs", b.retryDelayMs, 0, kMaxDelayMs);
}

void ReadPublisher(const Json& j, PublisherSettings& pub, std::vector<std::string>& bad) {
  SectionReader r(j, "publisher.", bad);
  r.String("clientId", pub.clientId);
  r.String("clientToken", pub.clientToken);
  r.String("leaderboardId", pub.leaderboardId);
  PublisherBehaviour& b = pub.behaviour;
  // The code may be any int, negative ones included, so the range only guards the narrowing from
  // 64 bits.
  r.Int("complianceCode", b.complianceCode, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  r.String("complianceMessage", b.complianceMessage);
  r.Int("resultDelayMs", b.resultDelayMs, 0, kMaxDelayMs);
  r.Bool("submitSucceeds", b.submitSucceeds);
}

// A missing file is normal and passes silently; one that exists but can't be read, or exceeds the
// size limit, is skipped with a warning.
void ApplyFile(const std::filesystem::path& path, SdkSettings& into, std::string_view source) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::optional<std::string> text = Engine::ReadFileText(path, kMaxFileBytes);
  if (!text) {
    Engine::Log::Warning(Engine::StrFormat("sdk settings: {0} cannot be read or is too large; ignored", source));
    return;
  }
  SdkSettings::Apply(*text, into, source);
}

// A variable set to nothing counts as unset, so the environment can replace a value but not blank
// it.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

void EnvString(const char* name, std::string& out) {
  if (const char* v = Env(name)) out = v;
}

// The words are matched exactly, in lower case: "true" sets the flag, "TRUE" only draws a warning.
void EnvBool(const char* name, bool& out) {
  const char* v = Env(name);
  if (!v) return;
  std::string s(v);
  if (s == "1" || s == "true" || s == "ok")
    out = true;
  else if (s == "0" || s == "false" || s == "fail")
    out = false;
  else
    Engine::Log::Warning(Engine::StrFormat("sdk settings: {0} is not a flag; ignored", name));
}

void EnvInt(const char* name, int& out, int64_t min, int64_t max) {
  const char* v = Env(name);
  if (!v) return;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a stale error would otherwise reject a
  // good number.
  errno = 0;
  long long n = std::strtoll(v, &end, 10);
  // `end == v` means no digits were found, and a character left at `end` means trailing text:
  // "500ms" stops at the "m" and is rejected whole.
  if (errno != 0 || end == v || *end != '\0' || n < min || n > max) {
    Engine::Log::Warning(Engine::StrFormat("sdk settings: {0} is not a number in range; ignored", name));
    return;
  }
  out = static_cast<int>(n);
}

}  // namespace

bool SdkSettings::Apply(std::string_view text, SdkSettings& into, std::string_view source) {
  // With exceptions off, malformed text yields a discarded value, which the next line tests.
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    Engine::Log::Warning(Engine::StrFormat("sdk settings: {0} is not a settings object; ignored", source));
    return false;
  }
  // All reading goes into a copy, which replaces `into` only at the end.
  SdkSettings result = into;
  std::vector<std::string> bad;
  {
    // The inner block destroys this reader before `bad` is examined, so that unknown top-level
    // members make it into the warning.
    SectionReader top(j, "", bad);
    if (const Json* ads = top.Section("ads")) ReadAds(*ads, result.ads, bad);
    if (const Json* pub = top.Section("publisher")) ReadPublisher(*pub, result.publisher, bad);
  }
  if (!bad.empty()) {
    std::string names;
    for (const auto& b : bad) names += (names.empty() ? "" : ", ") + b;
    Engine::Log::Warning(
        Engine::StrFormat("sdk settings: {0}: ignored members of the wrong type or unknown: {1}", source, names));
  }
  into = std::move(result);
  return true;
}

// An underscore goes in only where an upper-case letter follows a lower-case one, and any other
// character that is not a letter or digit becomes one. "CoinReward" and "coin-reward" both end in
// COIN_REWARD, while "ABTest" gives ABTEST.
std::string SdkSettings::PlacementVariable(std::string_view placementName) {
  std::string out = "VELTRANE_AD_PLACEMENT_";
  for (size_t i = 0; i < placementName.size(); ++i) {
    // The character functions are undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    unsigned char c = static_cast<unsigned char>(placementName[i]);
    if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(placementName[i - 1]))) out += '_';
    out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

void SdkSettings::ApplyEnvironment(SdkSettings& into) {
  AdSettings& ads = into.ads;
  EnvString("VELTRANE_AD_APP_ID", ads.appId);
  EnvString("VELTRANE_AD_APP_KEY", ads.appKey);
  // Goes through the placements the files have named, so a variable can change the identifier of a
  // known placement but not add a new one. The files must therefore be applied first.
  for (auto& [name, id] : ads.placements) EnvString(PlacementVariable(name).c_str(), id);
  EnvBool("VELTRANE_AD_FILL", ads.behaviour.fill);
  EnvBool("VELTRANE_AD_REWARDED", ads.behaviour.rewarded);
  if (const char* v = Env("VELTRANE_AD_CALLBACK_ORDER")) {
    std::string s(v);
    if (s == "reward-close")
      ads.behaviour.order = CallbackOrder::RewardThenClose;
    else if (s == "close-reward")
      ads.behaviour.order = CallbackOrder::CloseThenReward;
    else
      Engine::Log::Warning(
          "sdk settings: VELTRANE_AD_CALLBACK_ORDER is neither reward-close nor close-reward; ignored");
  }
  EnvInt("VELTRANE_AD_LOAD_DELAY_MS", ads.behaviour.loadDelayMs, 0, kMaxDelayMs);
  EnvInt("VELTRANE_AD_COUNTDOWN_MS", ads.behaviour.countdownMs, 0, kMaxDelayMs);
  EnvInt("VELTRANE_AD_CALLBACK_DELAY_MS", ads.behaviour.callbackDelayMs, 0, kMaxDelayMs);
  EnvInt("VELTRANE_AD_RETRY_DELAY_MS", ads.behaviour.retryDelayMs, 0, kMaxDelayMs);

  PublisherSettings& pub = into.publisher;
  EnvString("VELTRANE_PUBLISHER_CLIENT_ID", pub.clientId);
  EnvString("VELTRANE_PUBLISHER_CLIENT_TOKEN", pub.clientToken);
  EnvString("VELTRANE_LEADERBOARD_ID", pub.leaderboardId);
  EnvInt("VELTRANE_PUBLISHER_COMPLIANCE_CODE", pub.behaviour.complianceCode, std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max());
  EnvString("VELTRANE_PUBLISHER_COMPLIANCE_MESSAGE", pub.behaviour.complianceMessage);
  EnvInt("VELTRANE_PUBLISHER_RESULT_DELAY_MS", pub.behaviour.resultDelayMs, 0, kMaxDelayMs);
  EnvBool("VELTRANE_PUBLISHER_SUBMIT", pub.behaviour.submitSucceeds);
}

SdkSettings SdkSettings::Load() {
  SdkSettings s;
  ApplyFile(Engine::Paths::PackagedDir() / kFileName, s, "packaged sdk.json");
  ApplyFile(Engine::Paths::UserDir() / kFileName, s, "per-user sdk.json");
  ApplyEnvironment(s);
  return s;
}

}  // namespace Sdk
