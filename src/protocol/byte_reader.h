// Little-endian reading of network bytes that never steps past the end of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace yilan::protocol {

// Reads little-endian integers and byte runs from a borrowed buffer. A read that does not fit
// yields zeros (or an empty span), leaves the position unchanged and makes ok() false for good,
// so a parser can read a whole layout and check once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }
  bool ok() const { return ok_; }
  // True when `count` more bytes can be read from the current position.
  bool Has(size_t count) const { return count <= remaining(); }

  // Moves to an absolute offset; an offset past the end fails.
  bool Seek(size_t offset);
  bool Skip(size_t count);

  uint8_t U8();
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // The next `count` bytes, or an empty span when fewer remain.
  std::span<const uint8_t> Bytes(size_t count);

 private:
  bool Fail() {
    ok_ = false;
    return false;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

// Unchecked little-endian loads for loops whose bounds were checked once beforehand.
inline uint16_t LoadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace yilan::protocol
