/*
 * Walks a node's children backwards by index and asks each to destroy itself.
 */
#include "Base/SceneObjectUtility.h"

void SceneObjectUtility::DestroyAllChildren(Engine::Node* parent) {
  if (Engine::IsNull(parent)) return;
  for (size_t i = parent->ChildCount(); i-- > 0;) {
    if (Engine::Node* child = parent->Child(i)) child->Destroy();
  }
}
