/*
 * Checked reads for ByteReader: each checks Has() before moving, and on a short buffer calls
 * Fail(), keeps the position and returns zero or an empty span.
 */
#include "protocol/byte_reader.h"

namespace yilan::protocol {

bool ByteReader::Seek(size_t offset) {
  // An offset equal to size() is allowed and leaves nothing to read.
  if (offset > bytes_.size()) return Fail();
  position_ = offset;
  return true;
}

bool ByteReader::Skip(size_t count) {
  if (!Has(count)) return Fail();
  position_ += count;
  return true;
}

uint8_t ByteReader::U8() {
  if (!Has(1)) {
    Fail();
    return 0;
  }
  return bytes_[position_++];
}

uint16_t ByteReader::U16() {
  if (!Has(2)) {
    Fail();
    return 0;
  }
  uint16_t value = LoadU16(bytes_.data() + position_);
  position_ += 2;
  return value;
}

uint32_t ByteReader::U32() {
  if (!Has(4)) {
    Fail();
    return 0;
  }
  uint32_t value = LoadU32(bytes_.data() + position_);
  position_ += 4;
  return value;
}

std::span<const uint8_t> ByteReader::Bytes(size_t count) {
  if (!Has(count)) {
    Fail();
    return {};
  }
  std::span<const uint8_t> run = bytes_.subspan(position_, count);
  position_ += count;
  return run;
}

}  // namespace yilan::protocol
