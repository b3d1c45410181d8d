// Every relic's description stays inside its box, on the relic choice's card and in the relic
// detail, at every window scale: the label is laid out at the pixel size it is drawn with there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Relics/RelicBase.h"
#include "Game/State/RelicMap.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "src/Game/BootFixture.h"

namespace {

class RelicCardsTest : public BootTest::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    BootToSignIn();
  }
  // Whether `label` laid out at `k` output pixels per design unit stays inside its box; the sizes
  // in design units otherwise.
  static std::string Overflow(const Engine::Text& label, float k) {
    Engine::TextStyle style = label.StyleFor(k);
    Engine::PixelSize px = Engine::UiSystem::Current()->Texts().Measure(label.GetText(), style);
    Engine::Vec2 box = label.GetNode()->RectSize();
    const float w = static_cast<float>(px.w) / k, h = static_cast<float>(px.h) / k;
    if (w <= box.x + 0.01f && h <= box.y + 0.01f) return "";
    return std::to_string(w) + " x " + std::to_string(h) + " in " + std::to_string(box.x) + " x " +
           std::to_string(box.y) + " at " + std::to_string(style.pixelSize) + " px";
  }
};

TEST_F(RelicCardsTest, EveryDescriptionStaysInsideItsBoxAtEveryWindowScale) {
  auto* loader = Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance();
  std::shared_ptr<Engine::Node> card = loader->Clone(RelicBase::ResPath);
  std::shared_ptr<Engine::Node> detail = loader->Clone(RelicUI::ResPath);
  ASSERT_TRUE(card && detail);
  auto* base = card->GetComponent<RelicBase>();
  auto* popup = detail->GetComponent<RelicUI>();
  ASSERT_TRUE(base && base->Detail && popup && popup->Detail);
  for (RelicId id : RelicMap::GetAllRelicIds()) {
    const OneRelic* relic = RelicMap::GetRelic(id);
    ASSERT_NE(relic, nullptr);
    SCOPED_TRACE(relic->name);
    base->Init(id, nullptr).Forget();
    popup->Detail->SetText(relic->description);
    for (int width : {450, 531, 540, 720, 1080, 1440}) {
      const float k = static_cast<float>(width) / 1080.0f;
      EXPECT_EQ(Overflow(*base->Detail, k), "") << "the card at " << width << " px wide";
      EXPECT_EQ(Overflow(*popup->Detail, k), "") << "the detail at " << width << " px wide";
    }
  }
}

}  // namespace
