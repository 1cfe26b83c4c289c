/*
 * Reads and writes the numbered server, account, proxy, branch-port and dynamic-address values of
 * a server group in a SettingsStore, with each value name built by ValueName from a pattern.
 * Servers and accounts use the same numbering and share one stored count, and the current server
 * number is stored beside the count. Deleting copies every later number's values one place down
 * through ShiftDown. Branch ports and dynamic addresses live in a section named after the server,
 * not in the group section. Saved passwords go through EncodePassword when written and
 * DecodePassword when read.
 */
#include "kernel/server_settings.h"

#include <charconv>
#include <ctime>
#include <random>

#include "base/gbk_codec.h"

namespace yilan::kernel {
namespace {

constexpr std::string_view kProtocol = "TCP/IP";

// Values that belong to one server number and move with it when an earlier server is deleted.
constexpr std::string_view kServerValues[] = {
    "%s_Name%d",          "%s_Address%d",     "%s_Port%d",  "%s_MulitPort%d",
    "%s_CryptProtocol%d", "%s_SSLCertType%d", "%s_DeptID%d"};
// Account values share the server numbering: DeleteAccount shifts them using the server count.
constexpr std::string_view kAccountValues[] = {"%s_UserID%d", "%s_SavePwd%d", "%s_Pwd%d"};

// Copies values n+1.. of the given patterns one place down and removes the last number's.
template <size_t N>
void ShiftDown(SettingsStore& store, std::string_view section, int n, int count,
               const std::string_view (&patterns)[N]) {
  SettingsStore::Batch batch(store);
  // Example: count 4 and n 1 copy number 2's values to 1 and number 3's to 2, and then remove
  // number 3's.
  for (int k = n; k + 1 < count; ++k) {
    for (std::string_view pattern : patterns) {
      std::string from = ValueName(pattern, k + 1);
      std::string to = ValueName(pattern, k);
      // A missing source value removes the destination, so an absent value moves down just as a
      // present one does; ints are written back as ints and text as text.
      if (auto value = store.ReadKeyValue(section, from)) {
        if (const int* i = std::get_if<int>(&*value)) {
          store.WriteInt(section, to, *i);
        } else {
          store.WriteText(section, to, std::get<std::string>(*value));
        }
      } else {
        store.RemoveValue(section, to);
      }
    }
  }
  // When n is at or past the end, nothing is copied and n's own values are removed; with count 0
  // and n 0 this removes number 0's values.
  int last = count - 1;
  if (last < n) last = n;
  for (std::string_view pattern : patterns) store.RemoveValue(section, ValueName(pattern, last));
}

// Accepts only a whole decimal number above zero: "12a", "-3", "0", "" and values too large for
// int all give false, and out may have been changed even then.
bool ParsePositive(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && out > 0;
}

// Only ASCII letters change; every other byte, GBK bytes included, passes through unchanged.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

// Example: ("%s_Address%d", 3) gives "TCP/IP_Address3". Any other '%' sequence, and a '%' at the
// very end, is copied as it is.
std::string ValueName(std::string_view pattern, int n) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += kProtocol;
      ++i;
    } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
      out += std::to_string(n);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Used with patterns that have no "%d", so n never appears in the name.
std::string ValueName(std::string_view pattern) {
  return ValueName(pattern, 0);
}

// A missing count or current number reads as 0.
int ServerCount(const SettingsStore& store, std::string_view section) {
  return store.ReadInt(section, ValueName("%s_Server_Num"), 0);
}

int CurrentServer(const SettingsStore& store, std::string_view section) {
  return store.ReadInt(section, ValueName("%s_Cur_Server"), 0);
}

void SetServerCount(SettingsStore& store, std::string_view section, int count) {
  store.WriteInt(section, ValueName("%s_Server_Num"), count);
}

void SetCurrentServer(SettingsStore& store, std::string_view section, int n) {
  store.WriteInt(section, ValueName("%s_Cur_Server"), n);
}

// A server counts as configured only when it has an address; a negative n falls back to the stored
// current number.
std::optional<ServerEntry> ReadServer(const SettingsStore& store, std::string_view section, int n) {
  if (n < 0) n = CurrentServer(store, section);
  ServerEntry entry = ReadServerValues(store, section, n);
  if (entry.address.empty()) return std::nullopt;
  return entry;
}

ServerEntry ReadServerValues(const SettingsStore& store, std::string_view section, int n) {
  ServerEntry entry;
  entry.address = store.ReadText(section, ValueName("%s_Address%d", n));
  entry.name = store.ReadText(section, ValueName("%s_Name%d", n));
  entry.port = store.ReadInt(section, ValueName("%s_Port%d", n), kDefaultServerPort);
  entry.flags = store.ReadInt(section, ValueName("%s_MulitPort%d", n), 0);
  entry.protocol_kind = store.ReadText(section, ValueName("%s_CryptProtocol%d", n));
  // cert_type stays empty unless the protocol kind is exactly "SSL"; a missing port reads as
  // kDefaultServerPort.
  if (entry.protocol_kind == "SSL")
    entry.cert_type = store.ReadText(section, ValueName("%s_SSLCertType%d", n));
  return entry;
}

void WriteServer(SettingsStore& store, std::string_view section, int n, const ServerEntry& entry) {
  SettingsStore::Batch batch(store);
  store.WriteText(section, ValueName("%s_Name%d", n), entry.name);
  store.WriteText(section, ValueName("%s_Address%d", n), entry.address);
  store.WriteInt(section, ValueName("%s_Port%d", n), entry.port);
  // The fixed-address bit is a property of one connection attempt, never stored.
  store.WriteInt(section, ValueName("%s_MulitPort%d", n), entry.flags & ~kServerFixedAddress);
  // cert_type is not written here, although ReadServerValues reads it.
  store.WriteText(section, ValueName("%s_CryptProtocol%d", n), entry.protocol_kind);
}

// The count is read before any value moves, and a count of 0 stays 0. Example: count 3 with n 0
// moves servers 1 and 2 to 0 and 1, removes number 2's values and sets the count to 2.
void DeleteServer(SettingsStore& store, std::string_view section, int n) {
  int count = ServerCount(store, section);
  SettingsStore::Batch batch(store);
  ShiftDown(store, section, n, count, kServerValues);
  SetServerCount(store, section, count > 0 ? count - 1 : 0);
}

AccountEntry ReadAccount(const SettingsStore& store, std::string_view section, int n) {
  AccountEntry account;
  account.user = store.ReadText(section, ValueName("%s_UserID%d", n));
  // The flag is true only for a stored value of exactly 1, and only then is the password decoded.
  account.save_password = store.ReadInt(section, ValueName("%s_SavePwd%d", n), 0) == 1;
  if (account.save_password)
    account.password = DecodePassword(store.ReadText(section, ValueName("%s_Pwd%d", n)));
  return account;
}

void WriteAccount(SettingsStore& store, std::string_view section, int n, std::string_view user,
                  bool save_password, std::string_view password) {
  SettingsStore::Batch batch(store);
  store.WriteText(section, ValueName("%s_UserID%d", n), user);
  // An empty user writes only the empty user ID and leaves number n's stored flag and password as
  // they were.
  if (user.empty()) return;
  store.WriteInt(section, ValueName("%s_SavePwd%d", n), save_password ? 1 : 0);
  // If the password is not saved, or is empty, the stored password is overwritten with empty text.
  // Each save draws a new random seed, so the same password is stored differently each time.
  store.WriteText(section, ValueName("%s_Pwd%d", n),
                  save_password && !password.empty() ? EncodePassword(password) : std::string());
}

// Uses the server count because accounts are numbered like servers; no count is lowered here.
void DeleteAccount(SettingsStore& store, std::string_view section, int n) {
  ShiftDown(store, section, n, ServerCount(store, section), kAccountValues);
}

std::optional<ProxyEntry> ReadProxy(const SettingsStore& store, std::string_view section) {
  if (store.ReadInt(section, ValueName("%s_UseProxy"), 0) == 0) return std::nullopt;
  ProxyEntry proxy;
  proxy.user = store.ReadText(section, ValueName("%s_ProxyUser"));
  // The stored password is read only when a user name is present; the port defaults to
  // kDefaultProxyPort and the type to 0.
  if (!proxy.user.empty())
    proxy.password = DecodePassword(store.ReadText(section, ValueName("%s_ProxyPwd")));
  proxy.address = store.ReadText(section, ValueName("%s_ProxyAddr"));
  proxy.port = store.ReadInt(section, ValueName("%s_ProxyPort"), kDefaultProxyPort);
  proxy.type = store.ReadInt(section, ValueName("%s_ProxyType"), 0);
  return proxy;
}

void WriteProxy(SettingsStore& store, std::string_view section,
                const std::optional<ProxyEntry>& entry) {
  SettingsStore::Batch batch(store);
  if (!entry) {
    store.WriteInt(section, ValueName("%s_UseProxy"), 0);
    return;
  }
  store.WriteInt(section, ValueName("%s_UseProxy"), 1);
  store.WriteText(section, ValueName("%s_ProxyAddr"), entry->address);
  store.WriteInt(section, ValueName("%s_ProxyPort"), entry->port);
  store.WriteInt(section, ValueName("%s_ProxyType"), entry->type);
  store.WriteText(section, ValueName("%s_ProxyUser"), entry->user);
  // When the user or the new password is empty, an earlier stored password is left in place.
  if (!entry->user.empty() && !entry->password.empty())
    store.WriteText(section, ValueName("%s_ProxyPwd"), EncodePassword(entry->password));
}

// Returns the port of the first branch whose ID is a prefix of text, even if that port is 0. With
// no match it returns the first non-zero port in branch order, or 0. Example: with branches ("60",
// 7711) and ("7", 7712), both "6012" and "30" give 7711.
int PortForBranch(const SettingsStore& store, std::string_view server_name, std::string_view text) {
  int count = store.ReadInt(server_name, ValueName("%s_Dept_Num"), 0);
  if (count <= 0 || text.empty()) return 0;
  int first_nonzero = 0;
  for (int i = 0; i < count; ++i) {
    std::string id = store.ReadText(server_name, ValueName("%s_DeptID%d", i));
    int port = store.ReadInt(server_name, ValueName("%s_Port%d", i), 0);
    // An empty ID would match every text; it names no branch.
    if (!id.empty() && text.substr(0, id.size()) == id) return port;
    if (first_nonzero == 0 && port != 0) first_nonzero = port;
  }
  return first_nonzero;
}

// Writes entries 0 to size-1 and then the new count; values left over from a longer earlier list
// stay in the store but fall outside the count.
void StoreBranches(SettingsStore& store, std::string_view server_name,
                   const std::vector<BranchEntry>& entries) {
  SettingsStore::Batch batch(store);
  for (size_t i = 0; i < entries.size(); ++i) {
    int n = static_cast<int>(i);
    store.WriteText(server_name, ValueName("%s_DeptID%d", n), entries[i].id);
    store.WriteInt(server_name, ValueName("%s_Port%d", n), entries[i].port);
  }
  store.WriteInt(server_name, ValueName("%s_Dept_Num"), static_cast<int>(entries.size()));
}

// Example: "A1:7709|B:0|x|" gives the single entry (A1, 7709). "B:0" has no positive port, "x" has
// no colon, and the empty item after the last '|' is dropped. The `<=` lets the last item be read;
// an empty text gives one empty item and no entries. The ID ends at the first colon.
std::vector<BranchEntry> ParseBranchList(std::string_view text) {
  std::vector<BranchEntry> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    size_t colon = item.find(':');
    int port = 0;
    if (colon != std::string_view::npos && ParsePositive(item.substr(colon + 1), port))
      out.push_back({std::string(item.substr(0, colon)), port});
    start = end + 1;
  }
  return out;
}

// Example: "hq_server" gives "TCP/IP_DynamicAddressHQ_SERVER".
std::string DynamicAddressKey(std::string_view group_section) {
  return ValueName("%s_DynamicAddress") + Upper(group_section);
}

void StoreDynamicAddresses(SettingsStore& store, std::string_view server_name,
                           std::string_view group_section, std::string_view list) {
  store.WriteText(server_name, DynamicAddressKey(group_section), list);
}

std::optional<std::string> NextDynamicAddress(const SettingsStore& store,
                                              std::string_view server_name,
                                              std::string_view group_section,
                                              std::string_view tried) {
  std::string list = store.ReadText(server_name, DynamicAddressKey(group_section));
  std::string_view rest = list;
  while (!rest.empty()) {
    size_t end = rest.find('|');
    std::string_view item = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!item.empty() && tried.find(item) == std::string_view::npos) return std::string(item);
  }
  return std::nullopt;
}

// The seed's low 16 bits become element 0, followed by one element per UTF-16 unit. Walking from
// the end, each element is XORed with the one before it, which is still unchanged at that point.
// Each element is then written as 'A' plus its low four bits, followed by 'A' plus v / 16.
// Example: seed 5 and "A" (65) give elements 5 and 65 ^ 5 = 68, written as "FA" and "EE", so the
// result is "FAEE".
std::string EncodePassword(std::string_view password, unsigned seed_element) {
  std::u16string units = base::Utf8ToUtf16(password);
  std::vector<unsigned> e;
  e.reserve(units.size() + 1);
  e.push_back(seed_element & 0xFFFF);
  for (char16_t u : units) e.push_back(u);
  for (size_t k = e.size() - 1; k >= 1; --k) e[k] ^= e[k - 1];
  std::u16string out;
  for (unsigned v : e) {
    out += static_cast<char16_t>('A' + (v & 15));
    out += static_cast<char16_t>('A' + v / 16);
  }
  return base::Utf16ToUtf8(out);
}

std::string EncodePassword(std::string_view password) {
  // One generator per process, seeded once from the clock; each call draws a seed element from 1
  // to 255.
  static std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)));
  std::uniform_int_distribution<unsigned> dist(1, 255);
  return EncodePassword(password, dist(rng));
}

// Reverses EncodePassword. In each pair of units, the first gives the low four bits and the second
// the multiple of 16. The first pair is the seed and yields no character; each later value is
// XORed with the value decoded before it. An odd unit count gives empty text. Example: "FAEE"
// gives 5, then 68 ^ 5 = 65, so "A".
std::string DecodePassword(std::string_view stored) {
  std::u16string units = base::Utf8ToUtf16(stored);
  if (units.size() % 2 != 0) return {};
  std::u16string plain;
  unsigned prev = 0;
  for (size_t i = 0; i < units.size(); i += 2) {
    unsigned v = (static_cast<unsigned>(units[i] - u'A') +
                  static_cast<unsigned>(units[i + 1] - u'A') * 16u) &
                 0xFFFF;
    if (i > 0) {
      v ^= prev;
      plain += static_cast<char16_t>(v);
    }
    prev = v;
  }
  return base::Utf16ToUtf8(plain);
}

}  // namespace yilan::kernel
