// The secure-proxy component: a SOCKS 4 listener on 127.0.0.1 that relays each granted
// connection to its server over TLS, offered through the host's component registry under the
// name the kernel asks for. Runs on the UI thread with the host's sockets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/component.h"

namespace yilan::kernel {

inline constexpr std::string_view kSecureProxyName = "TavixSSLCnt.SocksProxy";

// Method numbers of the component.
enum SecureProxyMethod : int {
  kMethodListenerPort = 1,
  kMethodUpstreamProxy = 2,
  kMethodImportCa = 3,
  kMethodNewKey = 5,
  kMethodImportClientCert = 7,
  kMethodLoginValues = 8,
  kMethodConnectionNumber = 9,
  kMethodClientIdentity = 10,
  kMethodLoggedIn = 11,
  // Not one the kernel calls: the relay's state as JSON, for the dump.
  kMethodDescribe = 100,
};

struct SecureProxyOptions {
  std::string config_dir;  // keys and certificates live in its "ssl" folder
  // Asks the user for a file (CA 证书, 客户证书); empty when cancelled.
  std::function<std::string(std::string_view title)> choose_file;
  // Whether the system's CA store is trusted besides the imported CA.
  std::function<bool()> use_system_store;
  int timeout_ms = 30000;  // SOCKS request, connect and handshake together
};

std::unique_ptr<host::Component> CreateSecureProxy(const SecureProxyOptions& options);
// Registers the component under kSecureProxyName.
void RegisterSecureProxy(SecureProxyOptions options);

}  // namespace yilan::kernel
