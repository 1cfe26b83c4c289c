// Station information (reply 0x0CC0): what the server says about itself after the login.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace yilan::protocol {

inline constexpr uint32_t kStationEmergencyNotice = 1u << 0;  // an emergency notice today
inline constexpr uint32_t kStationFirstAddress = 1u << 1;     // first ';' text present
inline constexpr uint32_t kStationSecondAddress = 1u << 2;    // second ';' text present

// The fields as received. Texts are GBK.
struct StationInfo {
  static constexpr size_t kNameOffset = 28;
  static constexpr size_t kNameWidth = 32;
  static constexpr size_t kWebTextOffset = 60;
  static constexpr size_t kWebTextWidth = 10;
  static constexpr size_t kSize = 86;  // payload bytes up to and including the flags

  std::string name;      // up to the first NUL of its 32 bytes
  std::string web_text;  // up to the first NUL of its 10 bytes: two texts separated by ';'
  int32_t total_visitors = 0;
  int32_t visitors_today = 0;
  int32_t connections = 0;
  uint32_t flags = 0;

  // nullopt when the payload is not a 0x0CC0 reply or is too short for its fields.
  static std::optional<StationInfo> Parse(std::span<const uint8_t> payload);

  friend bool operator==(const StationInfo&, const StationInfo&) = default;
};

// What the main frame knows when the reply arrives.
struct StationContext {
  bool local_user = false;
  bool quote_channel_exists = false;
  bool show_visitors = false;
};

// What the main frame does with it: show `message` (unless empty or silent), title the
// document with `name`, keep the two web addresses. Texts are GBK.
struct StationOutcome {
  std::string message;
  std::string name;
  std::string first_web_address;
  std::string second_web_address;
  int32_t total_visitors = 0;
  int32_t visitors_today = 0;
  int32_t connections = 0;
};

// The message starts with the emergency-notice line when flagged and ends with the visitor
// counts when `show_visitors` is set. An empty name, or a local user, gets "塔维克弈澜" when the
// quote channel exists, else "本地". The web text is split at ';' (empty tokens count): the first
// address takes the first token when flagged, the second address the next token when flagged;
// an address not flagged or without a token is empty.
StationOutcome HandleStationInfo(const StationInfo& info, const StationContext& context);

}  // namespace yilan::protocol
