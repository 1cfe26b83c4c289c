// A small streaming JSON writer for the headless dumps: objects, arrays, keys and scalars, with
// the commas put in by the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::pages {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next value inside an object.
  JsonWriter& Key(std::string_view utf8);
  JsonWriter& String(std::string_view utf8);
  // 8-bit GBK text, converted to UTF-8.
  JsonWriter& StringGbk(std::string_view gbk);
  JsonWriter& Int(int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // A value that is already JSON (written by another part, e.g. the secure relay).
  JsonWriter& Raw(std::string_view json);
  // Four integers as an array: left, top, right, bottom.
  JsonWriter& RectArray(int left, int top, int right, int bottom);

  const std::string& str() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void BeforeValue();
  void Escaped(std::string_view utf8);

  std::string out_;
  // One entry per open container: whether it holds a value yet.
  std::vector<bool> has_value_;
  bool after_key_ = false;
};

}  // namespace yilan::pages
