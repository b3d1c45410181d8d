#pragma once
// Typed helpers, one per event: game code fires and listens through these, so the argument types
// always match the event's signature (an int literal can never reach the 64-bit health event).
//
//   Events::CoinChange::AddListener(this, &TopUIManager::OnCoinChange);
//   Events::CoinChange::Fire(oldCoins, newCoins);
//
// E_OnAdVideoClosed and E_FactionSelect carry game types; their helpers sit beside those types
// (Events::OnAdVideoClosed in Platform/RewardedAdMgr.h, Events::FactionSelect with Faction).
#include <cstdint>

#include "Base/EventManager.h"

namespace Base {

template <EventType E, class... Args>
struct TypedEvent {
  static constexpr EventType Type = E;
  template <class C>
  static void AddListener(C* obj, void (C::*method)(Args...)) {
    EventManager::Instance()->AddListener<Args...>(E, Action<Args...>::Of(obj, method));
  }
  template <class C>
  static void RemoveListener(C* obj, void (C::*method)(Args...)) {
    EventManager::Instance()->RemoveListener<Args...>(E, Action<Args...>::Of(obj, method));
  }
  static void AddListener(const Action<Args...>& h) { EventManager::Instance()->AddListener<Args...>(E, h); }
  static void RemoveListener(const Action<Args...>& h) { EventManager::Instance()->RemoveListener<Args...>(E, h); }
  static void Fire(Args... args) { EventManager::Instance()->Fire<Args...>(E, args...); }
};

template <EventType E, class... Args>
struct TypedAsyncEvent {
  static constexpr EventType Type = E;
  template <class C>
  static void AddListener(C* obj, Engine::Task<void> (C::*method)(Args...)) {
    EventManager::Instance()->AddAsyncListener<Args...>(E, AsyncAction<Args...>::Of(obj, method));
  }
  template <class C>
  static void RemoveListener(C* obj, Engine::Task<void> (C::*method)(Args...)) {
    EventManager::Instance()->RemoveAsyncListener<Args...>(E, AsyncAction<Args...>::Of(obj, method));
  }
  static void AddListener(const AsyncAction<Args...>& h) { EventManager::Instance()->AddAsyncListener<Args...>(E, h); }
  static void RemoveListener(const AsyncAction<Args...>& h) {
    EventManager::Instance()->RemoveAsyncListener<Args...>(E, h);
  }
  static Engine::Task<void> FireAsync(Args... args) { return EventManager::Instance()->FireAsync<Args...>(E, args...); }
};

namespace Events {
using CoinChange = TypedEvent<EventType::E_CoinChange, int, int>;
using CoinChangeAdd = TypedAsyncEvent<EventType::E_CoinChangeAdd, int, int>;
using CircleDataChange = TypedEvent<EventType::E_CircleDataChange>;
using EnemyTurn = TypedEvent<EventType::E_EnemyTurn>;
using HealthMaxChange = TypedEvent<EventType::E_HealthMaxChange, int, int>;
using HealthChange = TypedEvent<EventType::E_HealthChange, int, int>;
using LinkDataChange = TypedEvent<EventType::E_LinkDataChange>;
using EnemyHealthChange = TypedEvent<EventType::E_EnemyHealthChange, int64_t, int64_t>;
using ShieldChange = TypedEvent<EventType::E_ShieldChange, int, int>;
using EnemyDmgAmpChange = TypedEvent<EventType::E_EnemyDmgAmpChange, int, int>;
using EnemyAttackChange = TypedEvent<EventType::E_EnemyAttackChange, int, int>;
}  // namespace Events

}  // namespace Base
