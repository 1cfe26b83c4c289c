/*
 * Turns each request into one JSON line and appends it to the file opened by Open. Write does
 * nothing until Open has succeeded, and it flushes every line so another process can read it at
 * once.
 */
#include "station/request_log.h"

#include <cerrno>
#include <cstring>

namespace yilan::station {

RequestLog::~RequestLog() {
  if (file_) std::fclose(file_);
}

std::string RequestLog::Open(const std::string& path) {
  // Mode "a" appends, so successive runs add to one file; "e" is the glibc flag for close-on-exec.
  file_ = std::fopen(path.c_str(), "ae");
  if (!file_) return "cannot open " + path + ": " + std::strerror(errno);
  return {};
}

std::string RequestLog::Line(int connection, const std::string& peer,
                             std::span<const uint8_t> request) {
  static constexpr char kHex[] = "0123456789abcdef";
  char number[32];
  std::string line = "{\"connection\":" + std::to_string(connection) + ",\"peer\":\"";
  // A peer is an address and a port: nothing to escape.
  line += peer + "\",\"type\":";
  if (request.size() >= 2) {
    // The type is the first two bytes read little-endian: bytes 00 03 give "0x0300".
    std::snprintf(number, sizeof number, "\"0x%04X\"", request[0] | request[1] << 8);
    line += number;
  } else {
    line += "null";
  }
  line += ",\"sequence\":" + (request.size() >= 3 ? std::to_string(request[2]) : "null");
  line += ",\"length\":" + std::to_string(request.size()) + ",\"hex\":\"";
  // Makes room for two hex digits per byte plus the closing quote, brace and newline.
  line.reserve(line.size() + request.size() * 2 + 3);
  for (uint8_t b : request) {
    line += kHex[b >> 4];
    line += kHex[b & 0x0F];
  }
  line += "\"}\n";
  return line;
}

void RequestLog::Write(int connection, const std::string& peer, std::span<const uint8_t> request) {
  if (!file_) return;
  const std::string line = Line(connection, peer, request);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace yilan::station
