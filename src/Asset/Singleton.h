#pragma once
// Base of the long-lived managers: one instance per type, made by T's parameterless constructor the
// first time it is asked for, never replaced and never destroyed while the process lives.

namespace Veltrane::Asset {

template <class T>
class Singleton {
 public:
  static T* Instance() {
    static T* instance = new T();  // lives for the whole process on purpose
    return instance;
  }

 protected:
  Singleton() = default;
};

}  // namespace Veltrane::Asset
