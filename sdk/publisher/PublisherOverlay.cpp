/*
 * Builds the sign-in question and the score list as node trees and passes the player's response to
 * the callback given with each. Both Show methods destroy an earlier dialog of their kind, build a
 * new root and remember it in a Ref member. The button listeners capture their own state and never
 * `this`, so they don't depend on the overlay object. Destroying or replacing a dialog doesn't
 * itself call its callback; only a button press does.
 */
#include "sdk/publisher/PublisherOverlay.h"

#include <algorithm>

#include "engine/core/StringUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "sdk/common/OverlayKit.h"

namespace Sdk::Publisher {

using namespace Engine;

namespace {

constexpr float kRowHeight = 110;
constexpr float kRowSpacing = 12;

// A scope other than the basic one appears as its raw identifier, and an empty list gives empty
// text.
std::string DescribeScopes(const std::vector<std::string>& scopes) {
  std::string out;
  for (const std::string& s : scopes) {
    if (!out.empty()) out += "、";
    out += s == kScopeBasicInfo ? "你的公开信息（昵称、头像）" : s;
  }
  return out;
}

// A dimmed full-screen layer with a panel in the middle; returns the panel.
Node* MakeDialog(const std::shared_ptr<Node>& root, Vec2 panelSize) {
  Overlay::AddFill(root.get(), "Backdrop", Overlay::kBackdrop);
  return Overlay::AddBox(root.get(), "Panel", {0.5f, 0.5f}, {0, 0}, panelSize, Overlay::kPanel);
}

// With the offsets 170 and 30 used in AddRow, the two widths add up to 880, the row width that
// ShowLeaderboard passes, so one can grow only if the other shrinks.
constexpr float kNicknameWidth = 480;
constexpr float kScoreWidth = 200;
constexpr int kSmallestScoreSize = 12;

// A label that keeps to one line, as its text is written (no colour tags).
Text* AddLineLabel(Node* box, const std::string& text, int fontSize, TextAnchor alignment) {
  Text* label = Overlay::AddLabel(box, "Text", text, fontSize, Overlay::kInk, alignment);
  label->SetWrap(false);
  label->SetSupportRichText(false);
  return label;
}

// Measures the label as it stands, so a candidate text or size has to be set on it before asking.
bool Fits(const Text* label, float width) { return label->PreferredSize().x <= width; }

// A name too long for its box ends in "…" where it stops fitting.
void ShortenToFit(Text* label, float width) {
  if (Fits(label, width)) return;
  // Cutting between code points keeps a multi-byte UTF-8 character from being split. The copy is
  // needed because each trial overwrites the label's text.
  const std::vector<char32_t> cps = DecodeUtf8(label->GetText());
  auto shortened = [&](size_t n) { return EncodeUtf8(std::vector<char32_t>(cps.begin(), cps.begin() + n)) + "…"; };
  // The whole name already failed without the "…", so hi starts as too long; lo = 0 is accepted
  // untested. With 10 code points of which 5 fit, mid runs 5 (fits), 7 and 6 (too wide), leaving
  // lo = 5.
  size_t lo = 0, hi = cps.size();  // the longest prefix that fits is in [lo, hi)
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    label->SetText(shortened(mid));
    (Fits(label, width) ? lo : hi) = mid;
  }
  // The last trial may have been a prefix that was too wide, as with 6 in that example, so the
  // best one is set again.
  label->SetText(shortened(lo));
}

// A number is shown whole: a long one is set smaller until it fits.
void ShrinkToFit(Text* label, float width) {
  // The first guess scales the size by the ratio of widths: 44 at 260 wide becomes 33 for a width
  // of 200. Text width need not follow the size exactly, so single steps finish the job, stopping
  // at kSmallestScoreSize.
  float w = label->PreferredSize().x;
  if (w <= width) return;
  int size = std::max(kSmallestScoreSize, static_cast<int>(label->FontSize() * width / w));
  label->SetFontSize(size);
  while (size > kSmallestScoreSize && !Fits(label, width)) label->SetFontSize(--size);
}

void AddRow(Node* list, int rank, const ScoreEntry& entry, float width) {
  Color shade = rank % 2 ? Color::RGBA8(236, 230, 218) : Color::RGBA8(244, 239, 230);
  Node* row =
      Overlay::AddBox(list, StrFormat("LeaderboardRow{0}", rank), {0.5f, 1}, {0, 0}, {width, kRowHeight}, shade);
  row->GetComponent<Image>()->SetRaycastTarget(false);  // presses reach the scroll view
  Node* rankBox = Overlay::AddArea(row, "Rank", {0, 0.5f}, {20, 0}, {120, kRowHeight});
  Overlay::AddLabel(rankBox, "Text", std::to_string(rank), 44, Overlay::kInk);
  // Nicknames come from other players: one line of their row, whatever they hold.
  Node* nameBox = Overlay::AddArea(row, "Nickname", {0, 0.5f}, {170, 0}, {kNicknameWidth, kRowHeight});
  Text* name = AddLineLabel(nameBox, ShownText(entry.nickname, false), 40, TextAnchor::MiddleLeft);
  ShortenToFit(name, kNicknameWidth);
  Node* scoreBox = Overlay::AddArea(row, "Score", {1, 0.5f}, {-30, 0}, {kScoreWidth, kRowHeight});
  Text* score = AddLineLabel(scoreBox, std::to_string(entry.score), 44, TextAnchor::MiddleRight);
  ShrinkToFit(score, kScoreWidth);
}

}  // namespace

// A dialog that is already gone reads as null through its Ref and is skipped.
PublisherOverlay::~PublisherOverlay() {
  if (Node* n = signIn_.Get()) n->Destroy();
  if (Node* n = leaderboard_.Get()) n->Destroy();
}

void PublisherOverlay::ShowSignInConfirm(const std::vector<std::string>& scopes, std::function<void(bool)> done) {
  if (Node* old = signIn_.Get()) old->Destroy();
  std::shared_ptr<Node> root = Overlay::MakeRoot("SdkSignInDialog");
  signIn_ = root;
  Node* panel = MakeDialog(root, {860, 620});
  Node* title = Overlay::AddArea(panel, "Title", {0.5f, 1}, {0, -80}, {760, 90});
  Overlay::AddLabel(title, "Text", "账号登录", 56, Overlay::kInk);
  Node* message = Overlay::AddArea(panel, "Message", {0.5f, 0.5f}, {0, 40}, {780, 220});
  Overlay::AddLabel(message, "Text", "游戏申请获取" + DescribeScopes(scopes) + "，\n用于登录。是否同意？", 36,
                    Overlay::kInk);

  // One answer: whichever button is pressed first closes the dialog and answers.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  // The listeners belong to buttons inside this dialog, so they hold a Ref; a shared_ptr to the
  // root would let the tree keep itself alive.
  Ref<Node> dialog = root;
  auto press = [answer, dialog](bool confirmed) {
    // Both listeners share one function, and an empty one means already answered. `done` must
    // therefore hold a function, or the buttons do nothing.
    if (!*answer) return;
    // Taken out and cleared before the call, so a second press finds nothing to answer, even if it
    // comes while fn is running.
    std::function<void(bool)> fn = std::move(*answer);
    *answer = nullptr;
    if (Node* n = dialog.Get()) n->Destroy();
    fn(confirmed);
  };
  Button* cancel =
      Overlay::AddButton(panel, "SignInCancel", "取消", {0.5f, 0}, {-190, 110}, {320, 120}, Overlay::kNeutral);
  cancel->SetCancel(true);
  cancel->OnClick().AddListener([press] { press(false); });
  Overlay::AddButton(panel, "SignInConfirm", "确认", {0.5f, 0}, {190, 110}, {320, 120}, Overlay::kConfirm)
      ->OnClick()
      .AddListener([press] { press(true); });
}

// Rows appear in the order given and the rank is just the position, so the caller must pass the
// entries sorted. Entries past kMaxRows are left out, and onClosed may be empty.
void PublisherOverlay::ShowLeaderboard(const std::vector<ScoreEntry>& entries, std::function<void()> onClosed) {
  if (Node* old = leaderboard_.Get()) old->Destroy();
  std::shared_ptr<Node> root = Overlay::MakeRoot("SdkLeaderboard");
  leaderboard_ = root;
  Node* panel = MakeDialog(root, {960, 1900});
  Node* title = Overlay::AddArea(panel, "Title", {0.5f, 1}, {0, -90}, {880, 100});
  Overlay::AddLabel(title, "Text", "排行榜", 60, Overlay::kInk);

  const float width = 880, viewHeight = 1440;
  Node* viewport =
      Overlay::AddBox(panel, "Viewport", {0.5f, 1}, {0, -210}, {width, viewHeight}, Color::RGBA8(255, 255, 255, 90));
  viewport->AddComponent<RectMask>();
  std::shared_ptr<Node> list = Node::Create("List", viewport);
  size_t rows = std::min(entries.size(), kMaxRows);
  // Three rows need 3 * 110 + 2 * 12 = 354. Zero rows are handled apart because rows - 1 is
  // unsigned and would wrap around.
  float height = rows == 0 ? kRowHeight : rows * kRowHeight + (rows - 1) * kRowSpacing;
  // The list is at least as tall as the viewport: 354 becomes 1440, and the upper alignment below
  // keeps a few rows at the top.
  RectLayout::Place(*list, {0.5f, 1}, {0, 0}, {width, std::max(height, viewHeight)});
  auto* layout = list->AddComponent<LayoutGroup>();
  layout->SetAxis(LayoutGroup::Axis::Vertical);
  layout->SetSpacing(kRowSpacing);
  layout->SetChildAlignment(TextAnchor::UpperCenter);
  for (size_t i = 0; i < rows; ++i) AddRow(list.get(), static_cast<int>(i + 1), entries[i], width);
  // Goes into the viewport, not the list, whose LayoutGroup would arrange it like a row.
  if (rows == 0) Overlay::AddLabel(viewport, "Empty", "暂无成绩", 44, Overlay::kNeutral);
  auto* scroll = viewport->AddComponent<ScrollRect>();
  scroll->SetContent(list.get());
  scroll->SetHorizontal(false);

  Ref<Node> panelRoot = root;
  auto closed = std::make_shared<std::function<void()>>(std::move(onClosed));
  Button* close =
      Overlay::AddButton(panel, "LeaderboardClose", "关闭", {0.5f, 0}, {0, 100}, {360, 120}, Overlay::kNeutral);
  close->SetCancel(true);
  close->OnClick().AddListener([panelRoot, closed] {
    Node* n = panelRoot.Get();
    // A node can still be reachable after Destroy was requested, so this check keeps a repeated
    // press from calling onClosed twice.
    if (!n || n->IsDestroyRequested()) return;
    n->Destroy();
    if (*closed) (*closed)();
  });
}

std::shared_ptr<IPublisherPresenter> MakeDefaultPublisherPresenter() {
  // Checked only here; the Show methods build their roots without asking again.
  if (!Overlay::CanShow()) return nullptr;
  return std::make_shared<PublisherOverlay>();
}

}  // namespace Sdk::Publisher
