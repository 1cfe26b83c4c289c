/*
 * Appends for ByteWriter: integers are written low byte first and the vector grows with each
 * write.
 */
#include "protocol/byte_writer.h"

#include <cassert>

namespace yilan::protocol {

void ByteWriter::U16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::Bytes(std::span<const uint8_t> run) {
  bytes_.insert(bytes_.end(), run.begin(), run.end());
}

void ByteWriter::Text(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::FixedText(std::string_view text, size_t width, uint8_t pad) {
  // Text longer than the width is cut, and shorter text is padded; "ABC" with width 5 and pad 0
  // gives A, B, C, 0, 0.
  if (text.size() > width) text = text.substr(0, width);
  Text(text);
  bytes_.resize(bytes_.size() + (width - text.size()), pad);
}

void ByteWriter::PadTo(size_t size) {
  if (bytes_.size() < size) bytes_.resize(size, 0);
}

void ByteWriter::PutU16At(size_t offset, uint16_t value) {
  // The assert runs only when NDEBUG is not defined.
  assert(offset + 2 <= bytes_.size());
  bytes_[offset] = static_cast<uint8_t>(value);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace yilan::protocol
