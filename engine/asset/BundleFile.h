#pragma once
// The bundle container: one file holding named assets, each with a kind tag ("png", "wav",
// "template", "anim", ...) and its bytes. Layout (little-endian; docs/assets.md has the details):
//
//   header   8 bytes magic "VTBUNDLE", uint32 version (1), uint32 entry count, uint32 table size
//   table    per entry, in name order: uint16 name length, name (UTF-8), uint8 kind length, kind,
//            uint32 offset (from the start of the data area), uint32 size
//   data     the entries' bytes
//
// Parse takes outside bytes: any fault (short file, wrong magic or version, a count the table
// cannot hold, an entry outside the data, an empty or repeated name) gives an empty result and
// one error line; nothing is allocated beyond what the input itself can justify.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class BundleFile {
 public:
  static constexpr char Magic[8] = {'V', 'T', 'B', 'U', 'N', 'D', 'L', 'E'};
  static constexpr uint32_t Version = 1;
  static constexpr size_t HeaderSize = 20;
  static constexpr size_t MaxNameLength = 4096;
  static constexpr size_t MaxKindLength = 64;

  struct Entry {
    std::string name;
    std::string kind;
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  // Decodes a bundle; `label` names it in the error line.
  static std::shared_ptr<const BundleFile> Parse(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                 std::string_view label);

  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(std::string_view name) const;
  std::span<const uint8_t> Bytes(const Entry& entry) const;

 private:
  BundleFile() = default;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  size_t dataStart_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::string_view, size_t> index_;
};

// Builds the bytes of a bundle file. Entries are written in name order, so the same content
// always gives the same file.
class BundleWriter {
 public:
  // False when the name is empty or already added, or a name or kind is too long.
  bool Add(std::string name, std::string kind, std::vector<uint8_t> bytes);
  size_t Count() const { return entries_.size(); }
  // Empty when the data would not fit the 32-bit offsets.
  std::optional<std::vector<uint8_t>> Build() const;

 private:
  struct Item {
    std::string name;
    std::string kind;
    std::vector<uint8_t> bytes;
  };
  std::vector<Item> entries_;
};

}  // namespace Engine
