#pragma once
// The bundle container: one file holding named assets, each with a kind tag ("png", "wav",
// "template", "anim", ...) and its bytes. Layout (little-endian; docs/assets.md has the details):
//
//   header   8 bytes magic "VTBUNDLE", uint32 version (1), uint32 entry count, uint32 table size
//   table    per entry, in name order: uint16 name length, name (UTF-8), uint8 kind length, kind,
//            uint32 offset (from the start of the data area), uint32 size
//   data     the entries' bytes
//
// Parse and Open take outside bytes: any fault (short file, wrong magic or version, a count the
// table cannot hold, an entry outside the data, an empty or repeated name) gives an empty result
// and one error line; nothing is allocated beyond what the input itself can justify.
//
// A bundle parsed from memory keeps those bytes. A bundle opened from a file keeps only its table
// and the open file: an entry's bytes are read when asked for, into a buffer of that one use. The
// file stays open while the bundle lives, so replacing the file by a rename changes nothing for
// an open bundle; a file cut short in place makes the reads past its new end fail cleanly.
#include <cstdint>
#include <filesystem>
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

  // The bytes of one entry for one use: a view into the bytes of a bundle held in memory, or a
  // buffer read from the file, freed with this object.
  class EntryBytes {
   public:
    EntryBytes(EntryBytes&&) = default;
    EntryBytes& operator=(EntryBytes&&) = default;
    std::span<const uint8_t> Span() const { return inMemory_ ? view_ : std::span<const uint8_t>(owned_); }

   private:
    friend class BundleFile;
    EntryBytes() = default;
    bool inMemory_ = false;
    std::span<const uint8_t> view_;
    std::vector<uint8_t> owned_;
  };

  // What opening a file found: the bundle (null on failure), and the size and CRC-32 of all the
  // bytes read from the file.
  struct Opened {
    std::shared_ptr<const BundleFile> file;
    uint64_t size = 0;
    uint32_t crc = 0;
  };

  // Decodes a bundle held in memory, which it keeps; `label` names it in the error line.
  static std::shared_ptr<const BundleFile> Parse(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                 std::string_view label);
  // Opens a bundle file: reads all of it once, in chunks, for its size and CRC-32 and its table,
  // and keeps the table and the open file (close-on-exec) but none of the data. `label` names it
  // in error lines. Any thread.
  static Opened Open(const std::filesystem::path& path, std::string_view label);

  ~BundleFile();
  BundleFile(const BundleFile&) = delete;
  BundleFile& operator=(const BundleFile&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(std::string_view name) const;
  // An entry's bytes; from a file they are read now, on the calling thread (any thread). Empty,
  // with one error line, when the file no longer holds them (cut short since it was opened) or
  // cannot be read.
  std::optional<EntryBytes> Read(const Entry& entry) const;
  // How many bytes of the bundle's data this object keeps in memory: all of them when parsed from
  // memory, none when opened from a file (diagnostics and tests).
  size_t DataBytesHeld() const { return bytes_ ? bytes_->size() : 0; }

 private:
  BundleFile() = default;
  // Reads the header and table from `head`, which holds the first bytes of a file of `fileSize`
  // bytes: at least the header and table, or all of the file when it is shorter than they claim.
  static std::shared_ptr<BundleFile> ParseTable(std::span<const uint8_t> head, uint64_t fileSize,
                                                std::string_view label);

  std::string label_;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;  // in memory
  int fd_ = -1;                                        // from a file
  uint64_t dataStart_ = 0;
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
