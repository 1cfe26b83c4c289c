// Text conversions: GB2312/GBK text (the quote protocol's and the tables' 8-bit text) to UTF-8 and
// back.
#pragma once

#include <string>
#include <string_view>

namespace yilan::base {

// Bytes that are not valid GBK become U+FFFD; the conversion never fails.
std::string GbkToUtf8(std::string_view gbk);
// Characters GBK cannot hold become '?'; invalid UTF-8 input bytes become '?' too.
std::string Utf8ToGbk(std::string_view utf8);

// UTF-8 and UTF-16 units; invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace yilan::base
