#pragma once
// The unit actions on the booted game screen: a cleared board with every wheel slot open, units put
// on places with their views, one action run through the dispatch, and what it did read back as
// text: the enemy's loss and amplification, the hero's health and shield, the coins, the changes of
// the board, the relics, the strikes and the fly texts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Asset/CRC.h"
#include "Asset/Loader.h"
#include "Game/Board/Unit.h"
#include "Game/Effects/Floating.h"
#include "Game/Effects/FloatingMgr.h"
#include "Game/State/UnitPool.h"
#include "engine/core/Random.h"
#include "src/Game/GameScreenFixture.h"

namespace ActionsTest {

// A unit as the board diff writes it.
struct Snapshot {
  std::shared_ptr<UnitActor> unit;
  int64_t attack = 0;
  int64_t saved = 0;
};

class ActionsFixture : public GameScreenTest::GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
    PreloadSpinSounds();
    // The fly texts' templates loaded once, so that every fly takes the same frames.
    for (const char* path : {FloatingMgr::CoinTextPath, FloatingMgr::ShieldTextPath, FloatingMgr::HealthTextPath,
                             FloatingMgr::AttackTextPath, FloatingMgr::DmgAmpTextPath}) {
      std::shared_ptr<Engine::Node> copy = Await(Veltrane::Asset::Loader::Instance()->Clone_Async(path));
      if (copy) copy->Destroy();
    }
    h.Step();
  }

  // An empty board with every wheel slot open; the hero at 50/80 without shield, 10 coins, no relic;
  // a tough enemy without amplification.
  void ClearBoard() {
    for (int place = 0; place < PlayerDB::BoardPlaces; ++place) {
      if (UnitAt(place)) Board()->DestroyUnit(place);
    }
    for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) OpenSlot(slot);
    Player().SetHealthMax(80);
    Player().SetHealth(50);
    Player().SetShield(0);
    Player().SetCoin(10);
    Player().RelicData.clear();
    Player().RelicSet.clear();
    ToughEnemy(1000);
    Enemy().SetDmgAmp(0);
    Enemy().SetAttack(10);
    h.Step();
  }

  // A unit of `id` and `star` with its view at `place`. It stands for as many copies as its star,
  // so its attack is the catalogue's times the star.
  std::shared_ptr<UnitActor> Put(UnitId id, int place, int star = 1, UnitOrigin origin = UnitOrigin::FromPool) {
    if (UnitAt(place)) Board()->DestroyUnit(place);
    auto unit = std::make_shared<UnitActor>(place, UnitMap::Find(id), star, origin);
    unit->originDetail = UnitOriginDetail(origin, star);
    unit->_totalAttack = static_cast<int64_t>(unit->oneUnit->attack) * star;
    GameLogic::Instance()->SetUnitActor(place, unit, true);
    Await(Board()->CreateUnit(unit, Board()->GetUnitSlot(place)));
    return unit;
  }

  // Outside a drag a place holds a record exactly when its slot view holds a unit view.
  static void ExpectViewsInStep() {
    for (int place = 0; place < PlayerDB::BoardPlaces; ++place) {
      UnitSlot* slot = Board()->GetUnitSlot(place);
      EXPECT_EQ(UnitAt(place) != nullptr, slot && slot->GetUnit() != nullptr) << "place " << place;
    }
  }

  // The board as it stands, to compare with later.
  std::vector<Snapshot> Look() {
    std::vector<Snapshot> out;
    for (int place = 0; place < PlayerDB::BoardPlaces; ++place) {
      std::shared_ptr<UnitActor> u = UnitAt(place);
      out.push_back({u, u ? u->TotalAttack() : 0, u ? u->originalAttack : 0});
    }
    return out;
  }
  // What changed on the board since `before`, place by place: "p:-name" (gone), "p:+name★s" (new),
  // "p:old→new★s" (replaced), "p:name a→b" (attack changed), with " (saved s)" for a turn boost.
  static std::string Changes(const std::vector<Snapshot>& before, const std::vector<Snapshot>& after) {
    std::string out;
    auto add = [&out](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    for (size_t p = 0; p < before.size(); ++p) {
      const Snapshot& b = before[p];
      const Snapshot& a = after[p];
      const std::string at = std::to_string(p) + ":";
      if (b.unit == a.unit) {
        if (!a.unit || (a.attack == b.attack && a.saved == b.saved)) continue;
        std::string s =
            at + a.unit->oneUnit->showName + " " + std::to_string(b.attack) + "→" + std::to_string(a.attack);
        if (a.saved != 0) s += " (saved " + std::to_string(a.saved) + ")";
        add(s);
      } else if (!a.unit) {
        add(at + "-" + b.unit->oneUnit->showName);
      } else {
        const std::string made = a.unit->oneUnit->showName + "★" + std::to_string(a.unit->star);
        add(at + (b.unit ? b.unit->oneUnit->showName + "→" : "+") + made);
      }
    }
    return out;
  }

  // Runs a task to its end and then `settle` more frames (for the attack gains still in flight),
  // noting the fly texts that start: "template:text>target".
  void Run(Engine::Task<void> task, int settle = 90) {
    Note();
    for (int i = 0; i < 6000 && !task.IsCompleted(); ++i) {
      h.Step();
      Note();
    }
    ASSERT_TRUE(task.IsCompleted()) << "the action did not end";
    task.Result();
    for (int i = 0; i < settle; ++i) {
      h.Step();
      Note();
    }
  }
  // One unit's action through the dispatch, as the attack sequence runs it.
  void Act(const std::shared_ptr<UnitActor>& unit, SlotList selection, int settle = 90) {
    Run(Battle()->ExecuteUnitAttack(unit, unit->posIndex, std::move(selection)), settle);
  }

  std::vector<std::string> flies;
  void Note() {
    GameUI* screen = Screen();
    Engine::Canvas* canvas = screen ? screen->GetCanvas() : nullptr;
    if (!canvas) return;
    std::vector<Floating*> found;
    canvas->GetNode()->GetComponentsInChildren<Floating>(found);
    for (Floating* f : found) {
      if (f->GetNode()->IsDestroyRequested() || !f->textComponent) continue;
      bool known = false;
      for (const auto& s : seen_) known = known || s.Get() == f;
      if (known) continue;
      seen_.emplace_back(f);
      flies.push_back(f->GetNode()->Name() + ":" + f->textComponent->GetText() + ">" +
                      NameOf(f->targetTransform.Get()));
    }
  }
  static std::string NameOf(const Engine::Node* node) {
    if (!node) return "none";
    if (Screen()->onePlayer && node == Screen()->onePlayer->GetNode()) return "hero";
    if (node == Battle()->one.Get()) return "hero";
    if (node == Battle()->other.Get()) return "enemy";
    if (Screen()->otherPlayer && node == Screen()->otherPlayer->GetNode()) return "enemy";
    for (int p = 0; p < PlayerDB::BoardPlaces; ++p) {
      UnitSlot* slot = Board()->GetUnitSlot(p);
      if (slot && slot->GetNode() == node) return std::to_string(p);
    }
    return node->Name();
  }

  // Copies left in the pool, all kinds together.
  static int PoolTotal() {
    int total = 0;
    for (const auto& [id, kind] : UnitMap::Dic()) total += UnitPool::Instance()->GetUnitCount(id);
    return total;
  }

  // The first draw of Random::Range(min, max) after seeding with `seed`.
  static int FirstDraw(uint64_t seed, int min, int maxExclusive) {
    Engine::Random::Seed(seed);
    return Engine::Random::Range(min, maxExclusive);
  }

 private:
  std::vector<Engine::Ref<Floating>> seen_;
};

// Takes the unit view's template out of the catalogue while it lives.
class UnitTemplateMissing {
 public:
  UnitTemplateMissing() : key_(Veltrane::Asset::CRC::PathKey(Unit::ResPath)) {
    Veltrane::Asset::Loader& loader = *Veltrane::Asset::Loader::Instance();
    auto& assets = *loader.ConfigData()->AssetArray;
    entry_ = assets.at(key_);
    assets.erase(key_);
    if (auto it = loader.AssetDic.find(key_); it != loader.AssetDic.end()) {
      record_ = it->second;
      loader.AssetDic.erase(it);
    }
  }
  ~UnitTemplateMissing() {
    Veltrane::Asset::Loader& loader = *Veltrane::Asset::Loader::Instance();
    (*loader.ConfigData()->AssetArray)[key_] = *entry_;
    if (record_) loader.AssetDic[key_] = record_;
  }
  UnitTemplateMissing(const UnitTemplateMissing&) = delete;
  UnitTemplateMissing& operator=(const UnitTemplateMissing&) = delete;

 private:
  uint32_t key_;
  std::optional<Veltrane::Asset::Config::Asset> entry_;
  std::shared_ptr<Veltrane::Asset::AssetRef> record_;
};

// `text` matches `pattern`, read literally except that "{a|b}" stands for either of a, b.
inline bool MatchesWithChoices(const std::string& text, const std::string& pattern) {
  std::string rx;
  for (char c : pattern) {
    if (c == '{') {
      rx += "(?:";
    } else if (c == '}') {
      rx += ")";
    } else if (c == '|') {
      rx += "|";
    } else if (std::string("\\^$.*+?()[]").find(c) != std::string::npos) {
      rx += std::string("\\") + c;
    } else {
      rx += c;
    }
  }
  return std::regex_match(text, std::regex(rx));
}

}  // namespace ActionsTest
