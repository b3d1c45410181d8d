/*
 * Translates a catalogue between its bytes and the Data structure, strictly on the way in and with
 * repairs on the way out. Read hands the bytes to a Reader, a cursor that checks the bytes left
 * before it moves; ReadData, ReadBundle and ReadAsset call it in layout order, and a fault throws
 * ReadError, which Read turns into one log line and a null pointer. Write walks the same members
 * in the same order through a Writer that appends to one buffer. A member added to one direction
 * must be added to the other at the same place, with its count constant raised.
 */
#include "Asset/Config.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringUtil.h"

namespace Veltrane::Asset::Config {
namespace {

constexpr uint8_t NullHeader = 255;
// Both directions use these counts: the writer stores them as the header byte, and the reader
// refuses a header above them.
constexpr uint8_t DataMembers = 3;
constexpr uint8_t BundleMembers = 4;
constexpr uint8_t AssetMembers = 3;
// A catalogue lists a few hundred resources; anything near this is not one.
constexpr size_t MaxCatalogueBytes = size_t{64} << 20;

// ---- UTF-8 <-> UTF-16 ----

// Decodes one code point of UTF-8 at s[i]; strict (no overlong forms, no surrogates, at most
// U+10FFFF). Returns false for a bad sequence.
bool DecodeOne(std::string_view s, size_t& i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    i += 1;
    return true;
  }
  int extra;
  char32_t min;
  // The lead byte's high bits give the number of continuation bytes, and min is the smallest code
  // point that needs that length. E2 82 AC: extra is 2 and cp starts at 0x02, then becomes 0x82,
  // then 0x20AC, which is above 0x800 and so accepted. C0 80 would give 0, below 0x80, and is
  // refused.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else
    return false;
  // The lead byte is still counted in s.size() - i, hence <= and not <: with extra = 2, three
  // bytes must be left.
  if (s.size() - i <= static_cast<size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // i moves only on success, so after a failure the caller still stands on the bad byte.
  // RepairUtf8 depends on that.
  i += static_cast<size_t>(extra) + 1;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // U+1F600 leaves 0xF600 here; its top ten bits 0x3D give D83D and its low ten bits 0x200 give
    // DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

void AppendUtf8(std::string& out, char32_t cp) { out += Engine::EncodeUtf8(cp); }

// Valid UTF-8 -> UTF-16; false on a bad sequence.
bool Utf8ToUtf16Strict(std::string_view s, std::u16string& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    if (!DecodeOne(s, i, cp)) return false;
    AppendUtf16(out, cp);
  }
  return true;
}

// Any bytes -> valid UTF-8, each bad byte becoming U+FFFD.
std::string RepairUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    if (DecodeOne(s, i, cp)) {
      AppendUtf8(out, cp);
    } else {
      AppendUtf8(out, 0xFFFD);
      // Stepping one byte, not the length the lead byte promised, keeps valid text that follows a
      // broken sequence: 'A' FF 'B' becomes A, U+FFFD, B.
      ++i;
    }
  }
  return out;
}

// UTF-16 -> UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // The inverse of AppendUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // extra ++i then steps over the low half, which would otherwise be read again as unpaired.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// ---- reader ----

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A forward cursor over bytes it does not own; the span must outlive it.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Offset() const { return pos_; }
  size_t Left() const { return bytes_.size() - pos_; }

  uint8_t Header(uint8_t members, const char* what) {
    Need(1, what);
    uint8_t h = bytes_[pos_++];
    // A header below the member count is accepted, so callers must test the returned number before
    // reading a member.
    if (h != NullHeader && h > members) Fail(std::string("bad member count of ") + what);
    return h;
  }

  int32_t Int32(const char* what) { return static_cast<int32_t>(UInt32(what)); }

  uint32_t UInt32(const char* what) {
    Need(4, what);
    // The bytes are widened to uint32_t before shifting, because a byte promoted to int could
    // overflow when shifted left by 24.
    uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<uint32_t>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }

  // -1 for null; otherwise a count whose elements (each at least minElementBytes long) fit in the
  // bytes left.
  int32_t Count(size_t minElementBytes, const char* what) {
    int32_t n = Int32(what);
    if (n == -1) return n;
    if (n < 0) Fail(std::string("negative count of ") + what);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 20 bytes
    // left and 5 per element, 4 passes and 5 fails. This bound also caps what StringList reserves
    // from an untested number.
    if (static_cast<size_t>(n) > Left() / minElementBytes) Fail(std::string("count too large for ") + what);
    return n;
  }

  // A null string is returned as empty, with *isNull set.
  std::string String(const char* what, bool* isNull = nullptr) {
    int32_t n = Int32(what);
    // The flag is the one way to tell null from empty, since both return an empty string.
    if (isNull) *isNull = n == -1;
    if (n == -1 || n == 0) return {};
    if (n > 0) {
      size_t units = static_cast<size_t>(n);
      if (units > Left() / 2) Fail(std::string("string too long in ") + what);
      std::u16string s(units, u'\0');
      for (size_t i = 0; i < units; ++i) {
        s[i] = static_cast<char16_t>(bytes_[pos_ + 2 * i] | (bytes_[pos_ + 2 * i + 1] << 8));
      }
      pos_ += 2 * units;
      return Utf16ToUtf8(s);
    }
    // Undoes the writer's complement: n = -4 means 3 bytes of UTF-8. The UTF-16 length follows n
    // and comes before the text.
    size_t byteCount = static_cast<size_t>(~static_cast<uint32_t>(n));
    int32_t utf16Length = Int32(what);
    if (byteCount > Left()) Fail(std::string("string too long in ") + what);
    std::string_view utf8(reinterpret_cast<const char*>(bytes_.data() + pos_), byteCount);
    std::u16string check;
    if (!Utf8ToUtf16Strict(utf8, check)) Fail(std::string("bad UTF-8 in ") + what);
    // The stored length must match what the text really converts to; "é" is 2 bytes but 1 unit, so
    // it is stored as n = -3, length 1.
    if (utf16Length < 0 || check.size() != static_cast<size_t>(utf16Length)) {
      Fail(std::string("wrong string length in ") + what);
    }
    pos_ += byteCount;
    return std::string(utf8);
  }

  std::optional<std::vector<std::string>> StringList(const char* what) {
    // Four bytes is the smallest string, a lone int32 of 0 or -1.
    int32_t n = Count(4, what);
    if (n < 0) return std::nullopt;
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) list.push_back(String(what));
    return list;
  }

  [[noreturn]] void Fail(const std::string& what) const { throw ReadError(what + " at byte " + std::to_string(pos_)); }

 private:
  void Need(size_t n, const char* what) {
    if (Left() < n) Fail(std::string("truncated in ") + what);
  }

  std::span<const uint8_t> bytes_;
  // At most bytes_.size(): each advance follows a length check, so the subtraction in Left()
  // cannot wrap.
  size_t pos_ = 0;
};

// Members are read in order while the header covers them: a header of 2 fills Name and Crc and
// leaves Size at 0 and Assets empty. A null record is a fault here because a map value has no way
// to be null.
Bundle ReadBundle(Reader& r) {
  Bundle b;
  uint8_t h = r.Header(BundleMembers, "bundle");
  if (h == NullHeader) r.Fail("null bundle record");
  if (h > 0) b.Name = r.String("bundle name");
  if (h > 1) b.Crc = r.UInt32("bundle crc");
  if (h > 2) b.Size = r.Int32("bundle size");
  if (h > 3) b.Assets = r.StringList("bundle assets");
  return b;
}

Asset ReadAsset(Reader& r) {
  Asset a;
  uint8_t h = r.Header(AssetMembers, "asset");
  if (h == NullHeader) r.Fail("null asset record");
  if (h > 0) a.AssetPath = r.String("asset path");
  if (h > 1) a.BundleName = r.String("asset bundle name");
  if (h > 2) a.Dependencies = r.StringList("asset dependencies");
  return a;
}

// Smallest encodings: a map key string (4) plus a value header (1); a uint32 key (4) plus a header.
constexpr size_t MinBundleEntry = 5;
constexpr size_t MinAssetEntry = 5;

// Null for a null catalogue.
std::shared_ptr<Data> ReadData(Reader& r) {
  uint8_t h = r.Header(DataMembers, "catalogue");
  if (h == NullHeader) return nullptr;
  auto data = std::make_shared<Data>();
  if (h > 0) data->VersionCode = r.Int32("version");
  if (h > 1) {
    int32_t n = r.Count(MinBundleEntry, "bundle map");
    if (n >= 0) {
      auto& map = data->BundleArray.emplace();
      for (int32_t i = 0; i < n; ++i) {
        // String returns a null key as an empty one, so the flag is needed to refuse null while
        // still accepting an empty key.
        bool keyNull = false;
        std::string key = r.String("bundle key", &keyNull);
        if (keyNull) r.Fail("null bundle key");
        Bundle b = ReadBundle(r);
        // emplace leaves the first entry in place when the key exists; its second value is then
        // false, and the whole catalogue is refused.
        if (!map.emplace(std::move(key), std::move(b)).second) r.Fail("repeated bundle key");
      }
    }
  }
  if (h > 2) {
    int32_t n = r.Count(MinAssetEntry, "asset map");
    if (n >= 0) {
      auto& map = data->AssetArray.emplace();
      for (int32_t i = 0; i < n; ++i) {
        uint32_t key = r.UInt32("asset key");
        Asset a = ReadAsset(r);
        if (!map.emplace(key, std::move(a)).second) r.Fail("repeated asset key");
      }
    }
  }
  return data;
}

// ---- writer ----

class Writer {
 public:
  explicit Writer(StringForm form) : form_(form) {}

  void Byte(uint8_t b) { out_.push_back(b); }
  void UInt32(uint32_t v) {
    // Low byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int32(int32_t v) { UInt32(static_cast<uint32_t>(v)); }

  static void CheckCount(size_t n) {
    // Counts are stored as int32, where a larger value would turn negative and read back as null
    // or as a fault.
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw std::length_error("catalogue item too large");
    }
  }
  void Count(size_t n) {
    CheckCount(n);
    Int32(static_cast<int32_t>(n));
  }

  void String(const std::string& s) {
    // Empty is written as 0 in both forms. A string that was read from null is therefore written
    // back as empty, not as -1.
    if (s.empty()) {
      Int32(0);
      return;
    }
    // After the repair the strict conversion cannot fail, so its result is not tested.
    std::string utf8 = RepairUtf8(s);
    std::u16string utf16;
    Utf8ToUtf16Strict(utf8, utf16);
    if (form_ == StringForm::Utf16) {
      Count(utf16.size());
      for (char16_t c : utf16) {
        Byte(static_cast<uint8_t>(c & 0xFF));
        Byte(static_cast<uint8_t>(c >> 8));
      }
      return;
    }
    // The limit also keeps the complement negative: 3 bytes become ~3 = -4. As the text is not
    // empty here, the result is at most -2 and cannot collide with the null mark -1.
    CheckCount(utf8.size());
    Int32(static_cast<int32_t>(~static_cast<uint32_t>(utf8.size())));  // -(bytes) - 1
    Count(utf16.size());
    out_.insert(out_.end(), utf8.begin(), utf8.end());
  }

  void StringList(const std::optional<std::vector<std::string>>& list) {
    if (!list) {
      Int32(-1);
      return;
    }
    Count(list->size());
    for (const std::string& s : *list) String(s);
  }

  // Moves the buffer out, so it is the last call on a Writer.
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  StringForm form_;
  std::vector<uint8_t> out_;
};

}  // namespace

std::shared_ptr<Data> Read(std::span<const uint8_t> bytes, std::string_view source) {
  // Declared outside the try block so that the out-of-memory handler can still ask it for the
  // offset.
  Reader r(bytes);
  try {
    std::shared_ptr<Data> data = ReadData(r);
    if (!data) Engine::Log::Warning("catalogue " + std::string(source) + " is null");
    return data;
  } catch (const ReadError& e) {
    Engine::Log::Error("catalogue " + std::string(source) + " unreadable: " + e.what());
  } catch (const std::bad_alloc&) {
    Engine::Log::Error("catalogue " + std::string(source) + " unreadable: out of memory at byte " +
                       std::to_string(r.Offset()));
  }
  return nullptr;
}

std::shared_ptr<Data> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  std::optional<std::vector<uint8_t>> bytes = Engine::ReadFileBytes(path, MaxCatalogueBytes);
  if (!bytes) {
    Engine::Log::Error("catalogue " + path.string() + " cannot be read");
    return nullptr;
  }
  return Read(*bytes, path.string());
}

std::vector<uint8_t> Write(const Data& data, StringForm form) {
  Writer w(form);
  // Headers carry the full member count even when a member is empty; a missing map or list is
  // marked by a count of -1 instead.
  w.Byte(DataMembers);
  w.Int32(data.VersionCode);
  if (!data.BundleArray) {
    w.Int32(-1);
  } else {
    w.Count(data.BundleArray->size());
    // std::map iterates in key order, so equal Data and the same form give identical bytes.
    for (const auto& [key, b] : *data.BundleArray) {
      w.String(key);
      w.Byte(BundleMembers);
      w.String(b.Name);
      w.UInt32(b.Crc);
      w.Int32(b.Size);
      w.StringList(b.Assets);
    }
  }
  if (!data.AssetArray) {
    w.Int32(-1);
  } else {
    w.Count(data.AssetArray->size());
    for (const auto& [key, a] : *data.AssetArray) {
      w.UInt32(key);
      w.Byte(AssetMembers);
      w.String(a.AssetPath);
      w.String(a.BundleName);
      w.StringList(a.Dependencies);
    }
  }
  return w.Take();
}

bool WriteFile(const std::filesystem::path& path, const Data& data, StringForm form) {
  // Encoding finishes before the file is touched, so a length_error thrown by Write leaves the old
  // file as it was.
  std::vector<uint8_t> bytes = Write(data, form);
  if (!Engine::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    Engine::Log::Error("cannot write catalogue " + path.string());
    return false;
  }
  return true;
}

}  // namespace Veltrane::Asset::Config
