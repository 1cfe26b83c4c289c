/*
 * Decodes the station information reply into fixed fields, then combines it with what the main
 * frame knows into the texts the frame shows and keeps. Parse only reads and can fail;
 * HandleStationInfo takes a parsed StationInfo and builds the message, the title and the two web
 * addresses.
 */
#include "protocol/station_info.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "base/gbk_codec.h"
#include "protocol/byte_reader.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

namespace {

std::string TextUpToNul(std::span<const uint8_t> bytes) {
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A field with no NUL keeps all its bytes.
  return std::string(view.substr(0, view.find('\0')));
}

std::vector<std::string_view> SplitAtSemicolons(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t begin = 0;
  while (true) {
    const size_t end = text.find(';', begin);
    // An empty text or one ending in ';' yields an empty last token, so the result is never empty:
    // "a;;b" gives a, an empty token, b.
    tokens.push_back(text.substr(begin, end - begin));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return tokens;
}

}  // namespace

std::optional<StationInfo> StationInfo::Parse(std::span<const uint8_t> payload) {
  // 86 bytes cover the name (28 to 60), the web text (60 to 70) and four 32-bit values up to 86.
  if (payload.size() < kSize || LoadU16(payload.data()) != request_type::kStationInfo) {
    return std::nullopt;
  }
  ByteReader reader(payload);
  reader.Seek(kNameOffset);
  StationInfo info;
  info.name = TextUpToNul(reader.Bytes(kNameWidth));
  info.web_text = TextUpToNul(reader.Bytes(kWebTextWidth));
  info.total_visitors = reader.I32();
  info.visitors_today = reader.I32();
  info.connections = reader.I32();
  info.flags = reader.U32();
  if (!reader.ok()) return std::nullopt;
  return info;
}

StationOutcome HandleStationInfo(const StationInfo& info, const StationContext& context) {
  StationOutcome outcome;
  outcome.total_visitors = info.total_visitors;
  outcome.visitors_today = info.visitors_today;
  outcome.connections = info.connections;

  if (info.flags & kStationEmergencyNotice) {
    outcome.message = base::Utf8ToGbk("今日有紧急公告！ 请查阅。\r\n");
  }

  if (info.name.empty() || context.local_user) {
    outcome.name = base::Utf8ToGbk(context.quote_channel_exists ? "塔维克弈澜" : "本地");
  } else {
    outcome.name = info.name;
  }

  const std::vector<std::string_view> tokens = SplitAtSemicolons(info.web_text);
  size_t next_token = 0;
  // tokens holds at least one entry, so index 0 always exists. With only the second flag set, the
  // second address takes the first token: "a;b" gives "a".
  if (info.flags & kStationFirstAddress) {
    outcome.first_web_address = std::string(tokens[next_token++]);
  }
  if ((info.flags & kStationSecondAddress) && next_token < tokens.size()) {
    outcome.second_web_address = std::string(tokens[next_token]);
  }

  if (context.show_visitors) {
    // The casts give %ld the long it expects; snprintf cuts the text to fit the 256-byte buffer.
    char text[256];
    std::snprintf(text, sizeof(text),
                  "您是总第 %ld 位访问者。\r\n今日第 %ld 位。\r\n同时连接 %ld 位",
                  static_cast<long>(info.total_visitors), static_cast<long>(info.visitors_today),
                  static_cast<long>(info.connections));
    outcome.message += base::Utf8ToGbk(text);
  }
  return outcome;
}

}  // namespace yilan::protocol
