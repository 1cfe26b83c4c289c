#include "host/gbk_codec.h"

#include <iconv.h>

#include <cerrno>

namespace yilan::host {
namespace {

// One converter per direction, opened on first use; everything runs on one thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an invalid or unconvertible input sequence appends `replacement` and
  // skips `skip_bytes(in)` bytes of input.
  template <typename Skip>
  std::string Run(std::string_view in, std::string_view replacement, Skip skip_bytes) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t used = 0;
    while (src_left > 0) {
      char* dst = out.data() + used;
      size_t dst_left = out.size() - used;
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      used = out.size() - dst_left;
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
      size_t skip = std::min(src_left, skip_bytes(std::string_view(src, src_left)));
      out.resize(std::max(out.size(), used + replacement.size() + 16));
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      src += skip;
      src_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

size_t SkipGbk(std::string_view rest) {
  auto c = static_cast<unsigned char>(rest[0]);
  // A lead byte with a plausible trail byte forms one bad character; otherwise skip one byte.
  if (c >= 0x81 && c <= 0xFE && rest.size() >= 2 && static_cast<unsigned char>(rest[1]) >= 0x40)
    return 2;
  return 1;
}

size_t SkipUtf8(std::string_view rest) {
  size_t n = 1;
  while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  static Converter conv("UTF-8", "GBK");
  return conv.Run(gbk, "\xEF\xBF\xBD", SkipGbk);
}

std::string Utf8ToGbk(std::string_view utf8) {
  static Converter conv("GBK", "UTF-8");
  return conv.Run(utf8, "?", SkipUtf8);
}

}  // namespace yilan::host
