// Little-endian writing of packets into a growing byte buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace yilan::protocol {

// Appends little-endian integers and byte runs; `PutAt` patches bytes already written.
class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(size_t reserve) { bytes_.reserve(reserve); }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value);
  void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void Bytes(std::span<const uint8_t> run);
  void Text(std::string_view text);
  // Writes `text` cut or padded with `pad` to exactly `width` bytes.
  void FixedText(std::string_view text, size_t width, uint8_t pad);
  void Zeros(size_t count) { bytes_.resize(bytes_.size() + count, 0); }
  // Grows with zeros up to `size` bytes; never shrinks.
  void PadTo(size_t size);
  // Overwrites a 16-bit value at `offset`, which must already have been written.
  void PutU16At(size_t offset, uint16_t value);

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace yilan::protocol
