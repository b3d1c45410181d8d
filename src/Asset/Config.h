#pragma once
// The asset catalogue "bundles/config.bin": which bundle holds each resource, which bundles it
// needs first, and each bundle's checksum and size, plus the catalogue's version.
//
// Byte layout (integers little-endian):
// - a record starts with one byte, the number of members that follow (255: a null record); a
//   record with fewer members than it has leaves the rest empty, one with more is an error;
// - a list or map is an int32 count (-1: null) and then its elements (a map element is its key,
//   then its value);
// - a string is an int32 n: -1 null, 0 empty, n > 0 n UTF-16 code units (2n bytes), n < -1 the
//   UTF-8 form: ~n bytes of UTF-8 preceded by an int32 holding the length in UTF-16 code units.
//   Either form may appear anywhere, even mixed in one file.
// Data = {VersionCode int32, BundleArray map<string, Bundle>, AssetArray map<uint32, Asset>};
// Bundle = {Name, Crc uint32, Size int32, Assets list<string>};
// Asset = {AssetPath, BundleName, Dependencies list<string>}.
//
// The reader takes outside bytes: any fault (truncation, a bad record header, a bad string, a
// count larger than the bytes left could hold, a repeated map key, a null map key or map value)
// makes the whole catalogue unreadable: the result is empty and one error line is logged. A null
// string reads as the empty string.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Veltrane::Asset::Config {

struct Bundle {
  // The bundle's file name below "bundles/".
  std::string Name;
  // CRC-32 of the bundle file.
  uint32_t Crc = 0;
  // The file size in bytes.
  int32_t Size = 0;
  // Paths of the assets in the bundle; empty optional when the list is null.
  std::optional<std::vector<std::string>> Assets;

  bool operator==(const Bundle&) const = default;
};

struct Asset {
  // Path below "Assets/Pellmont/", e.g. "Res/Prefabs/Unit.prefab".
  std::string AssetPath;
  // The key of its bundle in Data::BundleArray.
  std::string BundleName;
  // Bundles to open before this asset is loaded, in order; empty optional when null.
  std::optional<std::vector<std::string>> Dependencies;

  bool operator==(const Asset&) const = default;
};

struct Data {
  int32_t VersionCode = 0;
  // Bundle name -> bundle; empty optional when the map is null.
  std::optional<std::map<std::string, Bundle>> BundleArray;
  // Path key (CRC::PathKey of "Assets/Pellmont/" + AssetPath) -> asset; empty optional when null.
  std::optional<std::map<uint32_t, Asset>> AssetArray;

  bool operator==(const Data&) const = default;
};

// The string encoding the writer uses.
enum class StringForm { Utf8, Utf16 };

// Decodes a catalogue. Empty result (and one error line naming `source`) for unreadable bytes; an
// empty result and a warning for a null catalogue. Bytes after the catalogue are ignored.
std::shared_ptr<Data> Read(std::span<const uint8_t> bytes, std::string_view source = "config.bin");
// Reads and decodes a catalogue file. A missing file gives an empty result silently.
std::shared_ptr<Data> ReadFile(const std::filesystem::path& path);

// Encodes a catalogue. Strings that are not valid UTF-8 are written with U+FFFD in place of the
// bad bytes.
std::vector<uint8_t> Write(const Data& data, StringForm form = StringForm::Utf8);
// Encodes and writes a catalogue file atomically (temporary file, then rename); false on failure.
bool WriteFile(const std::filesystem::path& path, const Data& data, StringForm form = StringForm::Utf8);

}  // namespace Veltrane::Asset::Config
