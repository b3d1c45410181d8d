#pragma once
// Which storage copy a catalogue or bundle file is read from.

namespace Veltrane::Asset {

enum class BaseOrUpdate {
  Base = 0,    // the packaged copy beside the executable (read-only)
  Update = 1,  // the update copy in the per-user data folder
};

}  // namespace Veltrane::Asset
