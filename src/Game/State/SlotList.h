#pragma once
// A list of board places: a spin's selection, the units of an extra attack round. A spin makes and
// copies a few of these at every step of its attack sequence, so their storage comes from the
// engine's block free lists rather than the heap.
#include <vector>

#include "engine/core/Blocks.h"

using SlotList = std::vector<int, Engine::BlockAllocator<int>>;
