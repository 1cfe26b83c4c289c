// The kernel login exchange: the first framed message the client sends after connecting, and
// the server's answer. Shared by the client kernel and the station; no Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::kernel {

inline constexpr uint8_t kLoginProtocolByte = 10;  // what the main frame sends

// Texts are GBK bytes.
struct LoginMessage {
  uint8_t protocol = kLoginProtocolByte;
  std::string user;
  std::string password;
  std::string third_text;

  friend bool operator==(const LoginMessage&, const LoginMessage&) = default;
};

// Protocol byte, then user, password and third text, each after its 16-bit length. Texts longer
// than 65535 bytes are cut.
std::vector<uint8_t> BuildLoginMessage(const LoginMessage& message);
// nullopt when a length runs past the end of the message.
std::optional<LoginMessage> ParseLoginMessage(std::span<const uint8_t> bytes);

enum class LoginStatus : uint8_t {
  kAccepted = 0,
  kTryAnotherAddress = 2,  // refused here; another address of the server may be tried
};

struct LoginReply {
  uint8_t status = 0;             // 0 accepted, 2 try another address, anything else refused
  std::string error_text;         // only when status is not 0
  std::string dynamic_addresses;  // "host[:port]" entries as the settings keep them
  std::string branch_list;        // "id:port|id:port"

  bool Accepted() const { return status == static_cast<uint8_t>(LoginStatus::kAccepted); }

  friend bool operator==(const LoginReply&, const LoginReply&) = default;
};

// Accepted: the status and three zero bytes, then the two texts each with its NUL. Refused: the
// status, the error text and its NUL, then the two texts. Texts end at their first NUL.
std::vector<uint8_t> BuildLoginReply(const LoginReply& reply);
// Reads what is present: a missing text is empty, a text without its NUL ends with the message.
// nullopt only for an empty message.
std::optional<LoginReply> ParseLoginReply(std::span<const uint8_t> bytes);

}  // namespace yilan::kernel
