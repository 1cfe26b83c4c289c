// Servers, accounts, proxy and branch ports of a server group, as kept in the settings store.
// Every value name is formed with "TCP/IP" for "%s" and the server number for "%d".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_store.h"

namespace yilan::kernel {

using base::SettingsStore;

inline constexpr std::string_view kQuoteSection = "HQ_Server";
inline constexpr int kDefaultServerPort = 8001;
inline constexpr int kDefaultProxyPort = 1080;

// Server entry flags.
inline constexpr int kServerMultiPort = 1;     // bit 0: the port depends on the branch
inline constexpr int kServerFixedAddress = 4;  // bit 2: do not try other addresses

struct ServerEntry {
  std::string name;
  std::string address;
  int port = kDefaultServerPort;
  std::string protocol_kind;  // "SSL" selects the secure proxy
  std::string cert_type;      // read only when protocol_kind is "SSL"
  int flags = 0;
};

struct AccountEntry {
  std::string user;
  bool save_password = false;
  std::string password;  // plain text; empty unless save_password
};

struct ProxyEntry {
  std::string user;
  std::string password;  // read only when user is not empty
  std::string address;
  int port = kDefaultProxyPort;
  int type = 0;  // 1 = HTTP CONNECT, otherwise SOCKS
};

struct BranchEntry {
  std::string id;
  int port = 0;
};

// "TCP/IP_Address3" and the like.
std::string ValueName(std::string_view pattern, int n);
std::string ValueName(std::string_view pattern);

int ServerCount(const SettingsStore& store, std::string_view section);
int CurrentServer(const SettingsStore& store, std::string_view section);
void SetServerCount(SettingsStore& store, std::string_view section, int count);
void SetCurrentServer(SettingsStore& store, std::string_view section, int n);

// n < 0 reads the current server. None when the address is empty.
std::optional<ServerEntry> ReadServer(const SettingsStore& store, std::string_view section, int n);
// The stored values of server n whether or not it has an address (the settings dialog lists
// every number so that list positions stay server numbers).
ServerEntry ReadServerValues(const SettingsStore& store, std::string_view section, int n);
// Writes name, address, port, multi-port flag and protocol kind.
void WriteServer(SettingsStore& store, std::string_view section, int n, const ServerEntry& entry);
// Moves servers n+1.. one place down, removes the last one's values and lowers the count.
void DeleteServer(SettingsStore& store, std::string_view section, int n);

AccountEntry ReadAccount(const SettingsStore& store, std::string_view section, int n);
void WriteAccount(SettingsStore& store, std::string_view section, int n, std::string_view user,
                  bool save_password, std::string_view password);
void DeleteAccount(SettingsStore& store, std::string_view section, int n);

// None when "%s_UseProxy" is 0.
std::optional<ProxyEntry> ReadProxy(const SettingsStore& store, std::string_view section);
// nullopt writes "%s_UseProxy" = 0 only.
void WriteProxy(SettingsStore& store, std::string_view section,
                const std::optional<ProxyEntry>& entry);

// Branch ports live in the section named after the server.
int PortForBranch(const SettingsStore& store, std::string_view server_name, std::string_view text);
void StoreBranches(SettingsStore& store, std::string_view server_name,
                   const std::vector<BranchEntry>& entries);
// Parses "id:port|id:port"; keeps the entries with a ':' and a port greater than 0.
std::vector<BranchEntry> ParseBranchList(std::string_view text);

// Dynamic addresses: "TCP/IP_DynamicAddress" + the group section in upper case, kept in the
// section named after the server.
std::string DynamicAddressKey(std::string_view group_section);
void StoreDynamicAddresses(SettingsStore& store, std::string_view server_name,
                           std::string_view group_section, std::string_view list);
// The first stored entry that does not occur anywhere inside `tried`; none when all do.
std::optional<std::string> NextDynamicAddress(const SettingsStore& store,
                                              std::string_view server_name,
                                              std::string_view group_section,
                                              std::string_view tried);

// The stored password form: capital letters, two per UTF-16 unit, with a random first element.
// Passwords and results are UTF-8 here; the form itself works on UTF-16 units.
std::string EncodePassword(std::string_view password);
std::string EncodePassword(std::string_view password, unsigned seed_element);  // for tests
std::string DecodePassword(std::string_view stored);

}  // namespace yilan::kernel
