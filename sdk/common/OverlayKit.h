#pragma once
// Building blocks of the stand-ins' own screens (the video overlay, the sign-in dialog, the
// leaderboard panel): each is a root canvas of its own, kept across scene loads, sorted above
// everything the game shows, in one plain style.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace Sdk::Overlay {

// Far above the game's panels and toasts.
inline constexpr int kSortingOrder = 30000;

inline constexpr Engine::Color kBackdrop = Engine::Color::RGBA8(0, 0, 0, 150);
inline constexpr Engine::Color kPanel = Engine::Color::RGBA8(248, 244, 236);
inline constexpr Engine::Color kInk = Engine::Color::RGBA8(51, 45, 40);
inline constexpr Engine::Color kConfirm = Engine::Color::RGBA8(62, 160, 96);
inline constexpr Engine::Color kNeutral = Engine::Color::RGBA8(150, 146, 140);

// Whether a UI is running that can show a screen of the stand-ins.
bool CanShow();
// A root canvas node with hit testing, covering the design space.
std::shared_ptr<Engine::Node> MakeRoot(const std::string& name, int sortingOrder = kSortingOrder);
// A node stretched over its parent with an image of `color` (a hit target: it stops presses).
Engine::Node* AddFill(Engine::Node* parent, const std::string& name, Engine::Color color);
// A fixed-size area (no picture) placed at `anchoredPosition` from the `anchor` point of its parent.
Engine::Node* AddArea(Engine::Node* parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 anchoredPosition,
                      Engine::Vec2 size);
// A fixed-size box placed at `anchoredPosition` from the `anchor` point of its parent.
Engine::Node* AddBox(Engine::Node* parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 anchoredPosition,
                     Engine::Vec2 size, Engine::Color color);
// A label stretched over its parent (not a hit target).
Engine::Text* AddLabel(Engine::Node* parent, const std::string& name, const std::string& text, int fontSize,
                       Engine::Color color, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
// A button with a caption.
Engine::Button* AddButton(Engine::Node* parent, const std::string& name, const std::string& caption,
                          Engine::Vec2 anchor, Engine::Vec2 anchoredPosition, Engine::Vec2 size, Engine::Color color);

}  // namespace Sdk::Overlay
