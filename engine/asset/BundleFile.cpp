/*
 * Reads and writes the bundle container. Both ways of opening, from memory and from a file, pass
 * through ParseTable, which checks the header and table before a bundle exists; only then does the
 * caller attach the data source, either the shared bytes or the descriptor. Read later picks its
 * path by which of the two is set, and relies on the entry ranges checked at parsing. The writer
 * applies the same length limits and field order, so what it builds can be parsed again.
 */
#include "engine/asset/BundleFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// A cursor over outside bytes: every read checks the bytes left first.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - pos_; }
  bool U8(uint8_t& v) {
    if (Left() < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (Left() < 2) return false;
    v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    // Each byte is widened to unsigned before the shift; a byte of 0x80 or more shifted by 24 as
    // an int would reach the sign bit.
    v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
        (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool Text(size_t n, std::string& out) {
    if (Left() < n) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The smallest table entry: a one-byte name, no kind, offset and size.
constexpr size_t MinEntrySize = 2 + 1 + 1 + 4 + 4;

// Reading a file in pieces of this size keeps the memory an opening needs small, whatever the
// size of the file.
constexpr size_t ChunkSize = size_t{256} << 10;

}  // namespace

// Works on the head alone and takes the data area's size from fileSize, so a file can be checked
// without its data in memory. The result has neither bytes nor a descriptor yet; the caller sets
// one of them.
std::shared_ptr<BundleFile> BundleFile::ParseTable(std::span<const uint8_t> head, uint64_t fileSize,
                                                   std::string_view label) {
  auto fail = [&](std::string_view why) {
    Log::Error("bundle " + std::string(label) + " is unreadable: " + std::string(why));
    return nullptr;
  };
  if (fileSize < HeaderSize || head.size() < HeaderSize) return fail("shorter than its header");
  if (std::memcmp(head.data(), Magic, sizeof Magic) != 0) return fail("not a bundle (wrong magic)");

  Reader header(head.data() + sizeof Magic, HeaderSize - sizeof Magic);
  uint32_t version = 0, count = 0, tableSize = 0;
  header.U32(version);
  header.U32(count);
  header.U32(tableSize);
  if (version != Version) return fail("unsupported version " + std::to_string(version));
  // Both subtractions are safe from wrapping because the first check made both sizes at least
  // HeaderSize. The head is checked as well as the file, since the table is read from the head.
  if (tableSize > fileSize - HeaderSize || tableSize > head.size() - HeaderSize) {
    return fail("table runs past the end of the file");
  }
  // Bounds the reserve below by what the table can hold: a 24-byte table allows at most 24 / 12 =
  // 2 entries, whatever count the header claims.
  if (count > tableSize / MinEntrySize) return fail("entry count larger than its table");

  std::shared_ptr<BundleFile> file(new BundleFile());
  file->label_ = std::string(label);
  file->dataStart_ = HeaderSize + uint64_t{tableSize};
  const uint64_t dataSize = fileSize - file->dataStart_;
  file->entries_.reserve(count);
  Reader table(head.data() + HeaderSize, tableSize);
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    uint16_t nameLength = 0;
    uint8_t kindLength = 0;
    // The operands run in the order the fields lie in the table, and each length is checked before
    // the text it measures is read.
    if (!table.U16(nameLength) || nameLength == 0 || nameLength > MaxNameLength || !table.Text(nameLength, e.name) ||
        !table.U8(kindLength) || kindLength > MaxKindLength || !table.Text(kindLength, e.kind) ||
        !table.U32(e.offset) || !table.U32(e.size)) {
      return fail("entry " + std::to_string(i) + " is malformed");
    }
    // The sum is made in 64 bits: offset 0xFFFFFFFF with size 1 gives 0x100000000 and is refused,
    // where 32 bits would wrap to 0 and pass.
    if (uint64_t{e.offset} + e.size > dataSize) return fail("entry " + e.name + " lies outside the data");
    file->entries_.push_back(std::move(e));
  }
  if (table.Left() != 0) return fail("table has trailing bytes");
  // The index keys are views into the names held by entries_, so it is built only once that vector
  // is complete. Adding, moving or renaming entries afterwards would leave keys dangling.
  for (size_t i = 0; i < file->entries_.size(); ++i) {
    if (!file->index_.emplace(file->entries_[i].name, i).second) {
      return fail("entry " + file->entries_[i].name + " appears twice");
    }
  }
  return file;
}

std::shared_ptr<const BundleFile> BundleFile::Parse(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                    std::string_view label) {
  if (!bytes) {
    Log::Error("bundle " + std::string(label) + " is unreadable: no data");
    return nullptr;
  }
  std::shared_ptr<BundleFile> file = ParseTable(*bytes, bytes->size(), label);
  // Read takes its views from these bytes, so the bundle shares their ownership.
  if (file) file->bytes_ = std::move(bytes);
  return file;
}

BundleFile::Opened BundleFile::Open(const std::filesystem::path& path, std::string_view label) {
  Opened opened;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    Log::Error("cannot open bundle file " + path.string());
    return opened;
  }
  // One pass over the file: every byte goes into the CRC, and the header and table are kept.
  // The table is kept only as far as the file really goes, so a huge table size in a short file
  // allocates nothing.
  std::vector<uint8_t> chunk(ChunkSize);
  std::vector<uint8_t> head;
  // Starts as the header alone and grows by the table size once the header is complete.
  size_t headWanted = HeaderSize;
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      Log::Error("cannot read bundle file " + path.string() + ": " + std::strerror(error));
      return opened;
    }
    if (n == 0) break;
    const size_t got = static_cast<size_t>(n);
    crc = crc32(crc, chunk.data(), static_cast<uInt>(got));
    total += got;
    // Goes round again within one chunk, because finishing the header raises headWanted. With a
    // 100-byte table and a first read of 500 bytes, the first turn takes 20 bytes, the second
    // takes the next 100, and the other 380 only count towards the CRC and size. Short reads work
    // too, as the head carries over between chunks.
    for (size_t used = 0; used < got && head.size() < headWanted;) {
      const size_t take = std::min(got - used, headWanted - head.size());
      head.insert(head.end(), chunk.begin() + static_cast<std::ptrdiff_t>(used),
                  chunk.begin() + static_cast<std::ptrdiff_t>(used + take));
      used += take;
      if (head.size() == HeaderSize && headWanted == HeaderSize) {
        uint32_t tableSize = 0;
        // The table size follows the 8-byte magic, the version and the entry count: 8 + 4 + 4 =
        // 16.
        Reader(head.data() + 16, 4).U32(tableSize);
        headWanted += tableSize;
      }
    }
  }
  // Set before parsing, so a file whose table is refused still reports its size and CRC.
  opened.size = total;
  opened.crc = static_cast<uint32_t>(crc);
  std::shared_ptr<BundleFile> file = ParseTable(head, total, label);
  if (!file) {
    ::close(fd);
    return opened;
  }
  // From here the destructor closes the descriptor; every earlier failure path closes it itself.
  file->fd_ = fd;
  opened.file = std::move(file);
  return opened;
}

BundleFile::~BundleFile() {
  if (fd_ >= 0) ::close(fd_);
}

const BundleFile::Entry* BundleFile::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

std::optional<BundleFile::EntryBytes> BundleFile::Read(const Entry& entry) const {
  EntryBytes out;
  if (bytes_) {
    out.inMemory_ = true;
    // The view borrows from bytes_ and must not outlive the bundle's bytes. Its range was checked
    // against the data area by ParseTable.
    out.view_ = std::span<const uint8_t>(bytes_->data() + dataStart_ + entry.offset, entry.size);
    return std::optional<EntryBytes>(std::move(out));
  }
  auto fail = [&](const std::string& why) -> std::optional<EntryBytes> {
    Log::Error("cannot read asset " + entry.name + " from bundle " + label_ + ": " + why);
    return std::nullopt;
  };
  if (fd_ < 0) return fail("the bundle has no file");
  out.owned_.resize(entry.size);
  const uint64_t start = dataStart_ + entry.offset;
  for (size_t done = 0; done < entry.size;) {
    // pread takes its own position and leaves the descriptor's offset alone, so several threads
    // can read entries through one descriptor. It may return fewer bytes than asked, hence the
    // loop.
    const ssize_t n = ::pread(fd_, out.owned_.data() + done, entry.size - done, static_cast<off_t>(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) return fail("the file ends before the asset's bytes (it was cut short after it was opened)");
    done += static_cast<size_t>(n);
  }
  return std::optional<EntryBytes>(std::move(out));
}

bool BundleWriter::Add(std::string name, std::string kind, std::vector<uint8_t> bytes) {
  // These limits also make the narrowing casts in Build lossless: a name length fits 16 bits and a
  // kind length fits 8.
  if (name.empty() || name.size() > BundleFile::MaxNameLength || kind.size() > BundleFile::MaxKindLength) {
    return false;
  }
  for (const Item& it : entries_) {
    if (it.name == name) return false;
  }
  entries_.push_back({std::move(name), std::move(kind), std::move(bytes)});
  return true;
}

std::optional<std::vector<uint8_t>> BundleWriter::Build() const {
  std::vector<const Item*> order;
  for (const Item& it : entries_) order.push_back(&it);
  // Sorts pointers, so the entries' bytes are not copied and Build can stay const. Names are
  // unique, so the order is fully determined.
  std::sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->name < b->name; });

  std::vector<uint8_t> table;
  uint64_t offset = 0;
  for (const Item* it : order) {
    // Limits the end of each entry, not just its start, so both the offset and the size written
    // below fit in 32 bits.
    if (offset + it->bytes.size() > UINT32_MAX) return std::nullopt;
    PutU16(table, static_cast<uint16_t>(it->name.size()));
    table.insert(table.end(), it->name.begin(), it->name.end());
    table.push_back(static_cast<uint8_t>(it->kind.size()));
    table.insert(table.end(), it->kind.begin(), it->kind.end());
    PutU32(table, static_cast<uint32_t>(offset));
    PutU32(table, static_cast<uint32_t>(it->bytes.size()));
    offset += it->bytes.size();
  }
  if (table.size() > UINT32_MAX) return std::nullopt;

  std::vector<uint8_t> out(BundleFile::Magic, BundleFile::Magic + sizeof BundleFile::Magic);
  PutU32(out, BundleFile::Version);
  PutU32(out, static_cast<uint32_t>(order.size()));
  PutU32(out, static_cast<uint32_t>(table.size()));
  out.insert(out.end(), table.begin(), table.end());
  out.reserve(out.size() + offset);
  // Must follow the same order as the table, whose offsets were summed up in it.
  for (const Item* it : order) out.insert(out.end(), it->bytes.begin(), it->bytes.end());
  return out;
}

}  // namespace Engine
