// Feeds untrusted client messages to the station: a login message, then requests, and checks
// that whatever is answered is a well-formed reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "protocol/byte_writer.h"
#include "protocol/reply_header.h"
#include "station/account_book.h"
#include "station/station_service.h"

namespace {

yilan::station::StationService& Service() {
  static const std::unique_ptr<yilan::station::StationService> service = [] {
    yilan::station::StationOptions options;
    options.a_shares = 40;  // a small market keeps each run fast
    options.trading_date = 20261211;
    auto s = std::make_unique<yilan::station::StationService>(options,
                                                              yilan::station::AccountBook::Guest());
    s->AdvanceTo(options.clock_seconds);
    return s;
  }();
  return *service;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& service = Service();
  yilan::station::ClientSession session;
  std::span<const uint8_t> input(data, size);
  // The first byte says whether to log in as guest first, so request handling is reached.
  if (!input.empty() && (input[0] & 1)) session.logged_in = true;
  if (!input.empty()) input = input.subspan(1);
  // Messages are separated by a 16-bit length prefix so one input holds several requests.
  while (input.size() >= 2) {
    size_t len = input[0] | (size_t{input[1]} << 8);
    input = input.subspan(2);
    if (len > input.size()) len = input.size();
    std::span<const uint8_t> message = input.first(len);
    input = input.subspan(len);
    if (!session.logged_in) {
      service.Login(session, message);
      continue;
    }
    std::vector<yilan::station::Payload> replies;
    const std::string error = service.Handle(session, message, replies);
    if (!error.empty()) break;
    for (const auto& reply : replies) {
      // Every reply starts with a complete header.
      if (reply.size() < 28) std::abort();
    }
    yilan::protocol::ByteWriter push;
    service.BuildPush(session, push);
  }
  return 0;
}
