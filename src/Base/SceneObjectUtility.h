#pragma once
#include "engine/core/Node.h"

class SceneObjectUtility {
 public:
  // Destroys every child of `parent`, last index first. Destruction happens at the end of the
  // frame, so the children still count as children until then. Null does nothing.
  static void DestroyAllChildren(Engine::Node* parent);
};
