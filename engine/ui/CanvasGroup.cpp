/*
 * Walks from a node to the root: the first enabled group that forbids interaction or ignores its
 * parents decides, and no such group means allowed.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace Engine {

bool CanvasGroup::AllowsInteraction(const Node* node) {
  for (const Node* n = node; n; n = n->Parent()) {
    for (const auto& c : n->Components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || g->IsDestroyRequested() || !g->Enabled()) continue;
      if (!g->interactable_) return false;
      if (g->ignoreParentGroups_) return true;
    }
  }
  return true;
}

}  // namespace Engine
