/*
 * Converts text between GBK and UTF-8 through iconv, and between UTF-8 and UTF-16 by hand. Each
 * iconv direction has its own function-local static Converter. Its Run resets the descriptor,
 * converts into a growing buffer and, on a bad sequence, writes a replacement, skips the bytes
 * that direction's skip function chooses and resumes. The UTF-16 routines encode and decode code
 * points themselves, turning malformed input into U+FFFD.
 */
#include "base/gbk_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace yilan::base {
namespace {

// One converter per direction, opened on first use; everything runs on one thread.
class Converter {
 public:
  // On failure iconv_open returns (iconv_t)-1; that value is kept, and it makes Run hand back its
  // input unchanged and the destructor skip closing.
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
    // A call with no input returns the descriptor to its initial shift state, so nothing from an
    // earlier call carries into this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t used = 0;
    while (src_left > 0) {
      char* dst = out.data() + used;
      size_t dst_left = out.size() - used;
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      // iconv advances src and dst even when it stops with an error, so used counts every byte
      // written so far; dst is rebuilt from out.data() each pass because a resize may move the
      // buffer.
      used = out.size() - dst_left;
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
      size_t skip = std::min(src_left, skip_bytes(std::string_view(src, src_left)));
      out.resize(std::max(out.size(), used + replacement.size() + 16));
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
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

// A lead byte outside 0x81..0xFE, or 0x81 followed by 0x20, skips only one byte, so the space is
// converted on the next pass.
size_t SkipGbk(std::string_view rest) {
  auto c = static_cast<unsigned char>(rest[0]);
  // A lead byte with a plausible trail byte forms one bad character; otherwise skip one byte.
  if (c >= 0x81 && c <= 0xFE && rest.size() >= 2 && static_cast<unsigned char>(rest[1]) >= 0x40)
    return 2;
  return 1;
}

// Skips the failing byte and the continuation bytes after it, so one broken or unconvertible
// character becomes a single '?'.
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

namespace {
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// The lead byte gives the count of continuation bytes (9 marks a byte that cannot lead). A
// sequence that is cut short, has a bad continuation byte, is overlong, lies above U+10FFFF or is
// a surrogate yields U+FFFD and consumes only its lead byte; C0 80, for example, gives two U+FFFD.
// Code points above U+FFFF become a pair: U+1F600 gives D83D DE00.
std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    size_t extra = c < 0x80           ? 0
                   : (c >> 5) == 0x6  ? 1
                   : (c >> 4) == 0xE  ? 2
                   : (c >> 3) == 0x1E ? 3
                                      : 9;
    if (extra == 0) {
      cp = c;
    } else if (extra != 9 && extra < s.size() - i) {
      char32_t v = c & (0x3F >> extra);
      bool ok = true;
      for (size_t k = 1; k <= extra; ++k) {
        auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        v = (v << 6) | (t & 0x3F);
      }
      static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[extra] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = extra + 1;
      }
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// A high surrogate followed by a low one decodes to one code point; any other surrogate becomes
// U+FFFD. Each unit yields at most 3 bytes, hence the reserve.
std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
}

}  // namespace yilan::base
