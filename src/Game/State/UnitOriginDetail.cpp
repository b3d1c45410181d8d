/*
 * Keeps a tally of copies per origin and derives totals, recyclable counts and a log text from it.
 * Changes through AddUnits and MergeWith use saturating sums, so large counts stop at the integer
 * limit instead of wrapping.
 */
#include "Game/State/UnitOriginDetail.h"

#include "Game/State/Saturating.h"

const char* ToString(UnitOrigin origin) {
  switch (origin) {
    case UnitOrigin::FromPool:
      return "FromPool";
    case UnitOrigin::Transformed:
      return "Transformed";
    case UnitOrigin::Summoned:
      return "Summoned";
  }
  return "?";
}

int UnitOriginDetail::GetTotalCount() const {
  int total = 0;
  for (const auto& [origin, count] : originCounts) total = Saturating::Add(total, count);
  return total;
}

int UnitOriginDetail::GetCount(UnitOrigin origin) const {
  auto it = originCounts.find(origin);
  return it == originCounts.end() ? 0 : it->second;
}

void UnitOriginDetail::AddUnits(UnitOrigin origin, int count) {
  // operator[] creates a missing origin at 0, so the first addition needs no special case.
  int32_t& entry = originCounts[origin];
  entry = Saturating::Add(entry, count);
}

void UnitOriginDetail::MergeWith(const UnitOriginDetail& other) {
  // Merging a tally into itself doubles each count: its keys already exist, so the loop inserts
  // nothing while iterating.
  for (const auto& [origin, count] : other.originCounts) AddUnits(origin, count);
}

int UnitOriginDetail::GetRecyclableCount() const {
  return Saturating::Add(GetCount(UnitOrigin::FromPool), GetCount(UnitOrigin::Transformed));
}

int UnitOriginDetail::GetNonRecyclableCount() const { return GetCount(UnitOrigin::Summoned); }

std::string UnitOriginDetail::ToString() const {
  std::string entries;
  for (const auto& [origin, count] : originCounts) {
    if (count <= 0) continue;
    if (!entries.empty()) entries += ", ";
    // The leading :: is needed because the member ToString hides the free function.
    entries += std::string(::ToString(origin)) + ":" + std::to_string(count);
  }
  return "[" + entries + "] 总计:" + std::to_string(GetTotalCount());
}
