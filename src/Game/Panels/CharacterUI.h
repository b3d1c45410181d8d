#pragma once
// The character card, opened by a click on the hero (0) or on the enemy (its level): the hero's
// card explains the interest rule, the enemy's card names the coin reward for beating the level.
// The caller sets Matrix.isPopup before it pushes the card; the card clears it when it is
// destroyed. The close button is bound before anything else, so a card that fails half-way can
// still be closed.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Matrix;

class CharacterUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/CharacterUI.prefab";
  static inline const char* HeroText =
      "<color=#B22222>回合开始时</color>，每<color=#00AA00>10</color>金币产生<color=#00AA00>1</color>金币利息，"
      "最大利息为<color=#00AA00>10</color>。";
  // {0}: the level's base coin reward.
  static inline const char* EnemyText = "打败我，你将获得<color=#00AA00>{0}</color>金币";
  static inline const char* HeroPicture = "Assets/Pellmont/Res/Sprite/Character/Name.png";
  // The card body's local y for the hero's and the enemy's card.
  static constexpr float HeroY = -267;
  static constexpr float EnemyY = 712;

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> characterBg;
  Engine::Ref<Engine::Image> Name;
  Engine::Ref<Engine::Text> Content;
  Engine::Ref<Engine::Button> Close;

  // 0: the hero's card; any other value: the enemy's card of the current level.
  Engine::Task<void> Init(int characterId);
  void OnCloseClick();
  void OnDestroy() override;

 private:
  Engine::Task<void> RunInit(int characterId);
  std::weak_ptr<Matrix> matrix_;
};
