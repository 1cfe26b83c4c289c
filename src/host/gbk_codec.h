// GB2312/GBK text (the quote protocol's and the tables' 8-bit text) to UTF-8 and back.
#pragma once

#include <string>
#include <string_view>

namespace yilan::host {

// Bytes that are not valid GBK become U+FFFD; the conversion never fails.
std::string GbkToUtf8(std::string_view gbk);
// Characters GBK cannot hold become '?'; invalid UTF-8 input bytes become '?' too.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace yilan::host
