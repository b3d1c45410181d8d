#pragma once
// How many base copies a unit stands for, by where they came from. A sale gives back to the pool
// the copies that came from it or from a transform; summoned copies go nowhere.
#include <cstdint>
#include <map>
#include <string>

enum class UnitOrigin : int32_t {
  FromPool = 0,     // bought from the shop or handed out at a run's start
  Transformed = 1,  // made by a transforming unit
  Summoned = 2,     // made by a summoning unit
};

const char* ToString(UnitOrigin origin);

class UnitOriginDetail {
 public:
  UnitOriginDetail() = default;
  UnitOriginDetail(UnitOrigin origin, int count) { originCounts[origin] = count; }
  virtual ~UnitOriginDetail() = default;

  int GetTotalCount() const;
  int totalCount() const { return GetTotalCount(); }
  int GetCount(UnitOrigin origin) const;
  void AddUnits(UnitOrigin origin, int count);
  void MergeWith(const UnitOriginDetail& other);
  int GetRecyclableCount() const;
  int GetNonRecyclableCount() const;
  // "[FromPool:2, Summoned:1] 总计:3" (entries above 0, in origin order).
  virtual std::string ToString() const;

  std::map<UnitOrigin, int32_t> originCounts;
};
