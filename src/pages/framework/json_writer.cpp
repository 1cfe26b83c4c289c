/*
 * Builds JSON text into one string as calls arrive. Every value-writing method first calls
 * BeforeValue, which puts a comma before all but the first value of the innermost open container.
 * It tracks this with a stack of flags: Begin* pushes one and End* pops it. Key sets a flag so
 * that the value right after it gets no comma of its own.
 */
#include "pages/framework/json_writer.h"

#include <cassert>
#include <cstdio>

#include "base/gbk_codec.h"

namespace yilan::pages {

// A value right after a key takes no comma, because the key already counted as the container's
// entry. Otherwise the innermost container gets a comma if it already holds something, and is then
// marked as holding a value. At top level, where the stack is empty, nothing is written.
void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_value_.empty()) {
    if (has_value_.back()) out_ += ',';
    has_value_.back() = true;
  }
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  has_value_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  assert(!has_value_.empty());
  has_value_.pop_back();
  out_ += '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  has_value_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  assert(!has_value_.empty());
  has_value_.pop_back();
  out_ += ']';
  return *this;
}

// A key goes through BeforeValue like a value, so keys after the first get their leading comma
// here. after_key_ then makes the following value skip the comma step.
JsonWriter& JsonWriter::Key(std::string_view utf8) {
  BeforeValue();
  Escaped(utf8);
  out_ += ':';
  after_key_ = true;
  return *this;
}

void JsonWriter::Escaped(std::string_view utf8) {
  out_ += '"';
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_ += ch;
        }
    }
  }
  out_ += '"';
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  Escaped(utf8);
  return *this;
}

JsonWriter& JsonWriter::StringGbk(std::string_view gbk) {
  return String(base::GbkToUtf8(gbk));
}

JsonWriter& JsonWriter::Int(int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  BeforeValue();
  out_ += json;
  return *this;
}

JsonWriter& JsonWriter::RectArray(int left, int top, int right, int bottom) {
  BeginArray();
  Int(left).Int(top).Int(right).Int(bottom);
  return EndArray();
}

}  // namespace yilan::pages
