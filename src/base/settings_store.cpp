/*
 * Keeps settings as sections of named values, each an int or a UTF-8 text, in an INI-style file
 * where texts are quoted and integers bare. The constructor reads and parses the whole file; a
 * file that cannot be read or parsed is renamed aside, and if that rename fails the path is
 * dropped so nothing is written. Each change goes through Changed, which saves at once unless
 * batch_depth_ is above zero. Registry-style key paths map onto backslash-separated section names,
 * and Settings() opens one process-wide store on first use.
 */
#include "base/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace yilan::base {
namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Checks only byte structure: each lead byte must announce continuation bytes that are all present
// and of the form 10xxxxxx. A byte that cannot lead, or a sequence cut off by the end, fails.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t extra = c < 0x80           ? 0
                   : (c >> 5) == 0x6  ? 1
                   : (c >> 4) == 0xE  ? 2
                   : (c >> 3) == 0x1E ? 3
                                      : 9;
    if (extra == 9 || extra >= s.size() - i) {
      if (extra != 0) return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// True when the bare form would not read back as the same name: empty or space-edged text (the
// parser trims), a leading comment or section mark, '=' (it ends a bare name), and quotes,
// backslashes and control bytes, which only the quoted form can carry.
bool NeedsQuotes(std::string_view s) {
  if (s.empty() || IsAsciiSpace(s.front()) || IsAsciiSpace(s.back())) return true;
  if (s.front() == '#' || s.front() == ';' || s.front() == '[') return true;
  for (char c : s) {
    if (c == '=' || c == '"' || c == ']' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
        c == 0x7F)
      return true;
  }
  return false;
}

// Bytes from 0x80 up pass through, so UTF-8 stays as it is; other control bytes become \x and two
// hex digits, so 0x01 is written as \x01.
std::string Quote(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string Token(std::string_view s) {
  return NeedsQuotes(s) ? Quote(s) : std::string(s);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string starting at s[pos] == '"'; advances pos past the closing quote.
bool Unquote(std::string_view s, size_t& pos, std::string& out) {
  out.clear();
  ++pos;
  // Fails on an unknown escape, a \x without two hex digits, or input that ends before the closing
  // quote; "a\x41" reads as aA.
  while (pos < s.size()) {
    char c = s[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= s.size()) return false;
    char e = s[pos++];
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        if (pos + 2 > s.size()) return false;
        int hi = HexDigit(s[pos]), lo = HexDigit(s[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// write may take fewer bytes than offered or be interrupted by a signal; the loop resumes from the
// first byte not yet written.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Compares ASCII letters without regard to case. An empty view means no match; a string equal to
// the prefix also gives one, and callers treat both alike.
std::string_view AfterPrefixCi(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return {};
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return {};
  }
  return s.substr(prefix.size());
}

// Optional '-' then decimal digits only, within the int range.
bool PlainInteger(std::string_view s, int& out) {
  // The digit check rejects an empty string, a lone '-' and a leading '+' or space. from_chars
  // must then consume every character and fit int, so "12a" and "99999999999" fail.
  const std::string_view digits = !s.empty() && s.front() == '-' ? s.substr(1) : s;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

SettingsStore::SettingsStore(std::string file_path) : path_(std::move(file_path)) {
  Load();
}

// Saves changes still pending, such as those from an unfinished batch or a failed save.
SettingsStore::~SettingsStore() {
  if (dirty_) Save();
}

void SettingsStore::Load() {
  std::error_code ec;
  // A missing file is no error: no values are read and no message is set.
  if (!std::filesystem::exists(path_, ec)) return;
  std::string text;
  std::string error;
  bool readable = false;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[8192];
    // Reads to end of file, retrying after EINTR; only a read that reaches end of file marks the
    // text readable.
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) {
        readable = true;
        break;
      }
      text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  } else {
    error = std::string("cannot be opened (") + std::strerror(errno) + ")";
  }
  Data parsed;
  if (readable && Parse(text, parsed, error)) {
    data_ = std::move(parsed);
    return;
  }
  // Keep the damaged file for the user instead of overwriting it with defaults.
  std::string aside;
  // Picks the first of .bad-1, .bad-2, … that does not exist yet.
  for (int n = 1; n < 1000; ++n) {
    aside = path_ + ".bad-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(path_, aside, ec);
  load_message_ = "The settings file " + path_ + " " + error + "; default settings are used. ";
  load_message_ += ec ? "The file could not be moved aside and will not be overwritten."
                      : "The old file was kept as " + aside + ".";
  if (ec) path_.clear();  // never write over a file we could not move away
}

// Reads one line per pass; the last line needs no trailing newline, since the loop ends once a
// line reaches the end of the text. A repeated section header reopens the same section, and a
// repeated name keeps the later value. A value must be a quoted text or a plain integer, so an
// empty value is an error; the first error stops the parse and reports its line number.
bool SettingsStore::Parse(std::string_view text, Data& out, std::string& error) {
  out.clear();
  if (!ValidUtf8(text)) {
    error = "is not valid UTF-8 text";
    return false;
  }
  Section* current = nullptr;
  int line_no = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++line_no;
    auto fail = [&](const char* what) {
      error = "has an error on line " + std::to_string(line_no) + " (" + what + ")";
      return false;
    };
    if (line.empty() || line.front() == '#' || line.front() == ';') {
      if (end == text.size()) break;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return fail("unterminated section header");
      // The name is everything between the first '[' and the final ']'; a quoted name must fill it
      // exactly.
      std::string_view inner = line.substr(1, line.size() - 2);
      std::string name;
      if (!inner.empty() && inner.front() == '"') {
        size_t pos = 0;
        if (!Unquote(inner, pos, name) || pos != inner.size()) return fail("bad section name");
      } else {
        name = std::string(inner);
      }
      current = &out[name];
      if (end == text.size()) break;
      continue;
    }
    if (!current) return fail("value outside a section");
    std::string name;
    size_t pos = 0;
    if (line.front() == '"') {
      if (!Unquote(line, pos, name)) return fail("bad value name");
      while (pos < line.size() && IsAsciiSpace(line[pos])) ++pos;
      if (pos >= line.size() || line[pos] != '=') return fail("missing '='");
    } else {
      // A bare name runs to the first '=' and is trimmed, so a name that holds '=' must be quoted.
      pos = line.find('=');
      if (pos == std::string_view::npos) return fail("missing '='");
      name = std::string(Trim(line.substr(0, pos)));
    }
    std::string_view rest = Trim(line.substr(pos + 1));
    if (!rest.empty() && rest.front() == '"') {
      std::string value;
      size_t vpos = 0;
      if (!Unquote(rest, vpos, value) || vpos != rest.size()) return fail("bad text value");
      (*current)[name] = std::move(value);
    } else {
      int value = 0;
      if (!PlainInteger(rest, value)) return fail("bad integer value");
      // A number spelt otherwise than the store writes it ("0600", "-0") is kept as the text
      // it is, so a text read gives it back exactly and an integer read still converts it.
      if (std::to_string(value) == rest) {
        (*current)[name] = value;
      } else {
        (*current)[name] = std::string(rest);
      }
    }
    if (end == text.size()) break;
  }
  return true;
}

// Text values are always quoted, even when they look like numbers, so "12" reads back as text and
// 12 as an int.
std::string SettingsStore::Serialize(const Data& data) {
  std::string out = "# Yilan settings (UTF-8). Texts are quoted, integers are not.\n";
  for (const auto& [section, values] : data) {
    out += "\n[";
    out += NeedsQuotes(section) ? Quote(section) : section;
    out += "]\n";
    for (const auto& [name, value] : values) {
      out += Token(name);
      out += " = ";
      if (const int* i = std::get_if<int>(&value)) {
        out += std::to_string(*i);
      } else {
        out += Quote(std::get<std::string>(value));
      }
      out += '\n';
    }
  }
  return out;
}

// dirty_ is cleared first and set again on each failure, so a later Flush or the destructor tries
// again. With no path nothing is written and the change counts as handled.
bool SettingsStore::Save() {
  dirty_ = false;
  if (path_.empty()) return false;
  std::filesystem::path file(path_);
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    ::chmod(file.parent_path().c_str(), 0700);
  }
  std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    dirty_ = true;
    return false;
  }
  // The data are synced before the rename, so path_ names either the old file or the complete new
  // one; a failed close also counts as a failed save.
  bool ok = WriteAll(fd, Serialize(data_)) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    dirty_ = true;
    return false;
  }
  // Make the rename itself durable.
  std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Inside a batch (batch_depth_ above zero) the change is only marked; otherwise it is saved now
// and the save's result returned.
bool SettingsStore::Changed() {
  dirty_ = true;
  if (batch_depth_ > 0) return true;
  return Save();
}

bool SettingsStore::Flush() {
  return dirty_ ? Save() : true;
}

// A text value counts if it is a plain integer, so "0600" reads as 600; other texts give def.
int SettingsStore::ReadInt(std::string_view section, std::string_view name, int def) const {
  auto s = data_.find(section);
  if (s == data_.end()) return def;
  auto v = s->second.find(name);
  if (v == s->second.end()) return def;
  if (const int* i = std::get_if<int>(&v->second)) return *i;
  int parsed = 0;
  return PlainInteger(std::get<std::string>(v->second), parsed) ? parsed : def;
}

std::string SettingsStore::ReadText(std::string_view section, std::string_view name,
                                    std::string_view def) const {
  auto s = data_.find(section);
  if (s == data_.end()) return std::string(def);
  auto v = s->second.find(name);
  if (v == s->second.end()) return std::string(def);
  if (const int* i = std::get_if<int>(&v->second)) return std::to_string(*i);
  return std::get<std::string>(v->second);
}

bool SettingsStore::HasValue(std::string_view section, std::string_view name) const {
  auto s = data_.find(section);
  return s != data_.end() && s->second.find(name) != s->second.end();
}

// An equal int leaves the file untouched, but an equal value stored as text ("5" for 5) is
// replaced by the int and saved. The section is created if missing.
bool SettingsStore::WriteInt(std::string_view section, std::string_view name, int value) {
  Section& s = data_[std::string(section)];
  auto v = s.find(name);
  if (v != s.end() && std::holds_alternative<int>(v->second) && std::get<int>(v->second) == value)
    return true;
  s[std::string(name)] = value;
  return Changed();
}

bool SettingsStore::WriteText(std::string_view section, std::string_view name,
                              std::string_view value) {
  Section& s = data_[std::string(section)];
  auto v = s.find(name);
  if (v != s.end() && std::holds_alternative<std::string>(v->second) &&
      std::get<std::string>(v->second) == value)
    return true;
  s[std::string(name)] = std::string(value);
  return Changed();
}

// Removing a value or section that is not there succeeds without a save; a section whose last
// value is removed stays, empty.
bool SettingsStore::RemoveValue(std::string_view section, std::string_view name) {
  auto s = data_.find(section);
  if (s == data_.end()) return true;
  auto v = s->second.find(name);
  if (v == s->second.end()) return true;
  s->second.erase(v);
  return Changed();
}

bool SettingsStore::RemoveSection(std::string_view section) {
  auto s = data_.find(section);
  if (s == data_.end()) return true;
  data_.erase(s);
  return Changed();
}

std::vector<std::string> SettingsStore::Sections() const {
  std::vector<std::string> out;
  for (const auto& entry : data_) out.push_back(entry.first);
  return out;
}

std::vector<std::string> SettingsStore::ValueNames(std::string_view section) const {
  std::vector<std::string> out;
  auto s = data_.find(section);
  if (s == data_.end()) return out;
  for (const auto& entry : s->second) out.push_back(entry.first);
  return out;
}

std::string SettingsStore::SectionOfKeyPath(std::string_view key_path) {
  std::string_view rest = AfterPrefixCi(key_path, "HKEY_CURRENT_USER\\");
  if (!rest.empty()) {
    std::string_view below = AfterPrefixCi(rest, kRootKey);
    if (!below.empty() && below.front() == '\\') {
      below.remove_prefix(1);
      while (!below.empty() && below.back() == '\\') below.remove_suffix(1);
      return std::string(below);
    }
  }
  std::string path(key_path);
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// A key exists when it is a section itself or some section lies below it.
bool SettingsStore::KeyExists(std::string_view key_path) const {
  std::string section = SectionOfKeyPath(key_path);
  if (data_.count(section)) return true;
  return !SubKeys(key_path).empty();
}

// Sections that begin with the key's section and a backslash sort together from lower_bound on.
// Each contributes its next path component, and a component equal to the one just added is
// skipped: sections A\B, A\B\C and A\D give B and D for A.
std::vector<std::string> SettingsStore::SubKeys(std::string_view key_path) const {
  std::string prefix = SectionOfKeyPath(key_path) + "\\";
  std::vector<std::string> out;
  for (auto it = data_.lower_bound(prefix); it != data_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    std::string child = it->first.substr(prefix.size());
    child = child.substr(0, child.find('\\'));
    if (!child.empty() && (out.empty() || out.back() != child)) out.push_back(child);
  }
  return out;
}

std::optional<std::variant<int, std::string>> SettingsStore::ReadKeyValue(
    std::string_view key_path, std::string_view name) const {
  auto s = data_.find(SectionOfKeyPath(key_path));
  if (s == data_.end()) return std::nullopt;
  auto v = s->second.find(name);
  if (v == s->second.end()) return std::nullopt;
  return v->second;
}

// Chooses the override, then $XDG_CONFIG_HOME/yilan, then $HOME/.config/yilan, and ./.config/yilan
// when HOME is unset or empty.
std::string SettingsDirectory(std::string_view override_dir) {
  if (!override_dir.empty()) return std::string(override_dir);
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/yilan";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/yilan";
}

namespace {
std::unique_ptr<SettingsStore>& GlobalStore() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}
}  // namespace

void OpenGlobalSettings(std::string_view config_dir) {
  // Replacing the store destroys the old one, whose destructor saves its pending changes.
  GlobalStore() = std::make_unique<SettingsStore>(SettingsDirectory(config_dir) + "/settings.conf");
}

// A first call with no earlier OpenGlobalSettings opens settings.conf in the default directory.
SettingsStore& Settings() {
  if (!GlobalStore()) OpenGlobalSettings({});
  return *GlobalStore();
}

}  // namespace yilan::base
