// --log-requests: one JSON line per request a client sent, so that tests and people can check
// the wire from outside the client. Each line is flushed at once; a test may read the file while
// the station runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace yilan::station {

class RequestLog {
 public:
  RequestLog() = default;
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Opens `path` for appending; an error text on failure.
  std::string Open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }

  // {"connection":N,"peer":"...","type":"0x0300","sequence":S,"length":L,"hex":"..."}; type and
  // sequence are null when the request is too short to hold them.
  static std::string Line(int connection, const std::string& peer,
                          std::span<const uint8_t> request);
  void Write(int connection, const std::string& peer, std::span<const uint8_t> request);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace yilan::station
