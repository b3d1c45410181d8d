#pragma once
// A line of text put together from pieces and numbers in a buffer of its own, for lines written
// often (a debug log line at every hit of a spin): short lines never ask the heap. A line that
// outgrows the buffer goes on in a string, so nothing is ever cut. Integers are written as
// std::to_string writes them.
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

template <std::size_t Capacity = 256>
class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;

  LineText& operator<<(std::string_view piece) {
    Append(piece.data(), piece.size());
    return *this;
  }
  LineText& operator<<(const char* piece) { return *this << std::string_view(piece); }
  LineText& operator<<(const std::string& piece) { return *this << std::string_view(piece); }
  template <class I,
            class = std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>>>
  LineText& operator<<(I value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    Append(digits, static_cast<std::size_t>(end.ptr - digits));
    return *this;
  }

  std::string_view View() const { return spilled_ ? std::string_view(spill_) : std::string_view(buffer_, size_); }
  operator std::string_view() const { return View(); }  // NOLINT: reads as the text it holds

 private:
  void Append(const char* data, std::size_t n) {
    if (spilled_) {
      spill_.append(data, n);
      return;
    }
    if (size_ + n <= Capacity) {
      std::memcpy(buffer_ + size_, data, n);
      size_ += n;
      return;
    }
    spill_.reserve(size_ + n);
    spill_.assign(buffer_, size_);
    spill_.append(data, n);
    spilled_ = true;
  }

  char buffer_[Capacity];
  std::size_t size_ = 0;
  bool spilled_ = false;
  std::string spill_;
};

}  // namespace Engine
